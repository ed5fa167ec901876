/*
 * Checks the mesh block: parsing, expanding vertices per frame, editing in place and building from
 * geometry. A spec is turned into bytes, Parse attaches a W8MeshBlock to that vector, and edits
 * then write through to it, which is why tests compare the vector after a sort or a deletion. The
 * vector must therefore outlive the block and is declared before it. The layout is supplied by the
 * caller, who has to say which lead bytes and whether a track to expect. GetVertex gives stored
 * values, while ExpandVertices applies scales and transforms.
 */
#include "w8/models/W8MeshBlock.h"
#include "w8/models/W8Model.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/W8ModelFixtures.h"

#include <gtest/gtest.h>

using fixtures::ModelMeshBytes;
using fixtures::ModelMeshSpec;

namespace {

// Points are listed frame by frame, so vertex v of frame f is at index 3 * f + v. Its x is 100 * f
// + v, which tells both apart: vertex 2 of frame 1 has x = 102. With the default flags a vertex
// takes 6 bytes and a face 33.
ModelMeshSpec IntegerMesh(std::int32_t frames, std::uint8_t flags = 7) {
    ModelMeshSpec s;
    s.flags = flags;
    s.vertexCount = 3;
    s.frames = frames;
    for (int f = 0; f < frames; ++f)
        for (int v = 0; v < 3; ++v)
            s.points.push_back({float(100 * f + v), float(10 * v), 0});
    s.faces = {{{0, 1, 2}, {}, 0}};
    return s;
}

} // namespace

TEST(W8MeshBlock, EveryVersionAndLayoutParsesToItsExactLength) {
    struct Case {
        const char* what;
        ModelMeshSpec desc;
        MeshBlockLayout layout;
    };
    std::vector<Case> cases;
    for (std::int32_t version = 1; version <= 4; ++version) {
        ModelMeshSpec s = fixtures::TriangleMesh(false, true, false);
        s.version = version;
        cases.push_back({"version", s, {false, true, false}});
    }
    cases.push_back(
        {"two lead bytes and track", fixtures::TriangleMesh(true, true, true), {true, true, true}});
    cases.push_back({"no lead bytes", fixtures::TriangleMesh(false, false, false), {false, false, false}});
    ModelMeshSpec old = fixtures::TriangleMesh(false, true, false);
    // Version 3 materials have records of 282 bytes and version 4 materials 298, so the parsed
    // length depends on this.
    old.materialVersions = {3, 3};
    cases.push_back({"282-byte materials", old, {false, true, false}});
    ModelMeshSpec attached = fixtures::TriangleMesh(false, true, false);
    attached.attachments = {{1, 2}, {2, 0}};
    cases.push_back({"attachments", attached, {false, true, false}});
    cases.push_back({"integer, thousandths", IntegerMesh(2), {false, true, false}});
    ModelMeshSpec scaled = IntegerMesh(1);
    scaled.encoding = 2;
    scaled.scale = 500;
    cases.push_back({"integer, stored scale", scaled, {false, true, false}});
    // A track without transforms is still part of the layout, so the third layout flag stays true
    // here.
    ModelMeshSpec emptyTrack = fixtures::TriangleMesh(true, true, true);
    emptyTrack.trackTransforms.clear();
    cases.push_back({"track of 0 transforms", emptyTrack, {true, true, true}});

    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = ModelMeshBytes(c.desc);
        const std::size_t length = bytes.size();
        bytes.push_back(0xEE); // whatever follows is not part of the block
        W8MeshBlock block;
        std::wstring error;
        ASSERT_TRUE(block.Parse(bytes, 0, c.layout, &error)) << c.what;
        EXPECT_EQ(block.Size(), length) << c.what;
        EXPECT_EQ(block.VertexCount(), 3) << c.what;
        EXPECT_EQ(block.GetFaceVertices(0), (std::array<std::int32_t, 3>{0, 1, 2})) << c.what;
    }
}

TEST(W8MeshBlock, RecordSizeFollowsTheFirstMaterial) {
    ModelMeshSpec s = fixtures::TriangleMesh(false, true, false);
    // With records of 282 bytes material 2 starts 564 bytes after material 0. Steps of 298 would
    // look for it at 596, 32 bytes too far, and the name check below would fail.
    s.materialVersions = {3, 3, 3};
    auto bytes = ModelMeshBytes(s);
    W8MeshBlock block;
    ASSERT_TRUE(block.Parse(bytes, 0, {false, true, false}));
    EXPECT_EQ(block.MaterialRecordSize(), 282u);
    EXPECT_EQ(block.GetMaterial(2).GetText(W8MaterialLayout::kName), "mat2");
    EXPECT_EQ(block.GetMaterial(2).Bytes()[0], 4); // upgraded on the way out
}

