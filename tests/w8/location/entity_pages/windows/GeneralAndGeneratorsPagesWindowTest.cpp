// The General page (music, loading screen) and the Monster Generators page's general parameters: what
// they do, and that every control of them shows whole inside its tab on a 1366x768 screen.
#include "app/AppObjects.h"
#include "app/Mp3Player.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/PickerScript.h"
#include "tests/w8/location/entity_pages/windows/EntityPagesFixture.h"
#include "ui/windows/ImageViewer.h"
#include "w8/location/entity_pages/windows/DlgW8LocationGeneral.h"
#include "w8/location/entity_pages/windows/DlgW8LocationMongens.h"

#include <gtest/gtest.h>
#include <wx/collpane.h>
#include <wx/display.h>
#include <wx/notebook.h>

#include <cstdlib>
#include <functional>

namespace {

using D = CDlgW8EditLocation;
using G = CDlgW8LocationGeneral;
using fixtures::MessageBoxScript;
using fixtures::PumpEvents;

class GeneralAndGeneratorsPages : public fixtures::EntityPagesWindowTest {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    G* General() {
        auto* list = fixtures::FindControl<wxWindow>(window, G::kIdcMusic);
        return list ? dynamic_cast<G*>(list->GetParent()) : nullptr;
    }
    static bool Enabled(wxWindow* parent, int id) { return fixtures::FindControl(parent, id)->IsEnabled(); }
};

TEST_F(GeneralAndGeneratorsPages, TheGeneralPagePlaysItsMusicAndPicksEntriesAndTheLoadingScreen) {
    Open(0, 0);
    G* page = General();
    ASSERT_NE(page, nullptr);
    // The courtyard's screen from the editor's table, shown as its picture.
    EXPECT_EQ(fixtures::TextOf(page, G::kIdcLoadingScreen), L"swamp.sti");
    EXPECT_TRUE(page->GetScreenPicture()->GetBitmap().IsOk());
    EXPECT_FALSE(Enabled(page, G::kIdcPlay)) << "no entry selected";
    EXPECT_FALSE(Enabled(page, G::kIdcStop));

    // Play and Stop: the player plays the entry and tells the page when it ends.
    CExtListCtrl* music = page->GetMusicList();
    SelectRow(music, 0);
    EXPECT_TRUE(Enabled(page, G::kIdcPlay));
    {
        MessageBoxScript boxes;
        fixtures::Click(page, G::kIdcPlay);
        EXPECT_TRUE(GetMP3Player()->IsPlaying());
        EXPECT_TRUE(Enabled(page, G::kIdcStop));
        fixtures::Click(page, G::kIdcStop);
        PumpEvents(50);
        EXPECT_FALSE(GetMP3Player()->IsPlaying());
        EXPECT_FALSE(Enabled(page, G::kIdcStop));
        EXPECT_TRUE(boxes.shown.empty());
    }
    // The song that ends by itself leaves Stop off again; a failed playback says so.
    SelectRow(music, 1);
    fixtures::Click(page, G::kIdcPlay);
    for (int i = 0; i < 60 && GetMP3Player()->IsPlaying(); ++i)
        PumpEvents(50);
    PumpEvents(50);
    EXPECT_FALSE(Enabled(page, G::kIdcStop)) << "quiet.mp3 lasts a second";
    {
        MessageBoxScript boxes;
        page->OnPlaybackNotice(kMp3NoticeFailed);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"Error occured while playing sound file.");
    }

    // A music entry comes from the picker of the game's music; an entry whose file is gone plays nothing.
    std::vector<std::wstring> offered;
    auto picker = fixtures::WhenModal<CDlgSelectEntity>([&offered](CDlgSelectEntity& d) {
        offered = ListNames(d.GetList());
        fixtures::PickNamed(d, L"wander.mp3");
    });
    page->RunCommand(G::kCmdAddMusic);
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"quiet.mp3", L"wander.mp3", L"yard.mp3"}));
    EXPECT_EQ(ListNames(music), (std::vector<std::wstring>{L"yard.mp3", L"quiet.mp3", L"wander.mp3"}));
    EXPECT_TRUE(page->General().IsMusicModified());
    page->General().AddMusic(L"gone.mp3");
    SelectRow(music, 3);
    {
        MessageBoxScript boxes;
        EXPECT_FALSE(page->PlaySelected());
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_FALSE(Enabled(page, G::kIdcStop));
    }

    // The loading screen comes from the picker of the game's screens; None shows the intro background,
    // which the demo lacks.
    auto screens = fixtures::WhenModal<CDlgSelectEntity>([](CDlgSelectEntity& d) {
        EXPECT_EQ(ListNames(d.GetList()), std::vector<std::wstring>{L"swamp.sti"});
        fixtures::Click(&d, CDlgSelectEntity::kIdcNone);
    });
    fixtures::Click(page, G::kIdcBrowseScreen);
    EXPECT_EQ(fixtures::TextOf(page, G::kIdcLoadingScreen), L"");
    EXPECT_FALSE(page->GetScreenPicture()->GetBitmap().IsOk());
    EXPECT_TRUE(page->General().IsLoadingScreenModified());
    EXPECT_TRUE(window->Model().IsModified());
}

