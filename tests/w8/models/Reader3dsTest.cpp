#include "w8/models/Reader3ds.h"

#include "platform/CodePage.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8ModelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

fixtures::Obj3dsSpec Box(const std::string& name) {
    fixtures::Obj3dsSpec o;
    o.name = name;
    o.vertices = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    o.faces = {{0, 1, 2}};
    o.uvs = {{0.5f, 0.5f}, {1, 0}};
    o.material = "stone";
    return o;
}

W8Model Sample(const std::vector<std::uint8_t>& bytes, std::int32_t n, const std::wstring& folder = L"") {
    Reader3ds reader;
    reader.Parse(bytes, folder);
    Scene3ds& scene = reader.BuildMeshes();
    W8Model model;
    scene.SampleFrames(model, n);
    return model;
}

} // namespace

TEST(Reader3ds, ReadsObjectsMaterialsAndNodes) {
    const std::string folder = fixtures::MakeTempFolder("3ds_read");
    fixtures::WriteText(folder + "/maps/STONE.TGA", "x");
    fixtures::Node3dsSpec node{"box", 0, -1, {0, 0, 0}, {{0, 0, 0, 0}}, {{0, 0, 0, 0, 1}}, {}};
    const auto bytes = fixtures::Bytes3ds({Box("box")}, {node}, 10);
    Reader3ds reader;
    reader.Parse(bytes, vl::Utf8ToWide(folder + "/"));
    ASSERT_EQ(reader.Objects().size(), 1u);
    ASSERT_EQ(reader.Materials().size(), 1u);
    const Material3ds& m = reader.Materials()[0];
    EXPECT_EQ(m.transparency, 37);
    EXPECT_TRUE(m.twoSided);
    EXPECT_FLOAT_EQ(m.diffuse.y, 0.0f);
    EXPECT_FLOAT_EQ(m.diffuse.z, 0.2f);
    EXPECT_EQ(reader.KeyFramer().animationLength, 10);
    ASSERT_EQ(reader.KeyFramer().nodes.size(), 1u);
    EXPECT_EQ(reader.KeyFramer().nodes[0].rotation.keys.size(), 1u);

    Scene3ds& scene = reader.BuildMeshes();
    ASSERT_EQ(scene.materials.size(), 2u);
    EXPECT_EQ(scene.materials[1].GetText(W8MaterialLayout::kTextures),
              "maps\\stone.tga"); // found one folder down
    EXPECT_FLOAT_EQ(scene.materials[1].GetFloat(W8MaterialLayout::kAlpha), 1.0f - 0.37f);
    EXPECT_EQ(scene.materials[1].Bytes()[W8MaterialLayout::kFlags.offset] & 1, 1);
    ASSERT_EQ(scene.nodes[0].faces.size(), 1u);
    EXPECT_EQ(scene.nodes[0].faces[0].material, 1);
    EXPECT_EQ(scene.nodes[0].faces[0].uv[1], (vl::Vec2{1, 0}));
    EXPECT_EQ(scene.nodes[0].faces[0].uv[2], (vl::Vec2{0, 0})); // vertex 2 has no mapping coordinate
}

TEST(Reader3ds, OpenRefusesMissingAndEmptyFiles) {
    const std::string folder = fixtures::MakeTempFolder("reader3ds_open");
    fixtures::WriteFile(folder + "/empty.3ds", {});
    fixtures::WriteFile(folder + "/box.3ds", fixtures::Bytes3ds({Box("box")}, {}, 0));
    for (const char* name : {"empty.3ds", "missing.3ds"}) {
        Reader3ds reader;
        EXPECT_FALSE(reader.Open(vl::Utf8ToWide(folder + "/" + name))) << name;
        EXPECT_NE(reader.Error().find(vl::Utf8ToWide(name)), std::wstring::npos) << name;
    }
    Reader3ds reader;
    ASSERT_TRUE(reader.Open(vl::Utf8ToWide(folder + "/box.3ds")));
    EXPECT_EQ(reader.Objects().size(), 1u);
}

TEST(Reader3ds, WithoutKeyFramerTwoEqualFrames) {
    auto box = Box("box");
    box.local = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0}; // the object's frame sits at x = 5
    const W8Model m = Sample(fixtures::Bytes3ds({box}, {}, 0), 1);
    ASSERT_EQ(m.nFrameCount, 2);
    // Without a node the points end in the object's own frame.
    EXPECT_EQ(m.positions[0], (vl::Vec3{-4, 0, 0}));
    EXPECT_EQ(m.positions[3], m.positions[0]);
}

