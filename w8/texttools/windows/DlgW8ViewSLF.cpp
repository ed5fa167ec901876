/*
 * Lists the entries of an SLF archive and unpacks the selected ones into a folder below the game
 * path. A path comes from the file dialog or from the text field, and both ways end in
 * LoadArchive, which loads the model and fills the list. Each row carries its entry index as item
 * data, and ExtractSelected hands these indexes back to the model, so they stay right when the
 * list is sorted. The last tried path is remembered to keep focus changes from loading the same
 * archive again.
 */
#include "w8/texttools/windows/DlgW8ViewSLF.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/windows/FileDialogs.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/ListSorting.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/Dragger.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ViewSLFTexts, n);
}

} // namespace

CDlgW8ViewSLF::CDlgW8ViewSLF(wxWindow* parent) : CDlgTextToolFrame(kIdd, L"Game8SLFManager", parent) {
    CGameData* data = GetGameData();
    // The game folder is also where the first Browse starts; after that it is the folder of the
    // last archive tried.
    m_lastFolder = data ? data->GetGamePath() : std::wstring();
    // Fixed: extracted files always go below the game folder.
    m_extractRoot =
        m_lastFolder.empty() ? std::wstring() : vl::PathText(vl::WidePath(m_lastFolder) / L"UNPACKED_DATA");
    SetTitle(LoadResString(kIdsW8ViewSLFTitle));
}

