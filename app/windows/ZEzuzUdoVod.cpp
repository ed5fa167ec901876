#include "app/windows/ZEzuzUdoVod.h"

#include "app/AppObjects.h"
#include "app/FilePaths.h"
#include "app/GameConstants.h"
#include "app/GameData.h"
#include "app/Log.h"
#include "app/ProgramVersion.h"
#include "app/Restart.h"
#include "app/SoundPlayback.h"
#include "app/StringTable.h"
#include "app/windows/DlgSettings.h"
#include "app/windows/Mp3PlayerUi.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/windows/WxMessageBox.h"
#include "resources/StringIds.h"

#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::wstring JoinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "" : " ") + argument;
    return vl::Utf8ToWide(line);
}

} // namespace

void ZEzuzUdoVod::InstallMessageBoxes() {
    // A run that only takes a picture has nobody to answer a box: its texts go to the error output and
    // every question gets the answer that changes nothing.
    if (std::getenv("VORLANE_SCREENSHOT")) {
        vl::SetMessageBoxHandler([](const std::wstring& text, const std::wstring&, unsigned style) {
            std::fprintf(stderr, "vorlane: %s\n", vl::WideToUtf8(text).c_str());
            return (style & vl::kMbButtonMask) == vl::kMbOk      ? int(vl::kIdOk)
                   : (style & vl::kMbButtonMask) == vl::kMbYesNo ? int(vl::kIdNo)
                                                                 : int(vl::kIdCancel);
        });
        return;
    }
    vl::InstallWxMessageBox();
}

bool ZEzuzUdoVod::OnInit() {
    InstallMessageBoxes();
    InitLog();
    CreateAppObjects();
    ConnectMp3PlayerToUi();

    for (int i = 1; i < argc; ++i)
        m_arguments.push_back(argv[i].ToStdString(wxConvUTF8));
    std::wstring profile = JoinArguments(m_arguments);
    if (!profile.empty() && !GetGameData()->SetProfileName(profile)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsBadProfileName), profile.c_str()), vl::kMbIconError);
        return false;
    }
    WriteLog("Regkey now is:");
    LogErr(GetGameData()->GetRegistryKey());
    ApplyInterfaceLanguage();
    // Asked for when the profile has no game folder or none with a game in it; Cancel ends the start
    // without a window and without writing the settings.
    GetGameData()->SetAsk(vl::BoxAsk());
    GetGameData()->Services().settingsDialog = [this](CGameData& data) {
        // A run that only takes a picture has nobody to choose a folder.
        if (std::getenv("VORLANE_SCREENSHOT"))
            return false;
        CDlgSettings dialog(data, m_languages, nullptr);
        return dialog.DoModal() == vl::kIdcOk;
    };

    WriteLog("Calling g_pGameData->Initialize()...");
    if (!GetGameData()->Initialize())
        return false;
    ConnectStoreServices();

    WriteLog("Calling g_pTextHelper->LoadStringArrays()...");
    WriteLog("Passed g_pTextHelper->LoadStringArrays()");

    SetProgramVersion(VORLANE_VERSION_MAJOR, VORLANE_VERSION_MINOR, VORLANE_VERSION_PATCH);

    WriteLog("Calling g_pUserHelper->Initialize... using path:");
    LogErr(GetModuleFolder());
    WriteLog("Passed g_pUserHelper->Initialize");

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    WriteLog("Creating Fake Main Dlg...");
    if (!ShowMainWindow())
        return false;
    WriteLog("Quitting InitInstance");
    return true;
}

wxWindow* ZEzuzUdoVod::CreateMainWindow() {
    auto* frame =
        new wxFrame(nullptr, wxID_ANY, GetGameData()->GetWindowTitle(), wxDefaultPosition, wxSize(640, 420));
    frame->Centre();
    frame->Show();
    return frame;
}

// Every window is built from the texts of the profile's interface language, so it is loaded before the
// first one; a change in the settings takes effect at the next start.
void ZEzuzUdoVod::ApplyInterfaceLanguage() {
    std::uint32_t index = 0;
    vl::GetRegistry().ReadDword(GetGameData()->GetRegistryKey(), L"ifacelang", index);
    int language = std::int32_t(index);
    if (language < 0 || language >= kLanguageCount)
        language = 0;
    m_languages.SetLanguage(LanguageIdFromIndex(language, CLanguageManager::kOwnLanguage), vl::BoxAsk());
}

bool ZEzuzUdoVod::ShowMainWindow() {
    wxWindow* window = CreateMainWindow();
    if (!window)
        return false;
    SetTopWindow(window);
    if (const char* shot = std::getenv("VORLANE_SCREENSHOT"))
        ScheduleScreenshot(window, wxString::FromUTF8(shot));
    return true;
}

// Without a display tools/run asks for a picture of the main window instead of a session. Xvfb has no
// window manager, so the picture gets a caption strip with the window's title drawn on it.
void ZEzuzUdoVod::ScheduleScreenshot(wxWindow* window, const wxString& path) {
    auto* timer = new wxTimer();
    timer->Bind(wxEVT_TIMER, [window, path, timer](wxTimerEvent&) {
        const int caption = 26;
        wxRect rect = window->GetScreenRect();
        wxBitmap bitmap(rect.width, rect.height + caption);
        {
            wxScreenDC screen;
            wxMemoryDC memory(bitmap);
            memory.SetBrush(wxBrush(wxColour(60, 64, 72)));
            memory.SetPen(*wxTRANSPARENT_PEN);
            memory.DrawRectangle(0, 0, rect.width, caption);
            memory.SetTextForeground(*wxWHITE);
            memory.SetFont(wxFont(wxFontInfo(10).Bold()));
            memory.DrawText(window->GetLabel(), 8, (caption - memory.GetCharHeight()) / 2);
            memory.Blit(0, caption, rect.width, rect.height, &screen, rect.x, rect.y);
        }
        bitmap.SaveFile(path, wxBITMAP_TYPE_PNG);
        window->Close(true);
        delete timer;
    });
    timer->StartOnce(1500);
}

void ZEzuzUdoVod::StartAgain(const std::vector<std::string>& arguments) {
    RestartProgram(arguments);
}

int ZEzuzUdoVod::OnExit() {
    WriteLog("Entering ExitInstance");
    ShutdownSound();
    if (DeleteAppObjects())
        StartAgain(m_arguments);
    return wxApp::OnExit();
}
