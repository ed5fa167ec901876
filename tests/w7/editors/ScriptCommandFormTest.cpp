// The script command dialog's rules without a window: values taken from a command, the controls each type
// shows, the limits of typed numbers and the bytes OK stores, in both games.

#include "w7/editors/ScriptCommandForm.h"

#include <gtest/gtest.h>

namespace {

using C = ScriptControl;

// The arguments come as type, operand, parameter, but the struct is filled as value, arg, code.
// The operand passes through 16 unsigned bits so that its bit pattern survives: 65000 lands in the
// signed field as -536 and is 65000 again when read as unsigned. The explicit casts are needed
// because braces don't allow narrowing.
ScriptCommand Cmd(int type, int operand, int param) {
    return {std::int16_t(std::uint16_t(operand)), std::uint8_t(param), std::uint8_t(type)};
}

// Operands are compared as unsigned, so a failure prints 65000 the way the test wrote it and not
// -536.
void ExpectSame(const ScriptCommand& a, const ScriptCommand& b, const char* what) {
    EXPECT_EQ(std::uint16_t(a.value), std::uint16_t(b.value)) << what;
    EXPECT_EQ(a.arg, b.arg) << what;
    EXPECT_EQ(a.code, b.code) << what;
}

// The two numbers set limits the tests rely on: 7 is the highest command position, seen with type
// 47, and 12 is the number of script blocks, whose highest index is therefore 11.
CScriptCommandForm Form(GameKind game) {
    return CScriptCommandForm(game, 7, 12);
}

TEST(ScriptCommandForm, CommandsWhoseFieldsTheTypeNamesComeBackByteForByte) {
    struct Case {
        GameKind game;
        ScriptCommand command;
        const char* what;
    };
    // Packed fields make this worth testing. The W7 picture operand 0x0921 holds group 9 in the
    // high byte, row 2 in the upper half of the low byte and position 1 in the lower half. Values
    // outside a known choice, such as notification 7, and types the game lacks must survive as
    // well, or opening a command and pressing OK would damage it.
    const Case cases[] = {
        {GameKind::W7Dos, Cmd(1, 4100, 1), "text, wait for a button"},
        {GameKind::W7Dos, Cmd(2, 17, 0), "a specific monster attacks"},
        {GameKind::W7Dos, Cmd(4, 0x0921, 33), "picture at position 1, row 2, group 9"},
        {GameKind::W6, Cmd(4, 0x0603, 12), "W6 picture, group 2"},
        {GameKind::W7Dos, Cmd(9, 12, 1), "item giving, notified"},
        {GameKind::W7Dos, Cmd(9, 12, 7), "item giving with an unknown notification"},
        {GameKind::W7Dos, Cmd(11, 65000, 250), "gold giving at its limits"},
        {GameKind::W7Dos, Cmd(12, 0, 4), "a quarter of the gold"},
        {GameKind::W6, Cmd(12, 300, 5), "W6 gold taking"},
        {GameKind::W7Dos, Cmd(15, 3, 1), "event deactivation"},
        {GameKind::W7Dos, Cmd(25, 3, 19), "event check jumping"},
        {GameKind::W7Dos, Cmd(30, 7, 26), "NPC awakening at the last place"},
        {GameKind::W6, Cmd(31, 4, 9), "W6 vampiric bite"},
        {GameKind::W7Dos, Cmd(31, std::uint16_t(-40), 150), "attitude change, clamp from 50"},
        {GameKind::W7Dos, Cmd(32, 8, 0), "random attribute"},
        {GameKind::W7Dos, Cmd(33, 0x0412, 0x21), "picture move"},
        {GameKind::W6, Cmd(35, 2000, 16), "W6 random text"},
        {GameKind::W6, Cmd(37, 64, 3), "W6 moves the party west"},
        {GameKind::W7Dos, Cmd(41, std::uint16_t(-100), 2), "attitude check"},
        {GameKind::W6, Cmd(42, 300, 255), "W6 item replacing"},
        {GameKind::W7Dos, Cmd(43, 0x0102, 39), "slide show 40"},
        {GameKind::W7Dos, Cmd(45, 1234, 56), "rumour sharing"},
        {GameKind::W7Dos, Cmd(46, 11, 19), "block 11 into slot 19"},
        {GameKind::W7Dos, Cmd(47, 7, 0), "go to command 7"},
        {GameKind::W7Dos, Cmd(48, 96, 14), "external flag"},
        {GameKind::W7Dos, Cmd(49, 3, 1), "NPC dead?"},
        {GameKind::W7Dos, Cmd(60, 0xBEEF, 0xAA), "a type the game does not define"},
        {GameKind::W6, Cmd(47, 0x1234, 0x56), "W7's Go to Command is not defined in W6"},
    };
    for (const Case& c : cases) {
        // A new form for each row, so a control value left by the previous command can't hide a
        // field that Unpack forgot.
        CScriptCommandForm form = Form(c.game);
        form.Unpack(c.command);
        ExpectSame(form.Pack(), c.command, c.what);
    }
}

TEST(ScriptCommandForm, StoresWhatTheEditedTypeNamesAndClampsTypedNumbers) {
    // A Text Display switched to Item Giving keeps the text code as the item.
    CScriptCommandForm w7 = Form(GameKind::W7Dos);
    w7.Unpack(Cmd(1, 321, 2));
    ASSERT_TRUE(w7.SetType(9));
    ExpectSame(w7.Pack(), Cmd(9, 321, 2), "the delay mode 2 reads as the third notification");
    // Fields the type does not name are stored as 0.
    w7.Unpack(Cmd(0, 555, 9));
    ExpectSame(w7.Pack(), Cmd(0, 0, 0), "return");
    w7.Unpack(Cmd(3, 555, 9));
    ExpectSame(w7.Pack(), Cmd(3, 0, 1), "leave without the text");
    // An Item Giving whose notification the user sets to "Unknown" stores 2.
    w7.Unpack(Cmd(9, 5, 0));
    // Choosing the entry for an unknown notification writes 2, whereas an unknown value such as 7
    // that came with the command is kept while the user doesn't touch it.
    w7.Set(C::Notification, 2);
    ExpectSame(w7.Pack(), Cmd(9, 5, 2), "unknown chosen");

    struct Case {
        int type;
        C control;
        int typed, kept;
        ScriptCommand stored;
    };
    // Kept is what Set returns, stored is the packed form, and the two can differ. A clamp of 100
    // is stored as 200 because 100 is added, and slide show 1 is stored as 0 because it is counted
    // from 1. The slot goes to the operand for type 47 but to the parameter for type 34.
    const Case cases[] = {
        {12, C::TakeAmount, 70000, 65000, Cmd(12, 65000, 0)},
        {31, C::Clamp, -150, -100, Cmd(31, 0, 0)},
        {31, C::Clamp, 100, 100, Cmd(31, 0, 200)},
        {11, C::Multiplier, 300, 250, Cmd(11, 0, 250)},
        {43, C::SlideShow, 0, 1, Cmd(43, 0, 0)},
        {46, C::ScriptBlock, 20, 11, Cmd(46, 11, 0)},
        {47, C::Slot, 12, 7, Cmd(47, 7, 0)},
        {34, C::Slot, 25, 19, Cmd(34, 0, 19)},
        {4, C::Group, -3, 0, Cmd(4, 0, 0)},
    };
    for (const Case& c : cases) {
        CScriptCommandForm form = Form(GameKind::W7Dos);
        form.Unpack(Cmd(c.type, 0, 0));
        // Needed for the first row: in W7 the amount of gold counts only while its radio is
        // chosen. The other types don't name this control, so there it leaves no trace in the
        // command.
        form.Set(C::GoldChoice, 1);
        EXPECT_EQ(form.Set(c.control, c.typed), c.kept) << c.type;
        ExpectSame(form.Pack(), c.stored, "typed");
    }

    // W6 keeps picture groups 4 higher: group 0 is stored as 4 and shown again as 0.
    CScriptCommandForm w6 = Form(GameKind::W6);
    // The high byte is 0, so the group reads as 0 - 4 = -4: Unpack shows what is stored and
    // doesn't clamp it. Typing group 0 then stores 4 in the high byte, giving 0x0402, with
    // position 2 kept in the low byte.
    w6.Unpack(Cmd(4, 0x0002, 5));
    EXPECT_EQ(w6.Get(C::Group), -4);
    w6.Set(C::Group, 0);
    const ScriptCommand stored = w6.Pack();
    EXPECT_EQ(std::uint16_t(stored.value), 0x0402);
    w6.Unpack(stored);
    EXPECT_EQ(w6.Get(C::Group), 0);
    // W6 takes an amount of gold even without the amount radio.
    w6.Unpack(Cmd(12, 0, 3));
    ExpectSame(w6.Pack(), Cmd(12, 0, 3), "W6 gold taking of 0");
}

TEST(ScriptCommandForm, EachTypeShowsItsOwnControlsAndHeadings) {
    CScriptCommandForm w7 = Form(GameKind::W7Dos);
    CScriptCommandForm w6 = Form(GameKind::W6);
    w7.Unpack(Cmd(47, 3, 0));
    EXPECT_EQ(w7.Get(C::Slot), 3) << "type 47 keeps its command position in the operand";
    EXPECT_EQ(w7.SlotLabel(), L"Command:");
    // The limit of the same control depends on the type: the command position given to the form
    // for type 47, and 19 for the slots of type 46. SetType has to change label and limit
    // together.
    EXPECT_EQ(w7.Limit(C::Slot).high, 7);
    w7.SetType(46);
    EXPECT_EQ(w7.SlotLabel(), L"Script Slot:");
    EXPECT_EQ(w7.Limit(C::Slot).high, 19);
    w7.SetType(25);
    EXPECT_EQ(w7.SlotLabel(), L"Script Slot to Jump:");

    struct Case {
        const CScriptCommandForm& form;
        int type;
        std::vector<C> shown;
        std::vector<ScriptHeading> headings;
    };
    using H = ScriptHeading;
    // The rows refer to the two forms above rather than holding copies, so both must outlive the
    // table. A type the game doesn't define, such as 77 in W7 or 46 in W6, shows the two raw
    // parameters; type 39 is defined but has nothing to set.
    const Case cases[] = {
        {w7, 1, {C::Text, C::DelayMode}, {H::Text}},
        {w7, 2, {C::MonsterChoice, C::Monster}, {H::Attack}},
        {w6, 2, {}, {}},
        {w7, 4, {C::Position, C::Row, C::Group, C::Picture}, {H::Picture}},
        {w6, 4, {C::Position, C::Group, C::Picture}, {H::Picture}},
        {w7, 12, {C::GoldChoice, C::TakeAmount, C::NotEnoughSlot, C::Fraction}, {H::Gold}},
        {w6, 12, {C::TakeAmount, C::NotEnoughSlot}, {H::Gold}},
        {w7, 27, {C::Flag, C::Slot}, {H::Flag, H::Assorted}},
        {w6, 31, {C::ItemSlot, C::Slot}, {H::Assorted}},
        {w7, 31, {C::Attitude, C::Clamp}, {H::Alliance}},
        {w6, 35, {C::Text, C::Random}, {H::Text}},
        {w7, 35, {C::Sound}, {H::Assorted}},
        {w6, 36, {C::Direction}, {H::Assorted}},
        {w7, 41, {C::Attitude, C::Slot}, {H::Alliance, H::Assorted}},
        {w7, 48, {C::Npc, C::Flag2}, {H::Npc}},
        {w7, 40, {C::Param1, C::Param2}, {H::Assorted}},
        {w7, 39, {}, {}},
        {w7, 77, {C::Param1, C::Param2}, {H::Assorted}},
        {w6, 46, {C::Param1, C::Param2}, {H::Assorted}},
    };
    for (const Case& c : cases) {
        // Works on a copy, which leaves w7 and w6 unchanged for the checks after the loop.
        CScriptCommandForm form = c.form;
        form.Unpack(Cmd(c.type, 0, 0));
        // Goes through every control and not just the listed ones, so a control shown by mistake
        // fails as surely as a missing one.
        for (int i = 0; i < kScriptControlCount; ++i) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), C(i)) != c.shown.end();
            EXPECT_EQ(form.Shows(C(i)), expected) << "type " << c.type << " control " << i;
        }
        for (int h = 0; h < int(H::Count); ++h) {
            const bool expected = std::find(c.headings.begin(), c.headings.end(), H(h)) != c.headings.end();
            EXPECT_EQ(form.ShowsHeading(H(h)), expected) << "type " << c.type << " heading " << h;
        }
    }
    // A type the game does not define cannot be chosen; the command keeps its own.
    EXPECT_FALSE(w6.IsDefinedType(45));
    CScriptCommandForm undefined = Form(GameKind::W6);
    undefined.Unpack(Cmd(45, 1, 2));
    // A refused SetType must leave the old type in place. Here 45 stays, though W6 defines neither
    // 45 nor 49.
    EXPECT_FALSE(undefined.SetType(49));
    EXPECT_EQ(undefined.Pack().code, 45);
    // The gold-taking controls follow the radio.
    w7.Unpack(Cmd(12, 0, 10));
    EXPECT_FALSE(w7.IsTakeAmountEnabled());
    w7.Set(C::GoldChoice, 1);
    EXPECT_TRUE(w7.IsTakeAmountEnabled());
}

} // namespace
