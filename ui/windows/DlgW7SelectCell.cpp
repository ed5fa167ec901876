/*
 * Lets the user pick a target cell, given as quadrant, x and y, for moving or copying events from
 * a source cell. The target fields start at the source's values and can be typed in or stepped
 * with spin buttons, both held to the limits from MaximumOf. OnOK checks the fields, stores the
 * target and the all-events choice in members, and closes with OK unless a move would end on its
 * own cell. The caller sets the source members before the dialog opens and reads the target ones
 * after OK.
 */
#include "ui/windows/DlgW7SelectCell.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SpinButtons.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

struct Spin {
    int edit;
    int spin;
};
// Pairs each target field with its spin button. Initialization, stepping and event handling all
// look ids up here, so a new spin field needs an entry.
const Spin kSpins[] = {
    {CDlgW7SelectCell::kIdcTargetQuadrant, CDlgW7SelectCell::kIdcQuadrantSpin},
    {CDlgW7SelectCell::kIdcTargetX, CDlgW7SelectCell::kIdcXSpin},
    {CDlgW7SelectCell::kIdcTargetY, CDlgW7SelectCell::kIdcYSpin},
};
} // namespace

CDlgW7SelectCell::CDlgW7SelectCell(wxWindow* parent, bool copy) : CDialog(kIdd, parent), m_bCopy(copy) {
    SetTitle(LoadResString(kIdsW7SelectCellCaption));
}

void CDlgW7SelectCell::CreateControls() {
    const unsigned labels[] = {kIdsW7SelectCellQuadrant, kIdsX, kIdsY};
    // Builds one group of three labelled fields. A null spins makes the fields read-only and drops
    // the third grid column; the edits and spins must follow the order of labels.
    auto makeGroup = [&](unsigned title, const int(&edits)[3], const int* spins) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, LoadResString(title));
        auto* grid = new wxFlexGridSizer(spins ? 3 : 2, 4, 8);
        for (int i = 0; i < 3; ++i) {
            grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(labels[i])), 0, wxALIGN_CENTER_VERTICAL);
            // The source cell is shown, not edited.
            grid->Add(new wxTextCtrl(this, edits[i], "", wxDefaultPosition, wxSize(60, -1),
                                     spins ? 0 : wxTE_READONLY),
                      0, wxALIGN_CENTER_VERTICAL);
            if (spins)
                grid->Add(new wxSpinButton(this, spins[i], wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL),
                          0, wxALIGN_CENTER_VERTICAL);
        }
        box->Add(grid, 0, wxALL, 6);
        return box;
    };
    const int sourceEdits[] = {kIdcSourceQuadrant, kIdcSourceX, kIdcSourceY};
    const int targetEdits[] = {kIdcTargetQuadrant, kIdcTargetX, kIdcTargetY};
    const int targetSpins[] = {kIdcQuadrantSpin, kIdcXSpin, kIdcYSpin};
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    groups->Add(makeGroup(kIdsSourceCell, sourceEdits, nullptr), 1, wxEXPAND | wxRIGHT, 8);
    groups->Add(makeGroup(kIdsTargetCell, targetEdits, targetSpins), 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(groups, 0, wxEXPAND | wxALL, 10);
    sizer->Add(new wxCheckBox(this, kIdcAllEvents, LoadResString(kIdsMoveAllEvents)), 0, wxLEFT | wxRIGHT,
               10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    // Bound on the dialog, since spin events propagate up from the buttons; one handler serves all
    // three and tells them apart by id.
    Bind(wxEVT_SPIN_UP, &CDlgW7SelectCell::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW7SelectCell::OnSpinEvent, this);
}

bool CDlgW7SelectCell::OnInitDialog() {
    CDialog::OnInitDialog();
    // A game set by the caller wins. Otherwise the detected game is used, and if none is detected
    // m_game keeps its value. This must precede the MaximumOf calls below, which depend on it.
    if (!m_bGameSet)
        if (CGameData* data = GetGameData(); data && data->IsGameDetected())
            m_game = data->GetGameKind();
    if (m_bCopy)
        SetDlgItemTextStr(this, kIdcAllEvents, LoadResString(kIdsCopyAllEvents));
    // Both groups get the source's values, so a move needs at least one target field changed
    // before OK closes the dialog.
    const std::pair<int, std::int32_t> shown[] = {
        {kIdcSourceQuadrant, m_nSourceQuadrant}, {kIdcSourceX, m_nSourceX}, {kIdcSourceY, m_nSourceY},
        {kIdcTargetQuadrant, m_nSourceQuadrant}, {kIdcTargetX, m_nSourceX}, {kIdcTargetY, m_nSourceY}};
    for (const auto& [id, value] : shown)
        SetDlgItemTextStr(this, id, std::to_wstring(value));
    for (const auto& spin : kSpins)
        GuardIntField(this, spin.edit, {0, MaximumOf(spin.edit)}, spin.spin);
    // Runs after the checkbox text may have changed, so the minimum size fits the caption actually
    // shown.
    GetSizer()->SetSizeHints(this);
    return true;
}

// The highest quadrant depends on the game and counts from zero: 4 quadrants give 3. A count of 0
// gives 0 instead of -1, so the range never turns upside down.
int CDlgW7SelectCell::MaximumOf(int editId) const {
    if (editId == kIdcTargetQuadrant)
        return std::max(GameConstantsFor(m_game).quadrantCount - 1, 0);
    return kCellMax;
}

// Steps the field by delta within 0 and its maximum; an id that is not in kSpins does nothing.
void CDlgW7SelectCell::Spin(int editId, int delta) {
    for (const auto& spin : kSpins)
        if (spin.edit == editId)
            SpinDlgItemInt(this, editId, delta, 0, MaximumOf(editId), 1);
}

void CDlgW7SelectCell::OnSpinEvent(wxSpinEvent& event) {
    for (const auto& spin : kSpins)
        if (spin.spin == event.GetId())
            Spin(spin.edit, event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

void CDlgW7SelectCell::OnOK() {
    // Has to come first, because the typed values below are dereferenced without a test of their
    // own.
    if (!CheckNumberFields(this))
        return;
    m_nTargetQuadrant = *TypedIntField(this, kIdcTargetQuadrant);
    m_nTargetX = *TypedIntField(this, kIdcTargetX);
    m_nTargetY = *TypedIntField(this, kIdcTargetY);
    auto* all = dynamic_cast<wxCheckBox*>(FindWindow(kIdcAllEvents));
    // A missing checkbox counts as unticked.
    m_bAllEvents = all && all->GetValue() ? 1 : 0;
    // Moving events onto their own cell would do nothing; the dialog waits for another target.
    if (!m_bCopy && m_nTargetQuadrant == m_nSourceQuadrant && m_nTargetX == m_nSourceX &&
        m_nTargetY == m_nSourceY)
        return;
    EndDialog(vl::kIdcOk);
}
