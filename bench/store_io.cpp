// Loading and saving the game stores against plain file I/O of the same bytes, in one process, at three
// sizes each: the W6 and W7 scenarios with their headers, the W7 message texts, the W8 databases with the
// W8 texts (interface strings and descriptions), and a W6 saved game written by the save viewer. The peer
// of a load is one read of each file the store loads; the peer of a save is one write plus fsync of each
// file the store saves, from buffers that hold the same bytes and are kept from call to call as the
// store keeps its own (so neither writes from memory it touches for the first time), into a folder of the
// benchmark's own beside the game folder (same file system, but never listed by the store). The peer's
// files exist before its first write, as the game files do before the first save, and both are on disk
// before either is timed.
//
// Every figure is given in CPU time and in wall time, the first call (the first save makes each file's
// previous version, the first load meets a cold cache) beside the steady state: save_ours_cpu_ms,
// save_peer_cpu_ms, save_cpu_ratio (ours / peer), the same in wall time, and each of them again with
// "first_" after the prefix; load_* likewise. A single first save is too noisy to read, so the save's
// first figures are the median of several first saves, each on a game folder written afresh (with
// "_min" and "_max", their range; see FirstCalls). Ours and the peer take turns at going first, so neither
// always meets the disk the other has just kept busy. The safe-save steps alone on the peer's buffers (the
// previous version reused, fsync, exchange, folder fsync for the sets that keep previous versions;
// temporary, fsync, rename, folder fsync otherwise) give commit_cpu_ms and commit_wall_ms, with their
// ratios over the peer: the floor those steps set. BM_CommitSteps times the safe save of one file step by
// step, and BM_SetFlushModes a set flushed file by file or with one syncfs. The store's load and the plain
// read each start from a trimmed heap, so both read into fresh memory as a program opening a game does.

#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "app/W7TextStore.h"
#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7Fixtures.h"
#include "tests/fixtures/W7SaveFixtures.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "tests/fixtures/W8Fixtures.h"
#include "w7/saves/W6SaveFile.h"

