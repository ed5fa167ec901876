/*
 * Checks how an item model is parsed, edited, built from geometry and saved. The earlier tests
 * turn the three-face spec below into bytes, parse them into a W8ItmModel and look at its counts,
 * faces or error messages. Parsing sorts the faces by material, so later calls that take face
 * indices mean the sorted order and not the order in the spec. The last two tests start from a
 * W8Model instead, and one of them goes through a saved file and back to geometry.
 */
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8Model.h"

#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8ModelFixtures.h"

#include <gtest/gtest.h>

namespace {

// The faces carry materials 2, 0 and 1, so the sort has to move them: the sorted order is {0, 2,
// 3}, {1, 2, 3}, {0, 1, 2}. Version 3 stores thousandths, so its points are 1000 times larger and
// describe the same shape.
fixtures::ItmSpec ThreeFaces(std::int32_t version) {
    fixtures::ItmSpec s;
    s.version = version;
    const float unit = version == 3 ? 1000.0f : 1.0f;
    s.points = {{0, 0, 0}, {2 * unit, 0, 0}, {0, unit, 0}, {0, 0, -unit}};
    s.faces = {{{0, 1, 2}, {0, 0, 0, 0, 0, 0}, 2}, {{0, 2, 3}, {1, 1, 1, 1, 1, 1}, 0}, {{1, 2, 3}, {}, 1}};
    s.materialVersions = {4, 4, 4};
    return s;
}

} // namespace

TEST(W8ItmModel, FullAndCompactFormsParseAndSortByMaterial) {
    for (std::int32_t version : {1, 2, 3}) {
        W8ItmModel itm;
        std::wstring error;
        auto bytes = fixtures::ItmBytes(ThreeFaces(version));
        const std::size_t length = bytes.size();
        // The model must keep only its own bytes, so this extra one has to be dropped.
        bytes.push_back(0x99);
        ASSERT_TRUE(itm.Parse(bytes, &error)) << error;
        EXPECT_EQ(itm.Bytes().size(), length);
        EXPECT_EQ(itm.IsCompact(), version == 3);
        EXPECT_EQ(itm.GetFaceMaterial(0), 0);
        EXPECT_EQ(itm.GetFaceMaterial(1), 1);
        EXPECT_EQ(itm.GetFaceMaterial(2), 2);
        EXPECT_EQ(itm.GetVertex(1).x, version == 3 ? 2000.0f : 2.0f); // raw integers for compact
        // Bounds are in scaled units, unlike GetVertex: the compact 2000 counts as 2.0, the same
        // as in the full form.
        EXPECT_EQ(itm.GetBounds().max.x, 2.0f);
        W8Model model;
        ASSERT_TRUE(itm.ToGeometry(model));
        EXPECT_FLOAT_EQ(model.positions[3].z, -1.0f);
        EXPECT_EQ(model.sourceKind, 43);
    }
}

TEST(W8ItmModel, CountsThatDoNotFitAreRefused) {
    const auto good = fixtures::ItmBytes(ThreeFaces(1));
    for (std::size_t at : {5u, 9u}) {
        // With 1067 bytes left after the header, 100 vertices (1200 bytes) or 100 faces (4100
        // bytes) cannot fit. 0x7FFFFFFF x 12 wraps to -12 in signed 32 bits, so a size check in
        // that width would accept it; 0xFFFFFFFF is -1 when read as signed.
        for (std::uint32_t value : {0x7FFFFFFFu, 0xFFFFFFFFu, 100u}) {
            auto bytes = good;
            vl::StoreU32(bytes.data() + at, value);
            W8ItmModel itm;
            std::wstring error;
            EXPECT_FALSE(itm.Parse(bytes, &error)) << at << " " << value;
            EXPECT_TRUE(itm.IsEmpty());
        }
    }
    // Cut 0 is empty input, and cut 13 is a whole header with nothing behind it.
    for (std::size_t cut = 0; cut < good.size(); cut += 13) {
        W8ItmModel itm;
        EXPECT_FALSE(itm.Parse(std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut))));
    }
}

