/*
 * Shows one loot record in a wxWidgets dialog and turns the user's edits into calls on
 * CLootEditController, which holds the record being edited. CreateControls builds the widest set
 * of controls, and OnInitDialog then makes the controller and hides what the loaded game lacks.
 * Events arrive through OnCommand or the bound handlers, change the controller first, are redrawn
 * from it by the Show methods and end in Touch. The m_bLoaded flag keeps the handlers quiet until
 * a record is loaded. Lists of contents, users and places are read from the store, so they follow
 * applied data and not pending edits.
 */
#include "w7/editors/windows/DlgW7EditLoot.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"
#include "browsers/MonsterRecords.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/MonsterPictureList.h"
#include "browsers/windows/RecordEditorPickers.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListComboCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/SpinButtons.h"
#include "w7/editors/windows/LootEntryList.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/MapEventDescriber.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

const wchar_t kDialogName[] = L"Game7EditLoot";

const int kIncidentPicture = 27;

// Each enumerator is the index of a part of the string kIdsW7EditLootLabels, so the order here
// must match the order of the parts in the resource.
enum Label : int {
    kLabelApply,
    kLabelDiscard,
    kLabelRename,
    kLabelCreateNew,
    kLabelRecreate,
    kLabelId,
    kLabelTrap,
    kLabelTrapLevel,
    kLabelExplode,
    kLabelContains,
    kLabelUsers,
    kLabelPlaces,
    kLabelMinimum,
    kLabelMaximum,
    kLabelPercent,
    kLabelClose,
    kLabelName,
    kLabelValue,
    kLabelCount,
};

const wchar_t kPickIcon[] = L"\u00BB";

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7EditLootLabels, n);
}

// The row and the number an edit of the entry rows stands for; false for other controls.
bool FindNumberEdit(int id, int& row, LootNumber& number) {
    // Searches all eight rows whatever the game, so callers must still compare row with
    // EntryCount(). For example, id 1386 is MinimumId(1) = 1382 + 4, which gives row 1 and
    // LootNumber::Minimum. When nothing matches, row is left at kRows and number is untouched.
    for (row = 0; row < CDlgW7EditLoot::kRows; ++row) {
        const std::pair<int, LootNumber> edits[] = {
            {CDlgW7EditLoot::kIdcFirstChance + row, LootNumber::Chance},
            {CDlgW7EditLoot::MinimumId(row), LootNumber::Minimum},
            {CDlgW7EditLoot::MaximumId(row), LootNumber::Maximum},
            {CDlgW7EditLoot::kIdcFirstExperience + row, LootNumber::Experience},
            {CDlgW7EditLoot::ItemCountId(row), LootNumber::Count},
        };
        for (auto [edit, kind] : edits)
            if (edit == id) {
                number = kind;
                return true;
            }
    }
    return false;
}

// Lets the number fields be handled in one loop by kind. A new LootNumber needs a case here, in
// NumberEditId and in the table of FindNumberEdit.
int RowNumber(const LootRow& row, LootNumber number) {
    switch (number) {
    case LootNumber::Chance:
        return row.chance;
    case LootNumber::Minimum:
        return row.minimum;
    case LootNumber::Maximum:
        return row.maximum;
    case LootNumber::Experience:
        return row.experience;
    case LootNumber::Count:
        return row.count;
    }
    return 0;
}

// The reverse of FindNumberEdit: NumberEditId(1, Minimum) gives 1386, and FindNumberEdit(1386)
// gives the same pair back.
int NumberEditId(int row, LootNumber number) {
    switch (number) {
    case LootNumber::Chance:
        return CDlgW7EditLoot::kIdcFirstChance + row;
    case LootNumber::Minimum:
        return CDlgW7EditLoot::MinimumId(row);
    case LootNumber::Maximum:
        return CDlgW7EditLoot::MaximumId(row);
    case LootNumber::Experience:
        return CDlgW7EditLoot::kIdcFirstExperience + row;
    case LootNumber::Count:
        return CDlgW7EditLoot::ItemCountId(row);
    }
    return 0;
}

wxTextCtrl* NumberEdit(wxWindow* dialog, int id, int width) {
    return new wxTextCtrl(dialog, id, "", wxDefaultPosition, wxSize(width, -1));
}

