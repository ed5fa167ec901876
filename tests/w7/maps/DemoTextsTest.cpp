// The demo installations carry texts that their items, incidents and map events refer to.

#include "app/W7TextStore.h"
#include "tests/fixtures/W7Fixtures.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "w7/maps/W7Map.h"
#include "w7/media/TextDatabase.h"

#include <gtest/gtest.h>

namespace {

// Builds a demo installation for each of three games, adds text files to it and loads them into a
// text store. Text codes taken from an item record, a map event and four incidents must then
// resolve in that store. The store has to be filled before any lookup, so a failed load ends the
// test at once with the loader's message.
TEST(DemoTexts, EveryReferenceOfTheDemoGamesNamesAText) {
    for (fixtures::W7Game game : {fixtures::W7Game::W6, fixtures::W7Game::W7Dos, fixtures::W7Game::W7Gold}) {
        fixtures::W7Installation inst = fixtures::BuildW7DemoInstallation(game);
        fixtures::W7DemoTextFiles files = fixtures::AddW7DemoTexts(inst);
        bool w6 = game == fixtures::W7Game::W6;
        // W7Dos and W7Gold need different kinds for the store although both use the W7 record
        // layout further down.
        GameKind kind = w6                                ? GameKind::W6
                        : game == fixtures::W7Game::W7Dos ? GameKind::W7Dos
                                                          : GameKind::W7Gold;
        CW7TextStore store;
        std::wstring error;
        ASSERT_TRUE(store.Load(kind, files.messageHeader, files.strings, error)) << error;
        ASSERT_TRUE(store.LoadCodeTable(files.miscHeader, error)) << error;
        std::vector<std::uint8_t> item = inst.Record(fixtures::kW7Items, 18);
        W7RecordRef ref(item.data(), item.size(), w6 ? W7Layout::W6 : W7Layout::W7);
        EXPECT_EQ(ref.Get(W7Item::kSpecialUsage), 2);
        EXPECT_EQ(GetTextString(store, 0, std::uint16_t(ref.Get(W7Item::kTextCode)), 0x20),
                  L"Ferry crossings: dawn and dusk, two coppers a head.");
        std::vector<std::uint8_t> a = inst.Record(fixtures::kW7MapsA, 0),
                                  b = inst.Record(fixtures::kW7MapsB, 0);
        W7Map map(w6 ? W7Layout::W6 : W7Layout::W7);
        ASSERT_TRUE(map.Load(a.data(), b.data(), 0, false, &error)) << error;
        int end = 0;
        int slot = map.FindCellEvents({0, 1, 1}, end);
        // Must stop here on a negative slot, because the slot is used as an index in the next
        // check.
        ASSERT_GE(slot, 0);
        EXPECT_EQ(GetTextString(store, 0, map.Slots().Data1(slot), 0x20),
                  L"\r\n\r\nThe cellar smells of salt and tar.");
        // Starts at 1 since map 0 was loaded above. EXPECT lets the loop go on, so one bad map
        // does not hide the others.
        for (int m = 1; m < inst.counts.maps; ++m) {
            a = inst.Record(fixtures::kW7MapsA, m);
            b = inst.Record(fixtures::kW7MapsB, m);
            EXPECT_TRUE(map.Load(a.data(), b.data(), m, false, &error)) << error;
        }
        for (int i = 0; i < 4; ++i) {
            std::vector<std::uint8_t> incident = inst.Record(fixtures::kW7Incidents, i);
            W7RecordRef r(incident.data(), incident.size(), w6 ? W7Layout::W6 : W7Layout::W7);
            // Only the existence of the intro text is checked, not its wording.
            EXPECT_NE(store.FindTextBlock(std::uint16_t(r.Get(W7Incident::kIntroText))), nullptr);
        }
    }
}

} // namespace
