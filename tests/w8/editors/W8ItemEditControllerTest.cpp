// The W8 item editor's rules without a window, on the demo W8 game: Apply writes only what was edited,
// the rows and numbers keep their ranges without rewriting stored values nobody touched, and the record
// commands (create, recreate, swap, the older-game id) keep the store consistent.

#include "w8/editors/W8ItemEditController.h"

#include "app/EntityKinds.h"
#include "app/W8GameStore.h"
#include "app/W8TextList.h"
#include "tests/fixtures/OpenGameStore.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelStates.h"
#include "w8/levels/W8EventLinkIndex.h"
#include "w8/levels/W8LevelSTS.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace W8ItemLayout;

// ItemGame opens a demo store, and Edit hands out a controller with one item loaded into a working
// copy. Edits stay in that copy until Apply writes them to the store, whereas CreateFrom and Swap
// change the store directly. Most checks take a byte snapshot with Stored, act through the
// controller and compare with ChangedOffsets, which shows unwanted writes as well as missing ones.
// Poke sets up stored values that the editor's own setters would clamp or refuse.
struct ItemGame {
    std::unique_ptr<CGameData> data;
    explicit ItemGame(const std::string& name)
        : data(fixtures::OpenDemoGameStore(name, fixtures::DemoGame::W8)) {}

    CW8GameStore& Store() { return *data->GetW8Store(); }
    // Copies by the store's record length and not by kSize, so bytes past the known fields take
    // part in the comparisons.
    std::vector<std::uint8_t> Stored(int item) {
        const std::uint8_t* record = Store().GetItem(item);
        return {record, record + Store().GetRecordLength(W8Database::Items, item)};
    }
    // Writes straight into the stored record, bypassing the controller. An editor that has already
    // loaded the item keeps its old working copy until it loads again, so pokes meant for the
    // editor come before Edit.
    void Poke(int item, std::size_t offset, std::uint8_t value) { Store().GetItem(item)[offset] = value; }
    // The controller is built on this game's data, so the ItemGame must outlive it. Declaring the
    // game first in a test ensures that, as locals are destroyed in reverse order.
    std::unique_ptr<CW8ItemEditController> Edit(int item) {
        auto edit = std::make_unique<CW8ItemEditController>(*data);
        edit->Load(item);
        return edit;
    }
};

// Lists, in ascending order, the offsets at which two records differ. Only the common length is
// compared: {1, 2, 3} against {1, 5} gives {1} and says nothing about the lost byte, so sizes need
// a check of their own.
std::vector<std::size_t> ChangedOffsets(const std::vector<std::uint8_t>& a,
                                        const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets.push_back(i);
    return offsets;
}

TEST(W8ItemEditController, ApplyWritesExactlyTheEditedBytesAndKeepsTheRecordsTail) {
    ItemGame g("w8-item-apply");
    const std::vector<std::uint8_t> before = g.Stored(1);
    // Without such extra bytes the test could not show that Apply preserves them.
    ASSERT_GT(before.size(), kSize) << "the demo records carry bytes past the known fields";
    auto edit = g.Edit(1);
    ASSERT_TRUE(edit->IsUsable());
    EXPECT_EQ(edit->GetWorkingCopy(), before);
    // Three edits of different kinds, each changing a single byte, so exactly three offsets may
    // differ after Apply. The expected list has to follow the record's order, because
    // ChangedOffsets works upwards.
    edit->SetFlag(kW8ItemCritical, true);
    edit->Step(W8ItemStep::ToHit, 1);
    edit->SetRowIndex(W8ItemRow::Skill1, 4);
    EXPECT_EQ(g.Stored(1), before) << "nothing reaches the store before Apply";
    ASSERT_TRUE(edit->Apply());
    EXPECT_EQ(ChangedOffsets(before, g.Stored(1)),
              (std::vector<std::size_t>{kFlags.offset, kToHit.offset, kRequirements.At(2)}));
    EXPECT_EQ(g.Stored(1).size(), before.size());
    EXPECT_TRUE(g.Store().IsDirty(W8DirtyFlag::Items));
    EXPECT_FALSE(g.Store().IsDirty(W8DirtyFlag::ItemDescriptions)) << "an untouched description stays";
}

