// The transform panel under the location editor's pages and 3D view shows the groups and controls the
// selected entity allows (moving, turning, scaling, a radius) and hides the others; the rows it hides go
// to the pages, while the view keeps its place and size whatever page or entity is chosen.
#include "render/RenderWindow.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/ListRows.h"
#include "tests/w8/location/entity_pages/windows/EntityPagesFixture.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/location/entity_pages/windows/DlgW8LocationGeneral.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/notebook.h>

#include <functional>
#include <iostream>
#include <set>
#include <string>

namespace {

using D = CDlgW8EditLocation;
using fixtures::PumpEvents;

class TransformPanelWindow : public fixtures::EntityPagesWindowTest {
protected:
    // Pages chosen on the tab strip (each brings its own selection) and selections made on a page, in
    // turn: nothing, a dynamic object (move, turn, scale), a light (move, radius), a trigger, a halo.
    void ExpectTheViewKeepsItsSizeThroughPagesAndSelections() {
        ASSERT_NE(window->GetRenderWindow(), nullptr);
        auto* view = dynamic_cast<wxWindow*>(window->GetRenderWindow()->Surface());
        ASSERT_NE(view, nullptr);
        auto* tabs = fixtures::FindControl<wxNotebook>(window, D::kIdcTabs);
        ASSERT_NE(tabs, nullptr);
        // As a click on the tab: the page tells the editor its selection.
        auto showTab = [&](const wxString& title) {
            for (std::size_t i = 0; i < tabs->GetPageCount(); ++i)
                if (tabs->GetPageText(i) == title)
                    tabs->SetSelection(i);
            ASSERT_EQ(tabs->GetPageText(std::size_t(tabs->GetSelection())), title);
        };
        const std::pair<std::string, std::function<void()>> steps[] = {
            {"objects page", [&] { showTab("Dynamic Objects"); }},
            {"general page", [&] { showTab("General Parameters"); }},
            {"light", [&] { window->SetSelectionFromPage({0}, kW8KindLight, -1, -1); }},
            {"lights page", [&] { showTab("Light Sources"); }},
            {"triggers page", [&] { showTab("Triggers"); }},
            {"trigger", [&] { window->SetSelectionFromPage({0}, kW8KindTrigger, -1, -1); }},
            {"halos page", [&] { showTab("Halos"); }},
            {"object", [&] { window->SetSelectionFromPage({0}, kW8KindDynamicObject, -1, -1); }},
            {"nothing", [&] { window->SetSelectionFromPage({}, kW8KindLight, -1, -1); }},
            {"general page again", [&] { showTab("General Parameters"); }},
        };
        fixtures::WaitUntilPlaced(window);
        PumpEvents(200);
        const wxRect start = view->GetRect();
        std::set<int> caps, pageHeights;
        for (const auto& [name, step] : steps) {
            step();
            PumpEvents(100);
            caps.insert(window->Model().SelectionCaps());
            pageHeights.insert(tabs->GetSize().y);
            const wxRect now = view->GetRect();
            EXPECT_EQ(now, start) << name << ", caps " << window->Model().SelectionCaps() << ": the view is "
                                  << now.width << " x " << now.height << " at " << now.x << "," << now.y
                                  << ", was " << start.width << " x " << start.height << " at " << start.x
                                  << "," << start.y;
        }
        EXPECT_GE(caps.size(), 4u) << "the steps show other controls of the panel";
        EXPECT_GE(pageHeights.size(), 2u) << "the pages take the room of the hidden rows";
    }
};

TEST_F(TransformPanelWindow, TheThreeDViewKeepsItsSizeWhateverPageOrEntityIsChosen) {
    Open(0, 0); // the General page
    ExpectTheViewKeepsItsSizeThroughPagesAndSelections();
}

using TransformPanelWindowOn1366 = TransformPanelWindow;

TEST_F(TransformPanelWindowOn1366, TheThreeDViewKeepsItsSizeWhateverPageOrEntityIsChosen) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0, 0); // the General page
    ExpectTheViewKeepsItsSizeThroughPagesAndSelections();
    window->SetSelectionFromPage({0}, kW8KindDynamicObject, -1, -1);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor-object-selected-1366")
              << "\n";
    window->SetSelectionFromPage({0}, kW8KindLight, -1, -1);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor-light-selected-1366")
              << "\n";
    window->SetSelectionFromPage({}, kW8KindLight, -1, -1);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor-nothing-selected-1366")
              << "\n";
}

// With a dynamic object selected the transform panel takes two rows (moving and turning, then scaling),
// and the General page the least height it gets at 1366 x 768: its music list still shows a few rows,
// and every control of the page lies inside the part of it that is shown, unscrolled.
TEST_F(TransformPanelWindowOn1366, TheGeneralPageKeepsRowsOfMusicWithADynamicObjectSelected) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    // The first window of the run, then one opened again.
    for (const std::string opening : {"first", "again"}) {
        Open(0, 0);
        window->SetSelectionFromPage({0}, kW8KindDynamicObject, -1, -1);
        PumpEvents(200);
        fixtures::WaitUntilLaidOut(window);
        auto* music = fixtures::FindControl<CExtListCtrl>(window, CDlgW8LocationGeneral::kIdcMusic);
        ASSERT_NE(music, nullptr);
        auto* page = dynamic_cast<CDlgW8LocationGeneral*>(music->GetParent());
        ASSERT_NE(page, nullptr);
        ASSERT_GE(music->GetItemCount(), 1);
        std::cout << "screenshot: "
                  << fixtures::SaveScreenshot(window, "general-page-object-selected-1366-" + opening) << "\n";

        const wxRect shown = page->GetScreenRect();
        const wxRect list = music->GetScreenRect().Intersect(shown);
        const wxRect firstRow = fixtures::ListRowScreenRect(music, 0);
        ASSERT_GT(firstRow.height, 0);
        const int rows = (list.GetBottom() + 1 - firstRow.y) / firstRow.height;
        constexpr int kLeastRows = 3;
        EXPECT_GE(rows, kLeastRows) << opening << ": the list shows " << list.height << " px, rows of "
                                    << firstRow.height << " px from " << firstRow.y - list.y << " px";
        for (wxWindow* control : page->GetChildren()) {
            if (!control->IsShown())
                continue;
            EXPECT_TRUE(shown.Contains(control->GetScreenRect()))
                << opening << ": " << fixtures::DescribeControl(control) << " lies outside the page shown";
        }
        EXPECT_EQ(fixtures::LayoutProblems(window), std::vector<std::string>{}) << opening;
        Close();
    }
}

} // namespace
