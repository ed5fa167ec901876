/*
 * Checks the model block that wraps one or more mesh blocks with a head, optional transformations,
 * boxes, light sources and attachments. A spec becomes bytes, Parse attaches a W8PaoBlock to that
 * vector for a given kind, and later edits change the vector directly. Frame edits have to keep
 * several places in step: the vertices in the mesh, the list of transformations and the count in
 * the head. A block object can be attached to other bytes by another Parse, which is also needed
 * after the vector has been replaced.
 */
#include "w8/models/W8PaoBlock.h"
#include "w8/models/W8Model.h"

#include "tests/fixtures/W8ModelFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using fixtures::ModelMeshBytes;
using fixtures::PaoBytes;
using fixtures::PaoSpec;

namespace {

// Vertex 1 has x = 1000 + 300 * f and so marks the frame, while the other vertices stay still. The
// layout given here has to match the one the surrounding block implies, as the mesh bytes are not
// self-describing.
std::vector<std::uint8_t> FramesMesh(int frames, MeshBlockLayout layout) {
    fixtures::ModelMeshSpec s;
    s.twoLeadBytes = layout.twoLeadBytes;
    s.leadByte = layout.leadByte;
    s.track = layout.track;
    s.flags = 7;
    s.vertexCount = 3;
    s.frames = frames;
    for (int f = 0; f < frames; ++f)
        for (int v = 0; v < 3; ++v)
            s.points.push_back({float(v == 1 ? 1000 + 300 * f : 0), float(v == 2 ? 1000 : 0), 0});
    s.faces = {{{0, 1, 2}, {}, 0}};
    return ModelMeshBytes(s);
}

// Ten floats, 40 bytes as stored: a shift along x, no rotation and a scale of 1.
std::array<float, 10> Shift(float x) {
    return {x, 0, 0, 0, 0, 1, 0, 1, 1, 1};
}

// A two-frame block in layout 3 whose transformations shift by a and by b along x.
PaoSpec TwoShiftedFrames(float a, float b) {
    PaoSpec s;
    s.layoutCount = 2;
    s.hasTransforms = true;
    s.transformCount = 2;
    s.transforms = {Shift(a), Shift(b)};
    s.meshes = {FramesMesh(2, {false, true, false})};
    return s;
}

} // namespace

// Each case gives the layout, the frame count and the number of mesh blocks that the parser has to
// work out from the bytes alone.
TEST(W8PaoBlock, VersionsAndLayoutsParseToTheirExactLength) {
    struct Case {
        const char* what;
        PaoSpec desc;
        int layout;
        std::int32_t frames;
        std::size_t meshes;
    };
    std::vector<Case> cases;
    PaoSpec v5;
    v5.version = 5;
    v5.meshes = {FramesMesh(3, {false, true, false})};
    v5.layoutCount = 3;
    cases.push_back({"version 5", v5, 3, 3, 1});
    PaoSpec v9flag;
    v9flag.version = 9;
    v9flag.flag = 1;
    v9flag.boxes = {{0, 0, 0, 1, 1, 1}};
    v9flag.meshes = {ModelMeshBytes(fixtures::TriangleMesh(true, true, true))};
    cases.push_back({"version 9 with the flag: layout 2", v9flag, 2, 1, 1});
    PaoSpec head;
    head.hasTransforms = true;
    head.transformKind = 1;
    // Three transformations do not make three frames here: the expected count stays 1.
    head.transformCount = 3;
    head.meshes = {FramesMesh(1, {false, true, false})};
    cases.push_back({"transformation head of kind 1", head, 3, 1, 1});
    // Twelve frames can be stored as twelve blocks of one frame or, in the next case, as one block
    // of twelve. Both have the same count in the head and must report 12 frames; only the number
    // of mesh blocks differs.
    PaoSpec perFrame;
    perFrame.layoutCount = 12;
    for (int k = 0; k < 12; ++k)
        perFrame.meshes.push_back(FramesMesh(1, {false, true, false}));
    cases.push_back({"one block per frame", perFrame, 3, 12, 12});
    PaoSpec allFrames;
    allFrames.layoutCount = 12;
    allFrames.meshes = {FramesMesh(12, {false, true, false})};
    cases.push_back({"one block of all frames", allFrames, 3, 12, 1});
    PaoSpec multi;
    multi.modelCount = 2;
    multi.meshes = {ModelMeshBytes(fixtures::TriangleMesh(true, true, false)),
                    ModelMeshBytes(fixtures::TriangleMesh(true, true, false))};
    cases.push_back({"layout 1", multi, 1, 1, 2});
    PaoSpec lights;
    lights.version = 8;
    lights.lightVersion = 2;
    lights.lightCount = 3;
    lights.meshes = {FramesMesh(1, {false, true, false})};
    cases.push_back({"version 8 lights", lights, 3, 1, 1});

    for (const auto& c : cases) {
        auto bytes = PaoBytes(c.desc);
        const std::size_t length = bytes.size();
        // A byte after the block must not count towards Size().
        bytes.push_back(0x77);
        W8PaoBlock pao(44);
        std::wstring error;
        ASSERT_TRUE(pao.Parse(bytes, 0, 44, &error)) << c.what;
        EXPECT_EQ(pao.Size(), length) << c.what;
        EXPECT_EQ(pao.LayoutNumber(), c.layout) << c.what;
        EXPECT_EQ(pao.GetFrameCount(), c.frames) << c.what;
        EXPECT_EQ(pao.Meshes().size(), c.meshes) << c.what;
    }
}