TEST(W8MeshBlock, DamagedCountsAreRefusedWithAMessage) {
    const auto good = ModelMeshBytes(IntegerMesh(2));
    struct Case {
        std::size_t offset;
        std::uint32_t value;
        int width;
    };
    // Offsets in a lead-byte integer block: version 1, V 5, F 9, flags 13, frame count 56.
    const Case cases[] = {{1, 9, 4},    {5, 0x7FFFFFFF, 4}, {5, 0xFFFFFFFF, 4},
                          {9, 1000, 4}, {56, 0, 2},         {56, 0xFFFF, 2}};
    for (const auto& c : cases) {
        auto bytes = good;
        if (c.width == 4)
            vl::StoreU32(bytes.data() + c.offset, c.value);
        else
            vl::StoreU16(bytes.data() + c.offset, std::uint16_t(c.value));
        W8MeshBlock block;
        std::wstring error;
        EXPECT_FALSE(block.Parse(bytes, 0, {false, true, false}, &error)) << c.offset;
        EXPECT_FALSE(error.empty());
        // The vertices start at 0x3A and take 2 x 3 x 6 = 36 bytes, which puts the faces at 0x5E.
        // The 333 bytes left are one face of 33, the 2-byte material count and one material of
        // 298.
        if (c.offset == 9) {
            EXPECT_EQ(error,
                      L"mesh block: 1000 faces at 0x5E need at least 33000 bytes, but only 333 remain");
        }
    }
    // The whole block has 427 bytes; the cuts run from 0 to 420 and each must be refused.
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
        std::vector<std::uint8_t> part(good.begin(), good.begin() + std::ptrdiff_t(cut));
        W8MeshBlock block;
        EXPECT_FALSE(block.Parse(part, 0, {false, true, false})) << cut;
    }
}

TEST(W8MeshBlock, TrackGivesTheFrameCountAndTransformsEachFrame) {
    ModelMeshSpec s = fixtures::TriangleMesh(true, true, true);
    s.trackTransforms.clear();
    // Transform k shifts by k along x, does not rotate, and scales by 2.
    for (int k = 0; k < 5; ++k)
        s.trackTransforms.push_back({float(k), 0, 0, 0, 0, 1, 0, 2, 2, 2});
    auto bytes = ModelMeshBytes(s);
    W8MeshBlock block;
    ASSERT_TRUE(block.Parse(bytes, 0, {true, true, true}));
    // The vertices are stored for one frame only; the five frames come from the track.
    EXPECT_EQ(block.GetFrameCount(), 5);
    // Five frames of three vertices, addressed below as frame * 3 + vertex.
    std::vector<vl::Vec3> out(15);
    // Frame -1 expands all the frames. Scale comes before shift: in the other order vertex 1 of
    // frame 1 would get x = (1 + 1) x 2 = 4 and not 3.
    block.ExpandVertices(out.data(), -1, 5, 3, nullptr, 0, 0, {}, 1.0f,
                         kApplyScale | kApplyRotation | kApplyShift);
    EXPECT_EQ(out[1 * 3 + 1], (vl::Vec3{3, 0, 0})); // (1,0,0) x 2 + (1,0,0)
    // Vertex 2 is (0, 1, 0): doubled and then shifted by 4 along x.
    EXPECT_EQ(out[4 * 3 + 2], (vl::Vec3{4, 2, 0}));
}

TEST(W8MeshBlock, StoredScaleAppliesOnlyWithCompactFaces) {
    for (std::uint8_t flags : {7, 3}) {
        ModelMeshSpec s = IntegerMesh(1, flags);
        s.encoding = 2;
        s.scale = 500;
        s.points[0] = {1000, 0, 0};
        auto bytes = ModelMeshBytes(s);
        W8MeshBlock block;
        ASSERT_TRUE(block.Parse(bytes, 0, {false, true, false}));
        std::vector<vl::Vec3> out(3);
        // The stored scale is a divisor and replaces the 0.5 passed in: with flags 7, x is 1000 /
        // 500 = 2. With flags 3 the stored scale is ignored and x is 1000 x 0.5 = 500.
        block.ExpandVertices(out.data(), -1, 1, 3, nullptr, 0, 0, {}, 0.5f, 0);
        EXPECT_FLOAT_EQ(out[0].x, flags == 7 ? 2.0f : 500.0f) << int(flags);
    }
}

