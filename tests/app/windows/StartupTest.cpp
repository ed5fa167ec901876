/*
 * Runs the application object inside the test process and checks where a command line, the stored
 * settings and the first settings dialog lead: to a main window, a refusal or an end without one.
 * Started puts a TestApp in place of the test program's own application object, starts it in its
 * constructor, ends it in End and then puts the old object back. TestApp keeps message texts and
 * restart arguments instead of showing boxes and launching a program. Registry and game data are
 * reached through global functions, so a test prepares the keys it depends on before it builds
 * Started. The last test only checks how file filter lists are converted.
 */
#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/windows/DlgSettings.h"
#include "app/windows/FileDialogs.h"
#include "app/windows/SettingsCommand.h"
#include "app/windows/ZEzuzUdoVod.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7Fixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

// Used when the command line names no profile.
const std::wstring kDefaultKey = L"SOFTWARE\\Vorlane (default)\\";

// Overrides the two effects that would reach outside the test: a box is answered with OK and its
// text kept, a restart only records its arguments.
class TestApp : public ZEzuzUdoVod {
public:
    std::vector<std::wstring> shown;
    std::vector<std::vector<std::string>> startedAgain;

protected:
    void InstallMessageBoxes() override {
        // The handler holds a pointer to this object, so it has to be removed before the object is
        // deleted; Started's destructor does so.
        vl::SetMessageBoxHandler([this](const std::wstring& text, const std::wstring&, unsigned) {
            shown.push_back(text);
            return vl::kIdOk;
        });
    }
    void StartAgain(const std::vector<std::string>& arguments) override { startedAgain.push_back(arguments); }
};

// Starts the application object as the program would, with the given command line, in place of the test
// program's own application object; the program's end (OnExit) runs when `Started` goes.
struct Started {
    // The order matters: the application object must be the current one and have its arguments
    // before CallOnInit, and the watcher must be running by then, because the settings dialog
    // opens and blocks inside that call.
    explicit Started(std::vector<std::string> words, std::function<void(CDlgSettings&)> onSettingsDialog = {})
        : words_(std::move(words)) {
        previous = wxApp::GetInstance();
        app = new TestApp;
        wxApp::SetInstance(app);
        // argv points into the strings of words_, so words_ must not change while the application
        // lives. The closing null is not counted: {"vorlane", "dur8"} gives three pointers and
        // argc 2.
        for (std::string& word : words_)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        app->argc = int(words_.size());
        app->argv.Init(app->argc, argv.data());
        if (onSettingsDialog)
            watcher = fixtures::WhenModal<CDlgSettings>(onSettingsDialog);
        // False when start-up was refused or cancelled. OnExit still runs later in that case,
        // through End.
        ok = app->CallOnInit();
    }
    ~Started() {
        // Comes first because it still uses the application object. The box handler goes next, as
        // it points to the same object.
        End();
        vl::SetMessageBoxHandler({});
        // Deleting an application object clears the instance pointer; the test program's own comes back
        // afterwards.
        delete app;
        wxApp::SetInstance(previous);
        // GTK's idle source calls whichever application object is current; one that ran while ours was
        // current leaves the test program's object believing it still has one. Settle that, then ask
        // for a fresh one, or queued calls would wait forever.
        if (auto* gui = dynamic_cast<wxApp*>(previous)) {
            gui->DoIdle();
            gui->WakeUpIdle();
        }
    }
    // Closes what is left and runs the program's end.
    void End() {
        // A test may call End early to look at what the program's end leaves behind; the
        // destructor's call then does nothing.
        if (ended)
            return;
        ended = true;
        watcher.reset();
        if (wxWindow* top = app->GetTopWindow())
            top->Destroy();
        // wxWidgets deletes a destroyed top-level window only when events are processed, so this
        // must happen before OnExit.
        fixtures::PumpEvents();
        app->OnExit();
    }
    wxAppConsole* previous;
    TestApp* app;
    std::vector<std::string> words_;
    std::vector<char*> argv;
    std::unique_ptr<wxTimer> watcher;
    bool ok = false;
    bool ended = false;
};

// The folder is new at every call, so changes to one game do not reach another test.
std::string MakeW7Game(const std::string& name) {
    std::string game = fixtures::MakeTempFolder(name);
    fixtures::WriteW7Installation(game, fixtures::BuildW7Installation(fixtures::W7Game::W7Dos));
    return game;
}

// Byte by byte, so right for ASCII text only.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

} // namespace

TEST(Startup, AProfileFromTheCommandLineOpensTheMainWindowOfItsGame) {
    std::string game = MakeW7Game("startup-game");
    // Path and language are both stored; without them start-up shows a message for each and opens
    // the settings dialog, as the cancel test shows.
    vl::GetRegistry().WriteString(L"SOFTWARE\\Vorlane (custom)\\dur8", L"gamepath", Wide(game));
    vl::GetRegistry().WriteDword(L"SOFTWARE\\Vorlane (custom)\\dur8", L"gamelang", 0);
    Started started({"vorlane", "dur8"});
    ASSERT_TRUE(started.ok);
    // The key was written without a closing backslash, but is reported with one.
    EXPECT_EQ(GetGameData()->GetRegistryKey(), L"SOFTWARE\\Vorlane (custom)\\dur8\\");
    auto* frame = dynamic_cast<wxFrame*>(started.app->GetTopWindow());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle().ToStdWstring(),
              L"Vorlane v 0.10 [Durereda 7 Dos - English (English)]   { " + Wide(game) + L" }");
    EXPECT_TRUE(started.app->shown.empty());
}

