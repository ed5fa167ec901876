/*
 * Drives the Terrain tab's mesh tools in a real editor window on location 0 and judges them by the
 * bytes the PVL would be written as. A test opens the tab, selects a row so that the page has a
 * current mesh, keeps the PVL bytes, and then runs a tool from code, through its dialog, or by
 * simulated pointer and keys. Undo goes through the window while the tool ran on the page; both
 * work on one location, so the bytes must match the kept ones again.
 */
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/terrain_pages/windows/DlgW8AdjoinMeshes.h"
#include "w8/location/terrain_pages/windows/DlgW8GeometricFigureParams.h"
#include "w8/location/terrain_pages/windows/DlgW8LocationMeshes.h"
#include "w8/location/terrain_pages/windows/MeshToolCommands.h"
#include "w8/location/terrain_pages/windows/TerrainPages.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/notebook.h>

namespace {

using fixtures::PumpEvents;
using Page = CDlgW8LocationMeshes;

class TerrainToolsWindow : public fixtures::LocationEditorWindowTest {
protected:
    // The pages are registered before a window is opened, since the window has to know the Terrain
    // tab by the time Open asks for it.
    void SetUp() override {
        RegisterW8TerrainPages();
        LocationEditorWindowTest::SetUp();
    }
    void TearDown() override {
        // The clipboard is reached through a global function and outlives the test's window, so
        // faces copied in one test would still be there in the next.
        GetW8EntityClipboard().ClearFaceBuffer();
        LocationEditorWindowTest::TearDown();
    }
    // Gives null when another page is shown, so callers assert on the result before they use it.
    Page* OpenTerrain() {
        Open(0, MeshesPageController::kTab);
        return Shown<Page>();
    }
    // A selection made from code need not raise the event a user's click does. It is therefore
    // sent by hand, and the pumped events let the page take up the new mesh before the test goes
    // on.
    void SelectRow(CExtListCtrl* list, int row) {
        list->UnselectAll();
        list->SelectItem(row);
        wxDataViewEvent changed(wxEVT_DATAVIEW_SELECTION_CHANGED, list, wxDataViewItem());
        list->ProcessWindowEvent(changed);
        PumpEvents(50);
    }
    std::vector<std::uint8_t> Pvl() { return window->GetPVL().BuildFileBytes(); }
    // Runs the window's own Undo command; the events pumped afterwards let the list catch up
    // before its rows are counted.
    void Undo() {
        window->RunCommand(CDlgW8EditLocation::kIdcUndo);
        PumpEvents(50);
    }
};

TEST_F(TerrainToolsWindow, WholeMeshCommandsRunFromThePageAndUndo) {
    Page* page = OpenTerrain();
    ASSERT_NE(page, nullptr);
    CExtListCtrl* list = page->GetList();
    SelectRow(list, 0);
    // One set of bytes serves the whole test: each undo below has to lead back to exactly this
    // state, so a trace left by one command also fails the comparisons after it.
    const auto before = Pvl();

    // Split in half: a third row, selected on the mesh it split; undo takes it back.
    ASSERT_TRUE(page->IsCommandEnabled(Page::kCmdSplitHalf));
    page->RunCommand(Page::kCmdSplitHalf);
    PumpEvents(50);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(page->SelectedRow(), 0);
    Undo();
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_TRUE(Pvl() == before);

    // Mirror and adjoin through its dialog, each one step.
    page->RunCommand(Page::kCmdMirrorWestEast);
    EXPECT_TRUE(Pvl() != before);
    Undo();
    EXPECT_TRUE(Pvl() == before);
    SelectRow(list, 1);
    // Row 1, the wall, is the mesh the command starts from and moves; mesh 2 of the dialog is
    // given as 0, the ground.
    auto adjoin = fixtures::WhenModal<CDlgW8AdjoinMeshes>([](CDlgW8AdjoinMeshes& dialog) {
        // Vertex 0 of the wall onto vertex 100 of the ground.
        fixtures::Choose(&dialog, CDlgW8AdjoinMeshes::kIdcMethod, W8AdjoinParams::kShiftVertex);
        fixtures::TypeText(&dialog, CDlgW8AdjoinMeshes::kIdcMesh2, L"0");
        fixtures::TypeText(&dialog, CDlgW8AdjoinMeshes::kIdcVertexA, L"0");
        fixtures::TypeText(&dialog, CDlgW8AdjoinMeshes::kIdcVertexC, L"100");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "adjoin-meshes-from-page") << "\n";
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    page->RunCommand(Page::kCmdAdjoin);
    EXPECT_TRUE(Pvl() != before) << "the wall moved";
    Undo();
    EXPECT_TRUE(Pvl() == before);

    // A box from the figure dialog becomes a new mesh.
    auto figure = fixtures::WhenModal<CDlgW8GeometricFigureParams>([](CDlgW8GeometricFigureParams& dialog) {
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "geometric-figure-from-page")
                  << "\n";
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    ASSERT_TRUE(page->IsCommandEnabled(Page::kCmdBox));
    page->RunCommand(Page::kCmdBox);
    PumpEvents(50);
    EXPECT_EQ(list->GetItemCount(), 3);
    // The new mesh follows the two old ones, hence index 2. Six sides of two triangles make 12
    // faces.
    EXPECT_EQ(window->GetPVL().GetTerrainMesh(2)->FaceCount(), 12);
}

TEST_F(TerrainToolsWindow, RawCoordinatesOfTheSingleFace) {
    Page* page = OpenTerrain();
    ASSERT_NE(page, nullptr);
    SelectRow(page->GetList(), 0);
    // Selecting a mesh by its row also selects its face 0. The raw edits need exactly one face, so
    // the rest of the test depends on this.
    ASSERT_EQ(page->Meshes().Faces(), std::vector<std::int32_t>{0});
    page->GetSubTabs()->SetSelection(2);
    PumpEvents(50);
    vl::Vec2 uv[3];
    window->GetPVL().GetTerrainMesh(0)->GetFaceTexCoords(0, uv);
    using C = CW8MeshToolCommands;
    // The edits run u, v, corner by corner: i / 2 is the corner and an odd i its v. Edit 3 is
    // uv[1].y, and edit 2, typed into below, is uv[1].x.
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(GetDlgItemFloat(page, C::kRawEdits[i]), i % 2 ? uv[i / 2].y : uv[i / 2].x) << i;
    const auto before = Pvl();
    fixtures::TypeText(page, C::kRawEdits[2], L"0.75");
    window->GetPVL().GetTerrainMesh(0)->GetFaceTexCoords(0, uv);
    EXPECT_FLOAT_EQ(uv[1].x, 0.75f);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "terrain-raw-coordinates") << "\n";
    Undo();
    EXPECT_TRUE(Pvl() == before);
    // Several faces: the raw edits do not apply.
    page->Meshes().SelectAllFaces();
    PumpEvents(50);
    EXPECT_FALSE(IsDlgItemEnabled(page, C::kRawEdits[0]));
}

// The pointer and the keys on a small screen.
class TerrainToolsWindowOn1366 : public TerrainToolsWindow {};

TEST_F(TerrainToolsWindowOn1366, TexCoordButtonsByPointerAndUndoByKey) {
    // The simulated clicks need a screen of this size, so the test stops at once on another.
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Page* page = OpenTerrain();
    ASSERT_NE(page, nullptr);
    CExtListCtrl* list = page->GetList();
    // The click point is worked out from the text height. With a height of 15 a row is 23 and the
    // header 27, so the click lands 27 + 11 = 38 below the list's top, within the first row.
    const int rowHeight = list->GetCharHeight() + 8;
    const wxRect area = list->GetScreenRect();
    const int headerHeight = rowHeight + 4;
    fixtures::SimulatedClickAt(wxPoint(area.x + 20, area.y + headerHeight + rowHeight / 2));
    PumpEvents(100);
    // A click that missed the row would let the steps below work on the wrong mesh or on none.
    ASSERT_EQ(page->SelectedRow(), 0);
    ASSERT_EQ(page->Meshes().Faces(), std::vector<std::int32_t>{0});
    const auto before = Pvl();

    // "Texture Adjustment": the U edit shows face 0's first coordinate; U-Mirror by the pointer.
    page->GetSubTabs()->SetSelection(1);
    PumpEvents(100);
    wxWindow* mirror = fixtures::FindControl<wxWindow>(page, Page::kIdcUMirror);
    // A simulated click goes to a place on the screen, so the button has to be visible there,
    // which it is not while another sub tab is in front.
    ASSERT_TRUE(mirror->IsShownOnScreen());
    ASSERT_TRUE(mirror->IsEnabled());
    vl::Vec2 uv[3];
    window->GetPVL().GetTerrainMesh(0)->GetFaceTexCoords(0, uv);
    EXPECT_FLOAT_EQ(GetDlgItemFloat(page, Page::kIdcUEdit), uv[0].x);
    fixtures::SimulatedClick(mirror);
    PumpEvents(100);
    EXPECT_TRUE(Pvl() != before);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "terrain-tools-1366") << "\n";

    // Ctrl+Z in the list ends the pending step and undoes it.
    fixtures::SimulatedKey(list, 'Z', wxMOD_CONTROL);
    PumpEvents(100);
    EXPECT_TRUE(Pvl() == before);

    // The relight button of the mesh list: one step, undone by the key.
    wxWindow* relight = fixtures::FindControl<wxWindow>(page, Page::kIdcRelight);
    ASSERT_TRUE(relight->IsEnabled());
    const std::size_t steps = window->Model().Undo().GetStepCount();
    fixtures::SimulatedClick(relight);
    PumpEvents(200);
    // One new step at most, so that the single Ctrl+Z below can take back the whole relight; the
    // count may also stay as it was.
    EXPECT_LE(window->Model().Undo().GetStepCount(), steps + 1);
    fixtures::SimulatedKey(list, 'Z', wxMOD_CONTROL);
    PumpEvents(100);
    EXPECT_TRUE(Pvl() == before);
}

} // namespace
