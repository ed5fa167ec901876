/*
 * Edits one stock entry of a trader: the item, its amount and the "always" mark. The work is done
 * on m_entry, a copy that NpcTraderPageController::Checked() has passed, so the entry given to the
 * constructor is not changed. Buttons update the copy, and Show() writes it back to the controls.
 */
#include "w8/npc/windows/DlgW8ModifyNPCTraderItemEntry.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>

namespace {
// The values are part numbers in the label string, so their order must match the text there. The
// function below hides the enum's name, so a plain Label(...) is a call.
enum Label : int { kLabelCaption, kLabelItem, kLabelAmount, kLabelAlways };
std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8ModifyNPCTraderItemEntryLabels, n);
}
} // namespace

CDlgW8ModifyNPCTraderItemEntry::CDlgW8ModifyNPCTraderItemEntry(wxWindow* parent, const NpcStockEntry& entry,
                                                               ItemPicker pick)
    : CDialog(kIdd, parent), m_entry(NpcTraderPageController::Checked(entry)), m_pick(std::move(pick)) {
    SetTitle(Label(kLabelCaption));
}

void CDlgW8ModifyNPCTraderItemEntry::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->Add(MakeLabel(this, Label(kLabelItem)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeControlRow({MakeReadOnlyEdit(this, kIdcItem, 220),
                              MakeSmallButton(this, kIdcPickItem, SmallButtonRole::Pick),
                              MakeSmallButton(this, kIdcOpenItem, SmallButtonRole::Open)}));
    grid->Add(MakeLabel(this, Label(kLabelAmount)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeControlRow({MakeReadOnlyEdit(this, kIdcAmount, 60), MakeSpinButton(this, kIdcAmountSpin)}));
    sizer->Add(grid, 0, wxALL, 8);
    sizer->Add(new wxCheckBox(this, kIdcAlways, Label(kLabelAlways)), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Bind(wxEVT_SPIN, &CDlgW8ModifyNPCTraderItemEntry::OnSpin, this);
}

bool CDlgW8ModifyNPCTraderItemEntry::OnInitDialog() {
    Show();
    return true;
}

void CDlgW8ModifyNPCTraderItemEntry::Show() {
    SetDlgItemTextStr(this, kIdcItem, GetEntityName(m_entry.item, kEntityItem));
    SetDlgItemTextStr(this, kIdcAmount, std::to_wstring(m_entry.quantity));
    CheckDlgButton(this, kIdcAlways, m_entry.always);
}

// The new amount goes through Checked() before it is shown, so the limits stay in one place and
// the display matches the entry that is kept.
void CDlgW8ModifyNPCTraderItemEntry::StepAmount(int delta) {
    m_entry.quantity += delta;
    m_entry = NpcTraderPageController::Checked(m_entry);
    Show();
}

void CDlgW8ModifyNPCTraderItemEntry::OnSpin(wxSpinEvent& event) {
    if (auto* spin = dynamic_cast<wxSpinButton*>(event.GetEventObject()))
        spin->SetValue(0);
    StepAmount(event.GetEventType() == wxEVT_SPIN_DOWN ? -1 : 1);
}

bool CDlgW8ModifyNPCTraderItemEntry::OnCommand(int id, int code) {
    if (code == vl::kBnClicked) {
        switch (id) {
        case kIdcPickItem: {
            int item = m_entry.item;
            // Without a picker the click does nothing. The picker works on a copy of the index, so
            // a cancelled or negative choice leaves the entry as it was.
            if (m_pick && m_pick(this, item) && item >= 0) {
                m_entry.item = item;
                Show();
            }
            return true;
        }
        case kIdcOpenItem:
            OpenItemEditorModal(m_entry.item, this);
            return true;
        case kIdcAlways:
            // The mark is stored as soon as it is clicked, so a later Show() writes back the same
            // state.
            m_entry.always = IsDlgButtonChecked(this, kIdcAlways);
            return true;
        default:
            break;
        }
    }
    return CDialog::OnCommand(id, code);
}
