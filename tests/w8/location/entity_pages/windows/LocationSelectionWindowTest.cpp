// The location editor's one selection, as the pointer and the keys change it through the X server: picks
// in the 3D view (a Ctrl+click adds to them) and clicks on the tabs of the pages.
#include "app/EntityKinds.h"
#include "platform/CodePage.h"
#include "render/RenderWindow.h"
#include "render/W83DRenderItem.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/w8/location/entity_pages/windows/EntityPagesFixture.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/W8LevelPVL.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

namespace {

using D = CDlgW8EditLocation;
using fixtures::PumpEvents;

constexpr int kHaloTab = 6, kObjectTab = 5;

class LocationSelectionWindow : public fixtures::EntityPagesWindowTest {
protected:
    wxWindow* View() const { return dynamic_cast<wxWindow*>(window->GetRenderWindow()->Surface()); }
    // Turns the camera onto an entity's item and clicks it in the middle of the view.
    void ClickItem(int kind, std::size_t index, bool ctrl) {
        CRenderWindow* render = window->GetRenderWindow();
        const W83DRenderItem& item = (*render->GetLayerItems(kind))[index];
        render->LookAtPoint(item.center.x, item.center.y, item.center.z, item.radius * 3 + 1);
        window->Redraw3D();
        wxUIActionSimulator input;
        const wxRect view = View()->GetScreenRect();
        input.MouseMove(wxPoint(view.x + view.width / 2, view.y + view.height / 2));
        PumpEvents(60);
        if (ctrl)
            input.KeyDown(WXK_CONTROL);
        input.MouseClick();
        if (ctrl)
            input.KeyUp(WXK_CONTROL);
        PumpEvents(150);
    }
    // Clicks the tab of a kind's page on the tab control's strip.
    void ClickTabOf(int kind) {
        auto* tabs = fixtures::FindControl<wxNotebook>(window, D::kIdcTabs);
        ASSERT_NE(tabs, nullptr);
        int page = -1;
        for (std::size_t i = 0; i < tabs->GetPageCount(); ++i)
            if (tabs->GetPageText(i).ToStdWstring() == GetEntityKindName(kind, true))
                page = int(i);
        ASSERT_GE(page, 0);
        const wxSize size = tabs->GetClientSize();
        for (int y = 2; y < 60; y += 3)
            for (int x = 2; x < size.x; x += 4)
                if (tabs->HitTest(wxPoint(x, y)) == page) {
                    fixtures::SimulatedClickAt(tabs->ClientToScreen(wxPoint(x + 3, y + 3)));
                    return;
                }
        FAIL() << "the tab of kind " << kind << " is not on the strip";
    }
    // The terrain and the dynamic objects alone, so that a click meets nothing else.
    void ShowOnlyTerrainAndObjects() {
        window->RunCommand(D::kCmdHideAll);
        for (int command : {32944, 32949})
            window->RunCommand(command);
    }
    // The Active Entity line names a dynamic object of the location by its name in the files.
    void ExpectActiveObject(std::int32_t index, const std::string& shot) {
        const std::wstring name = vl::AnsiToWide(window->GetPVL().GetObjectName(index));
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(fixtures::TextOf(window, D::kIdcActiveEntity), L"Dynamic Object '" + name + L"'");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(window, shot) << "\n";
    }

    // The General page alone ever shown: an object the editor selects (as a page's report of its
    // selection does) is named though its page never filled its list; a click on an object in the 3D view
    // shows the object's page and names it too.
    void ExpectTheActiveEntityNamesTheSelectedObject(const std::string& screen) {
        Open(0, 0);
        ASSERT_EQ(window->GetCurrentTab(), 0);
        ASSERT_TRUE(window->GetPage(kObjectTab)->Rows().empty()) << "the objects' page was never shown";
        window->SetSelectionFromPage({1}, kW8KindDynamicObject, -1, -1);
        PumpEvents(100);
        EXPECT_EQ(window->GetCurrentTab(), 0);
        ExpectActiveObject(1, "general-page-object-selected-" + screen);

        ShowOnlyTerrainAndObjects();
        ClickItem(kW8KindDynamicObject, 0, false);
        ASSERT_EQ(window->GetCurrentTab(), kObjectTab);
        ASSERT_EQ(window->Model().Selection(), std::vector<std::int32_t>{0});
        ExpectActiveObject(0, "object-clicked-from-general-page-" + screen);
        Close();

        // The first click of a window opened at the General page.
        Open(0, 0);
        ShowOnlyTerrainAndObjects();
        ClickItem(kW8KindDynamicObject, 1, false);
        ASSERT_EQ(window->Model().Selection(), std::vector<std::int32_t>{1});
        ExpectActiveObject(1, "first-click-on-object-" + screen);
    }
};

using LocationSelectionWindowOn1366 = LocationSelectionWindow;

TEST_F(LocationSelectionWindow, TheActiveEntityNamesAnObjectSelectedWhileItsPageWasNeverShown) {
    ExpectTheActiveEntityNamesTheSelectedObject("1280");
}

TEST_F(LocationSelectionWindowOn1366, TheActiveEntityNamesAnObjectSelectedWhileItsPageWasNeverShown) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    ExpectTheActiveEntityNamesTheSelectedObject("1366");
}

