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
    mList = new CExtListCtrl(this, kIdcList);
    mList->SetMinSize(wxSize(300, 330));
    wxSizer* buttons = CreateOkCancelRow(this);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(mList, 1, wxEXPAND | wxALL, 8);
    outer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
}

bool CDlgW8SelectClasses::OnInitDialog() {
    mList->InsertColumn(0, LoadResString(kIdsName));
    mList->EnableCheckBoxes(true);
    for (int kind : kKinds) {
        const int row = mList->InsertItem(mList->GetItemCount(), GetEntityKindName(kind, true));
        mList->SetItemData(row, kind);
        mList->SetItemStateSilently(row, true);
    }
    mList->AutoSizeColumns();
    return true;
}

void CDlgW8SelectClasses::OnOK() {
    mKinds.clear();
    for (int row = 0; row < mList->GetItemCount(); ++row)
        if (mList->GetCheckState(row) == CExtListCtrl::kStateChecked)
            mKinds.insert(int(mList->GetItemData(row)));
    EndDialog(vl::kIdcOk);
}