TEST(W8MeshBlock, SortByMaterialHappensOnce) {
    ModelMeshSpec s = fixtures::TriangleMesh(false, true, false);
    s.faces.clear();
    for (int m : {2, 0, 1, 0})
        s.faces.push_back({{0, 1, 2}, {float(m), 0, 0, 0, 0, 0}, m});
    auto bytes = ModelMeshBytes(s);
    W8MeshBlock block;
    ASSERT_TRUE(block.Parse(bytes, 0, {false, true, false}));
    // The sort rewrites the caller's vector, which is why the vector can be compared below.
    block.SortFacesByMaterial();
    std::vector<int> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(block.GetFaceMaterial(i));
    EXPECT_EQ(order, (std::vector<int>{0, 0, 1, 2}));
    // A copy taken after the first sort; sorting faces already in order must not change a byte.
    const auto sorted = bytes;
    block.SortFacesByMaterial();
    EXPECT_EQ(bytes, sorted);
}

TEST(W8MeshBlock, BuildStaticHasTheDocumentedSize) {
    std::vector<W8MeshFace> faces(1);
    faces[0].v = {0, 1, 2};
    auto bytes = W8MeshBlock::BuildStatic(false, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, faces, {W8Material{}});
    // 55 bytes of header, 36 of vertices, a face of 41, the 2-byte material count and a material
    // of 298 make 432. The other 54 hold what follows the materials, including the track.
    ASSERT_EQ(bytes.size(), 486u);
    // The builder's output is a lead-byte block with a track of one default transform.
    W8MeshBlock block;
    ASSERT_TRUE(block.Parse(bytes, 0, {false, true, true}));
    EXPECT_EQ(block.Size(), 486u);
    EXPECT_EQ(block.TrackCount(), 1);
    EXPECT_EQ(block.GetTrackScale(0), (vl::Vec3{1, 1, 1}));
    // Byte-exact against the layout built by hand.
    ModelMeshSpec s = fixtures::TriangleMesh(false, true, true);
    s.faces[0].uv = {};
    s.trackTransforms = {{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}};
    auto expected = ModelMeshBytes(s);
    W8Material m;
    // The fixture fills its material differently, so the default material is copied over it, at 55
    // + 36 + 41 + 2 = 134, before the comparison.
    std::copy(m.Bytes().begin(), m.Bytes().end(), expected.begin() + 55 + 36 + 41 + 2);
    EXPECT_EQ(bytes, expected);
}

TEST(W8MeshBlock, BuildFromGeometryPicksTheScale) {
    // Stored vertices are 16-bit integers, up to 32767. At the usual 1000 per unit 32 becomes
    // 32000 and fits, but 40 would become 40000, so a scale of 32000 / 40 = 800 is stored instead.
    for (float largest : {32.0f, 40.0f}) {
        W8Model model;
        model.nVertexCount = 3;
        model.nFrameCount = 1;
        model.positions = {{largest, 0, 0}, {0, 1, 0}, {0, 0, -1}};
        model.faces.resize(1);
        model.faces[0].v = {0, 1, 2};
        model.materials.resize(1);
        auto bytes = W8MeshBlock::BuildFromGeometry(model, {0});
        W8MeshBlock block;
        ASSERT_TRUE(block.Parse(bytes, 0, {false, true, false}));
        const bool stored = largest > 32.0f;
        // The stored scale adds its own 4 bytes, so the size is 409 without it and 413 with it.
        EXPECT_EQ(bytes.size(), 60u + 18 + 33 + 298 + (stored ? 4 : 0));
        EXPECT_EQ(block.VertexEncoding(), stored ? 2 : 1);
        EXPECT_EQ(block.GetVertex(0).x, stored ? 32000.0f : 32000.0f);
        if (stored) {
            EXPECT_FLOAT_EQ(block.VertexScale(), 800.0f);
        }
        EXPECT_EQ(block.FlagsByte(), 7);
    }
}

