/*
 * Lays out and runs the dialog for one fact. The constructor tells the record-editor base which
 * controls are the shared commands (select, find, rename, create, apply, discard), so the code
 * here has to build the controls, show the loaded fact and carry edits back. ShowLoadedRecord
 * copies the working copy m_pEdit into the controls, and the handlers for the choice, the check
 * box and the journal texts write to it and report the change with Touch. They test m_bLoaded
 * before writing, because m_pEdit has nothing to take an edit before a fact is loaded. Questions
 * to the user go through m_pickers, which SetPickers can replace.
 */
#include "w8/editors/windows/DlgW8EditFact.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/UsageViewOpeners.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/ValueEditHelpers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

const wchar_t kDialogName[] = L"Game8EditFact";

// Each value is the position of a part in the string kIdsW8EditFactLabels, so the order here must
// follow the order there. An entry put in the middle shifts the labels after it.
enum Label : int {
    kLabelRename,
    kLabelId,
    kLabelNew,
    kLabelApply,
    kLabelDiscard,
    kLabelClose,
    kLabelNameMask,
    kLabelFind,
    kLabelFindNext,
    kLabelFindPrev,
    kLabelFactInScripts,
    kLabelAllInScripts,
    kLabelQuestLike,
    kLabelAccomplishment,
    kLabelCompletion,
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8EditFactLabels, n);
}

CDlgW8EditFact::Pickers DefaultPickers() {
    CDlgW8EditFact::Pickers pickers;
    // index goes both ways: it comes in as the fact to start from and leaves as the one chosen,
    // while the result says whether the choice counts.
    pickers.fact = [](wxWindow* parent, int& index) {
        return SelectEntity(parent, kEntityFact, false, index, true);
    };
    pickers.number = EditNumberInt;
    pickers.name = ModifyWideName;
    return pickers;
}

wxButton* Button(wxWindow* parent, int id, int label) {
    return new wxButton(parent, id, Label(label));
}

} // namespace

// The ids the base could also take for recreate, previous and next are left unset, since this
// dialog creates no such buttons.
CDlgW8EditFact::CDlgW8EditFact(wxWindow* parent)
    : CDlgW8RecordEditor(kIdd, kDialogName, parent,
                         {.selector = kIdcSelector,
                          .sortedSelector = kIdcSortedSelector,
                          .rename = kIdcRename,
                          .createNew = kIdcNew,
                          .nameMask = kIdcNameMask,
                          .find = kIdcFind,
                          .findNext = kIdcFindNext,
                          .findPrevious = kIdcFindPrev,
                          .pickId = kIdcPickId,
                          .apply = kIdcApply,
                          .discard = kIdcDiscard}),
      m_pickers(DefaultPickers()) {
    SetTitle(LoadResString(kIdsW8EditFactCaption));
}

CDlgW8EditFact::~CDlgW8EditFact() = default;

// The member list names the pickers that get a default, so a picker added to the struct has to be
// added here and to DefaultPickers as well.
void CDlgW8EditFact::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::fact, &Pickers::number,
                                   &Pickers::name);
}

