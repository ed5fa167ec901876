/*
 * Drives the location editor's physical walls page in a live window and compares what its controls
 * show with the face data of the level. One fixture counts faces by substance straight from that
 * data, so the page is measured against a figure it did not supply. The first test carries a group
 * of faces through modify, delete and undo, and its later steps rely on what the earlier ones left
 * behind. A derived fixture adds scrolling helpers for a small screen, where simulated clicks
 * finally put one corner of a face into the vertex set.
 */
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/location/entity_pages/windows/DlgW8LocationPhysicalWalls.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationPhysFace.h"
#include "w8/location/entity_pages/windows/EntityPages.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>

namespace {

namespace PF = W8OctPhysFaceLayout;
using fixtures::MessageBoxScript;
using fixtures::PumpEvents;

class PhysicalWallsWindow : public fixtures::LocationEditorWindowTest {
protected:
    void SetUp() override {
        // The pages are registered ahead of the base SetUp, and so before a test calls Open to
        // show tab 15.
        RegisterW8EntityPages();
        LocationEditorWindowTest::SetUp();
    }
    int CountSubstance(int value) {
        int n = 0;
        // The conditional binds looser than == and &&, so both tests decide together: a face of
        // the wanted substance that is flagged as a trigger plane adds 0.
        for (const W8OctPhysFace& f : window->GetOCT().GetPhysFaces())
            n += f.U8(PF::kSubstance) == value && !(f.I32(PF::kFlags) & PF::kTriggerPlane) ? 1 : 0;
        return n;
    }
};

TEST_F(PhysicalWallsWindow, FacesBySubstanceAreModifiedDeletedAndTheDeletionUndone) {
    Open(0, 15);
    auto* page = Shown<CDlgW8LocationPhysicalWalls>();
    ASSERT_NE(page, nullptr) << "the Physical Walls tab is shown";
    const std::int32_t total = window->GetOCT().PhysFaceCount();
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), std::to_wstring(total));
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationPhysicalWalls::kIdcSelectionText), L"No Faces");
    EXPECT_FALSE(fixtures::FindControl(page, CDlgW8LocationPhysicalWalls::kIdcModify)->IsEnabled());

    // The stone floors, as the substance menu's "Stone" chooses them; the list shows them.
    const int stone = CountSubstance(3);
    // One face would not do, because the caption expected below is the "Multiple Faces" form.
    ASSERT_GT(stone, 1);
    page->Walls().SelectBySubstance(3);
    PumpEvents(50);
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationPhysicalWalls::kIdcSelectionText),
              L"Multiple Faces (amount is " + std::to_wstring(stone) + L")");
    ASSERT_TRUE(fixtures::Click(page, CDlgW8LocationPhysicalWalls::kIdcShowList));
    PumpEvents(50);
    CExtListCtrl* list = page->GetList();
    EXPECT_EQ(list->GetItemCount(), stone);
    EXPECT_EQ(list->GetItemText(0, 1), L"Stone / <None>");
    EXPECT_EQ(list->GetItemText(0, 2), L"yes");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "physical-walls-page") << "\n";

    // Modify: the dialog shows their common values; Mud is chosen for all of them.
    {
        // Set up before Modify is clicked, since a modal dialog holds that click until it closes.
        // The lambda runs while the dialog is open, and its click on OK lets the test go on.
        auto script =
            fixtures::WhenModal<CDlgW8ModifyLocationPhysFace>([stone](CDlgW8ModifyLocationPhysFace& d) {
                EXPECT_EQ(fixtures::TextOf(&d, CDlgW8ModifyLocationPhysFace::kIdcFaces),
                          L"Multiple Faces (amount is " + std::to_wstring(stone) + L")");
                auto* substance =
                    fixtures::FindControl<wxChoice>(&d, CDlgW8ModifyLocationPhysFace::kIdcSubstance);
                ASSERT_NE(substance, nullptr);
                EXPECT_EQ(substance->GetStringSelection(), L"Stone");
                // The three-state value tells a tick shared by the selected faces from an
                // undetermined box, which a plain yes or no could not.
                EXPECT_EQ(fixtures::FindControl<wxCheckBox>(&d, CDlgW8ModifyLocationPhysFace::kIdcWalkable)
                              ->Get3StateValue(),
                          wxCHK_CHECKED);
                // The entry is looked up by its label, so the test does not depend on the order of
                // the choices.
                fixtures::Choose(&d, CDlgW8ModifyLocationPhysFace::kIdcSubstance,
                                 substance->FindString(L"Mud"));
                ASSERT_TRUE(fixtures::Click(&d, CDlgW8ModifyLocationPhysFace::kIdcAutoSlope));
                EXPECT_FALSE(fixtures::FindControl(&d, CDlgW8ModifyLocationPhysFace::kIdcSlope)->IsEnabled());
                std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "physical-face-dialog") << "\n";
                fixtures::Click(&d, vl::kIdcOk);
            });
        ASSERT_TRUE(fixtures::Click(page, CDlgW8LocationPhysicalWalls::kIdcModify));
    }
    PumpEvents(50);
    // This equality also needs the level to start without counted faces of substance 12, as they
    // would be added to the changed ones.
    EXPECT_EQ(CountSubstance(12), stone);
    EXPECT_EQ(list->GetItemText(0, 1), L"Mud / <None>");

    // Delete them, then undo the deletion.
    page->Walls().SelectBySubstance(12);
    {
        // Deleting asks for confirmation, so the answer has to be waiting before the click.
        MessageBoxScript boxes({vl::kIdYes});
        ASSERT_TRUE(fixtures::Click(page, CDlgW8LocationPhysicalWalls::kIdcDelete));
    }
    PumpEvents(50);
    EXPECT_EQ(window->GetOCT().PhysFaceCount(), total - stone);
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), std::to_wstring(total - stone));
    EXPECT_EQ(list->GetItemCount(), 0);
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(window->GetOCT().PhysFaceCount(), total);
    // Undo takes back the deletion alone: the faces return with substance 12, not with the 3 they
    // had before Modify.
    EXPECT_EQ(CountSubstance(12), stone);
    EXPECT_EQ(list->GetItemCount(), stone) << "the deleted faces are selected again";
}