TEST(Reader3ds, MirroredObjectsAreFlippedInTheirOwnFrame) {
    auto box = Box("box");
    box.local = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const W8Model m = Sample(fixtures::Bytes3ds({box}, {}, 0), 0);
    // v x inverse(L) x L' gives (-1, 0, 0); the sampler's inverse(L) then takes it to (1, 0, 0), where an
    // unmirrored object's vertex would land at (-1, 0, 0).
    EXPECT_EQ(m.positions[0], (vl::Vec3{1, 0, 0}));
}

TEST(Reader3ds, RotationKeysAccumulate) {
    // Each rotation key turns a further quarter about z relative to the key before it.
    const float q = 1.5707964f;
    fixtures::Node3dsSpec node{
        "box", 0, -1, {0, 0, 0}, {{0, 0, 0, 0}}, {{0, 0, 0, 0, 1}, {10, q, 0, 0, 1}, {20, q, 0, 0, 1}}, {}};
    const W8Model m = Sample(fixtures::Bytes3ds({Box("box")}, {node}, 20), 20);
    auto vertex0 = [&](int frame) { return m.positions[std::size_t(frame) * 3]; };
    EXPECT_NEAR(vertex0(0).x, 1, 1e-5);
    // lib3ds turns a positive angle clockwise seen from +z: (1,0,0) goes to (0,-1,0) after a quarter.
    EXPECT_NEAR(vertex0(10).x, 0, 1e-5);
    EXPECT_NEAR(vertex0(10).y, -1, 1e-5);
    EXPECT_NEAR(vertex0(20).x, -1, 1e-5);
    EXPECT_NEAR(vertex0(20).y, 0, 1e-5);
}

TEST(Reader3ds, PositionsPivotsAndParents) {
    fixtures::Node3dsSpec parent{"base", 1, -1, {0, 0, 0}, {{0, 0, 0, 0}, {10, 10, 0, 0}}, {{0, 0, 0, 0, 1}},
                                 {}};
    fixtures::Node3dsSpec child{"arm", 2, 1, {1, 0, 0}, {{0, 0, 5, 0}}, {{0, 0, 0, 0, 1}}, {{0, 2, 2, 2}}};
    const auto bytes = fixtures::Bytes3ds({Box("base"), Box("arm")}, {parent, child}, 10);
    const W8Model m = Sample(bytes, 10);
    ASSERT_EQ(m.nVertexCount, 6);
    ASSERT_EQ(m.faces.size(), 2u);
    EXPECT_EQ(m.faces[1].v, (std::array<std::int32_t, 3>{3, 4, 5}));
    EXPECT_NEAR(m.positions[10 * 6 + 0].x, 11, 1e-4); // base moved by 10
    // arm vertex 0: (1,0,0) - pivot (1,0,0) = 0, scaled 2, plus its own 5 on y, plus the parent's 10.
    EXPECT_NEAR(m.positions[10 * 6 + 3].x, 10, 1e-4);
    EXPECT_NEAR(m.positions[10 * 6 + 3].y, 5, 1e-4);
    // arm vertex 1: (0,1,0) - pivot = (-1,1,0), times 2 = (-2,2,0).
    EXPECT_NEAR(m.positions[10 * 6 + 4].x, 8, 1e-4);
    EXPECT_NEAR(m.positions[10 * 6 + 4].y, 7, 1e-4);
    // Three of a hundred frames are sampled as 0 to 3.
    EXPECT_EQ(Sample(bytes, 3).nFrameCount, 4);
}

TEST(Reader3ds, ChunksAreBoundedByTheirParent) {
    const auto good = fixtures::Bytes3ds({Box("box")}, {}, 0);
    // A child claiming more than its parent holds ends the parent's walk; nothing is read outside.
    for (std::size_t at = 6; at + 6 <= good.size(); at += 5) {
        auto bad = good;
        bad[at + 2] = 0xFF;
        bad[at + 3] = 0xFF;
        Reader3ds reader;
        reader.Parse(bad, L"");
        reader.BuildMeshes();
    }
    for (std::size_t cut = 0; cut < good.size(); cut += 3) {
        Reader3ds reader;
        reader.Parse(std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)), L"");
        W8Model m;
        reader.BuildMeshes().SampleFrames(m, 1);
        EXPECT_TRUE(m.IsConsistent()) << cut;
    }
}
