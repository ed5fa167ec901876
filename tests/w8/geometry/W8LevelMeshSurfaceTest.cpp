#include "GeomTestUtil.h"

#include "tests/fixtures/W8MeshFixtures.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8Material.h"

#include <gtest/gtest.h>

using geomtest::MeshFromBytes;
using geomtest::Near;

namespace {

// The upward triangle (0,0,0), (0,0,2), (2,0,0) in edit units with TCs (0,0), (1,0), (0,1).
W8LevelMesh TexturedTriangle() {
    auto desc = fixtures::TriangleSpec();
    desc.positions = {{0, 0, 0}, {0, 0, 1000}, {1000, 0, 0}};
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    mesh.sDescriptor.Reset();
    mesh.sDescriptor.localPoints = mesh.positions;
    mesh.sDescriptor.bValid = 1;
    return mesh;
}

} // namespace

TEST(W8LevelMeshSurface, MaterialIndicesFollowTableEdits) {
    auto desc = fixtures::GridSpec(1, 1, 500);
    desc.material = -1;
    desc.vertexMaterials = {4, 7, 3, 2};
    desc.faceTextures = {-1, 7};
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    mesh.OnMaterialRemoved(3);
    EXPECT_EQ(mesh.vertexMaterials, (std::vector<std::int32_t>{3, 6, 3, 2}));
    mesh.OnMaterialInserted(3);
    EXPECT_EQ(mesh.vertexMaterials, (std::vector<std::int32_t>{4, 7, 4, 2}));
    EXPECT_EQ(mesh.faceTextures, (std::vector<std::int32_t>{-1, 7}));
    EXPECT_EQ(mesh.header.nMaterial, -1);

    std::set<std::int32_t> replaced;
    mesh.SetFaceMaterial(0, 9, replaced);
    mesh.UnifyMixedFaces(9, replaced);
    for (const auto& f : mesh.faceVertices)
        EXPECT_EQ(mesh.vertexMaterials[std::size_t(f[0])], mesh.vertexMaterials[std::size_t(f[1])]);
    EXPECT_EQ(mesh.GetFaceMaterial(1), 9);

    W8LevelMesh uniform = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(1, 1, 500)));
    uniform.SetFaceMaterial(1, 8, replaced);
    EXPECT_EQ(uniform.GetFaceMaterial(0), 8); // the whole mesh changes
}

TEST(W8LevelMeshSurface, TexCoordScaleAngleAndRotation) {
    W8LevelMesh mesh = TexturedTriangle();
    float su, sv;
    mesh.GetTexCoordScale(0, su, sv);
    EXPECT_NEAR(su, 2, 1e-4f);
    EXPECT_NEAR(sv, 2, 1e-4f);
    EXPECT_NEAR(mesh.GetTexCoordAngle(0), 0, 1e-4f);
    mesh.RotateFaceTexCoords({0}, 90);
    EXPECT_TRUE(Near({mesh.texCoords[1].x, mesh.texCoords[1].y, 0}, {0, 1, 0}));
    EXPECT_TRUE(Near({mesh.texCoords[2].x, mesh.texCoords[2].y, 0}, {-1, 0, 0}));

    W8LevelMesh scaled = TexturedTriangle();
    scaled.ScaleFaceTexCoords({0}, 4, 4);
    EXPECT_TRUE(Near({scaled.texCoords[1].x, scaled.texCoords[2].y, 0}, {0.5f, 0.5f, 0}));
}

TEST(W8LevelMeshSurface, SharedTexCoordsMoveOnceAndDetach) {
    auto desc = fixtures::GridSpec(1, 1, 500); // two faces sharing two TCs
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    mesh.MoveFaceUVsTo({0, 1}, 10, 20);
    EXPECT_EQ(mesh.texCoords[1], (vl::Vec2{11, 20})); // shared by both faces, moved once
    EXPECT_EQ(mesh.GetSharedTexCoordCorners(0), 2 | 4);
    EXPECT_EQ(mesh.DetachFaceTexCoords(0), 2);
    EXPECT_EQ(mesh.DetachFaceTexCoords(0), 0);
    EXPECT_EQ(mesh.ShareFaceTexCoords(0, 1), 2);
    EXPECT_EQ(mesh.TexCoordCount(), 4);
}

TEST(W8LevelMeshSurface, PlanesNormalsAndRenderColours) {
    auto desc = fixtures::TriangleSpec();
    desc.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    mesh.ComputeFacePlanes();
    EXPECT_EQ(mesh.facePlanes[0], (vl::Plane{0, 1, 0, 0}));
    mesh.FlipFace(0);
    EXPECT_EQ(mesh.facePlanes[0], (vl::Plane{0, -1, 0, 0}));

    // A ridge: the shared vertex's normal is the normalised sum of both faces' normals.
    fixtures::MeshBlockSpec ridge;
    ridge.positions = {{0, 0, 0}, {0, 0, 1000}, {1000, 1000, 0}, {-1000, 1000, 0}};
    ridge.texCoords = {{0, 0}};
    ridge.faceVertices = {{0, 1, 2}, {0, 3, 1}};
    ridge.faceTexCoords = {{0, 0, 0}, {0, 0, 0}};
    ridge.faceTextures = {1, 1};
    W8LevelMesh r = MeshFromBytes(fixtures::MeshBlockBytes(ridge));
    r.ComputeFacePlanes();
    r.ComputeVertexNormals();
    EXPECT_TRUE(Near(r.normals[0], {0, 1, 0}));
    EXPECT_TRUE(Near(r.normals[2], {-0.70710677f, 0.70710677f, 0}));

    const float sun = 1;
    EXPECT_EQ(MakeMeshVertex({}, {}, {0.2f, 0.2f, 0.2f}, nullptr, {1, 1, 1}, 1).colour, 0xFFB2B2B2u);
    EXPECT_EQ(MakeMeshVertex({}, {}, {0.5f, 0.3f, 0.1f}, &sun, {1, 1, 1}, 1).colour, 0xFFFFE5CCu);
    W8Material glass;
    glass.SetFloat(W8MaterialLayout::kAlpha, 0);
    W8RenderMesh render;
    mesh.header.nMaterial = 0;
    mesh.BuildRenderMesh(render, {glass});
    ASSERT_EQ(render.vertices.size(), 3u);
    EXPECT_EQ(render.vertices[0].colour >> 24, 254u);
}

