// The loot editor's rules without a window, on the demo games: the rows as typed and what Apply makes of
// them, the limits while typing, the traps of both games, who hands the loot out, the names and the record
// commands.

#include "w7/editors/LootEditController.h"

#include "app/RecordNameFiles.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/OpenGameStore.h"
#include "w7/editors/LootEntryRows.h"
#include "w7/maps/W7Map.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One demo store with its name list, and helpers that reach the stored bytes without going through
// a controller. Controllers work on this store and these names, so the LootGame must outlive every
// controller it hands out.
struct LootGame {
    std::unique_ptr<CGameData> data;
    CRecordNameFiles names;

    LootGame(const std::string& name, fixtures::DemoGame kind)
        : data(fixtures::OpenDemoGameStore(name, kind)) {}

    // Each call gives a separate controller on the same store, already loaded, so its edits stay
    // its own until Apply.
    std::unique_ptr<CLootEditController> Edit(int loot) {
        auto edit = std::make_unique<CLootEditController>(*data, &names);
        edit->Load(loot);
        return edit;
    }
    W7Layout Layout() const { return data->GetW7Layout(); }
    // Returns a copy, so bytes taken before an Apply can be compared with those after it.
    Bytes Stored(int loot) const {
        const std::uint8_t* record = data->GetLootRecord(loot);
        return Bytes(record, record + data->GetRecordSize(W7Table::Loot));
    }
    LootEntry Entry(int loot, int e) const {
        Bytes record = Stored(loot);
        return DecodeLootRecord(W7RecordRef(record.data(), record.size(), Layout())).entries[std::size_t(e)];
    }
    // Changes the store behind an open controller's back, as another editor would. The values go
    // in raw, without the limits or defaults of SetNumber and Apply, which is how a test can plant
    // an unknown kind.
    void StoreEntry(int loot, int e, const LootEntry& entry) {
        Bytes record = Stored(loot);
        W7RecordRef ref = W7RecordRef(record.data(), record.size(), Layout()).Sub(W7Loot::kEntries, e);
        ref.Set(W7LootEntry::kKind, entry.kind);
        ref.Set(W7LootEntry::kChance, entry.chance);
        ref.Set(W7LootEntry::kValueA, entry.valueA);
        ref.Set(W7LootEntry::kValueB, entry.valueB);
        data->SetLootRecord(loot, record.data(), record.size());
    }
};

std::vector<std::size_t> ChangedOffsets(const Bytes& a, const Bytes& b) {
    std::vector<std::size_t> offsets;
    // Only the common length is compared, so a difference in size would go unnoticed. Records of
    // one game's loot table share one size.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets.push_back(i);
    return offsets;
}

TEST(LootEditController, ApplyWritesExactlyTheEditedEntryAndLoadDiscards) {
    LootGame g("loot-controller-apply", fixtures::DemoGame::W7Dos);
    const Bytes before = g.Stored(2);
    auto edit = g.Edit(2);
    EXPECT_EQ(edit->EntryCount(), 8);
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(edit->GetPackedRecord(), before) << "a loaded record packs to its stored bytes";
    edit->SetNumber(0, LootNumber::Chance, 75);
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(g.Stored(2), before) << "nothing is stored before Apply";
    ASSERT_TRUE(edit->Apply());
    EXPECT_FALSE(edit->IsModified());
    // Byte 5 belongs to the chance of entry 0. Expecting it alone proves that packing leaves the
    // rest of the record as it was.
    EXPECT_EQ(ChangedOffsets(before, g.Stored(2)), std::vector<std::size_t>{5});
    EXPECT_EQ(g.Entry(2, 0).chance, 75);

    const Bytes applied = g.Stored(2);
    // This edit is never applied, so loading the same record again must drop it and return to the
    // applied bytes.
    edit->SetKind(5, kLootExperience);
    edit->Load(2);
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(edit->GetPackedRecord(), applied);
}

