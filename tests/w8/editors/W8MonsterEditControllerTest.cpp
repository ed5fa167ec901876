// The W8 monster editor's rules on the demo W8 game: typed numbers clamped into their ranges (unsigned
// ones treating a minus sign as very large), stored values outside a range shown clamped but kept until
// edited, the enemy body-part sum that Apply needs, the NPC and its loot, the loot entry dialog's rules,
// the uninterpreted rows, the model choice of a model script, and the record commands.

#include "w8/editors/W8MonsterEditController.h"

#include "app/W8GameStore.h"
#include "tests/fixtures/OpenGameStore.h"
#include "w8/models/W8AnimationDescriptor.h"

#include <gtest/gtest.h>

namespace {

using namespace W8MonsterLayout;
using N = W8MonsterNumber;

// Each test opens its own demo game, loads a monster into a controller and edits the working copy
// held there. Apply carries that copy back to the store, and it can refuse. Tests that need
// unusual data write it through Stored before Load, and they use the same view afterwards to see
// what was really saved. The loot entry dialog's rules and the model choice need no game, so their
// tests work on plain bytes and on a parsed script.
struct MonsterGame {
    std::unique_ptr<CGameData> data;
    explicit MonsterGame(const std::string& name)
        : data(fixtures::OpenDemoGameStore(name, fixtures::DemoGame::W8)) {}
    CW8GameStore& Store() { return *data->GetW8Store(); }
    // This is a view on the stored bytes, not a copy: it shows the store as it is now, whatever
    // the controller's working copy holds.
    RecordView Stored(int monster) {
        return RecordView(Store().GetMonster(monster),
                          Store().GetRecordLength(W8Database::Monsters, monster));
    }
};

TEST(W8MonsterEditController, TypedNumbersAreClampedAndShownInTheirOwnForm) {
    MonsterGame g("w8-monster-typed");
    CW8MonsterEditController edit(*g.data);
    ASSERT_TRUE(edit.IsUsable());
    edit.Load(0);
    struct Case {
        N number;
        int element;
        const wchar_t* typed;
        int stored;
        // What SetNumber returns: whether the box has to be given its text again. It is not simply
        // a comparison with the text shown, as "30%" shows as "30%" and still returns true, while
        // a plain "7" returns false.
        bool rewrite;
        const wchar_t* shown;
    };
    // The text is read first and clamped afterwards. "12abc" gives 12 and is stored as 10, a
    // number too long for 32 bits still ends at 100, and an empty initiative ends at 1. For the
    // unsigned numbers "-5" and "-1" land on the upper limit, 50 and 255, while the signed armour
    // class keeps -5 and stops at -99.
    const Case cases[] = {
        {N::FleeChance, 0, L"150", 100, true, L"100%"},
        {N::FleeChance, 0, L"30%", 30, true, L"30%"},
        {N::AttacksPerRound, 0, L"-5", 50, true, L"50"}, // unsigned: a minus sign reads very large
        {N::AttacksPerRound, 0, L"0", 1, true, L"1"},
        {N::SwingsPerAttack, 0, L"7", 7, false, L"7"},
        {N::Initiative, 0, L"", 1, true, L"1"},
        {N::EvasionAC, 0, L"-120", -99, true, L"-99"},
        {N::EvasionAC, 0, L"-5", -5, false, L"-5"},
        {N::Attribute, 2, L"-1", 255, true, L"255"},
        {N::Level, 3, L"101", 100, true, L"100"},
        {N::HpRegen, 0, L"-128", -128, false, L"-128"},
        {N::Camouflage, 0, L"12abc", 10, true, L"10"},
        {N::CompanionChance, 1, L"0", 0, true, L""},
        {N::CastChance, 0, L"40", 40, true, L"40%"},
        {N::CastingPower, 0, L"300", 255, true, L"255"},
        {N::EnemyBodyPart, 4, L"0", 0, true, L"0%"},
        {N::DamageResistance, 0, L"99999999999999", 100, true, L"100%"},
        {N::MissChance, 0, L"300", 255, true, L"255"},
        {N::MissChance, 1, L"12", 12, true, L""}, // the second attack is not used
    };
    for (const Case& c : cases) {
        // All cases run through one loop, so the trace names the number, element and typed text of
        // the one that fails.
        SCOPED_TRACE(testing::Message() << int(c.number) << " " << c.element << " '"
                                        << std::string(c.typed, c.typed + wcslen(c.typed)) << "'");
        EXPECT_EQ(edit.SetNumber(c.number, c.typed, c.element), c.rewrite);
        // The stored value and the shown text are checked apart because they can differ: the miss
        // chance of the unused second attack is stored as 12 but shows nothing.
        EXPECT_EQ(edit.Get(GetW8MonsterNumberField(c.number, c.element)), c.stored);
        EXPECT_EQ(edit.GetNumberText(c.number, c.element), c.shown);
    }
    EXPECT_TRUE(edit.IsModified());
    // The second case left 30 here, and the cases after it wrote many other fields. A write to a
    // wrong offset could show up as a changed flee chance.
    EXPECT_EQ(edit.Get(kFleeChance), 30);
}

TEST(W8MonsterEditController, AStoredValueOutOfRangeShowsClampedButIsKeptUntilEdited) {
    MonsterGame g("w8-monster-stored-range");
    // Both values are planted before Load, since the controller itself would clamp them on the way
    // in.
    g.Stored(2).SetInt(kCamouflage, 20);
    g.Stored(2).SetInt(kInitiative, 0);
    CW8MonsterEditController edit(*g.data);
    edit.Load(2);
    EXPECT_EQ(edit.GetNumberText(N::Camouflage), L"10");
    EXPECT_EQ(edit.GetNumberText(N::Initiative), L"1");
    // Showing a clamped number must not count as an edit, or just opening a monster would mark it
    // as changed.
    EXPECT_FALSE(edit.IsModified());
    // Ticking an unrelated box gives Apply a real change to write. If Load or the display had
    // clamped the working copy, 10 and 1 would now replace the stored 20 and 0.
    edit.SetChecked(W8MonsterCheck::Unborn, true);
    ASSERT_TRUE(edit.Apply());
    EXPECT_EQ(g.Stored(2).GetInt(kCamouflage), 20) << "a field nobody touched keeps its byte";
    EXPECT_EQ(g.Stored(2).GetInt(kInitiative), 0);
    EXPECT_EQ(g.Stored(2).GetInt(kUnborn), 1);
    edit.SetNumber(N::Camouflage, L"9");
    ASSERT_TRUE(edit.Apply());
    EXPECT_EQ(g.Stored(2).GetInt(kCamouflage), 9);
}

TEST(W8MonsterEditController, ApplyNeedsTheEnemyBodyPartChancesToSumToNoneOrAHundred) {
    MonsterGame g("w8-monster-body-parts");
    CW8MonsterEditController edit(*g.data);
    struct Case {
        int chances[5];
        bool stored;
    };
    // The sums are 100, 0 and 70; only the last is refused. The order matters, because the refused
    // case expects to find the zeros of the case before it still in the store.
    const Case cases[] = {{{20, 20, 20, 20, 20}, true}, {{0, 0, 0, 0, 0}, true}, {{50, 20, 0, 0, 0}, false}};
    for (const Case& c : cases) {
        // Loading again on each pass starts from the stored record with a clean modified flag, so
        // the flag checked below belongs to this case.
        edit.Load(1);
        for (int part = 0; part < 5; ++part)
            edit.SetNumber(N::EnemyBodyPart, std::to_wstring(c.chances[part]), part);
        EXPECT_EQ(edit.Apply(), c.stored);
        // A refused Apply keeps the edits and leaves the monster marked as modified, so the user
        // can correct the chances and try again.
        EXPECT_EQ(edit.IsModified(), !c.stored);
        // A refused Apply leaves the zeros stored by the case before.
        EXPECT_EQ(g.Stored(1).GetInt(kEnemyBodyPartChances, 0), c.stored ? c.chances[0] : 0);
    }
    // The working copy still holds the refused chances, and 50 + 20 makes the 70 reported here.
    EXPECT_EQ(edit.GetBadTargetSum(), 70);
}

TEST(W8MonsterEditController, TheNpcBitTurnsNoNpcIntoTheFirstAndAnNpcMonsterDropsItsNpcsLoot) {
    MonsterGame g("w8-monster-npc");
    // The monster has to start without an NPC, because ticking the bit replaces only that marker
    // by NPC 0. An index chosen earlier survives, as the untick further down shows.
    g.Stored(1).SetInt(kNpc, kW8MonsterNoNpc);
    CW8MonsterEditController edit(*g.data);
    edit.Load(1);
    edit.SetNpc(true);
    EXPECT_TRUE(edit.IsNpc());
    EXPECT_EQ(edit.GetNpc(), 0);
    // An index out of range is refused and the old one stays. The check is on the range and not on
    // whether the NPC exists: 200 is accepted below, although the game has no such NPC.
    EXPECT_FALSE(edit.SetNpcIndex(256));
    EXPECT_EQ(edit.GetNpc(), 0);
    ASSERT_TRUE(edit.SetNpcIndex(2));
    edit.SetNpc(false);
    EXPECT_EQ(edit.GetNpc(), 2) << "unticking keeps the NPC";

    // The NPC's loot table in one row; none when the NPC has no table; nothing when it does not exist.
    RecordView npc(g.Store().GetW8Npc(2), g.Store().GetRecordLength(W8Database::Npcs, 2));
    edit.SetNpc(true);
    // The NPC stores its loot table's number plus one, so 2 means table 1 and 0 means no table.
    for (auto [stored, kind, id] : {std::tuple{2, kEntityLoot, 1}, std::tuple{0, kEntityNone, -1}}) {
        // This writes to the store after the monster was loaded. The rows must follow it, so
        // GetLootRows has to read the NPC at each call.
        npc.SetInt(W8NpcLayout::kLoot, stored);
        const std::vector<W8MonsterLootRow> rows = edit.GetLootRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].kind, kind);
        EXPECT_EQ(rows[0].id, id);
        // -1 tells that the row comes from the NPC and not from one of the monster's own loot
        // entries.
        EXPECT_EQ(rows[0].entry, -1);
    }
    ASSERT_TRUE(edit.SetNpcIndex(200));
    EXPECT_TRUE(edit.GetLootRows().empty());
}

