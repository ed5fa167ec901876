// Loading and saving the W6/W7 store, against plain file I/O of the same bytes measured in the same run.
// Reports load_ratio and save_ratio (store time / plain time); the aim is under 3. A save flushes each
// file to disk before renaming it into place, so save_ratio_vs_synced compares with plain writes that
// are flushed too.
//
// Games: the demo W7 installation and a synthetic W7 scenario of about 4 MB.

#include "app/GameData.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/W7Fixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kFiles[] = {"scenario.dbs", "master.hdr", "disk.hdr", "newgame.dbs", "palette.def"};

std::string DemoFolder() {
    static std::string folder =
        fixtures::WriteDemoGame(fixtures::MakeTempFolder("bench-w7-demo"), fixtures::DemoGame::W7Dos);
    return folder;
}

std::string LargeFolder() {
    static std::string folder = [] {
        fixtures::W7Counts counts;
        counts.items = 32000;
        counts.scripts = 32000;
        counts.monsters = counts.incidents = counts.loots = counts.pictures = 256;
        counts.maps = 30;
        fixtures::W7Installation files = fixtures::BuildW7Installation(fixtures::W7Game::W7Dos, counts);
        files.scenario.resize(4u << 20, 0x5A); // the table after the pictures, which the store only carries
        std::string path = fixtures::MakeTempFolder("bench-w7-large");
        fixtures::WriteW7Installation(path, files);
        return path;
    }();
    return folder;
}

std::vector<std::vector<std::uint8_t>> PlainRead(const std::string& folder) {
    std::vector<std::vector<std::uint8_t>> all;
    for (const char* name : kFiles) {
        std::FILE* file = std::fopen((folder + "/" + name).c_str(), "rb");
        std::vector<std::uint8_t> bytes;
        if (file) {
            std::fseek(file, 0, SEEK_END);
            bytes.resize(std::size_t(std::ftell(file)));
            std::fseek(file, 0, SEEK_SET);
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                bytes.clear();
            std::fclose(file);
        }
        all.push_back(std::move(bytes));
    }
    return all;
}

void PlainWrite(const std::string& folder, const std::vector<std::vector<std::uint8_t>>& all, bool sync) {
    for (std::size_t i = 0; i < 3; ++i) { // the scenario and its headers, as the store's save writes them
        std::FILE* file = std::fopen((folder + "/plain-" + kFiles[i]).c_str(), "wb");
        if (!file)
            continue;
        std::fwrite(all[i].data(), 1, all[i].size(), file);
        if (sync) {
            std::fflush(file);
            ::fsync(::fileno(file));
        }
        std::fclose(file);
    }
}

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void LoadBenchmark(benchmark::State& state, const std::string& folder) {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
    double store = 0, plain = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        auto bytes = PlainRead(folder);
        benchmark::DoNotOptimize(bytes.data());
        auto b = Clock::now();
        CGameData data;
        data.SetGamePath(vl::Utf8ToWide(folder));
        bool ok = data.DetectGame() && data.InitW6W7();
        benchmark::DoNotOptimize(ok);
        auto c = Clock::now();
        plain += Seconds(a, b);
        store += Seconds(b, c);
    }
    state.counters["store_ms"] = benchmark::Counter(store * 1000 / double(state.iterations()));
    state.counters["plain_ms"] = benchmark::Counter(plain * 1000 / double(state.iterations()));
    state.counters["load_ratio"] = store / plain;
}

void SaveBenchmark(benchmark::State& state, const std::string& folder) {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
    CGameData data;
    data.SetGamePath(vl::Utf8ToWide(folder));
    data.DetectGame();
    data.InitW6W7();
    auto bytes = PlainRead(folder);
    double store = 0, plain = 0, synced = 0;
    for (auto _ : state) {
        auto s = Clock::now();
        PlainWrite(folder, bytes, true);
        auto a = Clock::now();
        PlainWrite(folder, bytes, false);
        auto b = Clock::now();
        // An item edit and a grown table: the scenario and both headers are written as one set.
        data.SetItemRecord(1, data.GetItem(1), std::size_t(data.GetRecordSize(W7Table::Items)));
        data.SetDirty(kDirtyHeaders);
        bool ok = data.SaveAll();
        benchmark::DoNotOptimize(ok);
        auto c = Clock::now();
        TakeDataFileReports();
        synced += Seconds(s, a);
        plain += Seconds(a, b);
        store += Seconds(b, c);
    }
    state.counters["store_ms"] = benchmark::Counter(store * 1000 / double(state.iterations()));
    state.counters["plain_ms"] = benchmark::Counter(plain * 1000 / double(state.iterations()));
    state.counters["save_ratio"] = store / plain;
    // The store flushes every file to disk before it renames it into place; so does this baseline.
    state.counters["save_ratio_vs_synced"] = store / synced;
}

void BM_LoadDemoW7(benchmark::State& state) {
    LoadBenchmark(state, DemoFolder());
}
void BM_LoadLargeW7(benchmark::State& state) {
    LoadBenchmark(state, LargeFolder());
}
void BM_SaveDemoW7(benchmark::State& state) {
    SaveBenchmark(state, DemoFolder());
}
void BM_SaveLargeW7(benchmark::State& state) {
    SaveBenchmark(state, LargeFolder());
}

} // namespace

BENCHMARK(BM_LoadDemoW7);
BENCHMARK(BM_LoadLargeW7);
BENCHMARK(BM_SaveDemoW7);
BENCHMARK(BM_SaveLargeW7);