void CDlgW8ViewSLF::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* archive = new wxBoxSizer(wxHORIZONTAL);
    archive->Add(new wxStaticText(this, wxID_ANY, Text(0)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_pPath = new wxTextCtrl(this, kIdcArchivePath, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxTE_PROCESS_ENTER);
    // A typed path opens with Enter or when the field is left, as a browsed one does.
    m_pPath->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OpenTypedPath(); });
    m_pPath->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // The event has to be skipped so that the text control still does its own focus handling.
        event.Skip();
        OpenTypedPath();
    });
    archive->Add(m_pPath, 1, wxALIGN_CENTER_VERTICAL);
    archive->Add(new wxButton(this, kIdcBrowse, Text(1)), 0, wxLEFT, 4);
    archive->Add(new wxStaticText(this, wxID_ANY, Text(2)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
    m_pCount =
        new wxTextCtrl(this, kIdcFileCount, wxEmptyString, wxDefaultPosition, wxSize(70, -1), wxTE_READONLY);
    archive->Add(m_pCount, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    top->Add(archive, 0, wxEXPAND | wxALL, 7);
    m_pList = new CExtListCtrl(this, kIdcList);
    m_pList->SetMinSize(wxSize(640, 340));
    top->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, 7);
    auto* extract = new wxBoxSizer(wxHORIZONTAL);
    extract->Add(new wxButton(this, kIdcExtract, Text(3)), 0);
    extract->Add(new wxStaticText(this, wxID_ANY, Text(4)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
    auto* root =
        new wxTextCtrl(this, kIdcExtractPath, m_extractRoot, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    extract->Add(root, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    extract->Add(new wxButton(this, kIdcChooseFolder, L"..."), 0, wxLEFT, 4);
    top->Add(extract, 0, wxEXPAND | wxALL, 7);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_pStatus = new wxStaticText(this, kIdcStatus, wxEmptyString, wxDefaultPosition, wxSize(120, -1));
    bottom->Add(m_pStatus, 0, wxALIGN_CENTER_VERTICAL);
    // The range of 1 only fills in until ExtractSelected sets the real number of entries.
    m_pProgress = new wxGauge(this, kIdcProgress, 1);
    bottom->Add(m_pProgress, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    bottom->Add(new wxButton(this, vl::kIdcCancel, Text(5)), 0, wxLEFT, 8);
    bottom->AddSpacer(CDragger::kSize); // the size grip's corner
    top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(top);
}

bool CDlgW8ViewSLF::OnInitDialog() {
    CDlgTextToolFrame::OnInitDialog();
    // Inserting at the current column count appends, so the columns become 0 to 4 in this order.
    // LoadArchive fills its cells in the same order.
    for (unsigned id : {kIdsName, kIdsPath, kIdsType, kIdsOffset, kIdsSize})
        m_pList->InsertColumn(m_pList->GetListColumnCount(), LoadResString(id));
    // Column 4 is the size. Sorted as numbers, 900 comes before 1000; sorted as text it would come
    // after.
    m_pList->SetColumnSortType(4, kSortInt);
    m_pList->SetListName(L"Game8SLFManager", true);
    // The extract folder is fixed below the game folder; there is nothing to choose.
    EnableDlgItem(this, kIdcChooseFolder, false);
    return true;
}

// Id 0 clears the status text.
void CDlgW8ViewSLF::SetStatus(unsigned stringId) {
    m_pStatus->SetLabel(stringId ? LoadResString(stringId) : std::wstring());
}

void CDlgW8ViewSLF::Browse() {
    const std::wstring path =
        BrowseForFileName(this, LoadResString(kIdsSelectArchive), LoadResString(kIdsArchiveFilter), L"slf",
                          m_lastFolder, false, true);
    // An empty path means that the file dialog was cancelled; the archive already shown stays.
    if (path.empty())
        return;
    LoadArchive(path);
}

// Both Enter and leaving the field come here, often one after the other for the same text. Browse
// does not pass through this test, so it can load the same archive again.
void CDlgW8ViewSLF::OpenTypedPath() {
    const std::wstring typed = m_pPath->GetValue().ToStdWstring();
    // Leaving the field unchanged, or after its path failed, asks nothing again.
    if (typed.empty() || typed == m_triedPath)
        return;
    LoadArchive(typed);
}

bool CDlgW8ViewSLF::LoadArchive(const std::wstring& path) {
    wxBusyCursor busy;
    // Remembered before loading, so that a failed path counts as tried too. The error box takes
    // the focus from the field, which calls OpenTypedPath again, and this stops a second attempt.
    m_triedPath = path;
    const std::size_t slash = path.find_last_of(L"\\/");
    // "D:\data\a.slf" gives "D:\data"; a bare file name has no folder and gives an empty one.
    m_lastFolder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    // Puts the same text into the field as into m_triedPath, so leaving the field after a browse
    // loads nothing. ChangeValue sends no text event.
    m_pPath->ChangeValue(path);
    // The old rows and count go before the load. If it fails, no row is left whose index belongs
    // to the previous archive.
    m_pList->DeleteAllItems();
    m_pCount->ChangeValue(wxEmptyString);
    std::wstring error;
    if (!m_model.Load(path, error)) {
        vl::ShowMessageBox(LoadResString(kIdsNotAnArchive) + L"\n\n" + error, vl::kMbIconError);
        return false;
    }
    SetStatus(kIdsLoading);
    const std::size_t count = m_model.Entries().size();
    std::vector<std::vector<std::wstring>> cells(count);
    std::vector<std::int32_t> data(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ArchiveEntryRow row = m_model.Row(i);
        cells[i] = {row.name, row.path, row.type, row.offset, row.size};
        // The entry index, not the row position, is what extraction uses later.
        data[i] = std::int32_t(i);
    }
    m_pList->SetRows(cells, data);
    // Widths the user had before win over automatic ones.
    if (!m_pList->WidthsRestored())
        m_pList->AutoSizeColumns();
    m_pCount->ChangeValue(std::to_wstring(count));
    SetStatus(0);
    return true;
}

// Returns the text it shows, so a caller can read the outcome. The result is empty, with no
// message, when there is no game path to extract below.
std::wstring CDlgW8ViewSLF::ExtractSelected() {
    std::vector<std::int32_t> entries;
    m_pList->GetSelectedItemsData(entries);
    if (entries.empty()) {
        vl::ShowMessageBox(LoadResString(kIdsNoFilesSelected), vl::kMbIconWarning);
        return LoadResString(kIdsNoFilesSelected);
    }
    if (m_extractRoot.empty())
        return {};
    wxBusyCursor busy;
    // One step per selected entry: with 8 selected, a callback value of 2 fills a quarter of the
    // bar.
    m_pProgress->SetRange(int(entries.size()));
    m_pProgress->SetValue(0);
    SetStatus(kIdsExtracting);
    const auto result =
        m_model.Extract(std::vector<int>(entries.begin(), entries.end()), vl::WidePath(m_extractRoot),
                        [this](int written) { m_pProgress->SetValue(written); });
    m_pProgress->SetValue(0);
    SetStatus(0);
    // If 5 entries were selected and 4 written, the message names 4 and 5. Up to ten reasons
    // follow, the first set off by a blank line.
    std::wstring message = result.written == result.selected ? LoadResString(kIdsAllExtracted)
                                                             : vl::FormatW(LoadResString(kIdsSomeExtracted),
                                                                           result.written, result.selected);
    // The entries left out, and why (the first few).
    for (std::size_t i = 0; i < result.failures.size() && i < 10; ++i)
        message += (i == 0 ? L"\n\n" : L"\n") + result.failures[i];
    // The icon depends on the list of failures, not on the two counts.
    vl::ShowMessageBox(message, result.failures.empty() ? vl::kMbIconInformation : vl::kMbIconWarning);
    return message;
}

bool CDlgW8ViewSLF::OnCommand(int id, int code) {
    switch (id) {
    case kIdcBrowse:
        Browse();
        return true;
    case kIdcExtract:
        ExtractSelected();
        return true;
    default:
        // The close button uses kIdcCancel, which is not handled here and goes to the base class.
        return CDlgTextToolFrame::OnCommand(id, code);
    }
}
