/*
 * Checks that parametric figures produce arrays of the promised size, refuse unusable settings,
 * and lay out texture coordinates and surface heights as expected. A figure is filled in, asked
 * for its counts, and then generates positions, texture coordinates and faces into a
 * W8FigureArrays. The last test continues into W8LevelMesh, which takes a figure and scales it to
 * stored units. Height maps are real files written to a temporary folder, since the figure loads
 * them by path.
 */
#include "GeomTestUtil.h"

#include "tests/fixtures/ByteBuilder.h"
#include "w8/geometry/W8GeometricFigure.h"
#include "w8/geometry/W8LevelMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

W8GeometricFigure Figure(std::int32_t type, std::int32_t n, std::int32_t m, std::int32_t method = 0) {
    W8GeometricFigure f;
    f.nType = type;
    f.nSides = n;
    f.nStacks = m;
    f.nTexturingMethod = method;
    return f;
}

// A 24-bit bottom-up Windows bitmap whose top row has the given red values (the rest black).
std::vector<std::uint8_t> Bitmap(const std::vector<std::uint8_t>& topRow, int rows) {
    const int width = int(topRow.size());
    // Bitmap rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and are stored as 12.
    const int stride = (width * 3 + 3) / 4 * 4;
    fixtures::ByteBuilder b;
    b.u8('B').u8('M').u32(54 + stride * rows).u32(0).u32(54);
    b.u32(40).i32(width).i32(rows).u16(1).u16(24).u32(0).u32(stride * rows).u32(2835).u32(2835).u32(0).u32(0);
    // Rows are stored from the bottom up, so row 0, the top one, is written last. Each pixel is
    // blue, green, red.
    for (int r = rows - 1; r >= 0; --r) {
        const std::size_t start = b.size();
        for (int c = 0; c < width; ++c)
            b.u8(0).u8(0).u8(r == 0 ? topRow[std::size_t(c)] : 0);
        b.padTo(start + std::size_t(stride));
    }
    return b.take();
}

} // namespace

