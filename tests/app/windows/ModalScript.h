#pragma once
// Runs a script on a dialog of a given class once it is running modally, for dialogs that the code under
// test opens itself. A timer looks for the dialog, so the script waits for the dialog's own event loop
// however much happens before it.

#include <wx/timer.h>
#include <wx/toplevel.h>

#include <chrono>
#include <functional>
#include <memory>

namespace fixtures {

// Keep the returned timer until the dialog has ended; it gives up after two minutes, long enough for a
// dialog that builds its picture lists slowly on a loaded machine (it stops with the returned timer anyway).
template <class Dialog> std::unique_ptr<wxTimer> WhenModal(std::function<void(Dialog&)> script) {
    auto timer = std::make_unique<wxTimer>();
    wxTimer* raw = timer.get();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    raw->Bind(wxEVT_TIMER, [raw, script, deadline](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsRunningModal()) {
                raw->Stop();
                script(*dialog);
                return;
            }
        if (std::chrono::steady_clock::now() > deadline)
            raw->Stop();
    });
    raw->Start(20);
    return timer;
}

} // namespace fixtures
