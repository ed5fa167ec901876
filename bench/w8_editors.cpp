// Durereda 8 record editors on a synthetic game of 2,000 items, 1,000 monsters, 500 NPCs and 150 spells
// and missiles: one record switch of the item, spell and missile editors (loading the record and
// building its usage lists), and an encounter table Apply that grows a table at the front of a 1 MB
// encounter table database, so every later table moves.

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/W8Fixtures.h"
#include "w8/editors/W8EncounterEditController.h"
#include "w8/editors/W8ItemEditController.h"
#include "w8/editors/W8MissileEditController.h"
#include "w8/editors/W8SpellEditController.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

constexpr int kItems = 2000;
constexpr int kMonsters = 1000;
constexpr int kEncounterTables = 2200; // 472 bytes each with three entries: about 1 MB

// The demo game with its databases replaced by large loose copies (loose files come before the archive).
CGameData& Game() {
    static std::unique_ptr<CGameData> game = [] {
        const std::string root =
            fixtures::WriteDemoGame(fixtures::MakeTempFolder("bench_w8_editors"), fixtures::DemoGame::W8);
        std::vector<Bytes> items, monsters, npcs, spells, missiles, encounters;
        for (int i = 0; i < kItems; ++i) {
            Bytes item = fixtures::W8ItemRecord("Item " + std::to_string(i), 2 + i % 3, i, 272);
            item[99] = std::uint8_t(i % 150);  // spell
            item[204] = std::uint8_t(i % 150); // missile
            items.push_back(item);
        }
        for (int i = 0; i < kMonsters; ++i) {
            Bytes monster = fixtures::W8MonsterRecord("Monster " + std::to_string(i), i);
            monster[224] = 30; // casts spells
            for (int s = 0; s < 10; ++s)
                monster[333 + s] = std::uint8_t((i + s) % 150);
            monsters.push_back(monster);
        }
        for (int i = 0; i < 500; ++i)
            npcs.push_back(
                fixtures::W8NpcRecord(i, "Npc " + std::to_string(i), "NPC" + std::to_string(i), {}));
        for (int i = 0; i < 150; ++i) {
            spells.push_back(fixtures::W8SpellRecord("Spell " + std::to_string(i), 1, 1));
            missiles.push_back(fixtures::W8MissileRecord("Missile " + std::to_string(i), 1.0f));
        }
        for (int i = 0; i < kEncounterTables; ++i)
            encounters.push_back(fixtures::W8EncounterTableRecord(
                "Table " + std::to_string(i), {{1, 70, 1, "a.msf"}, {2, 20, 2, ""}, {3, 10, 3, "c.msf"}}));
        const std::string databases = root + "/data/databases/";
        fs::create_directories(databases);
        fixtures::WriteFile(databases + "items.dbs", fixtures::W8Database(items));
        fixtures::WriteFile(databases + "monsters.dbs", fixtures::W8Database(monsters));
        fixtures::WriteFile(databases + "npc.dbs", fixtures::W8Database(npcs));
        fixtures::WriteFile(databases + "spelltables.dbs", fixtures::W8Database(spells, -1, true));
        fixtures::WriteFile(databases + "missiletables.dbs", fixtures::W8Database(missiles, -1, true));
        fixtures::WriteFile(databases + "encountertables.dbs", fixtures::W8Database(encounters, 0));
        auto data = std::make_unique<CGameData>();
        data->SetGamePath(fs::path(root).wstring());
        if (!data->DetectGame() || !data->IsW8())
            std::abort();
        return data;
    }();
    return *game;
}

// Switches the editor through its records (next gives the record after one), each switch loading the
// record and building what its usage lists show.
template <class Controller, class Usage>
void SwitchRecords(benchmark::State& state, int first, int (*next)(int), Usage usage) {
    Controller edit(Game());
    int record = first;
    for (auto _ : state) {
        edit.Load(record);
        usage(edit);
        record = next(record);
    }
}

void BM_ItemEditorRecordSwitch(benchmark::State& state) {
    SwitchRecords<CW8ItemEditController>(
        state, 0, [](int item) { return (item + 37) % kItems; },
        [](CW8ItemEditController& edit) { benchmark::DoNotOptimize(edit.FindUsage()); });
}
BENCHMARK(BM_ItemEditorRecordSwitch)->Unit(benchmark::kMillisecond);

void BM_SpellEditorRecordSwitch(benchmark::State& state) {
    SwitchRecords<CW8SpellEditController>(
        state, 1, [](int spell) { return spell % 149 + 1; },
        [](CW8SpellEditController& edit) {
            benchmark::DoNotOptimize(edit.FindItems());
            benchmark::DoNotOptimize(edit.FindMonsters());
        });
}
BENCHMARK(BM_SpellEditorRecordSwitch)->Unit(benchmark::kMillisecond);

void BM_MissileEditorRecordSwitch(benchmark::State& state) {
    SwitchRecords<CW8MissileEditController>(
        state, 0, [](int missile) { return (missile + 1) % 150; },
        [](CW8MissileEditController& edit) { benchmark::DoNotOptimize(edit.FindUsage()); });
}
BENCHMARK(BM_MissileEditorRecordSwitch)->Unit(benchmark::kMillisecond);

// Each round adds an entry to the first table and applies, then removes it and applies again: two stores
// of a resized table at the front of the database.
void BM_EncounterApplyResizing1MB(benchmark::State& state) {
    CW8EncounterEditController edit(Game());
    const W8DatabaseFile& file = Game().GetW8Store()->Database(W8Database::EncounterTables);
    state.counters["database_bytes"] = double(file.Bytes().size());
    edit.Load(0);
    for (auto _ : state) {
        edit.AddEntry(0);
        if (!edit.Apply())
            state.SkipWithError("apply refused");
        edit.DeleteEntry(3);
        if (!edit.Apply())
            state.SkipWithError("apply refused");
    }
    state.counters["time_per_apply"] = benchmark::Counter(
        2.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EncounterApplyResizing1MB)->Unit(benchmark::kMillisecond);

} // namespace