TEST(W8MonsterEditController, LootRowsListValidEntriesAndNoneForTheOthers) {
    MonsterGame g("w8-monster-loot");
    CW8MonsterEditController edit(*g.data);
    edit.Load(0);
    // The ten bytes as these tests use them: kind (0 item, 1 loot table) at 0, parameter at 1, id
    // at 3, chance at 5, then bonus at 6, dice count at 8 and sides at 9. The bytes 1, 2 and 4 at
    // offsets 6, 8 and 9 therefore read as 2d4+1.
    edit.SetLootEntry(1, {1, 3, 0x77, 1, 0, 25, 1, 0, 2, 4}); // loot table 1, 2d4+1
    edit.SetLootEntry(2, {2, 0, 0, 1, 0, 25, 0, 0, 1, 1});    // kind 2 is invalid
    edit.SetLootEntry(3, {0, 4, 0, 1, 0, 0, 0, 0, 1, 1});     // chance 0 disables
    const std::vector<W8MonsterLootRow> rows = edit.GetLootRows();
    // There is a row for every entry, valid or not, so a row's position equals its entry number.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].kind, kEntityItem);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].chance, L"50%");
    EXPECT_EQ(rows[0].amount, L"1d1");
    EXPECT_EQ(rows[1].kind, kEntityLoot);
    EXPECT_EQ(rows[1].amount, L"2d4+1");
    // Three ways to have no loot: entry 2 has an invalid kind, entry 3 a chance of 0, and entry 7
    // was not set by this test. Each row still carries its entry number.
    for (int entry : {2, 3, 7}) {
        EXPECT_EQ(rows[std::size_t(entry)].kind, kEntityNone);
        EXPECT_EQ(rows[std::size_t(entry)].chance, L"");
        EXPECT_EQ(rows[std::size_t(entry)].entry, entry);
    }
    EXPECT_EQ(edit.GetLootEntry(1)[2], 0x77) << "the entry's uninterpreted byte";
}

