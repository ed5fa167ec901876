#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8LocationMazeGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <tuple>

namespace {

// Pitch 8 (passages 6, walls 2, so h = 1), walls 6 high, doorways 4 by 4; every part on material 1.
void SetMaze(CW8LocationMazeGen& maze, std::int32_t width, std::int32_t height,
             std::vector<std::uint16_t> cells) {
    maze.m_locInfo = W8LocMazeGenInfo();
    maze.m_locInfo.fDoorwayWidth = 4.0f;
    maze.m_locInfo.btTopsFlags = 0;
    for (MazePartTexturing& part : maze.m_locInfo.parts) {
        part.btChance = {100, 0, 0};
        part.btFit = 0;
    }
    maze.m_info.nWidth = width;
    maze.m_info.nHeight = height;
    ASSERT_TRUE(maze.SetGrid(width, height, std::move(cells), width * height));
    maze.m_rand.Seed(1);
}

constexpr std::uint16_t C = MAZE_CARVED;

vl::Vec3 EditPoint(const W8LevelMesh& mesh, std::int32_t vertex) {
    vl::Vec3 p = mesh.positions[std::size_t(vertex)];
    ScalePointToEditUnits(p, kW8KindTerrainMesh);
    return p;
}

std::int32_t Faces(CW8LocationMazeGen& maze) {
    W8LevelMesh mesh;
    maze.BuildGeometry(mesh, false);
    return std::int32_t(mesh.faceVertices.size());
}

} // namespace

TEST(W8MazeGeometry, ClosedCellSegmentsMeetAtTheCorners) {
    CW8LocationMazeGen maze;
    SetMaze(maze, 1, 1, {C});
    W8LevelMesh mesh;
    maze.BuildGeometry(mesh, false);
    // Floor, ceiling and roof of two faces each, then four segments of two quads and no caps.
    ASSERT_EQ(mesh.faceVertices.size(), 22u);
    EXPECT_EQ(maze.m_nFloorFaces, 2);
    EXPECT_EQ(maze.m_nCeilingFaces, 2);
    std::vector<std::int32_t> walls(16);
    std::iota(walls.begin(), walls.end(), 6);
    EXPECT_EQ(maze.m_wallFaces, walls);
    // Outer faces reach h beyond the grid lines, inner faces stop h short: eight wall corners, each shared
    // by two segments, at two heights, plus the four corners of each layer.
    EXPECT_EQ(mesh.positions.size(), 28u);
    std::set<std::pair<float, float>> corners;
    for (std::int32_t f = 6; f < 22; ++f)
        for (std::int32_t v : mesh.faceVertices[std::size_t(f)]) {
            const vl::Vec3 p = EditPoint(mesh, v);
            corners.insert({std::round(p.x * 100) / 100, std::round(p.z * 100) / 100});
        }
    const std::set<std::pair<float, float>> expected{{-1, -1}, {9, -1}, {9, 9}, {-1, 9},
                                                     {1, 1},   {7, 1},  {7, 7}, {1, 7}};
    EXPECT_EQ(corners, expected);
    // Layer faces take the texture of their material; the roof is the fixed first material.
    EXPECT_EQ(mesh.faceTextures[0], 1);
    EXPECT_EQ(mesh.faceTextures[4], 0);

    // Every part on a negative material (a damaged stored block): the mesh uses the first material and
    // welds as usual.
    for (MazePartTexturing& part : maze.m_locInfo.parts)
        part.nMaterial = {-5, -5, -5};
    W8LevelMesh negative;
    maze.BuildGeometry(negative, false);
    EXPECT_EQ(negative.positions.size(), 28u);
    EXPECT_TRUE(std::all_of(negative.faceTextures.begin(), negative.faceTextures.end(),
                            [](std::int32_t t) { return t == 0; }));
}