TEST(W8ItmModel, DamageMessagesNameThePlaceAndTheNumbers) {
    // Three faces of the full form: header 13 bytes, 4 vertices of 12, 3 faces of 41, the count at 0xB8,
    // 3 materials of 298 from 0xBA; 1080 bytes in all.
    const auto good = fixtures::ItmBytes(ThreeFaces(1));
    ASSERT_EQ(good.size(), 1080u);
    auto manyVertices = good;
    vl::StoreU32(manyVertices.data() + 5, 100);
    // The remainders follow from the layout: 1080 - 13 = 1067 for the vertices, and 500 - 186 =
    // 314 at 0xBA for 3 x 298 = 894. Messages are compared whole, so a change of wording or number
    // format shows up here.
    const struct {
        std::vector<std::uint8_t> bytes;
        const wchar_t* message;
    } cases[] = {
        {{good.begin(), good.begin() + 5},
         L"item model: the header of 13 bytes at 0x0 ends past the end of the data at 0x5"},
        {manyVertices, L"item model: 100 vertices at 0xD need at least 1200 bytes, but only 1067 remain"},
        {{good.begin(), good.begin() + 500},
         L"item model: 3 materials at 0xBA need at least 894 bytes, but only 314 remain"},
    };
    for (const auto& c : cases) {
        W8ItmModel itm;
        std::wstring error;
        EXPECT_FALSE(itm.Parse(c.bytes, &error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(W8ItmModel, DeleteFacesKeepsOneAndRefusesTooMany) {
    W8ItmModel itm;
    ASSERT_TRUE(itm.Parse(fixtures::ItmBytes(ThreeFaces(1))));
    // Four entries for three faces are refused, although one is a duplicate. The next call needs
    // the three faces still in place.
    EXPECT_EQ(itm.DeleteFaces({0, 1, 2, 0}), 0u);
    // When each face is named the last one stays, so two faces of 41 bytes go. The survivor has
    // material 2, being last in the sorted order, and the vertices are not trimmed.
    EXPECT_EQ(itm.DeleteFaces({0, 1, 2}), 82u);
    ASSERT_EQ(itm.FaceCount(), 1);
    EXPECT_EQ(itm.GetFaceMaterial(0), 2);
    EXPECT_EQ(itm.VertexCount(), 4);
}

TEST(W8ItmModel, AddMaterialAndFlip) {
    W8ItmModel itm;
    ASSERT_TRUE(itm.Parse(fixtures::ItmBytes(ThreeFaces(1))));
    // The material is appended and its index returned, so the indices held by the faces stay
    // valid.
    EXPECT_EQ(itm.AddMaterial(W8Material{}), 3);
    EXPECT_EQ(itm.MaterialCount(), 4);
    EXPECT_EQ(itm.GetFaceMaterial(2), 2);
    itm.FlipFaces({2});
    // Sorted face 2 is the first face of the spec, {0, 1, 2}, with its winding reversed.
    EXPECT_EQ(itm.GetFaceVertices(2), (std::array<std::int32_t, 3>{2, 1, 0}));
}

TEST(W8ItmModel, NewItemIsShrunkAndPutOnTheGround) {
    W8Model model;
    model.nVertexCount = 2;
    model.nFrameCount = 1;
    // The box measures 8 x 2 x 1 and reaches down to y = -1.
    model.positions = {{-4, -1, 0}, {4, 1, 1}};
    model.materials.resize(1);
    for (bool shrink : {true, false}) {
        W8ItmModel itm;
        ASSERT_TRUE(itm.BuildFromGeometry(L"crate", model, 0));
        // Without faces the size is two vertices of 12, one material of 298, the 13-byte header
        // and the 2-byte material count.
        EXPECT_EQ(itm.Bytes().size(), 2u * 12 + 298 + 15);
        EXPECT_TRUE(itm.IsTooLargeForItem());
        if (shrink)
            itm.ShrinkToItemSize();
        itm.PlaceOnGround();
        const W8Box box = itm.GetBounds();
        // Shrinking uses one factor for the axes checked here, 0.5: 8 becomes 4 and 1 becomes 0.5.
        EXPECT_FLOAT_EQ(box.GetSize().x, shrink ? 4.0f : 8.0f);
        EXPECT_FLOAT_EQ(box.GetSize().z, shrink ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(box.min.y, 0.0f);
    }
    W8ItmModel itm;
    // The model has one frame, so 0 is accepted above and 1 is past the end.
    EXPECT_FALSE(itm.BuildFromGeometry(L"crate", model, 1));
}

TEST(W8ItmModel, SavedModelReloadsEqual) {
    W8Model model;
    model.nVertexCount = 3;
    model.nFrameCount = 1;
    model.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    model.faces.resize(1);
    model.faces[0].v = {0, 1, 2};
    model.faces[0].uv[1] = {1, 0};
    model.materials.resize(1);
    W8ItmModel itm;
    ASSERT_TRUE(itm.BuildFromGeometry(L"cup", model, 0));
    const std::string folder = fixtures::MakeTempFolder("itm_save");
    std::wstring error;
    ASSERT_TRUE(itm.SaveLoose(vl::Utf8ToWide(folder), &error)) << error;
    W8ItmModel again;
    ASSERT_TRUE(again.Parse(fixtures::ReadFile(folder + "/data/items3d/cup.itm")));
    W8Model back;
    ASSERT_TRUE(again.ToGeometry(back));
    // Exact comparison works because a built item stores its positions as 12-byte float vertices,
    // without rounding.
    EXPECT_EQ(back.positions[1], model.positions[1]);
    EXPECT_EQ(back.faces[0].v, model.faces[0].v);
    EXPECT_EQ(back.faces[0].uv[1], model.faces[0].uv[1]);
    EXPECT_EQ(back.materials[0].Bytes(), model.materials[0].Bytes());
}
