/*
 * Tests the Terrain tab inside a whole location editor window, from the mesh list through menus
 * and dialogs to the level data. The fixture opens the tab; a test then selects rows or faces,
 * runs a command on the page and pumps events so that the lists catch up before they are read.
 * Edits are checked both in the list and in the level, and several tests undo them and compare the
 * level's bytes with a copy taken before. Dialogs and message boxes are scripted before the
 * command that opens them, because that command does not return until they close. The last test
 * repeats the main actions with a simulated pointer and keyboard.
 */
#include "app/GameData.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "render/RenderWindow.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "tests/fixtures/windows/PickerScript.h"
#include "ui/windows/DlgChoice.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/terrain_pages/windows/DlgW8AdjoinMeshes.h"
#include "w8/location/terrain_pages/windows/DlgW8LocationMeshes.h"
#include "w8/location/terrain_pages/windows/TerrainPages.h"
#include "w8/models/W8Model.h"

#include <gtest/gtest.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/notebook.h>

#include <memory>

namespace {

using fixtures::MessageBoxScript;
using fixtures::PumpEvents;
using Page = CDlgW8LocationMeshes;

// Fixture shared by the tests of the Terrain tab. The window itself comes from the base class;
// this class adds the page registration, the clipboard clean-up and short helpers for reading the
// page.
class MeshesWindow : public fixtures::LocationEditorWindowTest {
protected:
    void SetUp() override {
        // The pages are registered before the base class sets up, so they are already known when
        // its code runs.
        RegisterW8TerrainPages();
        LocationEditorWindowTest::SetUp();
    }
    void TearDown() override {
        // The entity clipboard is reached through a global function and outlives a single test, so
        // its face buffer is emptied to keep copied faces out of the next one.
        GetW8EntityClipboard().ClearFaceBuffer();
        LocationEditorWindowTest::TearDown();
    }
    // Opens the tab and returns its page. The result can be null when another page is shown, so
    // the tests assert on it before use.
    Page* OpenTerrain() {
        Open(0, MeshesPageController::kTab);
        return Shown<Page>();
    }
    std::wstring Cell(Page* page, int row, int column) { return page->GetList()->GetItemText(row, column); }
    bool Enabled(Page* page, int id) { return fixtures::FindControl<wxWindow>(page, id)->IsEnabled(); }
    // Returns the level as the bytes it would be saved as. Comparing two such copies shows whether
    // an undo restored everything, not just the values visible in the list.
    std::vector<std::uint8_t> Files() { return window->GetPVL().BuildFileBytes(); }
};

TEST_F(MeshesWindow, TerrainTabEditsFacesAndUndoes) {
    Page* page = OpenTerrain();
    ASSERT_NE(page, nullptr) << "the Terrain tab is shown";
    const CW8LevelPVL& pvl = window->GetPVL();
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), L"2");
    EXPECT_EQ(Cell(page, 0, 2), L"yes");
    // Selecting a mesh row also selects the mesh's first face, which is why the info text starts
    // with "Face 0" and the face commands are on.
    SelectRow(page->GetList(), 0);
    EXPECT_EQ(fixtures::TextOf(page, Page::kIdcFaceInfo).substr(0, 6), L"Face 0");
    EXPECT_TRUE(Enabled(page, Page::kIdcReverse));
    EXPECT_FALSE(Enabled(page, Page::kIdcParent)) << "the ground has no parent";
    EXPECT_EQ(window->Model().SelectionCaps(), 0x38F);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "meshes-page") << "\n";

    // The split menu of the button works on the selected face; the row shows the new count.
    const std::int32_t faces = pvl.GetTerrainMesh(0)->FaceCount();
    // Splitting a triangle at its centre puts three faces in place of one, a gain of two. The
    // three pieces become the new selection, so the info text then counts 3.
    page->RunCommand(Page::kCmdSplitCentre);
    PumpEvents(50);
    EXPECT_EQ(Cell(page, 0, 1), std::to_wstring(faces + 2));
    EXPECT_EQ(fixtures::TextOf(page, Page::kIdcFaceInfo).substr(0, 28), L"Multiple Faces (amount is 3)");

    // Several rows: the face commands go off.
    page->GetList()->SelectItem(1);
    // A wxDataViewCtrl does not report a selection made from code, so the change event is sent by
    // hand to make the page react to the second row.
    wxDataViewEvent changed(wxEVT_DATAVIEW_SELECTION_CHANGED, page->GetList(), wxDataViewItem());
    page->GetList()->ProcessWindowEvent(changed);
    PumpEvents(50);
    EXPECT_FALSE(Enabled(page, Page::kIdcReverse));
    // Faces belong to one mesh, so with two rows selected the page holds no faces at all.
    EXPECT_EQ(fixtures::TextOf(page, Page::kIdcFaceInfo), L"No Faces");

    // Undo in the editor takes the split back.
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(Cell(page, 0, 1), std::to_wstring(faces));
    EXPECT_EQ(pvl.GetTerrainMesh(0)->FaceCount(), faces);
}

