// The W8 monster editor's rules at the sizes of a full game: switching to a monster (loading the record,
// every text of its pages, its loot rows, its companions and its model script with the model choice) and
// a name search that finds nothing, with 100 and 1,000 monsters, so growth shows. The window adds its
// controls on top; the target is 100 ms per switch.

#include "app/FilePaths.h"
#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "browsers/RecordCreation.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/W8Fixtures.h"
#include "w8/editors/W8MonsterEditController.h"
#include "w8/models/W8AnimationDescriptor.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>

namespace {

constexpr int kNumberCount = int(W8MonsterNumber::SpecialAttackCooldown) + 1;

// The demo game grown to `monsters` monsters, each a copy of the demo's crawler or wisp.
CGameData& GameWith(int monsters) {
    static std::map<int, std::unique_ptr<CGameData>> games;
    std::unique_ptr<CGameData>& game = games[monsters];
    if (!game) {
        vl::SetMessageBoxHandler(
            [](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdNo; });
        const std::string root = fixtures::WriteDemoGame(fixtures::MakeTempFolder("bench_w8_monster_editor"),
                                                         fixtures::DemoGame::W8);
        SetGameFolder(std::filesystem::path(root).wstring());
        game = std::make_unique<CGameData>();
        game->SetGamePath(std::filesystem::path(root).wstring());
        if (!game->DetectGame())
            return *game;
        while (game->GetMonsterCount() < monsters)
            if (NewW8MonsterFrom(*game, game->GetMonsterCount() % 2) < 0)
                break;
    }
    return *game;
}

void SwitchMonster(benchmark::State& state) {
    CGameData& game = GameWith(int(state.range(0)));
    CW8MonsterEditController edit(game);
    int monster = 0;
    for (auto _ : state) {
        edit.Load(monster);
        monster = (monster + 1) % edit.GetCount();
        for (int n = 0; n < kNumberCount; ++n)
            for (int e = 0; e < GetW8MonsterElementCount(W8MonsterNumber(n)); ++e)
                benchmark::DoNotOptimize(edit.GetNumberText(W8MonsterNumber(n), e));
        for (int name = 0; name < 4; ++name)
            benchmark::DoNotOptimize(edit.GetName(name));
        for (int companion = 0; companion < 2; ++companion)
            benchmark::DoNotOptimize(edit.GetCompanionName(companion));
        benchmark::DoNotOptimize(edit.GetLootRows());
        benchmark::DoNotOptimize(edit.GetExperienceText());
        W8AnimationDescriptor descriptor;
        edit.LoadModelScript(descriptor);
        benchmark::DoNotOptimize(GetW8MonsterModelChoice(descriptor));
    }
    state.counters["monsters"] = double(edit.GetCount());
}
BENCHMARK(SwitchMonster)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void FindNothing(benchmark::State& state) {
    CGameData& game = GameWith(int(state.range(0)));
    CW8MonsterEditController edit(game);
    for (auto _ : state)
        benchmark::DoNotOptimize(edit.Find(L"no such monster", 0, 1));
    state.counters["monsters"] = double(edit.GetCount());
}
BENCHMARK(FindNothing)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
