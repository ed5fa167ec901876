#include "w8/model_editors/FirmamentEditController.h"

#include "tests/fixtures/W8ModelFixtures.h"
#include "w8/geometry/UnitScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A firmament of two faces over four corners: 2 wide (x), 1 high (y), 4 deep (z), centred on (1, 0.5, 2);
// material 1 on both faces.
std::vector<std::uint8_t> Block() {
    fixtures::ModelMeshSpec s;
    s.leadByte = false;
    s.vertexCount = 4;
    s.points = {{0, 0, 0}, {2, 0, 0}, {2, 1, 4}, {0, 1, 4}};
    s.faces = {{{0, 1, 2}, {0, 0, 1, 0, 1, 1}, 1}, {{0, 2, 3}, {0, 0, 1, 1, 0, 1}, 1}};
    s.materialVersions = {4, 4};
    return fixtures::ModelMeshBytes(s);
}

std::vector<vl::Vec3> Vertices(const FirmamentEditController& edit) {
    std::vector<vl::Vec3> out;
    for (std::int32_t v = 0; v < edit.VertexCount(); ++v)
        out.push_back(edit.Block().GetVertex(v));
    return out;
}

TEST(FirmamentEditController, YShowsTheDepthAndZResizesTheHeightAboutTheCentre) {
    FirmamentEditController edit;
    ASSERT_TRUE(edit.Load(Block()));
    EXPECT_EQ(edit.Dimensions(), (std::array<float, 3>{2, 4, 1}));

    // "Z:" 3 triples the height about y = 0.5; x and z stay.
    ASSERT_TRUE(edit.ApplyDimensions({2, 4, 3}));
    EXPECT_TRUE(edit.IsModified());
    const std::vector<vl::Vec3> v = Vertices(edit);
    EXPECT_FLOAT_EQ(v[0].y, -1);
    EXPECT_FLOAT_EQ(v[2].y, 2);
    EXPECT_FLOAT_EQ(v[2].z, 4);
    EXPECT_FLOAT_EQ(v[1].x, 2);

    // "Scale..." with the coefficient it starts with doubles all three sizes at once.
    EXPECT_FLOAT_EQ(edit.ScaleCoefficient(), 2.0f);
    ASSERT_TRUE(edit.Scale(edit.ScaleCoefficient()));
    const std::array<float, 3> d = edit.Dimensions();
    EXPECT_FLOAT_EQ(d[0], 4);
    EXPECT_FLOAT_EQ(d[1], 8);
    EXPECT_FLOAT_EQ(d[2], 6);

    // A size of 0 is refused, as is one above the limit; nothing moves.
    for (std::array<float, 3> bad : {std::array<float, 3>{0, 8, 6}, {4, 8, 5000}})
        EXPECT_FALSE(edit.ApplyDimensions(bad));
    EXPECT_EQ(edit.Dimensions(), d);

    // The copy the caller takes back parses as a firmament of the new size.
    W8MeshBlock stored;
    std::vector<std::uint8_t> bytes = edit.Bytes();
    ASSERT_TRUE(stored.Parse(bytes, 0, MeshBlockLayout{}));
    EXPECT_FLOAT_EQ(stored.GetExtent().y, 6);
}

TEST(FirmamentEditController, OneFaceSurvivesAndMaterialZeroStays) {
    FirmamentEditController edit;
    ASSERT_TRUE(edit.Load(Block()));
    EXPECT_FALSE(edit.SetMaterial(0, edit.GetMaterial(1)));
    EXPECT_FALSE(edit.IsModified());

    // Deleting both faces keeps one, with just the vertices it uses.
    ASSERT_TRUE(edit.DeleteFaces({0, 1}));
    EXPECT_EQ(edit.FaceCount(), 1);
    EXPECT_EQ(edit.VertexCount(), 3);
    EXPECT_TRUE(edit.IsModified());
    // The last face cannot go.
    EXPECT_FALSE(edit.DeleteFaces({0}));
    EXPECT_EQ(edit.FaceCount(), 1);

    const std::int32_t added = edit.AddMaterial(edit.GetMaterial(0));
    ASSERT_EQ(added, 2);
    ASSERT_TRUE(edit.SetFacesMaterial({0}, added));
    EXPECT_EQ(edit.FaceMaterial(0), added);
}

TEST(FirmamentEditController, GenerationUsesTheFirmamentsTileUnit) {
    FirmamentEditController edit;
    ASSERT_TRUE(edit.Load(Block()));
    ASSERT_TRUE(edit.GenerateTexCoords({0}));
    const float unit = GetEntityUnitScaleInverse(24);
    const W8MeshFace face = edit.Block().GetFace(0);
    for (std::size_t k = 0; k < 3; ++k) {
        const vl::Vec3 p = edit.Block().GetVertex(face.v[k]);
        EXPECT_NEAR(std::fabs(face.uv[k].x), std::fabs(p.x * unit), 1e-5f);
        EXPECT_NEAR(std::fabs(face.uv[k].y), std::fabs(p.z * unit), 1e-5f);
    }
    // Face 1 was not selected and keeps its pairs.
    EXPECT_FLOAT_EQ(edit.Block().GetFace(1).uv[2].y, 1);
}

TEST(FirmamentEditController, RefusesWhatIsNoFirmamentAndLeavesIntegerBlocksTheirSize) {
    FirmamentEditController edit;
    std::wstring error;
    EXPECT_FALSE(edit.Load({1, 2, 3}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(edit.ApplyDimensions({1, 1, 1}));

    fixtures::ModelMeshSpec s = fixtures::TriangleMesh(false, false, false);
    s.flags = 3;
    s.encoding = 2;
    s.scale = 4.0f;
    s.points = {{0, 0, 0}, {400, 0, 0}, {0, 400, 0}};
    ASSERT_TRUE(edit.Load(fixtures::ModelMeshBytes(s)));
    EXPECT_FALSE(edit.ApplyDimensions({2, 2, 2}));
    EXPECT_FALSE(edit.IsModified());
    // The stored vertex scale divides the tile unit.
    ASSERT_TRUE(edit.GenerateTexCoords({0}));
    const float unit = GetEntityUnitScaleInverse(24) / 4.0f;
    EXPECT_NEAR(std::fabs(edit.Block().GetFace(0).uv[1].x), 400 * unit, 1e-4f);
}

} // namespace