TEST_F(LocationSelectionWindowOn1366, ACtrlClickInThreeDKeepsEveryPickAndATabClickTakesThatPagesSelection) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0, kHaloTab); // the halos' page reports its first halo
    // The terrain, the objects and the halos alone, so that a click meets nothing else.
    window->RunCommand(D::kCmdHideAll);
    for (int command : {32944, 32949, 32950})
        window->RunCommand(command);
    window->RunCommand(33194); // the move gizmo
    CRenderWindow* render = window->GetRenderWindow();
    ASSERT_NE(render, nullptr);
    ASSERT_EQ(window->Model().SelectedKind(), kW8KindHalo);
    ASSERT_EQ(render->GetLayerItems(kW8KindDynamicObject)->size(), 2u);

    // A click on the door picks it and shows its page; a Ctrl+click on the crate adds the crate.
    ClickItem(kW8KindDynamicObject, 0, false);
    ASSERT_EQ(window->GetCurrentTab(), kObjectTab);
    EXPECT_EQ(window->Model().Selection(), std::vector<std::int32_t>{0});
    ClickItem(kW8KindDynamicObject, 1, true);
    PumpEvents(100);
    EXPECT_EQ(window->Model().Selection(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(window->Model().SelectedKind(), kW8KindDynamicObject);
    EXPECT_EQ(window->GetPage(kObjectTab)->SelectedData(), (std::vector<std::int32_t>{0, 1}))
        << "the page holds both picks";
    EXPECT_EQ(render->SelectedItems(), (std::vector<std::int32_t>{0, 1})) << "and the view still draws both";
    EXPECT_EQ(fixtures::TextOf(window, D::kIdcActiveEntity), L"2 Dynamic Objects");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-ctrl-click-two-objects")
              << "\n";

    // Back on the halos' tab, the halo is the editor's selection again: its text, its gizmo, and Floor
    // moves the halo and leaves the objects where they are.
    const vl::Vec3 door = window->GetPage(kObjectTab)->GetEntityPosition(0);
    const vl::Vec3 crate = window->GetPage(kObjectTab)->GetEntityPosition(1);
    ClickTabOf(kW8KindHalo);
    PumpEvents(100);
    ASSERT_EQ(window->GetCurrentTab(), kHaloTab);
    W8LocationPageController* halos = window->GetPage(kHaloTab);
    EXPECT_EQ(window->Model().SelectedKind(), kW8KindHalo);
    EXPECT_EQ(window->Model().Selection(), halos->SelectedData());
    ASSERT_EQ(halos->SelectedData(), std::vector<std::int32_t>{0});
    EXPECT_EQ(fixtures::TextOf(window, D::kIdcActiveEntity),
              halos->GetEntityKindText() + L" '" + halos->GetEntityName(0, kW8KindHalo) + L"'");
    vl::Vec3 at = halos->GetEntityPosition(0);
    ScalePointToEditUnits(at, kW8KindHalo);
    EXPECT_NEAR(render->Gizmos().position.x, at.x, 1e-3);
    EXPECT_NEAR(render->Gizmos().position.z, at.z, 1e-3);
    const vl::Vec3 halo = halos->GetEntityPosition(0);
    {
        fixtures::MessageBoxScript boxes;
        fixtures::SimulatedClick(window->FindWindow(D::kIdcFloor));
        EXPECT_TRUE(boxes.shown.empty());
    }
    EXPECT_NE(halos->GetEntityPosition(0).y, halo.y) << "the halo came down onto the ground";
    EXPECT_EQ(window->GetPage(kObjectTab)->GetEntityPosition(0), door);
    EXPECT_EQ(window->GetPage(kObjectTab)->GetEntityPosition(1), crate);
}

} // namespace
