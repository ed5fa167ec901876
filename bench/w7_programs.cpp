// The masked byte search against a plain memmem of the same bytes, and a round of all 37 patch status
// queries over a synthetic game folder.

#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/ProgramFiles.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

struct SearchData {
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> pattern;
    std::vector<std::uint8_t> mask;
};

const SearchData& Data()
{
    static const SearchData data = [] {
        SearchData d;
        fixtures::ProgramImage image(1234);
        image.filler(4 * 1024 * 1024 - 64);
        fixtures::ProgramImage patternSource(99);
        patternSource.filler(64);
        d.pattern = patternSource.bytes();
        for (int i = 0; i < 64; ++i)
            d.mask.push_back(i % 4 == 3 ? 0 : 1);
        image.plant(d.pattern, d.mask);
        d.image = image.bytes();
        return d;
    }();
    return data;
}

// 4 MB searched for a 64-byte masked pattern at its very end; the counter gives the time of the
// masked search over the time of a plain memmem of the unmasked pattern bytes found the same way.
void BM_FindBytesMaskedAtEndOf4MB(benchmark::State& state)
{
    const SearchData& d = Data();
    using Clock = std::chrono::steady_clock;
    Clock::duration masked{}, plain{};
    // memmem needs the exact bytes: plant them again unmasked at the same place in a copy.
    std::vector<std::uint8_t> exact = d.image;
    std::memcpy(exact.data() + exact.size() - 64, d.pattern.data(), 64);
    for (auto _ : state) {
        auto t0 = Clock::now();
        const std::uint8_t* found = FindBytes(d.image.data(), d.image.data() + d.image.size(), d.pattern.data(),
                                              d.mask.data(), 64, false);
        auto t1 = Clock::now();
        void* hit = ::memmem(exact.data(), exact.size(), d.pattern.data(), 64);
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(hit);
        masked += t1 - t0;
        plain += t2 - t1;
    }
    state.counters["masked_ms"] =
        benchmark::Counter(std::chrono::duration<double, std::milli>(masked).count() / double(state.iterations()));
    state.counters["ratio_to_memmem"] = double(masked.count()) / double(plain.count() ? plain.count() : 1);
}
BENCHMARK(BM_FindBytesMaskedAtEndOf4MB)->Unit(benchmark::kMillisecond);

void BM_AllStatusQueriesOver2MB(benchmark::State& state)
{
    const std::string folder = fixtures::MakeTempFolder("bench_patch_status");
    const char* files[] = {"ds.exe", "vbase.ovr", "vpcmk.ovr", "vpclv.ovr", "vpcvw.ovr", "vmexe.ovr", "vpops.ovr", "vmaze.ovr"};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        fixtures::ProgramImage image(std::uint32_t(i + 1));
        image.filler(256 * 1024);
        fixtures::WriteFile(folder + "/" + files[i], image.bytes());
    }
    W7ProgramGame game;
    game.gameFolder = std::wstring(folder.begin(), folder.end());
    game.kind = kGameW7Dos;
    game.exeName = L"\\ds.exe";
    SetPatcherGame(game);
    for (auto _ : state) {
        ResetPatchStatuses();
        int sum = 0;
        for (int id = 0; id < kPatchCount; ++id)
            sum += GetPatchStatus(id);
        benchmark::DoNotOptimize(sum);
    }
    DeletePatcher();
}
BENCHMARK(BM_AllStatusQueriesOver2MB)->Unit(benchmark::kMillisecond);

} // namespace
