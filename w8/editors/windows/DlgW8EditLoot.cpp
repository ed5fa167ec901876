/*
 * Edits one loot table at a time on the controller's working copy: its name, a level flag, a
 * number, two dice values and a list of item entries. ShowLoadedRecord fills the controls from
 * that copy; each edit command changes the copy, calls Touch and redraws the part it affected.
 * Entry rows carry their entry number as item data, and the commands go through that number to
 * reach the controller. Choices that need another dialog go through the replaceable callbacks in
 * m_pickers. Two further lists show what holds the table and where it is used, and a double click
 * there opens the matching editor.
 */
#include "w8/editors/windows/DlgW8EditLoot.h"

#include "app/AppObjects.h"
#include "app/DiceValue.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/HolderLists.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/editors/windows/DlgW8ModifyLootItemEntry.h"
#include "w8/editors/windows/EventLinkList.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

using namespace W8LootTableLayout;

const wchar_t kDialogName[] = L"Game8EditLoot";

// The values count from 0 and are the part numbers Label passes to LoadResStringPart, so their
// order must match the parts of the resource string: kLabelLoot is part 0, kLabelGold part 7,
// kLabelUnknownType part 23. An enumerator put in the middle shifts every label after it.
enum Label : int {
    kLabelLoot,
    kLabelName,
    kLabelRename,
    kLabelId,
    kLabelCreateNew,
    kLabelRecreate,
    kLabelLevelSensor,
    kLabelGold,
    kLabelItems,
    kLabelItemsGenerated,
    kLabelHolders,
    kLabelLocations,
    kLabelParameter,
    kLabelApply,
    kLabelDiscard,
    kLabelClose,
    kLabelColumnItem,
    kLabelColumnWeight,
    kLabelColumnPrice,
    kLabelColumnType,
    kLabelModifyEntry,
    kLabelAddEntry,
    kLabelDeleteEntry,
    kLabelUnknownType,
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8EditLootLabels, n);
}

// Builds the callbacks that open the program's own dialogs. The entry callback gets a dialog that
// is already constructed and only runs it, so a replacement can fill it in and report true without
// showing a window.
CDlgW8EditLoot::Pickers DefaultPickers() {
    CDlgW8EditLoot::Pickers pickers;
    pickers.loot = [](wxWindow* parent, int& index, bool clone) {
        return SelectEntity(parent, kEntityLoot, false, index, clone);
    };
    pickers.number = EditNumberInt;
    pickers.name = ModifyWideName;
    pickers.entry = [](CDlgW8ModifyLootItemEntry& dialog) { return dialog.DoModal() == vl::kIdcOk; };
    return pickers;
}

} // namespace

// The id table tells the shared record editor which of this dialog's controls do the common jobs,
// such as selecting, renaming and applying. A negative highlightItem means that no entry is to be
// highlighted.
CDlgW8EditLoot::CDlgW8EditLoot(wxWindow* parent, int highlightItem)
    : CDlgW8RecordEditor(kIdd, kDialogName, parent,
                         {.selector = kIdcSelector,
                          .sortedSelector = kIdcSortedSelector,
                          .rename = kIdcRename,
                          .createNew = kIdcCreateNew,
                          .recreate = kIdcRecreate,
                          .pickId = kIdcPickId,
                          .apply = kIdcApply,
                          .discard = kIdcDiscard}),
      m_pickers(DefaultPickers()), m_nHighlightItem(highlightItem) {
    SetTitle(LoadResString(kIdsW8EditLootCaption));
}

CDlgW8EditLoot::~CDlgW8EditLoot() = default;

// The member pointers name each callback that can fall back to its default. A new picker has to be
// added to this list as well as to DefaultPickers.
void CDlgW8EditLoot::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::loot, &Pickers::number,
                                   &Pickers::name, &Pickers::entry);
}

