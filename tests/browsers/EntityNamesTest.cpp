/*
 * Checks that GetEntityName takes its names from the open game's records once
 * InstallStoreEntityNames and ConnectServices have run, in that order. Both tests open a fixture
 * game, write known names straight into its loaded records, and then ask by index and kind. A
 * found name is followed by its id, while an index or kind that the store cannot serve gives the
 * invalid text with the same id. After DisconnectServices the store is no longer asked.
 */
#include "browsers/EntityNames.h"

#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "app/W7Records.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W7Fixtures.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <memory>

TEST(EntityNames, W7NamesComeFromTheStore) {
    std::string folder = fixtures::MakeTempFolder("entity-names-w7");
    fixtures::WriteW7Installation(folder, fixtures::BuildW7Installation(fixtures::W7Game::W7Dos));
    CGameData data;
    data.SetGamePath(vl::Utf8ToWide(folder));
    ASSERT_TRUE(data.DetectGame());
    data.InitW6W7();
    TakeDataFileReports();

    // W7RecordRef writes into the record's own bytes in the loaded game, so the name is there for
    // the lookup without saving or reloading.
    auto edit = [&](std::uint8_t* record, W7Table table, const W7Field& field, const char* text) {
        W7RecordRef ref(record, std::size_t(data.GetRecordSize(table)), data.GetW7Layout());
        ASSERT_TRUE(ref.SetText(field, text));
    };
    // Stored names use signs that are shown differently: "=" becomes " of " and "/" becomes a
    // space.
    edit(data.GetItem(0), W7Table::Items, W7Item::kName, "Staff=Life");
    edit(data.GetMonster(2), W7Table::Monsters, W7Monster::kNames, "Ghoul");
    edit(data.GetIncident(1), W7Table::Incidents, W7Incident::kName, "Smith/Trader");

    InstallStoreEntityNames(data);
    data.ConnectServices();
    EXPECT_EQ(GetEntityName(0, kEntityItem), L"Staff of Life {id 0}");
    EXPECT_EQ(GetEntityName(2, kEntityMonster), L"Ghoul {id 2}");
    EXPECT_EQ(GetEntityName(1, kEntityIncident), L"Smith Trader {id 1}");
    // An NPC number is looked up as an incident here, so both kinds give the same name.
    EXPECT_EQ(GetEntityName(1, kEntityNpc), L"Smith Trader {id 1}");
    // Loot gives an empty text in this game, not the invalid one.
    EXPECT_EQ(GetEntityName(0, kEntityLoot), L"");
    int items = data.GetItemCount();
    // The count itself is the first index past the end.
    EXPECT_EQ(GetEntityName(items, kEntityItem), L"<Invalid Entity> {id " + std::to_wstring(items) + L"}");
    EXPECT_EQ(GetEntityName(3, kEntitySpell), L"<Invalid Entity> {id 3}");
    // The character-set conversion of the text code takes over when given.
    InstallStoreEntityNames(data,
                            [](const std::string& stored) { return L"<" + vl::Utf8ToWide(stored) + L">"; });
    // The second installation takes effect at once, with no new ConnectServices. The brackets
    // prove that the given function made the text.
    EXPECT_EQ(GetEntityName(2, kEntityMonster), L"<Ghoul> {id 2}");
    data.DisconnectServices();
    EXPECT_EQ(GetEntityName(2, kEntityMonster), L"<Invalid Entity> {id 2}");
}

TEST(EntityNames, W8NamesComeFromTheStore) {
    // Answers every box with OK, so that opening the store cannot wait for a user.
    vl::MessageBoxHandler previous = vl::SetMessageBoxHandler(
        [](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
    auto opened = fixtures::OpenW8FixtureStore("entity-names-w8");
    ASSERT_TRUE(opened->IsInitialized());
    TakeDataFileReports();
    CGameData& data = *opened;
    CW8GameStore& store = *data.GetW8Store();

    // The view covers the record's own bytes in the store. Its length is asked for by database and
    // index.
    RecordView item(store.GetItem(0), store.GetRecordLength(W8Database::Items, 0));
    // Item names need the store's text settings to be written; the fact and loot names below are
    // set as narrow text.
    ASSERT_TRUE(item.SetText(W8ItemLayout::kName, L"Long Sword", store.Settings().text));
    RecordView fact(store.GetW8Fact(0), store.GetRecordLength(W8Database::Facts, 0));
    ASSERT_TRUE(fact.SetNarrow(W8FactLayout::kName, "Met the king"));
    RecordView table(store.GetW8LootTable(1), store.GetRecordLength(W8Database::ItemTables, 1));
    ASSERT_TRUE(table.SetNarrow(W8LootTableLayout::kName, "Chest"));

    InstallStoreEntityNames(data);
    data.ConnectServices();
    EXPECT_EQ(GetEntityName(0, kEntityItem), L"Long Sword {id 0}");
    EXPECT_EQ(GetEntityName(0, kEntityFact), L"Met the king {id 0}");
    EXPECT_EQ(GetEntityName(1, kEntityLoot), L"Chest {id 1}");
    int spells = store.GetCount(W8Database::Spells);
    EXPECT_EQ(GetEntityName(spells, kEntitySpell), L"<Invalid Entity> {id " + std::to_wstring(spells) + L"}");
    // This game has no names for incidents, so even index 0 is invalid.
    EXPECT_EQ(GetEntityName(0, kEntityIncident), L"<Invalid Entity> {id 0}");
    data.DisconnectServices();
    // The handler is global to the process; later tests must find the one they had.
    vl::SetMessageBoxHandler(previous);
}
