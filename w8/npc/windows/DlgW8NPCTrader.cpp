/*
 * Shows a trader's stock, the item types it buys and its two markups, and passes each change to
 * m_rules before updating the controls. A stock row carries its entry index as item data, which
 * lets AddEntry, ModifyEntry and DeleteEntry find the right entry after the list has been sorted.
 * Keys call these methods directly, while the context menu reaches them through OnPageCommand.
 * Fill reloads everything from m_rules, and successful edits touch only the rows concerned and
 * then call Edited().
 */
#include "w8/npc/windows/DlgW8NPCTrader.h"

#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/ListSorting.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "w8/npc/windows/DlgW8EditNPC.h"
#include "w8/npc/windows/DlgW8ModifyNPCTraderItemEntry.h"

#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>

namespace {

// The values are positions in the single string kIdsW8NPCTraderLabels, so they must stay in the
// order of its parts.
enum Label : int { kLabelCount, kLabelTypes, kLabelBuys, kLabelSells, kLabelModify, kLabelAdd, kLabelDelete };

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8NPCTraderLabels, n);
}

} // namespace

CDlgW8NPCTrader::CDlgW8NPCTrader(wxWindow* parent, CDlgW8EditNPC& editor, int selectItem)
    : CNpcPage(parent, editor), m_rules(*editor.GetController()), m_nSelectItem(selectItem) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(MakeControlRow({MakeLabel(this, Label(kLabelCount)), MakeReadOnlyEdit(this, kIdcCount, 50)}), 0,
              wxBOTTOM, 6);
    m_pStock = new CExtListCtrl(this, kIdcStock, true);
    m_pStock->SetMinSize(wxSize(460, 300));
    left->Add(m_pStock, 1, wxEXPAND);
    sizer->Add(left, 1, wxEXPAND | wxALL, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(MakeLabel(this, Label(kLabelTypes)));
    m_pTypes = new CExtListCtrl(this, kIdcTypes, true, false);
    m_pTypes->SetMinSize(wxSize(200, 260));
    right->Add(m_pTypes, 1, wxEXPAND | wxBOTTOM, 6);
    right->Add(MakeControlRow({MakeLabel(this, Label(kLabelBuys)), MakeReadOnlyEdit(this, kIdcBuys, 60),
                               MakeSpinButton(this, kIdcBuysSpin)}),
               0, wxBOTTOM, 4);
    right->Add(MakeControlRow({MakeLabel(this, Label(kLabelSells)), MakeReadOnlyEdit(this, kIdcSells, 60),
                               MakeSpinButton(this, kIdcSellsSpin)}));
    sizer->Add(right, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);

    m_pStock->InsertColumn(0, LoadResString(kIdsName));
    m_pStock->InsertColumn(1, LoadResString(kIdsQuantity), wxALIGN_RIGHT);
    m_pStock->InsertColumn(2, LoadResString(kIdsAlways));
    m_pStock->InsertColumn(3, LoadResString(kIdsPrice), wxALIGN_RIGHT);
    m_pStock->InsertColumn(4, LoadResString(kIdsType));
    // Cells hold text, so quantity and price need the integer sort; compared as text, "10" would
    // come before "9".
    m_pStock->SetColumnSortType(1, kSortInt);
    m_pStock->SetColumnSortType(3, kSortInt);
    InitSingleColumnList(*m_pTypes, true);
    // Types are inserted in order from 0, which makes the row number the item type. The check
    // handler and Fill both rely on that.
    for (int type = 0; type < kNpcItemTypeCount; ++type)
        m_pTypes->InsertItem(type, editor.Text().GetItemTypeName(type));
    m_pTypes->SetCheckHandlers(
        [this](int row, int, int state) {
            // Changes that arrive while the page is loading, or with no record, must not reach
            // m_rules or mark an edit. The state is returned unchanged in every case.
            if (!IsLoading() && Edit().HasRecord()) {
                m_rules.SetBuysType(row, state == CExtListCtrl::kStateChecked);
                Edited();
            }
            return state;
        },
        nullptr);

    // Insert adds, Delete deletes and Ctrl+E modifies. Every other key is skipped on so that the
    // list still gets its own navigation keys.
    m_pStock->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_INSERT)
            AddEntry();
        else if (event.GetKeyCode() == WXK_DELETE)
            DeleteEntry();
        else if (event.GetKeyCode() == 'E' && event.ControlDown())
            ModifyEntry();
        else
            event.Skip();
    });
    m_pStock->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        const bool selected = m_pStock->GetFirstSelectedItem() >= 0;
        wxMenu menu;
        // Modify and Delete need a row to work on, so an empty selection leaves only Add in the
        // menu.
        if (selected)
            menu.Append(vl::MenuIdFromCommand(kCmdModifyEntry), Label(kLabelModify));
        menu.Append(vl::MenuIdFromCommand(kCmdAddEntry), Label(kLabelAdd));
        if (selected)
            menu.Append(vl::MenuIdFromCommand(kCmdDeleteEntry), Label(kLabelDelete));
        const int chosen = GetPopupMenuSelectionFromUser(menu);
        // The click code is passed along because OnPageCommand turns away any other code.
        if (chosen != wxID_NONE)
            OnPageCommand(vl::CommandFromMenuId(chosen), vl::kBnClicked);
    });
    m_pStock->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        const int row = m_pStock->GetFirstSelectedItem();
        // A double click opens the item the entry refers to, not the stock entry itself, which is
        // changed through ModifyEntry.
        if (row >= 0)
            OpenItemEditorModal(m_rules.GetEntry(m_pStock->GetItemData(row)).item, this);
    });
    // Spin events travel up from the buttons to the page, so one handler serves both markups and
    // tells them apart by control id.
    Bind(wxEVT_SPIN, &CDlgW8NPCTrader::OnSpin, this);
}

