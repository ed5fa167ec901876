/*
 * Shows the kinds of game data as a check list and passes the checked set on to the clearing step.
 * OnInitDialog copies labels, codes and checks from m_choice into the list, OnOK copies the checks
 * back, and RunClearGameDataCommand then runs that choice on the data with message boxes for its
 * questions.
 */
#include "w7/editors/windows/DlgW7SelectDataToDelete.h"

#include "app/StringTable.h"
#include "platform/windows/WxMessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/sizer.h>

CDlgW7SelectDataToDelete::CDlgW7SelectDataToDelete(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW7SelectDataToDeleteCaption));
}

void CDlgW7SelectDataToDelete::CreateControls() {
    m_pList = new CExtListCtrl(this, kIdcList, true);
    m_pList->SetMinSize(wxSize(240, 190));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

bool CDlgW7SelectDataToDelete::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pList->InsertColumn(0, LoadResString(kIdsW7SelectDataToDeleteName));
    m_pList->EnableCheckBoxes(true);
    for (int row = 0; row < m_choice.RowCount(); ++row) {
        m_pList->InsertItem(row, m_choice.Label(row));
        m_pList->SetItemData(row, m_choice.Code(row));
        m_pList->SetCheckState(row, m_choice.IsChecked(row) ? CExtListCtrl::kStateChecked : 1);
    }
    m_pList->AutoSizeColumns();
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgW7SelectDataToDelete::OnOK() {
    // List row n stands for choice row n, so the rows must stay in the order OnInitDialog inserted
    // them.
    for (int row = 0; row < m_choice.RowCount(); ++row)
        m_choice.SetChecked(row, m_pList->GetCheckState(row) == CExtListCtrl::kStateChecked);
    EndDialog(vl::kIdcOk);
}

void RunClearGameDataCommand(wxWindow* parent, CGameData& data) {
    CDlgW7SelectDataToDelete dialog(parent);
    // Leaving the dialog other than by OK returns before Run, so nothing is asked or cleared.
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    dialog.GetChoice().Run(data, vl::BoxAsk());
}
