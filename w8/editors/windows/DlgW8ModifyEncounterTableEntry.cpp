/*
 * Edits a private copy of one encounter table entry and leaves the table itself untouched. The
 * constructor copies the entry into m_values and OnInitDialog shows it in the controls. Picking a
 * monster or spinning the level changes m_values at once, while the script, chance and extra value
 * stay in their controls until OnOK reads them. The result of GetValues therefore counts only
 * after the dialog has ended with OK, since a cancelled dialog may already hold a changed monster
 * or level.
 */
#include "w8/editors/windows/DlgW8ModifyEncounterTableEntry.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/SpinButtons.h"
#include "w8/editors/windows/DlgW8RecordEditor.h"
#include "w8/geometry/W8EntityKind.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>

#include <algorithm>
#include <cwctype>

namespace {

CDlgW8ModifyEncounterTableEntry::Pickers DefaultPickers() {
    CDlgW8ModifyEncounterTableEntry::Pickers pickers;
    pickers.monster = [](wxWindow* parent, int& monster) {
        return SelectEntity(parent, kEntityMonster, false, monster);
    };
    pickers.script = [](wxWindow* parent, std::wstring& name) {
        return SelectW8Resource(parent, kW8KindBehaviourScript, true, name);
    };
    return pickers;
}

// The lengths are compared first because this form of std::equal reads as many characters from the
// second text as the first one has. Case is ignored, so the caption is recognised however it is
// written.
bool IsNoneText(const std::wstring& text) {
    const std::wstring none = LoadResString(kIdsNone);
    return text.size() == none.size() &&
           std::equal(text.begin(), text.end(), none.begin(), [](wchar_t a, wchar_t b) {
               return std::towlower(wint_t(a)) == std::towlower(wint_t(b));
           });
}

} // namespace

// The table is kept by reference, so the controller must outlive the dialog. The entry is copied
// once here and later changes to the table are not picked up.
CDlgW8ModifyEncounterTableEntry::CDlgW8ModifyEncounterTableEntry(const CW8EncounterEditController& table,
                                                                 int entry, wxWindow* parent)
    : CDialog(kIdd, parent), m_table(table), m_values(table.GetEntry(entry)), m_pickers(DefaultPickers()) {
    SetTitle(LoadResString(kIdsW8ModifyEncounterTableEntryCaption));
}

void CDlgW8ModifyEncounterTableEntry::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::monster, &Pickers::script);
}

void CDlgW8ModifyEncounterTableEntry::CreateControls() {
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1, 1);
    // Label n is part n of one resource string, so the order of the rows below must follow the
    // order of the parts.
    auto label = [&](int n) {
        grid->Add(MakeLabel(this, LoadResStringPart(kIdsW8ModifyEncounterTableEntryLabels, n)), 0,
                  wxALIGN_CENTER_VERTICAL);
    };
    label(0);
    grid->Add(MakeControlRow({MakeReadOnlyEdit(this, kIdcMonster, 200),
                              MakeSmallButton(this, kIdcPickMonster, SmallButtonRole::Pick),
                              MakeSmallButton(this, kIdcOpenMonster, SmallButtonRole::Open)}),
              1, wxEXPAND);
    label(1);
    grid->Add(MakeControlRow({MakeReadOnlyEdit(this, kIdcScript, 200),
                              MakeSmallButton(this, kIdcPickScript, SmallButtonRole::Pick),
                              MakeSmallButton(this, kIdcEditScript, SmallButtonRole::TextPicker)}),
              1, wxEXPAND);
    label(2);
    grid->Add(new wxChoice(this, kIdcChance, wxDefaultPosition, wxSize(80, -1)));
    label(3);
    grid->Add(MakeControlRow({MakeReadOnlyEdit(this, kIdcLevel, 50), MakeSpinButton(this, kIdcLevelSpin)}));
    label(4);
    grid->Add(new wxChoice(this, kIdcExtraValue, wxDefaultPosition, wxSize(80, -1)));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    // Spin events travel up from the button to the dialog, so both directions are caught here and
    // OnSpinEvent checks which button sent them.
    Bind(wxEVT_SPIN_UP, &CDlgW8ModifyEncounterTableEntry::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW8ModifyEncounterTableEntry::OnSpinEvent, this);
}