CDlgW8NPCTrader::~CDlgW8NPCTrader() = default;

// Rewrites all five cells from m_rules and ties the row to its entry. The row and entry numbers
// are separate because they differ once the list is sorted.
void CDlgW8NPCTrader::SetRow(int row, int entry) {
    const NpcStockRow cells = m_rules.Row(entry);
    m_pStock->SetItemText(row, 0, cells.name);
    m_pStock->SetItemText(row, 1, cells.quantity);
    m_pStock->SetItemText(row, 2, cells.always);
    m_pStock->SetItemText(row, 3, cells.price);
    m_pStock->SetItemText(row, 4, cells.type);
    m_pStock->SetItemData(row, entry);
}

void CDlgW8NPCTrader::ShowCount() {
    SetDlgItemTextStr(this, kIdcCount, std::to_wstring(m_rules.GetCount()));
}

// The flag is false for the buying markup and true for the selling one. The doubled percent sign
// prints a single one, so 150 reads "150%".
void CDlgW8NPCTrader::ShowMarkups() {
    SetDlgItemTextStr(this, kIdcBuys, vl::FormatW(L"%i%%", m_rules.GetMarkupPercent(false)));
    SetDlgItemTextStr(this, kIdcSells, vl::FormatW(L"%i%%", m_rules.GetMarkupPercent(true)));
}

// Inserts the rows in stock order, so row and entry agree until the sort at the end. The type
// marks and markups are refreshed even when the stock is empty.
void CDlgW8NPCTrader::Fill() {
    m_pStock->DeleteAllItems();
    for (int entry = 0; entry < m_rules.GetCount(); ++entry) {
        const int row = m_pStock->InsertItem(entry, std::wstring(), 2);
        SetRow(row, entry);
        // Opened at an item: its first entry is selected once.
        if (m_nSelectItem >= 0 && m_rules.GetEntry(entry).item == m_nSelectItem) {
            SelectNearListItem(*m_pStock, row);
            m_nSelectItem = -1;
        }
    }
    if (m_pStock->GetItemCount() > 0) {
        m_pStock->AutoSizeColumns();
        // A refill puts the rows back in stock order, so a sort the user had chosen is applied
        // again.
        if (m_pStock->GetSortColumn() >= 0)
            m_pStock->SortByColumn(m_pStock->GetSortColumn());
    }
    // Cleared even when no entry matched, so that a later refill does not move the selection.
    m_nSelectItem = -1;
    ShowCount();
    for (int type = 0; type < kNpcItemTypeCount; ++type)
        m_pTypes->SetItemStateSilently(type, m_rules.BuysType(type));
    ShowMarkups();
}

