// Saved games: parsing and comparing two W7 saves (meant to stay under 2 ms) and one live tick of a
// followed game, rebuilding and comparing a 460 KB data block (meant to stay under 20 ms).

#include "tests/fixtures/W7SaveFixtures.h"
#include "w7/saves/W7SaveFile.h"

#include <benchmark/benchmark.h>

namespace {

void ParseAndCompareTwoSaves(benchmark::State& state) {
    const auto a = fixtures::BuildW7Save({.characters = 6});
    auto b = a;
    b[b.size() - 100] ^= 1;
    for (auto _ : state) {
        CW7SaveFile first, second;
        first.LoadBytes(a.data(), a.size());
        second.LoadBytes(b.data(), b.size());
        std::uint32_t bits = first.CompareFiles(second);
        for (std::size_t i = 0; i < first.GetCount(); ++i)
            bits |= first.CompareCharacter(i, second);
        benchmark::DoNotOptimize(bits);
    }
}
BENCHMARK(ParseAndCompareTwoSaves);

void LiveTick(benchmark::State& state) {
    const auto memory = fixtures::BuildW7GameMemory(6, 3);
    CW7SaveFile current, previous;
    previous.LoadGameImage(memory.image.data(), memory.image.size());
    for (auto _ : state) {
        current.LoadGameImage(memory.image.data(), memory.image.size());
        benchmark::DoNotOptimize(current.CompareFiles(previous));
    }
}
BENCHMARK(LiveTick);

} // namespace