TEST(W8MonsterEditController, TheLootEntryDialogsRules) {
    // An empty entry is an item entry of item 0 with no amount.
    CW8MonsterLootEntryEdit empty(std::vector<std::uint8_t>(10, 0));
    EXPECT_FALSE(empty.IsLoot());
    EXPECT_EQ(empty.GetChanceText(), L"0%");
    EXPECT_EQ(empty.GetAmountText(), L"");
    EXPECT_EQ(empty.GetGeneratedText(), L"Nothing will be generated.");

    // The kind switch keeps the id; the spins stop at their ends.
    CW8MonsterLootEntryEdit entry({0, 0, 0x33, 12, 0, 99, 0, 0, 0, 0});
    entry.SetLoot(true);
    EXPECT_EQ(entry.GetId(), 12);
    // Twelve steps up from 0 stop at 10, and 11 steps down from there stop at 0 and not at -1. The
    // chance behaves alike: 99 + 5 would be 104 and stops at 100.
    for (int i = 0; i < 12; ++i)
        entry.StepParameter(1);
    EXPECT_EQ(entry.GetParameter(), 10);
    entry.StepParameter(-11);
    EXPECT_EQ(entry.GetParameter(), 0);
    entry.StepChance(5);
    EXPECT_EQ(entry.GetChance(), 100);

    // OK: an item's parameter is its type + 1 (0 for no item), an amount that can give nothing is 1d1+0,
    // and the chance stays, 0 included.
    struct Case {
        bool loot;
        int itemType;
        DiceValue amount;
        int parameter;
        DiceValue stored;
    };
    // An amount is written as bonus, count, sides. 2d4-8 reaches 0 at best, so it becomes 1d1+0
    // just like the empty amount. Item type 6 gives parameter 7 and type 255 gives 0, while a loot
    // table ignores the item type and keeps the 3 it started with.
    const Case cases[] = {
        {false, 6, {0, 0, 0}, 7, {0, 1, 1}},
        {false, 255, {-8, 2, 4}, 0, {0, 1, 1}},
        {true, 6, {1, 2, 4}, 3, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        // The entry starts with parameter 3 and chance 0, so the loops shows both what Accept
        // replaces and what it leaves alone.
        CW8MonsterLootEntryEdit e({0, 3, 0, 5, 0, 0, 0, 0, 0, 0});
        e.SetLoot(c.loot);
        e.SetAmount(c.amount);
        e.Accept(c.itemType);
        EXPECT_EQ(e.GetParameter(), c.parameter);
        EXPECT_EQ(e.GetAmount().count, c.stored.count);
        EXPECT_EQ(e.GetAmount().sides, c.stored.sides);
        EXPECT_EQ(e.GetAmount().bonus, c.stored.bonus);
        EXPECT_EQ(e.GetChance(), 0);
        EXPECT_EQ(e.GetBytes()[2], 0);
    }
    // The same dice mean different things by kind. For a loot table the 2 to 8 roll is squared for
    // the random items and taken once for each fixed item; for a single item it is the number of
    // copies.
    CW8MonsterLootEntryEdit table({1, 0, 0, 1, 0, 50, 0, 0, 2, 4});
    EXPECT_EQ(table.GetGeneratedText(),
              L"Will be generated:\n\tSquared(2d4 (2 to 8)) random item(s) from the "
              L"loot.\n\t2d4 (2 to 8) of each fixed item in the loot.");
    table.SetLoot(false);
    EXPECT_EQ(table.GetGeneratedText(), L"Will be generated 2d4 (2 to 8) replica(s) of selected item.");
    // Clear resets all ten bytes, kind and chance included, which gives the same empty entry this
    // test began with.
    table.Clear();
    EXPECT_EQ(table.GetBytes(), std::vector<std::uint8_t>(10, 0));
}

TEST(W8MonsterEditController, CompanionsShowANameOnlyWithAChance) {
    MonsterGame g("w8-monster-companions");
    CW8MonsterEditController edit(*g.data);
    edit.Load(3);
    // The name goes into slot 1 of the four, and that is the one the companion text shows. Apply
    // must come before the next Load, because monster 0 can only find its companion's name in the
    // store.
    edit.SetName(1, L"Wisp Kin");
    ASSERT_TRUE(edit.Apply());
    edit.Load(0);
    struct Case {
        int monster, chance;
        const wchar_t* name;
        const wchar_t* chanceText;
    };
    const Case cases[] = {{3, 0, L"", L""},
                          {-1, 0, L"", L""},
                          {-1, 10, L"<none>", L"10%"},
                          {3, 40, L"Wisp Kin {id 3}", L"40%"},
                          {900, 40, L"", L"40%"}};
    for (const Case& c : cases) {
        edit.SetCompanion(1, c.monster);
        edit.SetNumber(N::CompanionChance, std::to_wstring(c.chance), 1);
        EXPECT_EQ(edit.GetCompanionName(1), c.name);
        EXPECT_EQ(edit.GetCompanionChanceText(1), c.chanceText);
    }
}

TEST(W8MonsterEditController, UninterpretedRowsEditTheirOwnBytes) {
    MonsterGame g("w8-monster-unknowns");
    CW8MonsterEditController edit(*g.data);
    edit.Load(1);
    // A snapshot of all bytes. Comparing the whole record later proves that the two edits touched
    // three bytes and nothing else.
    const std::vector<std::uint8_t> before = edit.GetWorkingCopy();
    const auto& rows = GetW8MonsterUnknowns();
    // The rows are addressed by position, so the count and two labels pin the order that the
    // indices below rely on.
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[11].label, L"bt253_0");
    EXPECT_EQ(rows[23].label, L"bt26E");
    // Row 11 is one unsigned byte, so 300 stops at 255; its label gives the offset, 0x253 being
    // 595. Row 0 is a signed 16-bit number, so -40000 stops at -32768, stored low byte first as 00
    // 80.
    edit.SetUnknown(11, 300);
    edit.SetUnknown(0, -40000);
    std::vector<std::uint8_t> expected = before;
    expected[595] = 255;
    expected[222] = 0x00; // -32768
    expected[223] = 0x80;
    EXPECT_EQ(edit.GetWorkingCopy(), expected);
    EXPECT_EQ(edit.GetUnknown(0), -32768);
}

