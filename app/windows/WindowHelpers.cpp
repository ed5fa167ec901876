/*
 * Drains waiting events during long work, switches menu items, and measures, resizes and centres
 * windows. The functions keep no state of their own and do nothing, or return an empty rectangle,
 * when a window or menu they need is null.
 */
#include "app/windows/WindowHelpers.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/window.h>

void PumpMessages() {
    if (!wxTheApp)
        return;
    wxTheApp->ProcessPendingEvents();
    // The argument true makes a nested call return quietly, where wx would otherwise assert.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->Yield(true);
    else
        wxTheApp->Yield(true);
}

void SetMenuItemEnabled(wxMenu* menu, int item, bool enable, bool byPosition) {
    if (!menu)
        return;
    wxMenuItem* found = nullptr;
    if (byPosition) {
        // The range is tested first because wx asserts on a position outside the menu.
        if (item >= 0 && std::size_t(item) < menu->GetMenuItemCount())
            found = menu->FindItemByPosition(std::size_t(item));
    } else {
        found = menu->FindItem(item);
    }
    if (found && !found->IsSeparator())
        found->Enable(enable);
}

wxRect GetChildRectInParent(wxWindow* parent, wxWindow* child) {
    if (!parent || !child)
        return wxRect();
    // Going through screen coordinates also works for a child nested several levels below the
    // parent.
    wxRect rect = child->GetScreenRect();
    rect.SetPosition(parent->ScreenToClient(rect.GetPosition()));
    return rect;
}

void GrowWindowBy(wxWindow*, wxWindow* child, int widthDelta, int heightDelta) {
    if (!child)
        return;
    wxSize size = child->GetSize();
    // Negative deltas shrink the child. The limit of 0 keeps out -1, which has a special meaning
    // as a size in wx.
    child->SetSize(wxMax(0, size.x + widthDelta), wxMax(0, size.y + heightDelta));
}

void CenterWindowOnDlgItem(wxWindow* dialog, wxWindow* window, int itemId) {
    wxWindow* item = dialog ? dialog->FindWindow(itemId) : nullptr;
    if (!item || !window)
        return;
    wxRect target = item->GetScreenRect();
    wxSize size = window->GetSize();
    // An item at x 100 and 80 wide has its centre at 140, so a window 200 wide goes to x 40.
    wxPoint centre(target.x + target.width / 2, target.y + target.height / 2);
    wxPoint place(centre.x - size.x / 2, centre.y - size.y / 2);
    // A child window is placed in its parent's client coordinates, a top-level one on the screen.
    if (!window->IsTopLevel() && window->GetParent())
        place = window->GetParent()->ScreenToClient(place);
    window->Move(place);
}
