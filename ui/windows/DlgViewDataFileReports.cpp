#include "ui/windows/DlgViewDataFileReports.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/DataFileReportTable.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
const unsigned kTemplateReport = 363;
const unsigned kTemplateUnsaved = 365;
} // namespace

CDlgViewDataFileReports::CDlgViewDataFileReports(int mode, wxWindow* parent)
    : CDlgResizing(mode == 0 ? kTemplateReport : kTemplateUnsaved,
                   mode == 0 ? L"VLFileReport" : L"VLUnsavedChanges", parent),
      mMode(mode) {
    SetTitle(LoadResString(mode == 0 ? kIdsReportTitle : kIdsUnsavedTitle));
}

void CDlgViewDataFileReports::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (mMode != 0)
        sizer->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsUnsavedText)), 0, wxALL, 8);
    mList = new CExtListCtrl(this, kIdList);
    mList->SetMinSize(wxSize(560, 240));
    sizer->Add(mList, 1, wxEXPAND | wxLEFT | wxRIGHT | (mMode == 0 ? wxTOP : 0), 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    if (mMode != 0) {
        const int first = mMode == 1 ? 0 : 2;
        buttons->Add(new wxButton(this, kIdSave, LoadResStringPart(kIdsUnsavedButtons, first)), 0, wxRIGHT,
                     6);
        buttons->Add(new wxButton(this, kIdDoNotSave, LoadResStringPart(kIdsUnsavedButtons, first + 1)), 0,
                     wxRIGHT, 6);
    }
    buttons->Add(
        new wxButton(this, vl::kIdcCancel, LoadResString(mMode == 0 ? kIdsDownloadFileClose : kIdsCancel)));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
}

bool CDlgViewDataFileReports::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    if (mImages)
        mList->SetImageList(mImages);
    DataFileReportTable table = BuildDataFileReportTable(m_entries, mMode);
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        mList->InsertColumn(int(c), table.columns[c]);
    for (const DataFileReportRow& row : table.rows) {
        int index = mList->InsertItem(mList->GetItemCount(),
                                      row.cells.empty() ? std::wstring() : row.cells[0], row.image);
        for (std::size_t c = 1; c < row.cells.size(); ++c)
            mList->SetItemText(index, int(c), row.cells[c]);
    }
    mList->AutoSizeColumns(0);
    if (wxWindow* button = GetDlgItem(mMode == 0 ? vl::kIdcCancel : kIdSave))
        button->SetFocus();
    return true;
}

bool CDlgViewDataFileReports::OnCommand(int id, int code) {
    if (code == vl::kBnClicked && mMode != 0 && (id == kIdSave || id == kIdDoNotSave)) {
        EndDialog(id);
        return true;
    }
    return CDlgResizing::OnCommand(id, code);
}