TEST(W8MonsterEditController, TheModelChoiceListsEachModelOnceWithTheWalkFirst) {
    struct Case {
        const char* script;
        std::vector<std::string> models;
        int selected;
    };
    // The list does not follow the order of the script's lines. The selection is the index of the
    // walk's model, so "stride" gives 2. Without a walk it is 0, and with no models -1. A model
    // shared by several animations is listed once.
    const Case cases[] = {
        {"IDLE rest\r\nWALK stride\r\nDIE fall\r\n", {"fall", "rest", "stride"}, 2},
        {"IDLE rest\r\nDIE fall\r\n", {"fall", "rest"}, 0},
        {"IDLE one\r\nWALK one\r\nDIE one\r\n", {"one"}, 0},
        {"", {}, -1},
    };
    for (const Case& c : cases) {
        W8AnimationDescriptor descriptor;
        descriptor.Parse(c.script);
        const W8MonsterModelChoice choice = GetW8MonsterModelChoice(descriptor);
        EXPECT_EQ(choice.models, c.models) << c.script;
        EXPECT_EQ(choice.selected, c.selected) << c.script;
    }
}

TEST(W8MonsterEditController, TheDemoModelScriptsReadFromTheMonsterArchive) {
    MonsterGame g("w8-monster-script");
    CW8MonsterEditController edit(*g.data);
    edit.Load(1);
    EXPECT_EQ(edit.GetModelScript(), L"wisp");
    W8AnimationDescriptor descriptor;
    // The descriptor now holds the animations of "wisp". It is used again below to show that a
    // failed load empties it.
    ASSERT_TRUE(edit.LoadModelScript(descriptor));
    const W8MonsterModelChoice choice = GetW8MonsterModelChoice(descriptor);
    EXPECT_EQ(choice.models, (std::vector<std::string>{"wisp", "crawler"}));
    EXPECT_EQ(choice.selected, 1);
    EXPECT_FALSE(edit.SetModelScript(std::wstring(48, L'a'))) << "47 characters and the terminator";
    // Setting a name does not check that the script exists; it only stores it in lower case. The
    // missing script shows up when it is loaded.
    ASSERT_TRUE(edit.SetModelScript(L"Missing"));
    EXPECT_EQ(edit.GetModelScript(), L"missing");
    EXPECT_FALSE(edit.LoadModelScript(descriptor));
    EXPECT_TRUE(descriptor.Animations().empty());
}