// What Apply stores for rows typed one way or another, in both games.
TEST(LootEditController, ApplyStoresTheGamesDefaultsAndOrder) {
    struct Case {
        const char* what;
        int kind;
        int chance;
        int minimum, maximum, experience, item, count;
        LootEntry stored;
        int shownChance; // what the row shows after Apply
    };
    // Gold is stored with its upper limit in valueA and its lower in valueB. A typed minimum of
    // 500 and maximum of 200 thus become 500 and 200 in the record, and gold left at zero becomes
    // 50 to 100. A zero chance becomes 10, except for an empty entry, which is stored as all
    // zeros.
    const Case cases[] = {
        {"a delay of 12 days snaps to 11", kLootAdvancedItem, 12, 0, 0, 0, 4, 2, {3, 2, 4, 2}, 11},
        {"gold 500 and 200 are swapped", kLootGold, 40, 500, 200, 0, -1, 0, {1, 40, 500, 200}, 40},
        {"gold left at zero", kLootGold, 40, 0, 0, 0, -1, 0, {1, 40, 100, 50}, 40},
        {"experience left at zero", kLootExperience, 100, 0, 0, 0, -1, 0, {4, 100, 100, 1}, 100},
        {"an item without a pick", kLootItem, 30, 0, 0, 0, -1, 0, {2, 30, 0, 1}, 30},
        {"an item with a count of 0", kLootItem, 30, 0, 0, 0, 5, 0, {2, 30, 5, 1}, 30},
        {"a chance of 0", kLootItem, 0, 0, 0, 0, 5, 3, {2, 10, 5, 3}, 10},
        {"no entry", kLootNone, 0, 0, 0, 0, -1, 0, {0, 0, 0, 0}, 0},
    };
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        LootGame g(std::string("loot-controller-defaults-") + fixtures::DemoGameFolderName(kind), kind);
        for (const Case& c : cases) {
            // Every case edits entry 2 of loot 3 and so starts from what the case before it
            // stored. The item case without a pick follows an experience case, which leaves no
            // item in the entry to load. Keep that in mind when adding or reordering cases.
            auto edit = g.Edit(3);
            // The kind goes first, because it decides whether the chance is limited as a
            // percentage or as a delay in days.
            edit->SetKind(2, c.kind);
            edit->SetNumber(2, LootNumber::Chance, c.chance);
            edit->SetNumber(2, LootNumber::Minimum, c.minimum);
            edit->SetNumber(2, LootNumber::Maximum, c.maximum);
            edit->SetNumber(2, LootNumber::Experience, c.experience);
            if (c.item >= 0)
                edit->PickItem(2, c.item);
            // The count follows the pick, since its limit depends on the first item.
            edit->SetNumber(2, LootNumber::Count, c.count);
            ASSERT_TRUE(edit->Apply()) << c.what;
            const LootEntry e = g.Entry(3, 2);
            EXPECT_EQ((std::vector<int>{e.kind, e.chance, e.valueA, e.valueB}),
                      (std::vector<int>{c.stored.kind, c.stored.chance, c.stored.valueA, c.stored.valueB}))
                << c.what;
            // The row must take over the corrected value too, or the editor would go on showing a
            // chance that differs from the stored one.
            EXPECT_EQ(edit->Row(2).chance, c.shownChance) << c.what;
        }
    }
}

TEST(LootEditController, AKindTheEditorDoesNotKnowKeepsItsBytes) {
    LootGame g("loot-controller-unknown-kind", fixtures::DemoGame::W7Dos);
    // Kind 7 has no typed fields in a row, so its numbers must survive Load and Apply unread. The
    // negative value shows that the sign is kept as well.
    g.StoreEntry(4, 1, {7, 33, 1234, -5});
    const Bytes before = g.Stored(4);
    auto edit = g.Edit(4);
    EXPECT_EQ(edit->Row(1).kind, 7);
    // Editing a different entry makes Apply write the whole record, including the unknown one.
    edit->SetNumber(0, LootNumber::Chance, 1);
    ASSERT_TRUE(edit->Apply());
    const LootEntry kept = g.Entry(4, 1);
    EXPECT_EQ((std::vector<int>{kept.kind, kept.chance, kept.valueA, kept.valueB}),
              (std::vector<int>{7, 33, 1234, -5}));
    EXPECT_EQ(ChangedOffsets(before, g.Stored(4)), std::vector<std::size_t>{5});
}

