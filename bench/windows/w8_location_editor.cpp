// Opening the location editor on the demo W8 game as a user meets it: the program's main window is made
// over the game and left alone until it is idle, then its Location Editor command runs (what its button
// does), and the time runs until the editor is idle (its pages filled, its 3D view made and drawn on the
// screen, nothing left to handle). On the demo courtyard (argument 0) and on the courtyard with 200,000
// terrain faces more, in 20 meshes of 10,000 (argument 1). Each argument runs in a process of its own, so
// the first open is the first of a fresh process; the editor is then closed and opened again: the second
// open shows what every later open costs. Wall time and the process's CPU time are counters, in
// milliseconds. The main window's start is measured too: until its picture is first painted ("start
// ms"), until it is idle ("idle ms", what it does while idle included), and the longest single event or
// idle step it handled meanwhile, during which it could not answer ("longest step ms").
// Targets: the demo location opens in under 0.5 s, the 200,000-face one in under 1.5 s. tools/bench runs
// it under Xvfb with LP_NUM_THREADS=2; tools/lib/on-screen 1280x1024 adds a window manager, as on a
// desktop, whose framing and placing resize the window while it opens.

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/MainMenuLayout.h"
#include "bench/windows/WindowBenchMain.h"
#include "main_windows/windows/DlgMainW8.h"
#include "main_windows/windows/FakeMainDlg.h"
#include "main_windows/windows/MainWindowBase.h"
#include "main_windows/windows/StoreConnections.h"
#include "platform/MessageBox.h"
#include "render/RenderWindow.h"
#include "render/W83DTextureManager.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W8DemoOct.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The argument a child process runs; the parent runs each in a process of its own.
const char* const kCaseVariable = "VORLANE_BENCH_LOCATION_CASE";
// A round that finds nothing to do this long ends a wait: a window manager's answers come a moment late.
constexpr auto kQuiet = std::chrono::milliseconds(100);

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The demo game; with `extraMeshes`, the courtyard's terrain gets that many meshes of 10,000 faces beside
// its ground, written as loose level files (with their octree) the editor reads before the archive's.
std::string MakeGame(int extraMeshes) {
    const std::string folder = fixtures::WriteDemoGame(
        fixtures::MakeTempFolder("bench-location-" + std::to_string(extraMeshes)), fixtures::DemoGame::W8);
    if (extraMeshes > 0) {
        fixtures::PvlFileSpec yard = fixtures::DemoYardSpec();
        const int material = yard.meshes[0].material;
        for (int tile = 0; tile < extraMeshes; ++tile) {
            fixtures::MeshBlockSpec mesh = fixtures::GridSpec(50, 100, 100.0f);
            for (auto& p : mesh.positions)
                p[0] += 8000.0f + float(tile) * 5000.0f;
            mesh.material = material;
            mesh.faceTextures.assign(mesh.faceVertices.size(), material);
            yard.meshes.push_back(std::move(mesh));
        }
        const std::vector<std::uint8_t> pvl = fixtures::PvlFile(yard);
        fixtures::WriteFile(folder + "/levels/arnika/arnika2.pvl", pvl);
        fixtures::WriteFile(folder + "/levels/arnika/arnika2.oct", fixtures::DemoOctFile(pvl));
    }
    return folder;
}

struct Wait {
    bool done = false;
    // The end of the last round that found something to do, and the process's CPU time then.
    Clock::time_point lastBusy;
    double cpuAtLastBusy = 0;
    // The longest single event or idle round handled.
    double longestStepMs = 0;
};

