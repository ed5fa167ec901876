// The masked byte search against a plain memmem of the same bytes (pattern shapes on code-like, zero-run
// and random bytes, three sizes; CPU and wall time, the first call and the steady state), a round of all 37
// patch status queries over a synthetic game folder, the Patch Manager opening over it with every code body's
// synthetic tables, and the longest apply (Defences: six programs read, searched, written) at three program
// sizes.

#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchManagerModel.h"
#include "w7/programs/PatchTables.h"
#include "w7/programs/ProgramFiles.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/SyntheticPatchBodies.h"
#include "tests/fixtures/W7CombatGame.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <benchmark/benchmark.h>

#include "PeerRatio.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>

namespace {

// Bytes like 16-bit program code: few values, the commonest opcodes and operands (0x00, 0x83, 0x8B, 0xFF)
// often, so a search anchored on a frequent byte stops everywhere; with zeroRuns, long runs of zeros as
// in data segments and padding.
std::vector<std::uint8_t> CodeLikeBytes(std::size_t size, bool zeroRuns, std::uint32_t seed) {
    static const std::uint8_t kCode[] = {0x00, 0x00, 0x00, 0x83, 0x83, 0x8B, 0x8B, 0xFF,
                                         0xFF, 0x89, 0x46, 0x06, 0x04, 0x02, 0x74, 0x75,
                                         0x50, 0x26, 0xC4, 0x5E, 0xE8, 0x01, 0x7E, 0x56};
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size;) {
        if (zeroRuns && random() % 64 == 0) {
            const std::size_t run = std::min<std::size_t>(16 + random() % 240, size - i);
            std::fill_n(bytes.begin() + long(i), run, 0);
            i += run;
            continue;
        }
        bytes[i++] = kCode[random() % std::size(kCode)];
    }
    return bytes;
}

struct Shape {
    const char* name;
    std::vector<std::uint8_t> pattern;
    std::vector<std::uint8_t> mask; // empty: every byte compared
    bool zeroRuns, randomBytes;
};

// 64 bytes of common code bytes with every fourth byte a wildcard: compared runs of three bytes.
const std::vector<std::uint8_t> kEveryFourth = {
    0x8B, 0x46, 0x06, 0x00, 0x83, 0x7E, 0x04, 0x00, 0x75, 0x02, 0x8B, 0x00, 0x89, 0x46, 0xFE, 0x00,
    0xFF, 0x76, 0x04, 0x00, 0xE8, 0x01, 0x00, 0x00, 0x83, 0xC4, 0x02, 0x00, 0x26, 0xC4, 0x5E, 0x00,
    0x8B, 0x46, 0x06, 0x00, 0x50, 0x56, 0x74, 0x00, 0x8B, 0x00, 0x83, 0x00, 0x89, 0x46, 0x04, 0x00,
    0xFF, 0x00, 0x8B, 0x00, 0x75, 0x7E, 0x01, 0x00, 0x83, 0x46, 0x06, 0x00, 0x8B, 0xFF, 0x00, 0x00};
const std::vector<std::uint8_t> kEveryFourthMask = {
    1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0,
    1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0};