// Builds the controls only; the texts and rows come later from ShowLoadedRecord. Values shown in
// read-only fields are changed through the button beside them, while the parameter field is typed
// into directly.
void CDlgW8EditLoot::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* selectors = new wxBoxSizer(wxHORIZONTAL);
    selectors->Add(MakeLabel(this, Label(kLabelLoot)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    selectors->Add(MakeRecordSelectorRow(this, kIdcSelector, kIdcSortedSelector, 220), 1);
    sizer->Add(selectors, 0, wxEXPAND | wxALL, 8);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(MakeLabel(this, Label(kLabelName)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    nameRow->Add(MakeReadOnlyEdit(this, kIdcName, 200), 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    nameRow->Add(new wxButton(this, kIdcRename, Label(kLabelRename)), 0, wxRIGHT, 8);
    nameRow->Add(MakeLabel(this, Label(kLabelId)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    nameRow->Add(MakeReadOnlyEdit(this, kIdcRecordId, 50), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    nameRow->Add(MakeSmallButton(this, kIdcPickId, L"\u00BB"), 0, wxRIGHT, 8);
    nameRow->Add(new wxButton(this, kIdcCreateNew, Label(kLabelCreateNew)), 0, wxRIGHT, 4);
    nameRow->Add(new wxButton(this, kIdcRecreate, Label(kLabelRecreate)));
    sizer->Add(nameRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* values = new wxFlexGridSizer(4, 4, 8);
    values->Add(new wxCheckBox(this, kIdcLevelSensor, Label(kLabelLevelSensor)), 0, wxALIGN_CENTER_VERTICAL);
    values->Add(MakeControlRow({MakeLabel(this, Label(kLabelParameter)),
                                new wxTextCtrl(this, kIdcParameter, "", wxDefaultPosition, wxSize(90, -1))}));
    values->Add(MakeLabel(this, Label(kLabelItems)), 0, wxALIGN_CENTER_VERTICAL);
    values->Add(MakeReadOnlyEdit(this, kIdcItemCount, 50));
    values->Add(MakeLabel(this, Label(kLabelItemsGenerated)), 0, wxALIGN_CENTER_VERTICAL);
    values->Add(MakeControlRow(
        {MakeReadOnlyEdit(this, kIdcItemsGenerated, 170), MakeSmallButton(this, kIdcEditItemsGenerated)}));
    values->Add(MakeLabel(this, Label(kLabelGold)), 0, wxALIGN_CENTER_VERTICAL);
    values->Add(MakeControlRow(
        {MakeReadOnlyEdit(this, kIdcGoldGenerated, 170), MakeSmallButton(this, kIdcEditGoldGenerated)}));
    sizer->Add(values, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    m_pEntries = w8form::List(this, kIdcEntries, wxSize(560, 200), m_nHighlightItem < 0);
    sizer->Add(m_pEntries, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* usage = new wxBoxSizer(wxHORIZONTAL);
    // Each pair joins a label with the address of the member that receives the new list, so one
    // loop body builds both columns. The label also decides which control id the list gets.
    for (auto [label, list] :
         {std::pair{kLabelHolders, &m_pHolders}, std::pair{kLabelLocations, &m_pLocations}}) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* text = new wxStaticText(this, wxID_ANY, Label(label));
        text->Wrap(270);
        column->Add(text);
        *list = w8form::List(this, label == kLabelHolders ? kIdcHolders : kIdcLocations, wxSize(270, 90));
        column->Add(*list, 1, wxEXPAND);
        usage->Add(column, 1, wxEXPAND | wxRIGHT, 4);
    }
    sizer->Add(usage, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    wxSizer* buttons = MakeApplyRow(this, kIdcApply, kIdcDiscard, Label(kLabelApply), Label(kLabelDiscard),
                                    Label(kLabelClose));
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);

    // The dialog's character hook sees a key before the focused control does, which lets
    // OnEntryKey take Insert and Delete ahead of the list's own handling.
    Bind(wxEVT_CHAR_HOOK, &CDlgW8EditLoot::OnEntryKey, this);
    m_pEntries->Bind(wxEVT_CONTEXT_MENU, &CDlgW8EditLoot::OnEntriesMenu, this);
    // All three lists share one handler, which tells them apart by the event object.
    for (CExtListCtrl* list : {m_pEntries, m_pHolders, m_pLocations})
        list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8EditLoot::OnListActivated, this);
}

bool CDlgW8EditLoot::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    SetEntityWindowIcon(GetEntityKindIconIndex(kEntityLoot));
    // When editing cannot start, the dialog still opens, but without columns or a loaded record;
    // the commands that check m_bLoaded depend on this.
    if (!StartEditing(m_pData))
        return true;
    m_pEntries->SetImageList(EntityIcons().Get());
    m_pEntries->InsertColumn(0, Label(kLabelColumnItem));
    m_pEntries->InsertColumn(1, Label(kLabelColumnWeight));
    m_pEntries->InsertColumn(2, Label(kLabelColumnPrice));
    m_pEntries->InsertColumn(3, Label(kLabelColumnType));
    InitSingleColumnList(*m_pHolders, false);
    InitSingleColumnList(*m_pLocations, false);
    m_pHolders->SetImageList(EntityIcons().Get());
    m_pLocations->SetImageList(EntityIcons().Get());
    // Columns and image lists are in place before the record is loaded, because showing it fills
    // these lists.
    LoadRecord(true);
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

void CDlgW8EditLoot::ShowDice() {
    SetDlgItemTextStr(this, kIdcItemsGenerated, FormatDice(m_pEdit->View().GetDice(kItemsGenerated), false));
    SetDlgItemTextStr(this, kIdcGoldGenerated, FormatDice(m_pEdit->View().GetDice(kGoldGenerated), false));
}

// Rebuilds the rows from the working copy and keeps the selection. The selection is remembered by
// entry number, not by row, so it only makes sense while the numbers still mean the same entries;
// callers that load another record or delete entries must clear it first.
void CDlgW8EditLoot::ShowEntries() {
    std::vector<int> selected;
    for (int row = 0; row < m_pEntries->GetItemCount(); ++row)
        if (m_pEntries->IsItemSelected(row))
            selected.push_back(m_pEntries->GetItemData(row));
    m_pEntries->DeleteAllItems();
    const int used = m_pEdit->GetUsedCount();
    for (int entry = 0; entry < used; ++entry) {
        const W8LootEntry e = m_pEdit->GetEntry(entry);
        // An entry can name an item that has no record. Its row is still shown, with an empty
        // price and the unknown type label, so that it can be modified or deleted.
        const std::uint8_t* item = m_pData->GetItem(e.item);
        // The row returned by InsertItem is used for the other columns, and the entry number is
        // stored as its data, so no later code has to assume that row and entry are equal.
        const int row = m_pEntries->InsertItem(entry, GetEntityName(e.item, kEntityItem),
                                               GetEntityKindIconIndex(kEntityItem));
        m_pEntries->SetItemData(row, entry);
        m_pEntries->SetItemText(row, 1, m_pEdit->GetChanceText(entry));
        m_pEntries->SetItemText(row, 2, item ? GetItemPriceText(GameKind::W8, item, true) : std::wstring());
        m_pEntries->SetItemText(row, 3,
                                item ? GetItemTypeName(GameKind::W8, item) : Label(kLabelUnknownType));
        // A row is selected if its entry was selected before the rebuild or if it holds the item
        // to highlight. If several entries hold that item, each of them matches.
        if (std::find(selected.begin(), selected.end(), entry) != selected.end() ||
            (m_nHighlightItem >= 0 && e.item == m_nHighlightItem))
            m_pEntries->SelectItem(row);
    }
    m_pEntries->AutoSizeColumns();
    SetDlgItemTextStr(this, kIdcItemCount, std::to_wstring(used));
}

void CDlgW8EditLoot::ShowLoadedRecord() {
    // Emptying the list first leaves ShowEntries no old selection to carry over; otherwise entry 3
    // selected in the last table would come up selected in this one.
    m_pEntries->DeleteAllItems();
    SetDlgItemTextStr(this, kIdcName, m_pEdit->GetName());
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    SetDlgItemTextStr(this, kIdcParameter, std::to_wstring(m_pEdit->Get(kLootParameter)));
    // The field accepts the whole signed 32-bit range, negative numbers included.
    GuardIntField(this, kIdcParameter, {INT32_MIN, INT32_MAX});
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcLevelSensor)))
        box->SetValue(m_pEdit->Get(kLevelSensor) != 0);
    ShowEntries();
    // The highlight serves only the first record shown. Without this reset, every later refresh
    // would select that item's rows again.
    m_nHighlightItem = -1;
    ShowDice();
    m_pHolders->DeleteAllItems();
    FillLootHoldersList(m_pHolders, *m_pData, m_nRecord);
    FillEventLinkList(*m_pLocations, m_nRecord, kEntityLoot);
}

// The message quotes the name from the working copy, which is the one that was refused.
void CDlgW8EditLoot::OnApplyRefused() {
    vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsNameTaken), m_pEdit->GetName().c_str()),
                       vl::kMbIconWarning);
}

void CDlgW8EditLoot::RenameRecord() {
    // The length limit is one less than the field's size, which leaves room for a terminator.
    RenameThrough(m_pickers.name, kName.size - 1, kIdcName);
}

void CDlgW8EditLoot::PickRecordById() {
    PickRecordThrough(m_pickers.number, kIdsSelectById);
}

// The picker starts on the current record, and forNew reaches it as its clone flag. A false result
// means that nothing was chosen.
bool CDlgW8EditLoot::PickSourceRecord(int& source, bool forNew) {
    source = m_nRecord;
    return m_pickers.loot(this, source, forNew);
}

// Changes one of the two dice fields. The dialog works on a copy of the value, so cancelling
// leaves the record untouched.
void CDlgW8EditLoot::EditDice(const RecordField& field) {
    DiceValue dice = m_pEdit->View().GetDice(field);
    if (!EditDieRoll(this, dice))
        return;
    // This writes straight into the record's bytes instead of through a setter of the controller,
    // so MarkModified has to be called by hand to register the change.
    RecordView(m_pEdit->RecordBytes(), m_pEdit->RecordSize()).SetDice(field, dice);
    m_pEdit->MarkModified();
    Touch();
    ShowDice();
}

// The entry is both input and result: it is overwritten only when the dialog is confirmed, so a
// cancelled caller keeps its old values.
bool CDlgW8EditLoot::RunEntryDialog(W8LootEntry& entry) {
    CDlgW8ModifyLootItemEntry dialog(*m_pEdit, entry, this);
    if (!m_pickers.entry(dialog))
        return false;
    entry = dialog.GetEntry();
    return true;
}

// The controller is asked for a free entry before the dialog opens, so a full table is reported
// before the user has typed anything. The view is refreshed only if the controller accepts the
// entry.
void CDlgW8EditLoot::AddEntry() {
    W8LootEntry entry;
    if (!m_pEdit->GetFreeEntry(entry)) {
        vl::ShowMessageBox(LoadResString(kIdsTooManyEntries), vl::kMbIconWarning);
        return;
    }
    if (!RunEntryDialog(entry) || !m_pEdit->AddEntry(entry))
        return;
    Touch();
    ShowEntries();
}

// Works on the first selected row only, even if more are selected. GetEntry returns a copy, so the
// table changes only when SetEntry succeeds.
void CDlgW8EditLoot::ModifyEntry() {
    const int row = m_pEntries->GetFirstSelectedItem();
    if (row < 0)
        return;
    const int index = m_pEntries->GetItemData(row);
    W8LootEntry entry = m_pEdit->GetEntry(index);
    if (!RunEntryDialog(entry) || !m_pEdit->SetEntry(index, entry))
        return;
    Touch();
    ShowEntries();
}

void CDlgW8EditLoot::DeleteEntries() {
    // The selected rows go from the last entry up, so the entries still to go keep their numbers.
    std::vector<std::int32_t> entries;
    m_pEntries->GetSelectedItemsData(entries);
    if (entries.empty())
        return;
    // Sorting through reverse iterators gives descending order: entries 2, 7 and 5 become 7, 5, 2.
    // The back element is then the lowest number.
    std::sort(entries.rbegin(), entries.rend());
    int last = entries.back();
    for (int entry : entries) {
        // The controller can refuse a deletion, which the message explains as the last entry
        // having to stay. The loop ends there, and entries already deleted stay deleted.
        if (!m_pEdit->DeleteEntry(entry)) {
            vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsLastEntry), LoadResString(kIdsItem).c_str()),
                               vl::kMbIconWarning);
            break;
        }
        last = entry;
    }
    Touch();
    // The selection must be cleared before ShowEntries, which would otherwise select the old
    // numbers again, and after the deletion those belong to other entries.
    for (int row = 0; row < m_pEntries->GetItemCount(); ++row)
        m_pEntries->DeselectItem(row);
    ShowEntries();
    // Selects the row that moved into the lowest deleted place, or the final row if there is none.
    // With six entries, deleting 2 and 4 selects row 2, the former entry 3; deleting only 5 gives
    // min(5, 4) and selects row 4.
    if (m_pEntries->GetItemCount() > 0)
        m_pEntries->SelectItem(std::min(last, m_pEntries->GetItemCount() - 1));
}

