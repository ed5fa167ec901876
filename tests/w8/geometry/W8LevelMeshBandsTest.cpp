/*
 * Checks how a level mesh is cut at the heights of its texturing bands and then given materials
 * and texture coordinates. TextureByHeightBands does the whole job, returns the number of faces
 * added and collects the materials used; SplitAtBandHeights does only the cutting. Bands are given
 * in edit units and compared with the descriptor's local points, which are in stored units, hence
 * the factor 0.002 throughout. Where the cutter is called directly, the test fills in the
 * descriptor first.
 */
#include "GeomTestUtil.h"

#include "tests/fixtures/W8MeshFixtures.h"
#include "w8/geometry/W8GeometricFigure.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8TexturingInfo.h"

#include <gtest/gtest.h>

#include <cmath>

using geomtest::MeshFromBytes;
using geomtest::TotalArea;

namespace {

// Places a mesh with the identity transform, so its local points are its positions.
void PlaceAsIs(W8LevelMesh& mesh) {
    mesh.sDescriptor.Reset();
    mesh.sDescriptor.localPoints = mesh.positions;
    mesh.sDescriptor.bValid = 1;
}

} // namespace

// The default surface has 10 x 10 cells of two faces. All of it lies within one band, so nothing
// is cut, and the coordinates are simply x and z in edit units.
TEST(W8LevelMeshBands, DefaultRulesTextureAFlatSurfaceAsGround) {
    W8GeometricFigure surface;
    surface.nType = W8GeometricFigure::kSurface;
    W8LevelMesh mesh;
    ASSERT_EQ(mesh.BuildFromGeometricFigure(surface, false), 1);
    ASSERT_EQ(mesh.FaceCount(), 200);
    W8TexturingInfo info;
    info.SetDefaults();
    std::set<std::int32_t> materials;
    EXPECT_EQ(mesh.TextureByHeightBands(info, materials), 0);
    EXPECT_EQ(materials, (std::set<std::int32_t>{3}));
    const auto& local = mesh.GetDescriptor().localPoints;
    for (std::int32_t f = 0; f < mesh.FaceCount(); ++f) {
        EXPECT_EQ(mesh.faceTextures[std::size_t(f)], 3);
        for (int k = 0; k < 3; ++k) {
            const vl::Vec3 p = local[std::size_t(mesh.faceVertices[std::size_t(f)][std::size_t(k)])] * 0.002f;
            const vl::Vec2 uv =
                mesh.texCoords[std::size_t(mesh.faceTexCoords[std::size_t(f)][std::size_t(k)])];
            EXPECT_NEAR(uv.x, p.x, 1e-4f);
            EXPECT_NEAR(uv.y, p.z, 1e-4f);
        }
    }
}

TEST(W8LevelMeshBands, SlopeIsCutAtEveryBandHeightWithFreshPlanes) {
    // A ramp from -4.2 to 4.2 edit units about its centre: it crosses every default band height between.
    auto desc = fixtures::GridSpec(3, 6, 500);
    // Columns rise by 700 stored units, or 1.4 edit units: -4.2, -2.8, -1.4, 0, 1.4, 2.8, 4.2.
    // None falls on a band height of -4, -2, 2 or 4, so real cuts are needed. The extra 7 sets
    // stored heights apart from those measured about the centre.
    for (auto& p : desc.positions)
        p[1] = (p[0] / 500.0f - 3.0f) * 700.0f + 7.0f;
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    mesh.ComputeFacePlanes();
    const float area = TotalArea(mesh);
    W8TexturingInfo info;
    info.SetDefaults();
    // With shifting on, the ends at 4.2 could be moved onto the height 4 instead of being cut,
    // which would change the area.
    info.bShiftVertices = 0;
    std::set<std::int32_t> materials;
    const std::int32_t added = mesh.TextureByHeightBands(info, materials);
    EXPECT_GT(added, 0);
    EXPECT_EQ(mesh.FaceCount(), 36 + added);
    // Cutting only divides faces, so the total area must stay the same.
    EXPECT_NEAR(TotalArea(mesh), area, 0.01f);
    // Four heights separate five bands, and the ramp reaches all of them.
    EXPECT_EQ(materials.size(), 5u);
    // Band heights apply to the placement's local points.
    const float heights[] = {-4, -2, 2, 4};
    const auto& local = mesh.GetDescriptor().localPoints;
    for (std::int32_t f = 0; f < mesh.FaceCount(); ++f) {
        vl::Vec3 c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = local[std::size_t(mesh.faceVertices[std::size_t(f)][std::size_t(k)])] * 0.002f;
        for (float h : heights) {
            // The margin of 0.01 lets corners lying on the height count as neither above nor
            // below; only a face with corners on both sides fails.
            const bool above = c[0].y > h + 0.01f || c[1].y > h + 0.01f || c[2].y > h + 0.01f;
            const bool below = c[0].y < h - 0.01f || c[1].y < h - 0.01f || c[2].y < h - 0.01f;
            EXPECT_FALSE(above && below) << "face " << f << " crosses " << h;
        }
        vl::Vec3 s[3];
        mesh.GetFaceCorners(f, s, false);
        const vl::Plane expected = vl::PlaneFromPoints(s[0], s[1], s[2]);
        const vl::Plane& plane = mesh.facePlanes[std::size_t(f)];
        // Cut faces need planes matching their new corners. The d term scales with the stored
        // coordinates, which run to thousands, so its tolerance is wider.
        EXPECT_NEAR(plane.a, expected.a, 1e-4f) << f;
        EXPECT_NEAR(plane.b, expected.b, 1e-4f) << f;
        EXPECT_NEAR(plane.d, expected.d, 0.5f) << f;
    }
    EXPECT_EQ(mesh.GetBlockSize(), std::int32_t(mesh.GetBlock().size()));
}