CDlgW7EditLoot::Pickers DefaultPickers() {
    CDlgW7EditLoot::Pickers pickers;
    pickers.entity = PickRecordOfKind;
    pickers.name = [](wxWindow* parent, std::wstring& name, int maxLength) {
        // ModifyName edits a plain character buffer. One element more than maxLength, all zero at
        // first, keeps the text terminated even when the name fills it; a longer name is cut to
        // maxLength.
        std::vector<wchar_t> buffer(std::size_t(maxLength) + 1, L'\0');
        std::wmemcpy(buffer.data(), name.data(), std::min(name.size(), std::size_t(maxLength)));
        // On cancel the caller's name stays as it was, because only the buffer has been edited.
        if (!ModifyName(parent, buffer.data(), maxLength, NameForm::kWide))
            return false;
        name = buffer.data();
        return true;
    };
    return pickers;
}

void AddTo(wxBoxSizer* row, wxWindow* control, int proportion = 0) {
    row->Add(control, proportion, wxRIGHT | wxALIGN_CENTER_VERTICAL, 3);
}

} // namespace

// ---- construction ----

CDlgW7EditLoot::CDlgW7EditLoot(wxWindow* parent)
    : CDlgRecordEditor(kIdd, kDialogName, parent,
                       {.selector = kIdcSelector,
                        .sortedSelector = kIdcSortedSelector,
                        .rename = kIdcRename,
                        .createNew = kIdcCreateNew,
                        .recreate = kIdcRecreate,
                        .apply = kIdcApply,
                        .discard = kIdcDiscard}),
      m_pNames(GetUserHelper() ? &GetUserHelper()->Names() : nullptr), m_pickers(DefaultPickers()) {
    SetTitle(LoadResString(kIdsW7EditLootCaption));
}

CDlgW7EditLoot::~CDlgW7EditLoot() = default;

// OnInitDialog hands these sources to the controller when it makes it. A later call would change
// what the lists read but not what m_pEdit works on.
void CDlgW7EditLoot::SetSources(CGameData* data, const CTextHelper* text, CRecordNameFiles* names) {
    CDialogSources::SetSources(data, text);
    m_pNames = names;
}

// A picker left empty is filled from the defaults, which is why PickItem, RenameRecord and
// PickSourceRecord call theirs without testing them.
void CDlgW7EditLoot::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::entity, &Pickers::name);
}

wxSizer* CDlgW7EditLoot::CreateTopPart() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    wxSizer* selectors = MakeRecordSelectorRow(this, kIdcSelector, kIdcSortedSelector, 240);
    top->Add(selectors, 0, wxEXPAND | wxBOTTOM, 4);
    auto* commands = new wxBoxSizer(wxHORIZONTAL);
    AddTo(commands, new wxStaticText(this, wxID_ANY, Label(kLabelId)));
    AddTo(commands, new wxTextCtrl(this, kIdcRecordId, "", wxDefaultPosition, wxSize(50, -1), wxTE_READONLY));
    commands->AddStretchSpacer();
    AddTo(commands, new wxButton(this, kIdcRename, Label(kLabelRename)));
    AddTo(commands, new wxButton(this, kIdcCreateNew, Label(kLabelCreateNew)));
    AddTo(commands, new wxButton(this, kIdcRecreate, Label(kLabelRecreate)));
    top->Add(commands, 0, wxEXPAND | wxBOTTOM, 6);
    return top;
}

