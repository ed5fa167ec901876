// What the entity picker lists: every kind of each demo game, the empty-name and NPC rules, and the W8
// resource files of the archives.

#include "browsers/EntityPickerRows.h"

#include "app/GameData.h"
#include "app/RecordNameFiles.h"
#include "app/W7Records.h"
#include "tests/browsers/VocabularyGame.h"

#include <gtest/gtest.h>

#include <vector>

using browser_tests::ListOnlyTexts;
using browser_tests::VocabularyGame;
using fixtures::DemoGame;

namespace {

// Gives every text list 60 made-up entries that tell where they come from: entry 3 of list 7 is
// "w7_3". A type name looked up in any list is thus never empty, as long as its number is below
// 60.
class NamedLists : public ListOnlyTexts {
public:
    bool ReadTextList(std::uint16_t code, GameTextForm, std::vector<std::wstring>& list) const override {
        for (int i = 0; i < 60; ++i)
            list.push_back(L"w" + std::to_wstring(code) + L"_" + std::to_wstring(i));
        return true;
    }
};

// A demo game with everything the picker rows draw on. The base opens the game first; the record
// names are then loaded from it, before a test can ask for rows.
struct PickerGame : VocabularyGame {
    explicit PickerGame(DemoGame game)
        : VocabularyGame(std::string("entity-picker-") + fixtures::DemoGameFolderName(game), game,
                         std::make_shared<NamedLists>()) {
        names.Load(*data);
        // Every location has a name, whatever the level catalogue would say.
        text.SetLevelNumberLookup([](int level) { return level; });
    }
    // Starts from a fresh query each time, so no filter or limit carries over from an earlier
    // call. Tests that need those build the query themselves.
    std::vector<EntityPickerRow> Rows(EntityKind kind, bool showEmpty = true, int selected = 0) {
        EntityPickerQuery query;
        query.kind = kind;
        query.showEmptyNames = showEmpty;
        query.selectedIndex = selected;
        return BuildEntityPickerRecordRows(EntityPickerSources{*data, text, &names}, query);
    }
    CRecordNameFiles names;
};

// Ties a record kind to the game call that counts its records, so the expected number of rows does
// not come from the picker code under test.
struct KindCase {
    DemoGame game;
    EntityKind kind;
    int (*count)(CGameData&);
};

int Items(CGameData& d) {
    return d.GetItemCount();
}
int Monsters(CGameData& d) {
    return d.GetMonsterCount();
}
int Incidents(CGameData& d) {
    return d.GetIncidentCount();
}
int Loot(CGameData& d) {
    return d.GetLootCount();
}
int Pictures(CGameData& d) {
    return d.GetPictureCount();
}
// Serves the NPC and the RPC kind, which list the same records.
int Npcs(CGameData& d) {
    return d.GetW8NpcCount();
}
int Encounters(CGameData& d) {
    return d.GetW8EncounterTableCount();
}
int Missiles(CGameData& d) {
    return d.GetW8MissileCount();
}
int Facts(CGameData& d) {
    return d.GetW8FactCount();
}
int Levels(CGameData& d) {
    return d.GetW8LevelCount();
}

} // namespace

