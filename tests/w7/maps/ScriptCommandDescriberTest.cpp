// Texts of script commands in both games, the command names and the readers of their texts.

#include "w7/maps/ScriptCommandDescriber.h"
#include "tests/w7/maps/DescriberTestContext.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// One script command with the text expected in each game. A null w7 falls back to w6, while an
// empty string is itself the expected text: code 45 describes as nothing in W6 but as "Rumor
// Sharing" in W7.
struct CommandCase {
    int code;
    int value;
    int arg;
    const wchar_t* w6;
    const wchar_t* w7; // null: as in W6
};

// Puts the fields into the order ScriptCommand stores them: value, argument, code. The casts
// narrow as the record does: the value keeps 16 signed bits, the argument and the code 8 unsigned
// bits each.
ScriptCommand Command(int code, int value, int arg) {
    return {std::int16_t(value), std::uint8_t(arg), std::uint8_t(code)};
}

// Text 1200 has the three strings a question needs: answers, response to an unexpected answer, and
// the question itself. Each answer starts with a byte for its jump slot and ends with '/'. A text
// takes one code more than it has strings, so the text after 700, with two strings, starts at 703.
// Code 705 after that holds none, which is why command 35 lists two labels though it asks for
// three.
void AddTexts(DescriberTestContext& context) {
    context.AddText(1200, {L"\x02YES/\x02Y/\x01NO/", L"Think again", L"Which way?"});
    context.AddText(700, {L"a", L"b"});
    context.AddText(703, {L"c"});
}

