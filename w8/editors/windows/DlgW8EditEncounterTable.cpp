/*
 * Builds and runs the window that edits encounter tables: a record selector, the name and one
 * number, the list of monster entries and the list of levels that use the table. Changes go to the
 * controller m_pEdit first, then Touch is called and the affected row or text is refreshed. List
 * rows carry their entry or level number as item data, because a row's position says nothing
 * reliable once the list is sorted. Keys and the context menu lead to the same add, modify and
 * delete methods, and the dialogs they open come from replaceable pickers.
 */
#include "w8/editors/windows/DlgW8EditEncounterTable.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/RecordEditorPickers.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/ListSorting.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelLootRenames.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

const wchar_t kDialogName[] = L"Game8EditEncounterTable";

// The values are part numbers within one resource string, so their order has to match the order of
// its parts; a label inserted in the middle shifts those after it.
enum Label : int {
    kLabelTable,
    kLabelName,
    kLabelRename,
    kLabelCreateNew,
    kLabelRecreate,
    kLabelApply,
    kLabelDiscard,
    kLabelClose,
    kLabelId,
    kLabelNParam,
    kLabelEntries,
    kLabelUsage,
    kLabelNote,
    kLabelChance,
    kLabelLevel,
    kLabelUnknown,
    kLabelScript,
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8EditEncounterTableLabels, n);
}

// Chance, level and unknown must stay consecutive: OnInitDialog inserts them in a loop as
// kColumnChance + i.
enum Column : int { kColumnMonster, kColumnChance, kColumnLevel, kColumnUnknown, kColumnScript };
// The location editor opens at the kind's page, the monster generators, and selects the table's generators.

bool RunEntryDialog(wxWindow* parent, const CW8EncounterEditController& table, int entry,
                    W8EncounterEntryValues& values) {
    CDlgW8ModifyEncounterTableEntry dialog(table, entry, parent);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    values = dialog.GetValues();
    return true;
}

// Supplies the real dialogs; through SetPickers a caller can put other functions in their place,
// for example to run the editor without modal windows.
CDlgW8EditEncounterTable::Pickers DefaultPickers() {
    CDlgW8EditEncounterTable::Pickers pickers;
    pickers.table = [](wxWindow* parent, int& table, bool forNew) {
        return SelectEntity(parent, kEntityEncounterTable, false, table, forNew);
    };
    pickers.number = EditNumberInt;
    pickers.name = PickGameStringName;
    pickers.entry = RunEntryDialog;
    return pickers;
}

} // namespace

// The designated initializers tell the base class which control ids play which part, so
// CreateControls has to create its controls under these same ids.
CDlgW8EditEncounterTable::CDlgW8EditEncounterTable(wxWindow* parent, int highlightMonster)
    : CDlgW8RecordEditor(kIdd, kDialogName, parent,
                         {.selector = kIdcIndexSelector,
                          .sortedSelector = kIdcSelector,
                          .rename = kIdcRename,
                          .createNew = kIdcCreateNew,
                          .recreate = kIdcRecreate,
                          .pickId = kIdcPickId,
                          .apply = kIdcApply,
                          .discard = kIdcDiscard,
                          .focus = kIdcSelector}),
      m_pickers(DefaultPickers()), m_nHighlightMonster(highlightMonster) {
    SetTitle(LoadResString(kIdsW8EditEncounterTableCaption));
}

CDlgW8EditEncounterTable::~CDlgW8EditEncounterTable() = default;

// The four members are listed by name, so a picker added to the struct belongs both in
// DefaultPickers and in this list.
void CDlgW8EditEncounterTable::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::table, &Pickers::number,
                                   &Pickers::name, &Pickers::entry);
}