// Keys handled here return without Skip, so they go no further. All others are skipped on, which
// keeps typing and navigation working in the rest of the dialog.
void CDlgW8EditLoot::OnEntryKey(wxKeyEvent& event) {
    wxWindow* focus = wxWindow::FindFocus();
    const bool inList = focus && (focus == m_pEntries || m_pEntries->IsDescendant(focus) ||
                                  focus == m_pHolders || m_pHolders->IsDescendant(focus));
    if (inList && m_bLoaded) {
        if (event.GetKeyCode() == WXK_INSERT) {
            AddEntry();
            return;
        }
        if (event.GetKeyCode() == WXK_DELETE) {
            DeleteEntries();
            return;
        }
        if (event.GetKeyCode() == 'E' && event.ControlDown()) {
            ModifyEntry();
            return;
        }
    }
    event.Skip();
}

// Modify and delete are offered only when a row is selected; adding is always possible. The choice
// is sent on as a button click, so the menu runs the same commands as OnButton, and closing the
// menu without a choice does nothing.
void CDlgW8EditLoot::OnEntriesMenu(wxContextMenuEvent&) {
    wxMenu menu;
    const bool selected = m_pEntries->GetFirstSelectedItem() >= 0;
    if (selected)
        menu.Append(kCmdModifyEntry, Label(kLabelModifyEntry));
    menu.Append(kCmdAddEntry, Label(kLabelAddEntry));
    if (selected)
        menu.Append(kCmdDeleteEntry, Label(kLabelDeleteEntry));
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE)
        OnCommand(chosen, vl::kBnClicked);
}