class PhysicalWallsWindowOn1366 : public PhysicalWallsWindow {
protected:
    // Scrolls the page, as its scroll bar does, until the control's top is in view; whether all of the
    // control is then inside the page's visible area.
    static bool ScrollIntoView(wxScrolledWindow* scroller, wxWindow* control) {
        int unitX = 0, unitY = 0, startX = 0, startY = 0;
        scroller->GetScrollPixelsPerUnit(&unitX, &unitY);
        scroller->GetViewStart(&startX, &startY);
        // The view start is in scroll units, so it is turned into pixels and added to the
        // control's distance from the visible top edge. With 10 pixels a unit, a start of 5 and a
        // control 125 pixels down, top is 175.
        const int top = control->GetScreenPosition().y - scroller->GetScreenPosition().y + startY * unitY;
        // Division rounds down, so 175 / 10 scrolls to unit 17 and leaves the control 5 pixels
        // below the edge, not cut by it. The -1 keeps the horizontal position, and a unit of 0
        // must not be divided by.
        scroller->Scroll(-1, unitY > 0 ? top / unitY : 0);
        PumpEvents(30);
        // Both rectangles are read after scrolling, because the control has moved on the screen.
        const wxRect view = scroller->GetScreenRect(), r = control->GetScreenRect();
        return r.GetTop() >= view.GetTop() && r.GetBottom() <= view.GetBottom();
    }
    static void Controls(wxWindow* parent, std::vector<wxWindow*>& out) {
        for (wxWindow* child : parent->GetChildren()) {
            // IsShown reports a window's own flag, so stopping at a hidden box also keeps out
            // children still flagged as shown.
            if (!child->IsShown())
                continue;
            // A group box is replaced by its contents, so a box taller than the view does not have
            // to fit into it.
            if (dynamic_cast<wxStaticBox*>(child))
                Controls(child, out);
            else
                out.push_back(child);
        }
    }
};

