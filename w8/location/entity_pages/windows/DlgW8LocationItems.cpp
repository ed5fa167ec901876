/*
 * Puts a location's item entries into a list and joins that list to the page object that owns the
 * rules. Commands from the list arrive at one switch and go down to the page, and the page calls
 * back into the tab when an entry has to be edited in a dialog.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationItems.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationItem.h"
#include "w8/location/windows/DlgW8EditLocation.h"

CDlgW8LocationItems::CDlgW8LocationItems(wxWindow* parent, CDlgW8EditLocation& editor,
                                         W8LocationItemsPage& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_items(page) {
    (void)editor;
    CreateListLayout({GetEntityKindName(kEntityItem, false), LoadResString(kIdsPrice),
                      LoadResString(kIdsType), LoadResString(kIdsHidden), LoadResString(kIdsCoordinates)},
                     false);
    UseListCommands(kIdsW8LocationItemsMenu, 0, [this](int command) { RunCommand(command); });
    // True is returned only when the dialog closes with OK, which is how the page tells a
    // confirmed edit from a cancelled one.
    m_items.SetEditItem([this](W8LocationItemsPage::Record& record, std::int32_t) {
        CDlgW8ModifyLocationItem dialog(this, record);
        return dialog.DoModal() == vl::kIdcOk;
    });
}

void CDlgW8LocationItems::RunCommand(int command) {
    switch (command) {
    case kCmdModify:
        m_items.ModifyItem(SelectedRow());
        break;
    case kCmdAddNew:
        m_items.AddNewItem(SelectedRow());
        break;
    case kCmdDelete:
        // No row is passed here, because deletion works on the page's own selection and can cover
        // several rows.
        m_items.DeleteSelectedItems(true);
        break;
    default:
        break;
    }
}