TEST(W8MeshBlock, DeletingEveryFaceKeepsTheLastAndItsVertices) {
    ModelMeshSpec s = IntegerMesh(2);
    s.vertexCount = 5;
    s.points.clear();
    for (int f = 0; f < 2; ++f)
        for (int v = 0; v < 5; ++v)
            s.points.push_back({float(v), float(f), 0});
    // The faces share vertex 2, so dropping the first one frees only vertices 0 and 1.
    s.faces = {{{0, 1, 2}, {}, 0}, {{2, 3, 4}, {}, 0}};
    s.attachments = {{1, 0}, {2, 4}};
    auto bytes = ModelMeshBytes(s);
    W8MeshBlock block;
    ASSERT_TRUE(block.Parse(bytes, 0, {false, true, false}));
    std::vector<std::int16_t> outside{0, 3, 4};
    EXPECT_EQ(block.DeleteFaces({0, 1, 0, 1, 0}, &outside), 0u); // longer than the face list: refused
    // Naming both faces keeps the last, {2, 3, 4}, whose vertices are renumbered to 0, 1, 2. This
    // also relies on the refused call above having left the outside list as it was.
    const std::size_t removed = block.DeleteFaces({0, 1}, &outside);
    EXPECT_EQ(removed, 33u + 2 * 2 * 6); // a compact face and two vertices in two frames
    // The spec is serialised again for the old size, because the deletion has already shortened
    // the vector.
    EXPECT_EQ(bytes.size(), ModelMeshBytes(s).size() - removed);
    EXPECT_EQ(block.FaceCount(), 1);
    EXPECT_EQ(block.VertexCount(), 3);
    EXPECT_EQ(block.GetFaceVertices(0), (std::array<std::int32_t, 3>{0, 1, 2}));
    // New vertex 2 is old vertex 4, checked in frame 1 to show that the removal reached the later
    // frame too.
    EXPECT_EQ(block.GetVertex(2, 1), (vl::Vec3{4, 1, 0}));
    // The attachment on removed vertex 0 points to vertex 0; the one on vertex 4 follows it to 2.
    EXPECT_EQ(block.GetAttachments(), (std::vector<std::pair<std::int16_t, std::int16_t>>{{1, 0}, {2, 2}}));
    // Indices kept outside the block follow the same rule as attachments: 3 becomes 1, 4 becomes
    // 2, and the removed 0 stays 0.
    EXPECT_EQ(outside, (std::vector<std::int16_t>{0, 1, 2}));
}

TEST(W8MeshBlock, UnusedMaterialsGoButMaterialZeroStays) {
    ModelMeshSpec s = fixtures::TriangleMesh(false, true, false);
    s.materialVersions = {4, 4, 4};
    s.faces[0].material = 2;
    auto bytes = ModelMeshBytes(s);
    W8MeshBlock block;
    ASSERT_TRUE(block.Parse(bytes, 0, {false, true, false}));
    // The only face uses material 2, so material 1 is removed alone and material 0 stays although
    // no face uses it. The face index must drop from 2 to 1 to keep pointing at the same material.
    EXPECT_EQ(block.RemoveUnusedMaterials(), 298u);
    EXPECT_EQ(block.MaterialCount(), 2);
    EXPECT_EQ(block.GetFaceMaterial(0), 1);
    EXPECT_EQ(block.GetMaterial(1).GetText(W8MaterialLayout::kName), "mat2");
}

TEST(W8MeshBlock, MirrorAndSwapReverseTheWinding) {
    ModelMeshSpec s = fixtures::TriangleMesh(false, true, false);
    s.faces[0].uv = {1, 2, 3, 4, 5, 6};
    auto bytes = ModelMeshBytes(s);
    W8MeshBlock block;
    ASSERT_TRUE(block.Parse(bytes, 0, {false, true, false}));
    // Negating one axis turns the faces inside out, so the corners are reversed and the texture
    // coordinates move with them: (5, 6) goes to corner 0 and (1, 2) to corner 2.
    block.Mirror(1);
    EXPECT_EQ(block.GetVertex(1), (vl::Vec3{-1, 0, 0}));
    W8MeshFace f = block.GetFace(0);
    EXPECT_EQ(f.v, (std::array<std::int32_t, 3>{2, 1, 0}));
    EXPECT_EQ(f.uv[0].x, 5.0f);
    EXPECT_EQ(f.uv[2].y, 2.0f);
    // Exchanging x and y is a reflection as well, so the winding is reversed a second time and
    // returns to {0, 1, 2}.
    block.SwapAxes(1);
    EXPECT_EQ(block.GetVertex(1), (vl::Vec3{0, -1, 0}));
    EXPECT_EQ(block.GetFace(0).v, (std::array<std::int32_t, 3>{0, 1, 2}));
}

TEST(W8MeshBlock, FramesAreInsertedBetweenAndDeleted) {
    ModelMeshSpec s = IntegerMesh(2);
    s.points[3] = {0, 0, 0};
    s.points[0] = {0, 0, 0};
    s.points[3] = {400, 0, 0};
    auto bytes = ModelMeshBytes(s);
    W8MeshBlock block;
    ASSERT_TRUE(block.Parse(bytes, 0, {false, true, false}));
    // Three new frames of three 6-byte vertices. Vertex 0 moves from x = 0 to x = 400, so the
    // steps between are 100, 200 and 300.
    EXPECT_EQ(block.InsertFrames(0, 3, -1), 3u * 3 * 6);
    ASSERT_EQ(block.StoredFrameCount(), 5);
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(block.GetVertex(0, f).x, float(100 * f)) << f;
    // Removes the frame with x = 200, so index 2 now holds the one with 300.
    EXPECT_EQ(block.DeleteFrame(2), 18u);
    EXPECT_EQ(block.StoredFrameCount(), 4);
    EXPECT_EQ(block.GetVertex(0, 2).x, 300.0f);
}