TEST(Startup, AProfileNameThatReachesIntoOtherKeysIsRefused) {
    // The name becomes part of a registry path, where "..\..\x" would step out of the profiles'
    // own branch.
    Started started({"vorlane", "..\\..\\x"});
    EXPECT_FALSE(started.ok);
    ASSERT_EQ(started.app->shown.size(), 1u);
    EXPECT_NE(started.app->shown[0].find(L"..\\..\\x"), std::wstring::npos);
    EXPECT_EQ(started.app->GetTopWindow(), nullptr);
}

TEST(Startup, CancellingTheFirstSettingsDialogEndsWithoutAWindowOrSettings) {
    // Removes what an earlier test may have stored, so this is a true first start.
    vl::GetRegistry().DeleteKey(kDefaultKey);
    bool asked = false;
    Started started({"vorlane"}, [&](CDlgSettings& dialog) {
        asked = true;
        EXPECT_EQ(fixtures::TextOf(&dialog, CDlgSettings::kIdcGamePath), L"");
        fixtures::Click(&dialog, vl::kIdcCancel);
    });
    EXPECT_TRUE(asked);
    EXPECT_FALSE(started.ok);
    EXPECT_EQ(started.app->GetTopWindow(), nullptr);
    // "Language is not defined", then "Game Installation Path is not defined", then the dialog.
    ASSERT_EQ(started.app->shown.size(), 2u);
    EXPECT_EQ(started.app->shown[0].rfind(L"Language is not defined.", 0), 0u);
    EXPECT_EQ(started.app->shown[1].rfind(L"Game Installation Path is not defined.", 0), 0u);
    // Ends the program before the check below, so that anything OnExit might store is covered too.
    started.End();
    EXPECT_TRUE(vl::GetRegistry().EnumValues(kDefaultKey).empty());
    EXPECT_TRUE(started.app->startedAgain.empty());
}

TEST(Startup, TheFirstStartsChoiceOpensTheGameAndIsKeptInItsOwnProfile) {
    std::string game = MakeW7Game("first-start-game");
    const std::wstring key = L"SOFTWARE\\Vorlane (custom)\\first start\\";
    vl::GetRegistry().DeleteKey(key);
    vl::GetRegistry().DeleteKey(kDefaultKey);
    // Stands in for the folder chooser: Browse gets the game folder at once and no system dialog
    // opens.
    auto previous = CDlgSettings::SetFolderPicker([&](wxWindow*, const std::wstring&, std::wstring& folder) {
        folder = Wide(game);
        return true;
    });
    // The words after the program name are joined with a space, which gives the profile "first
    // start" of the key above. Browse must come before OK, as it fills in the path.
    Started started({"vorlane", "first", "start"}, [](CDlgSettings& dialog) {
        fixtures::Click(&dialog, CDlgSettings::kIdcBrowse);
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    // Restored before the first ASSERT, which would leave the test on failure and keep a picker
    // that refers to the local `game`.
    CDlgSettings::SetFolderPicker(previous);
    ASSERT_TRUE(started.ok);
    ASSERT_TRUE(started.app->GetTopWindow());
    EXPECT_TRUE(started.app->GetTopWindow()->IsShown());
    EXPECT_TRUE(GetGameData()->IsGameDetected());
    started.End();
    std::wstring stored;
    EXPECT_TRUE(vl::GetRegistry().ReadString(key, L"gamepath", stored));
    EXPECT_EQ(stored, Wide(game));
    // The default profile must stay without a path.
    EXPECT_FALSE(vl::GetRegistry().ReadString(kDefaultKey, L"gamepath", stored));
}

TEST(Startup, ARestartRunsTheMainWindowsCloseFirstAndStartsTheSameProfileAgain) {
    std::string game = MakeW7Game("restart-game");
    const std::wstring key = L"SOFTWARE\\Vorlane (custom)\\restart-me";
    vl::GetRegistry().WriteString(key, L"gamepath", Wide(game));
    vl::GetRegistry().WriteDword(key, L"gamelang", 0);
    Started started({"vorlane", "restart-me"});
    ASSERT_TRUE(started.ok);
    wxWindow* main = started.app->GetTopWindow();
    ASSERT_TRUE(main);
    // The main window asks about unsaved changes when it closes; the user cancels the first time.
    int asked = 0;
    bool keepOpen = true;
    // Handlers added with Bind run before the window's own, and without Skip the own one is not
    // reached. This handler therefore has to destroy the window itself.
    main->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        ++asked;
        // A forced close cannot be vetoed, so the window has to go then even if keepOpen is set.
        if (keepOpen && event.CanVeto()) {
            event.Veto();
            return;
        }
        main->Destroy();
    });
    EXPECT_FALSE(RestartAfterSettingsChange(main));
    EXPECT_EQ(asked, 1);
    // A refused close must not leave the request set, or a later ordinary exit would start the
    // program again.
    EXPECT_FALSE(GetGameData()->IsRestartRequested());

    keepOpen = false;
    EXPECT_TRUE(RestartAfterSettingsChange(main));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(GetGameData()->IsRestartRequested());
    fixtures::PumpEvents();
    started.End();
    ASSERT_EQ(started.app->startedAgain.size(), 1u);
    // The arguments leave out the program's own name.
    EXPECT_EQ(started.app->startedAgain[0], std::vector<std::string>{"restart-me"});
}

TEST(FileDialogs, FilterListsBecomeWildcards) {
    // Each # becomes the | that wxWidgets expects, and the closing # is dropped, since it would
    // add an empty entry.
    EXPECT_EQ(FilterListToWildcard(L"Bmp Files (*.bmp)#*.bmp#All Files (*.*)#*.*#"),
              L"Bmp Files (*.bmp)|*.bmp|All Files (*.*)|*.*");
    EXPECT_EQ(FilterListToWildcard(L""), L"");
}
