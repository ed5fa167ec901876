/*
 * Shows one monster group record and gathers the edits to it in m_form, a MonGroupForm.
 * OnInitDialog fills the controls from the form, and OnCommand sends typed coordinates and picker
 * results back to it at once. The unborn flag alone waits for OnOK, which hands it to Apply.
 * Relations travel as numbers from 1, with 0 for none, while the group picker counts from 0.
 */
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonGroupEntry.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/EditorOpeners.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "w8/levels/windows/DlgW8SelectLocationMonGroup.h"
#include "w8/location/entity_pages/windows/EntryFieldEdits.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

// Edit -> axis of the form: X, then the vertical axis under "Z:", the depth under "Y:".
int AxisOf(int id) {
    // The fallback is axis 1, so an id other than these three edits would silently count as kIdcZ.
    // Callers pass just the three coordinate ids.
    return id == CDlgW8ModifyLocationMonGroupEntry::kIdcX   ? 0
           : id == CDlgW8ModifyLocationMonGroupEntry::kIdcY ? 2
                                                            : 1;
}

} // namespace

// sts is kept as a pointer and used again whenever a relation picker opens, so it must outlive the
// dialog when it is not null.
CDlgW8ModifyLocationMonGroupEntry::CDlgW8ModifyLocationMonGroupEntry(wxWindow* parent,
                                                                     const std::vector<std::uint8_t>& record,
                                                                     const CW8LevelSTS* sts, int location)
    : CDialog(kIdd, parent), m_form(record, sts), m_sts(sts), m_location(location) {
    SetTitle(LoadResString(kIdsW8ModifyLocationMonGroupEntryCaption));
}

void CDlgW8ModifyLocationMonGroupEntry::CreateControls() {
    // All captions are parts of one string resource: 0 for the monster, 1 for the position box, 2
    // for the unborn check box and 3 onwards for the relations. Reordering that string moves the
    // captions.
    auto label = [this](int part) {
        return MakeLabel(this, LoadResStringPart(kIdsW8ModifyLocationMonGroupEntryLabels, part));
    };
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* monster = new wxBoxSizer(wxHORIZONTAL);
    monster->Add(label(0), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    monster->Add(MakeReadOnlyEdit(this, kIdcMonster, 240), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    monster->Add(MakeSmallButton(this, kIdcPickMonster, SmallButtonRole::Pick), 0, wxALIGN_CENTER_VERTICAL);
    monster->Add(MakeSmallButton(this, kIdcOpenMonster, SmallButtonRole::Open), 0, wxALIGN_CENTER_VERTICAL);
    outer->Add(monster, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* position = new wxStaticBoxSizer(wxHORIZONTAL, this,
                                          LoadResStringPart(kIdsW8ModifyLocationMonGroupEntryLabels, 1));
    position->Add(MakePointRow(this, kIdcX));
    outer->Add(position, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(
        new wxCheckBox(this, kIdcUnborn, LoadResStringPart(kIdsW8ModifyLocationMonGroupEntryLabels, 2)), 0,
        wxLEFT | wxTOP, 8);
    auto* relations = new wxFlexGridSizer(3, 4, 4);
    relations->AddGrowableCol(1);
    // Label, edit and button of a slot are found by adding the slot to a base. Slot 0 uses part 3,
    // edit 1151 and button 1224; slot 4 uses part 7, edit 1155 and button 1228. Both id ranges
    // must stay consecutive.
    for (int slot = 0; slot < MonGroupForm::kRelationSlots; ++slot) {
        relations->Add(label(3 + slot), 0, wxALIGN_CENTER_VERTICAL);
        relations->Add(MakeReadOnlyEdit(this, kIdcChief + slot, 240), 1, wxEXPAND);
        relations->Add(MakeSmallButton(this, kIdcPickChief + slot, SmallButtonRole::Pick));
    }
    outer->Add(relations, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

bool CDlgW8ModifyLocationMonGroupEntry::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckDlgButton(this, kIdcUnborn, m_form.Unborn());
    SetDlgItemTextStr(this, kIdcMonster, m_form.MonsterName());
    for (int id : {kIdcX, kIdcY, kIdcZ}) {
        SetDlgItemFloat(this, id, m_form.Coordinate(AxisOf(id)));
        GuardFloatField(this, id, {-MonsterCoordinates::kLimit, MonsterCoordinates::kLimit});
    }
    ShowRelations();
    EnableDlgItem(this, vl::kIdcOk, !m_viewOnly);
    // Set last, so that change notices arriving while the edits are being filled do not write to
    // the form.
    m_initialised = true;
    return true;
}

void CDlgW8ModifyLocationMonGroupEntry::ShowRelations() {
    for (int slot = 0; slot < MonGroupForm::kRelationSlots; ++slot)
        SetDlgItemTextStr(this, kIdcChief + slot, m_form.RelationText(slot));
}

bool CDlgW8ModifyLocationMonGroupEntry::OnCommand(int id, int code) {
    if (id == kIdcX || id == kIdcY || id == kIdcZ) {
        // A text the field refuses leaves the position as it was; leaving the field or OK says why.
        if (m_initialised && code == vl::kEnChange)
            if (const auto typed = TypedFloatField(this, id))
                m_form.SetCoordinate(AxisOf(id), *typed);
        return true;
    }
    if (id == kIdcPickMonster) {
        CDlgSelectEntity picker(this, false);
        picker.SetKind(m_form.MonsterKind(), kEntityMonster);
        // OK without a selected monster gives a negative index, which leaves the kind as it was.
        if (picker.DoModal() == vl::kIdcOk && picker.GetSelectedIndex() >= 0) {
            m_form.SetMonsterKind(picker.GetSelectedIndex());
            SetDlgItemTextStr(this, kIdcMonster, m_form.MonsterName());
        }
        return true;
    }
    if (id == kIdcOpenMonster) {
        // A negative kind means there is no monster to open, so the button does nothing.
        if (m_form.MonsterKind() >= 0)
            OpenMonsterEditorModal(m_form.MonsterKind(), this);
        return true;
    }
    if (id >= kIdcPickChief && id < kIdcPickChief + MonGroupForm::kRelationSlots) {
        const int slot = id - kIdcPickChief;
        CDlgW8SelectLocationMonGroup picker(this);
        picker.SetRootLevel(m_location);
        picker.SetSts(m_location, m_sts);
        // A stored relation of 3 selects group 2; a stored 0 becomes -1, no selection.
        picker.SetSelection(m_location, m_form.Relation(slot) - 1);
        picker.ShowNone(true);
        if (picker.DoModal() == vl::kIdcOk) {
            // The way back adds one: group 2 is stored as 3, and a negative group, the "none"
            // choice, as 0.
            m_form.SetRelation(slot, picker.GetGroup() >= 0 ? picker.GetGroup() + 1 : 0);
            ShowRelations();
        }
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW8ModifyLocationMonGroupEntry::OnOK() {
    // A number field that fails its check keeps the dialog open and Apply is not reached.
    if (m_viewOnly || !CheckNumberFields(this))
        return;
    // Kind, coordinates and relations are already in the form, so just the check box is read here.
    m_form.Apply(IsDlgButtonChecked(this, kIdcUnborn));
    CDialog::OnOK();
}
