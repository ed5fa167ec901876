/*
 * Checks edits of single faces and vertices, and building a mesh from arrays or from a model mesh.
 * Most tests start from a small mesh read from fixture bytes, change it, and then compare the
 * renumbered indices and counts. Deleting or merging elements shifts the indices behind them, so
 * callers must not keep old indices across an edit. Material storage is the other shared concern:
 * one header value serves a uniform mesh, and -1 with a per-vertex array serves a mixed one.
 */
#include "GeomTestUtil.h"

#include "tests/fixtures/W8MeshFixtures.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8ModelGeometry.h"

#include <gtest/gtest.h>

using geomtest::MeshFromBytes;

namespace {

// Three faces in a fan around vertex 0, each with TCs of its own.
W8LevelMesh Fan() {
    fixtures::MeshBlockSpec s;
    s.positions = {{0, 0, 0}, {1000, 0, 0}, {1000, 0, 1000}, {0, 0, 1000}, {-1000, 0, 1000}};
    s.texCoords.assign(9, {0, 0});
    s.faceVertices = {{0, 2, 1}, {0, 3, 2}, {0, 4, 3}};
    s.faceTexCoords = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    s.faceTextures = {1, 2, 3};
    return MeshFromBytes(fixtures::MeshBlockBytes(s));
}

} // namespace

TEST(W8LevelMeshEdit, DeleteFacesKeepsTheLastFaceAndIgnoresBadEntries) {
    W8LevelMesh all = Fan();
    // Faces are deleted from the highest index down, so lower indices stay valid while the list is
    // worked through, and the deletion stops when one face is left.
    all.DeleteFaces({0, 1, 2});
    ASSERT_EQ(all.FaceCount(), 1);
    EXPECT_EQ(all.faceTextures[0], 1); // faces 2 and 1 went, face 0 stayed

    W8LevelMesh mesh = Fan();
    std::set<std::int32_t> materials;
    // Face 2 listed twice and two indices outside the mesh: only face 2 goes.
    const std::int32_t bytes = mesh.DeleteFaces({2, 7, 2, -1}, &materials);
    EXPECT_EQ(mesh.FaceCount(), 2);
    EXPECT_EQ(mesh.VertexCount(), 4);   // vertex 4 was used by face 2 only
    EXPECT_EQ(mesh.TexCoordCount(), 6); // and its three TCs
    // The return value is the number of block bytes saved: one face of 44, one vertex of 36 and
    // three texture coordinates of 8, which is 104.
    EXPECT_EQ(bytes, 44 + 36 + 3 * 8);
    EXPECT_EQ(materials, (std::set<std::int32_t>{3}));
    EXPECT_EQ(mesh.GetBlockSize(), std::int32_t(mesh.GetBlock().size()));

    W8LevelMesh list = Fan();
    // None of the entries names a face of the mesh, so nothing is saved and nothing changes.
    EXPECT_EQ(list.DeleteFaces({5, 5, 9}), 0);
    EXPECT_EQ(list.FaceCount(), 3);
}

TEST(W8LevelMeshEdit, CollapseVertexRemovesTheFacesOfTheEdge) {
    W8LevelMesh mesh = Fan();
    std::vector<std::int32_t> removed;
    // Edge 0-3 belongs to faces 1 and 2. Both would lose their area when its ends become one
    // vertex, so they are removed, and face 0 is the one left over. The removed list holds the
    // face numbers from before the edit.
    ASSERT_EQ(mesh.CollapseVertex(3, 0, removed), 1);
    EXPECT_EQ(removed, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(mesh.FaceCount(), 1);
    // Vertices that lost their last face are dropped, so the remaining corners have to be
    // renumbered to fit the shorter array.
    for (const auto& t : mesh.faceVertices)
        for (auto c : t)
            EXPECT_LT(c, mesh.VertexCount());

    auto single = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::TriangleSpec()));
    // Collapsing an edge of the only face would leave a mesh without faces, so the call is
    // refused.
    EXPECT_EQ(single.CollapseVertex(1, 0, removed), 0);
}