TEST(LootEditController, TypedNumbersStayWithinTheirLimits) {
    LootGame g("loot-controller-limits", fixtures::DemoGame::W7Dos);
    auto edit = g.Edit(1);
    const int items = g.data->GetItemCount();
    struct Case {
        int kind;
        LootNumber number;
        int typed, kept;
    };
    // Delays run 6, 11, 16 and so on up to 501. A typed delay is rounded down to such a step, so
    // 15 gives 11, but never goes below 6, so 5 gives 6. SetNumber returns the value it kept,
    // which is what the cases compare.
    const Case cases[] = {
        {kLootItem, LootNumber::Chance, 100, 100},
        {kLootItem, LootNumber::Chance, 101, 100},
        {kLootItem, LootNumber::Chance, -1, 0},
        {kLootAdvancedItem, LootNumber::Chance, 501, 501},
        {kLootAdvancedItem, LootNumber::Chance, 502, 501},
        {kLootAdvancedItem, LootNumber::Chance, 5, 6},
        {kLootAdvancedItem, LootNumber::Chance, 15, 11},
        {kLootGold, LootNumber::Minimum, 30000, 30000},
        {kLootGold, LootNumber::Maximum, 30001, 30000},
        {kLootExperience, LootNumber::Experience, 25000, 25000},
        {kLootExperience, LootNumber::Experience, 25001, 25000},
    };
    for (const Case& c : cases) {
        edit->SetKind(5, c.kind);
        EXPECT_EQ(edit->SetNumber(5, c.number, c.typed), c.kept) << c.kind << " " << c.typed;
    }
    // The count reaches to the last item after the first one.
    edit->SetKind(5, kLootItem);
    // From items - 3 there are exactly three items left: items - 3, items - 2 and items - 1.
    edit->PickItem(5, items - 3);
    EXPECT_EQ(edit->SetNumber(5, LootNumber::Count, 3), 3);
    EXPECT_EQ(edit->SetNumber(5, LootNumber::Count, 4), 3);
    edit->PickItem(5, items - 1);
    EXPECT_EQ(edit->Row(5).count, 1) << "a later first item shortens the count";
    // The delay spin steps by five days, the chance spin by one, both stopping at their limits.
    edit->SetKind(5, kLootAdvancedItem);
    edit->SetNumber(5, LootNumber::Chance, 496);
    // The step functions return whether the value moved: 496 + 5 reaches 501, and the next step is
    // refused.
    EXPECT_TRUE(edit->StepChance(5, 1));
    EXPECT_EQ(edit->Row(5).chance, 501);
    EXPECT_FALSE(edit->StepChance(5, 1));
    edit->SetKind(5, kLootGold);
    EXPECT_EQ(edit->Row(5).chance, 100) << "a delay moves into the percent range";
    EXPECT_FALSE(edit->StepChance(5, 1));
    EXPECT_EQ(edit->SetTrapLevel(51), 50);
    EXPECT_FALSE(edit->StepTrapLevel(1));
}

// W6 keeps a trap mask and a chest number in the last 4 bytes of the record, W7 a wider mask, a
// level and one more byte in the last 6. The tail is checked byte by byte, and the entries before
// it must not change.
TEST(LootEditController, TrapsAreStoredAsEachGameKeepsThem) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        const bool w6 = kind == fixtures::DemoGame::W6;
        LootGame g(std::string("loot-controller-traps-") + fixtures::DemoGameFolderName(kind), kind);
        auto edit = g.Edit(1);
        // The demo's loot 1 is guarded by traps 1 and 3.
        EXPECT_EQ(edit->TrapBits(), 5u);
        EXPECT_EQ(edit->TrapCount(), w6 ? 16 : 18);
        const Bytes before = g.Stored(1);
        const std::size_t tail = w6 ? 36 : 48;
        // Reads the store afresh on each call, so it shows what the latest Apply wrote.
        auto trapPart = [&]() {
            const Bytes after = g.Stored(1);
            return Bytes(after.begin() + long(tail), after.begin() + (w6 ? 40 : 54));
        };
        if (w6) {
            EXPECT_EQ(edit->GetChest(), 1);
            edit->SetTrap(15, true);
            edit->SetTrap(16, true); // W6 has no 17th trap
            edit->SetChest(2);
            ASSERT_TRUE(edit->Apply());
            // Bit 15 is the top bit of the second byte, hence 0x80 beside the 0x05 of traps 1 and
            // 3. The ignored 17th trap leaves no bit in the third byte.
            EXPECT_EQ(trapPart(), (Bytes{0x05, 0x80, 0, 2}));
        } else {
            EXPECT_EQ(edit->GetTrapLevel(), 5);
            EXPECT_TRUE(edit->ExplodesAnyway());
            edit->SetTrap(17, true);
            edit->SetExplodesAnyway(false);
            edit->SetTrapLevel(50);
            ASSERT_TRUE(edit->Apply());
            // Bit 17 is bit 1 of the third mask byte, hence 0x02. The level of 50 follows the four
            // mask bytes, and the last byte is 1 with ExplodesAnyway off.
            EXPECT_EQ(trapPart(), (Bytes{0x05, 0, 0x02, 0, 50, 1}));
            // Without a trap the whole trap part is zero, whatever the level and explosion show.
            edit->SetTrap(0, false);
            edit->SetTrap(2, false);
            edit->SetTrap(17, false);
            // Switched on again while the level is still 50, so that the zeros expected below can
            // only come from the missing traps.
            edit->SetExplodesAnyway(true);
            EXPECT_FALSE(edit->AnyTrap());
            ASSERT_TRUE(edit->Apply());
            EXPECT_EQ(trapPart(), Bytes(6, 0));
        }
        const Bytes after = g.Stored(1);
        EXPECT_EQ(Bytes(after.begin(), after.begin() + long(tail)),
                  Bytes(before.begin(), before.begin() + long(tail)))
            << "the entries stay";
    }
}