TEST_F(MeshesWindow, MenusOfferTheCommandsOfTheSelection) {
    Page* page = OpenTerrain();
    ASSERT_NE(page, nullptr);
    SelectRow(page->GetList(), 1);
    wxMenu list;
    page->BuildMeshListMenu(list);
    // A command that is absent from the menu counts as disabled, since FindItem returns null for
    // it. Where a command has to exist, the tests check the item itself.
    const auto enabled = [](wxMenu& menu, int command) {
        wxMenuItem* item = menu.FindItem(vl::MenuIdFromCommand(command));
        return item && item->IsEnabled();
    };
    EXPECT_TRUE(enabled(list, Page::kCmdReplicate));
    // Splitting all faces has its own ids, made by adding the id of the single-face split to
    // kCmdSplitAllBase.
    EXPECT_TRUE(enabled(list, Page::kCmdSplitAllBase + Page::kCmdSplitMidlines));
    for (int whole : {Page::kCmdCarve, Page::kCmdAdjoin, Page::kCmdMergeInto, Page::kCmdSplitHalf,
                      Page::kCmdMirrorWestEast, Page::kCmdReduceFaces, Page::kCmdChangeAxis,
                      Page::kCmdRetextureLandscape})
        EXPECT_TRUE(enabled(list, whole)) << whole;

    // The vertex list: two selected vertices name the merge both ways.
    wxNotebook* tabs = page->GetSubTabs();
    tabs->SetSelection(3);
    // Rows 0 and 2 are the first and third corners of face 0, the face that came with the
    // selection of row 1. The menu text below must therefore name corners[0] and corners[2] of
    // mesh 1.
    page->Meshes().SelectVertexRows({0, 2});
    wxMenu vertices;
    page->BuildVertexMenu(Page::kIdcFaceVertices, vertices);
    const IndexTriple corners = window->GetPVL().GetTerrainMesh(1)->faceVertices[0];
    wxMenuItem* merge = vertices.FindItem(vl::MenuIdFromCommand(Page::kCmdMergeVertices));
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->GetItemLabelText().ToStdWstring(), L"Merge Vertex " + std::to_wstring(corners[0]) +
                                                            L" with Vertex " + std::to_wstring(corners[2]));
    // A merge needs two vertices. The menu is built again because its state is that of the moment
    // it was built.
    page->Meshes().SelectVertexRows({0});
    wxMenu one;
    page->BuildVertexMenu(Page::kIdcFaceVertices, one);
    EXPECT_FALSE(enabled(one, Page::kCmdMergeVertices));

    // The vertex set through its button: three at most.
    for (int i = 0; i < 3; ++i)
        page->RunCommand(Page::kIdcAddToSet);
    {
        // The set is full after three, so a fourth press shows one message and the count checked
        // below stays at 3.
        MessageBoxScript boxes({vl::kIdOk});
        page->RunCommand(Page::kIdcAddToSet);
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    auto* set = fixtures::FindControl<CExtListCtrl>(page, Page::kIdcVertexSet);
    ASSERT_EQ(set->GetItemCount(), 3);
    // An entry names the vertex together with the face and mesh it came from, so that vertices of
    // different meshes can be told apart.
    EXPECT_EQ(set->GetItemText(0, 0), std::to_wstring(corners[0]) + L" from Face 0 of Mesh 1");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "meshes-vertices") << "\n";
}

using fixtures::PickNamed;

