#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/windows/FileDialogs.h"
#include "app/windows/ZEzuzUdoVod.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7Fixtures.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace {

class TestApp : public ZEzuzUdoVod {
public:
    std::vector<std::wstring> shown;

protected:
    void InstallMessageBoxes() override
    {
        vl::SetMessageBoxHandler([this](const std::wstring& text, const std::wstring&, unsigned) {
            shown.push_back(text);
            return vl::kIdOk;
        });
    }
};

// Starts the application object as the program would, with the given command line.
struct Started {
    explicit Started(std::vector<std::string> words)
    {
        app = new TestApp;
        wxApp::SetInstance(app);
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int argc = int(words.size());
        wxEntryStart(argc, argv.data());
        words_ = std::move(words);
        ok = app->CallOnInit();
    }
    ~Started()
    {
        if (wxWindow* top = app->GetTopWindow())
            top->Destroy();
        app->OnExit();
        wxEntryCleanup();
        vl::SetMessageBoxHandler({});
    }
    TestApp* app;
    std::vector<char*> argv;
    std::vector<std::string> words_;
    bool ok = false;
};

} // namespace

TEST(Startup, AProfileFromTheCommandLineOpensTheMainWindowOfItsGame)
{
    std::string game = fixtures::MakeTempFolder("startup-game");
    fixtures::WriteW7Installation(game, fixtures::BuildW7Installation(fixtures::W7Game::W7Dos));
    vl::GetRegistry().WriteString(L"SOFTWARE\\Vorlane (custom)\\dur8", L"gamepath", std::wstring(game.begin(), game.end()));
    vl::GetRegistry().WriteDword(L"SOFTWARE\\Vorlane (custom)\\dur8", L"gamelang", 0);
    Started started({"vorlane", "dur8"});
    ASSERT_TRUE(started.ok);
    EXPECT_EQ(GetGameData()->GetRegistryKey(), L"SOFTWARE\\Vorlane (custom)\\dur8\\");
    auto* frame = dynamic_cast<wxFrame*>(started.app->GetTopWindow());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle().ToStdWstring(),
              L"Vorlane v 0.10 [Durereda 7 Dos - English (English)]   { " + std::wstring(game.begin(), game.end()) + L" }");
    EXPECT_TRUE(started.app->shown.empty());
}

TEST(Startup, AProfileNameThatReachesIntoOtherKeysIsRefused)
{
    Started started({"vorlane", "..\\..\\x"});
    EXPECT_FALSE(started.ok);
    ASSERT_EQ(started.app->shown.size(), 1u);
    EXPECT_NE(started.app->shown[0].find(L"..\\..\\x"), std::wstring::npos);
    EXPECT_EQ(started.app->GetTopWindow(), nullptr);
}

TEST(FileDialogs, FilterListsBecomeWildcards)
{
    EXPECT_EQ(FilterListToWildcard(L"Bmp Files (*.bmp)#*.bmp#All Files (*.*)#*.*#"),
              L"Bmp Files (*.bmp)|*.bmp|All Files (*.*)|*.*");
    EXPECT_EQ(FilterListToWildcard(L""), L"");
}
