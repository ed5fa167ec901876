/*
 * Supplies the open-window list with callbacks that act on wx windows, and turns key presses into
 * calls on that list. The list holds plain handles, which are cast back to wxWindow pointers here.
 * Raising a window and testing whether it is enabled share one search for modal dialogs, so a
 * window with such a dialog open counts as disabled and the dialog is raised in its place.
 */
#include "app/windows/OpenWindowOps.h"

#include "app/OpenWindowList.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/WxMessageBox.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

namespace {

// The cast is unchecked: it holds only for handles made from a wxWindow pointer.
wxWindow* AsWindow(COpenWindowList::Window handle) {
    return static_cast<wxWindow*>(handle);
}

// The modal dialog that a window has open, searched among its owned top-level windows.
wxDialog* FindModalChild(wxWindow* window) {
    for (wxWindow* top : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(top);
        if (!dialog || !dialog->IsModal())
            continue;
        // The whole parent chain is walked, so a dialog opened from a panel or from another dialog
        // of the window is found too.
        for (wxWindow* owner = dialog->GetParent(); owner; owner = owner->GetParent())
            if (owner == window)
                return dialog;
    }
    return nullptr;
}

} // namespace

void RaiseWindowOrItsModalDialog(wxWindow* window) {
    if (!window)
        return;
    wxWindow* target = FindModalChild(window);
    if (!target)
        target = window;
    // A minimized window is restored first, so that it can be seen when it gets the focus.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(target); top && top->IsIconized())
        top->Iconize(false);
    target->Show();
    target->Raise();
    target->SetFocus();
}

void InstallWxOpenWindowOps(COpenWindowList& list) {
    COpenWindowList::WindowOps ops;
    ops.raise = [](COpenWindowList::Window w) { RaiseWindowOrItsModalDialog(AsWindow(w)); };
    ops.isEnabled = [](COpenWindowList::Window w) {
        return AsWindow(w)->IsEnabled() && FindModalChild(AsWindow(w)) == nullptr;
    };
    ops.hasUnappliedChanges = [](COpenWindowList::Window w) {
        return vl::SendAppMessage(AsWindow(w), vl::kWmAppQueryUnsaved) != 0;
    };
    ops.destroy = [](COpenWindowList::Window w) {
        // A CDialog is ended through its own DestroyWindow; other windows go through wx's Destroy,
        // which for top-level windows puts off the deletion until pending events are handled.
        if (auto* dialog = dynamic_cast<CDialog*>(AsWindow(w)))
            dialog->DestroyWindow();
        else
            AsWindow(w)->Destroy();
    };
    ops.post = [](COpenWindowList::Window w, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
        vl::PostAppMessage(AsWindow(w), message, wParam, lParam);
    };
    ops.tell = vl::BoxAsk();
    list.SetWindowOps(std::move(ops));
}

bool HandleOpenWindowKey(COpenWindowList& list, const wxKeyEvent& event) {
    // RawControlDown: the Control key itself, also on systems where Ctrl means Command.
    if (!event.RawControlDown() || event.AltDown())
        return false;
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        if (event.ShiftDown())
            list.Previous();
        else
            list.Next();
        return true;
    case 'M':
        // Ctrl+Shift+M is reported as not handled, which leaves the key to the caller.
        if (event.ShiftDown())
            return false;
        list.ActivateMain();
        return true;
    default:
        return false;
    }
}