TEST(W8MazeGeometry, DoorwaysBottomsTopsAndEnds) {
    // Two cells side by side: the wall between them closed, or a doorway in it.
    const std::vector<std::uint16_t> closed{C, C};
    const std::vector<std::uint16_t> doorway{C | MAZE_OPEN_E | MAZE_DOOR_E, C | MAZE_OPEN_W | MAZE_DOOR_W};
    CW8LocationMazeGen maze;
    SetMaze(maze, 2, 1, closed);
    const std::int32_t closedFaces = Faces(maze);
    SetMaze(maze, 2, 1, doorway);
    // Nine quads instead of two.
    EXPECT_EQ(Faces(maze) - closedFaces, 14);

    // Tops: one quad a segment; with gaps the doorway's top is two quads, open above the doorway.
    maze.m_locInfo.btTopsFlags = 1;
    const std::int32_t withTops = Faces(maze);
    maze.m_locInfo.btTopsFlags = 3;
    W8LevelMesh gaps;
    maze.BuildGeometry(gaps, false);
    EXPECT_EQ(std::int32_t(gaps.faceVertices.size()), withTops + 2);
    for (const IndexTriple& face : gaps.faceVertices) {
        vl::Vec3 sum;
        for (std::int32_t v : face) {
            const vl::Vec3 p = EditPoint(gaps, v);
            sum = {sum.x + p.x / 3, sum.y + p.y / 3, sum.z + p.z / 3};
        }
        // Nothing at the top of the wall over the doorway (x 7..9, z 2..6).
        const bool top = std::abs(sum.y - 6.0f) < 0.01f;
        EXPECT_FALSE(top && sum.x > 7 && sum.x < 9 && sum.z > 2.5f && sum.z < 5.5f) << sum.x << " " << sum.z;
    }

    // Without a floor every segment gets a bottom of the Floor part; bottoms are no wall faces.
    SetMaze(maze, 1, 1, {C});
    maze.m_locInfo.bCreateFloor = 0;
    maze.m_locInfo.parts[MAZE_PART_FLOOR].nMaterial = {3, 3, 3};
    W8LevelMesh bottoms;
    maze.BuildGeometry(bottoms, false);
    EXPECT_EQ(maze.m_nFloorFaces, 0);
    ASSERT_EQ(bottoms.faceVertices.size(), 4u + 4 * 6);
    EXPECT_EQ(maze.m_wallFaces.size(), 16u);
    EXPECT_EQ(std::count(bottoms.faceTextures.begin(), bottoms.faceTextures.end(), 3), 8);

    // Walls alone (layers off, so each segment has a bottom, and tops on).
    const auto segmentFaces = [&](std::int32_t width, std::int32_t height, std::vector<std::uint16_t> cells) {
        SetMaze(maze, width, height, std::move(cells));
        maze.m_locInfo.bCreateFloor = maze.m_locInfo.bCreateCeiling = maze.m_locInfo.bCreateRoof = 0;
        maze.m_locInfo.btTopsFlags = 1;
        return Faces(maze);
    };
    // A free-standing wall (the south side of the middle cell of an open 3 x 2 field): two side quads, a
    // cap at each end, a top and a bottom.
    const std::uint16_t O = MAZE_OPEN_N | MAZE_OPEN_E | MAZE_OPEN_S | MAZE_OPEN_W;
    EXPECT_EQ(
        segmentFaces(3, 2, {C | O, C | (O & ~MAZE_OPEN_S), C | O, C | O, C | (O & ~MAZE_OPEN_N), C | O}), 12);
    // Two closed cells stacked: seven segments of two side quads, a top and a bottom, no caps; the middle
    // wall ends at crossing walls on both sides and gets a triangle at each end, below and above.
    EXPECT_EQ(segmentFaces(1, 2, {C, C}), 7 * 8 + 4);
}

