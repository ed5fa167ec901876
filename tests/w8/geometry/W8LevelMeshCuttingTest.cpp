/*
 * Checks the operations that cut, split, join and compare level meshes. Positions are stored at
 * 500 units per edit unit: fixtures and planes use stored units, while cube sides, areas and the
 * split size use edit units. After an edit the tests compare total area, face counts and facing,
 * which do not depend on how the pieces happen to be triangulated. The reported block size is
 * compared with the written block as well, since edits change counts and arrays together.
 */
#include "GeomTestUtil.h"

#include "tests/fixtures/W8MeshFixtures.h"
#include "w8/geometry/W8GeometricFigure.h"
#include "w8/geometry/W8LevelMesh.h"

#include <gtest/gtest.h>

using geomtest::Cube;
using geomtest::MeshFromBytes;
using geomtest::TotalArea;

namespace {

// Builds a square, upward facing ground at height 0 with one corner at the origin. Ground(4, 500)
// spans 0 to 2000 stored units on x and z and has 32 faces.
W8LevelMesh Ground(int cells, float cell) {
    return MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(cells, cells, cell)));
}

} // namespace

TEST(W8LevelMeshCutting, GroundCarvedByCubeLosesTheInside) {
    W8LevelMesh ground = Ground(4, 500);          // 4 x 4 edit units
    W8LevelMesh cube = Cube(2, {250, -500, 250}); // x, z from 0.5 to 2.5 edit units
    // The cube covers 2 x 2 of the 16 square edit units, so 12 remain when the outside is kept.
    // With the second argument true the inside is kept instead, and the same cut leaves 4.
    ASSERT_EQ(ground.CutByMesh(cube, false, false, false, false), 1);
    EXPECT_NEAR(TotalArea(ground), 12.0f, 0.01f);
    EXPECT_GT(ground.FaceCount(), 24);
    for (std::int32_t f = 0; f < ground.FaceCount(); ++f) {
        vl::Vec3 c[3];
        ground.GetFaceCorners(f, c, false);
        const vl::Vec3 centre = (c[0] + c[1] + c[2]) / 3.0f;
        // The cube spans 250 to 1250 on both axes. Testing one unit further in leaves room for
        // rounding in pieces that end on the cut.
        EXPECT_FALSE(centre.x > 251 && centre.x < 1249 && centre.z > 251 && centre.z < 1249) << f;
        EXPECT_GT(ground.facePlanes[std::size_t(f)].b, 0.99f) << f; // pieces keep facing up
    }
    EXPECT_EQ(ground.GetBlockSize(), std::int32_t(ground.GetBlock().size()));

    W8LevelMesh inside = Ground(4, 500);
    W8LevelMesh cube2 = Cube(2, {250, -500, 250});
    ASSERT_EQ(inside.CutByMesh(cube2, true, false, false, false), 1);
    EXPECT_NEAR(TotalArea(inside), 4.0f, 0.01f);
}

TEST(W8LevelMeshCutting, CutterAwayDeletesNothingOrAllButOne) {
    W8LevelMesh ground = Ground(2, 500);
    W8LevelMesh far = Cube(1, {5000, 5000, 5000});
    EXPECT_EQ(ground.CutByMesh(far, false, false, false, false), 0);
    EXPECT_EQ(ground.FaceCount(), 8);
    // Keeping the inside of a cutter that touches nothing would delete all eight faces, but a mesh
    // holds on to its last face, so one is left and the call still reports a change.
    EXPECT_EQ(ground.CutByMesh(far, true, false, false, false), 1);
    EXPECT_EQ(ground.FaceCount(), 1);
}

TEST(W8LevelMeshCutting, SplitFaceByPlaneAddsPiecesWithTheSameWinding) {
    // A plane through two edges leaves a triangle and a quad, and the quad needs two faces, hence
    // three. Through a corner only one new point arises, hence two. In the last case the whole
    // triangle lies on one side of the plane.
    struct Case {
        vl::Plane plane;
        std::int32_t faces;
    } cases[] = {
        {{1, 0, 0, -250}, 3}, // through two edges
        {{1, 0, -1, 0}, 2},   // through corner 0 and the opposite edge
        {{1, 0, 0, 5000}, 1}, // misses
    };
    for (const auto& c : cases) {
        W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::TriangleSpec()));
        const float area = TotalArea(mesh);
        mesh.ComputeFacePlanes();
        const float facing = mesh.facePlanes[0].b; // this triangle faces down
        mesh.SplitFaceByPlane(0, c.plane, 0.5f);
        EXPECT_EQ(mesh.FaceCount(), c.faces);
        mesh.ComputeFacePlanes();
        for (const auto& p : mesh.facePlanes)
            EXPECT_EQ(p.b, facing);
        // Pieces that overlapped or left a gap would change the sum, even where their number is
        // right.
        EXPECT_NEAR(TotalArea(mesh), area, 1e-4f);
        EXPECT_EQ(mesh.GetBlockSize(), std::int32_t(mesh.GetBlock().size()));
    }
}

