// Setters that decide what changed: the W8 loot-table rename, maps, script commands, growing interface
// strings and the copy of an encounter table. Each raises only its own flag.

#include "browsers/RecordSetters.h"

#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W7Fixtures.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The reports of the load are taken and dropped here, so a test starts without them.
std::unique_ptr<CGameData> OpenW8(const std::string& name) {
    auto data = fixtures::OpenW8FixtureStore(name);
    TakeDataFileReports();
    return data;
}

std::unique_ptr<CGameData> OpenW7(const std::string& name, fixtures::W7Game game) {
    auto data = fixtures::OpenW7FixtureStore(name, game);
    TakeDataFileReports();
    return data;
}

// Builds the record a caller would pass to the setter: a copy of the stored table with another
// name. The store itself stays untouched, so the setter still finds the old name to compare with.
// The index must be valid, because its record is read at once.
std::vector<std::uint8_t> LootTable(CGameData& data, int index, const std::string& name) {
    CW8GameStore& store = *data.GetW8Store();
    // The length is asked for by index, since it belongs to the single table and not to the whole
    // database.
    std::size_t size = store.GetRecordLength(W8Database::ItemTables, index);
    std::vector<std::uint8_t> copy(store.GetW8LootTable(index), store.GetW8LootTable(index) + size);
    RecordView(copy.data(), copy.size()).SetNarrow(W8LootTableLayout::kName, name);
    return copy;
}

// Lists the raised flags in ascending order. Comparing the result with a list of one flag
// therefore also proves that no other flag was raised.
std::vector<int> DirtyFlags(const CGameData& data) {
    std::vector<int> flags;
    for (int f = 0; f < kDirtyFlagCount; ++f)
        if (data.IsDirty(GameDataFlag(f)))
            flags.push_back(f);
    return flags;
}

} // namespace

TEST(RecordSetters, ALootTableRenameIsRefusedOntoAnotherTablesName) {
    auto data = OpenW8("setters-loot");
    CW8GameStore& store = *data->GetW8Store();
    // Table 1 is "Crypt Hoard"; table 0 may not take that name in any letter case.
    EXPECT_FALSE(SetW8ItemTableRecord(*data, 0, LootTable(*data, 0, "crypt HOARD").data()));
    EXPECT_FALSE(data->IsDirty(kDirtyLoot));
    EXPECT_EQ(RecordView(store.GetW8LootTable(0), 473).GetNarrow(W8LootTableLayout::kName), "Loot0000");

    // A change of letter case is stored and renames nothing.
    EXPECT_TRUE(SetW8ItemTableRecord(*data, 0, LootTable(*data, 0, "LOOT0000").data()));
    // The changed letters still count as a change of the record, so the loot flag goes up even
    // though no rename is queued.
    EXPECT_EQ(DirtyFlags(*data), std::vector<int>{kDirtyLoot});
    EXPECT_TRUE(store.PendingLootRenames().empty());

    // A real rename is stored now and waits for the save to reach the levels.
    EXPECT_TRUE(SetW8ItemTableRecord(*data, 1, LootTable(*data, 1, "Tomb Hoard").data()));
    ASSERT_EQ(store.PendingLootRenames().size(), 1u);
    EXPECT_EQ(store.PendingLootRenames()[0].from, "Crypt Hoard");
    EXPECT_EQ(store.PendingLootRenames()[0].to, "Tomb Hoard");
    // The lookup finds the new name before any save, and ignores letter case.
    EXPECT_EQ(data->FindLootTableByName("tomb hoard"), 1);
    EXPECT_FALSE(SetW8ItemTableRecord(*data, 9, LootTable(*data, 1, "X").data()));
    // Saving clears the loot flag that the two accepted changes raised.
    ASSERT_TRUE(data->SaveAll());
    TakeDataFileReports();
    EXPECT_FALSE(data->IsDirty(kDirtyLoot));
}

