/*
 * Shows data-file report entries in a list and, outside mode 0, asks whether to save. The mode
 * picks the template, the placement name, the title and the buttons. The caller fills m_entries
 * and may set the images before the dialog opens, because OnInitDialog builds the table from them
 * once. Save and do-not-save end the dialog with their own ids as the result.
 */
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
      m_mode(mode) {
    SetTitle(LoadResString(mode == 0 ? kIdsReportTitle : kIdsUnsavedTitle));
}

void CDlgViewDataFileReports::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (m_mode != 0)
        sizer->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsUnsavedText)), 0, wxALL, 8);
    m_list = new CExtListCtrl(this, kIdList);
    m_list->SetMinSize(wxSize(560, 240));
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | (m_mode == 0 ? wxTOP : 0), 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    if (m_mode != 0) {
        // Both modes share one string holding four captions: mode 1 uses parts 0 and 1, mode 2
        // uses parts 2 and 3.
        const int first = m_mode == 1 ? 0 : 2;
        buttons->Add(new wxButton(this, kIdSave, LoadResStringPart(kIdsUnsavedButtons, first)), 0, wxRIGHT,
                     6);
        buttons->Add(new wxButton(this, kIdDoNotSave, LoadResStringPart(kIdsUnsavedButtons, first + 1)), 0,
                     wxRIGHT, 6);
    }
    buttons->Add(
        new wxButton(this, vl::kIdcCancel, LoadResString(m_mode == 0 ? kIdsDownloadFileClose : kIdsCancel)));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
}

bool CDlgViewDataFileReports::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    if (m_images)
        m_list->SetImageList(m_images);
    DataFileReportTable table = BuildDataFileReportTable(m_entries, m_mode);
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        m_list->InsertColumn(int(c), table.columns[c]);
    // The first cell creates the row and the rest fill columns 1 onward. A row without cells still
    // gets an empty item, and the returned index is used for the remaining texts.
    for (const DataFileReportRow& row : table.rows) {
        int index = m_list->InsertItem(m_list->GetItemCount(),
                                       row.cells.empty() ? std::wstring() : row.cells[0], row.image);
        for (std::size_t c = 1; c < row.cells.size(); ++c)
            m_list->SetItemText(index, int(c), row.cells[c]);
    }
    m_list->AutoSizeColumns(0);
    // Focus starts on the close button in a plain report and on the save button when a decision is
    // needed.
    if (wxWindow* button = GetDlgItem(m_mode == 0 ? vl::kIdcCancel : kIdSave))
        button->SetFocus();
    return true;
}

bool CDlgViewDataFileReports::OnCommand(int id, int code) {
    if (code == vl::kBnClicked && m_mode != 0 && (id == kIdSave || id == kIdDoNotSave)) {
        EndDialog(id);
        return true;
    }
    return CDlgResizing::OnCommand(id, code);
}
