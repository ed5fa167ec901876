/*
 * Checks the input rules of the mesh tools that need no page: the sides and face count of a new
 * figure, the radius worked out from a side length, the steps of the sides spinner, the choice of
 * a carving mesh, and the indices typed for joining two meshes. Most checks are tables of values
 * on both sides of a limit. CheckAdjoinParams both names the first refused field and fills the
 * parameters, so the last test looks at its result and at what it wrote.
 */
#include "w8/location/terrain_pages/MeshToolParams.h"
#include "w8/location/terrain_pages/AdjoinMeshesParams.h"

#include "tests/w8/location/terrain_pages/TerrainToolsFixture.h"

#include <gtest/gtest.h>

TEST(MeshToolParams, FigureSidesAndFaceLimit) {
    using F = W8GeometricFigure;
    struct Case {
        std::int32_t type, sides, stacks;
        W8FigureCheck expected;
    };
    // Prism sides must divide 360, so 7 fails and 8 passes, while a surface or box may have 7. A
    // sphere has 2 x sides x (stacks - 1) faces: 2 x 360 x 43 = 30960 is over the limit of 30000.
    // A surface has 2 x sides x stacks, and exactly 30000 is still allowed. Too few stacks are
    // reported as bad sides too.
    const Case cases[] = {
        {F::kPrism, 7, 10, W8FigureCheck::kBadSides},
        {F::kPrism, 8, 10, W8FigureCheck::kOk},
        {F::kPyramid, 2, 10, W8FigureCheck::kBadSides},
        {F::kSphere, 360, 2, W8FigureCheck::kBadSides},
        {F::kSphere, 360, 44, W8FigureCheck::kTooManyFaces}, // 30960 faces
        {F::kSphere, 360, 41, W8FigureCheck::kOk},           // 28800 faces
        {F::kSurface, 100, 150, W8FigureCheck::kOk},         // 30000 faces
        {F::kSurface, 100, 151, W8FigureCheck::kTooManyFaces},
        {F::kSurface, 7, 1, W8FigureCheck::kOk},
        {F::kBox, 7, 1, W8FigureCheck::kOk},
    };
    for (const Case& c : cases) {
        F figure;
        figure.nType = c.type;
        figure.nSides = c.sides;
        figure.nStacks = c.stacks;
        EXPECT_EQ(CheckGeometricFigure(figure), c.expected) << c.type << " " << c.sides << " " << c.stacks;
    }
}

TEST(MeshToolParams, SideLengthsGiveCircumradiiAndSpinsStepToDivisorsOf360) {
    // The radius is side / (2 sin(180° / sides)): for side 2 and 4 sides, 2 / (2 x 0.7071) =
    // 1.4142. In a hexagon it equals the side.
    EXPECT_NEAR(RadiusFromSideLength(2.0f, 4), 1.4142f, 1e-4f);
    EXPECT_NEAR(RadiusFromSideLength(1.0f, 4), 0.7071f, 1e-4f);
    EXPECT_NEAR(RadiusFromSideLength(1.0f, 6), 1.0f, 1e-4f);
    using F = W8GeometricFigure;
    // A prism moves to the neighbouring divisor of 360, so 6 goes to 8 or 5, and stops at 3 and
    // 360. A surface moves by one and stops at 1.
    EXPECT_EQ(SpinFigureSides(F::kPrism, 6, 1), 8);
    EXPECT_EQ(SpinFigureSides(F::kPrism, 6, -1), 5);
    EXPECT_EQ(SpinFigureSides(F::kPrism, 3, -1), 3);
    EXPECT_EQ(SpinFigureSides(F::kPrism, 180, 1), 360);
    EXPECT_EQ(SpinFigureSides(F::kPrism, 360, 1), 360);
    EXPECT_EQ(SpinFigureSides(F::kSurface, 1, -1), 1);
    EXPECT_EQ(SpinFigureSides(F::kSurface, 6, 1), 7);
    // The first number must lie from 0 up to the third, exclusive, and differ from the second:
    // with 0 and 2 just 1 remains.
    EXPECT_TRUE(IsValidCarvingMesh(1, 0, 2));
    for (std::int32_t refused : {0, -1, 2})
        EXPECT_FALSE(IsValidCarvingMesh(refused, 0, 2)) << refused;
}

