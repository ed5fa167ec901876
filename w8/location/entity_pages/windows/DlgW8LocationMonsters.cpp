/*
 * Shows a location's monster groups in one list and the monsters of the selected group in a second
 * one below it. Each list has its own command method, and both pass the work to the page object,
 * which calls back for the dialogs and the group picker. The page also holds the monster
 * selection: the second list reports each change to it, and a refill restores the selection from
 * it. m_fillingMonsters stops a refill from being reported as a choice of the user.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationMonsters.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "w8/levels/windows/DlgW8SelectLocationMonGroup.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonFromGroupEntry.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonGroupEntry.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/menu.h>
#include <wx/sizer.h>

namespace {

// Returns parts 0 to count - 1 of one resource string, in order, for use as column titles.
std::vector<std::wstring> Parts(unsigned id, int count) {
    std::vector<std::wstring> parts;
    for (int i = 0; i < count; ++i)
        parts.push_back(LoadResStringPart(id, i));
    return parts;
}

} // namespace

CDlgW8LocationMonsters::CDlgW8LocationMonsters(wxWindow* parent, CDlgW8EditLocation& editor,
                                               MonstersPageController& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_monsters(page) {
    (void)editor;
    std::vector<std::wstring> groupColumns = Parts(kIdsW8LocationMonstersGroupColumns, 5);
    // The second title is a format string that takes the name of an entity kind, so it must be
    // filled in before the titles go to CreateListLayout.
    groupColumns[1] = vl::FormatW(groupColumns[1], GetEntityKindName(EntityKind(2), true).c_str());
    wxBoxSizer* sizer = CreateListLayout(groupColumns, true, kIdcGroups);
    UseListCommands(kIdsGroupMenu, kCmdPaste, [this](int command) { RunGroupCommand(command); });
    SetDlgItemTextStr(this, kIdcCountLabel, LoadResStringPart(kIdsW8LocationMonstersLabels, 2));
    sizer->Insert(0, MakeLabel(this, LoadResStringPart(kIdsW8LocationMonstersLabels, 0)), 0, wxLEFT | wxTOP,
                  4);
    m_monsterList = new CExtListCtrl(this, kIdcMonsters, false);
    const std::vector<std::wstring> monsterColumns = Parts(kIdsMonsterColumns, 5);
    for (std::size_t column = 0; column < monsterColumns.size(); ++column)
        m_monsterList->InsertColumn(int(column), monsterColumns[column]);
    // The first heading at position 0 has moved the group list to 1. Positions 2 and 3 therefore
    // put this heading and the monster list straight below it, ahead of the rest of the base
    // layout.
    sizer->Insert(2, MakeLabel(this, LoadResStringPart(kIdsW8LocationMonstersLabels, 1)), 0, wxLEFT | wxTOP,
                  4);
    sizer->Insert(3, m_monsterList, 1, wxEXPAND | wxALL, 4);
    m_monsterList->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        // Events raised by a refill are dropped here; passing them on would overwrite the page's
        // selection while it is being shown.
        if (m_fillingMonsters)
            return;
        std::vector<std::int32_t> rows;
        m_monsterList->GetSelectedItems(rows);
        m_monsters.OnMonsterSelectionChanged(std::vector<int>(rows.begin(), rows.end()));
    });
    m_monsterList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        if (SelectedMonsterRow() >= 0)
            RunMonsterCommand(kCmdModify);
    });
    m_monsterList->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        // Monsters belong to a group, so without a selected group no menu opens. With a group but
        // no monster selected, only the add command is offered.
        if (SelectedRow() < 0)
            return;
        wxMenu menu;
        const bool selected = SelectedMonsterRow() >= 0;
        const int commands[] = {kCmdModify, kCmdAddNew, kCmdDelete};
        for (int i = 0; i < 3; ++i)
            if (selected || commands[i] == kCmdAddNew)
                menu.Append(vl::MenuIdFromCommand(commands[i]), LoadResStringPart(kIdsMonsterMenu, i));
        if (const int chosen = TrackPopupMenuAt(this, menu))
            RunMonsterCommand(chosen);
    });
    // Keys of the monster list; the group list's reach OnListKey through the base.
    UseSecondListKeys(m_monsterList, [this](int command) { RunMonsterCommand(command); });

    m_monsters.SetEditGroup([this](MonstersPageController::Record& record, std::int32_t) {
        CDlgW8ModifyLocationMonGroupEntry dialog(this, record, &m_monsters.Editor().GetSTS(),
                                                 m_monsters.Editor().GetLocation());
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        record = dialog.GetRecord();
        return true;
    });
    m_monsters.SetEditMonster([this](MonstersPageController::Record& record, std::int32_t) {
        CDlgW8ModifyLocationMonFromGroupEntry dialog(this);
        // SetEntry can refuse the record. The dialog is then never opened, and the page gets the
        // same false as for a cancelled edit.
        if (!dialog.SetEntry(record) || dialog.DoModal() != vl::kIdcOk)
            return false;
        record = dialog.GetRecord();
        return true;
    });
    // The picker opens at the location and group passed in. Both are overwritten only after OK
    // with a group chosen, so a cancelled pick leaves the caller's values as they were.
    m_monsters.SetPickGroup([this](int& location, std::int32_t& group) {
        CDlgW8SelectLocationMonGroup picker(this);
        picker.SetSelection(location, group);
        picker.SetSts(m_monsters.Editor().GetLocation(), &m_monsters.Editor().GetSTS());
        picker.ShowNone(false);
        if (picker.DoModal() != vl::kIdcOk || picker.GetGroup() < 0)
            return false;
        location = picker.GetLevel();
        group = picker.GetGroup();
        return true;
    });
}

// Reads the selection kept by the page, not the list control, and gives the first row, or -1 if
// there is none.
int CDlgW8LocationMonsters::SelectedMonsterRow() const {
    return m_monsters.SelectedMonsterRows().empty() ? -1 : m_monsters.SelectedMonsterRows().front();
}

void CDlgW8LocationMonsters::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    // The base can report rows before the constructor has made the second list.
    if (!m_monsterList)
        return;
    // The flag must surround the whole refill, because both filling the list and selecting rows in
    // it can raise selection events.
    m_fillingMonsters = true;
    FillList(*m_monsterList, m_monsters.MonsterRows(), m_monsters.SelectedMonsterRows());
    m_fillingMonsters = false;
}

std::wstring CDlgW8LocationMonsters::CountText() const {
    return m_monsters.CountText();
}

// Modify and delete work on the one selected group; adding goes through the picker, and pasting
// needs no row.
void CDlgW8LocationMonsters::RunGroupCommand(int command) {
    switch (command) {
    case kCmdModify:
        m_monsters.ModifyGroup(SelectedRow());
        break;
    case kCmdAddNew:
        m_monsters.AddGroupFromPicker();
        break;
    case kCmdDelete:
        m_monsters.DeleteGroup(SelectedRow(), true);
        break;
    case kCmdPaste:
        m_monsters.PasteFromClipboard();
        break;
    default:
        break;
    }
}

void CDlgW8LocationMonsters::RunMonsterCommand(int command) {
    // The menu has already made this test, but keys and activated rows come here without it.
    if (SelectedRow() < 0)
        return;
    switch (command) {
    case kCmdModify:
        m_monsters.ModifyMonster(SelectedMonsterRow());
        break;
    case kCmdAddNew:
        // The row may be -1 here, since a monster can be added while none is selected.
        m_monsters.AddMonster(SelectedMonsterRow());
        break;
    case kCmdDelete:
        m_monsters.DeleteSelectedMonsters(true);
        break;
    default:
        break;
    }
}