// The editor at its smallest height on a 1366 x 768 screen: the page scrolls, every control of it can be
// scrolled into view and is laid out right, and the corner and vertex set rows carry the corner jewels.
TEST_F(PhysicalWallsWindowOn1366, EveryControlIsReachableAtTheSmallestHeight) {
    // The client area leaves out task bars, so the test needs a display of this size with nothing
    // docked.
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0, 15);
    const wxSize smallest = window->GetMinSize();
    // An unset minimum height is -1 in wxWidgets; a height of 1 is requested then.
    window->SetSize(wxSize(window->GetSize().x, smallest.y > 0 ? smallest.y : 1));
    PumpEvents(200);
    auto* page = Shown<CDlgW8LocationPhysicalWalls>();
    ASSERT_NE(page, nullptr);
    wxScrolledWindow* scroller = page->Scroller();
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(fixtures::LayoutProblems(window), std::vector<std::string>{});
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "physical-walls-page-1366") << "\n";

    // With the face list shown too, every control comes into view in turn.
    ASSERT_TRUE(fixtures::Click(page, CDlgW8LocationPhysicalWalls::kIdcShowList));
    PumpEvents(50);
    // Nothing overlaps, leaves the scrolled area or is cut.
    std::vector<std::string> problems;
    fixtures::CheckChildren(scroller, problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    std::vector<wxWindow*> controls;
    Controls(scroller, controls);
    // Without a lower bound, the loop below would pass on an empty list.
    EXPECT_GE(controls.size(), 20u);
    for (wxWindow* control : controls)
        EXPECT_TRUE(ScrollIntoView(scroller, control)) << fixtures::DescribeControl(control);

    // A user scrolls down, picks the vertices of a single face and puts its second corner into the set.
    page->Walls().SelectFaceByIndex(0);
    PumpEvents(50);
    auto* vertices =
        fixtures::FindControl<wxRadioButton>(page, CDlgW8LocationPhysicalWalls::kIdcApplyVertices);
    ASSERT_TRUE(ScrollIntoView(scroller, vertices));
    fixtures::SimulatedClick(vertices, 0.1, 0.5);
    EXPECT_TRUE(page->Walls().AppliesToVertices());
    auto* corners = fixtures::FindControl<CExtListCtrl>(page, CDlgW8LocationPhysicalWalls::kIdcCorners);
    ASSERT_TRUE(ScrollIntoView(scroller, corners));
    ASSERT_EQ(corners->GetItemCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(corners->GetItemImage(row), row) << "corner " << row << "'s jewel";
    ASSERT_NE(corners->GetImageList(), nullptr);
    EXPECT_EQ(corners->GetImageList()->GetImageCount(), 3);
    const int rowHeight = corners->GetCharHeight() + 8;
    // Aims at the middle of the second row: with a row height of 24, y is 12 + 24 = 36, between 24
    // and 48.
    fixtures::SimulatedClickAt(corners->GetScreenPosition() + wxPoint(30, rowHeight / 2 + rowHeight));
    ASSERT_EQ(page->Walls().HighlightedCorners(), std::vector<int>{1});
    wxWindow* add = fixtures::FindControl(page, CDlgW8LocationPhysicalWalls::kIdcAddVertex);
    // Simulated clicks land at a screen position, so the button must be in view first.
    ASSERT_TRUE(ScrollIntoView(scroller, add));
    fixtures::SimulatedClick(add);
    auto* set = fixtures::FindControl<CExtListCtrl>(page, CDlgW8LocationPhysicalWalls::kIdcVertexSet);
    ASSERT_EQ(set->GetItemCount(), 1);
    // The image follows the corner and not the row: row 0 of the set carries image 1.
    EXPECT_EQ(set->GetItemImage(0), 1) << "the second corner's jewel";
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "physical-walls-corners-1366") << "\n";
}

} // namespace