TEST(W8ItemEditController, TypedRowValuesAreClampedAndTheBoxRewrittenOnlyWhenClampingChangedThem) {
    // The rewrite member is the expected result of TypeRowValue: true when the text in the box no
    // longer matches what was stored.
    struct Case {
        W8ItemRow row;
        const wchar_t* typed;
        int stored;
        bool rewrite;
    };
    // An empty box and "x" both store 0, but only "x" needs a rewrite, since 0 is shown as empty
    // text in a skill row. "12abc" keeps its leading number 12 and loses the rest. The 14-digit
    // number must end at 125 and not wrap round to some other value.
    const Case cases[] = {
        {W8ItemRow::SkillBonus, L"+7", 7, false},
        {W8ItemRow::SkillBonus, L"300", 125, true},
        {W8ItemRow::AttributeBonus, L"-40", -40, false},
        {W8ItemRow::AttributeBonus, L"-999", -125, true},
        {W8ItemRow::Attribute1, L"-5", 0, true},
        {W8ItemRow::CraftSkill, L"12abc", 12, true},
        {W8ItemRow::Skill2, L"", 0, false},
        {W8ItemRow::Skill2, L"x", 0, true},
        {W8ItemRow::Skill1, L"99999999999999", 125, true},
    };
    ItemGame g("w8-item-rows");
    auto edit = g.Edit(0);
    for (const Case& c : cases) {
        EXPECT_EQ(edit->TypeRowValue(c.row, c.typed), c.rewrite) << int(c.row) << " " << c.typed;
        EXPECT_EQ(edit->GetRowValue(c.row), c.stored) << int(c.row) << " " << c.typed;
    }
    // Bonus rows show a plus sign, while requirement rows show the bare number, with 0 as an empty
    // box.
    EXPECT_EQ(FormatW8ItemRowValue(W8ItemRow::SkillBonus, 7), L"+7");
    EXPECT_EQ(FormatW8ItemRowValue(W8ItemRow::Skill1, 7), L"7");
    EXPECT_EQ(FormatW8ItemRowValue(W8ItemRow::Skill1, 0), L"");
}

TEST(W8ItemEditController, StoredValuesOutOfRangeShowClampedAndAreWrittenOnlyWhenEdited) {
    ItemGame g("w8-item-clamp");
    g.Poke(2, kToHit.offset, 30);                          // above its 10
    g.Poke(2, kRequirements.At(0), std::uint8_t(-1));      // no attribute required...
    g.Poke(2, kRequirements.At(0) + 1, std::uint8_t(-5));  // ...with a value below 0
    g.Poke(2, kSkillBonus.offset + 1, std::uint8_t(-128)); // below -125
    // Taken after the pokes, so the comparison below shows only what Apply wrote.
    const std::vector<std::uint8_t> before = g.Stored(2);
    auto edit = g.Edit(2);
    EXPECT_EQ(edit->GetStep(W8ItemStep::ToHit), 10);
    EXPECT_EQ(edit->GetRowValue(W8ItemRow::Attribute1), 0);
    EXPECT_EQ(edit->GetRowValue(W8ItemRow::SkillBonus), -125);
    // An edit to an unrelated field gives Apply something to write. If it also wrote back the
    // clamped numbers shown above, their offsets would appear beside the flag's.
    edit->SetFlag(kW8ItemPersists, true);
    ASSERT_TRUE(edit->Apply());
    EXPECT_EQ(ChangedOffsets(before, g.Stored(2)), std::vector<std::size_t>{kFlags.offset});
    // The attribute row without an attribute does not step; a skill bonus steps from what it shows.
    EXPECT_FALSE(edit->StepRowValue(W8ItemRow::Attribute1, 1));
    // The step starts from the shown -125 and gives -124; starting from the stored -128 would give
    // -127.
    EXPECT_TRUE(edit->StepRowValue(W8ItemRow::SkillBonus, 1));
    EXPECT_FALSE(edit->Step(W8ItemStep::ToHit, 1)) << "already at the top of its range";
    // Likewise the stored 30 is shown as 10, so one step down gives 9 and not 29.
    EXPECT_TRUE(edit->Step(W8ItemStep::ToHit, -1));
    EXPECT_EQ(edit->Get(kToHit), 9);
    EXPECT_EQ(edit->Get(kSkillBonus, 0), 0) << "the skill index is untouched";
    EXPECT_EQ(edit->View().Group(kSkillBonus, 0).GetInt(W8IndexValueLayout::kValue), -124);
}

