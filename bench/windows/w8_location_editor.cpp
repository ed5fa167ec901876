// Opening the location editor on the demo W8 game, until the window is idle (its pages filled, its 3D view
// made and drawn, nothing left to handle): on the demo courtyard (argument 0) and on the courtyard with
// 200,000 terrain faces more, in 20 meshes of 10,000 (argument 1). Each run opens the window twice on a
// fresh profile: the first open pays for what a process does once (the OpenGL probe), the second shows
// what every later open costs. Wall time and the process's CPU time are counters, in milliseconds.
// Targets: the demo location opens in under 0.5 s, the 200,000-face one in under 1.5 s. tools/bench runs
// it under Xvfb with LP_NUM_THREADS=2; tools/lib/on-screen 1280x1024 adds a window manager, as on a
// desktop, whose framing and placing resize the window while it opens.

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "bench/windows/WindowBenchMain.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W8DemoOct.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The demo game; with `extraMeshes`, the courtyard's terrain gets that many meshes of 10,000 faces beside
// its ground, written as loose level files (with their octree) the editor reads before the archive's.
std::string MakeGame(int extraMeshes) {
    static int run = 0;
    const std::string name = "bench-location-" + std::to_string(run++);
    const std::string folder =
        fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), fixtures::DemoGame::W8);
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

// Handles events until the window has its 3D view and a round finds nothing to do; false after 60 s.
bool WaitUntilIdle(CDlgW8EditLocation& window) {
    const auto limit = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < limit) {
        bool busy = false;
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        while (loop && loop->Pending()) {
            loop->Dispatch();
            busy = true;
        }
        if (wxTheApp->HasPendingEvents()) {
            wxTheApp->ProcessPendingEvents();
            busy = true;
        }
        busy = wxTheApp->ProcessIdle() || busy;
        if (!busy) {
            if (window.GetRenderWindow())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return false;
}

struct OpenTimes {
    double wallMs = 0, cpuMs = 0;
    std::int64_t faces = 0;
};

OpenTimes OpenOnce(benchmark::State& state) {
    OpenTimes times;
    const auto start = Clock::now();
    const double cpu = CpuMs();
    auto* window = new CDlgW8EditLocation(nullptr, 0, -1);
    if (!window->CreateModeless() || !WaitUntilIdle(*window))
        state.SkipWithError("the location editor did not open");
    times.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    times.cpuMs = CpuMs() - cpu;
    for (const W8LevelMesh& mesh : window->GetPVL().Meshes())
        times.faces += mesh.FaceCount();
    window->DestroyWindow();
    for (int i = 0; i < 20; ++i)
        wxYield();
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
    OpenTimes first, second;
    for (auto _ : state) {
        first = OpenOnce(state);
        second = OpenOnce(state);
    }
    DeleteAppObjects();
    state.counters["first ms"] = first.wallMs;
    state.counters["first cpu ms"] = first.cpuMs;
    state.counters["second ms"] = second.wallMs;
    state.counters["second cpu ms"] = second.cpuMs;
    state.counters["faces"] = double(first.faces);
    state.counters["message boxes"] = messages;
}
BENCHMARK(OpenLocationEditor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // The profile store of a run never touches the user's own.
    if (!std::getenv("VORLANE_CONFIG_HOME"))
        setenv("VORLANE_CONFIG_HOME", fixtures::MakeTempFolder("bench-location-config").c_str(), 1);
    return bench::RunWindowBenchmarks(argc, argv);
}