TEST(LootEditController, FindsTheMonstersIncidentsAndMapPlacesThatGiveIt) {
    LootGame g("loot-controller-users", fixtures::DemoGame::W7Dos);
    CGameData& data = *g.data;
    // A loot event on map 0 in quadrant 2 at (3, 4), in the last slot.
    const W7Layout layout = g.Layout();
    const std::size_t sizeB = std::size_t(GetMapDims(layout).partBSize);
    Bytes partB(data.GetMapRecordB(0), data.GetMapRecordB(0) + sizeB);
    W7EventSlots slots{partB.data(), layout};
    // The event goes into the last slot so that a search stopping one short would miss it.
    const int last = slots.Slots() - 1;
    slots.SetRawType(last, 3);
    // The extra value of a loot event is the loot's index, here the loot 1 that the controller is
    // loaded with.
    slots.SetExtra(last, 1);
    slots.SetQuadrant(last, 2);
    slots.SetX(last, 3);
    slots.SetY(last, 4);
    ASSERT_TRUE(data.SetMapRecordB(0, partB.data(), partB.size()));

    auto edit = g.Edit(1);
    std::vector<int> monsters, incidents;
    // FindUsers returns monsters and incidents in one list, told apart by the incident flag. They
    // are split here, and each half must come in ascending order to match.
    for (const LootUser& user : edit->FindUsers())
        (user.incident ? incidents : monsters).push_back(user.index);
    std::vector<int> expectedMonsters, expectedIncidents;
    // The demo store gives loot 1 to every twentieth monster starting at 1, so 1, 21, 41 and so
    // on; the incidents follow the same pattern.
    for (int m = 0; m < data.GetMonsterCount(); ++m)
        if (m % 20 == 1)
            expectedMonsters.push_back(m);
    for (int i = 0; i < data.GetIncidentCount(); ++i)
        if (i % 20 == 1)
            expectedIncidents.push_back(i);
    EXPECT_EQ(monsters, expectedMonsters);
    EXPECT_EQ(incidents, expectedIncidents);
    const std::vector<LootPlace> places = edit->FindPlaces();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].map, 0);
    EXPECT_EQ(places[0].slot, last);
    EXPECT_EQ(places[0].cell, (W7MapCellPos{2, 3, 4}));
    EXPECT_TRUE(g.Edit(2)->FindPlaces().empty());
}