TEST(W8PaoBlock, HeadFieldsOfOldAndNewVersions) {
    PaoSpec v5;
    v5.version = 5;
    v5.meshes = {FramesMesh(1, {false, true, false})};
    auto bytes = PaoBytes(v5);
    W8PaoBlock pao;
    ASSERT_TRUE(pao.Parse(bytes, 0, 44));
    // Version 5 reads as 1.0 here and has neither boxes nor light sources, so callers can ask
    // without checking the version.
    EXPECT_EQ(pao.Pao10(), 1.0f);
    EXPECT_EQ(pao.BoxCount(), 0);
    EXPECT_EQ(pao.GetLightSources().count, 0);

    PaoSpec lights;
    lights.version = 8;
    lights.lightVersion = 2;
    lights.lightCount = 3;
    lights.meshes = {FramesMesh(1, {false, true, false})};
    auto withLights = PaoBytes(lights);
    // Changes only the spec, to build the same block without lights for the size comparison;
    // withLights is already made.
    lights.lightCount = 0;
    ASSERT_TRUE(pao.Parse(withLights, 0, 44));
    // Three light records of version 2 at 93 bytes each.
    EXPECT_EQ(withLights.size() - PaoBytes(lights).size(), 279u);
    EXPECT_EQ(pao.GetLightSources().count, 3);
    EXPECT_EQ(pao.GetLightSources().recordSize, 93u);
}

TEST(W8PaoBlock, RatesOfZeroAreStatic) {
    for (float fps : {24.0f, 0.0f, -5.0f}) {
        PaoSpec s;
        s.fps = fps;
        s.meshes = {FramesMesh(1, {false, true, false})};
        auto bytes = PaoBytes(s);
        W8PaoBlock pao;
        ASSERT_TRUE(pao.Parse(bytes, 0, 44));
        // 1000 / 24 is 41.67 and is cut to 41 milliseconds. Zero and negative rates give 0, which
        // avoids a division by zero and a negative interval.
        EXPECT_EQ(pao.FrameIntervalMs(), fps == 24.0f ? 41 : 0);
    }
}