// Builds kRows rows whatever the game; OnInitDialog hides those beyond EntryCount(). The ids are
// computed from the row, so a row's controls are found by arithmetic and need no member pointers.
wxSizer* CDlgW7EditLoot::CreateEntryRows() {
    auto* rows = new wxFlexGridSizer(2, 4, 4);
    // Only the captions of the last two rows need ids, as they alone are hidden, for W6. The list
    // needs an element for each of the kRows rows, since the loop indexes it by row.
    const std::vector<int> labelIds = {wxID_ANY, wxID_ANY, wxID_ANY,        wxID_ANY,
                                       wxID_ANY, wxID_ANY, kIdcEntry7Label, kIdcEntry8Label};
    for (int r = 0; r < kRows; ++r) {
        rows->Add(new wxStaticText(this, labelIds[std::size_t(r)],
                                   vl::FormatW(LoadResString(kIdsEntryLabel), r + 1)),
                  0, wxALIGN_CENTER_VERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        AddTo(row, new wxChoice(this, kIdcFirstKind + r, wxDefaultPosition, wxSize(140, -1)));
        // The text set here is only a start: ShowRowVisibility switches this label between delay
        // and chance according to the row's kind.
        AddTo(row, new wxStaticText(this, kIdcFirstChanceLabel + r, LoadResString(kIdsDelayDays)));
        AddTo(row, NumberEdit(this, kIdcFirstChance + r, 50));
        AddTo(row, new wxSpinButton(this, kIdcFirstChanceSpin + r, wxDefaultPosition, wxDefaultSize,
                                    wxSP_VERTICAL));
        AddTo(row, new wxStaticText(this, kIdcFirstPercent + r, Label(kLabelPercent)));
        AddTo(row, new wxStaticText(this, MinimumLabelId(r), Label(kLabelMinimum)));
        AddTo(row, NumberEdit(this, MinimumId(r), 60));
        AddTo(row, new wxStaticText(this, MaximumLabelId(r), Label(kLabelMaximum)));
        AddTo(row, NumberEdit(this, MaximumId(r), 60));
        AddTo(row, NumberEdit(this, kIdcFirstExperience + r, 70));
        AddTo(row,
              new wxTextCtrl(this, ItemNameId(r), "", wxDefaultPosition, wxSize(200, -1), wxTE_READONLY));
        AddTo(row, new wxButton(this, ItemPickId(r), kPickIcon, wxDefaultPosition, wxSize(40, -1)));
        AddTo(row, NumberEdit(this, ItemCountId(r), 45));
        rows->Add(row, 0, wxEXPAND);
    }
    return rows;
}

// Makes both the trap level with its explode box and the chest choice. OnInitDialog leaves the
// former visible for W7 and the latter for W6.
wxSizer* CDlgW7EditLoot::CreateTrapPart() {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, Label(kLabelTrap));
    m_pTraps = new wxCheckListBox(this, kIdcTraps, wxDefaultPosition, wxSize(170, 150));
    box->Add(m_pTraps, 1, wxEXPAND | wxALL, 3);
    auto* level = new wxBoxSizer(wxHORIZONTAL);
    AddTo(level, new wxStaticText(this, kIdcTrapLevelLabel, Label(kLabelTrapLevel)));
    AddTo(level, NumberEdit(this, kIdcTrapLevel, 45));
    AddTo(level, new wxSpinButton(this, kIdcTrapLevelSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL));
    box->Add(level, 0, wxALL, 3);
    box->Add(new wxCheckBox(this, kIdcExplode, Label(kLabelExplode)), 0, wxALL, 3);
    box->Add(new wxChoice(this, kIdcChest, wxDefaultPosition, wxSize(160, -1)), 0, wxEXPAND | wxALL, 3);
    return box;
}

wxSizer* CDlgW7EditLoot::CreateListsPart() {
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    // Appends one captioned list to the row. The equal proportion of 1 and the common minimum size
    // give the three columns the same width.
    auto column = [&](const std::wstring& label, wxWindow* list) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The long captions wrap, so the three lists share the width evenly.
        auto* caption = new wxStaticText(this, wxID_ANY, label);
        caption->Wrap(260);
        sizer->Add(caption, 0, wxBOTTOM, 2);
        list->SetMinSize(wxSize(260, 120));
        sizer->Add(list, 1, wxEXPAND);
        lists->Add(sizer, 1, wxEXPAND | wxRIGHT, 6);
    };
    m_pContains = new CListComboCtrl(this, kIdcContains);
    m_pUsers = new CExtListCtrl(this, kIdcUsers, true);
    m_pPlaces = new CExtListCtrl(this, kIdcPlaces, true);
    column(Label(kLabelContains), m_pContains);
    column(Label(kLabelUsers), m_pUsers);
    column(Label(kLabelPlaces), m_pPlaces);
    return lists;
}

