/*
 * Edits a private copy of one mongen record directly in its bytes, reading and writing fields
 * through a RecordView over m_record. The constructor copies the record, CreateControls builds the
 * controls and OnInitDialog fills them. The encounter table and the position are written into the
 * copy as soon as they change; OnOK writes the rest once the number and name checks pass. m_sts
 * supplies the location's own respawn chance for display and is what the name is checked against.
 */
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonGenEntry.h"

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/entity_pages/MongensPageController.h"
#include "w8/location/entity_pages/MonsterForms.h"
#include "w8/location/entity_pages/windows/EntryFieldEdits.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

namespace L = W8StsMongenLayout;

std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8ModifyLocationMonGenEntryLabels, part);
}

} // namespace

CDlgW8ModifyLocationMonGenEntry::CDlgW8ModifyLocationMonGenEntry(wxWindow* parent,
                                                                 const std::vector<std::uint8_t>& record,
                                                                 std::int32_t index, const CW8LevelSTS& sts)
    : CDialog(kIdd, parent), m_record(record), m_index(index), m_sts(sts) {
    // Cuts or zero-fills the copy to exactly kSize bytes, so fields missing from a short record
    // read as zero and the layout's fixed offsets stay inside the buffer.
    m_record.resize(L::kSize, 0);
    SetTitle(LoadResString(kIdsW8ModifyLocationMonGenEntryCaption));
}