// Every record kind of every demo game is listed whole, in index order, each row named and numbered.
TEST(EntityPickerRows, ListsEveryKindOfEveryDemoGame) {
    // The W6 and W7 games have no NPC line here, because their NPC rows do not stand one for one
    // for records; a test of its own covers them below.
    const std::vector<KindCase> cases = {
        {DemoGame::W6, kEntityItem, Items},
        {DemoGame::W6, kEntityMonster, Monsters},
        {DemoGame::W6, kEntityIncident, Incidents},
        {DemoGame::W6, kEntityLoot, Loot},
        {DemoGame::W6, kEntityPicture, Pictures},
        {DemoGame::W7Dos, kEntityItem, Items},
        {DemoGame::W7Dos, kEntityMonster, Monsters},
        {DemoGame::W7Dos, kEntityIncident, Incidents},
        {DemoGame::W7Dos, kEntityLoot, Loot},
        {DemoGame::W7Dos, kEntityPicture, Pictures},
        {DemoGame::W7Gold, kEntityItem, Items},
        {DemoGame::W7Gold, kEntityMonster, Monsters},
        {DemoGame::W7Gold, kEntityIncident, Incidents},
        {DemoGame::W7Gold, kEntityLoot, Loot},
        {DemoGame::W7Gold, kEntityPicture, Pictures},
        {DemoGame::W8, kEntityItem, Items},
        {DemoGame::W8, kEntityMonster, Monsters},
        {DemoGame::W8, kEntityLoot, Loot},
        {DemoGame::W8, kEntityNpc, Npcs},
        {DemoGame::W8, kEntityRpc, Npcs},
        {DemoGame::W8, kEntityEncounterTable, Encounters},
        {DemoGame::W8, kEntityMissile, Missiles},
        {DemoGame::W8, kEntityFact, Facts},
        {DemoGame::W8, kEntityLocation, Levels},
    };
    for (DemoGame demo : {DemoGame::W6, DemoGame::W7Dos, DemoGame::W7Gold, DemoGame::W8}) {
        // Opened once per game and shared by all its kinds, as nothing here changes a record.
        PickerGame game(demo);
        for (const KindCase& c : cases) {
            if (c.game != demo)
                continue;
            // The same checks run for many cases; the trace tells in a failure message which game
            // and kind it was.
            SCOPED_TRACE(std::string(fixtures::DemoGameFolderName(demo)) + " kind " + std::to_string(c.kind));
            const int count = c.count(*game.data);
            // With no records the loop below would check nothing and still pass.
            ASSERT_GT(count, 0);
            // Nameless records are hidden here, so a missing name shows up as a missing row.
            // Record 0 is the exception: it is the preselected one and stays listed, which is why
            // the first cell is checked for text as well.
            std::vector<EntityPickerRow> rows = game.Rows(c.kind, false);
            ASSERT_EQ(int(rows.size()), count);
            const std::size_t columns = GetEntityPickerColumns(game.Game(), c.kind).size();
            for (int i = 0; i < count; ++i) {
                // `data` is the record's index; cell 0 holds the name and cell 1 the index as
                // text. With nothing hidden, row and index agree.
                EXPECT_EQ(rows[std::size_t(i)].data, i);
                EXPECT_FALSE(rows[std::size_t(i)].cells[0].empty());
                EXPECT_EQ(rows[std::size_t(i)].cells[1], std::to_wstring(i));
                EXPECT_EQ(rows[std::size_t(i)].cells.size(), columns);
            }
        }
        // Kinds of the other family list nothing.
        const EntityKind foreign = demo == DemoGame::W8 ? kEntityIncident : kEntityFact;
        // Empty names are shown in this call, so the empty result cannot come from hiding.
        EXPECT_TRUE(game.Rows(foreign).empty());
    }
}

TEST(EntityPickerRows, ItemAndMonsterCellsShowTypeAndPrice) {
    PickerGame game(DemoGame::W7Dos);
    std::vector<EntityPickerRow> items = game.Rows(kEntityItem);
    ASSERT_GT(items.size(), 2u);
    // "Oak Staff" costs 25 (index * 25); "Empty Hand" costs nothing.
    EXPECT_EQ(items[1].cells[0], L"Oak Staff");
    EXPECT_EQ(items[1].cells[3], L"25");
    // A price of zero leaves the cell blank instead of showing "0".
    EXPECT_EQ(items[0].cells[3], L"");
    EXPECT_EQ(GetEntityPickerImages(game.Game(), kEntityItem), EntityPickerImages::ItemIcons);
    std::vector<EntityPickerRow> monsters = game.Rows(kEntityMonster);
    EXPECT_FALSE(monsters[0].cells[2].empty()); // the monster type's name
    EXPECT_EQ(GetEntityPickerImages(game.Game(), kEntityMonster), EntityPickerImages::MonsterPictures);
}