TEST_F(MeshesWindow, AMonsterModelFrameBecomesAMesh) {
    Page* page = OpenTerrain();
    ASSERT_NE(page, nullptr);
    wxMenu add;
    page->BuildButtonMenu(Page::kIdcAddMesh, add);
    for (int command :
         {Page::kCmdFromItem, Page::kCmdFromMonster, Page::kCmdFromSpell, Page::kCmdFromMissile})
        EXPECT_TRUE(add.FindItem(vl::MenuIdFromCommand(command))->IsEnabled()) << command;

    const auto before = Files();
    // Two dialogs follow each other within one command: first the picker, then the frame number.
    // Both scripts are registered up front and are found by their dialog type.
    auto picker = fixtures::WhenModal<CDlgSelectEntity>([](CDlgSelectEntity& d) {
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "meshes-model-picker") << "\n";
        PickNamed(d, L"crawler");
    });
    // The title is copied out inside the script, since the dialog is no longer there to be asked
    // once the command has returned.
    std::wstring caption;
    auto frame = fixtures::WhenModal<CDlgModifyNumber>([&caption](CDlgModifyNumber& d) {
        caption = d.GetTitle().ToStdWstring();
        fixtures::TypeText(&d, CDlgModifyNumber::kIdcValue, L"1");
        fixtures::Click(&d, vl::kIdcOk);
    });
    page->RunCommand(Page::kCmdFromMonster);
    PumpEvents(50);
    EXPECT_EQ(caption, L"Select Frame");
    ASSERT_EQ(page->GetList()->GetItemCount(), 3) << "the crawler's frame is a new mesh";
    // The new mesh goes to the end, after meshes 0 and 1, and becomes the selected one.
    EXPECT_EQ(page->Meshes().SelectedMesh(), 2);
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(page->GetList()->GetItemCount(), 2);
    // The row count alone would miss leftovers of the import, so the level bytes are compared as
    // well.
    EXPECT_TRUE(Files() == before);
}

// The importer belongs to the model editors: the page asks the one the services lend, and offers the
// import commands only with one.
TEST_F(MeshesWindow, ImportingAModelAsksTheServicesImporterForItsFileKind) {
    Page* page = OpenTerrain();
    ASSERT_NE(page, nullptr);
    // The order matters: the importer's file kinds are 1, 2 and 3 for these commands, and the loop
    // further down expects the position plus one.
    const int imports[] = {Page::kCmdFromMs3d, Page::kCmdFromObj, Page::kCmdFrom3ds};
    // Builds a new menu on each call, because the items are enabled or disabled while the menu is
    // being built.
    const auto offered = [page](int command) {
        wxMenu add;
        page->BuildButtonMenu(Page::kIdcAddMesh, add);
        return add.FindItem(vl::MenuIdFromCommand(command))->IsEnabled();
    };
    for (int command : imports)
        EXPECT_FALSE(offered(command)) << command;

    // Keeps what the page passed to the importer for each request, so the arguments can be checked
    // after the commands have run.
    struct Asked {
        wxWindow* parent;
        int fileKind;
        int createKind;
    };
    std::vector<Asked> asked;
    // Switches the importer from a cancelled import to a successful one. The lambda captures it by
    // reference, so setting it later changes the importer already installed.
    bool handBack = false;
    GetGameData()->Services().w8ModelImporter = [&](wxWindow* parent, int fileKind, int createKind,
                                                    W8Model& model, std::int32_t& frame) {
        asked.push_back({parent, fileKind, createKind});
        // Returning false stands for a user who cancelled; the model and the frame are left
        // untouched.
        if (!handBack)
            return false;
        // The smallest useful model: one triangle with one material. The vertex count has to agree
        // with the three positions, and vertex 1 at x = 2 is the value followed through the
        // conversion below.
        model.nVertexCount = 3;
        model.positions = {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}};
        model.materials.resize(1);
        W8MeshFace face;
        face.v = {0, 1, 2};
        model.faces = {face};
        frame = 0;
        return true;
    };
    const auto before = Files();
    for (int command : imports) {
        EXPECT_TRUE(offered(command)) << command;
        page->RunCommand(command);
    }
    ASSERT_EQ(asked.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(asked[std::size_t(i)].parent, page);
        EXPECT_EQ(asked[std::size_t(i)].fileKind, i + 1) << "1 MS3D, 2 OBJ, 3 3DS";
        EXPECT_EQ(asked[std::size_t(i)].createKind, MeshesPageController::kKind);
    }
    EXPECT_EQ(page->GetList()->GetItemCount(), 2) << "an import the user cancelled adds nothing";
    // A cancelled import must leave the level's bytes unchanged as well as its list.
    EXPECT_TRUE(Files() == before);

    // A handed-back model becomes a mesh; OBJ coordinates stay as they are, the others are converted.
    handBack = true;
    // Vertex 1 was handed over with x = 2. From OBJ it must arrive as 2, while from MS3D it is
    // scaled by 500 and arrives as 1000.
    for (const auto& [command, x] :
         {std::pair{Page::kCmdFromObj, 2.0f}, std::pair{Page::kCmdFromMs3d, 1000.0f}}) {
        // New meshes are appended, so the row count before the command is also the index of the
        // mesh it adds.
        const int meshes = page->GetList()->GetItemCount();
        page->RunCommand(command);
        PumpEvents(50);
        ASSERT_EQ(page->GetList()->GetItemCount(), meshes + 1) << command;
        const W8LevelMesh* mesh = window->GetPVL().GetTerrainMesh(meshes);
        ASSERT_NE(mesh, nullptr);
        EXPECT_NEAR(mesh->positions[1].x, x, 0.01f) << command;
    }
    // The importer refers to local variables of this test, so it is taken out of the services
    // before they go out of scope.
    GetGameData()->Services().w8ModelImporter = nullptr;
}