TEST(W8ItemEditController, StepsStopAtTheEndsOfTheirRanges) {
    struct Case {
        W8ItemStep step;
        int low, high;
    };
    const Case cases[] = {{W8ItemStep::Initiative, -50, 20}, {W8ItemStep::ToHit, -50, 10},
                          {W8ItemStep::BonusSwings, 0, 5},   {W8ItemStep::ArmorClass, -50, 20},
                          {W8ItemStep::Curio, 0, 20},        {W8ItemStep::RegenMana, -25, 5}};
    ItemGame g("w8-item-steps");
    auto edit = g.Edit(0);
    // The loops end only because Step returns false at a limit. Going up first and then down
    // crosses the whole range whatever the stored value was: regeneration, for example, takes 30
    // steps from 5 to -25.
    for (const Case& c : cases) {
        while (edit->Step(c.step, 1)) {
        }
        EXPECT_EQ(edit->GetStep(c.step), c.high) << int(c.step);
        while (edit->Step(c.step, -1)) {
        }
        EXPECT_EQ(edit->GetStep(c.step), c.low) << int(c.step);
    }
    // One curio value supplies both lines: 4 gives skill 24 and identify power 2. At curio 0 the
    // power is still 1.
    EXPECT_EQ(FormatW8CurioText(4, L"Lore"), L"To Assay: Lore Skill 24\r\nTo Identify: Power 2 and higher");
    EXPECT_EQ(GetW8IdentifyPower(0), 1);
}

TEST(W8ItemEditController, NamedFieldsStoreWhatTheirPickersMayHoldAndNothingElse) {
    using Edit = CW8ItemEditController;
    // The setters are lambdas without captures, so they convert to plain function pointers, and
    // the field is a reference to its layout constant.
    struct Case {
        const char* what;
        void (*set)(Edit&);
        const RecordField& field;
        std::int64_t stored;
    };
    // Values past a limit are stored as the limit, not refused. The choice of none differs by
    // field: a spell of -1 is stored as 0, any negative missile as -1, and usage skill 255 as -1.
    const Case cases[] = {
        {"weight at its limit", [](Edit& e) { e.SetNumber(W8ItemNumber::Weight, 2500); }, kWeight, 2500},
        {"weight past it", [](Edit& e) { e.SetNumber(W8ItemNumber::Weight, 2501); }, kWeight, 2500},
        {"price below 0", [](Edit& e) { e.SetNumber(W8ItemNumber::Price, -1); }, kPrice, 0},
        {"price past its limit", [](Edit& e) { e.SetNumber(W8ItemNumber::Price, 4000001); }, kPrice, 4000000},
        {"per slot past 250", [](Edit& e) { e.SetNumber(W8ItemNumber::MaxPerSlot, 251); }, kMaxPerSlot, 250},
        {"spell power past 255", [](Edit& e) { e.SetSpell(3, 300); }, kSpellPower, 255},
        {"no spell is 0", [](Edit& e) { e.SetSpell(-1, 5); }, kSpell, 0},
        {"missile at its limit", [](Edit& e) { e.SetMissile(127); }, kMissile, 127},
        {"missile past it", [](Edit& e) { e.SetMissile(128); }, kMissile, 127},
        {"no missile", [](Edit& e) { e.SetMissile(-5); }, kMissile, -1},
        {"usage skill none", [](Edit& e) { e.SetUsageSkill(255); }, kUsageSkill, -1},
    };
    ItemGame g("w8-item-named");
    for (const Case& c : cases) {
        // A fresh editor for each case starts from the stored item, as nothing is applied.
        // IsModified then speaks for this one setter, which also means that the expected value
        // must differ from what item 1 holds.
        auto edit = g.Edit(1);
        c.set(*edit);
        EXPECT_TRUE(edit->IsModified()) << c.what;
        EXPECT_EQ(edit->Get(c.field), c.stored) << c.what;
    }
    auto edit = g.Edit(1);
    // 455 is divided by ten and the remainder dropped, which leaves 45. The limit of 1000 per cent
    // is thus 100 in the record.
    edit->SetDamageBonusPercent(455);
    EXPECT_EQ(edit->View().GetDice(kDamage).bonus, 45) << "the record keeps tens of per cent";
    edit->SetDamageBonusPercent(2000);
    EXPECT_EQ(edit->GetDamageBonusPercent(), 1000);
    edit->SetNumber(W8ItemNumber::Weight, 2600);
    EXPECT_EQ(edit->GetNumber(W8ItemNumber::Weight), 2500);
}