// Without "Show Entities with empty Names" a record without a name is left out, unless it is the one the
// opener preselected.
TEST(EntityPickerRows, EmptyNamesAreHiddenButThePreselectedOne) {
    PickerGame game(DemoGame::W7Dos);
    CGameData& data = *game.data;
    // Two names are blanked in the loaded records: 2 must vanish from the list, while 4 stays
    // because it is preselected.
    for (int item : {2, 4}) {
        W7RecordRef ref(data.GetItem(item), std::size_t(data.GetRecordSize(W7Table::Items)),
                        data.GetW7Layout());
        ASSERT_TRUE(ref.SetText(W7Item::kName, ""));
    }
    const int count = data.GetItemCount();
    // Searches by record index, since row numbers and indices part as soon as a record is hidden.
    auto listed = [](const std::vector<EntityPickerRow>& rows, int index) {
        for (const EntityPickerRow& row : rows)
            if (row.data == index)
                return true;
        return false;
    };
    std::vector<EntityPickerRow> hidden = game.Rows(kEntityItem, false, 4);
    // Only record 2 is missing, so the other records must all have names.
    EXPECT_EQ(int(hidden.size()), count - 1);
    EXPECT_FALSE(listed(hidden, 2));
    EXPECT_TRUE(listed(hidden, 4));
    EntityPickerQuery query;
    query.kind = kEntityItem;
    query.selectedIndex = 4;
    // The result is a row number, not a record index: with 2 hidden the rows are 0, 1, 3, 4, so
    // record 4 stands in row 3.
    EXPECT_EQ(hidden[std::size_t(FindEntityPickerRow(hidden, query))].data, 4);
    EXPECT_EQ(int(game.Rows(kEntityItem, true, 4).size()), count);

    // A preselected index beyond the list selects the first row; an empty list selects none.
    query.selectedIndex = count + 5;
    EXPECT_EQ(FindEntityPickerRow(hidden, query), 0);
    // -1 is no row number, so a caller has to test for it before using the result.
    EXPECT_EQ(FindEntityPickerRow({}, query), -1);
}

TEST(EntityPickerRows, HighestIndexAndFilterLimitTheCandidates) {
    PickerGame game(DemoGame::W8);
    EntityPickerQuery query;
    query.kind = kEntityItem;
    // The limit is inclusive: 0, 1 and 2 remain, then the filter takes out 1, which leaves two
    // rows.
    query.highestIndex = 2;
    // The conditions also check what the picker passes in: the record's bytes, the kind, and an
    // empty name for items. If one of these differed, the filter would refuse the records and the
    // row count would be wrong.
    query.filter = [](const std::uint8_t* record, int index, const std::wstring& name, EntityKind kind) {
        return record && name.empty() && kind == kEntityItem && index != 1;
    };
    std::vector<EntityPickerRow> rows =
        BuildEntityPickerRecordRows(EntityPickerSources{*game.data, game.text, &game.names}, query);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].data, 0);
    EXPECT_EQ(rows[1].data, 2);
}

// W6/W7 NPCs are the monsters with the NPC flag, listed under the incident each names, with its name.
TEST(EntityPickerRows, W7NpcsAreFlaggedMonstersUnderTheirIncidents) {
    for (DemoGame demo : {DemoGame::W6, DemoGame::W7Dos}) {
        PickerGame game(demo);
        CGameData& data = *game.data;
        // Makes a new view at each call; Set writes through it into the loaded record, so separate
        // calls for the same index add up.
        auto monster = [&](int index) {
            return W7RecordRef(data.GetMonster(index), std::size_t(data.GetRecordSize(W7Table::Monsters)),
                               data.GetW7Layout());
        };
        auto incident = [&](int index) {
            return W7RecordRef(data.GetIncident(index), std::size_t(data.GetRecordSize(W7Table::Incidents)),
                               data.GetW7Layout());
        };
        // Monster 3 stands for incident 5 (a trader), monster 7 for incident 2 (no trader); monster 9
        // names incident 6 but has no NPC flag. The demo's own NPCs 4 and 5 step aside.
        for (int other : {4, 5})
            ASSERT_TRUE(monster(other).Set(W7Monster::kFlags, 0));
        // A flag value of 1 makes the monster an NPC, and the second field says which incident it
        // is listed under.
        ASSERT_TRUE(monster(3).Set(W7Monster::kFlags, 1) && monster(3).Set(W7Monster::kNpcIncident, 5));
        ASSERT_TRUE(monster(7).Set(W7Monster::kFlags, 1) && monster(7).Set(W7Monster::kNpcIncident, 2));
        // Row 6 would appear if the list went by the incident number alone.
        ASSERT_TRUE(monster(9).Set(W7Monster::kFlags, 0) && monster(9).Set(W7Monster::kNpcIncident, 6));
        // The incident's flag works the other way round: 0 means a trader and gives "yes", while 2
        // denies it and leaves the cell blank.
        ASSERT_TRUE(incident(5).Set(W7Incident::kFlags, 0) && incident(2).Set(W7Incident::kFlags, 2));

        std::vector<EntityPickerRow> rows = game.Rows(kEntityNpc);
        ASSERT_EQ(rows.size(), 2u);
        // The order follows the monsters, 3 before 7, so incident 5 comes before incident 2. The
        // index shown is the incident's, not the monster's.
        EXPECT_EQ(rows[0].data, 5);
        EXPECT_EQ(rows[0].cells[0], L"Herb Seller");
        EXPECT_EQ(rows[0].cells[1], L"5");
        EXPECT_EQ(rows[0].cells[2], L"yes");
        EXPECT_EQ(rows[1].data, 2);
        EXPECT_EQ(rows[1].cells[0], L"Sister Alda");
        EXPECT_EQ(rows[1].cells[2], L"");
    }
}