void CDlgW8EditLoot::OnListActivated(wxDataViewEvent& event) {
    if (event.GetEventObject() == m_pEntries) {
        const int row = m_pEntries->GetFirstSelectedItem();
        if (row >= 0)
            OpenItemEditorModal(m_pEdit->GetEntry(m_pEntries->GetItemData(row)).item, this);
        return;
    }
    if (event.GetEventObject() == m_pLocations) {
        OpenEventLinkRow(this, *m_pLocations, m_pLocations->GetFirstSelectedItem());
        return;
    }
    const int row = m_pHolders->GetFirstSelectedItem();
    if (row < 0)
        return;
    // The row data holds two kinds of number. NpcFromLootHolderData gives a non-negative NPC index
    // when the row stands for an NPC; otherwise the data itself is the monster's index, and the
    // loot table is passed along with it.
    const std::int32_t data = m_pHolders->GetItemData(row);
    const int npc = NpcFromLootHolderData(data);
    if (npc >= 0)
        OpenW8NpcEditorModal(npc, this);
    else
        OpenMonsterEditorModal(data, this, m_nRecord, kEntityLoot);
}

// Stores a valid number in the working copy as it is typed, so the copy is current before Apply is
// pressed.
bool CDlgW8EditLoot::OnTyped(int id) {
    // A text that is no number changes nothing; leaving the field or applying says why.
    if (id == kIdcParameter && m_bLoaded)
        if (const auto typed = TypedIntField(this, id)) {
            m_pEdit->Set(kLootParameter, *typed);
            Touch();
        }
    return true;
}