TEST(W8ItemEditController, GenderBoxesChangeTheirTwoBitsOnly) {
    ItemGame g("w8-item-gender");
    // In 0xF1 the two low bits are 01 and the upper four bits are set. Choosing only the second
    // gender makes the low bits 10, giving 0xF2, and choosing both gives 0xF3; the upper bits must
    // survive each time.
    g.Poke(1, kGenderMask.offset, 0xF1);
    auto edit = g.Edit(1);
    edit->SetGender(false, true);
    EXPECT_EQ(edit->Get(kGenderMask), 0xF2);
    edit->SetGender(true, true);
    EXPECT_EQ(edit->Get(kGenderMask), 0xF3);
}

TEST(W8ItemEditController, AnOlderGameIdAboveZeroNamesOneItemOnly) {
    ItemGame g("w8-item-source-id");
    g.Poke(3, kSourceItemId.offset, 42);
    auto edit = g.Edit(1);
    // Receives the item that already has the id when SetSourceItemId refuses, and -1 when it
    // accepts.
    int holder = -1;
    EXPECT_FALSE(edit->SetSourceItemId(42, holder));
    EXPECT_EQ(holder, 3);
    EXPECT_FALSE(edit->IsModified());
    // -1 and 0 are exempt from the uniqueness rule, and 43 is free because no item has it.
    for (int free : {-1, 0, 43}) {
        EXPECT_TRUE(edit->SetSourceItemId(free, holder)) << free;
        EXPECT_EQ(holder, -1);
    }
    g.Poke(1, kSourceItemId.offset, 42); // the item itself may keep its own id
    // Items 1 and 3 now both store 42. The search skips the loaded item, so from item 3 it finds
    // item 1; once item 3 is cleared, item 1 finds only itself and gets -1.
    edit->Load(3);
    EXPECT_EQ(edit->FindSourceItemIdHolder(42), 1);
    edit->Load(1);
    g.Poke(3, kSourceItemId.offset, 0);
    EXPECT_EQ(edit->FindSourceItemIdHolder(42), -1);
}

TEST(W8ItemEditController, NamesThatDoNotFitTheirFieldsAreRefused) {
    ItemGame g("w8-item-names");
    auto edit = g.Edit(0);
    // An image name may use the whole field, with no room for a terminator, so reading it must
    // stop at the field's end. Model names stop at 31 characters and usage sounds at 39.
    EXPECT_TRUE(edit->SetImageName(std::string(24, 'p')));
    EXPECT_EQ(edit->GetNarrow(kImageName), std::string(24, 'p')) << "24 characters fill the field";
    EXPECT_EQ(edit->GetNarrow(kUsageSound), "") << "the sound after it is untouched";
    EXPECT_FALSE(edit->SetImageName(std::string(25, 'p')));
    EXPECT_TRUE(edit->SetModelName(std::string(31, 'm')));
    EXPECT_FALSE(edit->SetModelName(std::string(32, 'm')));
    EXPECT_TRUE(edit->SetUsageSound(std::string(39, 's')));
    EXPECT_FALSE(edit->SetUsageSound(std::string(40, 's')));
    // The refused 32-character name must leave the earlier one in place, neither cut short nor
    // cleared.
    EXPECT_EQ(edit->GetNarrow(kModelName), std::string(31, 'm'));
}