// Handles events as the program's loop does until `ready` holds and a quiet spell finds nothing to do;
// not done after 60 s.
Wait HandleEventsUntilIdle(const std::function<bool()>& ready) {
    Wait wait;
    wait.lastBusy = Clock::now();
    wait.cpuAtLastBusy = CpuMs();
    const auto limit = wait.lastBusy + std::chrono::seconds(60);
    auto timed = [&wait](const std::function<bool()>& step) {
        const auto start = Clock::now();
        const bool busy = step();
        if (busy) {
            wait.lastBusy = Clock::now();
            wait.cpuAtLastBusy = CpuMs();
            wait.longestStepMs = std::max(wait.longestStepMs, MsBetween(start, wait.lastBusy));
        }
        return busy;
    };
    while (Clock::now() < limit) {
        bool busy = false;
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (loop && loop->Pending())
            busy = timed([loop] { return loop->Dispatch(), true; }) || busy;
        if (wxTheApp->HasPendingEvents())
            busy = timed([] { return wxTheApp->ProcessPendingEvents(), true; }) || busy;
        busy = timed([] { return wxTheApp->ProcessIdle(); }) || busy;
        if (!busy) {
            if (ready() && Clock::now() - wait.lastBusy >= kQuiet) {
                wait.done = true;
                return wait;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return wait;
}

CDlgW8EditLocation* OpenEditor() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* editor = dynamic_cast<CDlgW8EditLocation*>(window); editor && !editor->IsBeingDeleted())
            return editor;
    return nullptr;
}

struct OpenTimes {
    double wallMs = 0, cpuMs = 0;
    std::int64_t faces = 0;
};

// The Location Editor command of an idle main window, until the editor is idle with a frame drawn.
OpenTimes OpenOnce(benchmark::State& state, CMainWindowBase& main) {
    OpenTimes times;
    const auto start = Clock::now();
    const double cpu = CpuMs();
    main.RunCommand(MainCommand::kLocationEditor);
    const Wait wait = HandleEventsUntilIdle([] {
        CDlgW8EditLocation* editor = OpenEditor();
        return editor && editor->IsShownOnScreen() && editor->GetRenderWindow() &&
               editor->GetRenderWindow()->FrameDrawn();
    });
    CDlgW8EditLocation* editor = OpenEditor();
    if (!wait.done || !editor) {
        state.SkipWithError("the location editor did not open");
        return times;
    }
    times.wallMs = MsBetween(start, wait.lastBusy);
    times.cpuMs = wait.cpuAtLastBusy - cpu;
    for (const W8LevelMesh& mesh : editor->GetPVL().Meshes())
        times.faces += mesh.FaceCount();
    editor->DestroyWindow();
    HandleEventsUntilIdle([] { return OpenEditor() == nullptr; });
    return times;
}

void OpenLocationEditor(benchmark::State& state) {
    int messages = 0;
    vl::SetMessageBoxHandler([&messages](const std::wstring&, const std::wstring&, unsigned) {
        ++messages;
        return vl::kIdOk;
    });
    const std::string folder = MakeGame(state.range(0) ? 20 : 0);
    CreateAppObjects();
    if (!fixtures::InitializeGameProfile(*GetGameData(), "bench-location-" + std::to_string(state.range(0)),
                                         folder))
        state.SkipWithError("the demo game did not start");
    CStoreConnections connections;
    connections.Connect(*GetGameData());

    // The program's start: the main window over the game, shown, then left idle.
    const auto started = Clock::now();
    auto* owner = new CFakeMainDlg();
    wxWeakRef<wxWindow> ownerRef(owner);
    CMainWindowBase* main = owner->CreateMainWindow();
    wxWeakRef<wxWindow> mainRef(main);
    // The start ends when the window's picture (all of the window but its menu bar) is first painted.
    Clock::time_point painted{};
    if (wxWindow* picture = main->FindWindow(CDlgMainW8::kIdPicture))
        picture->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
            if (painted == Clock::time_point{})
                painted = Clock::now();
            event.Skip();
        });
    const Wait idle = HandleEventsUntilIdle([&painted] { return painted != Clock::time_point{}; });
    const double startMs = MsBetween(started, painted);
    const double idleMs = MsBetween(started, idle.lastBusy);

    OpenTimes first, second;
    for (auto _ : state) {
        first = OpenOnce(state, *main);
        second = OpenOnce(state, *main);
    }
    // The owner goes with the main window.
    if (mainRef)
        mainRef->Close(true);
    HandleEventsUntilIdle([&ownerRef] { return !ownerRef; });
    connections.Disconnect(GetGameData());
    DeleteAppObjects();
    state.counters["first ms"] = first.wallMs;
    state.counters["first cpu ms"] = first.cpuMs;
    state.counters["second ms"] = second.wallMs;
    state.counters["second cpu ms"] = second.cpuMs;
    state.counters["faces"] = double(first.faces);
    state.counters["start ms"] = startMs;
    state.counters["idle ms"] = idleMs;
    state.counters["longest step ms"] = idle.longestStepMs;
    state.counters["message boxes"] = messages;
}

// Runs this program again once per argument, each run measuring only that one; the exit status of the
// first run that failed, else 0.
int RunEachCaseApart(char** argv) {
    int result = 0;
    for (const char* which : {"0", "1"}) {
        setenv(kCaseVariable, which, 1);
        pid_t child = 0;
        if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0)
            return 1;
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            result = result ? result : 1;
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    // The profile store of a run never touches the user's own.
    if (!std::getenv("VORLANE_CONFIG_HOME"))
        setenv("VORLANE_CONFIG_HOME", fixtures::MakeTempFolder("bench-location-config").c_str(), 1);
    // The proxy models and placeholder textures the program finds beside itself.
    SetProgramModelsFolder(VORLANE_PROGRAM_MODELS);
    const char* which = std::getenv(kCaseVariable);
    if (!which)
        return RunEachCaseApart(argv);
    benchmark::RegisterBenchmark("OpenLocationEditor", OpenLocationEditor)
        ->Arg(std::atoi(which))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    return bench::RunWindowBenchmarks(argc, argv);
}
