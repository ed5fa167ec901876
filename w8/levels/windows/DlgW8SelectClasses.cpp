/*
 * Shows a check list with one row per entry of kKinds and hands back the checked ones as a set.
 * OnInitDialog fills the list that CreateControls made, and OnOK gathers the result, so GetKinds
 * is meaningful after the dialog was closed with OK.
 */
#include "w8/levels/windows/DlgW8SelectClasses.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/button.h>
#include <wx/sizer.h>

const int CDlgW8SelectClasses::kKinds[15] = {1, 2, 13, 14, 17, 16, 15, 39, 21, 23, 22, 20, 19, 18, 27};

CDlgW8SelectClasses::CDlgW8SelectClasses(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW8SelectClassesCaption));
}

void CDlgW8SelectClasses::CreateControls() {
    m_list = new CExtListCtrl(this, kIdcList);
    m_list->SetMinSize(wxSize(300, 330));
    wxSizer* buttons = CreateOkCancelRow(this);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    outer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
}

bool CDlgW8SelectClasses::OnInitDialog() {
    m_list->InsertColumn(0, LoadResString(kIdsName));
    m_list->EnableCheckBoxes(true);
    for (int kind : kKinds) {
        const int row = m_list->InsertItem(m_list->GetItemCount(), GetEntityKindName(kind, true));
        // The row carries its kind number, so OnOK does not depend on a row's position matching
        // kKinds.
        m_list->SetItemData(row, kind);
        m_list->SetItemStateSilently(row, true);
    }
    m_list->AutoSizeColumns();
    return true;
}

void CDlgW8SelectClasses::OnOK() {
    // Starts from an empty set, so unchecking all rows and pressing OK yields no kinds.
    m_kinds.clear();
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (m_list->GetCheckState(row) == CExtListCtrl::kStateChecked)
            m_kinds.insert(int(m_list->GetItemData(row)));
    EndDialog(vl::kIdcOk);
}
