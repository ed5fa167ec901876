// The usage column of the event IDs dialog: every ID of a W7 map (1..127) asked against the map's full
// event table, its incidents' scripts and the Event Managers of every other map (meant to stay under
// 300 ms for 40 maps of 240 events). The map count is the argument, so the growth shows.

#include "tests/w7/maps/DescriberTestContext.h"
#include "tests/w7/maps/MemoryScenario.h"
#include "w7/maps/EventIdUsage.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void FillGame(MemoryScenario& game, int maps) {
    std::mt19937 random(11);
    const int raws[] = {3, 5, 6, 11, 12, 13, 16, 19};
    for (int m = 0; m < maps; ++m) {
        std::vector<fixtures::FixtureEvent> events;
        for (int i = 0; i < 240; ++i) {
            fixtures::FixtureEvent e;
            e.quadrant = i / 64 % 16;
            e.x = i % 8;
            e.y = i / 8 % 8;
            e.rawType = raws[random() % std::size(raws)];
            e.data1 = std::uint16_t(random() % 200);
            e.data2 = std::uint16_t(random() % 200);
            // Event Managers aim at any map; every event names an incident.
            e.param = std::uint16_t((random() % maps) << 8 | (random() % 128));
            e.eventId = std::uint8_t(random() % 128);
            e.extra = std::uint8_t(random() % 40);
            events.push_back(e);
        }
        game.SetEvents(m, events);
    }
    for (int n = 0; n < 40; ++n) {
        auto& incident = game.Raw(W7Table::Incidents, n);
        for (int s = 0; s < 20; ++s)
            incident[std::size_t(64 + 2 * s)] = std::uint8_t(random() % 200);
    }
    for (int block = 0; block < 200; ++block)
        for (int c = 0; c < 8; ++c)
            game.SetCommand(block, c, int(random() % 300), 0, int(random() % 30));
}

void UsageColumnOfEveryId(benchmark::State& state) {
    const int maps = int(state.range(0));
    DescriberTestContext context(GameKind::W7Dos);
    MemoryScenario game(GameKind::W7Dos, 10, 40, 200, maps);
    FillGame(game, maps);
    W7Map map(W7Layout::W7);
    map.Load(game.Raw(W7Table::MapsA, 0).data(), game.Raw(W7Table::MapsB, 0).data(), 0, false);
    for (auto _ : state) {
        EventIdUsage usage(context, game, map);
        int used = 0;
        for (int id = 1; id < 128; ++id)
            used += usage.IsUsed(id) ? 1 : 0;
        benchmark::DoNotOptimize(used);
    }
}
BENCHMARK(UsageColumnOfEveryId)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace
