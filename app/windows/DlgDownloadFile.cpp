/*
 * Fetches one file to a path the user can edit, showing progress on a gauge and the outcome in a
 * message box. SetDownload stores the address and path, OnInitDialog shows the path, and
 * OnStartDownload reads it back, runs the download inside the click handler and closes the dialog
 * with a result code.
 */
#include "app/windows/DlgDownloadFile.h"

#include "app/HttpDownload.h"
#include "app/StringTable.h"
#include "app/UpdateCheck.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The gauge counts in thousandths, so the bar's steps do not depend on the file's size.
const int kProgressRange = 1000;

} // namespace

CDlgDownloadFile::CDlgDownloadFile(wxWindow* parent) : CDialog(kTemplateId, parent) {
    SetTitle(LoadResString(kIdsDownloadCaption));
}

void CDlgDownloadFile::SetDownload(const std::string& sourceUrl, const std::wstring& targetPath) {
    m_sourceUrl = sourceUrl;
    m_targetPath = targetPath;
}

void CDlgDownloadFile::CreateControls() {
    const int border = 8;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, kIdcTargetLabel, LoadResString(kIdsTargetPath)), 0,
             wxLEFT | wxRIGHT | wxTOP, border);
    auto* targetRow = new wxBoxSizer(wxHORIZONTAL);
    targetRow->Add(new wxTextCtrl(this, kIdcTargetPath, wxEmptyString, wxDefaultPosition, wxSize(380, -1)), 1,
                   wxALIGN_CENTER_VERTICAL);
    targetRow->Add(
        new wxButton(this, kIdcChooseTarget, L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
        wxLEFT | wxALIGN_CENTER_VERTICAL, border);
    top->Add(targetRow, 0, wxEXPAND | wxALL, border);
    top->Add(new wxButton(this, kIdcStartDownload, LoadResString(kIdsStartDownload)), 0, wxLEFT | wxRIGHT,
             border);
    top->Add(new wxStaticText(this, kIdcDownloadingLabel, LoadResString(kIdsDownloading)), 0,
             wxLEFT | wxRIGHT | wxTOP, border);
    top->Add(new wxGauge(this, kIdcProgress, kProgressRange), 0, wxEXPAND | wxALL, border);
    top->Add(new wxButton(this, kIdcClose, LoadResString(kIdsDownloadFileClose)), 0, wxALIGN_RIGHT | wxALL,
             border);
    SetSizer(top);
}

bool CDlgDownloadFile::OnInitDialog() {
    // ChangeValue sets the text without sending a text-changed event, which SetValue would send.
    static_cast<wxTextCtrl*>(FindWindow(kIdcTargetPath))->ChangeValue(m_targetPath);
    return true;
}

bool CDlgDownloadFile::OnCommand(int id, int code) {
    if (code != vl::kBnClicked)
        return CDialog::OnCommand(id, code);
    switch (id) {
    case kIdcStartDownload:
        OnStartDownload();
        return true;
    case kIdcClose:
        EndDialog(vl::kIdcOk);
        return true;
    case kIdcChooseTarget:
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgDownloadFile::OnStartDownload() {
    m_targetPath = static_cast<wxTextCtrl*>(FindWindow(kIdcTargetPath))->GetValue().ToStdWstring();
    auto* gauge = static_cast<wxGauge*>(FindWindow(kIdcProgress));
    gauge->SetValue(0);
    DownloadProgress progress = [gauge](std::uint64_t done, std::uint64_t total) {
        // With no known total the bar stays where it is, and the division by 0 below is avoided.
        if (total == 0)
            return;
        // Multiplying before dividing keeps the fraction: 300 of 1200 bytes gives 300 * 1000 /
        // 1200 = 250. The min holds the bar at 1000 if more arrives than announced.
        gauge->SetValue(int(std::min<std::uint64_t>(done, total) * kProgressRange / total));
        gauge->Update();
    };
    std::wstring error;
    wxBusyCursor wait;
    // An empty path is refused before any request is made; error is then empty and the box shows
    // only the general text.
    if (m_targetPath.empty() ||
        !HttpDownloadFile(MakeCacheBustingUrl(m_sourceUrl), vl::WidePath(m_targetPath), progress, error)) {
        std::wstring text = LoadResString(kIdsDownloadFailed);
        if (!error.empty())
            text += L"\n\n" + error;
        vl::ShowMessageBox(text, vl::kMbIconError);
        EndDialog(vl::kIdcCancel);
        return;
    }
    // Fills the bar even when the total was never known.
    gauge->SetValue(kProgressRange);
    vl::ShowMessageBox(LoadResString(kIdsDownloadDone), vl::kMbIconInformation);
    EndDialog(vl::kIdcOk);
}