// Many codes read the same bytes differently in the two games. For code 4 in W7 the value 0x0512
// splits into group 5, row 1 (Second) and position 2 (Right), while the W6 text has no row. Code
// 12 counts gold in tens, so value 5 is 50 gp. Slide shows are numbered from 1 in the text, so
// argument 1 gives number 2. In code 31 for W7, argument 150 becomes the lower limit 50. Answers
// of code 6 are listed by slot, so 'NO' for slot 1 precedes 'YES' for slot 2 although it is stored
// last.
const CommandCase kCases[] = {
    {0, 0, 0, L"Return", nullptr},
    {1, 1200, 1, L"Text Displaying 'Text1200'; Wait for button pressed",
     L"Text Display 'Text1200'; Wait for button pressed"},
    {2, 7, 0, L"Party Attacked by 'Monster7'", nullptr},
    {3, 0, 0, L"Leave with notification", nullptr},
    {4, 0x0512, 9, L"Add Picture: Picture ID: 9, Position: 2, Picture Group: 1",
     L"Add Picture: Picture ID: 9, Row: Second, Position: Right, Picture Group: 5"},
    {5, 0, 4, L"Delay 4", L"Slide Show Delay 4"},
    {6, 1200, 0,
     L"Question '[1200] Which way?', 'NO' Jump to Slot 1, 'YES', 'Y' Jump to Slot 2, Unexpected answer "
     L"options: Response: 'Think again', Question is repeated",
     nullptr},
    {7, 0, 0, L"0x07 (07)", nullptr},
    {8, 0, 0, L"Push Party to Previous Cell", nullptr},
    {9, 12, 1, L"Give an Item to Party: 'Item12'; Option: Notify", nullptr},
    {10, 12, 0, L"Take Away an Item from Party: 'Item12'", nullptr},
    {11, 5, 10, L"Give 50 gp to the Party", nullptr},
    {12, 5, 7, L"Take Away 50 gp. Jump to Incident Script Slot 7 if Party has not enough money", nullptr},
    {13, 0, 0, L"??? Steal Item(s) from Backpack", L"Steal Item(s) from Backpack"},
    {14, 9, 1, L"Temporary Deactivate Event [9] on current map", nullptr},
    {15, 9, 0, L"Activate Event [9] on current map", nullptr},
    {16, 3, 1, L"Temporary Raise Internal Flag 3", nullptr},
    {17, 3, 0, L"Lower Internal Flag 3", nullptr},
    {18, 9, 0, L"Continue if Event [9] is activated, Return otherwise", nullptr},
    {19, 9, 0, L"Return if Event [9] is activated, Continue otherwise", nullptr},
    {20, 9, 0, L"Return if Internal Flag 9 is set, Continue otherwise", nullptr},
    {21, 9, 0, L"Continue if Internal Flag 9 is set, Return otherwise", nullptr},
    {22, 9, 0, L"Continue if Item 'Item9' is present, Return otherwise", nullptr},
    {23, 9, 0, L"Return if Item 'Item9' is present, Continue otherwise", nullptr},
    {24, 9, 0, L"Chance to Continue is 9%, Return otherwise", nullptr},
    {25, 9, 4, L"Jump to Slot 4 if Event [9] is activated, Continue otherwise", nullptr},
    {26, 9, 4, L"Continue if Event [9] is activated, Jump to Slot 4 otherwise  ", nullptr},
    {27, 9, 4, L"Continue if Internal Flag 9 is set, Jump to Slot 4 otherwise", nullptr},
    {28, 9, 4, L"Jump to Slot 4 if Internal Flag 9 is set, Continue otherwise", nullptr},
    {29, 9, 4, L"Chance to Jump to Slot 4 is 9%, Continue otherwise", nullptr},
    {30, 6, 2, L"Hypnotize Party", L"Wake NPC 'Incident6' and place it at 'Place2'"},
    {31, 20, 150,
     L"Everybody is going to get bitten: Jump to Slot 150 if 'Item245' equipped, Jump to Slot 20 otherwise",
     L"Modifies Alliance Attitude: by random number in range [0, 20), Clamp to range [50, 100]"},
    {32, 0x0103, 0, L"Increase Attr2 Attribute to all Party Members", nullptr},
    {33, 0x0521, 0x12, L"Move Picture: Position: 1, Picture Group: 1 to Position: 2",
     L"Move Picture: Row: Third, Position: Left, Picture Group: 5 to Row: Second, Position: Right"},
    {34, 0, 6, L"Jump To Script Slot 6", nullptr},
    {35, 700, 3, L"Show 1 Random Text of 3: 'Text700', 'Text703', ", L"Play Sound 700"},
    {36, 0x0203, 0, L"Turn Party to WEST", L"Take Picture Out: Row: First, Position: , Picture Group: 2"},
    {37, 2, 1, L"Move Party by 2 cell(s) to EAST", L"Give Away All Maps"},
    {38, 0, 5, L"Jump To Script Slot 5 if Character is Incapacitated, Continue otherwise", nullptr},
    {39, 0, 0, L"??? Stop Script Execution", L"Stop Script Execution"},
    {40, 0, 0, L"Teleporter (unique) to Quadrant 0 (1,2) on Map {13} 'Map13 name'",
     L"Teleporter (unique) to Quadrant 2 (3,0) on Map {19} 'Map19 name'"},
    {41, 1200, 3, L"Ending 3 with text 'Text1200'",
     L"Continue if Alliance Attitude is Not Less than 1200, Jump to Script Slot 3 otherwise"},
    {42, 12, 13, L"Replace an Item in Party's Inventory: 'Item13' by 'Item12'", nullptr},
    {43, 0x0611, 1, L"Play Slide Show number 2, Position: 1, Picture Group: 2",
     L"Play Slide Show number 2, Row: Second, Position: Left, Picture Group: 6"},
    {44, 0, 2, L"Initiate Slide Show number 3", nullptr},
    {45, 0, 0, L"", L"Rumor Sharing"},
    {46, 12, 3, L"Assign Script Block [12] to Script Slot 3", nullptr},
    {47, 4, 0, L"Go to Command 4 in this Script Block", nullptr},
    {48, 6, 2, L"Raise Internal Flag 2 of the Incident 'Incident6'", nullptr},
    {49, 6, 1, L"Return if NPC 'Incident6' is Dead, Continue otherwise", nullptr},
    {50, 0, 0, L"", nullptr},
};

// Runs the whole table for three game kinds, with a fresh context for each. Both W7 kinds must
// give the same texts, so a difference between them shows up here with the game number and the
// code.
TEST(ScriptCommandDescriber, EveryCodeInBothGames) {
    for (GameKind game : {GameKind::W6, GameKind::W7Dos, GameKind::W7Gold}) {
        DescriberTestContext context(game);
        AddTexts(context);
        for (const CommandCase& c : kCases) {
            const wchar_t* expected = game == GameKind::W6 || !c.w7 ? c.w6 : c.w7;
            EXPECT_EQ(DescribeScriptCommand(context, Command(c.code, c.value, c.arg)), expected)
                << "game " << int(game) << " code " << c.code;
        }
    }
}