TEST(W8LevelMeshSplit, KindsAndThresholds) {
    struct Case {
        int kind;
        float threshold;
        std::int32_t faces;
    } cases[] = {{0, 0, 4}, {1, 0, 3}, {2, 0, 2}, {2, 1.6f, 2}, {2, 2.4f, 1}};
    for (const auto& c : cases) {
        W8LevelMesh mesh = TexturedTriangle(); // longest edge 2.83 edit units
        const float area = geomtest::TotalArea(mesh);
        mesh.ComputeFacePlanes();
        const float facing = mesh.facePlanes[0].b;
        EXPECT_EQ(mesh.SplitFaces({0}, c.threshold * 1.4142f, c.kind), c.faces - 1)
            << c.kind << " " << c.threshold;
        EXPECT_EQ(mesh.FaceCount(), c.faces);
        EXPECT_NEAR(geomtest::TotalArea(mesh), area, 1e-4f);
        for (const auto& p : mesh.facePlanes)
            EXPECT_EQ(p.b, facing);
        EXPECT_EQ(mesh.GetBlockSize(), std::int32_t(mesh.GetBlock().size()));
    }
    // Two faces sharing an edge: its midpoint becomes one vertex, each face keeps TCs of its own.
    W8LevelMesh pair = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(1, 1, 500)));
    EXPECT_EQ(pair.SplitFaces({0, 1}, 0, 0), 6);
    EXPECT_EQ(pair.VertexCount(), 4 + 5);
    EXPECT_EQ(pair.TexCoordCount(), 4 + 6);
}

TEST(W8LevelMeshSplit, ForeignVertexOnAnEdgeSplitsIt) {
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(1, 1, 1000)));
    auto other = fixtures::TriangleSpec();
    other.positions = {{500, 0, 0}, {500, 0, -1000}, {1000, 0, -1000}}; // vertex 0 on the first mesh's edge
    const W8LevelMesh neighbour = MeshFromBytes(fixtures::MeshBlockBytes(other));
    std::vector<std::int32_t> faces = {0, 1};
    mesh.SplitFacesAtForeignVertices(faces, 0, {&mesh, &neighbour});
    EXPECT_EQ(mesh.FaceCount(), 3);
    EXPECT_EQ(mesh.VertexCount(), 5);
    EXPECT_EQ(faces.size(), 3u);

    // A vertex closer than 0.5 to an edge's end does not split it.
    W8LevelMesh near = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(1, 1, 1000)));
    other.positions[0] = {0.3f, 0, 0};
    const W8LevelMesh close = MeshFromBytes(fixtures::MeshBlockBytes(other));
    std::vector<std::int32_t> all = {0, 1};
    near.SplitFacesAtForeignVertices(all, 0, {&near, &close});
    EXPECT_EQ(near.FaceCount(), 2);
}

TEST(W8LevelMeshSurface, NeighboursShareTheNormalsOfTheirBorder) {
    // A floor and a wall rising from its edge x = 500: the border vertices get one normal from both sides,
    // the others keep their own face's.
    auto floorSpec = fixtures::GridSpec(1, 1, 500.0f);
    auto wallSpec = fixtures::GridSpec(1, 1, 500.0f);
    for (auto& p : wallSpec.positions)
        p = {500.0f, p[0], p[2]};
    W8LevelMesh floor = geomtest::MeshFromBytes(fixtures::MeshBlockBytes(floorSpec));
    W8LevelMesh wall = geomtest::MeshFromBytes(fixtures::MeshBlockBytes(wallSpec));
    floor.ComputeFacePlanes();
    wall.ComputeFacePlanes();
    const std::vector<const W8LevelMesh*> withWall = {&wall, &floor}, withFloor = {&floor};
    floor.ComputeVertexNormals(&withWall);
    wall.ComputeVertexNormals(&withFloor);
    floor.ComputeVertexNormals(&withWall); // itself in the list counts nothing more
    for (std::int32_t v = 0; v < floor.VertexCount(); ++v) {
        const vl::Vec3 p = floor.positions[std::size_t(v)];
        if (p.x != 500.0f) {
            EXPECT_NEAR(std::fabs(floor.normals[std::size_t(v)].y), 1.0f, 1e-5f);
            continue;
        }
        const auto w = std::find(wall.positions.begin(), wall.positions.end(), p);
        ASSERT_NE(w, wall.positions.end());
        const vl::Vec3 n = floor.normals[std::size_t(v)],
                       m = wall.normals[std::size_t(w - wall.positions.begin())];
        EXPECT_NEAR(n.x, m.x, 1e-5f);
        EXPECT_NEAR(n.y, m.y, 1e-5f);
        EXPECT_NEAR(n.z, m.z, 1e-5f);
        EXPECT_GT(std::fabs(n.x), 0.1f);
        EXPECT_GT(std::fabs(n.y), 0.1f);
    }
}
