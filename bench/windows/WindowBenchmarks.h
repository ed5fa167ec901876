#pragma once
// The main of a window benchmark: wx started on the display (Xvfb under tools/bench), then the
// benchmarks, then wx ended.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

inline int RunWindowBenchmarks(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char name[] = "bench";
    char* wxArgv[] = {name, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv))
        return 1;
    wxTheApp->CallOnInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