const Shape kShapes[] = {
    {"0x83-led",
     {0x83, 0x7E, 0x06, 0x00, 0x75, 0x0C, 0x8B, 0x46, 0x04, 0x89, 0x46, 0xFE, 0xE8, 0x12, 0x34, 0x83},
     {},
     false,
     false},
    {"zero-led",
     {0x00, 0x00, 0x00, 0x00, 0x83, 0xC4, 0x04, 0x8B, 0x46, 0x06, 0x00, 0x00, 0xFF, 0x76, 0x04, 0x9A},
     {},
     true,
     false},
    {"masked",
     {0x83, 0x7E, 0x06, 0x00, 0x75, 0x0C, 0x8B, 0x46, 0x04, 0x89, 0x46, 0xFE, 0xE8, 0x12, 0x34, 0xC3},
     {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1},
     false,
     false},
    {"masked-common",
     {0x83, 0x7E, 0x06, 0x00, 0x75, 0x0C, 0x8B, 0x46, 0x04, 0x89, 0x46, 0xFE, 0xE8, 0x12, 0x34, 0x83},
     {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1},
     false,
     false},
    {"masked-isolated",
     {0xFF, 0x00, 0x83, 0x00, 0x8B, 0x00, 0x9A, 0x00},
     {1, 0, 1, 0, 1, 0, 1, 0},
     true,
     false},
    // Short compared runs of common bytes only: a 20-byte pattern led by 0x83 with wildcards among its
    // first bytes, and a 64-byte pattern with every fourth byte a wildcard (runs of three common bytes).
    {"masked-short-runs",
     {0x83, 0x7E, 0x7E, 0x00, 0x75, 0x8B, 0x8B, 0x46, 0x04, 0x89,
      0x46, 0xFE, 0xE8, 0x26, 0x74, 0x83, 0xC4, 0x04, 0x5E, 0x50},
     {1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1},
     false,
     false},
    {"masked-every-4th", kEveryFourth, kEveryFourthMask, false, false},
    {"masked-every-4th-random", kEveryFourth, kEveryFourthMask, false, true},
    {"random",
     {0x3D, 0xA7, 0x19, 0xF2, 0x6B, 0x0E, 0xC1, 0x58, 0x94, 0x2A, 0xE3, 0x77, 0x05, 0xBC, 0x61, 0xD8},
     {},
     false,
     true},
};

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The pattern planted at the very end of code-like (or random) bytes, found by FindBytes with its mask and
// by a plain memmem of the planted bytes, in the same buffer.
void BM_FindBytesVsMemmem(benchmark::State& state) {
    const Shape& shape = kShapes[state.range(0)];
    const std::size_t size = std::size_t(state.range(1)) * 1024;
    std::vector<std::uint8_t> bytes;
    if (shape.randomBytes) {
        fixtures::ProgramImage image(1234);
        image.filler(size);
        bytes = image.bytes();
    } else {
        bytes = CodeLikeBytes(size, shape.zeroRuns, 1234);
    }
    const std::size_t length = shape.pattern.size();
    std::copy(shape.pattern.begin(), shape.pattern.end(), bytes.end() - long(length));
    const std::uint8_t* mask = shape.mask.empty() ? nullptr : shape.mask.data();
    bench::PeerTimes times, wallTimes;
    bool same = true, first = true;
    for (auto _ : state) {
        const std::uint8_t* found = nullptr;
        const void* hit = nullptr;
        double wall = WallSeconds();
        const double ours = bench::CpuTime([&] {
            found = FindBytes(bytes.data(), bytes.data() + bytes.size(), shape.pattern.data(), mask,
                              int(length), false);
            benchmark::DoNotOptimize(found);
        });
        const double oursWall = WallSeconds() - wall;
        wall = WallSeconds();
        const double peer = bench::CpuTime([&] {
            hit = ::memmem(bytes.data(), bytes.size(), shape.pattern.data(), length);
            benchmark::DoNotOptimize(hit);
        });
        const double peerWall = WallSeconds() - wall;
        // A masked pattern may match earlier than the exact bytes; the planted place is the peer's answer.
        same = same && (mask ? found && found <= hit : found == hit);
        if (first) {
            // The first call (the pattern's anchors chosen, the buffer first read) beside the steady state.
            state.counters["first_ours_ms"] = ours * 1e3;
            state.counters["first_peer_ms"] = peer * 1e3;
            state.counters["first_ratio"] = peer > 0 ? ours / peer : 0;
            first = false;
        }
        times.Add(ours, peer);
        wallTimes.Add(oursWall, peerWall);
    }
    times.Report(state);
    state.counters["wall_ratio"] = wallTimes.peer > 0 ? wallTimes.ours / wallTimes.peer : 0;
    if (!same)
        state.SkipWithError("FindBytes and memmem disagree");
    state.SetLabel(shape.name);
}
BENCHMARK(BM_FindBytesVsMemmem)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {64, 1024, 16384}})
    ->ArgNames({"shape", "kb"})
    ->Unit(benchmark::kMillisecond);

// A game folder with the program and its seven overlays, 256 KB of filler each (2 MB in all).
std::string MakeProgramFolder(const char* name) {
    const std::string folder = fixtures::MakeTempFolder(name);
    const char* files[] = {"ds.exe",    "vbase.ovr", "vpcmk.ovr", "vpclv.ovr",
                           "vpcvw.ovr", "vmexe.ovr", "vpops.ovr", "vmaze.ovr"};
    // (vmele.ovr and vtrea.ovr are left out: the random routine and the treasure check are not found.)
    for (std::size_t i = 0; i < std::size(files); ++i) {
        fixtures::ProgramImage image(std::uint32_t(i + 1));
        image.filler(256 * 1024);
        fixtures::WriteFile(folder + "/" + files[i], image.bytes());
    }
    return folder;
}

// Makes the folder the patcher's W7 DOS game.
void UseProgramFolder(const std::string& folder) {
    W7ProgramGame game;
    game.gameFolder = std::wstring(folder.begin(), folder.end());
    game.kind = kGameW7Dos;
    game.exeName = L"\\ds.exe";
    SetPatcherGame(game);
}