#include "PeerRatio.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Gives the heap's free pages at its top back to the system, so the next reads touch fresh memory.
void FreshHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// One read of each file, sized from its length.
std::vector<Bytes> PlainRead(const std::vector<std::string>& paths) {
    std::vector<Bytes> all;
    for (const std::string& path : paths) {
        Bytes bytes;
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat info;
        if (fd >= 0 && ::fstat(fd, &info) == 0) {
            bytes.resize(std::size_t(info.st_size));
            if (::read(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
                bytes.clear();
        }
        if (fd >= 0)
            ::close(fd);
        all.push_back(std::move(bytes));
    }
    return all;
}

// Where the benchmark writes its own copies of the files of a game folder: in a folder beside it (its
// name + "-io"), on the same file system but out of the folders the store lists as it loads; each file
// under its path in the game folder, its name behind tag + "-".
class ScratchFolder {
public:
    explicit ScratchFolder(const fs::path& game) : m_game(game), m_root(game.native() + "-io") {
        fs::remove_all(m_root); // anything an earlier run left
    }
    fs::path Path(const fs::path& file, const char* tag) const {
        const fs::path relative = file.lexically_relative(m_game);
        const fs::path folder = m_root / relative.parent_path();
        fs::create_directories(folder);
        return folder / (std::string(tag) + "-" + relative.filename().string());
    }

private:
    fs::path m_game, m_root;
};

// Each file written to its target and flushed to disk.
void PlainWriteSynced(const std::vector<fs::path>& targets, const std::vector<Bytes>& all) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const int fd = ::open(targets[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            continue;
        if (::write(fd, all[i].data(), all[i].size()) == ssize_t(all[i].size()))
            ::fsync(fd);
        ::close(fd);
    }
}

// How the store commits the files it saves: all as one set (keeping each file's previous version beside
// it), or each file on its own.
enum class Commits { OneKeptSet, EachFile };

// The same bytes through the safe-save steps alone, as the store commits them, to each target, over a
// file of that name as a save replaces one.
void CommitOnly(const std::vector<fs::path>& targets, const std::vector<Bytes>& all, Commits commits) {
    const vl::FolderSyncBatch batch; // as the stores save: the shared folder flushed once
    vl::AtomicFileSet set;
    if (commits == Commits::OneKeptSet)
        set.KeepPreviousVersions();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        set.AddBorrowed(targets[i], all[i].data(), all[i].size());
        if (commits == Commits::EachFile)
            set.Commit();
    }
    set.Commit();
}

// The peers of one store: the plain read of the files it loads, and the plain write and the bare commit
// of the ones it saves, from buffers read once and kept (in the state of the store's own).
class StorePeers {
public:
    StorePeers(const fs::path& game, std::vector<std::string> loaded, const std::vector<std::string>& saved,
               Commits commits)
        : m_loaded(std::move(loaded)), m_commits(commits), m_bytes(PlainRead(saved)) {
        const ScratchFolder scratch(game);
        for (const std::string& path : saved) {
            m_plain.push_back(scratch.Path(path, "plain"));
            m_committed.push_back(scratch.Path(path, "commit"));
        }
        PlainWriteSynced(m_plain, m_bytes);          // a file to replace at each name
        CommitOnly(m_committed, m_bytes, m_commits); // and the previous versions a commit reuses
        bench::FlushToDisk(game.string()); // the game as a user's has long been, and the peer's files
    }
    // One round: the store's load against the plain read, then its save against the plain write. load and
    // save run the store's steps.
    template <typename Load, typename Save> void Round(Load&& load, Save&& save) {
        FreshHeap();
        const bench::Seconds ours = bench::Time(load);
        FreshHeap();
        const bench::Seconds peer = bench::Time([&] { benchmark::DoNotOptimize(PlainRead(m_loaded)); });
        m_load.Add(ours, peer);
        SaveRound(save);
    }
    // A save of ours against the plain write, the two taking turns at going first; then the bare commit.
    template <typename Save> void SaveRound(Save&& save) {
        const auto plain = [&] { PlainWriteSynced(m_plain, m_bytes); };
        m_save.Run(save, plain);
        if (m_save.Calls() > 1) { // the steady state only
            m_commit += bench::Time([&] { CommitOnly(m_committed, m_bytes, m_commits); });
            m_commitPeer += bench::Time(plain);
        }
    }
    // The first save of a store over the game folder these peers were made for, against the plain write:
    // one of the first saves `calls` gathers, each on a game made afresh.
    template <typename Save> void FirstSave(bench::FirstCalls& calls, Save&& save) {
        calls.Run(save, [&] { PlainWriteSynced(m_plain, m_bytes); });
    }
    // The save's first calls are those of firstSaves, its steady state the rounds of these peers.
    void Report(benchmark::State& state, const bench::FirstCalls& firstSaves) const {
        if (m_load.Calls() > 0)
            m_load.Report(state, "load_");
        m_save.ReportSteady(state, "save_");
        firstSaves.Report(state, "save_first_");
        if (m_save.Calls() > 1) {
            const double n = double(m_save.Calls() - 1);
            state.counters["commit_cpu_ms"] = m_commit.cpu * 1e3 / n;
            state.counters["commit_wall_ms"] = m_commit.wall * 1e3 / n;
            state.counters["commit_cpu_ratio"] = m_commitPeer.cpu > 0 ? m_commit.cpu / m_commitPeer.cpu : 0;
            state.counters["commit_wall_ratio"] =
                m_commitPeer.wall > 0 ? m_commit.wall / m_commitPeer.wall : 0;
        }
    }

private:
    std::vector<std::string> m_loaded;
    Commits m_commits;
    std::vector<Bytes> m_bytes;
    std::vector<fs::path> m_plain, m_committed;
    bench::FirstAndSteady m_load, m_save;
    bench::Seconds m_commit, m_commitPeer;
};

// How many first saves each benchmark times, each on a game folder made afresh.
constexpr int kFirstSaves = 5;

// The benchmarks here wait on the disk far more than they use the CPU, so each runs for a wall time
// (UseRealTime) rather than until it has used the CPU time benchmark's default asks: that kept the
// cheapest of them running for many seconds. A store's round is long at the larger sizes; it runs for
// longer, so that its steady state has several rounds.
constexpr double kStoreMinSeconds = 1.0;

// No window: questions are answered Yes (the larger text databases hold more index entries than the
// game reads, and are saved anyway).
void QuietMessageBoxes() {
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdYes; });
}

// ---- W6 and W7 scenarios ----

// A scenario of about scale x 250 KB: range(0) 0 for W6, 1 for W7.
void BM_W6W7ScenarioLoadSave(benchmark::State& state) {
    QuietMessageBoxes();
    const fixtures::W7Game game = state.range(0) == 0 ? fixtures::W7Game::W6 : fixtures::W7Game::W7Dos;
    const int scale = int(state.range(1));
    fixtures::W7Counts counts;
    counts.items = counts.scripts = 500 * scale;
    counts.monsters = counts.incidents = counts.loots = counts.pictures = 16 * scale;
    counts.maps = 2 * scale;
    const fixtures::W7Installation installation = fixtures::BuildW7Installation(game, counts);
    const std::string name = "bench-store-w" + std::to_string(state.range(0)) + "-" + std::to_string(scale);
    // The installation written to a new folder, and the peers of the store over it: the files the store
    // reads, the scenario and its headers first, which are the ones it saves.
    const auto makeGame = [&](const std::string& folder) {
        fixtures::WriteW7Installation(folder, installation);
        std::vector<std::string> loaded;
        for (const char* file : {fixtures::W7ScenarioFileName(game), "master.hdr", "disk.hdr",
                                 fixtures::W7NewGameFileName(game), "palette.def"})
            if (fs::exists(folder + "/" + file))
                loaded.push_back(folder + "/" + file);
        const std::vector<std::string> saved(loaded.begin(), loaded.begin() + 3);
        return std::make_unique<StorePeers>(folder, loaded, saved, Commits::OneKeptSet);
    };
    bool ok = true;
    const auto load = [&](CGameData& data, const std::string& folder) {
        // As the program loads a game: recognised, then loaded, with one listing of the folder.
        const vl::FolderListingScope listings;
        data.SetGamePath(vl::Utf8ToWide(folder));
        ok = data.DetectGame() && data.InitW6W7();
    };
    const auto save = [&](CGameData& data) {
        // An item edit and a grown table: the scenario and both headers are written as one set.
        ok = ok && data.SetItemRecord(1, data.GetItem(1), std::size_t(data.GetRecordSize(W7Table::Items)));
        data.SetDirty(kDirtyHeaders);
        ok = ok && data.SaveAll();
    };
    bench::FirstCalls firstSaves;
    for (int i = 0; i < kFirstSaves && ok; ++i) {
        const std::string folder = fixtures::MakeTempFolder(name + "-first");
        const auto peers = makeGame(folder);
        CGameData data;
        load(data, folder);
        peers->FirstSave(firstSaves, [&] { save(data); });
        TakeDataFileReports();
    }
    if (!ok) {
        state.SkipWithError("the store did not load or save");
        return;
    }
    const std::string folder = fixtures::MakeTempFolder(name);
    const auto peers = makeGame(folder);
    for (auto _ : state) {
        auto data = std::make_unique<CGameData>();
        peers->Round([&] { load(*data, folder); }, [&] { save(*data); });
        TakeDataFileReports();
        if (!ok)
            state.SkipWithError("the store did not load or save");
    }
    peers->Report(state, firstSaves);
}
BENCHMARK(BM_W6W7ScenarioLoadSave)
    ->ArgsProduct({{0, 1}, {1, 4, 16}})
    ->ArgNames({"w7", "scale"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kStoreMinSeconds);

// ---- W7 message texts ----

void BM_W7TextsLoadSave(benchmark::State& state) {
    QuietMessageBoxes();
    const int count = int(state.range(0));
    std::mt19937 random(5);
    const char* words[] = {"the",  "sword", "of",  "a",   "dragon", "king",
                           "gold", "door",  "you", "see", "dark",   "cave"};
    std::vector<fixtures::FixtureText> texts;
    std::vector<std::string> all;
    for (int t = 0; t < count; ++t) {
        fixtures::FixtureText text{std::uint16_t(20000 + t * 2), {}};
        std::string line;
        while (line.size() < 100)
            line += std::string(words[random() % 12]) + " ";
        text.strings.push_back(line);
        all.push_back(line);
        texts.push_back(text);
    }
    const fixtures::HuffmanTree tree = fixtures::BuildHuffmanTreeFor(all);
    const fixtures::MessageDatabase db = fixtures::BuildMessageDatabase(texts, false, &tree);
    const std::string name = "bench-store-texts-" + std::to_string(count);
    // The texts written to a new folder, and the peers of the store over them.
    const auto makeGame = [&](const std::string& folder) {
        fixtures::WriteFile(folder + "/msg.dbs", db.strings);
        fixtures::WriteFile(folder + "/msg.hdr", db.header);
        return std::make_unique<StorePeers>(
            folder, std::vector<std::string>{folder + "/msg.dbs", folder + "/msg.hdr"},
            std::vector<std::string>{folder + "/msg.dbs", folder + "/msg.hdr"}, Commits::OneKeptSet);
    };
    bool ok = true;
    const auto load = [&](CW7TextStore& store, const std::string& folder) {
        // The store asks through its own asker, not the message box handler.
        store.SetAsk([](const std::wstring&, unsigned) { return vl::kIdYes; });
        Bytes s, h;
        std::wstring error;
        ok = vl::ReadWholeFile(folder + "/msg.dbs", s) && vl::ReadWholeFile(folder + "/msg.hdr", h) &&
             store.Load(GameKind::W7Dos, h, std::move(s), error);
    };
    const auto save = [&](CW7TextStore& store, const std::string& folder) {
        store.SetDirty(true);
        ok = ok && store.WriteTexts(folder + "/msg.dbs", folder + "/msg.hdr");
    };
    bench::FirstCalls firstSaves;
    for (int i = 0; i < kFirstSaves && ok; ++i) {
        const std::string folder = fixtures::MakeTempFolder(name + "-first");
        const auto peers = makeGame(folder);
        CW7TextStore store;
        load(store, folder);
        peers->FirstSave(firstSaves, [&] { save(store, folder); });
    }
    if (!ok) {
        state.SkipWithError("the texts did not load or save");
        return;
    }
    const std::string folder = fixtures::MakeTempFolder(name);
    const auto peers = makeGame(folder);
    for (auto _ : state) {
        CW7TextStore store;
        peers->Round([&] { load(store, folder); }, [&] { save(store, folder); });
        if (!ok)
            state.SkipWithError("the texts did not load or save");
    }
    peers->Report(state, firstSaves);
    state.counters["bytes"] = double(db.strings.size() + db.header.size());
}
BENCHMARK(BM_W7TextsLoadSave)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->ArgName("texts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kStoreMinSeconds);

// ---- W6 saved games ----

// A W6 saved game of 20 x scale maps (about 64 KB at scale 1), loaded in the save viewer and written as a
// copy of its own (the viewer never writes over the file it read), again and again over the copy an
// earlier save left.
void BM_W6SavedGameSave(benchmark::State& state) {
    const int maps = 20 * int(state.range(0));
    const Bytes bytes = fixtures::BuildW6Save({.maps = maps, .characters = 6});
    const std::string name = "bench-store-w6-save-" + std::to_string(maps);
    // The saved game and the copy an earlier save left, written to a new folder, and the peers of the
    // viewer's save of the copy.
    const auto makeGame = [&](const fs::path& folder) {
        fixtures::WriteFile((folder / "SAVEGAME.DAT").string(), bytes);
        fixtures::WriteFile((folder / "COPY.DAT").string(), bytes);
        return std::make_unique<StorePeers>(folder, std::vector<std::string>{},
                                            std::vector<std::string>{(folder / "COPY.DAT").string()},
                                            Commits::OneKeptSet);
    };
    bench::FirstCalls firstSaves;
    bool ok = true;
    for (int i = 0; i < kFirstSaves && ok; ++i) {
        const fs::path folder = fixtures::MakeTempFolder(name + "-first");
        const auto peers = makeGame(folder);
        CW6SaveFile save(maps);
        ok = save.Load((folder / "SAVEGAME.DAT").wstring());
        peers->FirstSave(firstSaves, [&] { ok = ok && save.WriteFile((folder / "COPY.DAT").wstring()); });
    }
    const fs::path folder = fixtures::MakeTempFolder(name);
    const auto peers = makeGame(folder);
    CW6SaveFile save(maps);
    if (!ok || !save.Load((folder / "SAVEGAME.DAT").wstring())) {
        state.SkipWithError("the saved game did not load or was not written");
        return;
    }
    for (auto _ : state) {
        peers->SaveRound([&] { ok = save.WriteFile((folder / "COPY.DAT").wstring()); });
        if (!ok)
            state.SkipWithError("the saved game was not written");
    }
    peers->Report(state, firstSaves);
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_W6SavedGameSave)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->ArgName("scale")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kStoreMinSeconds);

// ---- W8 databases and texts ----

constexpr std::uint16_t kKey = 0x2B17;

// The data.slf of a game of scale x (500 items, 250 monsters, 125 NPCs, 40 of each other table, 1,000
// strings and 500 descriptions of each kind).
Bytes BuildW8Slf(int scale) {
    std::vector<Bytes> items, monsters, npcs, spells, missiles, loot, facts, levels, encounters;
    for (int i = 0; i < 500 * scale; ++i)
        items.push_back(fixtures::W8ItemRecord("Item " + std::to_string(i), i % 26, i));
    for (int i = 0; i < 250 * scale; ++i)
        monsters.push_back(fixtures::W8MonsterRecord("Monster " + std::to_string(i), i));
    for (int i = 0; i < 125 * scale; ++i)
        npcs.push_back(fixtures::W8NpcRecord(i, "Npc " + std::to_string(i), "NPC" + std::to_string(i),
                                             std::vector<std::pair<int, int>>(std::size_t(i % 12), {1, 1})));
    for (int i = 0; i < 40 * scale; ++i) {
        spells.push_back(fixtures::W8SpellRecord("Spell", 1, 1));
        missiles.push_back(fixtures::W8MissileRecord("Missile", 1.0f));
        loot.push_back(fixtures::W8LootTableRecord("Loot" + std::to_string(i), {{0, 1}}));
        facts.push_back(fixtures::W8FactRecord(i, "FACT"));
        levels.push_back(fixtures::W8LevelRecord("level"));
        encounters.push_back(fixtures::W8EncounterTableRecord("E", {{1, 70, 1, "a.msf"}, {2, 30, 2, ""}}));
    }
    std::vector<std::string> strings, descriptions;
    for (int i = 0; i < 1000 * scale; ++i)
        strings.push_back("Interface string number " + std::to_string(i));
    for (int i = 0; i < 500 * scale; ++i)
        descriptions.push_back("A description of thing " + std::to_string(i) + ", long enough to be read.");
    return fixtures::BuildSlf({{"databases\\items.dbs", fixtures::W8Database(items)},
                               {"databases\\spelltables.dbs", fixtures::W8Database(spells, -1, true)},
                               {"databases\\monsters.dbs", fixtures::W8Database(monsters)},
                               {"databases\\itemtables.dbs", fixtures::W8Database(loot, 4)},
                               {"databases\\missiletables.dbs", fixtures::W8Database(missiles, -1, true)},
                               {"databases\\fact.dbs", fixtures::W8Database(facts)},
                               {"databases\\levels.dbs", fixtures::W8Database(levels)},
                               {"databases\\npc.dbs", fixtures::W8Database(npcs)},
                               {"databases\\encountertables.dbs", fixtures::W8Database(encounters, 0)},
                               {"databases\\itemdesc.dbs", fixtures::W8DescriptionFile(descriptions)},
                               {"databases\\spelldesc.dbs", fixtures::W8DescriptionFile(descriptions)},
                               {"strings\\stringdata.dat", fixtures::W8StringDataFile(strings, kKey)}});
}

const W8DirtyFlag kW8Flags[] = {W8DirtyFlag::Items,
                                W8DirtyFlag::Monsters,
                                W8DirtyFlag::Loot,
                                W8DirtyFlag::Npcs,
                                W8DirtyFlag::ItemDescriptions,
                                W8DirtyFlag::SpellDescriptions,
                                W8DirtyFlag::EncounterTables,
                                W8DirtyFlag::Strings,
                                W8DirtyFlag::Spells,
                                W8DirtyFlag::Missiles,
                                W8DirtyFlag::Facts};

bool LoadW8(CW8GameStore& store) {
    const bool ok = store.OpenW8Files();
    return ok && !store.GetW8Strings().empty() && !store.GetW8ItemDescriptions().empty() &&
           !store.GetW8SpellDescriptions().empty();
}

bool SaveW8(CW8GameStore& store) {
    for (W8DirtyFlag flag : kW8Flags)
        store.SetDirty(flag);
    return store.SaveAll();
}

void BM_W8DatabasesAndTextsLoadSave(benchmark::State& state) {
    QuietMessageBoxes();
    const Bytes slf = BuildW8Slf(int(state.range(0)));
    const std::string name = "bench-store-w8-" + std::to_string(state.range(0));
    const auto settingsFor = [](const std::string& folder) {
        W8StoreSettings settings;
        settings.gamePath = fs::path(folder).wstring();
        settings.text.scrambleKey = kKey;
        return settings;
    };
    // The game written to a new folder and saved once: from then on the store loads the loose files it
    // writes, which plain I/O reads too. Null when the store did not load or save.
    std::vector<std::string> files;
    const auto makeGame = [&](const std::string& folder) -> std::unique_ptr<StorePeers> {
        fixtures::WriteFile(folder + "/data/data.slf", slf);
        CW8GameStore store(settingsFor(folder));
        if (!LoadW8(store) || !SaveW8(store))
            return nullptr;
        files.clear();
        for (const auto& entry : fs::recursive_directory_iterator(folder + "/data"))
            if (entry.is_regular_file() && entry.path().extension() != ".slf")
                files.push_back(entry.path().string());
        return std::make_unique<StorePeers>(folder, files, files, Commits::EachFile);
    };
    bench::FirstCalls firstSaves;
    bool ok = true;
    for (int i = 0; i < kFirstSaves && ok; ++i) {
        const std::string folder = fixtures::MakeTempFolder(name + "-first");
        const auto peers = makeGame(folder);
        CW8GameStore store(settingsFor(folder));
        ok = peers && LoadW8(store);
        if (ok)
            peers->FirstSave(firstSaves, [&] { ok = SaveW8(store); });
    }
    const std::string folder = fixtures::MakeTempFolder(name);
    const auto peers = ok ? makeGame(folder) : nullptr;
    if (!peers) {
        state.SkipWithError("the W8 store did not load or save");
        return;
    }
    for (auto _ : state) {
        auto store = std::make_unique<CW8GameStore>(settingsFor(folder));
        peers->Round([&] { ok = LoadW8(*store); }, [&] { ok = ok && SaveW8(*store); });
        if (!ok)
            state.SkipWithError("the W8 store did not load or save");
    }
    peers->Report(state, firstSaves);
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_W8DatabasesAndTextsLoadSave)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->ArgName("scale")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kStoreMinSeconds);