bool CDlgW8ModifyEncounterTableEntry::OnInitDialog() {
    CDialog::OnInitDialog();
    // Each row carries its chance as data, because the position in the list says nothing about the
    // number. Both lists must be filled before the selections below are made.
    for (int chance : kW8EncounterChances)
        AddComboItem(this, kIdcChance, std::to_wstring(chance), chance);
    for (int value = 0; value < kW8EncounterExtraValueCount; ++value)
        AddComboItem(this, kIdcExtraValue, std::to_wstring(value), value);
    w8form::SelectChoice(this, kIdcChance, FindComboItemByData(this, kIdcChance, m_values.chance));
    // The extra values run from 0 without gaps, so the value is also its position in the list and
    // needs no lookup.
    w8form::SelectChoice(this, kIdcExtraValue, m_values.extraValue);
    SetDlgItemTextStr(this, kIdcLevel, std::to_wstring(m_values.level));
    SetDlgItemTextStr(this, kIdcMonster, GetEntityName(m_values.monster, kEntityMonster));
    ShowScript(ShowW8EncounterScript(m_values.script, true));
    // The script can be edited only when a text script editor has been connected to the services.
    EnableDlgItem(this, kIdcEditScript, bool(ConnectedServices().w8TextScriptEditor));
    LinkSpinKeys(this, kIdcLevelSpin, kIdcLevel);
    GetSizer()->SetSizeHints(this);
    return true;
}

// The box shows the "None" caption for an empty name, and ReadScript turns that caption back into
// an empty name. The two must stay a pair, because until OK the box is the only place that holds
// the script.
void CDlgW8ModifyEncounterTableEntry::ShowScript(const std::wstring& name) {
    SetDlgItemTextStr(this, kIdcScript, name.empty() ? LoadResString(kIdsNone) : name);
}

std::wstring CDlgW8ModifyEncounterTableEntry::ReadScript() const {
    // The text helper takes a window that is not const, hence the cast; the control is only read.
    const std::wstring text =
        GetDlgItemTextStr(const_cast<CDlgW8ModifyEncounterTableEntry*>(this), kIdcScript);
    return IsNoneText(text) ? std::wstring() : text;
}

// The level stops at both ends instead of wrapping: a step down from 0 gives clamp(-1), which is 0
// again.
void CDlgW8ModifyEncounterTableEntry::Spin(int delta) {
    m_values.level = std::clamp(m_values.level + delta, 0, kW8EncounterLevelLimit);
    SetDlgItemTextStr(this, kIdcLevel, std::to_wstring(m_values.level));
}

void CDlgW8ModifyEncounterTableEntry::OnSpinEvent(wxSpinEvent& event) {
    if (event.GetId() == kIdcLevelSpin)
        Spin(event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

// Only button clicks are handled here; other notices and unknown ids go to the base class.
bool CDlgW8ModifyEncounterTableEntry::OnCommand(int id, int code) {
    if (code != vl::kBnClicked)
        return CDialog::OnCommand(id, code);
    switch (id) {
    case kIdcPickMonster: {
        // The picker works on a local copy, so a cancelled pick or a negative index leaves the
        // entry and its level as they were.
        int monster = m_values.monster;
        if (m_pickers.monster(this, monster) && monster >= 0) {
            m_values.monster = monster;
            SetDlgItemTextStr(this, kIdcMonster, GetEntityName(monster, kEntityMonster));
            // A new monster starts at its own usual level.
            m_values.level = std::clamp(m_table.DefaultLevelOf(monster), 0, kW8EncounterLevelLimit);
            SetDlgItemTextStr(this, kIdcLevel, std::to_wstring(m_values.level));
        }
        return true;
    }
    case kIdcOpenMonster:
        OpenMonsterEditorModal(m_values.monster, this);
        return true;
    case kIdcPickScript: {
        std::wstring name = ReadScript();
        if (m_pickers.script(this, name))
            ShowScript(name);
        return true;
    }
    case kIdcEditScript: {
        const std::wstring script = ReadScript();
        const auto& editor = ConnectedServices().w8TextScriptEditor;
        // Without an editor or a script there is nothing to open, and the click still counts as
        // handled.
        if (!editor || script.empty())
            return true;
        const std::wstring name = editor(this, script, kW8KindBehaviourScript,
                                         GetEntityKindName(kW8KindEncounterTableMonster, false));
        // An empty name coming back from the editor keeps the script that is shown.
        if (!name.empty())
            ShowScript(name);
        return true;
    }
    default:
        return CDialog::OnCommand(id, code);
    }
}

// The script is converted first because it is the only step that can fail. On failure the user
// gets a warning, the dialog stays open and neither the chance, the extra value nor the script in
// m_values has been changed.
void CDlgW8ModifyEncounterTableEntry::OnOK() {
    std::string script;
    const int codePage = m_table.Store() ? m_table.Store()->Settings().text.codePage : 0;
    if (!StoreW8EncounterScript(ReadScript(), codePage, script)) {
        vl::ShowMessageBox(LoadResString(kIdsNameTooLong), vl::kMbIconWarning);
        return;
    }
    // A list left without a selection keeps the stored value.
    if (const int chance = w8form::ChoiceSelection(this, kIdcChance); chance >= 0)
        m_values.chance = GetComboItemData(this, kIdcChance, chance);
    if (const int extra = w8form::ChoiceSelection(this, kIdcExtraValue); extra >= 0)
        m_values.extraValue = extra;
    m_values.script = script;
    EndDialog(vl::kIdcOk);
}
