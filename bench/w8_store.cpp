// Durereda 8 store speed: indexing an archive of 50,000 entries and a 500 MB sparse archive, each as a
// ratio to one plain read of the same directory bytes, and opening a synthetic game with 2,000 items,
// 1,000 monsters and 500 NPCs (the archive index and the nine databases).

#include "app/SlfIndex.h"
#include "app/W8GameStore.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8Fixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Measures how fast an archive directory is indexed and how fast a whole synthetic game opens. For
// indexing, MakeArchive writes an archive with a real directory but no entry data,
// PlainDirectoryReadSeconds times raw reads of that directory, and IndexArchive divides the
// indexing time by that baseline, so the baseline must be taken while the file still exists. The
// game benchmark instead writes one archive of generated databases to a temporary folder and opens
// a new store on it in each pass.
constexpr std::size_t kEntry = 280;

// An archive of count entries whose directory ends a file of length bytes (sparse when length is large).
std::string MakeArchive(const std::string& name, std::size_t count, std::size_t length) {
    std::string folder = fixtures::MakeTempFolder("bench_w8_store");
    std::string path = folder + "/" + name;
    fixtures::ByteBuilder directory;
    // The length must cover 516 leading bytes plus 280 per entry, and count must not be zero;
    // otherwise these unsigned subtractions wrap or the division fails.
    const std::size_t dataEnd = length - count * kEntry;
    const std::size_t step = (dataEnd - 516) / count;
    for (std::size_t i = 0; i < count; ++i) {
        char entryName[64];
        // The folder number changes with each entry and repeats after 500, while the file number
        // keeps names unique: entry 1234 is Folder234\File001234.dat.
        std::snprintf(entryName, sizeof entryName, "Folder%03zu\\File%06zu.dat", i % 500, i);
        // The fields add up to kEntry: 256 bytes of name, 4 of offset, 4 of size and 16 of filler.
        // Offsets are 32-bit, so the data must stay below 4 GB.
        directory.text(entryName, 256).u32(std::uint32_t(516 + i * step)).u32(std::uint32_t(step)).fill(16);
    }
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    // The count is stored low byte first, 50,000 becoming 50 C3 00 00 in hex. The top byte is
    // fixed at zero, which limits count to 16,777,215.
    std::uint8_t countBytes[4] = {std::uint8_t(count), std::uint8_t(count >> 8), std::uint8_t(count >> 16),
                                  0};
    // ftruncate sets the full length without writing the gap, which is what keeps a large file
    // sparse. The chain stops at the first failure, and a short write counts as one.
    bool ok =
        fd >= 0 && ::ftruncate(fd, off_t(length)) == 0 && ::pwrite(fd, countBytes, 4, 512) == 4 &&
        ::pwrite(fd, directory.data().data(), directory.size(), off_t(dataEnd)) == ssize_t(directory.size());
    if (fd >= 0)
        ::close(fd);
    return ok ? path : std::string();
}

