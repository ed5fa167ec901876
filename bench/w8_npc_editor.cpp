// The NPC Editor's "Show only NPCs with VOC Script" filter on a synthetic game of 100, 300 and 600 NPCs,
// half of them with a voc_ script as a loose file and the others looked for in the archive too: the filter
// reads each NPC's script once. The baseline reads the same script files with a plain file read; the
// ratio shows what the game-file lookup costs on top.

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "bench/PeerRatio.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/W8Fixtures.h"
#include "tests/fixtures/W8NpcScriptFixtures.h"
#include "w8/npc/NpcEditController.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

struct NpcGame {
    std::unique_ptr<CGameData> data;
    std::vector<std::string> scriptFiles;
};

NpcGame& Game(int npcs) {
    static std::map<int, NpcGame> games;
    NpcGame& game = games[npcs];
    if (game.data)
        return game;
    const std::string root = fixtures::WriteDemoGame(
        fixtures::MakeTempFolder("bench_w8_npc_editor_" + std::to_string(npcs)), fixtures::DemoGame::W8);
    std::vector<Bytes> records;
    const std::string scripts = root + "/data/npc scripts/";
    fs::create_directories(scripts);
    for (int i = 0; i < npcs; ++i) {
        const std::string name = "NPC" + std::to_string(i);
        records.push_back(fixtures::W8NpcRecord(i, "Npc " + std::to_string(i), name, {}));
        if (i % 2 == 0) {
            // A script of a few kilobytes, as the game's voice scripts are.
            game.scriptFiles.push_back(scripts + "VOC_" + name + ".nsf");
            fixtures::WriteFile(
                game.scriptFiles.back(),
                fixtures::BuildNsf({{std::vector<std::string>(40, std::string(40, 'a')), {}}}));
        }
    }
    fs::create_directories(root + "/data/databases");
    fixtures::WriteFile(root + "/data/databases/npc.dbs", fixtures::W8Database(records));
    game.data = std::make_unique<CGameData>();
    game.data->SetGamePath(fs::path(root).wstring());
    if (!game.data->DetectGame() || !game.data->IsW8())
        std::abort();
    return game;
}

void VocFilter(benchmark::State& state) {
    NpcGame& game = Game(int(state.range(0)));
    NpcEditController edit(*game.data, true, GameNpcScriptFiles(*game.data));
    edit.SetFilter(int(NpcFilter::kWithVocScript));
    bench::PeerTimes times;
    for (auto _ : state) {
        std::size_t shown = 0;
        const double ours = bench::CpuTime([&] { shown = edit.ShownNpcs().size(); });
        std::size_t bytes = 0;
        const double plain = bench::CpuTime([&] {
            for (const std::string& file : game.scriptFiles) {
                std::ifstream in(file, std::ios::binary);
                bytes += std::vector<char>(std::istreambuf_iterator<char>(in), {}).size();
            }
        });
        if (shown != game.scriptFiles.size())
            state.SkipWithError("the filter missed scripts");
        benchmark::DoNotOptimize(bytes);
        times.Add(ours, plain);
    }
    times.Report(state);
}
BENCHMARK(VocFilter)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace
