// NPC scripts: the node list of a 300-block script's tree (each block with quotes and commands), and one
// quote inserted at the front of a 1 MB script, so the whole tail moves, against a plain move of the same
// bytes as the baseline.

#include "app/GameData.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/W8NpcScriptFixtures.h"
#include "w8/npc/NpcScriptPageController.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

using fixtures::NsfBlock;

std::vector<NsfBlock> Blocks(int count, int phrases) {
    std::vector<NsfBlock> blocks;
    for (int b = 0; b < count; ++b) {
        NsfBlock block;
        for (int p = 0; p < phrases; ++p)
            block.phrases.push_back("A line of speech number " + std::to_string(p) + " of this block.");
        block.commands = {{7, 1, 5, 10, -1, {}},
                          {4, 0, 0, 0, -1, {{0, 100, "FERRY"}, {0, 101, "COIN"}}},
                          {9, 2, 0, 0, -1, {}}};
        blocks.push_back(block);
    }
    return blocks;
}

CGameData& Game() {
    static std::unique_ptr<CGameData> game = [] {
        auto data = std::make_unique<CGameData>();
        data->SetGamePath(
            std::filesystem::path(fixtures::WriteDemoGame(fixtures::MakeTempFolder("bench_w8_npc_scripts"),
                                                          fixtures::DemoGame::W8))
                .wstring());
        if (!data->DetectGame() || !data->IsW8())
            std::abort();
        return data;
    }();
    return *game;
}

void TreeOf300Blocks(benchmark::State& state) {
    CNpcScriptPageController page(Game(), kNpcScriptNpc);
    page.Script().LoadBytes(fixtures::BuildNsf(Blocks(300, 4)));
    for (auto _ : state)
        benchmark::DoNotOptimize(page.BuildNodes({}));
    state.counters["nodes"] = double(page.BuildNodes({}).size());
}
BENCHMARK(TreeOf300Blocks)->Unit(benchmark::kMillisecond);

// About 1 MB: blocks of 20 quotes of some 45 units each.
const fixtures::Bytes& Megabyte() {
    static const fixtures::Bytes bytes = fixtures::BuildNsf(Blocks(560, 20));
    return bytes;
}

void SpliceAtTheFrontOf1MB(benchmark::State& state) {
    W8NpcScript script;
    script.LoadBytes(Megabyte());
    bool insert = true;
    for (auto _ : state) {
        // Insert and delete in turn so the script keeps its size.
        if (insert)
            script.InsertPhrase(0, -1, L"One more line.");
        else
            script.DeletePhrase(0, 0, false);
        insert = !insert;
    }
    state.counters["bytes"] = double(script.Bytes().size());
}
BENCHMARK(SpliceAtTheFrontOf1MB)->Unit(benchmark::kMicrosecond);

void PlainMoveOf1MB(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = Megabyte();
    bytes.resize(bytes.size() + 64);
    bool up = true;
    for (auto _ : state) {
        if (up)
            std::memmove(bytes.data() + 30, bytes.data(), Megabyte().size());
        else
            std::memmove(bytes.data(), bytes.data() + 30, Megabyte().size());
        up = !up;
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(PlainMoveOf1MB)->Unit(benchmark::kMicrosecond);

} // namespace