TEST(MeshToolParams, AdjoinChecksTheIndicesTheMethodUses) {
    TerrainToolsFixture t("adjoin-checks");
    // Five meshes: the demo's two, two boxes (8 vertices, 12 faces) and a surface of 2 x 2 cells.
    t.AddBox(2.0f);
    t.AddBox(2.0f, {5, 0, 0});
    const std::int32_t surface = t.AddSurface(2, 2);
    ASSERT_EQ(t.MeshCount(), 5);
    const W8AdjoinLimits limits = GetAdjoinLimits(t.editor.GetPVL(), surface);
    EXPECT_EQ(limits.lastVertex, t.Mesh(surface).VertexCount() - 1);
    // 2 x 2 cells of two triangles make 8 faces, so the last index is 7. A mesh that does not
    // exist gives -1, which leaves no valid index.
    EXPECT_EQ(limits.lastFace, 7);
    EXPECT_EQ(GetAdjoinLimits(t.editor.GetPVL(), 9).lastVertex, -1);

    struct Case {
        const char* name;
        std::int32_t method;
        W8AdjoinTyped typed;
        W8AdjoinField refused;
    };
    // Builds the typed fields from pairs of field number and value. A field missing from the list
    // counts as empty, which is not the same as a typed 0.
    auto typed = [](std::initializer_list<std::pair<int, std::int32_t>> values, float epsilon = 0) {
        W8AdjoinTyped t;
        for (auto [field, value] : values) {
            t.has[field] = true;
            t.value[field] = value;
        }
        t.epsilon = epsilon;
        return t;
    };
    // M is a box with 8 vertices and 12 faces, and the cases tell its limits from those of M2.
    // Face C 8 would fit the box but not the surface, whose last face is 7; vertex D 8 fits the
    // surface but not the box.
    const Case cases[] = {
        {"M2 5 of 5 meshes", 0, typed({{0, 5}}), W8AdjoinField::kMesh2},
        {"M2 4", 0, typed({{0, 4}}), W8AdjoinField::kNone},
        {"M2 empty", 0, typed({}), W8AdjoinField::kMesh2},
        {"vertex A beyond M", 1, typed({{0, 0}, {1, 8}, {3, 0}}), W8AdjoinField::kVertexA},
        {"vertex C beyond M2", 1, typed({{0, 1}, {1, 0}, {3, 3}}), W8AdjoinField::kVertexC},
        {"vertex C empty", 1, typed({{0, 0}, {1, 0}}), W8AdjoinField::kVertexC},
        {"face C beyond M2", 3, typed({{0, 4}, {5, 0}, {6, 8}}), W8AdjoinField::kFaceC},
        {"resize", 4, typed({{0, 4}, {1, 0}, {2, 7}, {3, 0}, {4, 8}}), W8AdjoinField::kNone},
        {"merge in M", 7, typed({{1, 0}, {2, 7}}), W8AdjoinField::kNone},
    };
    for (const Case& c : cases) {
        // Fresh parameters for each case, because the check writes into them.
        W8AdjoinParams params;
        params.nMethod = c.method;
        params.nMesh = 2; // a box: vertices 0..7, faces 0..11
        EXPECT_EQ(CheckAdjoinParams(t.editor.GetPVL(), c.typed, params), c.refused) << c.name;
    }

    // Method 6: the vertex fields come back unused and epsilon 0 is raised to its least value.
    W8AdjoinParams params;
    params.nMethod = W8AdjoinParams::kShiftNearVertices;
    params.nMesh = 2;
    ASSERT_EQ(CheckAdjoinParams(t.editor.GetPVL(), typed({{0, 3}, {1, 5}, {3, 5}}, 0.0f), params),
              W8AdjoinField::kNone);
    EXPECT_FLOAT_EQ(params.fEpsilon, 0.000001f);
    EXPECT_EQ(params.nMesh2, 3);
    EXPECT_EQ(params.nVertexA, -1);
    EXPECT_EQ(params.nVertexC, -1);
    EXPECT_EQ(params.nFaceA, -1);
    // The vertex merge works inside M.
    params.nMethod = W8AdjoinParams::kMergeTwoVertices;
    ASSERT_EQ(CheckAdjoinParams(t.editor.GetPVL(), typed({{1, 1}, {2, 2}}), params), W8AdjoinField::kNone);
    // The earlier check left 3 here; a merge inside one mesh sets it to M itself, 2.
    EXPECT_EQ(params.nMesh2, 2);
    EXPECT_EQ(AdjoinFieldMessageId(W8AdjoinField::kMesh2), 1187u);
    EXPECT_EQ(AdjoinFieldMessageId(W8AdjoinField::kVertexD), 1190u);
    EXPECT_EQ(AdjoinFieldMessageId(W8AdjoinField::kFaceA), 1191u);
}
