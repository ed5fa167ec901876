#include "w8/model_editors/ItmEditController.h"

#include "app/W8Resources.h"
#include "platform/GamePath.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8DemoModels.h"
#include "w8/models/W8Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// A box 2 wide (x), 1 high (y) and 4 deep (z) of material 1, and material 0 as the default entry.
ItmEditController& LoadBox(ItmEditController& edit) {
    fixtures::DemoShape shape;
    shape.AddBox({-1, 0, -2}, {1, 1, 2}, 1);
    EXPECT_TRUE(
        edit.LoadBytes(L"box", fixtures::DemoItmBytes(shape, {{"default", ""}, {"wood", "wood.tga"}})));
    return edit;
}

std::vector<std::int32_t> AllFaces(const ItmEditController& edit) {
    std::vector<std::int32_t> faces;
    for (std::int32_t f = 0; f < edit.FaceCount(); ++f)
        faces.push_back(f);
    return faces;
}

TEST(ItmEditController, DimensionsShowYAsDepthAndResizeFromTheLoadedGeometry) {
    ItmEditController edit;
    LoadBox(edit);
    EXPECT_EQ(edit.Dimensions(), (std::array<float, 3>{2, 4, 1}));
    EXPECT_FALSE(edit.IsModified());

    // Many intermediate sizes, then back: nothing drifts, as each starts from the file's values.
    for (float x : {0.001f, 3.3f, 0.07f, 1234.5f})
        ASSERT_TRUE(edit.ApplyDimensions({x, 4, 1}));
    ASSERT_TRUE(edit.ApplyDimensions({2, 4, 1}));
    EXPECT_EQ(edit.Dimensions(), (std::array<float, 3>{2, 4, 1}));
    EXPECT_TRUE(edit.IsModified());

    // Y (depth) edit 8 doubles z only.
    ASSERT_TRUE(edit.ApplyDimensions({2, 8, 1}));
    const W8Box box = edit.Model().GetBounds();
    EXPECT_FLOAT_EQ(box.min.z, -4);
    EXPECT_FLOAT_EQ(box.max.z, 4);
    EXPECT_FLOAT_EQ(box.max.y, 1);

    // Zero, negative, not a number and above the limit are refused and change nothing.
    for (std::array<float, 3> bad : {std::array<float, 3>{0, 4, 1}, {2, -1, 1}, {2, 4, NAN}, {5000, 4, 1}})
        EXPECT_FALSE(edit.ApplyDimensions(bad));
    EXPECT_EQ(edit.Dimensions(), (std::array<float, 3>{2, 8, 1}));

    // Scale multiplies the sizes shown and keeps its coefficient.
    EXPECT_FLOAT_EQ(edit.ScaleCoefficient(), 2.0f);
    ASSERT_TRUE(edit.Scale(0.5f));
    EXPECT_EQ(edit.Dimensions(), (std::array<float, 3>{1, 4, 0.5f}));
    EXPECT_FLOAT_EQ(edit.ScaleCoefficient(), 0.5f);
    EXPECT_FALSE(edit.Scale(0));
}

TEST(ItmEditController, MaterialZeroStaysAndFaceEditsMarkTheModel) {
    ItmEditController edit;
    LoadBox(edit);
    EXPECT_FALSE(ItmEditController::CanModifyMaterial(0));
    W8Material m = edit.Model().GetMaterial(1);
    EXPECT_FALSE(edit.SetMaterial(0, m));
    EXPECT_FALSE(edit.IsModified());

    const std::int32_t added = edit.AddMaterial(edit.Model().GetMaterial(0));
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(edit.SetFacesMaterial({0, 1}, added));
    EXPECT_FALSE(edit.SetFacesMaterial({0}, 7));

    const std::int32_t faces = edit.FaceCount();
    EXPECT_TRUE(edit.DeleteFaces({0, 1}));
    EXPECT_EQ(edit.FaceCount(), faces - 2);
    // Deleting every face keeps one.
    EXPECT_TRUE(edit.DeleteFaces(AllFaces(edit)));
    EXPECT_EQ(edit.FaceCount(), 1);
    EXPECT_FALSE(edit.DeleteFaces({}));
}