TEST_F(MeshesWindow, TheMeshMenuMergesTwoVerticesThroughTheAdjoinDialog) {
    Page* page = OpenTerrain();
    ASSERT_NE(page, nullptr);
    SelectRow(page->GetList(), 0);
    wxMenu menu;
    page->BuildMeshListMenu(menu);
    wxMenuItem* item = menu.FindItem(vl::MenuIdFromCommand(Page::kCmdMergeMeshVertices));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_EQ(item->GetItemLabelText().ToStdWstring(), L"Merge Mesh's Two Vertices...");

    const W8LevelMesh& mesh = *window->GetPVL().GetTerrainMesh(0);
    // The corners are copied, not referenced, so the indices typed into the dialog are those from
    // before the merge.
    const IndexTriple corners = mesh.faceVertices[0];
    const auto before = Files();
    bool methodLocked = false;
    auto dialog = fixtures::WhenModal<CDlgW8AdjoinMeshes>([&](CDlgW8AdjoinMeshes& d) {
        methodLocked = !fixtures::FindControl<wxWindow>(&d, CDlgW8AdjoinMeshes::kIdcMethod)->IsEnabled();
        // The two vertices are the ends of one side of face 0. Merging them leaves that face with
        // two equal corners, so it is dropped.
        fixtures::TypeText(&d, CDlgW8AdjoinMeshes::kIdcVertexA, std::to_wstring(corners[0]));
        fixtures::TypeText(&d, CDlgW8AdjoinMeshes::kIdcVertexB, std::to_wstring(corners[1]));
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "meshes-merge-vertices") << "\n";
        fixtures::Click(&d, vl::kIdcOk);
    });
    // The count is taken before the command, and the mesh is fetched again afterwards, since the
    // old reference should not be relied on across an edit.
    const std::int32_t faces = mesh.FaceCount();
    page->RunCommand(Page::kCmdMergeMeshVertices);
    PumpEvents(50);
    EXPECT_TRUE(methodLocked) << "the dialog opens on its vertex-merge form";
    const W8LevelMesh& merged = *window->GetPVL().GetTerrainMesh(0);
    // Another face may share the merged side and vanish too, so the test asks for fewer faces and
    // not for exactly one less.
    EXPECT_LT(merged.FaceCount(), faces) << "face 0 lost a side and went";
    EXPECT_EQ(page->Meshes().Faces(), (std::vector<std::int32_t>{0}));
    // The dialog and the merge together make a single undo step, so the one undo below restores
    // the level completely.
    EXPECT_EQ(window->Model().Undo().GetStepCount(), 1u);
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_TRUE(Files() == before);
}

