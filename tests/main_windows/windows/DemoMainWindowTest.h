#pragma once
// What the tests of the windows the main window opens share: the demo game started under a profile of
// its own with the main window over a fake owner, the open windows of a class, and everything closed
// again at the end.

#include "app/AppObjects.h"
#include "app/OpenWindowList.h"
#include "main_windows/windows/FakeMainDlg.h"
#include "main_windows/windows/MainWindowBase.h"
#include "main_windows/windows/StoreConnections.h"
#include "platform/windows/WxMessageBox.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/windows/WindowHarness.h"

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

namespace fixtures {

template <class Window> std::vector<Window*> OpenWindowsOf() {
    std::vector<Window*> found;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* typed = dynamic_cast<Window*>(window); typed && !typed->IsBeingDeleted())
            found.push_back(typed);
    return found;
}

class DemoMainWindowTest : public ::testing::Test {
protected:
    // The demo game in a fresh folder named after the prefix and the run, and the main window over it.
    // damage changes the folder before the game is opened; beforeMainWindow runs once the game is loaded.
    void StartDemoGame(const std::string& prefix, DemoGame game,
                       const std::function<void(const std::string&)>& damage = {},
                       const std::function<void()>& beforeMainWindow = {}, int pumpMilliseconds = 50) {
        static int run = 0;
        const std::string name = prefix + std::to_string(run++);
        gameFolder = WriteDemoGame(MakeTempFolder(name), game);
        if (damage)
            damage(gameFolder);
        CreateAppObjects();
        // As the program starts: the store tells and asks through the message box.
        GetGameData()->SetAsk(vl::BoxAsk());
        ASSERT_TRUE(InitializeGameProfile(*GetGameData(), name, gameFolder));
        if (beforeMainWindow)
            beforeMainWindow();
        owner = new CFakeMainDlg();
        ownerRef = owner;
        main = owner->CreateMainWindow();
        mainRef = main;
        PumpEvents(pumpMilliseconds);
    }
    void TearDown() override {
        for (wxWindow* window : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end()))
            if (auto* dialog = dynamic_cast<CDialog*>(window); dialog && !dialog->IsBeingDeleted())
                dialog->DestroyWindow();
        PumpEvents(20);
        if (mainRef)
            mainRef->Close(true);
        PumpEvents(50);
        // What a test connected to the store (services, lists, image lists) points into the app objects:
        // it goes first, also when the test stopped before its own disconnect.
        CStoreConnections().Disconnect(GetGameData());
        DeleteAppObjects();
    }

    // Runs a main-window command that opens one modeless window of the class and returns it.
    template <class Window> Window* Open(int command) {
        EXPECT_TRUE(main->IsCommandEnabled(command)) << command;
        EXPECT_TRUE(main->RunCommand(command));
        PumpEvents(100);
        auto windows = OpenWindowsOf<Window>();
        EXPECT_EQ(windows.size(), 1u);
        if (windows.empty())
            return nullptr;
        EXPECT_TRUE(GetOpenWindowList()->Contains(windows.front()));
        return windows.front();
    }

    std::string gameFolder;
    CFakeMainDlg* owner = nullptr;
    CMainWindowBase* main = nullptr;
    wxWeakRef<wxWindow> ownerRef, mainRef;
};

} // namespace fixtures