void CDlgW8EditFact::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxSizer* selectors = MakeRecordSelectorRow(this, kIdcSelector, kIdcSortedSelector, 230);
    sizer->Add(selectors, 0, wxEXPAND | wxALL, 8);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(MakeReadOnlyEdit(this, kIdcName, 230), 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    nameRow->Add(Button(this, kIdcRename, kLabelRename), 0, wxRIGHT, 8);
    nameRow->Add(MakeLabel(this, Label(kLabelId)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    nameRow->Add(MakeReadOnlyEdit(this, kIdcRecordId, 50), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    nameRow->Add(MakeSmallButton(this, kIdcPickId, L"\u00BB"), 0, wxRIGHT, 8);
    nameRow->Add(Button(this, kIdcNew, kLabelNew));
    sizer->Add(nameRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* findRow = new wxBoxSizer(wxHORIZONTAL);
    findRow->Add(MakeLabel(this, Label(kLabelNameMask)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    findRow->Add(new wxTextCtrl(this, kIdcNameMask, "", wxDefaultPosition, wxSize(120, -1)), 1, wxRIGHT, 4);
    auto* find = Button(this, kIdcFind, kLabelFind);
    // As the default button, Find is what Enter triggers from a single-line box. The journal boxes
    // are multi-line, where Enter starts a new line.
    find->SetDefault();
    findRow->Add(find, 0, wxRIGHT, 4);
    findRow->Add(Button(this, kIdcFindNext, kLabelFindNext), 0, wxRIGHT, 4);
    findRow->Add(Button(this, kIdcFindPrev, kLabelFindPrev));
    sizer->Add(findRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* scripts = new wxBoxSizer(wxHORIZONTAL);
    scripts->Add(Button(this, kIdcFactInNpcScripts, kLabelFactInScripts), 1, wxRIGHT, 4);
    scripts->Add(Button(this, kIdcAllFactsInNpcScripts, kLabelAllInScripts), 1);
    sizer->Add(scripts, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    sizer->Add(new wxCheckBox(this, kIdcQuestLike, Label(kLabelQuestLike)), 0, wxLEFT | wxRIGHT | wxBOTTOM,
               8);
    // The choice starts empty. OnInitDialog adds its entries once editing has started.
    sizer->Add(new wxChoice(this, kIdcDifficultyFilter), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    for (auto [label, id] : {std::pair{kLabelAccomplishment, int(kIdcAccomplishmentText)},
                             std::pair{kLabelCompletion, int(kIdcCompletionText)}}) {
        sizer->Add(MakeLabel(this, Label(label)), 0, wxLEFT | wxRIGHT, 8);
        auto* text = new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(-1, 70), wxTE_MULTILINE);
        sizer->Add(text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    }

    auto* limit = new wxBoxSizer(wxHORIZONTAL);
    limit->Add(MakeNoteIcon(this, kIdcLimitPicture), 0, wxRIGHT, 6);
    auto* note = new wxStaticText(this, wxID_ANY, LoadResString(kIdsW8EditFactLimitNote));
    note->Wrap(420);
    limit->Add(note, 1);
    sizer->Add(limit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    wxSizer* buttons = MakeApplyRow(this, kIdcApply, kIdcDiscard, Label(kLabelApply), Label(kLabelDiscard),
                                    Label(kLabelClose));
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);
}

bool CDlgW8EditFact::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    SetEntityWindowIcon(GetEntityKindIconIndex(kEntityFact));
    // Without data to edit the dialog still opens, but its filter list stays empty and no fact is
    // loaded.
    if (!StartEditing(m_pData))
        return true;
    // Entries go in by rising filter number, so position and item data are the same number.
    // OnChoice relies on this when it stores the selected position as the filter.
    for (int filter = 0; filter < kW8DifficultyFilterCount; ++filter)
        AddComboItem(this, kIdcDifficultyFilter, LoadResStringPart(kIdsDifficultyFilters, filter), filter);
    // The NPC script search lives above this editor; it is offered when the program lends it.
    EnableDlgItem(this, kIdcFactInNpcScripts, HasEditorOpener(kOpenerW8NpcScriptUsage));
    EnableDlgItem(this, kIdcAllFactsInNpcScripts, HasEditorOpener(kOpenerW8NpcScriptUsage));
    // The filter list must be complete by now, because ShowLoadedRecord looks up the fact's filter
    // among its entries.
    LoadRecord(true);
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

// The inherited OK handling is not called, so the OK command leads to the name search instead.
void CDlgW8EditFact::OnOK() {
    FindOnEnterInNameMask();
}

// The values come from the working copy, so changes not yet applied are shown too. The two casts
// allow for a control that is not there.
void CDlgW8EditFact::ShowLoadedRecord() {
    SetDlgItemTextStr(this, kIdcName, m_pEdit->GetName());
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    SetDlgItemTextStr(this, kIdcAccomplishmentText,
                      m_pEdit->GetJournalText(W8FactLayout::kAccomplishmentText));
    SetDlgItemTextStr(this, kIdcCompletionText, m_pEdit->GetJournalText(W8FactLayout::kCompletionText));
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcQuestLike)))
        box->SetValue(m_pEdit->IsQuestLike());
    if (auto* choice = dynamic_cast<wxChoice*>(FindWindow(kIdcDifficultyFilter)))
        choice->SetSelection(FindComboItemByData(this, kIdcDifficultyFilter, m_pEdit->GetDifficultyFilter()));
}

void CDlgW8EditFact::RenameRecord() {
    RenameThrough(m_pickers.name, kW8FactNameLimit, kIdcName);
}

void CDlgW8EditFact::PickRecordById() {
    PickRecordThrough(m_pickers.number, kIdsSelectById);
}

// The chooser starts on the current fact. source is overwritten even when the user cancels, so a
// caller may use it only when the result is true.
bool CDlgW8EditFact::PickSourceRecord(int& source, bool) {
    source = m_nRecord;
    return m_pickers.fact(this, source);
}

// Another choice, or an event before a fact is loaded, is reported as not handled and changes
// nothing.
bool CDlgW8EditFact::OnChoice(int id) {
    if (id != kIdcDifficultyFilter || !m_bLoaded)
        return false;
    if (auto* choice = dynamic_cast<wxChoice*>(FindWindow(id)))
        m_pEdit->SetDifficultyFilter(choice->GetSelection());
    Touch();
    return true;
}

bool CDlgW8EditFact::OnTyped(int id) {
    if ((id == kIdcAccomplishmentText || id == kIdcCompletionText) && m_bLoaded) {
        // A journal text holds at most 99 characters: the box refuses what goes beyond.
        const std::wstring text = GetDlgItemTextStr(this, id);
        // With 100 characters in the box the last one is cut off. ChangeValue sends no text event,
        // unlike SetValue, so the correction does not call this handler again.
        if (text.size() > std::size_t(kW8JournalTextLimit))
            if (auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(id)))
                box->ChangeValue(text.substr(0, kW8JournalTextLimit));
        m_pEdit->SetJournalText(id == kIdcAccomplishmentText ? W8FactLayout::kAccomplishmentText
                                                             : W8FactLayout::kCompletionText,
                                text);
        Touch();
    }
    // True for other boxes as well, so typing in the name mask ends here without touching the
    // fact.
    return true;
}

bool CDlgW8EditFact::OnCheckBox(int id) {
    if (id != kIdcQuestLike)
        return false;
    if (m_bLoaded)
        m_pEdit->SetQuestLike(w8form::IsChecked(this, id));
    Touch();
    return true;
}

bool CDlgW8EditFact::OnButton(int id) {
    switch (id) {
    case kIdcFactInNpcScripts:
        OpenW8NpcScriptUsageModal(m_nRecord, kEntityFact, this);
        return true;
    case kIdcAllFactsInNpcScripts:
        // The -1 in place of a fact number asks for the scripts of all facts, where the button
        // above asks for those of the current one.
        OpenW8NpcScriptUsageModal(-1, kEntityFact, this);
        return true;
    default:
        return false;
    }
}

void RunW8FactEditorModal(int fact, wxWindow* parent) {
    // Shares its opening code with the other record editors; the class given as template argument
    // is what makes it the fact editor.
    RunEditorModal<CDlgW8EditFact>(fact, parent);
}

CDlgW8EditFact* OpenW8FactEditor(wxWindow* parent) {
    return OpenEditorModeless<CDlgW8EditFact>(parent);
}