// A map is stored as two records, A and B, each with its own flag. The setter compares both with
// the store and reports which part changed.
TEST(RecordSetters, MapsChangeOnlyThePartsThatDiffer) {
    for (auto game : {fixtures::W7Game::W6, fixtures::W7Game::W7Dos}) {
        auto data = OpenW7("setters-maps", game);
        std::size_t sizeA = std::size_t(data->GetRecordSize(W7Table::MapsA));
        std::size_t sizeB = std::size_t(data->GetRecordSize(W7Table::MapsB));
        std::vector<std::uint8_t> a(data->GetMapRecordA(1), data->GetMapRecordA(1) + sizeA);
        std::vector<std::uint8_t> b(data->GetMapRecordB(1), data->GetMapRecordB(1) + sizeB);
        // Both parts equal the stored ones, so nothing is written and no flag goes up.
        EXPECT_EQ(SetMapRecord(*data, 1, a.data(), b.data()), kMapPartANone);
        EXPECT_TRUE(DirtyFlags(*data).empty());
        // Flipping all eight bits makes the byte differ whatever value the fixture put there.
        b[10] ^= 0xFF;
        EXPECT_EQ(SetMapRecord(*data, 1, a.data(), b.data()), kMapPartBChanged);
        EXPECT_EQ(DirtyFlags(*data), std::vector<int>{kDirtyMapsB});
        EXPECT_EQ(data->GetMapRecordB(1)[10], b[10]);
        // The count is the first index past the maps; it gives -1, which is distinct from the
        // result for no change.
        EXPECT_EQ(SetMapRecord(*data, data->GetMapCount(), a.data(), b.data()), -1);
    }
}

TEST(RecordSetters, OneScriptCommandIsStoredInItsBlock) {
    auto data = OpenW7("setters-script", fixtures::W7Game::W7Gold);
    std::vector<std::uint8_t> before(data->GetScriptRecord(2), data->GetScriptRecord(2) + 32);
    // A block holds 32 bytes, which is eight commands of 4 bytes. Command 7 is the last one and
    // starts at 7 * 4 = 28, so the first 28 bytes must stay as they were.
    EXPECT_TRUE(SetScriptCommandAt(*data, 2, 7, 0x04030201u));
    EXPECT_EQ(vl::LoadU32(data->GetScriptRecord(2) + 28), 0x04030201u);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 28, data->GetScriptRecord(2)));
    EXPECT_EQ(DirtyFlags(*data), std::vector<int>{kDirtyScripts});
    // Commands run from 0 to 7, so 8 would lie past the block and is refused.
    EXPECT_FALSE(SetScriptCommandAt(*data, 2, 8, 1));
    EXPECT_FALSE(SetScriptCommandAt(*data, -1, 0, 1));
}

TEST(RecordSetters, InterfaceStringsGrowWithPlaceholders) {
    auto data = OpenW8("setters-strings");
    // A reference, not a copy, so the growth made by the setter is visible through it.
    const W8TextList& strings = data->GetW8Strings();
    std::size_t count = strings.size();
    // Leaves a gap of two. With 10 strings the index is 12: entries 10 and 11 become placeholders,
    // 12 takes the text, and the size ends at 13.
    int index = int(count) + 2;
    EXPECT_TRUE(SetW8StringGrowing(*data, index, L"Ferry"));
    ASSERT_EQ(strings.size(), count + 3);
    EXPECT_EQ(strings.GetText(count), L"<String " + std::to_wstring(count) + L">");
    EXPECT_EQ(strings.GetText(count + 1), L"<String " + std::to_wstring(count + 1) + L">");
    EXPECT_EQ(strings.GetText(count + 2), L"Ferry");
    EXPECT_EQ(DirtyFlags(*data), std::vector<int>{kDirtyStrings});
    EXPECT_FALSE(SetW8StringGrowing(*data, -1, L"x"));
}

TEST(RecordSetters, AnEncounterTableCopyKeepsItsEntries) {
    auto data = OpenW8("setters-encounters");
    CW8GameStore& store = *data->GetW8Store();
    int count = store.GetCount(W8Database::EncounterTables);
    std::size_t size = store.GetRecordLength(W8Database::EncounterTables, 0);
    EXPECT_EQ(NewW8EncounterTableFrom(*data, 0), count);
    // Must hold before the next check, which reads this many bytes from the copy as well as from
    // the source.
    ASSERT_EQ(store.GetRecordLength(W8Database::EncounterTables, count), size);
    EXPECT_TRUE(std::equal(store.GetW8EncounterTable(0), store.GetW8EncounterTable(0) + size,
                           store.GetW8EncounterTable(count)));
    EXPECT_EQ(DirtyFlags(*data), std::vector<int>{kDirtyEncounterTables});
    // The append made count a valid index, so count + 1 is now the first one outside the table.
    EXPECT_EQ(NewW8EncounterTableFrom(*data, count + 1), -1);
}