// ---- the safe-save steps one by one ----

// Where the time of a safe save of one file goes, step by step, against a plain rewrite of the same bytes
// with fsync (open with truncation, write, fsync, close). The steps are those of a commit of a set: a new
// temporary (created exclusively), its write, its fsync and close, a hard link keeping the old file, the
// rename over the target, the folder's fsync, and the removal of the kept link (which frees the old
// file's blocks). A single file needs no kept link (single:1): its commit skips the link and its removal,
// and the rename frees the old blocks instead. Each step is a counter in ms; step_ratio_* is the step over
// the plain rewrite, commit_ratio all steps over it.
void BM_CommitSteps(benchmark::State& state) {
    const std::size_t size = std::size_t(state.range(0));
    const bool single = state.range(1) != 0;
    const fs::path folder = fixtures::MakeTempFolder("bench-commit-steps-" + std::to_string(size));
    const std::string target = (folder / "file.dat").string(), plain = (folder / "plain.dat").string();
    const std::string temp = (folder / ".file.dat.tmp").string(),
                      backup = (folder / ".file.dat.bak").string();
    const Bytes bytes(size, 0x5A);
    fixtures::WriteFile(target, bytes);
    fixtures::WriteFile(plain, bytes);
    const char* names[] = {"create", "write", "fsync", "close", "link", "rename", "folder_fsync", "unlink"};
    double steps[8] = {}, rewrite = 0;
    for (auto _ : state) {
        int fd = -1;
        steps[0] += bench::CpuTime(
            [&] { fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644); });
        steps[1] += bench::CpuTime([&] { benchmark::DoNotOptimize(::write(fd, bytes.data(), size)); });
        steps[2] += bench::CpuTime([&] { ::fsync(fd); });
        steps[3] += bench::CpuTime([&] { ::close(fd); });
        if (!single)
            steps[4] += bench::CpuTime([&] { ::link(target.c_str(), backup.c_str()); });
        steps[5] += bench::CpuTime([&] { ::rename(temp.c_str(), target.c_str()); });
        steps[6] += bench::CpuTime([&] {
            const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::fsync(dir);
            ::close(dir);
        });
        if (!single)
            steps[7] += bench::CpuTime([&] { ::unlink(backup.c_str()); });
        rewrite += bench::CpuTime([&] {
            const int out = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            benchmark::DoNotOptimize(::write(out, bytes.data(), size));
            ::fsync(out);
            ::close(out);
        });
    }
    const double n = double(state.iterations() > 0 ? state.iterations() : 1);
    double total = 0;
    for (int i = 0; i < 8; ++i) {
        state.counters[std::string(names[i]) + "_ms"] = steps[i] * 1e3 / n;
        state.counters[std::string("step_ratio_") + names[i]] = rewrite > 0 ? steps[i] / rewrite : 0;
        total += steps[i];
    }
    state.counters["rewrite_ms"] = rewrite * 1e3 / n;
    state.counters["commit_ratio"] = rewrite > 0 ? total / rewrite : 0;
}
BENCHMARK(BM_CommitSteps)
    ->ArgsProduct({{4 << 10, 64 << 10, 1 << 20}, {0, 1}})
    ->ArgNames({"bytes", "single"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A set of several files flushed two ways, against a plain rewrite of each with fsync: range(2) 0 flushes
// each temporary with fsync and the folder once (as the stores save), 1 writes every temporary and then
// flushes the whole file system once with syncfs before the renames and once after. CPU and wall times are
// both printed: syncfs leaves the writing back to the kernel's flusher threads, so its CPU time alone
// leaves that work out. range(3) is the MB of other data waiting on the same file system (written by
// "another program" before each round and not flushed), as a user's machine often has: syncfs must write
// all of it before it returns, where an fsync of our own files does not.
void BM_SetFlushModes(benchmark::State& state) {
    const std::size_t size = std::size_t(state.range(0));
    const int files = int(state.range(1));
    const bool syncfs = state.range(2) != 0;
    const std::size_t others = std::size_t(state.range(3)) << 20;
    const fs::path folder = fixtures::MakeTempFolder("bench-flush-modes-" + std::to_string(size));
    const std::string otherFile = fixtures::MakeTempFolder("bench-flush-modes-others") + "/waiting";
    const Bytes otherBytes(others > 0 ? 1u << 20 : 0, 0x33);
    const Bytes bytes(size, 0x5A);
    std::vector<std::string> targets, temps, plains;
    for (int i = 0; i < files; ++i) {
        targets.push_back((folder / ("file" + std::to_string(i))).string());
        temps.push_back((folder / (".file" + std::to_string(i) + ".tmp")).string());
        plains.push_back((folder / ("plain" + std::to_string(i))).string());
        fixtures::WriteFile(targets.back(), bytes);
        fixtures::WriteFile(plains.back(), bytes);
    }
    double cpu = 0, wall = 0, plainCpu = 0, plainWall = 0;
    const auto now = bench::WallSeconds;
    for (auto _ : state) {
        if (others > 0) {
            const int out = ::open(otherFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            for (std::size_t written = 0; written < others; written += otherBytes.size())
                benchmark::DoNotOptimize(::write(out, otherBytes.data(), otherBytes.size()));
            ::close(out);
        }
        double start = now(), cpuStart = bench::CpuSeconds();
        std::vector<int> fds;
        for (int i = 0; i < files; ++i) {
            const int fd =
                ::open(temps[std::size_t(i)].c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            benchmark::DoNotOptimize(::write(fd, bytes.data(), size));
            if (!syncfs)
                ::fsync(fd);
            fds.push_back(fd);
        }
        if (syncfs)
            ::syncfs(fds.front());
        for (int fd : fds)
            ::close(fd);
        for (int i = 0; i < files; ++i)
            ::rename(temps[std::size_t(i)].c_str(), targets[std::size_t(i)].c_str());
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (syncfs)
            ::syncfs(dir);
        else
            ::fsync(dir);
        ::close(dir);
        cpu += bench::CpuSeconds() - cpuStart;
        wall += now() - start;
        start = now();
        cpuStart = bench::CpuSeconds();
        for (int i = 0; i < files; ++i) {
            const int out =
                ::open(plains[std::size_t(i)].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            benchmark::DoNotOptimize(::write(out, bytes.data(), size));
            ::fsync(out);
            ::close(out);
        }
        plainCpu += bench::CpuSeconds() - cpuStart;
        plainWall += now() - start;
    }
    fs::remove(otherFile);
    const double n = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["cpu_ms"] = cpu * 1e3 / n;
    state.counters["wall_ms"] = wall * 1e3 / n;
    state.counters["plain_cpu_ms"] = plainCpu * 1e3 / n;
    state.counters["plain_wall_ms"] = plainWall * 1e3 / n;
    state.counters["cpu_ratio"] = plainCpu > 0 ? cpu / plainCpu : 0;
    state.counters["wall_ratio"] = plainWall > 0 ? wall / plainWall : 0;
}
BENCHMARK(BM_SetFlushModes)
    ->ArgsProduct({{4 << 10, 64 << 10, 1 << 20}, {3, 11}, {0, 1}, {0}})
    ->ArgsProduct({{64 << 10}, {3}, {0, 1}, {64}})
    ->ArgNames({"bytes", "files", "syncfs", "others_mb"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