// Lets the user edit a copy of the entry. The caller's entry is overwritten only when the dialog
// is accepted; on false it is untouched.
bool CDlgW8NPCTrader::RunEntryDialog(NpcStockEntry& entry) {
    CDlgW8ModifyNPCTraderItemEntry dialog(this, entry, [this](wxWindow* parent, int& item) {
        return m_editor.Pickers().entity(parent, kEntityItem, false, item, 0);
    });
    if (!m_editor.Pickers().stockEntry(dialog))
        return false;
    entry = dialog.GetEntry();
    return true;
}

void CDlgW8NPCTrader::AddEntry() {
    if (!Edit().HasRecord())
        return;
    const int row = m_pStock->GetFirstSelectedItem();
    // The selected entry serves as a template for the new one; without a selection the dialog
    // starts from fixed defaults.
    NpcStockEntry entry =
        row >= 0 ? m_rules.GetEntry(m_pStock->GetItemData(row)) : NpcStockEntry{0, 1, false};
    if (!RunEntryDialog(entry))
        return;
    // A negative index means the entry was not added, so no row may be made for it.
    const int added = m_rules.Add(entry);
    if (added < 0)
        return;
    const int newRow = m_pStock->InsertItem(m_pStock->GetItemCount(), std::wstring(), 2);
    SetRow(newRow, added);
    // Clears the old selection first, because the edit methods act on the first selected row and
    // would otherwise pick the earlier one.
    for (int r = 0; r < m_pStock->GetItemCount(); ++r)
        m_pStock->DeselectItem(r);
    SelectNearListItem(*m_pStock, newRow);
    m_pStock->AutoSizeColumns();
    ShowCount();
    Edited();
}

void CDlgW8NPCTrader::ModifyEntry() {
    const int row = m_pStock->GetFirstSelectedItem();
    if (row < 0)
        return;
    const int index = m_pStock->GetItemData(row);
    NpcStockEntry entry = m_rules.GetEntry(index);
    // The order matters: m_rules.Modify runs only after the dialog was accepted. The entry keeps
    // its index, so rewriting its row is enough.
    if (!RunEntryDialog(entry) || !m_rules.Modify(index, entry))
        return;
    SetRow(row, index);
    Edited();
}

void CDlgW8NPCTrader::DeleteEntry() {
    const int row = m_pStock->GetFirstSelectedItem();
    if (row < 0)
        return;
    const std::wstring question =
        vl::FormatW(LoadResString(kIdsConfirmDelete), GetEntityKindName(kEntityItem, false).c_str());
    // Only Yes deletes; No and Cancel both leave the stock alone.
    if (vl::ShowMessageBox(question, vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
        return;
    // The index must be read before the row is deleted, as it is needed again for the shift below.
    const int index = m_pStock->GetItemData(row);
    if (!m_rules.Delete(index))
        return;
    DeleteListItem(*m_pStock, row);
    // Later entries move down by one, and their rows must follow. After deleting entry 2 of 0 to
    // 4, the rows that held 3 and 4 hold 2 and 3.
    m_pStock->ShiftItemData(index, -1);
    ShowCount();
    Edited();
}

void CDlgW8NPCTrader::StepMarkup(bool sells, int delta) {
    if (!Edit().HasRecord())
        return;
    m_rules.StepMarkup(sells, delta);
    // The percentages are read back from m_rules instead of being computed here, so the fields
    // show what was really stored.
    ShowMarkups();
    Edited();
}

void CDlgW8NPCTrader::OnSpin(wxSpinEvent& event) {
    // The button's own position carries no meaning, since the markup lives in m_rules; it is put
    // back to 0 after each press.
    if (auto* spin = dynamic_cast<wxSpinButton*>(event.GetEventObject()))
        spin->SetValue(0);
    if (!IsLoading())
        StepMarkup(event.GetId() == kIdcSellsSpin, event.GetEventType() == wxEVT_SPIN_DOWN ? -1 : 1);
}

// True means the command belongs to this page, even if the user then cancelled it or nothing was
// selected.
bool CDlgW8NPCTrader::OnPageCommand(int id, int code) {
    if (code != vl::kBnClicked)
        return false;
    switch (id) {
    case kCmdAddEntry:
        AddEntry();
        return true;
    case kCmdModifyEntry:
        ModifyEntry();
        return true;
    case kCmdDeleteEntry:
        DeleteEntry();
        return true;
    default:
        return false;
    }
}
