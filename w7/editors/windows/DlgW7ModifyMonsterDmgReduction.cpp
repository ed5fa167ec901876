/*
 * Lists a monster's values by attack mode and gives one new value to the rows selected.
 * OnInitDialog builds the edit object from the target bytes, so target and mode must be set before
 * the dialog opens. ChangeSelected, reached from the button and from a double click, asks for a
 * number, changes the edit object and redraws the rows from it. The target bytes are written in
 * OnOK alone.
 */
#include "w7/editors/windows/DlgW7ModifyMonsterDmgReduction.h"

#include "app/AppObjects.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ValueEditHelpers.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
constexpr int kLowest = -100;
constexpr int kHighest = 100;
} // namespace

CDlgW7ModifyMonsterDmgReduction::CDlgW7ModifyMonsterDmgReduction(wxWindow* parent) : CDialog(kIdd, parent) {
    m_ask = [](wxWindow* owner, int& value) {
        std::int8_t typed = std::int8_t(value);
        // The number dialog works on an int8_t, which holds the whole -100..100 range; value is
        // written back only after the user accepts.
        if (!EditNumberChar(owner, typed, kLowest, kHighest))
            return false;
        value = typed;
        return true;
    };
}

CDlgW7ModifyMonsterDmgReduction::~CDlgW7ModifyMonsterDmgReduction() = default;

void CDlgW7ModifyMonsterDmgReduction::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* howTo = new wxStaticText(this, wxID_ANY, LoadResString(kIdsHowTo));
    howTo->Wrap(FromDIP(380));
    sizer->Add(howTo, 0, wxALL, 10);
    m_pList = new CExtListCtrl(this, kIdcList);
    m_pList->SetMinSize(FromDIP(wxSize(380, 220)));
    sizer->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* explanation = new wxStaticText(this, kIdcExplanation, wxString());
    sizer->Add(explanation, 0, wxEXPAND | wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, kIdcChange, LoadResString(kIdsW7ModifyMonsterDmgReductionChange)), 0, wxRIGHT,
             10);
    row->AddStretchSpacer();
    row->Add(CreateOkCancelRow(this), 0);
    sizer->Add(row, 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW7ModifyMonsterDmgReduction::OnActivated, this);
}

bool CDlgW7ModifyMonsterDmgReduction::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_pText)
        m_pText = GetTextHelper();
    const int p = m_bDamageReduction ? 1 : 0;
    // Without a target the count passed is 0, whatever SetTarget was given, so no length goes with
    // a null pointer.
    m_pEdit = std::make_unique<CMonsterDamageReductionEdit>(m_pTarget, m_pTarget ? m_nCount : 0,
                                                            m_bDamageReduction);
    SetTitle(LoadResStringPart(kIdsW7ModifyMonsterDmgReductionCaption, p));
    if (auto* explanation = dynamic_cast<wxStaticText*>(FindWindow(kIdcExplanation))) {
        explanation->SetLabel(LoadResStringPart(kIdsValueHelp, p));
        explanation->Wrap(FromDIP(380));
    }
    m_pList->InsertColumn(0, LoadResString(kIdsAttackMode));
    m_pList->InsertColumn(1, LoadResStringPart(kIdsValueTitle, p));
    for (int mode = 0; mode < m_pEdit->Count(); ++mode) {
        // The row index is the attack mode itself; ChangeSelected relies on that when it hands
        // selected rows to the edit object.
        m_pList->InsertItem(mode, m_pText ? m_pText->GetAttackModeName(mode) : std::wstring());
        m_pList->SetItemText(mode, 1, m_pEdit->ValueText(mode));
    }
    // Splits the width evenly less 2 pixels a column: a client width of 400 gives two columns of
    // 198. The lower bound covers a list not yet laid out.
    const int half = std::max(m_pList->GetClientSize().x, FromDIP(380)) / 2 - 2;
    m_pList->SetColumnWidth(0, half);
    m_pList->SetColumnWidth(1, half);
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgW7ModifyMonsterDmgReduction::ChangeSelected() {
    std::vector<std::int32_t> rows;
    m_pList->GetSelectedItems(rows);
    const std::vector<int> selected(rows.begin(), rows.end());
    int value = 0;
    if (!m_pEdit || !m_pEdit->StartValue(selected, value) || !m_ask(this, value))
        return;
    m_pEdit->Change(selected, value);
    // Reads the text back from the edit object, so a row shows what is held there, not what was
    // typed.
    for (int row : selected)
        m_pList->SetItemText(row, 1, m_pEdit->ValueText(row));
}

void CDlgW7ModifyMonsterDmgReduction::OnActivated(wxDataViewEvent& event) {
    ChangeSelected();
    event.Skip(false);
}

bool CDlgW7ModifyMonsterDmgReduction::OnCommand(int id, int code) {
    if (id == kIdcChange) {
        ChangeSelected();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW7ModifyMonsterDmgReduction::OnOK() {
    if (m_pEdit && m_pTarget)
        m_pEdit->CopyTo(m_pTarget);
    CDialog::OnOK();
}