TEST(W8ItemEditController, CreateNewCopiesWithoutLinksAndGivesTheCopyADescriptionEntry) {
    ItemGame g("w8-item-create");
    // Gives item 2 an older-game id and a craft link, so that the copy has something to clear.
    g.Poke(2, kSourceItemId.offset, 7);
    g.Poke(2, kCraftItems.At(0), 1);
    auto edit = g.Edit(0);
    W8TextList& descriptions = g.data->GetW8ItemDescriptions();
    // An item appended by other means leaves the list shorter than the items.
    ASSERT_GE(g.Store().AppendW8Item(), 0);
    // Counted after the append, so it is also the index the next new item gets. The description
    // list is one entry short at this point.
    const std::size_t count = std::size_t(g.Store().GetCount(W8Database::Items));
    ASSERT_EQ(descriptions.size(), count - 1);
    const int created = edit->CreateFrom(2);
    ASSERT_EQ(created, int(count));
    // CreateFrom has to add two entries, one for the item appended earlier and one for its own.
    // With only one, the copy's description would land at the wrong index.
    EXPECT_EQ(descriptions.size(), count + 1);
    EXPECT_TRUE(g.Store().IsDirty(W8DirtyFlag::ItemDescriptions));
    EXPECT_EQ(edit->GetRecord(), created);
    EXPECT_FALSE(edit->IsModified());
    const std::vector<std::uint8_t> source = g.Stored(2), copy = g.Stored(created);
    EXPECT_EQ(ChangedOffsets(source, copy),
              (std::vector<std::size_t>{60, 61, 185, 186, 187, 188, 189, 190, 191, 192}));
    EXPECT_EQ(edit->Get(kSourceItemId), -1);
    EXPECT_EQ(edit->GetNames().size(), count + 1);
    EXPECT_EQ(edit->TakeChangedNames(), (std::vector<int>{created - 1, created}))
        << "the item appended meanwhile joins the names too";
}

TEST(W8ItemEditController, RecreateTakesTheOtherItemWithItsDescriptionAsAnUnappliedChange) {
    ItemGame g("w8-item-recreate");
    g.Poke(4, kCraftItems.At(1), 2);
    auto edit = g.Edit(1);
    const std::vector<std::uint8_t> stored = g.Stored(1);
    ASSERT_TRUE(edit->RecreateFrom(4));
    // Unlike CreateFrom, RecreateFrom changes only the working copy: the editor stays on record 1,
    // takes over item 4's name and description without its craft link, and leaves the store as it
    // was until Apply.
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(edit->GetRecord(), 1);
    EXPECT_EQ(edit->GetName(), L"Iron Torc");
    EXPECT_EQ(edit->Get(kCraftItems, 1), -1);
    EXPECT_EQ(edit->GetDescription(), L"Cold.");
    EXPECT_EQ(g.Stored(1), stored);
    ASSERT_TRUE(edit->Apply());
    EXPECT_EQ(g.data->GetW8ItemDescriptions().GetText(1), L"Cold.");
    EXPECT_EQ(edit->GetNames()[1], L"Iron Torc");
}

TEST(W8ItemEditController, SwapExchangesTheStoredItemsAndShowsTheOther) {
    ItemGame g("w8-item-swap");
    const std::vector<std::uint8_t> a = g.Stored(1), b = g.Stored(3);
    auto edit = g.Edit(1);
    edit->SetFlag(kW8ItemCritical, true); // an unapplied edit is dropped by the swap
    ASSERT_TRUE(edit->Swap(3));
    EXPECT_EQ(g.Stored(1), b);
    EXPECT_EQ(g.Stored(3), a);
    // The editor follows the item to its new position, so the working copy equals the bytes item 1
    // had before the swap.
    EXPECT_EQ(edit->GetRecord(), 3);
    EXPECT_EQ(edit->GetWorkingCopy(), a);
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(edit->GetNames()[1], L"Glass Dagger");
    EXPECT_EQ(edit->GetNames()[3], L"Ember Flask");
    EXPECT_FALSE(edit->Swap(99));
}