TEST(W8PaoBlock, DamagedHeadsAreRefused) {
    PaoSpec s;
    s.lightCount = 1;
    s.version = 11;
    s.meshes = {FramesMesh(1, {false, true, false})};
    auto good = PaoBytes(s);
    // Each shorter length is tried, from empty to one byte missing, so each boundary in the head,
    // the light record and the mesh is crossed.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        std::vector<std::uint8_t> part(good.begin(), good.begin() + std::ptrdiff_t(cut));
        W8PaoBlock pao;
        EXPECT_FALSE(pao.Parse(part, 0, 44)) << cut;
    }
    auto badLight = good;
    // Offset 71 is the 0x47 of the message.
    badLight[71] = 9; // the light record's version byte
    W8PaoBlock pao;
    std::wstring error;
    EXPECT_FALSE(pao.Parse(badLight, 0, 44, &error));
    EXPECT_EQ(error, L"model block: light source version 9 at 0x47");
}

TEST(W8PaoBlock, BuildersHaveTheDocumentedPrefixes) {
    W8Model model;
    model.nVertexCount = 3;
    model.nFrameCount = 2;
    model.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {2, 0, 0}, {0, 1, 0}};
    model.faces.resize(1);
    model.faces[0].v = {0, 1, 2};
    model.materials.resize(1);
    // The mesh is built separately with the same frames, so the differences below are the size of
    // the surrounding head alone.
    const auto mesh = W8MeshBlock::BuildFromGeometry(model, {0, 1});
    const auto mon = W8PaoBlock::BuildFromGeometry(model, {0, 1}, 44);
    EXPECT_EQ(mon.size(), mesh.size() + 75);
    const auto object = W8PaoBlock::BuildFromGeometry(model, {0, 1}, 17);
    // Kind 17 adds a box of six floats, 24 bytes, for each of the two frames.
    EXPECT_EQ(object.size(), mesh.size() + 75 + 48);
    auto bytes = object;
    W8PaoBlock pao(17);
    ASSERT_TRUE(pao.Parse(bytes, 0, 17));
    EXPECT_EQ(pao.GetFrameCount(), 2);
    EXPECT_EQ(pao.Version(), 11);
    EXPECT_EQ(pao.MotionSpeed(), 24.0f);
    // Boxes are in stored units: x = 2 in the second frame becomes 2000.
    EXPECT_EQ(pao.GetFrameBox(1).max, (vl::Vec3{2000, 1000, 0})); // boxes filled from the frames

    const auto statik = W8PaoBlock::BuildStatic(model.positions, model.faces, model.materials, 17);
    const auto staticMesh = W8MeshBlock::BuildStatic(true, model.positions, model.faces, model.materials);
    // The static form has one box for kind 17, so its 95 bytes of head are 24 more than the 71 for
    // kind 44.
    EXPECT_EQ(statik.size(), staticMesh.size() + 95);
    EXPECT_EQ(W8PaoBlock::BuildStatic(model.positions, model.faces, model.materials, 44).size(),
              staticMesh.size() + 71);
    // Replaces the bytes the block was attached to, so Parse has to run again before the block is
    // asked anything.
    bytes = statik;
    ASSERT_TRUE(pao.Parse(bytes, 0, 17));
    EXPECT_EQ(pao.LayoutNumber(), 2);
    EXPECT_EQ(pao.Size(), bytes.size());
}

TEST(W8PaoBlock, ToGeometryExpandsEveryFrameInEditUnits) {
    PaoSpec s;
    s.layoutCount = 3;
    s.meshes = {FramesMesh(3, {false, true, false})};
    auto bytes = PaoBytes(s);
    W8PaoBlock pao;
    ASSERT_TRUE(pao.Parse(bytes, 0, 44));
    W8Model model;
    ASSERT_TRUE(pao.ToGeometry(model));
    EXPECT_EQ(model.nFrameCount, 3);
    ASSERT_EQ(model.positions.size(), 9u);
    // Frame 2, vertex 1: x is stored as 1000 + 2 x 300 = 1600 and comes out as 3.2 for kind 44.
    EXPECT_FLOAT_EQ(model.positions[2 * 3 + 1].x, 1600.0f * 0.002f);
    EXPECT_EQ(model.materials.size(), 1u);
}

