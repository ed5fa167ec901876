/*
 * Checks the ways between terrain faces and other entities: an object's model turned into a mesh,
 * and selected faces turned into physical walls or into a dynamic object. The pages are driven
 * without windows on a fake editor, which records the calls and notices that pass between them and
 * keeps the undo history. Each geometry check compares corners from the source with corners from
 * the result. The two conversions that change the level also compare the level files before the
 * command with those after one undo.
 */
#include "w8/location/terrain_pages/MeshesPageController.h"

#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/location/entity_pages/W8LocationObjectsPage.h"

#include <gtest/gtest.h>

namespace {

// The dynamic objects page asks for a terrain mesh from the courtyard's door (object 0): a new mesh with
// the door's faces where the door stands, as one step.
TEST(MeshFromObject, TheObjectsModelBecomesATerrainMeshAtItsPlace) {
    fixtures::FakeLocationEditor editor("mesh-from-object");
    MeshesPageController page(editor);
    page.SetVisible(true);
    page.UpdateContents();
    CW8LevelPVL& pvl = editor.GetPVL();
    W8LocationObject door;
    std::size_t size = 0;
    // The door is copied out and built by itself first; its triangles are the expected shape and
    // place of the new mesh.
    ASSERT_TRUE(CopyObjectRecord(pvl.Objects(), 0, door, size));
    std::vector<std::array<vl::Vec3, 3>> triangles;
    ASSERT_TRUE(door.Build3D(0, triangles));
    const std::int32_t meshes = std::int32_t(pvl.Meshes().size());
    const auto before = editor.Files();

    const std::set<std::int32_t> objects{0};
    page.OnRelatedEntitiesChanged(17, &objects, 0, 2);
    ASSERT_EQ(std::int32_t(pvl.Meshes().size()), meshes + 1);
    // The new mesh is appended, so its index equals the old mesh count.
    const W8LevelMesh& mesh = *pvl.GetTerrainMesh(meshes);
    EXPECT_EQ(std::size_t(mesh.FaceCount()), triangles.size());
    vl::Vec3 corners[3];
    // With true the corners come in the same units as the triangles of Build3D, so the two can be
    // compared directly, within 0.01 for rounding.
    mesh.GetFaceCorners(0, corners, true);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(corners[k].x, triangles[0][std::size_t(k)].x, 0.01f);
        EXPECT_NEAR(corners[k].y, triangles[0][std::size_t(k)].y, 0.01f);
        EXPECT_NEAR(corners[k].z, triangles[0][std::size_t(k)].z, 0.01f);
    }
    EXPECT_EQ(pvl.GetObjectCount(17), 2) << "the object stays";
    // True means undo. One replay has to bring back the files exactly, which shows that the
    // command left a single step.
    ASSERT_TRUE(editor.Replay(page, true));
    EXPECT_EQ(editor.Files(), before);
}

// "New Physical Walls..." of the selected faces hands them to the physical walls page, corners that
// coincide as one point.
TEST(MeshFromObject, SelectedFacesAskForPhysicalWalls) {
    fixtures::FakeLocationEditor editor("walls-from-faces");
    MeshesPageController page(editor);
    page.SetVisible(true);
    page.UpdateContents();
    // The row comes first: SetFaces below picks faces of the mesh that is selected at that moment.
    page.OnMeshRowsSelected({0});
    page.SyncSelection();
    const W8LevelMesh& mesh = *editor.GetPVL().GetTerrainMesh(0);
    ASSERT_GE(mesh.FaceCount(), 2);
    page.SetFaces({0, 1}, false);
    ASSERT_TRUE(page.CreatePhysWalls(false));
    ASSERT_GE(editor.calls.size(), 2u);
    // The order matters: the editor goes to page 18 first and the faces are handed over after
    // that, as the last call.
    EXPECT_EQ(editor.calls[editor.calls.size() - 2], "go to 18 -1");
    EXPECT_EQ(editor.calls.back(), "terrain faces 2 2");
    const W8TerrainFacesNotice& notice = editor.terrainNotice;
    EXPECT_TRUE(notice.showDialog);
    for (std::size_t f = 0; f < 2; ++f) {
        vl::Vec3 corners[3];
        // With false the corners are in the units of the notice, so they must match exactly,
        // without a tolerance. Each entry of notice.faces is an index into notice.points.
        mesh.GetFaceCorners(std::int32_t(f), corners, false);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(notice.points[std::size_t(notice.faces[f][std::size_t(k)])], corners[k]);
    }
    // Two separate triangles would need 6 points; corners shared along the edge are listed once,
    // so there must be fewer.
    EXPECT_LT(notice.points.size(), 6u) << "the two faces share an edge";
}