// Ground projection of a box's top: u and v follow x and z times the item tile unit; the mirror flips signs
// exactly; a raw edit writes the first face; generation changes the model (Cancel then asks).
TEST(ItmEditController, TextureCoordinatesGenerateMirrorAndTypeRaw) {
    ItmEditController edit;
    LoadBox(edit);
    const std::vector<std::int32_t> faces = AllFaces(edit);
    ASSERT_TRUE(edit.GenerateTexCoords(faces));
    EXPECT_TRUE(edit.IsModified());
    const float unit = edit.Texturing().Params().fUnitScale;
    for (std::int32_t f : faces) {
        const W8MeshFace face = edit.Model().GetFace(f);
        for (std::size_t k = 0; k < 3; ++k) {
            const vl::Vec3 p = edit.Model().GetVertex(face.v[k]);
            EXPECT_NEAR(std::fabs(face.uv[k].x), std::fabs(p.x * unit), 1e-5f);
            EXPECT_NEAR(std::fabs(face.uv[k].y), std::fabs(p.z * unit), 1e-5f);
        }
    }

    const W8MeshFace before = edit.Model().GetFace(3);
    ASSERT_TRUE(edit.MirrorTexCoords({3}, false));
    EXPECT_EQ(edit.Model().GetFace(3).uv[1].x, -before.uv[1].x);
    EXPECT_EQ(edit.Model().GetFace(3).uv[1].y, before.uv[1].y);
    ASSERT_TRUE(edit.MirrorTexCoords({3}, false));
    EXPECT_EQ(edit.Model().GetFace(3).uv, before.uv);
    EXPECT_FALSE(edit.MirrorTexCoords({}, true));

    ASSERT_TRUE(edit.SetRawTexCoords(2, {0.5f, 1, 2, 3, 4, 2000}));
    std::array<float, 6> raw{};
    ASSERT_TRUE(TexturingController::GetRaw(edit.TexturingSurface(), 2, raw));
    EXPECT_EQ(raw, (std::array<float, 6>{0.5f, 1, 2, 3, 4, 1024}));
    EXPECT_FALSE(edit.SetRawTexCoords(999, raw));
}

// Typing a parameter keeps the angle the last generation applied: after a rotation along an edge the
// edits show the computed angle, and typing makes it a fixed angle.
TEST(ItmEditController, TypedParametersTurnTheShownAngleIntoAFixedRotation) {
    ItmEditController edit;
    LoadBox(edit);
    TexturingController& tex = edit.Texturing();
    tex.Params().nRotation = 2;
    tex.Params().nEdgeVertex1 = 0;
    tex.Params().nEdgeVertex2 = 2;
    ASSERT_TRUE(edit.GenerateTexCoords(AllFaces(edit)));
    std::array<float, 5> shown = tex.ShownParameters();
    const float angle = shown[4];
    shown[2] = 2.0f; // U tiling
    edit.TypeTexParameters(AllFaces(edit), shown);
    EXPECT_EQ(tex.Params().nRotation, 1);
    EXPECT_FLOAT_EQ(tex.Params().fAngle, angle);
    EXPECT_FLOAT_EQ(tex.Params().fUTiling, 2.0f);
    // Tiling never goes below its limit; an edge vertex outside the model stops the generation.
    edit.TypeTexParameters(AllFaces(edit), {0, 0, 0, -3, 0});
    EXPECT_FLOAT_EQ(tex.Params().fUTiling, TexturingLimits::kTilingMin);
    EXPECT_FLOAT_EQ(tex.Params().fVTiling, TexturingLimits::kTilingMin);
    tex.Params().nRotation = 2;
    tex.Params().nEdgeVertex2 = 9999;
    EXPECT_FALSE(edit.GenerateTexCoords(AllFaces(edit)));
}

TEST(ItmEditController, SaveWritesTheLooseFileAndRenameTakesOnlyPlainNames) {
    const std::wstring folder = std::filesystem::path(fixtures::MakeTempFolder("itm_save")).wstring();
    ItmEditController edit;
    LoadBox(edit);
    for (const wchar_t* bad : {L"", L"..", L"a\\b", L"c:x", L"x/y"})
        EXPECT_FALSE(edit.Rename(bad)) << bad;
    EXPECT_FALSE(edit.Rename(std::wstring(256, L'a')));
    ASSERT_TRUE(edit.Rename(L"crate"));
    ASSERT_TRUE(edit.ApplyDimensions({4, 4, 1}));
    ASSERT_TRUE(edit.Save(folder));
    EXPECT_FALSE(edit.IsModified());

    // The export reads what was stored: the saved size, not a later edit.
    ASSERT_TRUE(edit.ApplyDimensions({8, 4, 1}));
    W8Model stored;
    ASSERT_TRUE(edit.StoredGeometry(stored));
    float lo = 0, hi = 0;
    for (const vl::Vec3& p : stored.positions) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    EXPECT_FLOAT_EQ(hi - lo, 4.0f);

    ItmEditController again;
    std::filesystem::path path;
    ASSERT_TRUE(vl::ResolveGamePath(vl::WidePath(folder), BuildW8ResourceLoosePath(L"crate", 43), path));
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(again.LoadBytes(L"crate", bytes));
    EXPECT_EQ(again.Dimensions(), (std::array<float, 3>{4, 4, 1}));
}

} // namespace