// Names exist for codes from 0 up to the count, exclusive: 44 is the last in W6 and 49 the last in
// W7, and codes outside give an empty name. The descriptions follow their own limit: the table
// above expects texts for codes 46 to 49 in W6 as well.
TEST(ScriptCommandDescriber, NamesAndCounts) {
    DescriberTestContext w6(GameKind::W6);
    DescriberTestContext w7(GameKind::W7Dos);
    EXPECT_EQ(GetScriptCommandCount(w6), 45);
    EXPECT_EQ(GetScriptCommandCount(w7), 50);
    EXPECT_EQ(GetScriptCommandName(w6, 44), L"Slide Show Initiation");
    EXPECT_EQ(GetScriptCommandName(w6, 45), L"");
    EXPECT_EQ(GetScriptCommandName(w7, 19), L"Event Check: Return/Continue");
    EXPECT_EQ(GetScriptCommandName(w7, 20), L"Internal Flag Check: Return/Continue");
    EXPECT_EQ(GetScriptCommandName(w7, 49), L"NPC Condition Check");
    EXPECT_EQ(GetScriptCommandName(w7, 50), L"");
    EXPECT_EQ(GetScriptCommandName(w7, -1), L"");
    EXPECT_EQ(DescribeScriptCommand(w7, Command(255, 1, 1)), L"");
    // Ordinals start at 0 with "First", so 2 is "Third" and 3 already has no name.
    EXPECT_EQ(GetOrdinalName(3), L"");
    EXPECT_EQ(GetScriptDelayModeName(2), L"Delay");
    EXPECT_EQ(GetScriptDelayModeName(3), L"");
    // W6 shows a picture position as its plain number. W7 has names for 0 to 2 only, and 3 gives
    // an empty string.
    EXPECT_EQ(GetPicturePositionName(w6, 7), L"7");
    EXPECT_EQ(GetPicturePositionName(w7, 0), L"Middle");
    EXPECT_EQ(GetPicturePositionName(w7, 3), L"");
    // The value is read low byte first and signed: FE FF is 0xFFFE, which is -2.
    EXPECT_EQ(ScriptCommand::FromBytes(std::array<std::uint8_t, 4>{0xFE, 0xFF, 10, 11}.data()).value, -2);
}

