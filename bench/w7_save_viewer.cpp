// The save viewer's work per live tick without the window: the combat viewer's rows of a full fight (seven
// groups of nine, meant to stay under 10 ms), one re-read of a followed game with the snapshot rotation
// and the comparison of the changed character (meant to stay under 20 ms; the panel adds its redraw), and
// the world viewer's auto-map (meant to stay under 20 ms).

#include "platform/ByteOrder.h"
#include "tests/fixtures/W7SaveFixtures.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "w7/maps/W7Map.h"
#include "w7/maps/W7MapPainter.h"
#include "w7/saves/CombatView.h"
#include "w7/saves/SaveViewerSession.h"
#include "w7/saves/W7SaveFile.h"
#include "w7/saves/WorldView.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

saves::CombatTexts Texts() {
    saves::CombatTexts texts;
    texts.spellName = [](int spell) { return L"Spell " + std::to_wstring(spell); };
    texts.attackActions = {L"Swing", L"Thrust", L"Cleave", L"casts"};
    texts.actions3000 = {L"a", L"b", L"parries", L"d", L"uses", L"special", L"hides", L"guards", L"runs"};
    texts.conditionName = [](int k) { return L"Condition " + std::to_wstring(k); };
    texts.monsterAttack = [](const std::uint8_t*, int attack, int) {
        return L"claws " + std::to_wstring(attack);
    };
    return texts;
}

void CombatRowsOfAFullFight(benchmark::State& state) {
    fixtures::W7FightFixture fight(6);
    fight.SetRound(13, 12, 3, 2);
    for (int g = 0; g < 7; ++g) {
        fight.SetGroup(g, 9, 10 + g, "Orc", "Orcs");
        for (int m = 0; m < 9; ++m) {
            fight.SetMember(g, m, 5, 20 + m, 30);
            std::uint8_t* member = fight.Member(g, m);
            member[24] = std::uint8_t(10 + m);
            member[26] = std::uint8_t(5 + m);
            member[14 + m % 10] = 3;
        }
    }
    CW7SaveFile save;
    save.LoadGameImage(fight.image.data(), fight.image.size());
    const saves::CombatTexts texts = Texts();
    saves::CombatView view;
    int tick = 0;
    for (auto _ : state) {
        // One member changes every tick, as in a real fight.
        fight.SetMember(tick % 7, tick % 9, 5, tick % 30, 30);
        ++tick;
        state.PauseTiming();
        save.LoadGameImage(fight.image.data(), fight.image.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(view.Refresh(&save, texts).partyChanged);
    }
}
BENCHMARK(CombatRowsOfAFullFight)->Unit(benchmark::kMicrosecond);

// The followed game's memory, which the session re-reads at every tick.
std::vector<std::uint8_t>* gGame = nullptr;

class BenchGameSave : public CW7SaveFile {
public:
    bool Refresh() override { return LoadGameImage(gGame->data(), gGame->size()); }
};

void FollowTickWithAChangedCharacter(benchmark::State& state) {
    auto memory = fixtures::BuildW7GameMemory(6, 3);
    gGame = &memory.image;
    saves::SaveViewerSession session(
        [] { return std::make_unique<BenchGameSave>(); },
        [](const std::string& name) { return std::wstring(name.begin(), name.end()); });
    const std::wstring attach = CW6W7SaveFileBase::kAttachFileName;
    session.Read(attach, false);
    session.Read(attach, false);
    std::uint16_t hp = 1;
    for (auto _ : state) {
        vl::StoreU16(memory.image.data() + 1458 + 24, ++hp);
        session.Read(attach, false);
        benchmark::DoNotOptimize(session.Current().CompareCharacter(0, session.Previous()));
    }
    gGame = nullptr;
}
BENCHMARK(FollowTickWithAChangedCharacter)->Unit(benchmark::kMicrosecond);

// What the world viewer does when a read changes the party's place: the party's mapping level, its map
// loaded into the working copy and the 15 x 15 cells around the party drawn, every cell explored and walls
// everywhere. The argument is the mapping level drawn with, which decides how many kinds of features show.
void AutoMapOfTheWorldViewer(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = fixtures::BuildW7DemoSave();
    // The demo save's world block follows its two map changes and two dropped items.
    const std::size_t world = 844 + 2 * 6 + 2 * 8;
    std::fill_n(bytes.begin() + long(world + 128), 128, 0xFF);
    CW7SaveFile save;
    if (!save.LoadBytes(bytes.data(), bytes.size())) {
        state.SkipWithError("the demo save did not load");
        return;
    }
    std::vector<std::pair<int, int>> positions;
    for (int q = 0; q < 16; ++q)
        positions.push_back({(q % 4) * 8, (q / 4) * 8});
    const std::vector<std::uint8_t> partA = fixtures::BuildMapPartA(false, positions);
    const std::vector<std::uint8_t> partB = fixtures::BuildMapPartB(false, {});
    W7Map walls(W7Layout::W7);
    walls.Load(partA.data(), partB.data(), 0, false);
    std::mt19937 random(11);
    for (int q = 0; q < 16; ++q)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                walls.SetCellWallCode({q, x, y}, int(random() % 8), true);
                walls.SetCellWallCode({q, x, y}, int(random() % 8), false);
            }
    W7MapTileSet tiles(MediaGame::W7Dos);
    W7MapPainter painter(tiles);
    painter.SetStyle(2);
    painter.SetQuadrantRange(0, 16);
    W7Map map(W7Layout::W7);
    const int level = int(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(saves::ComputeMappingLevel(save, [](int) { return 99; }));
        map = walls;
        painter.SetMap(&map, 0);
        RgbImage out;
        saves::RenderAutoMap(painter, save, level, out);
        benchmark::DoNotOptimize(out.Rgb().data());
    }
}
BENCHMARK(AutoMapOfTheWorldViewer)->Arg(70)->Arg(90)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
