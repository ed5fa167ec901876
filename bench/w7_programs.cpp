// The masked byte search against a plain memmem of the same bytes, and a round of all 37 patch status
// queries over a synthetic game folder.

#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchTables.h"
#include "w7/programs/ProgramFiles.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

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

// A game folder with the program and its seven overlays, 256 KB of filler each (2 MB in all).
std::string MakeProgramFolder(const char* name)
{
    const std::string folder = fixtures::MakeTempFolder(name);
    const char* files[] = {"ds.exe", "vbase.ovr", "vpcmk.ovr", "vpclv.ovr", "vpcvw.ovr", "vmexe.ovr", "vpops.ovr", "vmaze.ovr"};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        fixtures::ProgramImage image(std::uint32_t(i + 1));
        image.filler(256 * 1024);
        fixtures::WriteFile(folder + "/" + files[i], image.bytes());
    }
    return folder;
}

// Every patch status queried afresh each round, with the folder as the patcher's game.
void QueryAllStatuses(benchmark::State& state, const std::string& folder)
{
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

void BM_AllStatusQueriesOver2MB(benchmark::State& state)
{
    QueryAllStatuses(state, MakeProgramFolder("bench_patch_status"));
}
BENCHMARK(BM_AllStatusQueriesOver2MB)->Unit(benchmark::kMillisecond);

// The same round with a body for every code patch, each looking for a 64-byte masked pattern that is in
// none of the files: every query reads its files and searches each for both forms, the most a query does.
void BM_AllStatusQueriesOver2MBEverySearching(benchmark::State& state)
{
    const std::string folder = MakeProgramFolder("bench_patch_status_all");
    static std::uint8_t search[64], mask[64], patched[64];
    for (int i = 0; i < 64; ++i) {
        search[i] = std::uint8_t(0xC0 + i % 7);
        patched[i] = std::uint8_t(0x90);
        mask[i] = i % 4 == 3 ? 0 : 1;
    }
    static const wchar_t* names[] = {L"\\ds.exe", L"\\vpcmk.ovr", L"\\vpclv.ovr", L"\\vpcvw.ovr", L"\\vmexe.ovr",
                                     L"\\vpops.ovr", L"\\vmaze.ovr", L"\\vbase.ovr"};
    static std::vector<PatchStepData> steps[kPatchCount];
    static PatchBodyData bodies[kPatchCount];
    for (int id = 2; id < kPatchCount; ++id) {
        steps[id].clear();
        // Each patch looks into one file, the next patch into the next.
        steps[id].push_back(PatchStepData{kPatchOnW7Dos, names[id % std::size(names)], mask, search, mask, patched, 64,
                                          {}, {}, 0, nullptr});
        bodies[id] = PatchBodyData{id, PatchRepeat::Once, steps[id].data(), 1, false};
        SetPatchBodyOverride(id, &bodies[id]);
    }
    QueryAllStatuses(state, folder);
    for (int id = 0; id < kPatchCount; ++id)
        SetPatchBodyOverride(id, nullptr);
}
BENCHMARK(BM_AllStatusQueriesOver2MBEverySearching)->Unit(benchmark::kMillisecond);

} // namespace