TEST(W8PaoBlock, DeleteFrameRemovesTheTransformationToo) {
    auto bytes = PaoBytes(TwoShiftedFrames(1, 2));
    const std::size_t before = bytes.size();
    W8PaoBlock pao;
    ASSERT_TRUE(pao.Parse(bytes, 0, 44));
    // One transformation of 40 bytes and one frame of three 6-byte vertices. Removing only one of
    // the two would leave the remaining frame with the wrong shift.
    ASSERT_EQ(pao.DeleteFrame(0), 40u + 18u);
    EXPECT_EQ(bytes.size(), before - 58);
    EXPECT_EQ(pao.GetFrameCount(), 1);
    W8Transform t;
    ASSERT_TRUE(pao.GetTransform(0, 0, t));
    // The former second transformation has moved to index 0.
    EXPECT_EQ(t.vShift.x, 2.0f);
    EXPECT_EQ(pao.DeleteFrame(0), 0u); // the only frame stays
}

TEST(W8PaoBlock, InsertFramesInterpolatesAndGrowsTheCount) {
    auto bytes = PaoBytes(TwoShiftedFrames(0, 3));
    W8PaoBlock pao;
    ASSERT_TRUE(pao.Parse(bytes, 0, 44));
    // The shifts 0 and 3 get two steps between them, at 1 and 2. Each new frame costs a 40-byte
    // transformation and 18 bytes of vertices, 116 bytes in all.
    EXPECT_EQ(pao.InsertFrames(0, 2, -1), 2u * 40 + 2u * 18);
    ASSERT_EQ(pao.GetFrameCount(), 4);
    // The count byte sits directly before the first mesh and must grow from 2 to 4 with the data.
    EXPECT_EQ(bytes[pao.Meshes()[0].Start() - 1], 4); // the layout-3 count byte
    W8Transform t;
    ASSERT_TRUE(pao.GetTransform(0, 1, t));
    EXPECT_FLOAT_EQ(t.vShift.x, 1.0f);
    ASSERT_TRUE(pao.GetTransform(0, 2, t));
    EXPECT_FLOAT_EQ(t.vShift.x, 2.0f);
    // Inserting nothing, or after a frame that does not exist, returns 0.
    EXPECT_EQ(pao.InsertFrames(0, 0, -1), 0u);
    EXPECT_EQ(pao.InsertFrames(9, 1, -1), 0u);
}

TEST(W8PaoBlock, MirrorNegatesBoxesWithoutReordering) {
    PaoSpec s;
    s.boxes = {{-1, 0, 0, 3, 1, 1}};
    s.meshes = {FramesMesh(1, {false, true, false})};
    auto bytes = PaoBytes(s);
    W8PaoBlock pao(17);
    ASSERT_TRUE(pao.Parse(bytes, 0, 17));
    pao.Mirror(1);
    // Each corner is negated where it stands, so -1 and 3 become 1 and -3 and min.x is now greater
    // than max.x. Code that reads a mirrored box must not rely on min being the smaller.
    EXPECT_EQ(pao.GetFrameBox(0).min.x, 1.0f);
    EXPECT_EQ(pao.GetFrameBox(0).max.x, -3.0f);
}

