// Texts of NPC script commands, entries and blocks, the command table and the faction identifiers.

#include "w8/npc/W8NpcScriptCommands.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "browsers/EntityNames.h"
#include "platform/CodePage.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

namespace {

// Builds lookups whose answers spell out their own arguments, so an expected text such as 'Item4'
// proves that the formatter passed index 4 with the item kind. A kind other than fact, item or NPC
// comes out as Monster.
NpcScriptNames FakeNames() {
    NpcScriptNames names;
    names.entityName = [](int index, int kind) {
        const wchar_t* word = kind == kEntityFact   ? L"FACT"
                              : kind == kEntityItem ? L"Item"
                              : kind == kEntityNpc  ? L"Npc"
                                                    : L"Monster";
        return std::wstring(word) + std::to_wstring(index);
    };
    // Skips four characters, the length of "NPC_" or "RPC_", and compares the rest with case, so
    // NPC_ODE and RPC_ODE give 7 while rpc_ode gives -1, which the command text shows as an empty
    // name. The size test comes first because substr throws when the text is shorter than the
    // offset.
    names.npcByScript = [](const std::wstring& text) {
        return text.size() > 4 && text.substr(4) == L"ODE" ? 7 : -1;
    };
    names.attributeName = [](int n) { return L"Attr" + std::to_wstring(n); };
    names.skillName = [](int n) { return L"Skill" + std::to_wstring(n); };
    names.factionName = [](int n) { return L"Faction" + std::to_wstring(n); };
    return names;
}

// Fills the command in the order code, id, flag, param, with the fifth field fixed at 0. The code
// is narrowed to one byte, so only 0 to 255 survive.
W8NpcScriptCommand Cmd(int code, int id = 0, int flag = 0, int param = 0,
                       std::vector<W8NpcScriptEntry> entries = {}) {
    return {std::uint8_t(code), id, flag, param, 0, std::move(entries)};
}
// A text gets marker 100 and an empty text gets 0, the same pairing that inserted commands are
// given by the script class.
W8NpcScriptEntry E(int value, const wchar_t* text = L"") {
    return {value, *text ? 100 : 0, text};
}

TEST(W8NpcScriptCommands, CommandTexts) {
    struct Case {
        W8NpcScriptCommand command;
        const wchar_t* text;
    };
    // Some values are packed. 12 << 8 | 5 holds test 12 in the high byte and value 5 in the low
    // byte. Id 0x10005 of command 38 must print as Skill5, so its upper bits may not reach the
    // skill lookup. Command 21 says "Increases" only above zero: -5 prints as a decrease by 5, and
    // 0 as a decrease by 0.
    const Case cases[] = {
        {Cmd(1, 4), L"Came from Script Block 4 in <This Script>"},
        {Cmd(1, 4, 1, 4, {E(0, L"NPC_TANN")}), L"Came from Script Block 4 in the script 'NPC_TANN'"},
        {Cmd(2, 3, 1), L"Unconditional Jump to Script Block 3 in <This Script>"},
        {Cmd(2, 3, 2, 6), L"Unconditional Jump to Random Script Block 3 to 6 in <This Script>"},
        {Cmd(2, 3, 1, 4, {E(0, L"NPC_ODE")}),
         L"Unconditional Jump to Script Block 3 in the script 'NPC_ODE'"},
        // Three entries: the first names a script, one pair follows; two entries: one pair in this script.
        {Cmd(3, 1, 1, 4, {E(0, L"NPC_ODE"), E(2), E(12 << 8 | 5)}),
         L"Fact Conditional Jump to Script Block 1 in the script 'NPC_ODE'"},
        {Cmd(3, 1, 1, 0, {E(2), E(12 << 8 | 5)}),
         L"Fact Conditional Jump to Script Block 1 in <This Script>"},
        {Cmd(4, 0, 0, 0, {E(0, L"A"), E(0, L"B")}), L"Detect Phrase(s) Match  (2 phrases)"},
        {Cmd(5), L"Action Fork with 0 actions:    ''"},
        {Cmd(5, 0, 0, 0, {E(0, L"sit"), E(0, L"go")}), L"Action Fork with 2 actions:    'sit'   'go'"},
        {Cmd(6, 2, 1, 1), L"Jump to Script Block 2 when selected:    Phrase from the Set"},
        {Cmd(6, 2, 1, 2), L"Jump to Script Block 2 when selected:    Wrong Phrase"},
        {Cmd(6, 2, 1, 3, {E(0, L"yes")}), L"Jump to Script Block 2 when selected:    'yes'"},
        {Cmd(7, 3, 20, 9), L"Modify Fact 'FACT3': Set value 20"},
        {Cmd(7, 3, 2, 13), L"Modify Fact 'FACT3': Set bit 2"},
        {Cmd(8), L"NPC Takes Leave"},
        {Cmd(10, 4), L"Take Away an Item from Party:    'Item4'"},
        {Cmd(15, 4), L"Detect Item Giving and Reject the Item:    'Item4'"},
        {Cmd(13, 0, 0, 0, {E(0, L"rpc_ode")}), L"Remove Rpc from the Party:    ''"},
        {Cmd(13, 0, 0, 0, {E(0, L"RPC_ODE")}), L"Remove Rpc from the Party:    'Npc7'"},
        {Cmd(16, 250), L"Give Gold Pieces to the Party:    250"},
        {Cmd(21, -5, 0, 0, {E(0, L"NPC_ODE")}), L"Decreases Attitude by 5 of NPC:    'Npc7'"},
        {Cmd(21, 0, 0, 0, {E(0, L"NPC_X")}), L"Decreases Attitude by 0 of NPC:    ''"},
        {Cmd(21, 3, 0, 0, {E(0, L"NPC_ODE")}), L"Increases Attitude by 3 of NPC:    'Npc7'"},
        {Cmd(22, 5, 0, 0, {E(0, L"FACTION_MOOK")}), L"Increases Attitude by 5 of Faction:    'Faction6'"},
        {Cmd(24, 200), L"PC Quote '[200] (First Approach)'"},
        {Cmd(26, 0, 0, 0, {E(0, L"LENS")}), L"Add Phrase to Known Item Phrases Database:    'LENS'"},
        {Cmd(35, 0, 7, 16, {E(0, L"MILL")}), L"Modify Location Variable 'MILL': Bit-wise OR with value 7"},
        {Cmd(36, 2, -3), L"Modify Attribute 'Attr2' by -3"},
        {Cmd(38, 0x10005, 4), L"Modify Skill 'Skill5' by 4"},
        {Cmd(39, 1, 0, 0, {E(0, L"lamp.msf")}), L"Assign Behaviour Script 'lamp.msf' to 'Monster1'"},
        {Cmd(40, 2, 0, 9, {E(12, L"MILL")}), L"Location Variable Conditional Jump to Script Block 2 in <This "
                                             L"Script> if Location Variable 'MILL' Is "
                                             L"greater than value 9"},
        {Cmd(12, 1, 2, 3), L"Command 12    ID: 1    Flag: 2    Param: 3    Value: 0"},
        {Cmd(41, 1, 2, 3), L"Command 41    ID: 1    Flag: 2    Param: 3    Value: 0"},
        {Cmd(0), L"Command 0    ID: 0    Flag: 0    Param: 0    Value: 0"},
    };
    NpcScriptNames names = FakeNames();
    for (const Case& c : cases)
        EXPECT_EQ(FormatNpcScriptCommand(c.command, names), c.text) << int(c.command.code);
}

TEST(W8NpcScriptCommands, FactJumpConditionsAndEntries) {
    // Five entries make one script name and two pairs, so entries 1 and 3 are fact indexes and
    // entries 2 and 4 are packed tests. An even count would have no script name, and the pairs
    // would start at entry 0.
    W8NpcScriptCommand jump =
        Cmd(3, 1, 1, 4, {E(0, L"NPC_ODE"), E(2), E(3 << 8 | 7), E(4), E(14 << 8 | 255)});
    // Rewrites the packed entries in place and must run before the formatting below: 3 << 8 | 7
    // (775) becomes 10 << 8 | 7 (2567), which then reads "Is equal to value 7".
    NormalizeFactJumpConditions(jump);
    EXPECT_EQ(jump.entries[2].value, 10 << 8 | 7) << "a test outside 10..17 becomes 10, keeping the value";
    EXPECT_EQ(jump.entries[4].value, 14 << 8 | 255);
    EXPECT_EQ(FormatFactJumpConditions(jump, FakeNames()),
              (std::vector<std::wstring>{L"If Fact 'FACT2' Is equal to value 7",
                                         L"If Fact 'FACT4' Has bit set 255"}));
    // The second argument is the code of the command that owns the entry. Code 4 shows only the
    // text, code 3 shows nothing here because its entries are read as pairs, and code 12 adds both
    // numbers, the second being the text marker.
    EXPECT_EQ(FormatNpcScriptEntry(E(3, L"HI"), 4), L"'HI'");
    EXPECT_EQ(FormatNpcScriptEntry(E(3, L"HI"), 3), L"");
    EXPECT_EQ(FormatNpcScriptEntry({3, 101, L"HI"}, 12), L"'HI'    Value1: 3    Value2: 101");
}

TEST(W8NpcScriptCommands, TableNamesAndMenu) {
    EXPECT_EQ(GetNpcScriptCommandName(39, kCommandShortName), L"Assign Behaviour Script");
    EXPECT_EQ(GetNpcScriptCommandName(40, kCommandLongName), L"Location Variable Conditional Jump");
    // Code 10 has the same menu name that code 9 shows below, which is why 10 can be left out of
    // the menu without losing a line.
    EXPECT_EQ(GetNpcScriptCommandName(10, kCommandMenuName), L"Take/Give an Item");
    EXPECT_EQ(GetNpcScriptCommandName(27, kCommandMenuName), L"Add Phrase to Known Phrases Database");
    EXPECT_EQ(GetNpcScriptCommandName(50, kCommandShortName), L"Command 50");
    // Codes 0 and 41, which have only the generic "Command n" text, count as having entry nodes
    // too.
    for (int code : {3, 4, 12, 19, 30, 34, 0, 41})
        EXPECT_TRUE(HasNpcScriptEntryNodes(code)) << code;
    // These commands already show their entry text within their own line, as CommandTexts expects,
    // so separate nodes would repeat it.
    for (int code : {1, 2, 5, 6, 13, 40})
        EXPECT_FALSE(HasNpcScriptEntryNodes(code)) << code;
    std::vector<int> menu = AddCommandMenuCodes();
    // A 0 in the list stands for a separator and not for command 0.
    EXPECT_EQ(std::count(menu.begin(), menu.end(), 0), 9) << "nine separators";
    for (int never : {10, 12, 15, 26, 27, 28, 30, 34})
        EXPECT_EQ(std::count(menu.begin(), menu.end(), never), 0) << never;
    // The menu has its own order, not that of the codes: it ends with 24 although 35 has a menu
    // text as well.
    EXPECT_EQ(menu.front(), 1);
    EXPECT_EQ(menu.back(), 24);
    EXPECT_EQ(AddCommandMenuText(35), L"Modify Location Variable\t **");
    EXPECT_EQ(AddCommandMenuText(9), L"Take/Give an Item");
    EXPECT_EQ(GetNpcScriptCommandDialog(12), NpcCommandDialog::NotEditable);
    EXPECT_EQ(GetNpcScriptCommandDialog(29), NpcCommandDialog::None);
    EXPECT_EQ(GetNpcScriptCommandDialog(40), NpcCommandDialog::Jump);
}

TEST(W8NpcScriptCommands, BlockQuoteAndSoundNames) {
    EXPECT_EQ(FormatScriptBlockName(0, kNpcScriptNpc), L"[0] (First Greeting)");
    EXPECT_EQ(FormatScriptBlockName(40, kNpcScriptNpc), L"[40] (Script Block)");
    EXPECT_EQ(FormatScriptBlockName(200, kNpcScriptRpc), L"[200] (First Approach)");
    // The label depends on the kind as well as the number: block 0 is a greeting for an NPC script
    // but a plain block here. Kind 3 gives an empty text, without even the bracketed number.
    EXPECT_EQ(FormatScriptBlockName(0, kNpcScriptVoc), L"[0] (Script Block)");
    EXPECT_EQ(FormatScriptBlockName(0, 3), L"");
    EXPECT_EQ(FormatPCQuoteName(51), L"[51] (Enters the Tower)");
    // A quote number without a label keeps its brackets, whereas sound 531 below falls under the
    // general block label.
    EXPECT_EQ(FormatPCQuoteName(999), L"[999]");
    EXPECT_EQ(FormatSeparateSoundName(500), L"[500] (Laugh)");
    EXPECT_EQ(FormatSeparateSoundName(531), L"[531] (Script Block)");
    // Markers match in any case but only as the whole text, so one trailing space makes an
    // ordinary phrase.
    for (const wchar_t* marker : {L"EMPTY", L"unknown", L"Classified", L"blank"})
        EXPECT_TRUE(IsQuoteMarker(marker));
    EXPECT_FALSE(IsQuoteMarker(L"EMPTY "));
}

TEST(W8NpcScriptCommands, FactionIdentifiersStopAtTheGamesCount) {
    EXPECT_EQ(FindScriptFactionIndex(L"UNALIGNED", 19), 0);
    // The second argument is the number of factions, so with 19 the highest index that can be
    // found is 18.
    EXPECT_EQ(FindScriptFactionIndex(L"FACTION_KINGS_ASSASINS", 19), 18);
    EXPECT_EQ(FindScriptFactionIndex(L"FACTION_filler3", 19), -1);
    EXPECT_EQ(FindScriptFactionIndex(L"faction_party", 19), -1) << "case matters";
    EXPECT_EQ(GetScriptFactionIdentifier(1), L"FACTION_PARTY");
    EXPECT_EQ(GetScriptFactionIdentifier(21), L"");
}

TEST(W8NpcScriptCommands, TheStoreFindsNpcsByScriptWhateverTheCase) {
    auto data = fixtures::OpenDemoGameStore("w8-nsf-names", fixtures::DemoGame::W8);
    InstallStoreEntityNames(*data);
    SetAppGameData(data.get());
    NpcScriptNames names = MakeNpcScriptNames(*data);
    // Unlike the fake lookup above, the store's lookup ignores case.
    EXPECT_EQ(names.npcByScript(L"rpc_vey"), 1);
    EXPECT_EQ(names.npcByScript(L"NPC_TANN"), 2);
    EXPECT_EQ(names.npcByScript(L"NPC_"), -1);
    EXPECT_EQ(names.factionCount, 19);
    EXPECT_EQ(FormatNpcScriptCommand(Cmd(13, 0, 0, 0, {E(0, L"rpc_Vey")}), names),
              L"Remove Rpc from the Party:    'Lamplighter Vey {id 1}'");
    // The store is destroyed when this test returns, so the raw pointer has to be cleared first or
    // later tests would reach a dead object. The checks above are EXPECTs, which do not return
    // early and skip this line.
    SetAppGameData(nullptr);
}

} // namespace