TEST(W8LevelMeshEdit, WeldMergesIntoTheSurvivorOnly) {
    fixtures::MeshBlockSpec s;
    // Vertices 1 and 2 lie 0.3 and 0.6 from vertex 0 (and 0.3 from each other).
    s.positions = {{0, 0, 0}, {0.3f, 0, 0}, {0.6f, 0, 0}, {0, 0, 1000}};
    s.texCoords = {{0, 0}};
    s.faceVertices = {{0, 1, 3}, {1, 2, 3}};
    s.faceTexCoords = {{0, 0, 0}, {0, 0, 0}};
    s.faceTextures = {1, 1};
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(s));
    // Vertex 1 is merged into vertex 0. Vertex 2 lies within reach of vertex 1 but not of the
    // survivor, so it stays; otherwise a row of close vertices could shrink to one point step by
    // step.
    EXPECT_EQ(mesh.WeldVertices(), 1);
    EXPECT_EQ(mesh.VertexCount(), 3);
    // Old vertices 0, 2 and 3 are now 0, 1 and 2. The first face keeps its place although two of
    // its corners are the same vertex: welding does not delete faces.
    EXPECT_EQ(mesh.faceVertices[0], (IndexTriple{0, 0, 2}));
    EXPECT_EQ(mesh.faceVertices[1], (IndexTriple{0, 1, 2}));
}

TEST(W8LevelMeshEdit, FindOrAssignMatchesOnlyExistingVertices) {
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::TriangleSpec()));
    const vl::Vec3 points[] = {{1000.4f, 0, 0}, {5, 5, 5}, {5, 5, 5}};
    std::vector<std::int32_t> idx;
    // The first point lies 0.4 from vertex 1 and takes its index. The two equal points match no
    // existing vertex and get 3 and 4, since new points are not compared with one another. The
    // return value counts the new ones.
    EXPECT_EQ(mesh.FindOrAssignVertices(points, nullptr, nullptr, idx), 2);
    EXPECT_EQ(idx, (std::vector<std::int32_t>{1, 3, 4}));
    // The grid path for many points gives the same answers.
    std::vector<vl::Vec3> many(20, vl::Vec3{5, 5, 5});
    many[7] = {0, 0, 999.6f};
    EXPECT_EQ(mesh.FindOrAssignVertices(many, nullptr, nullptr, idx), 19);
    EXPECT_EQ(idx[7], 2);
    // Numbering starts at 3 again, so the call above only handed out indices and added no
    // vertices. Points 0 to 6 take 3 to 9, point 7 matches vertex 2 and uses up no number, and
    // point 8 gets 10.
    EXPECT_EQ(idx[8], 10);
}

TEST(W8LevelMeshEdit, CopyFaceIntoEmptyMeshBuildsOneTriangle) {
    auto desc = fixtures::TriangleSpec();
    desc.flags = 0x100;
    W8LevelMesh source = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    W8LevelMesh target;
    target.CopyFaceFrom(source, 0);
    EXPECT_EQ(target.VertexCount(), 3);
    // The sun light of the source comes along: 208 bytes for a triangle plus 3 x 4 for the light
    // values.
    EXPECT_EQ(target.GetBlockSize(), 220);
    EXPECT_EQ(target.header.nMaterial, 3);
    EXPECT_EQ(target.faceTextures[0], 5);
    EXPECT_EQ(target.sunLight, source.sunLight);

    // A face of another material turns the target to per-vertex materials.
    auto other = fixtures::TriangleSpec();
    other.material = 8;
    // Positions away from the first face keep vertices from being shared, so each face brings
    // three of its own to the material list.
    other.positions = {{5000, 0, 0}, {6000, 0, 0}, {5000, 0, 1000}};
    W8LevelMesh second = MeshFromBytes(fixtures::MeshBlockBytes(other));
    target.CopyFaceFrom(second, 0);
    EXPECT_EQ(target.header.nMaterial, -1);
    EXPECT_EQ(target.vertexMaterials, (std::vector<std::int32_t>{3, 3, 3, 8, 8, 8}));
    EXPECT_EQ(target.GetFaceMaterial(1), 8);
}

TEST(W8LevelMeshEdit, LongestEdgeOfEquilateralTriangleIsEdgeZero) {
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::TriangleSpec()));
    // All sides are 1000 stored units long, or 2 edit units, up to rounding in the third corner.
    // Tiny differences must not decide, so the first edge wins the tie.
    mesh.positions = {{0, 0, 0}, {1000, 0, 0}, {500, 0, 866.0254f}};
    int edge = -1;
    EXPECT_NEAR(mesh.GetLongestEdge(0, &edge), 2.0f, 1e-3f);
    EXPECT_EQ(edge, 0);
    // A face index outside the mesh gives length or area 0 instead of reading past the arrays.
    EXPECT_EQ(mesh.GetLongestEdge(4, &edge), 0);
    EXPECT_EQ(mesh.GetFaceArea(-1), 0);
}