TEST(W8PaoBlock, TransformBlockAndLightsAndAttachments) {
    PaoSpec s;
    s.layoutCount = 1;
    s.meshes = {FramesMesh(1, {false, true, false})};
    auto bytes = PaoBytes(s);
    W8PaoBlock pao;
    ASSERT_TRUE(pao.Parse(bytes, 0, 44));
    EXPECT_EQ(pao.AddTransformBlock(W8Transform{}), 54u);
    EXPECT_EQ(pao.AddTransformBlock(W8Transform{}), 0u); // already present
    EXPECT_EQ(pao.TransformCount(), 1);

    // Taken after the transformation block was added, so it is the base for both size checks
    // below.
    const std::size_t before = bytes.size();
    std::vector<std::uint8_t> records(99, 0);
    // Light records of version 1 take 33 bytes, so the version bytes are at 0, 33 and 66.
    records[0] = records[33] = records[66] = 1;
    ASSERT_TRUE(pao.SetLightSources(records, 3));
    EXPECT_EQ(bytes.size(), before + 99);
    EXPECT_EQ(pao.GetLightSources().count, 3);
    EXPECT_EQ(pao.ClearLightSources(), 99u);

    ASSERT_TRUE(pao.SetAttachments({{1, 2}, {2, 0}}));
    EXPECT_EQ(pao.GetAttachments().size(), 2u);
    // The lights are gone again, so the 8 extra bytes are the two attachments of two 16-bit
    // numbers each.
    EXPECT_EQ(bytes.size(), before + 8);

    PaoSpec old;
    old.version = 8;
    old.layoutCount = 1;
    old.meshes = {FramesMesh(1, {false, true, false})};
    auto oldBytes = PaoBytes(old);
    ASSERT_TRUE(pao.Parse(oldBytes, 0, 44));
    // Version 8 gets no transformation block: the call returns 0 here although none was there
    // before.
    EXPECT_EQ(pao.AddTransformBlock(W8Transform{}), 0u);
}

TEST(W8PaoBlock, RotateModelTurnsTheTransformationsAndCanUndoTheFirst) {
    auto bytes = PaoBytes(TwoShiftedFrames(1, 2));
    W8PaoBlock pao;
    ASSERT_TRUE(pao.Parse(bytes, 0, 44));
    const float quarter = 1.5707964f;
    // About the first shift (1,0,0): the second frame's shift (2,0,0) turns to (1,1,0) about z.
    EXPECT_TRUE(pao.RotateModel({0, 0, 1}, quarter, -1, -1, true));
    W8Transform t;
    ASSERT_TRUE(pao.GetTransform(0, 1, t));
    EXPECT_NEAR(t.vShift.x, 1.0f, 1e-5f);
    EXPECT_NEAR(t.vShift.y, 1.0f, 1e-5f);
    // The all-bits angle undoes the first transformation's stored rotation.
    float undo;
    // As a float this pattern is a NaN, which compares unequal even to itself, so it is copied in
    // by memcpy and can only be recognised by its bits.
    const std::uint32_t allBits = 0xFFFFFFFFu;
    std::memcpy(&undo, &allBits, 4);
    // The axis given is x, while the earlier turn was about z; the angle still has to return to 0,
    // since the stored rotation is what gets undone.
    EXPECT_TRUE(pao.RotateModel({1, 0, 0}, undo, -1, 0, false));
    ASSERT_TRUE(pao.GetTransform(0, 0, t));
    EXPECT_NEAR(t.fRAngle, 0.0f, 1e-5f);
    // A frame beyond the count changes no transformation.
    ASSERT_TRUE(pao.GetTransform(0, 1, t));
    const float before = t.fRAngle;
    pao.RotateModel({0, 0, 1}, quarter, 5, 7, false);
    ASSERT_TRUE(pao.GetTransform(0, 1, t));
    EXPECT_EQ(t.fRAngle, before);
}

TEST(W8PaoBlock, FaceEditsReachOnlyAValidModel) {
    PaoSpec s;
    s.meshes = {FramesMesh(1, {false, true, false})};
    auto bytes = PaoBytes(s);
    W8PaoBlock pao;
    ASSERT_TRUE(pao.Parse(bytes, 0, 44));
    // A copy, because the edits below write into bytes itself.
    const auto original = bytes;
    // The block has one model, index 0. FlipFaces and SetFacesMaterial report nothing for a wrong
    // index, so the unchanged bytes are the only sign that they did nothing.
    pao.FlipFaces(1, {0});
    pao.SetFacesMaterial(-1, {0}, 0);
    EXPECT_FALSE(pao.SetMaterial(3, 0, W8Material{}));
    EXPECT_EQ(bytes, original);
    pao.FlipFaces(0, {0});
    EXPECT_NE(bytes, original);
    // Reversing the winding twice gives back the first order, down to the byte.
    pao.FlipFaces(0, {0});
    EXPECT_EQ(bytes, original);
}
