/*
 * Checks the edits made to a model in memory and the import steps that write it out as monster and
 * item files. Most cases start from two small triangles that meet by position but not by index,
 * apply one operation and compare corner indices, texture coordinates and counts. An operation
 * that drops or merges vertices or materials must also renumber the faces that name them. Vertex
 * positions lie frame after frame in one array, so such an operation has to treat every frame
 * alike.
 */
#include "w8/models/ModelImport.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8MonModel.h"
#include "w8/models/W8TCAutogenParams.h"

#include "platform/CodePage.h"
#include "tests/fixtures/ByteBuilder.h"
#include "w8/geometry/BitArray.h"

#include <gtest/gtest.h>

namespace {

W8MeshFace Face(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t material = 0) {
    W8MeshFace f;
    f.v = {a, b, c};
    f.uv = {vl::Vec2{0, 1}, vl::Vec2{2, 3}, vl::Vec2{4, 5}};
    f.material = material;
    return f;
}

// Vertices 3 and 4 repeat the positions of 1 and 2, so the triangles share an edge that only a
// weld can join. The gap moves vertex 5 alone: a gap of 1 puts it at x = 2.
W8Model TwoTriangles(float gap) {
    W8Model m;
    m.nVertexCount = 6;
    m.nFrameCount = 1;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1 + gap, 1, 0}};
    m.faces = {Face(0, 1, 2), Face(3, 5, 4)};
    m.materials.resize(1);
    return m;
}

} // namespace

TEST(W8Model, AxisChangesReverseWindingAndUndoThemselves) {
    W8Model m = TwoTriangles(0);
    m.positions[0] = {1, 2, 3};
    const W8Model before = m;
    // Exchanging x and y mirrors the shape, so corners 1 and 2 must trade places to keep the faces
    // pointing the same way. Their texture coordinates move with them, which is why uv[1] becomes
    // (4, 5).
    m.SwapAxes(1);
    EXPECT_EQ(m.positions[0], (vl::Vec3{2, 1, 3}));
    EXPECT_EQ(m.faces[0].v, (std::array<std::int32_t, 3>{0, 2, 1}));
    EXPECT_EQ(m.faces[0].uv[1], (vl::Vec2{4, 5}));
    m.SwapAxes(1);
    EXPECT_EQ(m.positions, before.positions);
    EXPECT_EQ(m.faces[0].v, before.faces[0].v);
    m.SwapAxes(6);
    EXPECT_EQ(m.positions[0].z, -3.0f);
    // Only face 1 is listed, so face 0 keeps its positive u. The 4 in both faces, where Face()
    // puts 2, shows that axis change 6 exchanged the corners as well.
    m.MirrorTexCoords({1}, true);
    EXPECT_EQ(m.faces[1].uv[0].x, -0.0f);
    EXPECT_EQ(m.faces[1].uv[1].x, -4.0f);
    EXPECT_EQ(m.faces[0].uv[1].x, 4.0f);
}

TEST(W8Model, DuplicatedVerticesWeldUnlessAFaceWouldBreak) {
    W8Model m = TwoTriangles(0);
    m.positions[3].x += 0.0005f;
    // Vertex 3 is 0.0005 away from vertex 1, inside the tolerance. Once 3 and 4 are merged into 1
    // and 2, vertex 5 moves down to 3, so face 1 goes from {3, 5, 4} to {1, 3, 2}.
    EXPECT_EQ(m.RemoveDuplicatedVertices(0.001f), 2);
    EXPECT_EQ(m.nVertexCount, 4);
    EXPECT_EQ(m.faces[1].v, (std::array<std::int32_t, 3>{1, 3, 2}));

    W8Model same = TwoTriangles(0);
    same.faces = {Face(0, 1, 3), Face(0, 2, 4)};         // 1 and 3, and 2 and 4, coincide on one face each
    EXPECT_EQ(same.RemoveDuplicatedVertices(0.001f), 1); // only the unused vertex 5 goes
    EXPECT_EQ(same.faces[0].v, (std::array<std::int32_t, 3>{0, 1, 3}));

    W8Model materials = TwoTriangles(0);
    // Coinciding vertices stay apart when the faces using them have different materials.
    materials.faces[1].material = 1;
    materials.materials.resize(2);
    EXPECT_EQ(materials.RemoveDuplicatedVertices(0.001f), 0);
}

TEST(W8Model, RemovingVerticesRenumbersCorners) {
    W8Model m;
    m.nVertexCount = 10;
    m.nFrameCount = 2;
    for (int f = 0; f < 2; ++f)
        for (int v = 0; v < 10; ++v)
            m.positions.push_back({float(v), float(f), 0});
    m.faces = {Face(0, 1, 7), Face(2, 4, 9), Face(5, 6, 8)};
    // Vertex 3 is the one index no face names. Those above it move down by one in both frames, so
    // 7 becomes 6 and the old vertex 4 is found at slot 3 of frame 1.
    EXPECT_EQ(m.RemoveUnusedVertices(), 1);
    EXPECT_EQ(m.faces[0].v[2], 6);
    EXPECT_EQ(m.nVertexCount, 9);
    EXPECT_EQ(m.positions[9 + 3], (vl::Vec3{4, 1, 0}));
    // The copy is appended to each frame, which widens the stride from 9 to 10; an index out of
    // range gives -1 and adds nothing.
    EXPECT_EQ(m.DuplicateVertex(3), 9);
    EXPECT_EQ(m.DuplicateVertex(99), -1);
    EXPECT_EQ(m.positions[10 + 9], (vl::Vec3{4, 1, 0}));
}

