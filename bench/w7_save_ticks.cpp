// Saved games, the parts the older benchmarks leave out: a W6 save with a whole scenario's maps parsed and
// compared (meant to stay under 2 ms), and a live tick that reads the 460 KB data block through the
// process-memory interface before rebuilding and comparing (meant to stay under 20 ms).

#include "tests/fixtures/W7SaveFixtures.h"
#include "w7/saves/GameAttach.h"
#include "w7/saves/W6SaveFile.h"
#include "w7/saves/W7SaveFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unistd.h>

namespace {

void ParseAndCompareTwoW6Saves(benchmark::State& state) {
    constexpr int kMaps = 20;
    const auto a = fixtures::BuildW6Save({.maps = kMaps, .characters = 6});
    auto b = a;
    b[1000] ^= 1;
    b[b.size() - 10] ^= 1;
    for (auto _ : state) {
        CW6SaveFile first(kMaps), second(kMaps);
        first.LoadBytes(a.data(), a.size());
        second.LoadBytes(b.data(), b.size());
        std::uint32_t bits = first.CompareFiles(second);
        for (std::size_t i = 0; i < first.GetCount(); ++i)
            bits |= first.CompareCharacter(i, second);
        benchmark::DoNotOptimize(bits);
    }
}
BENCHMARK(ParseAndCompareTwoW6Saves)->Unit(benchmark::kMicrosecond);

void LiveTickReadingProcessMemory(benchmark::State& state) {
    // The game's data block lives in "another" process: this one, read through the same call.
    const auto memory = fixtures::BuildW7GameMemory(6, 3);
    const int pid = int(getpid());
    const auto address = std::uint64_t(reinterpret_cast<std::uintptr_t>(memory.image.data()));
    std::vector<std::uint8_t> block(memory.image.size());
    CW7SaveFile current, previous;
    previous.LoadGameImage(memory.image.data(), memory.image.size());
    for (auto _ : state) {
        if (!saves::ReadProcessBytes(pid, address, block.data(), block.size())) {
            state.SkipWithError("process_vm_readv is not permitted here");
            break;
        }
        current.LoadGameImage(block.data(), block.size());
        std::uint32_t bits = current.CompareFiles(previous);
        for (std::size_t i = 0; i < current.GetCount(); ++i)
            bits |= current.CompareCharacter(i, previous);
        benchmark::DoNotOptimize(bits);
        current.Swap(previous);
    }
}
BENCHMARK(LiveTickReadingProcessMemory)->Unit(benchmark::kMicrosecond);

} // namespace
