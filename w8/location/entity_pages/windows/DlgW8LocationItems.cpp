#include "w8/location/entity_pages/windows/DlgW8LocationItems.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "ui/windows/MenuEx.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationItem.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/menu.h>

namespace {

constexpr unsigned kIdsMenu = 13638;

} // namespace

CDlgW8LocationItems::CDlgW8LocationItems(wxWindow* parent, CDlgW8EditLocation& editor,
                                         W8LocationItemsPage& page)
    : CDlgW8LocationBase(parent, kIdd, page), mItems(page) {
    (void)editor;
    CreateListLayout({GetEntityKindName(kEntityItem, false), LoadResString(439), LoadResString(438),
                      LoadResString(709), LoadResString(509)},
                     false);
    mItems.SetEditItem([this](W8LocationItemsPage::Record& record, std::int32_t) {
        CDlgW8ModifyLocationItem dialog(this, record);
        return dialog.DoModal() == vl::kIdcOk;
    });
}

void CDlgW8LocationItems::RunCommand(int command) {
    switch (command) {
    case kCmdModify:
        mItems.ModifyItem(SelectedRow());
        break;
    case kCmdAddNew:
        mItems.AddNewItem(SelectedRow());
        break;
    case kCmdDelete:
        mItems.DeleteSelectedItems(true);
        break;
    default:
        break;
    }
}

void CDlgW8LocationItems::OnListMenu() {
    wxMenu menu;
    const bool selected = SelectedRow() >= 0;
    const int commands[] = {kCmdModify, kCmdAddNew, kCmdDelete};
    for (int i = 0; i < 3; ++i)
        if (selected || commands[i] == kCmdAddNew)
            menu.Append(vl::MenuIdFromCommand(commands[i]), LoadResStringPart(kIdsMenu, i));
    if (const int chosen = TrackPopupMenuAt(this, menu))
        RunCommand(chosen);
}

void CDlgW8LocationItems::OnListActivated(int row) {
    if (row >= 0)
        RunCommand(kCmdModify);
}

bool CDlgW8LocationItems::OnListKey(int key, bool control) {
    if (key == WXK_DELETE)
        RunCommand(kCmdDelete);
    else if (key == WXK_INSERT)
        RunCommand(kCmdAddNew);
    else if (control && key == 'E')
        RunCommand(kCmdModify);
    else
        return false;
    return true;
}