TEST(W8MonsterEditController, FindLooksAtAllFourNamesAndRecreateKeepsTheOwnIndex) {
    MonsterGame g("w8-monster-find");
    CW8MonsterEditController edit(*g.data);
    edit.Load(2);
    // Slot 3 is the last of the four names, so a search that looked at fewer would not find this
    // monster.
    edit.SetName(3, L"Brass Watcher");
    ASSERT_TRUE(edit.Apply());
    // Find takes a mask, a start and a direction, and matches part of a name in either case. The
    // start itself is looked at, and the search does not wrap: "wisp" is monster 1, found going
    // down from 3 but not going up from 2.
    EXPECT_EQ(edit.Find(L"watch", 0, 1), 2);
    EXPECT_EQ(edit.Find(L"WISP", 3, -1), 1);
    EXPECT_EQ(edit.Find(L"wisp", 2, 1), -1);
    EXPECT_EQ(edit.Find(L"", 3, 1), 3) << "an empty mask matches the first monster looked at";

    edit.Load(3);
    // The copy goes into the working copy of monster 3, hence the modified flag. The own index
    // must not come along, or the record would claim to be monster 0.
    ASSERT_TRUE(edit.RecreateFrom(0));
    EXPECT_TRUE(edit.IsModified());
    EXPECT_EQ(edit.Get(kOwnIndex), 3);
    EXPECT_EQ(edit.GetName(0), L"Bog Crawler");
    EXPECT_EQ(g.Stored(3).GetInt(kOwnIndex), 3);
    EXPECT_EQ(edit.GetWorkingCopy()[615], 0x5A) << "bytes nobody interprets travel with the copy";

    // Unlike RecreateFrom, this adds a record to the store at once, without Apply. The new monster
    // goes to the end, gets its position as own index and becomes the loaded one.
    const int created = edit.CreateFrom(0);
    ASSERT_EQ(created, 4);
    EXPECT_EQ(g.Stored(4).GetInt(kOwnIndex), 4);
    EXPECT_EQ(edit.GetRecord(), 4);
}