TEST(LootEditController, CreatesNamedCopiesUpToTheLimitAndRecreatesFromAnother) {
    LootGame g("loot-controller-create", fixtures::DemoGame::W6);
    fixtures::Answers told(*g.data, vl::kIdOk);
    // A reference, not a copy, so messages shown later in the test appear in it.
    const std::vector<std::wstring>& messages = told.texts;
    auto edit = g.Edit(1);
    const int first = g.data->GetLootCount();
    const int created = edit->CreateFrom(1);
    // New loot is appended, so its index is the old count, and the controller moves on to it
    // unmodified.
    ASSERT_EQ(created, first);
    EXPECT_EQ(edit->GetRecord(), created);
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(g.Stored(created), g.Stored(1));
    EXPECT_EQ(edit->GetNames().back(), L"<new loot>");
    EXPECT_EQ(g.names.GetLootName(created), L"<new loot>");
    EXPECT_EQ(edit->TakeChangedNames(), std::vector<int>{created});
    // Loot indices fit one byte, which caps the table at 256 records. The assertion ends the test
    // if a copy fails early; otherwise the count would stop growing and the loop would not end.
    while (g.data->GetLootCount() < 256)
        ASSERT_GE(edit->CreateFrom(0), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(edit->CreateFrom(0), -1) << "the 257th loot";
    EXPECT_EQ(messages.size(), 1u) << "the store says why";
    EXPECT_EQ(g.data->GetLootCount(), 256);

    edit->Load(2);
    // Names are cut at 56 characters and reach the name list at once, without Apply.
    edit->SetName(std::wstring(70, L'x'));
    EXPECT_EQ(g.names.GetLootName(2), std::wstring(56, L'x'));
    EXPECT_FALSE(edit->IsModified()) << "a name is not part of the record";
    // The contents of loot 1 are taken over as an unapplied edit of loot 2. The rows change at
    // once while the stored record stays different until Apply.
    ASSERT_TRUE(edit->RecreateFrom(1));
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(edit->Row(2).kind, kLootAdvancedItem);
    EXPECT_NE(g.Stored(2), g.Stored(1));
}

TEST(LootEditController, CatchesUpWithRecordsAnotherEditorStored) {
    LootGame g("loot-controller-catch-up", fixtures::DemoGame::W7Dos);
    auto edit = g.Edit(3);
    // With no edit pending, the controller takes the newly stored record and reports it by
    // returning true.
    g.StoreEntry(3, 0, {kLootExperience, 100, 700, 1});
    EXPECT_TRUE(edit->CatchUpWithStore());
    EXPECT_EQ(edit->Row(0).experience, 700);
    edit->SetNumber(0, LootNumber::Experience, 800);
    // Now both sides have changed. The typed 800 wins over the stored 900, and the false return
    // tells the caller that nothing was reloaded.
    g.StoreEntry(3, 0, {kLootExperience, 100, 900, 1});
    EXPECT_FALSE(edit->CatchUpWithStore()) << "the user's unapplied edit stays";
    EXPECT_EQ(edit->Row(0).experience, 800);
}

TEST(LootEntryRows, NameEachEntryWithItsChanceAndShowEmptyLoot) {
    LootGame g("loot-entry-rows", fixtures::DemoGame::W7Dos);
    const std::vector<LootEntryRow> rows =
        BuildLootEntryRows(*g.data, GetLootOfIndex(*g.data, 1), true, L"XP");
    // The record has eight entries, but those without a kind make no row, so the row number need
    // not equal the entry number.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, L"6-30 gp");
    EXPECT_EQ(rows[0].value, L"100%");
    EXPECT_EQ(rows[2].value, L"Delay 11");
    EXPECT_EQ(rows[2].data, 3);
    EXPECT_EQ(rows[2].rangeNames.size(), 2u) << "an item range offers its items";
    EXPECT_EQ(rows[3].name, L"250 XP");
    EXPECT_TRUE(rows[1].rangeNames.empty());

    // Clearing the kinds is enough to make the loot empty, although the chances and values are
    // still filled in. The third argument then decides between a single EMPTY row and no rows.
    DecodedLoot empty = GetLootOfIndex(*g.data, 1);
    for (LootEntry& entry : empty.entries)
        entry.kind = kLootNone;
    const std::vector<LootEntryRow> none = BuildLootEntryRows(*g.data, empty, true, L"XP");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].name, L"EMPTY");
    EXPECT_EQ(none[0].value, L"100%");
    EXPECT_TRUE(BuildLootEntryRows(*g.data, empty, false, L"XP").empty());
    // 257 wraps to loot 1, whose first entry holds 30 as the upper end of its 6-30 gold.
    EXPECT_EQ(GetLootOfIndex(*g.data, 256 + 1).entries[0].valueA, 30) << "the index is taken as one byte";
}

} // namespace