void CDlgW8ModifyLocationMonGenEntry::CreateControls() {
    auto edit = [this](int id, int width = 80) { return MakeEntryEdit(this, id, width); };
    auto row = [this](std::initializer_list<std::pair<std::wstring, wxWindow*>> items) {
        return MakeEntryRow(this, items);
    };
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(row({{Label(0), MakeReadOnlyEdit(this, kIdcName, 220)},
                    {L"", MakeSmallButton(this, kIdcNameButton)}}),
               0, wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(row({{Label(1), MakeReadOnlyEdit(this, kIdcTable, 200)},
                    {L"", MakeSmallButton(this, kIdcPickTable, SmallButtonRole::Pick)},
                    {L"", MakeSmallButton(this, kIdcOpenTable, SmallButtonRole::Open)}}),
               0, wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(row({{L"", new wxCheckBox(this, kIdcEnabled, Label(2))}, {Label(3), edit(kIdcFrequency, 60)}}),
               0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* chance = new wxFlexGridSizer(3, 4, 8);
    // wxRB_GROUP starts the group, and the second radio button joins it because it is made without
    // that style. Choosing one therefore clears the other.
    chance->Add(
        new wxRadioButton(this, kIdcOwnChance, Label(4), wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    // This label and its twin in the next row carry ids, 3133 and 3136, so that EnableChance can
    // grey each one together with its edit.
    chance->Add(MakeLabel(this, Label(6), 3133), 0, wxALIGN_CENTER_VERTICAL);
    chance->Add(edit(kIdcChance, 60));
    chance->Add(new wxRadioButton(this, kIdcDefaultChance, Label(5)));
    chance->Add(MakeLabel(this, Label(6), 3136), 0, wxALIGN_CENTER_VERTICAL);
    chance->Add(MakeReadOnlyEdit(this, kIdcLocationChance, 60));
    outer->Add(chance, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* position = new wxStaticBoxSizer(wxHORIZONTAL, this, Label(7));
    position->Add(row({{L"&X:", edit(kIdcX)}, {L"&Y:", edit(kIdcY)}, {L"&Z:", edit(kIdcZ)}}));
    outer->Add(position, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* unknown = new wxStaticBoxSizer(wxVERTICAL, this, Label(8));
    unknown->Add(row({{L"", new wxCheckBox(this, kIdcFlag0, L"Flag0")},
                      {L"", new wxCheckBox(this, kIdcFlag1, L"Flag1")},
                      {L"", new wxCheckBox(this, kIdcFlag2, L"Flag2")},
                      {L"", new wxCheckBox(this, kIdcFlag4, L"Flag4")},
                      {L"", new wxCheckBox(this, kIdcFlag5, L"Flag5")}}));
    unknown->Add(row({{Label(9), edit(kIdcSh2, 60)}, {Label(10), edit(kIdcF1)}, {Label(11), edit(kIdcF2)}}),
                 0, wxTOP, 4);
    outer->Add(unknown, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

// Fills the controls from the record and sets m_initialised last, so the change events this causes
// are not taken for typing and stored as a new position.
bool CDlgW8ModifyLocationMonGenEntry::OnInitDialog() {
    CDialog::OnInitDialog();
    const RecordView view(m_record.data(), m_record.size());
    SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(view.GetNarrow(L::kName)));
    SetDlgItemTextStr(this, kIdcTable,
                      GetEntityName(int(view.GetInt(L::kEncounterTable)), kEntityEncounterTable));
    CheckDlgButton(this, kIdcEnabled, view.GetInt(L::kEnabled) != 0);
    SetDlgItemTextStr(this, kIdcFrequency, std::to_wstring(view.GetInt(L::kFrequency)));
    SetDlgItemTextStr(this, kIdcChance, std::to_wstring(view.GetInt(L::kChance)));
    // A zero offset is taken as no such chunk, and the location's chance then shows as 0. The
    // value is for display: it sits in a read-only edit and OnOK does not write it.
    const std::size_t head = m_sts.ChunkOffset(5);
    SetDlgItemTextStr(
        this, kIdcLocationChance,
        std::to_wstring(head ? m_sts.GetField(head, W8StsMongenSettingsLayout::kRespawnChance) : 0));
    const MonGenForm::Flags flags = MonGenForm::ReadFlags(m_record);
    // Both radio buttons show one flag, so they get opposite values; OnOK reads back
    // kIdcDefaultChance alone.
    CheckDlgButton(this, kIdcDefaultChance, flags.defaultChance);
    CheckDlgButton(this, kIdcOwnChance, !flags.defaultChance);
    CheckDlgButton(this, kIdcFlag0, flags.flag0);
    CheckDlgButton(this, kIdcFlag1, flags.flag1);
    CheckDlgButton(this, kIdcFlag2, flags.flag2);
    CheckDlgButton(this, kIdcFlag4, flags.flag4);
    CheckDlgButton(this, kIdcFlag5, flags.flag5);
    SetDlgItemTextStr(this, kIdcSh2, std::to_wstring(view.GetInt(L::kSh2)));
    SetDlgItemTextStr(this, kIdcF1, vl::FormatW(L"%.6f", double(view.GetFloat(L::kF1, 0))));
    // kF1 holds two floats: the edit above shows index 0, this one index 1, and OnOK writes them
    // back by the same indices.
    SetDlgItemTextStr(this, kIdcF2, vl::FormatW(L"%.6f", double(view.GetFloat(L::kF1, 1))));
    ShowPointEdits(this, kIdcX, MonGenForm::kPositionField, view, L::kPosition);
    GuardIntField(this, kIdcChance, MonGenForm::kChanceRule);
    GuardIntField(this, kIdcFrequency, MonGenForm::kShortRule);
    GuardIntField(this, kIdcSh2, MonGenForm::kShortRule);
    GuardFloatField(this, kIdcF1, kAnyEntryNumber.rule);
    GuardFloatField(this, kIdcF2, kAnyEntryNumber.rule);
    // Has to follow the lines that set the radio buttons, because it reads kIdcOwnChance.
    EnableChance();
    EnableDlgItem(this, vl::kIdcOk, !m_viewOnly);
    m_initialised = true;
    return true;
}

// Leaves one of the two chance rows usable: the entry's own chance or the location's. The greying
// also matters at OK, where a greyed own chance is not stored.
void CDlgW8ModifyLocationMonGenEntry::EnableChance() {
    const bool own = IsDlgButtonChecked(this, kIdcOwnChance);
    EnableDlgItem(this, kIdcChance, own);
    EnableDlgItem(this, 3133, own);
    EnableDlgItem(this, kIdcLocationChance, !own);
    EnableDlgItem(this, 3136, !own);
}

bool CDlgW8ModifyLocationMonGenEntry::OnCommand(int id, int code) {
    // The view lies over the bytes of m_record, so what the cases below set is in the record at
    // once, before OK.
    RecordView view(m_record.data(), m_record.size());
    switch (id) {
    case kIdcOwnChance:
    case kIdcDefaultChance:
        EnableChance();
        return true;
    case kIdcNameButton:
        // The length limit is one less than the size of the name field. The record gets the name
        // at OK, read from the edit after the name check.
        EditEntryName(this, kIdcName, int(L::kName.size) - 1);
        return true;
    case kIdcPickTable: {
        CDlgSelectEntity picker(this, false);
        picker.SetKind(int(view.GetInt(L::kEncounterTable)), kEntityEncounterTable);
        if (picker.DoModal() == vl::kIdcOk && picker.GetSelectedIndex() >= 0) {
            // Written right away because the edit shows just the table's name, from which OnOK
            // could not get the index. A cancelled picker or a negative index keeps the current
            // table.
            view.SetInt(L::kEncounterTable, picker.GetSelectedIndex());
            SetDlgItemTextStr(this, kIdcTable,
                              GetEntityName(picker.GetSelectedIndex(), kEntityEncounterTable));
        }
        return true;
    }
    case kIdcOpenTable:
        OpenW8EncounterTableEditorModal(int(view.GetInt(L::kEncounterTable)), this);
        return true;
    case kIdcX:
    case kIdcY:
    case kIdcZ:
        // Handles typing in the three position edits. OnOK depends on this, since it does not read
        // them itself.
        if (m_initialised && code == vl::kEnChange)
            StorePointEdit(this, id, kIdcX, MonGenForm::kPositionField, view, L::kPosition);
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

// Both checks come before the first write here, so a refused OK leaves the record's name, numbers
// and flags as they were and the dialog open. CheckName gets m_index to know which entry is being
// edited.
void CDlgW8ModifyLocationMonGenEntry::OnOK() {
    if (m_viewOnly || !CheckNumberFields(this))
        return;
    const std::wstring name = GetDlgItemTextStr(this, kIdcName);
    if (!MonGenForm::CheckName(m_sts, name, m_index)) {
        vl::ShowMessageBox(MonGenForm::NameMessage(), vl::kMbIconInformation);
        return;
    }
    RecordView view(m_record.data(), m_record.size());
    std::string narrow;
    vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow);
    view.SetNarrow(L::kName, narrow);
    // OnInitDialog ticks the box for any nonzero value, so a stored 2 comes back as 1.
    view.SetInt(L::kEnabled, IsDlgButtonChecked(this, kIdcEnabled) ? 1 : 0);
    // A greyed chance (the location's own is used) keeps its byte.
    view.SetInt(L::kChance, TypedIntField(this, kIdcChance).value_or(int(view.GetInt(L::kChance))));
    // The values are matched by position, so their order must follow the one ApplyFlags expects.
    // There is no flag3 box: flag4 comes fourth, and the default chance choice is last.
    MonGenForm::ApplyFlags(
        m_record, {IsDlgButtonChecked(this, kIdcFlag0), IsDlgButtonChecked(this, kIdcFlag1),
                   IsDlgButtonChecked(this, kIdcFlag2), IsDlgButtonChecked(this, kIdcFlag4),
                   IsDlgButtonChecked(this, kIdcFlag5), IsDlgButtonChecked(this, kIdcDefaultChance)});
    // These four optionals are dereferenced without a test. That relies on CheckNumberFields
    // having passed and on nothing in this dialog greying the edits. A field that can be greyed
    // needs value_or, as the chance has, because dereferencing an empty optional is undefined
    // behaviour.
    view.SetInt(L::kFrequency, *TypedIntField(this, kIdcFrequency));
    view.SetInt(L::kSh2, *TypedIntField(this, kIdcSh2));
    view.SetFloat(L::kF1, *TypedFloatField(this, kIdcF1), 0);
    view.SetFloat(L::kF1, *TypedFloatField(this, kIdcF2), 1);
    CDialog::OnOK();
}
