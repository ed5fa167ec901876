/*
 * Checks how a mesh is placed: a descriptor holds local points, a principal direction and a
 * transform, and the mesh positions are regenerated from them. Moving, scaling, turning and
 * mirroring go through this placement, so a change made directly to positions must also be written
 * back to the local points. The conversion has an inverse as long as no scale factor is 0.
 * Comparisons allow a small tolerance, because regenerating positions rounds them.
 */
#include "GeomTestUtil.h"

#include "tests/fixtures/W8MeshFixtures.h"
#include "w8/geometry/W8LevelMesh.h"

#include <gtest/gtest.h>

#include <cmath>

using geomtest::MeshFromBytes;
using geomtest::Near;

namespace {

// Replaces the positions of the fixture triangle and leaves its texture coordinates, material and
// indices as they are.
W8LevelMesh Triangle(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c) {
    auto desc = fixtures::TriangleSpec();
    desc.positions = {{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}};
    return MeshFromBytes(fixtures::MeshBlockBytes(desc));
}

} // namespace

TEST(W8LevelMeshPlacement, DescriptorTakesCentroidAndLongestHorizontalDirection) {
    W8LevelMesh mesh = Triangle({0, 0, 0}, {4, 0, 0}, {0, 0, 1});
    const auto& d = mesh.GetDescriptor();
    EXPECT_TRUE(Near(d.sTransform.vShift, {4.0f / 3, 0, 1.0f / 3}));
    // The longest edge runs from (4, 0, 0) to (0, 0, 1), so its length is the root of 16 + 1 and
    // the direction is (-4, 0, 1) divided by it.
    const float r = std::sqrt(17.0f);
    EXPECT_TRUE(Near(d.vDirection, {-4 / r, 0, 1 / r}));
    // Regenerating from the new placement keeps every position up to rounding.
    EXPECT_TRUE(Near(mesh.positions[1], {4, 0, 0}));

    // With all corners on one upright line no edge has a horizontal part to normalise, so the x
    // axis is used.
    W8LevelMesh vertical = Triangle({0, 0, 0}, {0, 5, 0}, {0, 9, 0});
    EXPECT_EQ(vertical.GetDescriptor().vDirection, (vl::Vec3{1, 0, 0}));
}

TEST(W8LevelMeshPlacement, NearlyParallelEdgesShareOneDirection) {
    // Many slightly different edge directions along x (within the equivalence tolerance) outweigh one
    // long edge along z; a comparator that is not a strict weak order could split them apart.
    auto desc = fixtures::GridSpec(1, 40, 100);
    // A shift of 0.001 over a cell of 100 turns an edge by only 0.00001 radians, far too little to
    // count as a direction of its own.
    for (std::size_t i = 0; i < desc.positions.size(); ++i)
        desc.positions[i][2] += (i % 2) ? 0.001f : 0.0f;
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    const vl::Vec3 d = mesh.GetDescriptor().vDirection;
    // An edge can be walked either way, so the sign of the direction is left open.
    EXPECT_NEAR(std::fabs(d.x), 1.0f, 1e-4f);
}

TEST(W8LevelMeshPlacement, ScaleActsAlongThePrincipalDirection) {
    W8LevelMeshDescriptor d;
    // The first scale factor belongs to the principal direction and not to the x axis. With the
    // direction along x the point becomes (2, 1, 1), with the direction along z (1, 1, 2), before
    // the shift of 10 is added.
    d.sTransform.vScale = {2, 1, 1};
    d.sTransform.vShift = {10, 0, 0};
    d.localPoints = {{1, 1, 1}};
    vl::Vec3 out;
    d.ApplyToPositions(&out);
    EXPECT_TRUE(Near(out, {12, 1, 1}));
    d.vDirection = {0, 0, 1};
    d.ApplyToPositions(&out);
    EXPECT_TRUE(Near(out, {11, 1, 2}));
}