TEST(W8LevelMeshCutting, AppendReusesSharedBorderAndMergesMaterials) {
    auto left = fixtures::GridSpec(1, 1, 500);
    auto right = fixtures::GridSpec(1, 1, 500);
    for (auto& p : right.positions)
        p[0] += 500;
    W8LevelMesh a = MeshFromBytes(fixtures::MeshBlockBytes(left));
    const W8LevelMesh b = MeshFromBytes(fixtures::MeshBlockBytes(right));
    // Each side has 4 vertices, 4 texture coordinates and 2 faces. The two vertices on the border
    // x = 500 coincide and are stored once, giving 4 + 4 - 2 = 6, while the texture coordinates
    // are simply added up to 8.
    a.Append(b);
    EXPECT_EQ(a.VertexCount(), 6);
    EXPECT_EQ(a.TexCoordCount(), 8);
    EXPECT_EQ(a.FaceCount(), 4);
    EXPECT_EQ(a.header.nMaterial, 3);

    right.material = 6;
    W8LevelMesh c = MeshFromBytes(fixtures::MeshBlockBytes(left));
    c.Append(MeshFromBytes(fixtures::MeshBlockBytes(right)));
    // Materials 3 and 6 cannot share the single header value, so the header goes to -1 and the
    // materials move into the per-vertex array.
    EXPECT_EQ(c.header.nMaterial, -1);
    // Without vertex materials on either side the border is shared all the same.
    EXPECT_EQ(c.VertexCount(), 6);
    EXPECT_EQ(std::set<std::int32_t>(c.vertexMaterials.begin(), c.vertexMaterials.end()),
              (std::set<std::int32_t>{3, 6}));
    EXPECT_EQ(c.GetBlockSize(), std::int32_t(c.GetBlock().size()));
    EXPECT_EQ(c.IntersectsMesh(b), 1);
    EXPECT_EQ(c.IntersectsMesh(Cube(1, {50000, 0, 0})), 0);
}

TEST(W8LevelMeshCutting, SplitBySizeMovesTheUpperPart) {
    // A strip of 20 cells, 50 edit units each, along x: 1000 x 0 x 50 edit units.
    auto desc = fixtures::GridSpec(1, 20, 25000);
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    W8Box box;
    mesh.GetBounds(box, true);
    W8LevelMesh out;
    ASSERT_EQ(mesh.SplitBySize(box, 100, out), 1);
    // A length of 1000 with a limit of 100 gives 11 parts, so the cut lies at 1000 / 11 = 90.9
    // edit units, about 45455 stored. Vertices lie at multiples of 25000, so both bounds below
    // meet at 50000: two cells are kept and eighteen move to the other mesh.
    const float cut = 1000.0f / 11 * 500; // stored units
    W8Box kept, moved;
    mesh.GetBounds(kept, false);
    out.GetBounds(moved, false);
    EXPECT_LE(kept.max.x, cut + 25000);
    EXPECT_GE(moved.min.x, cut);
    EXPECT_EQ(mesh.FaceCount() + out.FaceCount(), 40);
    // The caller's box, in edit units, is shrunk to the part that stays, so it can be used for the
    // next split without being measured again.
    EXPECT_FLOAT_EQ(box.max.x, kept.max.x / 500);

    W8LevelMesh single = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::TriangleSpec()));
    W8Box b{{0, 0, 0}, {1000, 1000, 1000}};
    // The box claims a size far above the limit, yet a single face cannot be shared out between
    // two meshes.
    EXPECT_EQ(single.SplitBySize(b, 1, out), 0);
}

TEST(W8LevelMeshCutting, ContactWithinTheBoxesAgreesWithEveryPair) {
    // A ground and cubes placed apart, touching, just within and just beyond the contact tolerance.
    const W8LevelMesh ground = Ground(4, 500);
    // The cube has a side of 500 stored units. Gaps of 4.5 above the ground and 3 beside it still
    // count as contact, and a gap of 6 does not.
    const struct {
        vl::Vec3 origin;
        std::int32_t touches;
    } cases[] = {{{250, -250, 250}, 1}, {{250, 0, 250}, 1},  {{250, 4.5f, 250}, 1},
                 {{250, 6, 250}, 0},    {{2003, 0, 250}, 1}, {{9000, 0, 0}, 0}};
    for (const auto& c : cases) {
        const W8LevelMesh cube = Cube(1, c.origin);
        W8Box a, b;
        ground.GetBounds(a, true);
        cube.GetBounds(b, true);
        EXPECT_EQ(ground.IntersectsMesh(cube), c.touches) << c.origin.x << " " << c.origin.y;
        // The overload with boxes may use them to skip pairs, but it must not lose a contact that
        // exists only through the tolerance. The boxes are passed in edit units.
        EXPECT_EQ(ground.IntersectsMesh(cube, a, b), c.touches) << c.origin.x << " " << c.origin.y;
    }
}