TEST(EntityPickerRows, W8ResourcesComeFromArchivesAndFolders) {
    PickerGame game(DemoGame::W8);
    // Monster models sit at the root of the monster archive, named without folder and extension; the
    // glowbug is only a loose file of the archive's folder.
    EXPECT_EQ(ListW8ResourceNames(*game.data, 44),
              (std::vector<std::wstring>{L"crawler", L"glowbug", L"wisp"}));
    // Sounds of the sound archive keep their folder and extension.
    EXPECT_EQ(ListW8ResourceNames(*game.data, 53), (std::vector<std::wstring>{L"misc\\bell.wav"}));
    EXPECT_EQ(ListW8ResourceNames(*game.data, 50),
              (std::vector<std::wstring>{L"ambients\\rain.wav", L"ambients\\wind.wav"}));
    // A resource kind without files in this demo gives an empty list, not an error.
    EXPECT_TRUE(ListW8ResourceNames(*game.data, 52).empty());
    EntityPickerQuery query;
    // Resource kinds are plain numbers used in the place of an entity kind.
    query.kind = 44;
    // Resources are preselected by name instead of by index.
    query.selectedName = L"wisp";
    std::vector<EntityPickerRow> rows = BuildEntityPickerResourceRows(*game.data, query);
    ASSERT_EQ(rows.size(), 3u);
    // "wisp" is third in the sorted list, so its row is 2.
    EXPECT_EQ(FindEntityPickerRow(rows, query), 2);
    EXPECT_EQ(GetEntityPickerColumns(GameKind::W8, 44).size(), 1u);
}

TEST(EntityPickerRows, SkiesAndLocationDetailsComeFromTheLevelCode) {
    PickerGame game(DemoGame::W8);
    EntityPickerQuery query;
    query.kind = kEntitySky;
    // The sky list comes from a service; while none is set there are simply no rows.
    EXPECT_TRUE(BuildEntityPickerSkyRows(*game.data, query).empty());
    // day.sti appears twice, once for the global default level and once for level 4, to show that
    // duplicates are merged.
    game.data->Services().w8SkyList = [] {
        return std::vector<W8SkyEntry>{
            {kW8GlobalDefaultLevel, L"sky\\day.sti"}, {3, L"sky\\night.sti"}, {4, L"sky\\day.sti"}};
    };
    std::vector<EntityPickerRow> skies = BuildEntityPickerSkyRows(*game.data, query);
    ASSERT_EQ(skies.size(), 2u); // each sky file once
    // The second cell says "yes" for the sky of the global default level.
    EXPECT_EQ(skies[0].cells, (std::vector<std::wstring>{L"sky\\day.sti", L"yes"}));
    // A sky row carries the level of its entry, here 3, and not its place in the list.
    EXPECT_EQ(skies[1].data, 3);

    // Fills both sky names for every level, so that only the two flags can make the rows differ:
    // level 0 is unused and has no sky, level 1 is in use and has one.
    game.data->Services().w8LocationDetails = [](int level, W8LocationDetails& details) {
        details.unused = level == 0;
        details.hasSky = level == 1;
        details.possibleSky = L"tower\\sky";
        details.currentSky = L"sky\\night.sti";
        return true;
    };
    std::vector<EntityPickerRow> rows = game.Rows(kEntityLocation);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[2], L"Unused");
    // Level 0 has hasSky false, so the cell reads <N/A> even though the service filled in a sky
    // name.
    EXPECT_EQ(rows[0].cells[3], L"<N/A>");
    EXPECT_EQ(rows[1].cells[2], L"");
    EXPECT_EQ(rows[1].cells[4], L"sky\\night.sti");
}