// Returns the mean of 20 rounds, each including open, seek and close as well as the read. The
// buffer is allocated before the clock starts, so its cost stays out of the baseline.
double PlainDirectoryReadSeconds(const std::string& path, std::size_t count) {
    std::vector<std::uint8_t> buffer(count * kEntry);
    auto start = std::chrono::steady_clock::now();
    const int rounds = 20;
    for (int i = 0; i < rounds; ++i) {
        int fd = ::open(path.c_str(), O_RDONLY);
        off_t length = ::lseek(fd, 0, SEEK_END);
        // The directory is the last part of the file, so its start is found by counting back from
        // the end.
        benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), length - off_t(buffer.size())));
        ::close(fd);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void IndexArchive(benchmark::State& state, std::size_t count, std::size_t length) {
    const std::string path = MakeArchive("big.slf", count, length);
    if (path.empty()) {
        state.SkipWithError("cannot write the archive");
        return;
    }
    const double plain = PlainDirectoryReadSeconds(path, count);
    const std::wstring widePath = fs::path(path).wstring();
    double total = 0;
    for (auto _ : state) {
        // A separate clock gives seconds that can be divided by the plain read. It stops before
        // the index is destroyed, so teardown counts in the benchmark's own time but not in the
        // two counters.
        auto start = std::chrono::steady_clock::now();
        SlfIndex index;
        std::wstring error;
        if (!index.LoadFile(widePath, L"\\data\\data.slf", false, error) || index.Size() != count)
            state.SkipWithError("index failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(index);
    }
    state.counters["ms_per_index"] = 1000.0 * total / double(state.iterations());
    // If 10 passes take 0.5 s in total and the plain read 0.005 s, an index takes 50 ms and the
    // ratio is 10.
    state.counters["ratio_to_plain_read"] = (total / double(state.iterations())) / plain;
    fs::remove(path);
}

void BM_Index50000Entries(benchmark::State& state) {
    // Leaves exactly 16 data bytes per entry, so the file is 14,800,516 bytes long and nearly all
    // directory.
    IndexArchive(state, 50000, 516 + 50000 * (16 + kEntry));
}
BENCHMARK(BM_Index50000Entries)->Unit(benchmark::kMillisecond);

void BM_Index500MBSparseArchive(benchmark::State& state) {
    // 524,288,000 bytes shared by 20,000 entries gives each a size of 25,934, with the directory
    // taking only the last 5,600,000 bytes.
    IndexArchive(state, 20000, 500u << 20);
}
BENCHMARK(BM_Index500MBSparseArchive)->Unit(benchmark::kMillisecond);

void BM_OpenSyntheticGame(benchmark::State& state) {
    const std::string folder = fixtures::MakeTempFolder("bench_w8_game");
    using fixtures::Bytes;
    std::vector<Bytes> items, monsters, npcs, spells, missiles, loot, facts, levels, encounters;
    for (int i = 0; i < 2000; ++i)
        items.push_back(fixtures::W8ItemRecord("Item " + std::to_string(i), i % 26, i));
    for (int i = 0; i < 1000; ++i)
        monsters.push_back(fixtures::W8MonsterRecord("Monster " + std::to_string(i), i));
    // The pair list grows from 0 to 11 elements and starts again, so the records include both
    // empty and longer lists.
    for (int i = 0; i < 500; ++i)
        npcs.push_back(fixtures::W8NpcRecord(i, "Npc " + std::to_string(i), "NPC" + std::to_string(i),
                                             std::vector<std::pair<int, int>>(std::size_t(i % 12), {1, 1})));
    for (int i = 0; i < 150; ++i) {
        spells.push_back(fixtures::W8SpellRecord("Spell", 1, 1));
        missiles.push_back(fixtures::W8MissileRecord("Missile", 1.0f));
        loot.push_back(fixtures::W8LootTableRecord("Loot" + std::to_string(i), {{0, 1}}));
        facts.push_back(fixtures::W8FactRecord(i, "FACT"));
        levels.push_back(fixtures::W8LevelRecord("level"));
        encounters.push_back(fixtures::W8EncounterTableRecord("E", {{1, 70, 1, "a.msf"}, {2, 30, 2, ""}}));
    }
    fixtures::WriteFile(
        folder + "/data/data.slf",
        fixtures::BuildSlf({{"databases\\items.dbs", fixtures::W8Database(items)},
                            {"databases\\spelltables.dbs", fixtures::W8Database(spells, -1, true)},
                            {"databases\\monsters.dbs", fixtures::W8Database(monsters)},
                            {"databases\\itemtables.dbs", fixtures::W8Database(loot, 4)},
                            {"databases\\missiletables.dbs", fixtures::W8Database(missiles, -1, true)},
                            {"databases\\fact.dbs", fixtures::W8Database(facts)},
                            {"databases\\levels.dbs", fixtures::W8Database(levels)},
                            {"databases\\npc.dbs", fixtures::W8Database(npcs)},
                            {"databases\\encountertables.dbs", fixtures::W8Database(encounters, 0)}}));
    // The game path is the folder above data/data.slf, not the archive itself.
    W8StoreSettings settings;
    settings.gamePath = fs::path(folder).wstring();
    for (auto _ : state) {
        CW8GameStore store(settings);
        // The NPC count must match the 500 records generated above; change both together.
        if (!store.OpenW8Files() || store.GetCount(W8Database::Npcs) != 500)
            state.SkipWithError("open failed");
        // 1999 is the index of the last of the 2,000 items.
        benchmark::DoNotOptimize(store.GetItem(1999));
    }
}
BENCHMARK(BM_OpenSyntheticGame)->Unit(benchmark::kMillisecond);

} // namespace
