/*
 * Puts the spell effect panel into a modal dialog that works directly on the effect passed in by
 * reference. CreateControls makes the panel, OnInitDialog then gives it the pickers and the
 * effect, and OnOK closes the dialog only if the panel's controller accepts Apply.
 * RunRandomEffectDialog is the way in from other windows, and a test answer replaces the whole
 * dialog when one is set.
 */
#include "w7/editors/windows/DlgW7EditSpellAdv.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/sizer.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW7EditSpellAdvTexts, n);
}

} // namespace

CDlgW7EditSpellAdv::CDlgW7EditSpellAdv(wxWindow* parent, CGameData& data, const CTextHelper& text,
                                       W7SpellEffect& effect)
    : CDialog(kIdd, parent), m_data(data), m_text(text), m_effect(effect) {
    SetTitle(Text(0));
}

void CDlgW7EditSpellAdv::CreateControls() {
    m_panel = new CSpellEffectPanel(this, m_data, m_text, false);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);
    SetDlgItemTextStr(this, vl::kIdcOk, Text(1));
}

bool CDlgW7EditSpellAdv::OnInitDialog() {
    CDialog::OnInitDialog();
    m_panel->SetPickers(m_pickers);
    // Nothing is marked here: the caller stores the copy after OK.
    m_panel->SetEffect(m_effect, {});
    m_panel->ShowEffect();
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

void CDlgW7EditSpellAdv::OnOK() {
    // A refused Apply keeps the dialog open so the user can correct the input.
    if (m_panel->Edit() && !m_panel->Edit()->Apply())
        return;
    EndDialog(vl::kIdcOk);
}

bool RunRandomEffectDialog(wxWindow* parent, W7SpellEffect& effect) {
    if (const auto& answer = ConnectedServices().testAnswers.randomEffectDialog)
        return answer(parent, effect);
    CGameData* data = GetGameData();
    const CTextHelper* text = GetTextHelper();
    // Without a loaded game or its texts no dialog is made, and the caller gets the same false as
    // after Cancel.
    if (!data || !text)
        return false;
    CDlgW7EditSpellAdv dialog(parent, *data, *text, effect);
    return dialog.DoModal() == vl::kIdcOk;
}
