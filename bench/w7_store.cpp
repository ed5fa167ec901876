// Loading and saving the W6/W7 store, against plain file I/O of the same bytes measured in the same run,
// in CPU and in wall time, the first call beside the steady state (see FirstAndSteady; a save's first
// call is the median of several first saves, each on a game written afresh, see FirstCalls). The peer of a
// load reads each file the store reads; the peer of a save writes and flushes each file the store saves (the
// scenario and its headers) from buffers read once and kept, as the store keeps its own, into a folder
// beside the game folder, which the store never lists. Ours and the peer take turns at going first.
//
// Games: the demo W7 installation and a synthetic W7 scenario of about 4 MB.

#include "app/GameData.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/W7Fixtures.h"

#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kFiles[] = {"scenario.dbs", "master.hdr", "disk.hdr", "newgame.dbs", "palette.def"};

// Each game written to a new folder of the given name.
std::string MakeDemo(const std::string& name) {
    return fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), fixtures::DemoGame::W7Dos);
}

std::string MakeLarge(const std::string& name) {
    static const fixtures::W7Installation files = [] {
        fixtures::W7Counts counts;
        counts.items = 32000;
        counts.scripts = 32000;
        counts.monsters = counts.incidents = counts.loots = counts.pictures = 256;
        counts.maps = 30;
        fixtures::W7Installation built = fixtures::BuildW7Installation(fixtures::W7Game::W7Dos, counts);
        built.scenario.resize(4u << 20, 0x5A); // the table after the pictures, which the store only carries
        return built;
    }();
    std::string path = fixtures::MakeTempFolder(name);
    fixtures::WriteW7Installation(path, files);
    return path;
}

std::string DemoFolder() {
    static std::string folder = MakeDemo("bench-w7-demo");
    return folder;
}

std::string LargeFolder() {
    static std::string folder = MakeLarge("bench-w7-large");
    return folder;
}

// How many first saves a save benchmark times, each on a game folder made afresh.
constexpr int kFirstSaves = 5;

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> PlainRead(const std::string& folder) {
    std::vector<Bytes> all;
    for (const char* name : kFiles) {
        Bytes bytes;
        const bool read = vl::ReadWholeFile(folder + "/" + name, bytes);
        benchmark::DoNotOptimize(read);
        all.push_back(std::move(bytes));
    }
    return all;
}

// Where the peer writes: a folder beside the game folder.
std::string PlainFolder(const std::string& folder) {
    return folder + "-plain";
}

// The scenario and its headers, as the store's save writes them, each flushed to disk.
void PlainWriteSynced(const std::string& folder, const std::vector<Bytes>& all) {
    for (std::size_t i = 0; i < 3; ++i) {
        const int fd = ::open((PlainFolder(folder) + "/" + kFiles[i]).c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            continue;
        if (::write(fd, all[i].data(), all[i].size()) == ssize_t(all[i].size()))
            ::fsync(fd);
        ::close(fd);
    }
}

void LoadBenchmark(benchmark::State& state, const std::string& folder) {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
    bench::FirstAndSteady times;
    for (auto _ : state) {
        const auto load = [&] {
            CGameData data;
            data.SetGamePath(vl::Utf8ToWide(folder));
            bool ok = data.DetectGame() && data.InitW6W7();
            benchmark::DoNotOptimize(ok);
        };
        const auto plain = [&] { benchmark::DoNotOptimize(PlainRead(folder)); };
        times.Run(load, plain);
    }
    times.Report(state, "load_");
}

// The store loaded over folder, and the bytes of its files, each of those it saves already written
// where the peer writes (files to replace, as the store's save finds the game's).
struct SaveSetUp {
    explicit SaveSetUp(const std::string& gameFolder) : folder(gameFolder), bytes(PlainRead(folder)) {
        data.SetGamePath(vl::Utf8ToWide(folder));
        data.DetectGame();
        data.InitW6W7();
        std::filesystem::remove_all(PlainFolder(folder));
        std::filesystem::create_directories(PlainFolder(folder));
        PlainWriteSynced(folder, bytes);
        bench::FlushToDisk(folder); // the game as a user's has long been, and the peer's files
    }
    // An item edit and a grown table: the scenario and both headers are written as one set.
    void Save() {
        data.SetItemRecord(1, data.GetItem(1), std::size_t(data.GetRecordSize(W7Table::Items)));
        data.SetDirty(kDirtyHeaders);
        bool ok = data.SaveAll();
        benchmark::DoNotOptimize(ok);
    }
    void PlainSave() const { PlainWriteSynced(folder, bytes); }

    std::string folder;
    std::vector<Bytes> bytes;
    CGameData data;
};

// The first saves each on a game made by make under a name of its own, the steady state on folder.
template <typename Make>
void SaveBenchmark(benchmark::State& state, const std::string& folder, Make&& make, const std::string& name) {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
    bench::FirstCalls firstSaves;
    for (int i = 0; i < kFirstSaves; ++i) {
        SaveSetUp fresh(make(name + "-first"));
        firstSaves.Run([&] { fresh.Save(); }, [&] { fresh.PlainSave(); });
        TakeDataFileReports();
    }
    SaveSetUp setUp(folder);
    bench::FirstAndSteady times;
    for (auto _ : state) {
        times.Run([&] { setUp.Save(); }, [&] { setUp.PlainSave(); });
        TakeDataFileReports();
    }
    times.ReportSteady(state, "save_");
    firstSaves.Report(state, "save_first_");
}

void BM_LoadDemoW7(benchmark::State& state) {
    LoadBenchmark(state, DemoFolder());
}
void BM_LoadLargeW7(benchmark::State& state) {
    LoadBenchmark(state, LargeFolder());
}
void BM_SaveDemoW7(benchmark::State& state) {
    SaveBenchmark(state, DemoFolder(), MakeDemo, "bench-w7-demo");
}
void BM_SaveLargeW7(benchmark::State& state) {
    SaveBenchmark(state, LargeFolder(), MakeLarge, "bench-w7-large");
}

} // namespace

BENCHMARK(BM_LoadDemoW7);
BENCHMARK(BM_LoadLargeW7);
BENCHMARK(BM_SaveDemoW7);
BENCHMARK(BM_SaveLargeW7);