TEST(W8Model, MergingEqualMaterials) {
    W8Model m = TwoTriangles(0);
    m.materials.resize(6);
    m.materials[2].SetText(W8MaterialLayout::kTextures, "a.tga");
    m.materials[5].SetText(W8MaterialLayout::kTextures, "a.tga");
    m.materials[3].SetText(W8MaterialLayout::kTextures, "b.tga");
    m.faces[0].material = 5;
    m.faces[1].material = 4;
    // Materials 2 and 5 are equal, so 5 is removed and its face moves to 2. Material 4 lies below
    // the removed entry and keeps its number.
    EXPECT_EQ(ImportMergeSelectedMaterials(m, {0, 2, 5}), 1);
    EXPECT_EQ(m.materials.size(), 5u);
    EXPECT_EQ(m.faces[0].material, 2);
    EXPECT_EQ(m.faces[1].material, 4);
    EXPECT_EQ(ImportMergeSelectedMaterials(m, {2, 3}), 0);
    EXPECT_EQ(ImportMergeSelectedMaterials(m, {}), 0);
}

TEST(W8Model, PreviewTakesFramesInListOrder) {
    W8Model m = TwoTriangles(0);
    m.nFrameCount = 3;
    const auto base = m.positions;
    m.positions.clear();
    for (float k : {0.0f, 10.0f, 20.0f})
        for (auto p : base)
            m.positions.push_back({p.x + k, p.y, p.z});
    W8PreviewMesh mesh;
    ASSERT_TRUE(FillPreviewMesh(m, mesh, {}, {2, 0}));
    EXPECT_EQ(mesh.frameCount, 2);
    // Two frames of two faces, three corners and five floats make 60 values, so the second listed
    // frame starts at 30.
    ASSERT_EQ(mesh.vertices.size(), 2u * 2 * 3 * 5);
    EXPECT_EQ(mesh.vertices[0], 20.0f);
    EXPECT_EQ(mesh.vertices[30], 0.0f);
    EXPECT_FALSE(FillPreviewMesh(m, mesh, {}, {3}));
}

TEST(ModelImport, FrameChecksScaleAndBackup) {
    EXPECT_EQ(CheckAnimatedModelFrames({}), kMsgSelectFrames);
    // The limit is 250 entries, and repeated frame numbers count like others.
    EXPECT_EQ(CheckAnimatedModelFrames(std::vector<std::int32_t>(250, 0)), 0);
    EXPECT_EQ(CheckAnimatedModelFrames(std::vector<std::int32_t>(251, 0)), kMsgTooManyFrames);

    ImportWorkingModel work;
    work.model = TwoTriangles(1);
    // Deleting a face also drops the vertices only it used, here 3 of 6. The state before is kept
    // as a backup that can be restored once.
    work.DeleteFaces({1});
    EXPECT_EQ(work.model.faces.size(), 1u);
    EXPECT_EQ(work.model.nVertexCount, 3);
    ASSERT_TRUE(work.HasBackup());
    ASSERT_TRUE(work.RestoreBackup());
    EXPECT_EQ(work.model.faces.size(), 2u);
    EXPECT_EQ(work.model.nVertexCount, 6);
    EXPECT_FALSE(work.RestoreBackup());

    const std::string folder = fixtures::MakeTempFolder("import_create");
    W8Model model = TwoTriangles(1);
    const auto before = model.positions;
    std::wstring error;
    ASSERT_TRUE(CreateMonModel(vl::Utf8ToWide(folder), L"blob", 44, model, {0}, 2.0f, &error));
    EXPECT_EQ(model.positions, before); // the working model stays unscaled
    W8MonModel mon;
    ASSERT_TRUE(mon.Load(fixtures::ReadFile(folder + "/data/monsters/blob.mon"), L"blob", 44, 2));
    EXPECT_EQ(mon.Pao().Meshes()[0].GetVertex(5).x, 4000.0f); // 2 x 2 in thousandths
    EXPECT_FALSE(CreateMonModel(vl::Utf8ToWide(folder), L"blob", 44, model, {}, 1.0f, &error));
    ASSERT_TRUE(CreateItemModel(vl::Utf8ToWide(folder), L"blob", model, 0, 10.0f, true, &error));
    EXPECT_FALSE(fixtures::ReadFile(folder + "/data/items3d/blob.itm").empty());
}

TEST(W8TCAutogenParams, DefaultsAndProjections) {
    const W8TCAutogenParams p;
    EXPECT_EQ(p.fUnitScale, 1.0f);
    EXPECT_EQ(p.nOrientation, 2);
    EXPECT_EQ(p.nEdgeVertex2, 1);
    EXPECT_EQ(p.bUseAverageGradient, 1);
    EXPECT_EQ(TexProjectionU(0, {1, 2, 3}), 3.0f);
    EXPECT_EQ(TexProjectionV(2, {1, 2, 3}), 3.0f);
    EXPECT_EQ(TexProjectionU(3, {1, 2, 3}), 0.0f);
}