TEST_F(MeshesWindow, TheDeleteKeyOfThe3DViewAsksWhatToDelete) {
    Page* page = OpenTerrain();
    ASSERT_NE(page, nullptr);
    SelectRow(page->GetList(), 1);
    // With a face selected as well as its mesh, Delete could mean either, and that is what makes
    // the choice dialog appear.
    page->Meshes().SetFaces({0}, true);
    const std::int32_t faces = window->GetPVL().GetTerrainMesh(1)->FaceCount();
    auto script = fixtures::WhenModal<CDlgChoice>([](CDlgChoice& dialog) {
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "meshes-delete-choice") << "\n";
        fixtures::Click(&dialog, vl::kIdcCancel);
    });
    page->Meshes().DeleteSelection();
    EXPECT_EQ(window->GetPVL().GetTerrainMesh(1)->FaceCount(), faces) << "Cancel deletes nothing";
    // The second answer picks the whole mesh. Making that choice is the confirmation, so no
    // message box is scripted and the list drops from two rows to one.
    auto mesh = fixtures::WhenModal<CDlgChoice>([](CDlgChoice& dialog) { fixtures::Click(&dialog, 2776); });
    page->Meshes().DeleteSelection();
    PumpEvents(50);
    EXPECT_EQ(page->GetList()->GetItemCount(), 1) << "the whole mesh goes, without a question";
}

TEST_F(MeshesWindow, DroppingAMeshRowOnAnotherMergesThem) {
    Page* page = OpenTerrain();
    ASSERT_NE(page, nullptr);
    CExtListCtrl* list = page->GetList();
    // Items of the list's virtual model are its rows counted from 1.
    const auto item = [](int row) { return wxDataViewItem(wxUIntToPtr(row + 1)); };
    // The drag is played with hand-made events sent to the list, so no real button is pressed at
    // any time. The hover check further down depends on that.
    wxDataViewEvent begin(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, list, item(1));
    list->ProcessWindowEvent(begin);
    EXPECT_EQ(page->DraggedRow(), 1);
    // The list control keeps the data object of a real drag and deletes it; this one is the test's.
    std::unique_ptr<wxDataObject> dragged(begin.GetDataObject());
    // The dragged data is plain text holding the row number, here "1". The type is checked first,
    // because the static cast below relies on it.
    ASSERT_NE(dynamic_cast<wxTextDataObject*>(dragged.get()), nullptr);
    EXPECT_EQ(static_cast<wxTextDataObject*>(dragged.get())->GetText(), "1");
    // The mesh under the drag is lit in 3D; the light goes out over the dragged row itself, and once the
    // button is up when the drag ends elsewhere.
    window->RunCommand(CDlgW8EditLocation::kCmdShowAll);
    SelectRow(list, 1);
    window->RunCommand(CDlgW8EditLocation::kCmdGoToSelected);
    CRenderWindow* render = window->GetRenderWindow();
    ASSERT_NE(render, nullptr);
    // Plays the pointer passing over a row and returns whether the page would allow a drop there.
    const auto over = [&](int row) {
        wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, list, item(row));
        list->ProcessWindowEvent(event);
        return event.IsAllowed();
    };
    EXPECT_TRUE(over(0));
    EXPECT_EQ(render->HoveredTerrainMesh(), 0);
    PumpEvents(50);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "meshes-drag-hover") << "\n";
    // The refusal also has to clear the highlight left by row 0, so the hovered mesh goes back to
    // -1.
    EXPECT_FALSE(over(1)) << "a row is not dropped onto itself";
    EXPECT_EQ(render->HoveredTerrainMesh(), -1);
    EXPECT_TRUE(over(0));
    // The page notices by itself that no mouse button is held, some time after the last hover
    // event. The longer wait gives it time to do so.
    PumpEvents(300);
    EXPECT_EQ(render->HoveredTerrainMesh(), -1) << "no button is down";
    // The highlight is switched on again, or the check after the drop would pass without proving
    // anything.
    EXPECT_TRUE(over(0));
    wxDataViewEvent drop(wxEVT_DATAVIEW_ITEM_DROP, list, item(0));
    list->ProcessWindowEvent(drop);
    EXPECT_EQ(render->HoveredTerrainMesh(), -1) << "the drop puts the light out";
    PumpEvents(50);
    // The dragged mesh is merged into the one it was dropped on, so two rows become one.
    EXPECT_EQ(list->GetItemCount(), 1) << "the wall merged into the ground";
    // The remembered row goes back to -1 after the drop, so a later drop cannot act on an old
    // drag.
    EXPECT_EQ(page->DraggedRow(), -1);
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(list->GetItemCount(), 2);
}

