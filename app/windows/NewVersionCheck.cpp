/*
 * Asks an update site for its version, reports the outcome in a message box and, if the user
 * agrees, runs the download of a newer one. CheckForNewVersion only settles the site and the own
 * version text; CheckForNewVersionAt does the work. Every status but Newer ends there after one
 * box.
 */
#include "app/windows/NewVersionCheck.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/ProgramVersion.h"
#include "app/StringTable.h"
#include "app/UpdateCheck.h"
#include "app/windows/DlgDownloadFile.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <wx/utils.h>

#include <filesystem>

namespace {

const wchar_t* const kDefaultProfileKey = L"SOFTWARE\\Vorlane (default)\\";

} // namespace

void CheckForNewVersionAt(wxWindow* parent, const std::wstring& baseUrl, const std::string& ownVersion) {
    UpdateCheckResult result;
    {
        // The block ends the busy cursor before a message box opens.
        wxBusyCursor wait;
        result = CheckUpdateVersion(baseUrl, ownVersion);
    }
    switch (result.status) {
    case UpdateCheckStatus::DownloadFailed: {
        std::wstring text = LoadResString(kIdsVersionDownloadFailed);
        if (!result.error.empty())
            text += L"\n\n" + result.error;
        vl::ShowMessageBox(text, vl::kMbIconError);
        return;
    }
    case UpdateCheckStatus::ReadFailed:
        vl::ShowMessageBox(LoadResString(kIdsVersionReadFailed), vl::kMbIconError);
        return;
    case UpdateCheckStatus::Latest:
        vl::ShowMessageBox(LoadResString(kIdsLatestVersion), vl::kMbIconInformation);
        return;
    case UpdateCheckStatus::Newer:
        break;
    }
    std::wstring question = vl::FormatW(LoadResString(kIdsNewVersionAvailable), double(result.siteVersion));
    // No and Cancel both end the check here.
    if (vl::ShowMessageBox(question, vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
        return;
    std::filesystem::path folder = GetDownloadsFolder();
    std::error_code ec;
    // With the error code argument a failure does not throw, and a folder that already exists is
    // no error.
    std::filesystem::create_directories(folder, ec);
    CDlgDownloadFile dialog(parent);
    dialog.SetDownload(MakeUpdateFileUrl(baseUrl, kUpdateArchiveFile),
                       vl::PathText(folder / kUpdateArchiveName));
    dialog.DoModal();
}

void CheckForNewVersion(wxWindow* parent) {
    // Without a data store the site is looked up under the default profile key.
    std::wstring profileKey =
        GetGameData() ? GetGameData()->GetProfileKey() : std::wstring(kDefaultProfileKey);
    std::string own = g_szProgramVersionA.empty() ? std::string("?.??") : g_szProgramVersionA;
    CheckForNewVersionAt(parent, GetUpdateBaseUrl(profileKey), own);
}
