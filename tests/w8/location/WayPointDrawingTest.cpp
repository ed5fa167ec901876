/*
 * Checks how the way point file becomes one line-list mesh plus appended materials, first through
 * DrawWayPoints directly and then through the location's 3D entities. The direct test feeds a
 * small network in which most links must be skipped, and compares the surviving vertices, the mesh
 * position and the material bytes. The entity test shows where that mesh ends up: index 0 of kind
 * 27 carries the whole network, while index 1 gets a proxy shape.
 */
#include "w8/location/WayPointDrawing.h"

#include "render/W83DDevice.h"
#include "render/W83DMesh.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8LevelFixtures.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/location/W8LocationEntity3D.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace M = W8MaterialLayout;

// A failed SetBuffer is reported with EXPECT_TRUE because the ASSERT macros need a function
// returning void. The test then goes on with the way points as they are.
CW8LevelWPT Attach(const std::vector<std::uint8_t>& bytes) {
    CW8LevelWPT wpt;
    wpt.Attach({}, 0);
    EXPECT_TRUE(wpt.SetBuffer(bytes));
    return wpt;
}

// The five floats of vertex i: position and texture coordinates.
std::array<float, 5> Vertex(const W83DMesh& mesh, int i) {
    // One vertex is 20 bytes, exactly the size of the five floats, so i counts vertices and must
    // stay below vertexCount. The copy goes through memcpy since the mesh hands out its vertices
    // as raw bytes.
    std::array<float, 5> v;
    std::memcpy(v.data(), mesh.Vertices() + 20 * i, sizeof v);
    return v;
}

TEST(WayPointDrawing, OneLinePerLinkBetweenTwoOtherWayPointsThanZero) {
    // Links 1 and 6 are drawn; link 0 is never, links 2 and 3 touch way point 0, link 4 returns to its
    // start, link 5 ends at a way point the file does not hold.
    const CW8LevelWPT wpt = Attach(
        fixtures::W8WptFile({{0, 0, 0}, {1000, 0, 0}, {1000, 500, 1000}, {0, 0, 2000}}, {{0, 1, 2, 0, 0},
                                                                                         {0, 1, 2, 0, 0},
                                                                                         {0, 0, 1, 0, 0},
                                                                                         {0, 2, 0, 0, 0},
                                                                                         {0, 3, 3, 0, 0},
                                                                                         {0, 3, 9, 0, 0},
                                                                                         {0, 3, 2, 0, 0}}));
    W83DMesh mesh;
    std::vector<W8Material> materials(1); // appended to, not replaced
    DrawWayPoints(wpt, mesh, materials);

    EXPECT_EQ(mesh.primitive, D3DPT_LINELIST);
    EXPECT_EQ(mesh.vertexFormat, 0x102);
    EXPECT_EQ(mesh.GetVertexStride(), 20);
    EXPECT_EQ(mesh.frameCount, 1);
    // Two links drawn with two vertices each make 4. This has to be an ASSERT, as the loop below
    // reads four vertices from the buffer.
    ASSERT_EQ(mesh.vertexCount, 4);
    EXPECT_TRUE(mesh.IsConsistent());
    // The pairs are link 1 (way points 1 to 2) and link 6 (3 to 2). X and z are the file's values
    // divided by 500, so 1000 becomes 2 and 2000 becomes 4, while the heights 0 and 500 come out
    // as 2 and 1. The start of a line has texture coordinates 0, 0 and its end 1, 1.
    const std::array<float, 5> expected[] = {
        {2, 2, 0, 0, 0}, {2, 1, 2, 1, 1}, {0, 2, 4, 0, 0}, {2, 1, 2, 1, 1}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 5; ++k)
            EXPECT_FLOAT_EQ(Vertex(mesh, i)[std::size_t(k)], expected[i][std::size_t(k)]) << i << " " << k;
    // The position is the middle of the vertices' extent: x 0 to 2 gives 1, y 1 to 2 gives 1.5, z
    // 0 to 4 gives 2. The vertices themselves are not shifted by it.
    EXPECT_FLOAT_EQ(mesh.position.x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.position.y, 1.5f);
    EXPECT_FLOAT_EQ(mesh.position.z, 2.0f);

    // The call adds two materials behind the one already there: an untouched default at index 1
    // and the one for the lines at index 2.
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_EQ(materials[1].Bytes(), W8Material().Bytes());
    const W8Material& drawn = materials[2];
    EXPECT_EQ(drawn.GetText(M::kName), "waypoints");
    EXPECT_EQ(drawn.GetText(M::kTextures, 0), "fireball.tga");
    for (int offset = 237; offset <= 257; offset += 4) {
        float value = 0;
        std::memcpy(&value, drawn.Bytes().data() + offset, sizeof value);
        EXPECT_EQ(value, 1.0f) << offset;
    }
    // Apart from those, the record's defaults.
    W8Material rest = drawn;
    rest.SetText(M::kName, "");
    rest.SetText(M::kTextures, 0, "");
    // The six floats at 237 to 257 take 24 bytes. Putting the defaults back over them and clearing
    // both texts lets one comparison cover every other byte of the record.
    std::memcpy(rest.Bytes().data() + 237, W8Material().Bytes().data() + 237, 24);
    EXPECT_EQ(rest.Bytes(), W8Material().Bytes());

    // Without a line to draw the mesh is an empty line list, not a placeholder.
    DrawWayPoints(Attach(fixtures::W8WptFile({{0, 0, 0}, {500, 0, 0}}, {{0, 0, 1, 0, 0}})), mesh, materials);
    // The mesh still held four vertices from the first call, so this also shows that drawing
    // replaces the old contents.
    EXPECT_EQ(mesh.vertexCount, 0);
    EXPECT_EQ(mesh.primitive, D3DPT_LINELIST);
    EXPECT_TRUE(mesh.IsConsistent());
}

TEST(WayPointDrawing, WayPointZeroOfTheLocationIsTheNetworkAndTheOthersTheirProxy) {
    fixtures::FakeLocationEditor editor("waypoint-drawing");
    ASSERT_EQ(GetLocationEntity3DCount(editor, 27), 3);
    W8Entity3D network, proxy;
    ASSERT_TRUE(BuildLocationEntity3D(editor, 27, 0, network));
    EXPECT_EQ(network.mesh.primitive, D3DPT_LINELIST);
    EXPECT_EQ(network.mesh.vertexCount, 4) << "the demo courtyard's two links";
    ASSERT_TRUE(BuildLocationEntity3D(editor, 27, 1, proxy));
    EXPECT_EQ(proxy.mesh.primitive, 4);
    EXPECT_GT(proxy.mesh.vertexCount, 0);
}

} // namespace
