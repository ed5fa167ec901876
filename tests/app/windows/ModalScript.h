#pragma once
// Runs a script on a dialog of a given class once it is running modally and placed on the screen, for
// dialogs that the code under test opens itself. A timer looks for the dialog, so the script waits for the
// dialog's own event loop however much happens before it.

#include "tests/fixtures/windows/WindowHarness.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace fixtures {

// Our dialogs say whether their own modal loop runs; a toolkit dialog (a file chooser) says it is modal.
template <class Dialog> bool IsRunningModalNow(Dialog& dialog) {
    if constexpr (requires { dialog.IsRunningModal(); })
        return dialog.IsRunningModal();
    else
        return dialog.IsModal();
}

// The dialogs running modally now, as wx reports them when they start and end: a toolkit dialog (the GTK
// file chooser) is not in wxTopLevelWindows. Registered on first use.
class ModalDialogsOpen : public wxModalDialogHook {
public:
    static ModalDialogsOpen& Get() {
        static ModalDialogsOpen hook;
        return hook;
    }
    std::vector<wxDialog*> dialogs;

protected:
    int Enter(wxDialog* dialog) override {
        dialogs.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { std::erase(dialogs, dialog); }

private:
    ModalDialogsOpen() { Register(); }
};

// Keep the returned timer until the dialog has ended; it gives up after two minutes, long enough for a
// dialog that builds its picture lists slowly on a loaded machine (it stops with the returned timer anyway).
// A dialog the script left open (an OK that was refused, a failed assertion) still running half a minute
// later fails the test and is cancelled, so the test ends instead of waiting for it for ever.
template <class Dialog> std::unique_ptr<wxTimer> WhenModal(std::function<void(Dialog&)> script) {
    auto timer = std::make_unique<wxTimer>();
    wxTimer* raw = timer.get();
    struct State {
        std::chrono::steady_clock::time_point deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool ran = false;
        wxWeakRef<wxDialog> dialog;
    };
    auto state = std::make_shared<State>();
    ModalDialogsOpen::Get();
    raw->Bind(wxEVT_TIMER, [raw, script, state](wxTimerEvent&) {
        if (state->ran) {
            if (!state->dialog || !state->dialog->IsModal()) {
                raw->Stop();
            } else if (std::chrono::steady_clock::now() > state->deadline) {
                raw->Stop();
                ADD_FAILURE() << "the dialog the script ran on is still open: cancelled";
                state->dialog->EndModal(wxID_CANCEL);
            }
            return;
        }
        std::vector<wxWindow*> candidates(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
        candidates.insert(candidates.end(), ModalDialogsOpen::Get().dialogs.begin(),
                          ModalDialogsOpen::Get().dialogs.end());
        for (wxWindow* window : candidates)
            if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && IsRunningModalNow(*dialog)) {
                state->ran = true;
                state->dialog = dialog;
                // A window manager frames and moves a new dialog in its own time: a script that clicks at
                // the controls' places waits until it has.
                WaitUntilPlaced(dialog);
                if (!state->dialog || !IsRunningModalNow(*dialog))
                    return;
                script(*dialog);
                state->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                return;
            }
        if (std::chrono::steady_clock::now() > state->deadline)
            raw->Stop();
    });
    raw->Start(20);
    return timer;
}

} // namespace fixtures