class GeneralAndGeneratorsPagesOn1366 : public GeneralAndGeneratorsPages {
protected:
    // Every shown control of the tab's page lies inside the part of the page that shows (not scrolled
    // away or below the page's end) and shows its whole text.
    std::vector<std::string> ControlsNotShownWhole() {
        auto* tabs = fixtures::FindControl<wxNotebook>(window, D::kIdcTabs);
        std::vector<std::string> problems;
        std::function<void(wxWindow*, wxRect)> check = [&](wxWindow* parent, wxRect shown) {
            shown.Intersect(wxRect(parent->ClientToScreen(wxPoint(0, 0)), parent->GetClientSize()));
            for (wxWindow* child : parent->GetChildren()) {
                if (!child->IsShown() || child->IsTopLevel())
                    continue;
                if (!shown.Contains(child->GetScreenRect()))
                    problems.push_back(fixtures::DescribeControl(child) + " is not inside its page");
                if (fixtures::IsCut(child))
                    problems.push_back(fixtures::DescribeControl(child) + " is cut");
                // Panels, scrolled areas and the folding pane hold controls; other controls draw their own.
                if (dynamic_cast<wxScrolledWindow*>(child) || dynamic_cast<wxCollapsiblePane*>(child) ||
                    child->GetClassInfo()->GetClassName() == wxString("wxPanel"))
                    check(child, shown);
            }
        };
        wxWindow* page = tabs->GetCurrentPage();
        check(page, page->GetScreenRect());
        return problems;
    }
};

TEST_F(GeneralAndGeneratorsPagesOn1366, TheGeneralPageShowsEveryControlWholeAndPlaysByPointer) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0, 0);
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(window->GetScreenRect()));
    G* page = General();
    ASSERT_NE(page, nullptr);
    for (const std::string& problem : ControlsNotShownWhole())
        ADD_FAILURE() << problem;
    // A click on the first song and on Play: it plays while the screenshot is taken.
    CExtListCtrl* music = page->GetMusicList();
    const wxRect rows = music->GetScreenRect();
    const int rowHeight = music->GetCharHeight() + 8;
    fixtures::SimulatedClickAt(wxPoint(rows.x + 20, rows.y + rowHeight + 4 + rowHeight / 2));
    ASSERT_EQ(music->GetFirstSelectedItem(), 0);
    MessageBoxScript boxes;
    fixtures::SimulatedClick(page->FindWindow(G::kIdcPlay));
    EXPECT_TRUE(GetMP3Player()->IsPlaying());
    EXPECT_TRUE(Enabled(page, G::kIdcStop));
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "general-page-1366-playing") << "\n";
    fixtures::SimulatedClick(page->FindWindow(G::kIdcStop));
    EXPECT_FALSE(GetMP3Player()->IsPlaying());
    EXPECT_FALSE(Enabled(page, G::kIdcStop));
}

TEST_F(GeneralAndGeneratorsPagesOn1366, TheMonsterGeneratorsGeneralParametersFitTheirPage) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0, 3);
    auto* page = Shown<CDlgW8LocationMongens>();
    ASSERT_NE(page, nullptr);
    wxCollapsiblePane* pane = nullptr;
    for (wxWindow* child : page->GetChildren())
        if (!pane)
            pane = dynamic_cast<wxCollapsiblePane*>(child);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsCollapsed()) << "the parameters start folded";
    // A click on its title unfolds it, within the editor as it stands.
    const wxRect editor = window->GetScreenRect();
    fixtures::SimulatedClickAt(pane->GetScreenRect().GetTopLeft() +
                               wxPoint(12, pane->GetCharHeight() / 2 + 3));
    PumpEvents(100);
    ASSERT_TRUE(pane->IsExpanded());
    EXPECT_EQ(window->GetScreenRect(), editor);
    for (const std::string& problem : ControlsNotShownWhole())
        ADD_FAILURE() << problem;
    for (int id :
         {CDlgW8LocationMongens::kIdcP2, CDlgW8LocationMongens::kIdcF1, CDlgW8LocationMongens::kIdcMaxSecond})
        EXPECT_TRUE(pane->GetPane()->FindWindow(id)->IsShownOnScreen()) << id;
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "generators-page-1366-expanded") << "\n";
    // A field typed in the unfolded parameters reaches the location's generator data.
    fixtures::SimulatedClick(pane->GetPane()->FindWindow(CDlgW8LocationMongens::kIdcP2));
    fixtures::TypeText(pane->GetPane(), CDlgW8LocationMongens::kIdcP2, L"7");
    EXPECT_EQ(page->Generators().GetHeadValue(MongenHeadField::P2), 7);
    EXPECT_TRUE(window->Model().IsModified());
}

} // namespace