TEST(ScriptCommandDescriber, ValuesAtTheirEdges) {
    DescriberTestContext w6(GameKind::W6);
    DescriberTestContext w7(GameKind::W7Dos);
    struct Case {
        DescriberTestContext* context;
        int code, value, arg;
        const wchar_t* text;
    };
    // Command 12 with value 0 takes a share instead of an amount: argument 3 means one third, and
    // argument 0 takes everything. The value -0x0100 is 0xFF00 in 16 bits, and its high byte reads
    // as group -1 in command 4 but as 15 in command 33. Attributes count from 1 in the low byte,
    // so 0x0100 has none and shows "?", while 9 stands for a random one. In command 31 the end at
    // the value is the open one for either sign: [0, 20) for 20 and (-5, 0] for -5. For a monster,
    // 0 and -1 have separate meanings.
    const Case cases[] = {
        {&w7, 12, 0, 3, L"Take Away 1/3 (33.3333%) of Party gold"},
        {&w7, 12, 0, 0, L"Take Away all Party gold"},
        {&w6, 11, -2, 10, L"Give -20 gp to the Party"},
        {&w6, 46, 12, 3, L"Assign Script Block [12] to Script Slot 3"},
        {&w6, 4, 0x0512, 0, L"Remove Picture: Position: 2, Picture Group: 1"},
        {&w7, 4, 0x0512, 0, L"Remove Picture: Row: Second, Position: Right, Picture Group: 5"},
        {&w7, 4, 0x0513, 0, L"Remove Picture: Row: Second, Position: , Picture Group: 5"},
        {&w7, 4, -0x0100, 0, L"Remove Picture: Row: First, Position: Middle, Picture Group: -1"},
        {&w7, 33, -0x0100, 0,
         L"Move Picture: Row: First, Position: Middle, Picture Group: 15 to Row: First, Position: Middle"},
        {&w7, 32, 0x0100, 0, L"Increase ? Attribute to all Party Members"},
        {&w7, 32, 9, 0, L"Increase Random Attribute to all Party Members"},
        {&w7, 2, 0, 0, L"Party Attacked by 'Incident Monster'"},
        {&w7, 2, -1, 0, L"Party Attacked by '<none>'"},
        {&w7, 3, 0, 1, L"Leave"},
        {&w7, 9, 1, 5, L"Give an Item to Party: 'Item1'; Option: Unknown"},
        {&w7, 14, 9, 0x10, L"Temporary Activate Event [9] on current map"},
        {&w7, 31, -5, 100,
         L"Modifies Alliance Attitude: by random number in range (-5, 0], Clamp to range [0, 100]"},
        {&w7, 49, 6, 0, L"Return if NPC 'Incident6' is Alive, Continue otherwise"},
        {&w6, 35, 800, 2, L"Show 1 Random Text of 2: "},
        {&w7, 1, 0, 9, L"Text Display '<none>'; "},
        {&w7, 6, 1300, 1, L"Question '[1300] Selected text does not suit for Question Command.'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeScriptCommand(*c.context, Command(c.code, c.value, c.arg)), c.text) << c.code;
}

// Covers how the answer string is cut up and what happens when a text has too few strings. The
// expected sentences also show that argument 1 lets the script continue after an unexpected
// answer, while argument 0 repeats the question after the response.
TEST(ScriptCommandDescriber, QuestionTexts) {
    DescriberTestContext context(GameKind::W7Dos);
    context.AddText(100, {L"\x02YES/\x02Y/\x01NO", L"", L"Ready?"});
    // The literal is split after \x05 because a hex escape takes in all hex digits that follow:
    // "\x05five" would start with the single character 0x5F. The 't' after \x03 is no hex digit,
    // so that one needs no split.
    context.AddText(110, {L"\x05"
                          L"five/\x03three/",
                          L"Odd", L"Pick"});
    // With two strings there is no third one to serve as the question, so parsing gives the fixed
    // message, no answers and an empty response.
    context.AddText(120, {L"only", L"two"});
    context.AddText(130, {L"//\x04/", L"", L"Slashes"});

    EXPECT_EQ(DescribeScriptCommand(context, Command(6, 100, 1)),
              L"Question '[100] Ready?', 'YES', 'Y' Jump to Slot 2, Unexpected answer options: Script "
              L"execution continues")
        << "an answer without its closing '/' is dropped";
    // Slot 3 comes before slot 5 although "five" is stored first, because answers are grouped by
    // slot number and not by their place in the string.
    EXPECT_EQ(
        DescribeScriptCommand(context, Command(6, 110, 0)),
        L"Question '[110] Pick', 'three' Jump to Slot 3, 'five' Jump to Slot 5, Unexpected answer options: "
        L"Response: 'Odd', Question is repeated");
    QuestionText q = ParseQuestionText(context, 120);
    EXPECT_EQ(q.question, L"Selected text does not suit for Question Command.");
    EXPECT_TRUE(q.answers.empty());
    EXPECT_EQ(q.response, L"");
    q = ParseQuestionText(context, 130);
    // The string "//\x04/" is read as three answers under two keys. Each of the first two '/' is
    // both the key and the end of its own empty answer, so key '/' (47) holds two empty strings.
    // The byte 4 is then a normal key whose answer ends at once.
    ASSERT_EQ(q.answers.size(), 2u);
    EXPECT_EQ(q.answers['/'], (std::vector<std::wstring>{L"", L""}))
        << "a '/' at the key's place ends an empty answer";
    EXPECT_EQ(q.answers[4], std::vector<std::wstring>{L""});
    // Text 100 covers codes 100 to 102, and parsing may start inside it. From 101 on only "" and
    // "Ready?" are left, one short of a question.
    EXPECT_EQ(ParseQuestionText(context, 101).question, L"Selected text does not suit for Question Command.")
        << "from the second string on there are only two";
}

TEST(ScriptCommandDescriber, RandomTextLabelsStopAtTheLastText) {
    DescriberTestContext context(GameKind::W6);
    context.AddText(700, {L"a", L"b"});
    context.AddText(703, {L"c"});
    context.AddText(65534, {L"last"});
    // Nine texts are asked for, but the walk goes from 700 to 703 and ends at 705, where no text
    // starts. The last argument is the longest label length before it is cut.
    EXPECT_EQ(CollectRandomTextLabels(context, Command(35, 700, 9), 20),
              (std::vector<std::wstring>{L"Text700", L"Text703"}));
    // A code inside a text is labelled with that code itself. "Text701" is longer than 5
    // characters, so its first five are kept and "..." is added.
    EXPECT_EQ(CollectRandomTextLabels(context, Command(35, 701, 1), 5),
              std::vector<std::wstring>{L"Text7..."});
    // The signed value -2 is text code 65534. That text has one string and so takes two codes,
    // which makes the next code 65536, or 0 in 16 bits.
    EXPECT_EQ(CollectRandomTextLabels(context, Command(35, -2, 3), 20),
              std::vector<std::wstring>{L"Text65534"})
        << "the next code wraps past 65535 to a code no text holds";
    EXPECT_TRUE(CollectRandomTextLabels(context, Command(35, 700, 0), 20).empty());
}

} // namespace
