/*
 * Edits one cell of a loaded map, stores the map into the game data and loads the record again to
 * find the edit there and the modified mark gone. The same map is then offered at an index outside
 * the table, where the store has to fail and keep the mark.
 */
#include "w7/maps/MapRecordStore.h"

#include "app/GameData.h"
#include "browsers/RecordSetters.h"
#include "platform/CodePage.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "w7/maps/W7Map.h"

#include <gtest/gtest.h>

TEST(MapRecordStore, AnEditedMapIsStoredAndNoLongerModified) {
    const std::string folder =
        fixtures::WriteDemoGame(fixtures::MakeTempFolder("map-record-store"), fixtures::DemoGame::W7Dos);
    CGameData data;
    data.SetGamePath(vl::Utf8ToWide(folder));
    ASSERT_TRUE(data.DetectGame());
    data.InitW6W7();

    W7Map map(data.GetW7Layout());
    std::wstring why;
    ASSERT_TRUE(map.Load(data.GetMapRecordA(1), data.GetMapRecordB(1), 1, false, &why))
        << vl::WideToUtf8(why);
    map.SetCellTerrain({0, 2, 3}, 5);
    map.SetModified(true);
    EXPECT_GT(StoreMapRecord(data, 1, map), kMapPartANone);
    EXPECT_FALSE(map.IsModified());
    W7Map reread(data.GetW7Layout());
    ASSERT_TRUE(reread.Load(data.GetMapRecordA(1), data.GetMapRecordB(1), 1, false));
    EXPECT_EQ(reread.GetCellTerrain(0, 2, 3), 5);

    map.SetModified(true);
    // Indexes run from 0, so GetMapCount() itself is the first one past the last map.
    EXPECT_EQ(StoreMapRecord(data, data.GetMapCount(), map), -1);
    EXPECT_TRUE(map.IsModified());
}