bool CDlgW8EditLoot::OnCheckBox(int id) {
    if (id != kIdcLevelSensor)
        return false;
    if (m_bLoaded)
        m_pEdit->Set(kLevelSensor, w8form::IsChecked(this, id) ? 1 : 0);
    Touch();
    return true;
}

// Serves both the dice buttons and the entry commands from the context menu. Returning false marks
// an id as not handled here.
bool CDlgW8EditLoot::OnButton(int id) {
    switch (id) {
    case kIdcEditItemsGenerated:
        EditDice(kItemsGenerated);
        return true;
    case kIdcEditGoldGenerated:
        EditDice(kGoldGenerated);
        return true;
    case kCmdAddEntry:
        AddEntry();
        return true;
    case kCmdModifyEntry:
        ModifyEntry();
        return true;
    case kCmdDeleteEntry:
        DeleteEntries();
        return true;
    default:
        return false;
    }
}

// The record is set before DoModal, because initialising the dialog loads it. The editor lives on
// the stack, and the call returns only when the window is closed.
void RunW8LootEditorModal(int loot, wxWindow* parent, int highlightItem) {
    CDlgW8EditLoot editor(parent, highlightItem);
    editor.SetRecord(loot);
    editor.SetModalEditor(true);
    editor.DoModal();
}

CDlgW8EditLoot* OpenW8LootEditor(wxWindow* parent) {
    return OpenEditorModeless<CDlgW8EditLoot>(parent);
}