// Every patch status queried afresh each round, with the folder as the patcher's game.
void QueryAllStatuses(benchmark::State& state, const std::string& folder) {
    UseProgramFolder(folder);
    for (auto _ : state) {
        ResetPatchStatuses();
        int sum = 0;
        for (int id = 0; id < kPatchCount; ++id)
            sum += GetPatchStatus(id);
        benchmark::DoNotOptimize(sum);
    }
    DeletePatcher();
}

void BM_AllStatusQueriesOver2MB(benchmark::State& state) {
    QueryAllStatuses(state, MakeProgramFolder("bench_patch_status"));
}
BENCHMARK(BM_AllStatusQueriesOver2MB)->Unit(benchmark::kMillisecond);

// The same round with a body for every code patch, each looking for a 64-byte masked pattern that is in
// none of the files: every query reads its files and searches each for both forms, the most a query does.
void BM_AllStatusQueriesOver2MBEverySearching(benchmark::State& state) {
    const std::string folder = MakeProgramFolder("bench_patch_status_all");
    static std::uint8_t search[64], mask[64], patched[64];
    for (int i = 0; i < 64; ++i) {
        search[i] = std::uint8_t(0xC0 + i % 7);
        patched[i] = std::uint8_t(0x90);
        mask[i] = i % 4 == 3 ? 0 : 1;
    }
    static const wchar_t* names[] = {L"\\ds.exe",    L"\\vpcmk.ovr", L"\\vpclv.ovr", L"\\vpcvw.ovr",
                                     L"\\vmexe.ovr", L"\\vpops.ovr", L"\\vmaze.ovr", L"\\vbase.ovr"};
    static std::vector<PatchStepData> steps[kPatchCount];
    static PatchBodyData bodies[kPatchCount];
    for (int id = 2; id < kPatchCount; ++id) {
        steps[id].clear();
        // Each patch looks into one file, the next patch into the next.
        steps[id].push_back(PatchStepData{kPatchOnW7Dos,
                                          names[id % std::size(names)],
                                          mask,
                                          search,
                                          mask,
                                          patched,
                                          64,
                                          {},
                                          {},
                                          0,
                                          nullptr});
        bodies[id] = PatchBodyData{id, PatchRepeat::Once, steps[id].data(), 1, false};
        SetPatchBodyOverride(id, &bodies[id]);
    }
    QueryAllStatuses(state, folder);
    for (int id = 0; id < kPatchCount; ++id)
        SetPatchBodyOverride(id, nullptr);
}
BENCHMARK(BM_AllStatusQueriesOver2MBEverySearching)->Unit(benchmark::kMillisecond);

// The Patch Manager opening: every status asked afresh and every row filled, with the code bodies'
// synthetic tables in place (none of their code is in the files, so each searches its files through for
// both forms, the most an opening does). It should take well under a second.
void BM_PatchManagerOpensOver2MB(benchmark::State& state) {
    const std::string folder = MakeProgramFolder("bench_patch_manager");
    fixtures::InstallSyntheticBodyTables();
    UseProgramFolder(folder);
    for (auto _ : state) {
        CPatchManagerModel model(kGameW7Dos);
        model.Load();
        benchmark::DoNotOptimize(model.RowCount());
    }
    DeletePatcher();
}
BENCHMARK(BM_PatchManagerOpensOver2MB)->Unit(benchmark::kMillisecond);

// Defences applied on fresh programs of the given size each round: the evasion code of two overlays, the
// view, the melee and combat overlays and the executable are searched, filled and written, with the
// nested query of Rogue Talents. It should stay well under 100 ms.
void BM_DefencesApply(benchmark::State& state) {
    fixtures::W7CombatGame game;
    const std::string folder = fixtures::MakeTempFolder("bench_defences_apply");
    game.InstallCombatGame(folder);
    W7ProgramGame program;
    program.gameFolder = std::wstring(folder.begin(), folder.end());
    program.kind = kGameW7Dos;
    program.exeName = L"\\ds.exe";
    for (auto _ : state) {
        state.PauseTiming();
        game.WriteImages(std::size_t(state.range(0)) * 1024);
        SetPatcherGame(program);
        state.ResumeTiming();
        if (ApplyPatch(19, kPatchFlagApply) != kPatchApplied)
            state.SkipWithError("Defences was not applied");
    }
    DeletePatcher();
    fixtures::W7CombatGame::Uninstall();
}
BENCHMARK(BM_DefencesApply)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
