/*
 * Connects the trigger list's keys and menu to W8LocationTriggersPage and supplies the dialogs
 * that the page calls back for. A command travels from a key or menu entry to RunCommand, on to
 * the page, and from there to the edit or pick callback when one is needed. BuildListMenu is
 * separate from OnListMenu, so the menu can be built without being opened.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationTriggers.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DlgContainer.h"
#include "ui/windows/MenuEx.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationTriggerCommon.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationTriggerSound.h"
#include "w8/location/entity_pages/windows/EntityPageControls.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/menu.h>

namespace {

// The order of these string ids is the order of the columns, so they are not to be sorted by
// number.
std::vector<std::wstring> Columns() {
    return ColumnTitles({19010, 19060, 19013, 19014, 19061, 19019, 19020, 19018});
}

} // namespace

CDlgW8LocationTriggers::CDlgW8LocationTriggers(wxWindow* parent, CDlgW8EditLocation& editor,
                                               W8LocationTriggersPage& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_editor(editor), m_triggers(page) {
    CreateListLayout(Columns(), false);
    // The add slot is 0 because there is no plain add here: RunCommand knows three separate add
    // commands.
    UseListKeys(kCmdModify, 0, kCmdDelete, [this](int command) { RunCommand(command); });
    // Sound triggers have a dialog of their own; every other kind gets the common page inside a
    // container dialog.
    m_triggers.SetEditTrigger([this](W8LocationTrigger& trigger, std::int32_t index) {
        if (trigger.GetKind() == W8TriggerLayout::kSound) {
            CDlgW8ModifyLocationTriggerSound dialog(this, trigger, index, m_editor.GetPVL());
            return dialog.DoModal() == vl::kIdcOk;
        }
        CDlgContainer container(this);
        container.SetTitle(LoadResString(kIdsModifyCaption));
        // The factory captures locals by reference, which works because the container lives and
        // closes within this call. The page is created as a child of the host, which therefore
        // destroys it.
        container.SetPageFactory([&](CDlgContainer& host) -> wxWindow* {
            ILocationEditor& editor = m_triggers.Editor();
            return new CDlgW8ModifyLocationTriggerCommon(&host, trigger, index, editor.GetPVL(),
                                                         editor.GetLocation(), editor.GetGameStore());
        });
        return container.DoModal() == vl::kIdcOk;
    });
    // Both outputs get starting values before the picker opens, so they are changed even if the
    // pick is cancelled. Callers must go by the returned result.
    m_triggers.SetPickTrigger([this](int kind, std::int32_t preselected, int& location, std::int32_t& index) {
        location = m_editor.GetLocation();
        index = preselected;
        return PickEntity(kind, location, index);
    });
}

void CDlgW8LocationTriggers::RunCommand(int command) {
    const int row = SelectedRow();
    switch (command) {
    case kCmdAddSound:
        // The second argument is the trigger kind. Common and planar triggers share kind 4 and
        // differ only in the last argument.
        m_triggers.AddNewTrigger(row, 3, false);
        break;
    case kCmdAddCommon:
        m_triggers.AddNewTrigger(row, 4, false);
        break;
    case kCmdAddPlanar:
        m_triggers.AddNewTrigger(row, 4, true);
        break;
    case kCmdModify:
        m_triggers.ModifyTrigger(row);
        break;
    case kCmdSetPlanar:
        m_triggers.SetPlanarFromFaceBuffer(row);
        break;
    case kCmdDelete:
        m_triggers.DeleteSelectedTriggers(true);
        break;
    case kCmdCopy:
        m_triggers.CopyToClipboard(false);
        break;
    case kCmdPaste:
        m_triggers.PasteFromClipboard();
        break;
    default:
        break;
    }
}

// With nothing selected the menu holds only the Add submenu and the paste item. With three rows
// selected Delete and Copy join them, while Modify, Set Planar and the two go-to menus need
// exactly one row.
void CDlgW8LocationTriggers::BuildListMenu(wxMenu& menu) {
    const int row = SelectedRow();
    const bool one = m_triggers.SelectedRows().size() == 1;
    const auto text = [](int part) { return LoadResStringPart(kIdsW8LocationTriggersMenu, part); };
    // The submenu passes to the parent menu when it is appended, so it must not be deleted here.
    auto* add = new wxMenu;
    add->Append(vl::MenuIdFromCommand(kCmdAddSound), text(0));
    add->Append(vl::MenuIdFromCommand(kCmdAddCommon), text(1));
    add->Append(vl::MenuIdFromCommand(kCmdAddPlanar), text(2));
    menu.AppendSubMenu(add, LoadResString(kIdsW8LocationTriggersAddMenu));
    if (row >= 0) {
        if (one) {
            menu.Append(vl::MenuIdFromCommand(kCmdModify), text(3));
            menu.Append(vl::MenuIdFromCommand(kCmdSetPlanar), text(4))
                ->Enable(m_triggers.CanSetPlanarFromFaceBuffer(row));
        }
        menu.Append(vl::MenuIdFromCommand(kCmdDelete), text(5));
    }
    menu.AppendSeparator();
    if (row >= 0)
        menu.Append(vl::MenuIdFromCommand(kCmdCopy), text(6));
    AddPasteItem(menu, kCmdPaste);
    if (one) {
        AppendGoToEntityMenu(menu, LoadResString(kIdsW8LocationTriggersAffectedMenu),
                             m_triggers.EntitiesAffected(row));
        AppendGoToEntityMenu(menu, LoadResString(kIdsW8LocationTriggersAffectingMenu),
                             m_triggers.EntitiesAffecting(row));
    }
}

void CDlgW8LocationTriggers::OnListMenu() {
    wxMenu menu;
    BuildListMenu(menu);
    // Go-to entries are tried first, and only a choice that OnGoToEntityCommand does not take
    // reaches RunCommand. A result of 0 means that nothing was chosen.
    if (const int chosen = TrackPopupMenuAt(this, menu); chosen && !OnGoToEntityCommand(chosen))
        RunCommand(chosen);
}
