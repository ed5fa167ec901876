// Opening the monster and item lists from the main window, as the user does, on the demo games and on
// the large W8 game of the list benchmarks (1,000 monsters of 115 columns, 2,000 items). Each run opens
// the window twice: first_open_ms is the first open of the profile (no stored column widths, so the
// columns are fitted to their contents), second_open_ms the next one, with the widths stored by the
// first. An open counts until the window has been shown and painted. Aim: every open under 500 ms, like
// the program's other windows. Run under Xvfb (tools/bench does).

#include "app/AppObjects.h"
#include "app/MainMenuLayout.h"
#include "bench/LargeW8Records.h"
#include "browsers/windows/DlgItemList.h"
#include "browsers/windows/DlgMonsterList.h"
#include "main_windows/windows/FakeMainDlg.h"
#include "main_windows/windows/MainWindowBase.h"
#include "main_windows/windows/StoreConnections.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"

#include "bench/windows/WindowBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/weakref.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The games by benchmark argument: the four demo games, then the large W8 game.
const char* const kGameNames[] = {"W6 demo", "W7 demo", "W7 Gold demo", "W8 demo", "large W8"};

std::string GameFolder(int game) {
    static int run = 0;
    const std::string name = "bench-list-windows-" + std::to_string(game) + "-" + std::to_string(run++);
    if (game == 4)
        return bench_records::WriteLargeW8Game(name);
    static const fixtures::DemoGame kDemo[] = {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos,
                                               fixtures::DemoGame::W7Gold, fixtures::DemoGame::W8};
    return fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), kDemo[game]);
}

void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
    }
}

// The program started on one game under a fresh profile, with its main window.
class Program {
public:
    explicit Program(int game) {
        CreateAppObjects();
        const std::string folder = GameFolder(game);
        if (!fixtures::InitializeGameProfile(*GetGameData(), "bench-list-windows", folder))
            return;
        m_owner = new CFakeMainDlg();
        m_ownerRef = m_owner;
        m_main = m_owner->CreateMainWindow();
        m_mainRef = m_main;
        Pump(20);
    }
    ~Program() {
        if (m_mainRef)
            m_mainRef->Close(true);
        Pump(20);
        CStoreConnections().Disconnect(GetGameData());
        DeleteAppObjects();
    }
    bool Started() const { return m_main != nullptr; }

    // Milliseconds from the command until its window is shown and painted; the window is closed after.
    template <class Window> double TimeOpen(int command) {
        const Clock::time_point start = Clock::now();
        m_main->RunCommand(command);
        Window* window = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* typed = dynamic_cast<Window*>(w); typed && !typed->IsBeingDeleted())
                window = typed;
        if (window) {
            window->Update();
            Pump(1);
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (window)
            window->DestroyWindow();
        Pump(5);
        return window ? ms : -1;
    }

private:
    CFakeMainDlg* m_owner = nullptr;
    CMainWindowBase* m_main = nullptr;
    wxWeakRef<wxWindow> m_ownerRef, m_mainRef;
};

template <class Window> void MeasureOpen(benchmark::State& state, int command) {
    const int game = int(state.range(0));
    state.SetLabel(kGameNames[game]);
    double first = 0, second = 0;
    for (auto _ : state) {
        Program program(game);
        if (!program.Started()) {
            state.SkipWithError("the game did not start");
            return;
        }
        first = program.TimeOpen<Window>(command);
        second = program.TimeOpen<Window>(command);
    }
    state.counters["first_open_ms"] = first;
    state.counters["second_open_ms"] = second;
}

void MonsterListOpen(benchmark::State& state) {
    MeasureOpen<CDlgMonsterList>(state, MainCommand::kMonsterList);
}
BENCHMARK(MonsterListOpen)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// The item list, the window the monster list is compared with.
void ItemListOpen(benchmark::State& state) {
    MeasureOpen<CDlgItemList>(state, MainCommand::kItemList);
}
BENCHMARK(ItemListOpen)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // The benchmark's profiles stay out of the user's settings.
    if (!std::getenv("VORLANE_CONFIG_HOME"))
        setenv("VORLANE_CONFIG_HOME", fixtures::MakeTempFolder("bench-list-windows-config").c_str(), 1);
    vl::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
    return bench::RunWindowBenchmarks(argc, argv);
}