void CDlgW7EditLoot::CreateControls() {
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(CreateEntryRows(), 1, wxEXPAND | wxRIGHT, 8);
    middle->Add(CreateTrapPart(), 0, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdcApply, Label(kLabelApply)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcDiscard, Label(kLabelDiscard)), 0, wxRIGHT, 12);
    buttons->Add(new wxButton(this, vl::kIdcCancel, Label(kLabelClose)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(CreateTopPart(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(CreateListsPart(), 1, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);

    // These events are caught on the dialog itself, so one binding serves every spin button or
    // list, and the handler tells them apart by the event's id.
    Bind(wxEVT_SPIN_UP, &CDlgW7EditLoot::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW7EditLoot::OnSpinEvent, this);
    Bind(wxEVT_CHECKLISTBOX, &CDlgW7EditLoot::OnTrapChecked, this);
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW7EditLoot::OnListActivated, this);
    Bind(wxEVT_ACTIVATE, &CDlgW7EditLoot::OnActivateWindow, this);
    // Focus events do not propagate to the parent window, so each edit needs its own binding. The
    // rows must already exist here, because FindWindow's result is used without a test.
    for (int r = 0; r < kRows; ++r)
        for (int id :
             {kIdcFirstChance + r, MinimumId(r), MaximumId(r), kIdcFirstExperience + r, ItemCountId(r)})
            FindWindow(id)->Bind(wxEVT_KILL_FOCUS, &CDlgW7EditLoot::OnEditKillFocus, this);
    FindWindow(kIdcTrapLevel)->Bind(wxEVT_KILL_FOCUS, &CDlgW7EditLoot::OnEditKillFocus, this);
}

bool CDlgW7EditLoot::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    // The controller exists only with a store, a vocabulary and a W6 or W7 game. Nearly all
    // methods below dereference m_pEdit, so their entry points test Editable() or m_bLoaded first.
    if (m_pData && m_pText && m_pData->IsW6W7())
        m_pEdit = std::make_unique<CLootEditController>(*m_pData, m_pNames);
    // Without anything to edit the window still opens, but with empty controls and with Apply and
    // Discard disabled.
    if (!Editable()) {
        EnableApplyDiscard(this, m_nApplyId, m_nDiscardId, false);
        return true;
    }
    const bool w6 = m_pEdit->IsW6();
    wxBitmap icon = GetItemIconOrRandom(GameConstantsFor(m_pEdit->Game()).lootIconPicture, w6);
    if (icon.IsOk()) {
        m_hIcon.CopyFromBitmap(icon);
        SetIcon(m_hIcon);
    }
    // Rows the game does not have are hidden whole and get no kinds. With six entries, rows 0 to 5
    // are set up, and rows 6 and 7 only have their controls hidden.
    for (int r = 0; r < kRows; ++r) {
        const bool shown = r < m_pEdit->EntryCount();
        for (int id :
             {kIdcFirstKind + r, kIdcFirstChanceLabel + r, kIdcFirstChance + r, kIdcFirstChanceSpin + r,
              kIdcFirstPercent + r, MinimumLabelId(r), MinimumId(r), MaximumLabelId(r), MaximumId(r),
              kIdcFirstExperience + r, ItemNameId(r), ItemPickId(r), ItemCountId(r)})
            if (!shown)
                ShowDlgItem(this, id, false);
        if (!shown)
            continue;
        // The kinds are added in numeric order because ShowRow and OnRowChoice use the position in
        // the choice as the kind itself. Sorting the choice or leaving a kind out would store
        // wrong kinds.
        for (int k = 0; k < kLootKindCount; ++k)
            AddComboItem(this, kIdcFirstKind + r,
                         k == kLootItem ? GetEntityKindName(kEntityItem, false)
                                        : LoadResStringPart(kIdsW7EditLootKinds, k),
                         k);
        LinkSpinKeys(this, kIdcFirstChanceSpin + r, kIdcFirstChance + r);
    }
    ShowDlgItem(this, kIdcEntry7Label, !w6);
    ShowDlgItem(this, kIdcEntry8Label, !w6);
    for (int id : {kIdcTrapLevelLabel, kIdcTrapLevel, kIdcTrapLevelSpin, kIdcExplode})
        ShowDlgItem(this, id, !w6);
    ShowDlgItem(this, kIdcChest, w6);
    // The position is again the stored value: chest 0, 1 or 2, as ShowTraps and OnRowChoice
    // expect.
    for (int c = 0; c < 3; ++c)
        AddComboItem(this, kIdcChest, LoadResStringPart(kIdsChests, c), c);
    // The box's position t is the trap number passed to HasTrap and SetTrap; only the visible name
    // counts from 1.
    for (int t = 0; t < m_pEdit->TrapCount(); ++t)
        m_pTraps->Append(vl::FormatW(LoadResString(kIdsTrapName), t + 1));
    LinkSpinKeys(this, kIdcTrapLevelSpin, kIdcTrapLevel);

    if (CImageList* items = GetItemImageList(0))
        m_pContains->SetImageList(items->Get());
    m_pContains->InsertColumn(0, Label(kLabelName));
    m_pContains->InsertColumn(1, Label(kLabelValue));
    // The monster pictures with the incident picture after them.
    m_pUserImages = std::make_unique<CImageList>();
    if (BuildMonsterPictureList(*m_pUserImages, w6)) {
        // The incident picture has to be the last one added, since ShowUsers finds it as
        // GetImageCount() - 1.
        m_pUserImages->Add(
            MakeBitmap(DrawBadgeIcon(GetEntityKindName(kEntityIncident, false), kIncidentPicture)));
        m_pUsers->SetImageList(m_pUserImages->Get());
    }
    InitSingleColumnList(*m_pUsers, false);
    InitSingleColumnList(*m_pPlaces, false);

    FillSelectors();
    // A record number asked for before the window opened may be beyond this store's loots; the
    // editor then starts on loot 0.
    if (m_nRecord >= m_pEdit->GetCount())
        m_nRecord = 0;
    LoadRecord(true);
    // Sizing comes after the record is loaded because sizers give hidden controls no room, and
    // which controls are hidden depends on the game and on each row's kind.
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

// Brings the window up to date after other windows may have changed the store. If
// CatchUpRecordAndNames reports nothing done, the lists are still rebuilt, as another editor may
// have changed who hands this loot out or where it lies. With pending edits that extra rebuild is
// left out.
void CDlgW7EditLoot::CatchUpWithStore() {
    if (!Editable() || !m_bLoaded)
        return;
    if (!CatchUpRecordAndNames() && !IsModified())
        ShowLists();
}

void CDlgW7EditLoot::OnActivateWindow(wxActivateEvent& event) {
    if (event.GetActive())
        CatchUpWithStore();
    // Skipping lets the default handling of activation run as well.
    event.Skip();
}

// ---- showing the record ----

void CDlgW7EditLoot::ShowRow(int row) {
    const LootRow& r = m_pEdit->Row(row);
    auto* kind = dynamic_cast<wxChoice*>(FindWindow(kIdcFirstKind + row));
    // A kind outside the known ones shows as no selection, so a record with odd data can be
    // displayed without changing it.
    if (kind)
        kind->SetSelection(r.kind >= 0 && r.kind < kLootKindCount ? r.kind : wxNOT_FOUND);
    // Text and permitted range are set together, since the range comes from the controller for
    // this row and this number.
    for (LootNumber number : {LootNumber::Chance, LootNumber::Minimum, LootNumber::Maximum,
                              LootNumber::Experience, LootNumber::Count}) {
        SetDlgItemTextStr(this, NumberEditId(row, number), std::to_wstring(RowNumber(r, number)));
        const LootLimit limit = m_pEdit->GetLimit(row, number);
        GuardIntField(this, NumberEditId(row, number), {limit.low, limit.high});
    }
    ShowChance(row);
    // A negative firstItem means that the row has no item, which shows as an empty name.
    SetDlgItemTextStr(this, ItemNameId(row),
                      r.firstItem < 0 ? std::wstring() : GetEntityName(r.firstItem, kEntityItem));
    ShowRowVisibility(row);
}

// Pass text = false while the user is typing in the edit: the spin button then follows the new
// value, but the text and caret are left alone. The range is asked for anew each time, because it
// belongs to the row as it now stands.
void CDlgW7EditLoot::ShowChance(int row, bool text) {
    const int chance = m_pEdit->Row(row).chance;
    if (text)
        SetDlgItemTextStr(this, kIdcFirstChance + row, std::to_wstring(chance));
    const LootLimit limit = m_pEdit->GetLimit(row, LootNumber::Chance);
    SetSpinButton(this, kIdcFirstChanceSpin + row, limit.low, limit.high, chance);
}

// Works as ShowChance does, with text = false for typing, but the limit is a static one that does
// not depend on the record.
void CDlgW7EditLoot::ShowTrapLevel(bool text) {
    if (text)
        SetDlgItemTextStr(this, kIdcTrapLevel, std::to_wstring(m_pEdit->GetTrapLevel()));
    const LootLimit limit = CLootEditController::GetTrapLevelLimit();
    GuardIntField(this, kIdcTrapLevel, {limit.low, limit.high});
    SetSpinButton(this, kIdcTrapLevelSpin, limit.low, limit.high, m_pEdit->GetTrapLevel());
}

// Decides from the row's kind which of the gold, experience and item controls are seen. It must
// follow every change of kind, or the row would offer fields of the former kind.
void CDlgW7EditLoot::ShowRowVisibility(int row) {
    const CLootEditController& edit = *m_pEdit;
    EnableDlgItem(this, kIdcFirstChance + row, edit.IsChanceEnabled(row));
    EnableDlgItem(this, kIdcFirstChanceSpin + row, edit.IsChanceEnabled(row));
    for (int id : {MinimumLabelId(row), MinimumId(row), MaximumLabelId(row), MaximumId(row)})
        ShowDlgItem(this, id, edit.ShowsGold(row));
    ShowDlgItem(this, kIdcFirstExperience + row, edit.ShowsExperience(row));
    for (int id : {ItemNameId(row), ItemPickId(row), ItemCountId(row)})
        ShowDlgItem(this, id, edit.ShowsItem(row));
    // A delay is a number of days, so the percent sign goes and the label changes; the same edit
    // and spin button serve both meanings.
    ShowDlgItem(this, kIdcFirstPercent + row, !edit.IsDelay(row));
    SetDlgItemTextStr(this, kIdcFirstChanceLabel + row,
                      LoadResString(edit.IsDelay(row) ? kIdsDelayDays : kIdsW7EditLootChance));
    // Showing or hiding controls does not move their neighbours until the sizers run again.
    Layout();
}

void CDlgW7EditLoot::ShowTraps() {
    const CLootEditController& edit = *m_pEdit;
    // Check() sends no check event, so OnTrapChecked can call this method without being called
    // again.
    for (int t = 0; t < int(m_pTraps->GetCount()); ++t)
        m_pTraps->Check(unsigned(t), edit.HasTrap(t));
    // The level and the explode box matter only with a trap, so they are disabled, with their
    // values still shown, while none is checked.
    EnableDlgItem(this, kIdcTrapLevel, edit.AnyTrap());
    EnableDlgItem(this, kIdcTrapLevelSpin, edit.AnyTrap());
    EnableDlgItem(this, kIdcExplode, edit.AnyTrap());
    ShowTrapLevel();
    if (auto* explode = dynamic_cast<wxCheckBox*>(FindWindow(kIdcExplode)))
        explode->SetValue(edit.ExplodesAnyway());
    if (auto* chest = dynamic_cast<wxChoice*>(FindWindow(kIdcChest)))
        chest->SetSelection(edit.GetChest() >= 0 && edit.GetChest() < 3 ? edit.GetChest() : wxNOT_FOUND);
}

void CDlgW7EditLoot::ShowLists() {
    // The contents are filled from the store by record number, not from the controller. Pending
    // edits therefore do not show in this list until SaveRecord has applied them and filled it
    // again.
    FillLootEntryList(*m_pData, m_pText, *m_pContains, m_nRecord, true);
    ShowUsers();
    ShowPlaces();
}

void CDlgW7EditLoot::ShowUsers() {
    m_pUsers->DeleteAllItems();
    // The incident picture is the last in the list; -1 stands for no picture when the image list
    // could not be built.
    const int incidentImage =
        m_pUserImages && m_pUserImages->IsCreated() ? m_pUserImages->GetImageCount() - 1 : -1;
    for (const LootUser& user : m_pEdit->FindUsers()) {
        int row;
        if (user.incident) {
            row = m_pUsers->InsertItem(m_pUsers->GetItemCount(),
                                       vl::FormatW(L"%s '%s'", GetEntityKindName(kEntityIncident, false),
                                                   GetEntityName(user.index, kEntityIncident)),
                                       incidentImage);
            // Both sorts of user share one number: a monster keeps its index and an incident is
            // stored as its complement. Incident 0 becomes -1 and incident 5 becomes -6, so the
            // sign alone tells them apart, even for index 0. OpenUserOfRow undoes this.
            m_pUsers->SetItemData(row, ~user.index);
        } else {
            row = m_pUsers->InsertItem(
                m_pUsers->GetItemCount(), GetEntityName(user.index, kEntityMonster),
                GetMonsterPictureIndex(m_pEdit->Game(), m_pData->GetMonster(user.index)));
            m_pUsers->SetItemData(row, user.index);
        }
    }
    m_pUsers->AutoSizeColumns();
}

void CDlgW7EditLoot::ShowPlaces() {
    m_pPlaces->DeleteAllItems();
    // m_places is kept beside the list because the row text cannot be turned back into a map and
    // slot. Row n must stay m_places[n], so each place adds exactly one row, at the end.
    m_places = m_pEdit->FindPlaces();
    const auto context = MakeStoreDescriberContext(*m_pData);
    for (const LootPlace& place : m_places) {
        const std::wstring cell =
            FormatCellPosition(place.cell.quadrant, place.cell.x, place.cell.y, {}, false, false);
        const std::wstring map = FormatMapName(*context, place.map, -1, false);
        m_pPlaces->InsertItem(m_pPlaces->GetItemCount(),
                              vl::FormatW(LoadResString(kIdsPlaceOnMap), cell, map));
    }
    m_pPlaces->AutoSizeColumns();
}

void CDlgW7EditLoot::ShowLoadedRecord() {
    for (int r = 0; r < m_pEdit->EntryCount(); ++r)
        ShowRow(r);
    ShowTraps();
    ShowLists();
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
}

bool CDlgW7EditLoot::SaveRecord() {
    // When the controller refuses to apply, nothing is redrawn and the record stays marked as
    // modified, so the user's edits are kept.
    if (!Editable() || !m_pEdit->Apply())
        return false;
    SetModified(false);
    // The fields are redrawn from the controller, which also replaces any text that was typed but
    // never accepted. The users and places are not searched again here.
    for (int r = 0; r < m_pEdit->EntryCount(); ++r)
        ShowRow(r);
    ShowTraps();
    FillLootEntryList(*m_pData, m_pText, *m_pContains, m_nRecord, true);
    return true;
}

// ---- commands ----

void CDlgW7EditLoot::Spin(int spinId, int delta) {
    // Until a record is loaded there may be no controller, so this test must come before any use
    // of m_pEdit.
    if (!m_bLoaded)
        return;
    if (spinId == kIdcTrapLevelSpin) {
        if (m_pEdit->AnyTrap())
            m_pEdit->StepTrapLevel(delta);
        // Shown even when no step was made, so the button's position and the text agree again with
        // the value kept.
        ShowTrapLevel();
    } else if (spinId >= kIdcFirstChanceSpin && spinId < kIdcFirstChanceSpin + m_pEdit->EntryCount()) {
        // The ids of the spin buttons run on from row 0: 1373 is row 0 and 1375 is row 2.
        const int row = spinId - kIdcFirstChanceSpin;
        if (m_pEdit->IsChanceEnabled(row))
            m_pEdit->StepChance(row, delta);
        ShowChance(row);
    }
    Touch();
}

void CDlgW7EditLoot::OnSpinEvent(wxSpinEvent& event) {
    Spin(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

// Puts back the controller's value over text that OnNumberChanged did not accept. If the row keeps
// 40 and the edit holds letters, it shows 40 again. An edit of a row beyond EntryCount() is left
// alone.
void CDlgW7EditLoot::LeaveEdit(int editId) {
    if (!Editable() || !m_bLoaded)
        return;
    int row = 0;
    LootNumber number = LootNumber::Chance;
    if (editId == kIdcTrapLevel)
        ShowTrapLevel();
    else if (FindNumberEdit(editId, row, number) && row < m_pEdit->EntryCount())
        SetDlgItemTextStr(this, editId, std::to_wstring(RowNumber(m_pEdit->Row(row), number)));
}

void CDlgW7EditLoot::OnEditKillFocus(wxFocusEvent& event) {
    if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
        LeaveEdit(window->GetId());
    // The native control must see the loss of focus too, or its own focus and caret handling would
    // be cut short.
    event.Skip();
}

// Only a number of the field's range is stored; any other text keeps the value, and leaving the field
// or applying says why.
bool CDlgW7EditLoot::OnNumberChanged(int id) {
    // Empty when the text is no usable number, for instance while the user has cleared the field
    // to type a new one. The controller is then left unchanged and the record is not touched.
    const auto typed = TypedIntField(this, id);
    if (id == kIdcTrapLevel) {
        if (typed) {
            m_pEdit->SetTrapLevel(*typed);
            // Moves only the spin button; writing the text back would disturb the typing that
            // caused this call.
            ShowTrapLevel(false);
            Touch();
        }
        return true;
    }
    int row = 0;
    LootNumber number = LootNumber::Chance;
    if (!FindNumberEdit(id, row, number) || row >= m_pEdit->EntryCount())
        return false;
    if (!typed)
        return true;
    m_pEdit->SetNumber(row, number, *typed);
    // Of a row's numbers only the chance has a spin button to keep in step.
    if (number == LootNumber::Chance)
        ShowChance(row, false);
    Touch();
    return true;
}

bool CDlgW7EditLoot::OnRowChoice(int id) {
    if (id == kIdcChest) {
        m_pEdit->SetChest(GetComboControl(this, id)->GetSelection());
        Touch();
        return true;
    }
    const int row = id - kIdcFirstKind;
    // False for a choice that is not a row's kind makes OnCommand pass it to the base class, which
    // owns the record selectors.
    if (row < 0 || row >= m_pEdit->EntryCount())
        return false;
    const int kind = GetComboControl(this, id)->GetSelection();
    if (kind < 0)
        return true;
    m_pEdit->SetKind(row, kind);
    // A new kind can change the range of the chance and the controls that apply, so both are
    // redrawn from the controller after SetKind.
    ShowChance(row);
    ShowRowVisibility(row);
    Touch();
    return true;
}

// Copies the state of every box to the controller, then redraws: checking the first trap or
// clearing the last one switches the level and explode controls.
void CDlgW7EditLoot::OnTrapChecked(wxCommandEvent& event) {
    if (!Editable() || !m_bLoaded || event.GetId() != kIdcTraps)
        return;
    for (int t = 0; t < int(m_pTraps->GetCount()); ++t)
        m_pEdit->SetTrap(t, m_pTraps->IsChecked(unsigned(t)));
    ShowTraps();
    Touch();
}

void CDlgW7EditLoot::PickItem(int row) {
    // A row without an item has a negative index, so the picker starts on item 0 in that case.
    int item = std::max(m_pEdit->Row(row).firstItem, 0);
    // Cancelling the picker or getting a negative index back leaves the row unchanged and the
    // record untouched.
    if (!m_pickers.entity(this, kEntityItem, item, false) || item < 0)
        return;
    m_pEdit->PickItem(row, item);
    // The whole row is redrawn, not just the name, so that its numbers and their ranges match what
    // the controller made of the new item.
    ShowRow(row);
    Touch();
}

// Handles the explode box and the pick buttons. False sends any other button, such as Apply or
// Discard, on to the base class.
bool CDlgW7EditLoot::OnButton(int id) {
    switch (id) {
    case kIdcExplode:
        if (auto* explode = dynamic_cast<wxCheckBox*>(FindWindow(kIdcExplode)); explode && m_bLoaded) {
            m_pEdit->SetExplodesAnyway(explode->GetValue());
            Touch();
        }
        return true;
    default:
        break;
    }
    for (int r = 0; r < m_pEdit->EntryCount(); ++r)
        if (id == ItemPickId(r)) {
            PickItem(r);
            return true;
        }
    return false;
}

// Works on a copy of the name, so cancelling changes nothing. The new name goes to the controller
// and the displayed names at once, without Touch, so renaming does not mark the loot's contents as
// edited.
void CDlgW7EditLoot::RenameRecord() {
    std::wstring name = m_pEdit->GetNames()[std::size_t(m_nRecord)];
    if (!m_pickers.name(this, name, CLootEditController::kNameLength))
        return;
    m_pEdit->SetName(name);
    ShowChangedNames();
}

bool CDlgW7EditLoot::PickSourceRecord(int& source, bool forNew) {
    return m_pickers.entity(this, kEntityLoot, source, forNew);
}

// A negative number is an incident stored as its complement: -6 opens incident 5, while 5 opens
// monster 5.
void CDlgW7EditLoot::OpenUserOfRow(int row) {
    if (row < 0 || row >= m_pUsers->GetItemCount())
        return;
    const int data = int(m_pUsers->GetItemData(row));
    if (data < 0)
        OpenIncidentEditorModal(~data, this);
    else
        OpenMonsterEditorModal(data, this);
    // The other editor ran modally and may have changed the store, so the record and lists are
    // brought up to date on return.
    CatchUpWithStore();
}

void CDlgW7EditLoot::OpenPlaceOfRow(int row) {
    // Also covers a double click with no row selected, which arrives as a negative row.
    if (row < 0 || row >= int(m_places.size()))
        return;
    OpenW7MapEditorModal(m_places[std::size_t(row)].map, this, m_places[std::size_t(row)].slot);
    CatchUpWithStore();
}

void CDlgW7EditLoot::OnListActivated(wxDataViewEvent& event) {
    switch (event.GetId()) {
    case kIdcUsers:
        OpenUserOfRow(m_pUsers->GetFirstSelectedItem());
        break;
    case kIdcPlaces:
        OpenPlaceOfRow(m_pPlaces->GetFirstSelectedItem());
        break;
    case kIdcContains:
        OpenEntityFromList(this, *m_pContains, m_pContains->GetFirstSelectedItem());
        CatchUpWithStore();
        break;
    default:
        event.Skip();
        break;
    }
}

// Takes the commands of the loot fields and leaves the rest to CDlgRecordEditor. Without a
// controller everything goes there, since the handlers below use m_pEdit.
bool CDlgW7EditLoot::OnCommand(int id, int code) {
    if (!Editable())
        return CDlgRecordEditor::OnCommand(id, code);
    switch (code) {
    case vl::kCbnSelEndOk:
        // Choices made before a record is loaded are swallowed, so that filling the controls is
        // not taken for an edit.
        if (!m_bLoaded || OnRowChoice(id))
            return true;
        break;
    case vl::kEnChange:
        // Text changes are consumed here in any case, but reach the controller only once a record
        // is loaded; otherwise setting up the fields would count as typing.
        if (m_bLoaded)
            OnNumberChanged(id);
        return true;
    case vl::kBnClicked:
        if (OnButton(id))
            return true;
        break;
    default:
        break;
    }
    return CDlgRecordEditor::OnCommand(id, code);
}

// ---- openers ----

void RunLootEditorModal(int loot, wxWindow* parent) {
    RunEditorModal<CDlgW7EditLoot>(loot, parent);
}

CDlgW7EditLoot* OpenLootEditor(wxWindow* parent) {
    return OpenEditorModeless<CDlgW7EditLoot>(parent);
}