TEST(W8LevelMeshPlacement, WorldToLocalIsTheExactInverse) {
    W8LevelMeshDescriptor d;
    d.vDirection = vl::Vec3Normalize({1, 0, 1});
    // Non-uniform scaling and turning do not commute, so an inverse that undoes the steps in the
    // wrong order fails here, while it could pass with equal factors.
    d.sTransform.vScale = {3, 0.5f, 2}; // non-uniform, turned direction
    d.sTransform.vRAxis = {0, 1, 0};
    d.sTransform.fRAngle = 0.7f;
    d.sTransform.vShift = {5, -2, 8};
    d.localPoints = {{1, 2, 3}, {-4, 0.5f, 7}};
    vl::Vec3 world[2];
    d.ApplyToPositions(world);
    for (int k = 0; k < 2; ++k) {
        vl::Vec3 p = world[k];
        ASSERT_TRUE(d.WorldToLocal(p));
        EXPECT_TRUE(Near(p, d.localPoints[std::size_t(k)], 1e-4f));
    }
    // A flattened mesh cannot be unflattened: the conversion is refused and the point left alone.
    d.sTransform.vScale = {1, 0, 1};
    vl::Vec3 p{1, 2, 3};
    EXPECT_FALSE(d.WorldToLocal(p));
    EXPECT_EQ(p, (vl::Vec3{1, 2, 3}));
    W8Transform t;
    t.vScale = {0, 1, 1};
    EXPECT_FALSE(t.Invert());
    EXPECT_EQ(t.vScale.x, 0);
}

TEST(W8LevelMeshPlacement, MirrorTwiceRestoresPositionsAndWinding) {
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(2, 2, 300)));
    const auto before = mesh.positions;
    const auto faces = mesh.faceVertices;
    mesh.Mirror(3);
    // Mirroring alone would turn the faces inside out, so the corner order is reversed along with
    // the positions. The second call has to undo both.
    EXPECT_NE(mesh.faceVertices, faces);
    mesh.Mirror(3);
    EXPECT_EQ(mesh.faceVertices, faces);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(Near(mesh.positions[i], before[i], 1e-3f));
}

TEST(W8LevelMeshPlacement, ScaleToEdgeLengthAndRotateAboutPoint) {
    W8LevelMesh mesh = Triangle({0, 0, 0}, {1000, 0, 0}, {0, 0, 1000});
    mesh.GetDescriptor(); // placing the mesh may round the positions
    const float current = vl::Vec3Length(mesh.positions[1] - mesh.positions[0]);
    // The requested length is the present one, so there is nothing to change and the call returns
    // 0.
    EXPECT_EQ(mesh.ScaleToEdgeLength(0, 1, current), 0);
    EXPECT_EQ(mesh.ScaleToEdgeLength(0, 1, 2000), 1);
    // Going from 1000 to 2000 scales all three axes by 2, which keeps the shape, and not only the
    // measured edge.
    EXPECT_TRUE(Near(mesh.sDescriptor.sTransform.vScale, {2, 2, 2}));
    EXPECT_NEAR(vl::Vec3Length(mesh.positions[1] - mesh.positions[0]), 2000, 0.05f);
    EXPECT_EQ(mesh.ScaleToEdgeLength(0, 0, 5), 0); // no length between a vertex and itself

    const vl::Vec3 pivot = mesh.positions[2];
    mesh.RotateAboutPoint(pivot, {0, 1, 0}, 1.1f);
    // A vertex at the pivot stays put, and a pure turn leaves edge lengths alone.
    EXPECT_TRUE(Near(mesh.positions[2], pivot, 0.01f));
    EXPECT_NEAR(vl::Vec3Length(mesh.positions[1] - mesh.positions[0]), 2000, 0.05f);
}

TEST(W8LevelMeshPlacement, MovedVertexWritesItsLocalPointBack) {
    W8LevelMesh mesh = Triangle({0, 0, 0}, {1000, 0, 0}, {0, 0, 1000});
    // Unequal scaling makes local and world offsets differ, so the moved vertex has to be
    // converted back through the inverse placement.
    mesh.SetScale(2, 1, 3);
    mesh.MoveVertices({0, 50, 0}, {1});
    const vl::Vec3 moved = mesh.positions[1];
    // Without the write-back, vertex 1 would drop back by 50 here.
    mesh.Translate({0, 0, 0}); // regenerates every position from the local points
    EXPECT_TRUE(Near(mesh.positions[1], moved, 0.01f));
}
