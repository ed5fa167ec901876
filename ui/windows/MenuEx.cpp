/*
 * Rebuilds the items of a menu level with pictures or check marks from a table, relabels items and
 * shows popups. Callers deal in command ids, which are converted to menu ids for lookups and back
 * from them for table matches and results.
 */
#include "ui/windows/MenuEx.h"

#include "platform/windows/Dialog.h"

#include <wx/imaglist.h>
#include <wx/window.h>

#include <vector>

void CMenuEx::SetMenu(std::unique_ptr<wxMenu> menu) {
    m_menu = std::move(menu);
}

namespace {

// The first matching row wins. A null table gives null, so the caller has to test the result.
const MenuIconRow* FindRow(const MenuIconRow* table, int id, int position) {
    const MenuIconRow* row = table;
    for (; row && row->key != -1; ++row)
        if (row->matchById ? row->key == id : row->key == position)
            return row;
    return row; // the ending row: no picture, not checkable
}

} // namespace

void CMenuEx::MakeOwnerDraw(wxMenu& menu, const MenuIconRow* table, wxImageList* images) {
    // Pictures and check marks can only be given to items before they join a menu, so each item is
    // taken out and put back made anew.
    const size_t count = menu.GetMenuItemCount();
    // Each item goes back to the position it left, so the count holds and position keys stay
    // right; separators count as positions too.
    for (size_t position = 0; position < count; ++position) {
        wxMenuItem* old = menu.FindItemByPosition(position);
        if (!old || old->IsSeparator())
            continue;
        const MenuIconRow* row = FindRow(table, vl::CommandFromMenuId(old->GetId()), int(position));
        const bool checkable = row && row->key != -1 && row->checkable;
        wxImageList* list = row && row->images ? row->images : images;
        const int icon = row && row->key != -1 ? row->iconIndex : -1;
        wxMenu* sub = old->GetSubMenu();
        const int id = old->GetId();
        const wxString text = old->GetItemLabel(), help = old->GetHelp();
        const bool enabled = old->IsEnabled();
        const bool checked = old->IsCheckable() && old->IsChecked();
        // Deleting an item deletes its submenu, so the submenu is detached first and then handed
        // to the new item.
        if (sub)
            old->SetSubMenu(nullptr);
        delete menu.Remove(old);
        auto* item = new wxMenuItem(&menu, id, text, help, checkable ? wxITEM_CHECK : wxITEM_NORMAL, sub);
        // An index past the end of the image list leaves the item without a picture.
        if (icon >= 0 && list && icon < list->GetImageCount() && !checkable)
            item->SetBitmap(list->GetBitmap(icon));
        menu.Insert(position, item);
        item->Enable(enabled);
        // An item that was not checkable before starts unchecked.
        if (checkable)
            item->Check(checked);
    }
}

bool CMenuEx::SetItemText(wxMenu& menu, int commandId, const wxString& text) {
    // FindItem looks into submenus too, unlike MakeOwnerDraw.
    wxMenuItem* item = menu.FindItem(vl::MenuIdFromCommand(commandId));
    if (!item)
        return false;
    item->SetItemLabel(text);
    return true;
}

int TrackPopupMenuAt(wxWindow* owner, wxMenu& popup, const wxPoint* point) {
    if (!owner)
        return 0;
    int chosen = owner->GetPopupMenuSelectionFromUser(popup, point ? *point : wxDefaultPosition);
    return chosen == wxID_NONE ? 0 : vl::CommandFromMenuId(chosen);
}