TEST(W8MonsterEditController, TheMoveRangeExperienceAndChecksStoreWhatIsShown) {
    MonsterGame g("w8-monster-misc");
    CW8MonsterEditController edit(*g.data);
    edit.Load(0);
    EXPECT_EQ(edit.GetExperienceText(), L"120");
    // 25 million is cut to the limit of 20 million, and the text groups the digits in threes with
    // spaces.
    edit.SetExperience(25000000);
    EXPECT_EQ(edit.Get(kExperience), kW8MonsterExperienceLimit);
    EXPECT_EQ(edit.GetExperienceText(), L"20 000 000");
    // The range is read as a float and shown with six decimals. Exponents are accepted and
    // negative values are kept, while text that is no number gives 0.
    edit.TypeMoveRange(L"2.5");
    EXPECT_EQ(edit.GetMoveRangeText(), L"2.500000");
    edit.TypeMoveRange(L"-1e3");
    EXPECT_EQ(edit.GetMoveRangeText(), L"-1000.000000") << "no range";
    edit.TypeMoveRange(L"x");
    EXPECT_EQ(edit.GetMoveRangeText(), L"0.000000");
    for (auto [value, sign] : {std::pair{L"-5", -1}, std::pair{L"3", 1}, std::pair{L"0", 0}}) {
        edit.SetNumber(N::EvasionAC, value);
        EXPECT_EQ(edit.GetEvasionSign(), sign);
    }
    // The attack has to be marked as used first, because the miss chance of an unused attack shows
    // as empty text instead of "0".
    edit.SetAttackUsed(2, true);
    EXPECT_TRUE(edit.IsAttackUsed(2));
    EXPECT_EQ(edit.GetNumberText(N::MissChance, 2), L"0");
    edit.SetChecked(W8MonsterCheck::InstantDeathImmunity, true);
    EXPECT_EQ(edit.Get(kInstantDeathImmunity), 1);
}

} // namespace