TEST(W8MazeGeometry, TextureFittingAndOrigin) {
    CW8LocationMazeGen maze;
    SetMaze(maze, 1, 1, {C});
    maze.m_locInfo.parts[MAZE_PART_WALLS].btFit = 3;
    maze.m_locInfo.parts[MAZE_PART_FLOOR].btFit = 1; // vertical stays 0.2
    W8LevelMesh mesh;
    maze.BuildGeometry(mesh, false);
    // A fitted wall repeats once per pitch along the wall and once per wall height upward.
    for (std::int32_t f : maze.m_wallFaces)
        for (int k = 0; k < 3; ++k) {
            const vl::Vec3 p = EditPoint(mesh, mesh.faceVertices[std::size_t(f)][std::size_t(k)]);
            const vl::Vec2 uv =
                mesh.texCoords[std::size_t(mesh.faceTexCoords[std::size_t(f)][std::size_t(k)])];
            EXPECT_FLOAT_EQ(uv.y, p.y / 6.0f);
            EXPECT_FLOAT_EQ(uv.x, (f < 14 ? p.z : p.x) / 8.0f); // east and west walls run along z
        }
    const vl::Vec2 floorCorner = mesh.texCoords[std::size_t(mesh.faceTexCoords[1][1])];
    EXPECT_FLOAT_EQ(floorCorner.x, 1.0f);
    EXPECT_FLOAT_EQ(floorCorner.y, 8 * 0.2f);

    // Placed at the camera, the mesh moves but its texture coordinates do not.
    maze.m_origin = {100, 5, -40};
    maze.m_locInfo.btPlacement = 1;
    maze.m_rand.Seed(1);
    W8LevelMesh moved;
    maze.BuildGeometry(moved, false);
    EXPECT_EQ(moved.texCoords.size(), mesh.texCoords.size());
    for (std::size_t i = 0; i < mesh.texCoords.size(); ++i) {
        EXPECT_FLOAT_EQ(moved.texCoords[i].x, mesh.texCoords[i].x);
        EXPECT_FLOAT_EQ(moved.texCoords[i].y, mesh.texCoords[i].y);
    }
    const vl::Vec3 a = EditPoint(mesh, 0), b = EditPoint(moved, 0);
    EXPECT_NEAR(b.x - a.x, 100, 1e-3);
    EXPECT_NEAR(b.z - a.z, -40, 1e-3);
}

TEST(W8MazeGeometry, LargeMazesSplitIntoMeshesTheGameLoads) {
    CW8LocationMazeGen maze;
    maze.m_locInfo = W8LocMazeGenInfo();
    maze.m_info.nWidth = maze.m_info.nHeight = 10;
    maze.m_info.bUseSeed = 1;
    maze.m_info.nSeed = 3;
    maze.Generate();
    maze.m_rand.Seed(1);
    W8LevelMesh whole;
    maze.BuildGeometry(whole, false);
    maze.m_rand.Seed(1);
    const std::vector<MazeMeshPart> small = maze.BuildGeometryMeshes(false);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].mesh.faceVertices, whole.faceVertices);
    EXPECT_EQ(small[0].floorFaces, 200);
    EXPECT_EQ(small[0].wallFaces, maze.m_wallFaces);

    maze.m_info.nWidth = maze.m_info.nHeight = 60;
    maze.Generate();
    maze.m_rand.Seed(1);
    maze.BuildGeometry(whole, false);
    const std::int32_t total = std::int32_t(whole.faceVertices.size());
    ASSERT_GT(total, CW8LocationMazeGen::kMaxMeshFaces);
    maze.m_rand.Seed(1);
    const std::vector<MazeMeshPart> parts = maze.BuildGeometryMeshes(false);
    std::int32_t faces = 0, floor = 0, ceiling = 0, walls = 0;
    for (const MazeMeshPart& part : parts) {
        const std::int32_t n = std::int32_t(part.mesh.faceVertices.size());
        EXPECT_LE(n, CW8LocationMazeGen::kMaxMeshFaces);
        // One role a mesh: a layer mesh holds no walls, a wall mesh no layer faces.
        EXPECT_TRUE(part.wallFaces.empty() || (part.floorFaces == 0 && part.ceilingFaces == 0));
        EXPECT_TRUE(part.floorFaces == 0 || part.floorFaces == n);
        EXPECT_TRUE(part.ceilingFaces == 0 || part.ceilingFaces == n);
        for (std::int32_t f : part.wallFaces)
            EXPECT_TRUE(f >= 0 && f < n);
        faces += n;
        floor += part.floorFaces;
        ceiling += part.ceilingFaces;
        walls += std::int32_t(part.wallFaces.size());
    }
    EXPECT_EQ(faces, total);
    EXPECT_EQ(floor, 60 * 60 * 2);
    EXPECT_EQ(ceiling, 60 * 60 * 2);
    EXPECT_EQ(walls, std::int32_t(maze.m_wallFaces.size()));
}