TEST(W8LevelMeshBands, FaceAcrossABandIsCutIntoFivePieces) {
    W8TexturingInfo info;
    // The band from 0 to 1 lies between stored heights 0 and 500.
    info.conditions = {W8TexturingCondition(u"Band", 0, 1, 0, 90, 1, 0)};
    info.bShiftVertices = 0;
    // Corner A above the band, B and C below it: case 1a.
    auto desc = fixtures::TriangleSpec();
    desc.positions = {{0, 1500, 0}, {1000, -500, 0}, {0, -600, 1000}};
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    PlaceAsIs(mesh);
    // Both heights cut the two edges that leave A. That gives a triangle above 500, a quad between
    // the heights and a quad below 0, each quad being two faces: 1 + 2 + 2 = 5, four more than
    // before.
    EXPECT_EQ(mesh.SplitAtBandHeights(info), 4);
    EXPECT_EQ(mesh.FaceCount(), 5);

    // Snapping: a corner 0.2 below the top height moves onto it, one already on it is not counted.
    info.bShiftVertices = 1;
    auto flat = fixtures::TriangleSpec();
    flat.positions = {{0, 400, 0}, {1000, 500, 0}, {0, 500, 1000}};
    W8LevelMesh snapped = MeshFromBytes(fixtures::MeshBlockBytes(flat));
    PlaceAsIs(snapped);
    EXPECT_EQ(snapped.SplitAtBandHeights(info), 0);
    // The corner at 400 is moved to 500 in the stored positions as well, after which the face only
    // touches the band height and needs no cut.
    EXPECT_NEAR(snapped.positions[0].y, 500, 1e-3f);
}

TEST(W8LevelMeshBands, SharedWallCoordinatesAreShiftedOnce) {
    // A vertical wall of two faces sharing two vertices and their texture coordinates.
    fixtures::MeshBlockSpec s;
    s.positions = {{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}};
    s.texCoords.assign(4, {0, 0});
    s.faceVertices = {{0, 2, 1}, {1, 2, 3}};
    // Using the same indices for both lets the loop below compare coordinate v with vertex v.
    s.faceTexCoords = s.faceVertices;
    s.faceTextures = {1, 1};
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(s));
    W8TexturingInfo info;
    info.bShiftVertices = 0;
    // The band from -100 to 100 reaches far beyond the wall, which is 2 edit units high, so no cut
    // adds vertices.
    info.conditions = {
        W8TexturingCondition(u"Wall", -100, 100, 0, 90, 9, W8TexturingCondition::kWall, 0, 0.5f)};
    std::set<std::int32_t> materials;
    mesh.TextureByHeightBands(info, materials);
    const auto& local = mesh.GetDescriptor().localPoints;
    for (std::int32_t v = 0; v < 4; ++v)
        EXPECT_NEAR(mesh.texCoords[std::size_t(v)].y, local[std::size_t(v)].y * 0.002f + 0.5f, 1e-5f) << v;
    EXPECT_EQ(materials, (std::set<std::int32_t>{9}));
}