// The third count is where the cap texture coordinates begin; the rest are one per cap corner. For
// type 0 with 10 sides, 42 - 22 = 20, ten for each of two caps. Its 36 faces are 20 on the side
// and 8 on each cap.
TEST(W8GeometricFigure, CountsAndGeneratedSizesAgree) {
    struct Case {
        W8GeometricFigure fig;
        std::int32_t p, t, c, f;
    } cases[] = {
        {Figure(0, 10, 10), 20, 42, 22, 36},   {Figure(1, 4, 10, 0), 5, 13, 9, 6},
        {Figure(1, 6, 10, 1), 7, 14, 8, 10},   {Figure(2, 6, 10, 0), 12, 31, 19, 20},
        {Figure(2, 6, 10, 1), 12, 26, 14, 20}, {Figure(3, 8, 2), 10, 25, 0, 16},
        {Figure(3, 8, 5), 34, 52, 0, 64},      {Figure(4, 0, 0), 8, 24, 0, 12},
        {Figure(5, 1, 1), 4, 6, 0, 2},         {Figure(9, 10, 10), 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        std::int32_t p, t, cap, f;
        c.fig.GetCounts(p, t, cap, f);
        EXPECT_EQ(p, c.p) << c.fig.nType;
        EXPECT_EQ(t, c.t) << c.fig.nType;
        EXPECT_EQ(cap, c.c) << c.fig.nType;
        EXPECT_EQ(f, c.f) << c.fig.nType;
        W8FigureArrays a;
        // A type with no faces is refused by Generate, so there are no arrays to compare.
        if (c.f == 0) {
            EXPECT_FALSE(c.fig.Generate(a));
            continue;
        }
        ASSERT_TRUE(c.fig.Generate(a));
        EXPECT_EQ(std::int32_t(a.faceVertices.size()), c.f);
        // An index at or past its count would read outside the arrays, so each corner is checked
        // against both.
        for (std::size_t i = 0; i < a.faceVertices.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                EXPECT_LT(a.faceVertices[i][std::size_t(k)], c.p);
                EXPECT_LT(a.faceTexCoords[i][std::size_t(k)], c.t);
            }
    }
}

// Covers too few sides, too many sides, a sphere with a single stack, and surfaces with a zero or
// negative cell count.
TEST(W8GeometricFigure, RefusesSideCountsItCannotBuild) {
    W8FigureArrays a;
    for (auto fig :
         {Figure(0, 2, 10), Figure(0, 361, 10), Figure(3, 8, 1), Figure(5, 0, 3), Figure(5, 3, -2)})
        EXPECT_FALSE(fig.Generate(a)) << fig.nType << " " << fig.nSides << " " << fig.nStacks;
}

TEST(W8GeometricFigure, BoxTilingAndSphereCaps) {
    W8GeometricFigure box = Figure(4, 0, 0);
    box.fWidth = 3;
    box.fHeight = 4;
    box.fVTiling = 2;
    W8FigureArrays a;
    ASSERT_TRUE(box.Generate(a));
    EXPECT_EQ(a.texCoords[0], (vl::Vec2{0, 2}));
    EXPECT_EQ(a.texCoords[1], (vl::Vec2{3, 2}));
    EXPECT_EQ(a.texCoords[2], (vl::Vec2{0, 0}));
    EXPECT_EQ(a.texCoords[3], (vl::Vec2{3, 0}));

    // The pole TCs continue the rings' v (polar angle x R): pi at the bottom, 0 at the top.
    W8GeometricFigure sphere = Figure(3, 4, 4);
    sphere.fSphereRadius = 2;
    ASSERT_TRUE(sphere.Generate(a));
    // Four stacks give three rings between the poles, each with 4 + 1 coordinates because the seam
    // is doubled. The pole coordinates follow from index 15, four for the bottom and then four for
    // the top.
    const std::int32_t poles = 5 * 3;
    constexpr float pi = std::numbers::pi_v<float>;
    EXPECT_NEAR(a.texCoords[std::size_t(poles)].y, pi * 2, 1e-4f);
    EXPECT_NEAR(a.texCoords[std::size_t(poles + 4)].y, 0, 1e-6f);
    EXPECT_NEAR(a.texCoords[0].y, (pi - pi / 4) * 2, 1e-4f); // ring 1, next to the bottom pole
}

TEST(W8GeometricFigure, SurfaceHeightsComeFromTheRedChannel) {
    const std::string folder = fixtures::MakeTempFolder("heightmap");
    const std::string path = folder + "/map.bmp";
    fixtures::WriteFile(path, Bitmap({0, 128, 255}, 2));
    W8GeometricFigure surface = Figure(5, 1, 2);
    surface.strHeightMap = std::wstring(path.begin(), path.end());
    W8FigureArrays a;
    ASSERT_TRUE(surface.Generate(a));
    // The height is (red - 128) / 10, so 0, 128 and 255 give -12.8, 0 and 12.7. The other row is
    // black, so reading the rows upside down would give -12.8 at all three points.
    EXPECT_NEAR(a.positions[0].y, -12.8f, 1e-5f);
    EXPECT_NEAR(a.positions[1].y, 0.0f, 1e-6f);
    EXPECT_NEAR(a.positions[2].y, 12.7f, 1e-5f);
    EXPECT_EQ(a.positions[2].x, 4.0f); // two cells of side 2

    // A map that does not load gives a flat surface: a missing file, or a short file whose header asks for
    // a picture of 60000 x 60000 pixels (refused before its pixels are allocated).
    const std::string huge = folder + "/huge.bmp";
    fixtures::ByteBuilder header;
    header.u8('B').u8('M').u32(0).u32(0).u32(54);
    header.u32(40).i32(60000).i32(60000).u16(1).u16(24).u32(0).u32(0).u32(2835).u32(2835).u32(0).u32(0);
    fixtures::WriteFile(huge, header.take());
    for (const std::string& missing : {std::string("/no/such/map.bmp"), huge}) {
        surface.strHeightMap = std::wstring(missing.begin(), missing.end());
        ASSERT_TRUE(surface.Generate(a));
        for (const auto& p : a.positions)
            EXPECT_EQ(p.y, 0);
    }

    // The surface still names the map that was refused, so this mesh is flat. Its 1 x 2 cells give
    // 4 faces, and x = 4 becomes 2000 at 500 stored units to one edit unit.
    W8LevelMesh mesh;
    ASSERT_EQ(mesh.BuildFromGeometricFigure(surface, false), 1);
    EXPECT_EQ(mesh.FaceCount(), 4);
    EXPECT_EQ(mesh.header.nMaterial, 1);
    EXPECT_EQ(mesh.positions[2].x, 2000.0f); // stored units
    // A failed build returns 0 and leaves the earlier mesh in place.
    EXPECT_EQ(mesh.BuildFromGeometricFigure(Figure(7, 3, 3), false), 0);
    EXPECT_EQ(mesh.FaceCount(), 4);
}
