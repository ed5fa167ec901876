/*
 * Sets up list windows, keeps a row selected after a deletion, and builds the context menu of
 * entity lists. For that menu ShowEntityContextMenu makes a temporary image list,
 * PrepareEntityMenuPopup removes the commands that do not fit the selection and adds the pictures,
 * and the finished popup is then tracked.
 */
#include "ui/windows/ListHelpers.h"

#include "app/StringTable.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/SharedImageLists.h"

#include <wx/menu.h>

#include <vector>

CExtListCtrl* MakeList(wxWindow* parent, int id, int minWidth, int minHeight, bool singleSelection,
                       bool withHeader) {
    auto* list = new CExtListCtrl(parent, id, singleSelection, withHeader);
    list->SetMinSize(wxSize(minWidth, minHeight));
    return list;
}

void InitSingleColumnList(CExtListCtrl& list, bool checkBoxes) {
    // A list that has columns keeps them, so a second call adds none.
    if (list.GetListColumnCount() == 0)
        list.InsertColumn(0, L"");
    if (checkBoxes)
        list.EnableCheckBoxes(true);
    list.FitColumnsToClient(0);
}

void InitListColumnsFromString(CExtListCtrl& list, unsigned stringId) {
    std::vector<std::wstring> titles;
    LoadResStringList(stringId, titles);
    for (const std::wstring& title : titles)
        list.InsertColumn(list.GetListColumnCount(), title, wxALIGN_LEFT);
    list.AutoSizeColumns();
}

void SelectNearListItem(CExtListCtrl& list, int row) {
    const int count = list.GetItemCount();
    if (count == 0)
        return;
    // With 5 rows, -3 gives row 0, 2 stays 2 and 7 gives row 4.
    list.SelectItem(row < 0 ? 0 : row >= count ? count - 1 : row);
}

void DeleteListItem(CExtListCtrl& list, int row) {
    list.DeleteItem(row);
    // Deleting row 4 of 5 leaves 4 rows, so row 3 is selected; a selection that survives elsewhere
    // is not moved.
    if (list.GetFirstSelectedItem() < 0)
        SelectNearListItem(list, row);
}

bool LoadBitmapImageList(CImageList& list, const vl::PixelBuffer& strip, int count, int width, int height,
                         vl::Rgb mask) {
    if (count <= 0 || strip.height < height || !list.Create(width, height))
        return false;
    // The count is not passed on: more images than asked for are accepted, fewer are a failure.
    return list.AddStrip(strip, mask) >= count;
}

// Index 0 is a valid selection. Removed items are destroyed, so a menu used again later does not
// get them back.
void PrepareEntityContextMenu(wxMenu& menu, int selectedIndex) {
    if (selectedIndex >= 0)
        return;
    for (int command : {kIdRecreateEntry, kIdModifyEntry, kIdDeleteEntry}) {
        const int id = vl::MenuIdFromCommand(command);
        if (menu.FindItem(id))
            menu.Destroy(id);
    }
}

wxMenu& PrepareEntityMenuPopup(wxMenu& menu, int selectedIndex, CImageList& images) {
    wxMenu* popup = menu.GetMenuItemCount() > 0 && menu.FindItemByPosition(0)->IsSubMenu()
                        ? menu.FindItemByPosition(0)->GetSubMenu()
                        : &menu;
    PrepareEntityContextMenu(*popup, selectedIndex);
    static const MenuIconRow kIcons[] = {{kIdModifyEntry, 0, true, false, nullptr},
                                         {kIdAddEntry, 1, true, false, nullptr},
                                         {kIdDeleteEntry, 2, true, false, nullptr},
                                         {kIdRecreateEntry, 3, true, false, nullptr},
                                         {-1, -1, false, false, nullptr}};
    // Filled only when empty, so a list kept by the caller is reused. The labels must stay in the
    // order of the icon indexes 0 to 3 above.
    if (images.GetImageCount() == 0 && images.Create(16, 16)) {
        int index = 0;
        for (const wchar_t* label : {L"M", L"+", L"-", L"R"})
            images.Add(vl::MakeBitmap(DrawBadgeIcon(label, index++)));
    }
    CMenuEx::MakeOwnerDraw(*popup, kIcons, images.Get());
    return *popup;
}

int ShowEntityContextMenu(int selectedIndex, wxMenu& menu, wxWindow* window) {
    // Must live until the popup has closed, which it does because the tracking call returns only
    // then.
    CImageList images;
    return TrackPopupMenuAt(window, PrepareEntityMenuPopup(menu, selectedIndex, images));
}