TEST(W8ItemEditController, UsageListsTheLootTablesThenTheItemsMadeFromIt) {
    ItemGame g("w8-item-usage");
    // The link spans two bytes. The second poke clears the upper one, so that the value reads as
    // exactly 2 whatever the link held before.
    g.Poke(4, kCraftItems.At(1), 2);
    g.Poke(4, kCraftItems.At(1) + 1, 0);
    auto edit = g.Edit(2);
    const std::vector<W8ItemUsage> usage = edit->FindUsage();
    ASSERT_EQ(usage.size(), 2u);
    EXPECT_EQ(usage[0].kind, kEntityLoot);
    EXPECT_EQ(usage[0].index, 1) << "the demo's second table holds item 2";
    EXPECT_EQ(usage[1].kind, kEntityItem);
    EXPECT_EQ(usage[1].index, 4);
}

// With the levels' state files and the event links: the loot tables first, then every location that
// places the item (counted), the items made from it, and the triggers whose events name it.
TEST(W8ItemEditController, UsageListsTheLocationsThatHoldTheItemAndTheTriggersNamingIt) {
    ItemGame g("w8-item-usage-locations");
    CW8LevelStates levels(g.Store());
    CW8LevelSTS* yard = levels.GetLevelSts(0);
    ASSERT_NE(yard, nullptr);
    // A zeroed placement record in which only the type is set, to item 2. It is the second one in
    // level 0, which is why the location row below counts two instances.
    std::vector<std::uint8_t> second(W8StsItemLayout::kSize, 0);
    second[W8StsItemLayout::kType.offset] = 2;
    ASSERT_TRUE(yard->InsertItem(0, second));
    W8EventLinkIndex links(W8EventLinkSources::FromStore(g.Store()));
    // The index has to be built before FindUsage can list triggers from it.
    links.Build();
    auto edit = g.Edit(2);
    // Holds the comparable parts of a usage without its text; the defaulted operator lets whole
    // vectors be compared.
    struct Row {
        EntityKind kind;
        int index, level, instances;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows;
    for (const W8ItemUsage& use : edit->FindUsage(&levels, &links))
        rows.push_back({use.kind, use.index, use.level, use.instances});
    // Level is -1 except for the trigger, and instances is 0 except for the location, which gets
    // one row with a count and not a row per placement.
    EXPECT_EQ(rows, (std::vector<Row>{
                        {kEntityLoot, 1, -1, 0}, {kEntityLocation, 0, -1, 2}, {kW8KindTrigger, 1, 1, 0}}))
        << "the courtyard holds two, the hall's reliquary brings one forth";
    EXPECT_NE(edit->FindUsage(&levels, &links).back().text.find(L"'reliquary' at"), std::wstring::npos);

    // Item 1 lies once in the hall and nothing names it.
    edit->Load(1);
    rows.clear();
    for (const W8ItemUsage& use : edit->FindUsage(&levels, &links))
        if (use.kind == kEntityLocation)
            rows.push_back({use.kind, use.index, use.level, use.instances});
    EXPECT_EQ(rows, (std::vector<Row>{{kEntityLocation, 1, -1, 1}}));
}

TEST(W8ItemEditController, FindWalksTheNamesEitherWayAndStopsAtTheEnds) {
    ItemGame g("w8-item-find");
    auto edit = g.Edit(0);
    // The start index itself is searched first, in either direction: the last check starts at item
    // 4, Iron Torc, and finds its "o" there.
    EXPECT_EQ(edit->Find(L"", 0, 1), 0) << "every name holds the empty text";
    EXPECT_EQ(edit->Find(L"dagger", 0, 1), 3);
    // The match ignores case, but the search does not wrap round: item 3 has the name, yet a
    // search upwards from 4 misses it.
    EXPECT_EQ(edit->Find(L"DAGGER", 4, 1), -1);
    EXPECT_EQ(edit->Find(L"pike", -1, -1), -1) << "Find Prev on item 0";
    EXPECT_EQ(edit->Find(L"o", 4, -1), 4);
}

} // namespace