// The pointer and the keys on a small screen.
class MeshesWindowOn1366 : public MeshesWindow {};

TEST_F(MeshesWindowOn1366, MeshRowsByPointerAndKeys) {
    // The test stops at once on any other screen size, since it is about the page fitting this
    // one.
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Page* page = OpenTerrain();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(window->GetScreenRect()));
    CExtListCtrl* list = page->GetList();
    // Click positions are worked out from the font. With a character height of 17, a row is 25
    // high and the header 29, so the middle of the second row is 29 + 25 + 12 = 66 below the top
    // of the list.
    const int rowHeight = list->GetCharHeight() + 8;
    const wxRect area = list->GetScreenRect();
    const int headerHeight = rowHeight + 4;
    // A click on the wall's row selects it and its first face.
    fixtures::SimulatedClickAt(wxPoint(area.x + 20, area.y + headerHeight + rowHeight + rowHeight / 2));
    PumpEvents(100);
    ASSERT_EQ(page->SelectedRow(), 1);
    EXPECT_EQ(page->Meshes().Faces(), std::vector<std::int32_t>{0});
    // "Select all Faces" by the pointer on the ground's row.
    fixtures::SimulatedClickAt(wxPoint(area.x + 20, area.y + headerHeight + rowHeight / 2));
    PumpEvents(100);
    ASSERT_EQ(page->SelectedRow(), 0);
    wxWindow* all = fixtures::FindControl<wxWindow>(page, Page::kIdcSelectAll);
    // A simulated pointer hits whatever is at that spot, so the button has to be really visible
    // before it is clicked.
    ASSERT_TRUE(all->IsShownOnScreen());
    fixtures::SimulatedClick(all);
    PumpEvents(100);
    EXPECT_EQ(std::int32_t(page->Meshes().Faces().size()), window->GetPVL().GetTerrainMesh(0)->FaceCount());
    // The delete button on the wall's row asks, then asks whether the physical faces on the mesh go too;
    // Ctrl+Z in the list brings the wall back.
    fixtures::SimulatedClickAt(wxPoint(area.x + 20, area.y + headerHeight + rowHeight + rowHeight / 2));
    PumpEvents(100);
    {
        // The answers are used in order: Yes to deleting the mesh, No to deleting its physical
        // faces too.
        MessageBoxScript boxes({vl::kIdYes, vl::kIdNo});
        fixtures::SimulatedClick(fixtures::FindControl<wxWindow>(page, Page::kIdcDeleteMesh));
        PumpEvents(100);
        EXPECT_EQ(boxes.shown.size(), 2u);
    }
    EXPECT_EQ(list->GetItemCount(), 1);
    // The remaining row is clicked first so that the list has the keyboard focus and Ctrl+Z
    // reaches it.
    fixtures::SimulatedClickAt(wxPoint(area.x + 20, area.y + headerHeight + rowHeight / 2));
    fixtures::SimulatedKey(list, 'Z', wxMOD_CONTROL);
    PumpEvents(100);
    ASSERT_EQ(list->GetItemCount(), 2);
    // The restored wall is selected again by a click, because the Delete key acts on the selected
    // row.
    fixtures::SimulatedClickAt(wxPoint(area.x + 20, area.y + headerHeight + rowHeight + rowHeight / 2));
    PumpEvents(100);
    ASSERT_EQ(page->SelectedRow(), 1);
    // Delete on the row asks, and deletes on Yes.
    {
        MessageBoxScript boxes({vl::kIdYes, vl::kIdNo});
        fixtures::SimulatedKey(list, WXK_DELETE);
        // The key must ask the same two questions as the button did, which shows that it does not
        // skip the confirmation.
        EXPECT_EQ(boxes.shown.size(), 2u);
    }
    EXPECT_EQ(list->GetItemCount(), 1);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "meshes-page-1366") << "\n";
}

} // namespace
