/*
 * Edits a DiceValue owned by the caller through three number fields with spin buttons, and shows
 * the resulting roll as text. SetDie and SetLimits have to come before OnInitDialog, which fills
 * the fields and sets up their bounds. Typing and spinning both end in UpdateResult, which formats
 * the die that TypedDie assembles from the fields. The caller's die is written only in OnOK, so
 * cancelling leaves it as it was.
 */
#include "ui/windows/DlgModifyDieRoll.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SpinButtons.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Links an edit field to its spin button and label, so one loop can create, guard or look up all
// three.
struct Field {
    int edit;
    int spin;
    unsigned label;
};
const Field kFields[] = {
    {CDlgModifyDieRoll::kIdcRolls, CDlgModifyDieRoll::kIdcRollsSpin, kIdsRolls},
    {CDlgModifyDieRoll::kIdcSides, CDlgModifyDieRoll::kIdcSidesSpin, kIdsSides},
    {CDlgModifyDieRoll::kIdcModifier, CDlgModifyDieRoll::kIdcModifierSpin, kIdsModifier},
};
} // namespace

CDlgModifyDieRoll::CDlgModifyDieRoll(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsModifyDieRollCaption));
}

void CDlgModifyDieRoll::SetLimits(int maxRolls, int maxSides, int maxModifier) {
    m_nMaxRolls = maxRolls;
    m_nMaxSides = maxSides;
    m_nMaxModifier = maxModifier;
}

// An id other than rolls or sides gets the modifier's limit.
int CDlgModifyDieRoll::MaximumOf(int editId) const {
    return editId == kIdcRolls ? m_nMaxRolls : editId == kIdcSides ? m_nMaxSides : m_nMaxModifier;
}

// Rolls and sides are bytes; the modifier is a signed 16-bit value, as low as its maximum is high.
int CDlgModifyDieRoll::MinimumOf(int editId) const {
    // With the default limit of 32000 the modifier runs from -32000 to 32000, while rolls and
    // sides start at 0.
    return editId == kIdcModifier ? -MaximumOf(editId) : 0;
}

void CDlgModifyDieRoll::CreateControls() {
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    for (const Field& field : kFields) {
        grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(field.label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, field.edit, "", wxDefaultPosition, wxSize(80, -1)), 0, wxEXPAND);
        grid->Add(new wxSpinButton(this, field.spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL), 0,
                  wxALIGN_CENTER_VERTICAL);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(new wxStaticText(this, kIdcResult, "", wxDefaultPosition, wxSize(220, -1)), 0,
               wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    // Spin events propagate from the buttons to the dialog, so one handler serves all three and
    // tells them apart by id.
    Bind(wxEVT_SPIN_UP, &CDlgModifyDieRoll::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgModifyDieRoll::OnSpinEvent, this);
}

bool CDlgModifyDieRoll::OnInitDialog() {
    CDialog::OnInitDialog();
    GetSizer()->SetSizeHints(this);
    // Without a die the fields stay empty and get no bounds.
    if (!m_pDie)
        return true;
    // While the fields are being filled, some are still empty; the flag stops OnCommand from
    // computing a result from that half-filled state.
    m_bFilling = true;
    SetDlgItemTextStr(this, kIdcModifier, std::to_wstring(m_pDie->bonus));
    SetDlgItemTextStr(this, kIdcRolls, std::to_wstring(m_pDie->count));
    SetDlgItemTextStr(this, kIdcSides, std::to_wstring(m_pDie->sides));
    m_bFilling = false;
    for (const Field& field : kFields) {
        // A negative maximum marks an unused field. For rolls with a maximum of -1 the upper bound
        // is raised to 0, giving 0 to 0, and the field is then disabled.
        GuardIntField(this, field.edit, {MinimumOf(field.edit), std::max(MaximumOf(field.edit), 0)},
                      field.spin);
        if (MaximumOf(field.edit) < 0) {
            EnableDlgItem(this, field.edit, false);
            EnableDlgItem(this, field.spin, false);
        }
    }
    UpdateResult();
    return true;
}

void CDlgModifyDieRoll::Spin(int editId, int delta) {
    SpinDlgItemInt(this, editId, delta, MinimumOf(editId), std::max(MaximumOf(editId), 0), 1);
    UpdateResult();
}

void CDlgModifyDieRoll::OnSpinEvent(wxSpinEvent& event) {
    for (const Field& field : kFields)
        if (field.spin == event.GetId())
            Spin(field.edit, event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

bool CDlgModifyDieRoll::OnCommand(int id, int code) {
    if ((id == kIdcRolls || id == kIdcSides || id == kIdcModifier) && code == vl::kEnChange) {
        if (!m_bFilling && m_pDie)
            UpdateResult();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// The die the fields give; a field whose text is refused keeps the value the die had.
DiceValue CDlgModifyDieRoll::TypedDie() {
    DiceValue die = *m_pDie;
    if (auto count = TypedIntField(this, kIdcRolls))
        die.count = std::uint8_t(*count);
    if (auto sides = TypedIntField(this, kIdcSides))
        die.sides = std::uint8_t(*sides);
    if (auto bonus = TypedIntField(this, kIdcModifier))
        die.bonus = std::int16_t(*bonus);
    return die;
}

void CDlgModifyDieRoll::UpdateResult() {
    if (m_pDie)
        SetDlgItemTextStr(this, kIdcResult, FormatDice(TypedDie(), false));
}

void CDlgModifyDieRoll::OnOK() {
    if (m_pDie) {
        // Refused input keeps the dialog open and the caller's die untouched.
        if (!CheckNumberFields(this))
            return;
        *m_pDie = TypedDie();
    }
    EndDialog(vl::kIdcOk);
}