// "A New Dynamic Object..." of the selected faces: the objects page adds an object of those faces (where
// they lie, with their materials) through its dialog as one step; Cancel adds nothing.
TEST(MeshFromObject, SelectedFacesBecomeADynamicObjectThroughTheDialog) {
    fixtures::FakeLocationEditor editor("object-from-faces");
    MeshesPageController page(editor);
    W8LocationObjectsPage objects(editor, kW8KindDynamicObject);
    // The mesh page is never given the objects page directly. It reaches it through the editor, so
    // the page has to be added there before the command.
    editor.AddPage(objects);
    bool accept = false;
    int dialogs = 0;
    // The callback captures accept and dialogs by reference, so changing accept below changes the
    // next answer. Index -1 marks an object that has no place in the list yet.
    objects.SetEditObject([&](W8LocationObject&, std::int32_t index) {
        EXPECT_EQ(index, -1);
        ++dialogs;
        return accept;
    });
    page.SetVisible(true);
    page.UpdateContents();
    objects.UpdateContents();
    page.OnMeshRowsSelected({0});
    page.SyncSelection();
    CW8LevelPVL& pvl = editor.GetPVL();
    const W8LevelMesh& mesh = *pvl.GetTerrainMesh(0);
    ASSERT_GE(mesh.FaceCount(), 2);
    page.SetFaces({0, 1}, false);
    const std::int32_t count = pvl.GetObjectCount(kW8KindDynamicObject);
    const auto before = editor.Files();

    // True comes back although the dialog was cancelled: the result says that the request was
    // passed on, not that an object was added. Look at the object count for that.
    ASSERT_TRUE(page.CreateObjectFromFaces(false));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(pvl.GetObjectCount(kW8KindDynamicObject), count) << "cancelled";
    EXPECT_EQ(editor.Files(), before);

    accept = true;
    ASSERT_TRUE(page.CreateObjectFromFaces(false));
    ASSERT_EQ(pvl.GetObjectCount(kW8KindDynamicObject), count + 1);
    W8LocationObject object;
    std::size_t size = 0;
    ASSERT_TRUE(CopyObjectRecord(pvl.Objects(), count, object, size));
    std::vector<std::array<vl::Vec3, 3>> triangles;
    ASSERT_TRUE(object.Build3D(0, triangles));
    ASSERT_EQ(triangles.size(), 2u);
    // Faces 0 and 1 were selected, so triangle f of the object corresponds to face f of the mesh.
    for (std::size_t f = 0; f < 2; ++f) {
        vl::Vec3 corners[3];
        mesh.GetFaceCorners(std::int32_t(f), corners, true);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(triangles[f][k].x, corners[k].x, 0.01f);
            EXPECT_NEAR(triangles[f][k].y, corners[k].y, 0.01f);
            EXPECT_NEAR(triangles[f][k].z, corners[k].z, 0.01f);
        }
    }
    // The step is replayed through the objects page, which added the object. One undo reaches the
    // files from before both attempts, so the cancelled one left nothing behind.
    ASSERT_TRUE(editor.Replay(objects, true));
    EXPECT_EQ(editor.Files(), before);

    // Nothing selected: nothing to build.
    page.SetFaces({}, false);
    EXPECT_FALSE(page.CreateObjectFromFaces(false));
}

} // namespace