void CDlgW8EditEncounterTable::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* tableRow = new wxBoxSizer(wxHORIZONTAL);
    tableRow->Add(MakeLabel(this, Label(kLabelTable)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    // This second selector has no wxCB_SORT, so its entries keep the order in which they are
    // added, unlike the visible sorted one. It is hidden and left out of the sizer, but it must
    // exist because the constructor passes its id to the base.
    auto* index = new wxComboBox(this, kIdcIndexSelector, "", wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 wxCB_READONLY);
    index->Hide();
    tableRow->Add(new wxComboBox(this, kIdcSelector, "", wxDefaultPosition, wxSize(260, -1), 0, nullptr,
                                 wxCB_READONLY | wxCB_SORT),
                  1, wxRIGHT, 8);
    tableRow->Add(MakeLabel(this, Label(kLabelId)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    tableRow->Add(MakeReadOnlyEdit(this, kIdcRecordId, 50), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 3);
    tableRow->Add(MakeSmallButton(this, kIdcPickId, SmallButtonRole::Pick));
    sizer->Add(tableRow, 0, wxEXPAND | wxALL, 8);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(MakeLabel(this, Label(kLabelName)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    nameRow->Add(MakeReadOnlyEdit(this, kIdcName, 200), 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    nameRow->Add(new wxButton(this, kIdcRename, Label(kLabelRename)), 0, wxRIGHT, 8);
    nameRow->Add(MakeLabel(this, Label(kLabelNParam)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    nameRow->Add(new wxTextCtrl(this, kIdcNParam, "", wxDefaultPosition, wxSize(80, -1)));
    sizer->Add(nameRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* records = new wxBoxSizer(wxHORIZONTAL);
    records->Add(new wxButton(this, kIdcCreateNew, Label(kLabelCreateNew)), 0, wxRIGHT, 4);
    records->Add(new wxButton(this, kIdcRecreate, Label(kLabelRecreate)));
    sizer->Add(records, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    sizer->Add(MakeLabel(this, Label(kLabelEntries)), 0, wxLEFT | wxRIGHT, 8);
    // Several rows can be selected while a monster's entries are highlighted.
    m_pEntries = w8form::List(this, kIdcEntries, wxSize(520, 180), m_nHighlightMonster < 0);
    sizer->Add(m_pEntries, 2, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* note = new wxStaticText(this, wxID_ANY, Label(kLabelNote));
    // Wrapped at the width of the lists, so a long text grows downwards instead of widening the
    // dialog.
    note->Wrap(520);
    sizer->Add(note, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* usageLabel = new wxStaticText(this, wxID_ANY, Label(kLabelUsage));
    usageLabel->Wrap(520);
    sizer->Add(usageLabel, 0, wxLEFT | wxRIGHT, 8);
    m_pUsage = w8form::List(this, kIdcUsage, wxSize(520, 70), true, false);
    sizer->Add(m_pUsage, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    sizer->Add(MakeApplyRow(this, kIdcApply, kIdcDiscard, Label(kLabelApply), Label(kLabelDiscard),
                            Label(kLabelClose)),
               0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);

    // The hook sees a key before the focused control does, which lets the list shortcuts work
    // ahead of the list's own key handling.
    Bind(wxEVT_CHAR_HOOK, &CDlgW8EditEncounterTable::OnCharHook, this);
    m_pEntries->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CDlgW8EditEncounterTable::OnEntryMenu, this);
    m_pEntries->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8EditEncounterTable::OnListActivated, this);
    m_pUsage->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8EditEncounterTable::OnListActivated, this);
}

bool CDlgW8EditEncounterTable::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    SetEntityWindowIcon(GetEntityKindIconIndex(kEntityEncounterTable));
    // When editing cannot start, the window comes up without list columns and without a record,
    // and initialisation still reports true.
    if (!StartEditing(m_pData))
        return true;
    m_pEntries->SetImageList(EntityIcons().Get());
    m_pUsage->SetImageList(EntityIcons().Get());
    const int titles[] = {kLabelChance, kLabelLevel, kLabelUnknown};
    m_pEntries->InsertColumn(kColumnMonster, GetEntityKindName(kEntityMonster, false));
    for (int i = 0; i < 3; ++i) {
        // The labels are taken in column order: i = 0 fills kColumnChance with kLabelChance, i = 2
        // fills kColumnUnknown. Integer sorting is set because as text 100 would come before 20.
        m_pEntries->InsertColumn(kColumnChance + i, Label(titles[i]));
        m_pEntries->SetColumnSortType(kColumnChance + i, kSortInt);
    }
    m_pEntries->InsertColumn(kColumnScript, Label(kLabelScript));
    m_pUsage->InsertColumn(0, L"");
    GetSizer()->SetSizeHints(this);
    Fit();
    // Comes after the columns are inserted, since filling a row writes to columns 0 to 4.
    LoadRecord(true);
    return true;
}

void CDlgW8EditEncounterTable::ShowLoadedRecord() {
    const CW8EncounterEditController& edit = *m_pEdit;
    SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(edit.GetName()));
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    // Frozen while the rows are replaced, so the list is redrawn once at Thaw and not for each
    // row.
    m_pEntries->Freeze();
    m_pEntries->UnselectAll();
    m_pEntries->DeleteAllItems();
    // Row -1 makes FillEntryRow insert. Because entries are added in ascending order, entry equals
    // the row count at that moment and each one is appended.
    for (int entry = 0; entry < edit.GetEntryCount(); ++entry)
        FillEntryRow(-1, entry);
    m_pEntries->AutoSizeColumns();
    m_pEntries->Thaw();
    // Tested after the rows are filled, because FillEntryRow needs m_nHighlightMonster to select
    // the matching rows; resetting it earlier would lose the highlight.
    if (m_nHighlightMonster >= 0) {
        // Only the first table shown highlights.
        m_pEntries->SetFocus();
        m_nHighlightMonster = -1;
    }
    SetDlgItemTextStr(this, kIdcNParam, std::to_wstring(edit.GetNParam()));
    GuardIntField(this, kIdcNParam, {INT32_MIN, INT32_MAX});
    ShowUsage();
}

// Serves both filling and refreshing: a negative row inserts a new one, another row is rewritten
// in place. The row used is returned, so that AddEntry can select it.
int CDlgW8EditEncounterTable::FillEntryRow(int row, int entry) {
    const W8EncounterEntryValues values = m_pEdit->GetEntry(entry);
    const std::wstring monster = GetEntityName(values.monster, kEntityMonster);
    if (row < 0)
        row = m_pEntries->InsertItem(std::min(entry, m_pEntries->GetItemCount()), monster,
                                     GetEntityKindIconIndex(kEntityMonster));
    else
        m_pEntries->SetItemText(row, kColumnMonster, monster);
    // Adds to the selection without clearing it, so a monster that occurs in several entries has
    // all of its rows highlighted.
    if (m_nHighlightMonster >= 0 && values.monster == m_nHighlightMonster)
        m_pEntries->SelectItem(row);
    m_pEntries->SetItemText(row, kColumnChance, vl::FormatW(L"%i%%", values.chance));
    m_pEntries->SetItemText(row, kColumnLevel, std::to_wstring(values.level));
    m_pEntries->SetItemText(row, kColumnUnknown, std::to_wstring(values.extraValue));
    m_pEntries->SetItemText(row, kColumnScript, vl::AnsiToWide(values.script));
    // This number ties the row to its entry; ModifyEntry, DeleteEntry and OnListActivated read it
    // back instead of trusting the row position.
    m_pEntries->SetItemData(row, entry);
    return row;
}

void CDlgW8EditEncounterTable::ShowUsage() {
    // Emptied before the level states are requested, so if there are none the list stays empty and
    // does not show the previous table's levels.
    m_usage.clear();
    m_pUsage->DeleteAllItems();
    CW8LevelStates* levels = GetW8LevelStates();
    if (!levels)
        return;
    m_usage = m_pEdit->FindUsage(*levels);
    const CTextHelper* text = GetTextHelper();
    // Without a text helper the bare level number stands in for the name.
    for (int level : m_usage) {
        const int row = m_pUsage->InsertItem(m_pUsage->GetItemCount(),
                                             text ? text->GetLevelName(level) : std::to_wstring(level),
                                             GetEntityKindIconIndex(kEntityLocation));
        // Read back in OnListActivated to open the right location.
        m_pUsage->SetItemData(row, level);
    }
    m_pUsage->AutoSizeColumns();
}

// ---- entries ----

int CDlgW8EditEncounterTable::FirstSelectedEntryRow() const {
    return m_pEntries->GetFirstSelectedItem();
}

void CDlgW8EditEncounterTable::AddEntry(int row) {
    if (!Editable())
        return;
    // With nothing selected row is -1, and the new entry then takes the first row's entry as its
    // source; for an empty list the source is entry 0.
    row = std::max(row, 0);
    const int source = row < m_pEntries->GetItemCount() ? int(m_pEntries->GetItemData(row)) : 0;
    const int added = m_pEdit->AddEntry(source);
    if (added < 0)
        return;
    // The list may allow several selected rows, so the source row is deselected by hand; otherwise
    // a following Delete would remove it together with the new entry.
    m_pEntries->DeselectItem(row);
    const int newRow = FillEntryRow(-1, added);
    m_pEntries->SelectItem(newRow);
    // The entry already exists at this point, so cancelling the dialog that ModifyEntry opens
    // keeps the added entry and the modified state.
    Touch();
    ModifyEntry(newRow);
}

void CDlgW8EditEncounterTable::ModifyEntry(int row) {
    if (!Editable() || row < 0 || row >= m_pEntries->GetItemCount())
        return;
    const int entry = int(m_pEntries->GetItemData(row));
    W8EncounterEntryValues values = m_pEdit->GetEntry(entry);
    // SetEntry runs only after the picker has confirmed. If the user cancels or the controller
    // refuses the values, neither the row nor the modified state changes.
    if (!m_pickers.entry(this, *m_pEdit, entry, values) || !m_pEdit->SetEntry(entry, values))
        return;
    Touch();
    FillEntryRow(row, entry);
}

// Deletes row and then goes on with whatever is still selected, one row per round. A row of -1,
// meaning no selection, ends the loop at once.
void CDlgW8EditEncounterTable::DeleteEntry(int row) {
    while (Editable() && row >= 0 && row < m_pEntries->GetItemCount()) {
        // Checked in every round, because a table keeps at least one entry: with all of three rows
        // selected, two are deleted and the message appears for the third.
        if (m_pEntries->GetItemCount() <= 1) {
            vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsLastEntry).c_str(),
                                           GetEntityKindName(kEntityMonster, false).c_str()),
                               vl::kMbOk);
            return;
        }
        // Read before the row is deleted, as the item data goes with it. The controller is asked
        // first, so a refusal leaves the list matching the table.
        const int entry = int(m_pEntries->GetItemData(row));
        if (!m_pEdit->DeleteEntry(entry))
            return;
        m_pEntries->DeleteItem(row);
        // Rows keep naming their entries whatever the order they are sorted in.
        m_pEntries->ShiftItemData(entry, -1);
        Touch();
        const int next = FirstSelectedEntryRow();
        // Nothing else was selected, so a neighbour takes the selection and Delete can be pressed
        // again. After deleting row 4 of five, four rows remain and min(4, 3) selects row 3.
        if (next < 0) {
            if (m_pEntries->GetItemCount() > 0)
                m_pEntries->SelectItem(std::min(row, m_pEntries->GetItemCount() - 1));
            return;
        }
        row = next;
    }
}

// Returns false for keys it does not use, so that OnCharHook passes them on. The commands act on
// the selection of the entry list, also when the focus is in the usage list.
bool CDlgW8EditEncounterTable::OnListKey(int keyCode, bool control) {
    const int row = FirstSelectedEntryRow();
    if (keyCode == WXK_INSERT && !control)
        AddEntry(row);
    else if (keyCode == WXK_DELETE && !control)
        DeleteEntry(row);
    else if ((keyCode == 'E' || keyCode == 'e') && control)
        ModifyEntry(row);
    else
        return false;
    return true;
}

void CDlgW8EditEncounterTable::OnCharHook(wxKeyEvent& event) {
    // The focused window can be an inner child of a list control, so the loop climbs the parents
    // until it meets one of the two lists. With the focus elsewhere the key is passed on, and
    // Delete still edits text in the number field.
    wxWindow* focus = wxWindow::FindFocus();
    for (wxWindow* list : {static_cast<wxWindow*>(m_pEntries), static_cast<wxWindow*>(m_pUsage)})
        for (wxWindow* w = focus; w; w = w->GetParent())
            if (w == list) {
                // Returning without Skip consumes the key, so the list does not handle it a second
                // time.
                if (OnListKey(event.GetKeyCode(), event.ControlDown()))
                    return;
                event.Skip();
                return;
            }
    event.Skip();
}

void CDlgW8EditEncounterTable::OnEntryMenu(wxDataViewEvent&) {
    wxMenu menu;
    // Modify and delete need a selected row and are offered only then; add also works without one.
    const bool selected = FirstSelectedEntryRow() >= 0;
    if (selected)
        menu.Append(kIdcModifyEntry, LoadResStringPart(kIdsW8EditEncounterTableMenu, 0));
    menu.Append(kIdcAddEntry, LoadResStringPart(kIdsW8EditEncounterTableMenu, 1));
    if (selected)
        menu.Append(kIdcDeleteEntry, LoadResStringPart(kIdsW8EditEncounterTableMenu, 2));
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    // A dismissed menu gives none of these ids, so nothing is sent. A chosen one goes through
    // OnCommand as if a button had been clicked.
    if (chosen == kIdcModifyEntry || chosen == kIdcAddEntry || chosen == kIdcDeleteEntry)
        OnCommand(chosen, vl::kBnClicked);
}

void CDlgW8EditEncounterTable::OnListActivated(wxDataViewEvent& event) {
    // Both lists share this handler, and the event's source decides: an entry opens its monster, a
    // usage row opens the location at its monster generators with this table's number.
    if (event.GetEventObject() == m_pEntries) {
        const int row = FirstSelectedEntryRow();
        if (row >= 0)
            OpenMonsterEditorModal(m_pEdit->GetEntry(int(m_pEntries->GetItemData(row))).monster, this);
        return;
    }
    const int row = m_pUsage->GetFirstSelectedItem();
    if (row >= 0)
        OpenW8LocationEditorModal(int(m_pUsage->GetItemData(row)), this, kW8KindMonsterGenerator, m_nRecord);
}

// ---- records ----

void CDlgW8EditEncounterTable::RenameRecord() {
    std::string name = m_pEdit->GetName();
    if (!m_pickers.name(this, name, kW8EncounterNameLimit))
        return;
    // name is a local copy, so a refused name changes nothing in the record; the user gets the
    // message and the shown name stays.
    if (!m_pEdit->SetName(name)) {
        vl::ShowMessageBox(LoadResString(kIdsNameTooLong), vl::kMbIconWarning);
        return;
    }
    Touch();
    // Reads the name back from the controller, so the field shows what was really stored.
    SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(m_pEdit->GetName()));
}

void CDlgW8EditEncounterTable::PickRecordById() {
    PickRecordThrough(m_pickers.number, kIdsSelectById);
}

bool CDlgW8EditEncounterTable::PickSourceRecord(int& source, bool forNew) {
    // The picker starts at the current record, and source is both its input and its result.
    source = m_nRecord;
    return m_pickers.table(this, source, forNew);
}

// Input counts only for kIdcNParam and only while m_bLoaded is set; other ids are answered with
// true and change nothing.
bool CDlgW8EditEncounterTable::OnTyped(int id) {
    // A text that is no number changes nothing; leaving the field or applying says why.
    if (id == kIdcNParam && m_bLoaded)
        if (const auto typed = TypedIntField(this, id)) {
            m_pEdit->SetNParam(*typed);
            Touch();
        }
    return true;
}

// CreateControls makes no buttons with these three ids; they come from the context menu through
// OnCommand. False tells the caller that the id was not handled here.
bool CDlgW8EditEncounterTable::OnButton(int id) {
    switch (id) {
    case kIdcModifyEntry:
        ModifyEntry(FirstSelectedEntryRow());
        return true;
    case kIdcAddEntry:
        AddEntry(FirstSelectedEntryRow());
        return true;
    case kIdcDeleteEntry:
        DeleteEntry(FirstSelectedEntryRow());
        return true;
    default:
        return false;
    }
}

void RunW8EncounterTableEditorModal(int table, wxWindow* parent, int highlightMonster) {
    CDlgW8EditEncounterTable editor(parent, highlightMonster);
    // A negative table number falls back to record 0. The record is set before DoModal, so the
    // dialog already knows it when it initialises.
    editor.SetRecord(std::max(table, 0));
    editor.SetModalEditor(true);
    editor.DoModal();
}

CDlgW8EditEncounterTable* OpenW8EncounterTableEditor(wxWindow* parent) {
    return OpenEditorModeless<CDlgW8EditEncounterTable>(parent);
}
