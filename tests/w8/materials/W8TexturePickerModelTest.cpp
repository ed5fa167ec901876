/*
 * Tests the model behind the texture picker, without a window. It is filled either with plain
 * names or with a map from texture to material id and name; Choose then takes a row's name and
 * value as the result. Pictures arrive through a loader passed to LoadRow, which lets the tests
 * count loads and make them fail.
 */
#include "w8/materials/W8TexturePickerModel.h"

#include "tests/fixtures/W8DemoModels.h"
#include "w8/geometry/FreeImageBitmap.h"

#include <gtest/gtest.h>

namespace {

std::array<std::uint8_t, 4> Grey(int, int, int, int) {
    return {128, 128, 128, 255};
}

TEST(W8TexturePickerModel, TextureNamesModeFindsTheCurrentNameInAnyCaseAndReturnsValueZero) {
    W8TexturePickerModel model;
    model.SetTextureNames(L"WALL.tga", {L"floor.tga", L"wall.tga"});
    EXPECT_EQ(model.GetMode(), W8TexturePickerModel::kNamesMode);
    EXPECT_EQ(model.Columns().size(), 2u);
    EXPECT_EQ(model.StartRow(), 1);
    EXPECT_FALSE(model.Choose(-1)) << "OK without a row does nothing";
    EXPECT_EQ(model.GetName(), L"WALL.tga");
    EXPECT_EQ(model.GetValue(), -1);
    ASSERT_TRUE(model.Choose(0));
    EXPECT_EQ(model.GetName(), L"floor.tga");
    EXPECT_EQ(model.GetValue(), 0);
    model.ChooseNone();
    EXPECT_EQ(model.GetName(), L"");
    EXPECT_EQ(model.GetValue(), 0) << "None keeps the value";
}

TEST(W8TexturePickerModel, TextureMapModeListsByNameAndChoosesTheMaterialId) {
    W8TexturePickerModel model;
    // Rows are ordered by texture name, so a.tga is row 0 although it is given second. The start
    // row is 1 because b.tga carries the current id 7.
    model.SetTextureMap(L"", 7, {{L"b.tga", {7, L"brick"}}, {L"a.tga", {3, L"ash"}}});
    EXPECT_EQ(model.GetMode(), W8TexturePickerModel::kMapMode);
    ASSERT_EQ(model.Rows().size(), 2u);
    EXPECT_EQ(model.Rows()[0].cells, (std::vector<std::wstring>{L"a.tga", L"ash", L"3", L""}));
    EXPECT_EQ(model.StartRow(), 1);
    ASSERT_TRUE(model.Choose(1));
    EXPECT_EQ(model.GetName(), L"b.tga");
    EXPECT_EQ(model.GetValue(), 7);
}

TEST(W8TexturePickerModel, ATextureLoadsOnEverySelectionAndAFailedOneLeavesThePreview) {
    W8TexturePickerModel model;
    model.SetTextureNames(L"", {L"broken.tga", L"wide.tga"});
    int loads = 0;
    // Fails for every name but wide.tga, which becomes a 256 by 128 picture; LoadRow writes that
    // size into the row as 256/128.
    const auto loader = [&](const std::wstring& name, FreeImageBitmap& bitmap) {
        ++loads;
        if (name != L"wide.tga")
            return false;
        const std::vector<std::uint8_t> bytes = fixtures::DemoTga(256, 128, false, Grey);
        return bitmap.LoadFromMemory(bytes, name);
    };
    EXPECT_TRUE(model.LoadRow(1, loader));
    EXPECT_TRUE(model.LoadRow(1, loader));
    EXPECT_EQ(loads, 2) << "nothing is cached";
    EXPECT_EQ(model.Rows()[1].cells[1], L"256/128");
    // Kept as a pointer: a failed load must leave the same bitmap in place, not swap it for a
    // blank one.
    const FreeImageBitmap* preview = model.GetPreview();
    EXPECT_FALSE(model.LoadRow(0, loader));
    EXPECT_EQ(model.GetPreview(), preview);
    EXPECT_EQ(model.Rows()[0].cells[1], L"");
    EXPECT_FALSE(model.LoadRow(5, loader));
}

} // namespace