TEST(W8LevelMeshBuild, ArraysDecideUniformMaterialAndKeepHeaderLinks) {
    const IndexTriple fv{0, 1, 2}, ft{0, 0, 0};
    const std::int32_t texture = 1;
    const vl::Vec2 tc{};
    const vl::Vec3 points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const std::int32_t same[3] = {7, 7, 7}, mixed[3] = {7, 7, 2};
    W8LevelMesh mesh;
    // The counts are passed as faces, vertices, texture coordinates. Three equal materials
    // collapse into the header value, so no per-vertex array is stored and the block takes 192
    // bytes.
    mesh.BuildFromArrays(1, 3, 1, &fv, &ft, &texture, &tc, points, same, false);
    EXPECT_EQ(mesh.header.nMaterial, 7);
    EXPECT_TRUE(mesh.vertexMaterials.empty());
    EXPECT_EQ(mesh.GetBlockSize(), 32 + 108 + 8 + 44);

    // The links are set between two builds, because a rebuild replaces the geometry but has to
    // leave the mesh's relations to other meshes alone.
    mesh.header.nParentMesh = 4;
    mesh.header.nChildMesh = 6;
    mesh.BuildFromArrays(1, 3, 1, &fv, &ft, &texture, &tc, points, mixed, true);
    EXPECT_EQ(mesh.header.nMaterial, -1);
    EXPECT_EQ(mesh.vertexMaterials.size(), 3u);
    EXPECT_EQ(mesh.header.nParentMesh, 4);
    EXPECT_EQ(mesh.header.nChildMesh, 6);
    EXPECT_TRUE(mesh.HasSunLight());
    EXPECT_EQ(mesh.sunLight.size(), 3u);
    // Building leaves the planes zeroed. Code that needs them has to call ComputeFacePlanes first.
    for (const auto& p : mesh.facePlanes)
        EXPECT_EQ(p, vl::Plane{});
}

TEST(W8LevelMeshBuild, ModelMeshSharesVerticesAndBitIdenticalTexCoords) {
    W8LevelMeshSource src;
    src.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    W8MeshFace a, b;
    a.v = {0, 1, 2};
    a.uv = {vl::Vec2{0, 0}, vl::Vec2{1, 0}, vl::Vec2{0, 1}};
    a.material = 4;
    b.v = {1, 3, 2};
    // The first and third corners repeat positions and texture coordinates of face a. In the
    // third, -0.0f compares equal to 0 but has different bits, so the total is 3 + 2 texture
    // coordinates and not 4.
    b.uv = {vl::Vec2{1, 0}, vl::Vec2{1, 1}, vl::Vec2{-0.0f, 1}};
    b.material = 4;
    src.faces = {a, b};
    W8LevelMesh mesh;
    mesh.BuildFromModelMesh(src, false);
    EXPECT_EQ(mesh.VertexCount(), 4);
    EXPECT_EQ(mesh.TexCoordCount(), 5); // (-0, 1) is not (0, 1)
    EXPECT_EQ(mesh.header.nMaterial, 4);

    src.faces[1].material = 9; // the shared vertices now carry two materials
    mesh.BuildFromModelMesh(src, false);
    // A vertex stores one material, so the two shared vertices are doubled: 4 + 2 = 6.
    EXPECT_EQ(mesh.VertexCount(), 6);
    EXPECT_EQ(mesh.header.nMaterial, -1);

    // Export and rebuild keep a placed mesh where it is.
    mesh.Translate({100, 0, 0});
    const auto before = mesh.positions;
    W8ModelGeometry g;
    mesh.ExportToModelGeometry(g);
    // Feeds the exported geometry back through the same builder. The offset of 100 has to survive
    // both directions, whether it is held in the placement or in the points.
    W8LevelMeshSource again;
    again.positions = g.positions;
    again.vertexMaterials = g.vertexMaterials;
    again.faces = g.faces;
    mesh.BuildFromModelMesh(again, false);
    ASSERT_EQ(mesh.positions.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(geomtest::Near(mesh.positions[i], before[i]));
}
