/*
 * Checks the binary form of a level mesh: the block size computed from header counts, reading a
 * block through a byte cursor, writing it back, and the placement descriptor that can follow the
 * block in a stream. Fixture specs are turned into bytes, a mesh is read from them, and its
 * arrays, its block or the cursor offset are compared with the input. The cursor carries the read
 * position from one block to the next, so data is consumed in the order it was appended. Damaged
 * input has to end in a false return, with the mesh in a known state.
 */
#include "GeomTestUtil.h"

#include "platform/ByteWriter.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "w8/geometry/W8LevelMesh.h"

#include <gtest/gtest.h>

using geomtest::MeshFromBytes;

// The size is 32 header bytes plus 36 per vertex, 8 per texture coordinate and 44 per face: counts
// 3, 3 and 1 give 32 + 108 + 24 + 44 = 208. Flag 0x100 adds 4 bytes per vertex, and so does
// material -1, independently of each other; with both, ten vertices take 440 bytes instead of 360.
TEST(W8LevelMeshBlock, SizeRuleCountsOptionalSections) {
    struct Case {
        std::int32_t flags, v, t, f, material, size;
    } cases[] = {
        {0, 0, 0, 0, 0, 32},         {0, 3, 3, 1, 2, 208},           {0x100, 3, 3, 1, 2, 220},
        {0, 10, 0, 0, -1, 32 + 400}, {0x100, 10, 0, 0, 0, 32 + 400}, {0x100, 10, 0, 0, -1, 32 + 440},
        {0, 0x7FFFFFFF, 0, 0, 0, 0}, // does not fit an int32
    };
    for (const auto& c : cases) {
        W8LevelMeshHeader h;
        h.nFlags = c.flags, h.nVertexCount = c.v, h.nTexCoordCount = c.t, h.nFaceCount = c.f,
        h.nMaterial = c.material;
        EXPECT_EQ(GetW8MeshBlockSize(&h), c.size) << c.v << " " << c.material;
    }
    // A null header gives 0, like the overflowing count above. No real block has that size, since
    // even an empty one takes 32 bytes.
    EXPECT_EQ(GetW8MeshBlockSize(nullptr), 0);
}

TEST(W8LevelMeshBlock, RoundTripIsByteIdentical) {
    auto withSun = fixtures::TriangleSpec();
    withSun.flags = 0x100 | 0x4; // an unknown flag bit stays as read
    auto perVertex = fixtures::GridSpec(2, 3, 500);
    perVertex.material = -1;
    // Material -1 calls for one material per vertex. A grid of 2 x 3 cells has 3 x 4 = 12
    // vertices, and the odd value at vertex 5 makes a shifted or reordered array show up in the
    // bytes.
    perVertex.vertexMaterials.assign(perVertex.positions.size(), 4);
    perVertex.vertexMaterials[5] = 9;
    perVertex.parent = 2;
    perVertex.child = 7;
    for (const auto& desc : {fixtures::TriangleSpec(), withSun, perVertex}) {
        const auto bytes = fixtures::MeshBlockBytes(desc);
        W8LevelMesh mesh = MeshFromBytes(bytes);
        EXPECT_EQ(mesh.GetBlockSize(), std::int32_t(bytes.size()));
        // Comparing bytes instead of fields also covers the parent and child links and the flag
        // bits the mesh does not interpret.
        EXPECT_EQ(mesh.GetBlock(), bytes);
    }
}

TEST(W8LevelMeshBlock, EmptyBlockAndTwoBlocksBackToBack) {
    fixtures::MeshBlockSpec empty;
    auto data = fixtures::MeshBlockBytes(empty);
    ASSERT_EQ(data.size(), 32u);
    const auto second = fixtures::MeshBlockBytes(fixtures::TriangleSpec());
    data.insert(data.end(), second.begin(), second.end());
    vl::ByteCursor cursor(data.data(), data.size());
    W8LevelMesh a, b;
    ASSERT_TRUE(a.SetFromBlock(cursor));
    // The first read must stop exactly at the end of its own block, or the second would start on
    // the wrong bytes.
    EXPECT_EQ(cursor.Offset(), 32u);
    ASSERT_TRUE(b.SetFromBlock(cursor));
    EXPECT_EQ(cursor.Offset(), data.size());
    EXPECT_EQ(a.FaceCount(), 0);
    EXPECT_EQ(b.FaceCount(), 1);
    EXPECT_EQ(b.faceTextures[0], 5);
}

TEST(W8LevelMeshBlock, RefusesDamagedBlocks) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto badVertex = fixtures::TriangleSpec();
    // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
    badVertex.faceVertices[0][2] = 3;
    auto badTc = fixtures::TriangleSpec();
    badTc.faceTexCoords[0][1] = -1;
    auto truncated = fixtures::MeshBlockBytes(fixtures::TriangleSpec());
    truncated.pop_back();
    // 36 x V alone would wrap a 32-bit size; the count must be refused before anything is allocated.
    const auto huge =
        fixtures::ByteBuilder().i32(0).i32(0x7FFFFFF0).i32(0).i32(0).i32(-1).i32(-1).i32(0).take();
    // These eight integers fill the 32 bytes of a complete header, so the refusal has to come from
    // the negative count and not from a lack of data.
    const auto negative =
        fixtures::ByteBuilder().i32(0).i32(0).i32(-3).i32(0).i32(-1).i32(-1).i32(0).i32(-1).take();
    const Case cases[] = {{"vertex index past the vertices", fixtures::MeshBlockBytes(badVertex)},
                          {"negative TC index", fixtures::MeshBlockBytes(badTc)},
                          {"block cut short", truncated},
                          {"vertex count past the data", huge},
                          {"negative count", negative},
                          {"short header", {1, 2, 3}}};
    for (const auto& c : cases) {
        vl::ByteCursor cursor(c.bytes.data(), c.bytes.size(), L"level.pvl");
        W8LevelMesh mesh;
        EXPECT_FALSE(mesh.SetFromBlock(cursor)) << c.what;
        EXPECT_FALSE(cursor.Error().empty()) << c.what;
        // A failed read leaves no block behind, so a mesh with some arrays filled cannot be
        // mistaken for a loaded one.
        EXPECT_FALSE(mesh.HasBlock()) << c.what;
    }
}

TEST(W8LevelMeshBlock, DescriptorStreamReadAndWrite) {
    const std::array<float, 10> transform = {1, 2, 3, 0.5f, 0, 1, 0, 2, 2, 2};
    auto data = fixtures::MeshBlockBytes(fixtures::TriangleSpec());
    const auto stream = fixtures::DescriptorBytes(1, {0, 0, 2}, transform, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    // One kind byte, 12 bytes of direction, 40 of transform and 4 of point count make 57, and
    // three points of 12 bytes bring the stream to 93.
    ASSERT_EQ(stream.size(), 93u);
    data.insert(data.end(), stream.begin(), stream.end());

    W8LevelMesh mesh;
    vl::ByteCursor cursor(data.data(), data.size());
    ASSERT_TRUE(mesh.ReadWithDescriptor(cursor));
    EXPECT_EQ(cursor.Offset(), data.size());
    EXPECT_EQ(mesh.sDescriptor.vDirection, (vl::Vec3{1, 0, 0})); // (0, 0, 2) is not a unit vector
    EXPECT_TRUE(mesh.sDescriptor.bValid);
    EXPECT_EQ(mesh.sDescriptor.PointCount(), 3);

    // Written back the stream only differs in the repaired direction.
    vl::ByteWriter w;
    ASSERT_TRUE(mesh.WriteWithDescriptor(w));
    const auto expected = fixtures::MeshBlockBytes(fixtures::TriangleSpec());
    auto repaired = fixtures::DescriptorBytes(1, {1, 0, 0}, transform, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    auto all = expected;
    all.insert(all.end(), repaired.begin(), repaired.end());
    EXPECT_EQ(w.Bytes(), all);
}

TEST(W8LevelMeshBlock, DescriptorOfOtherKindOrDamagedIsRefused) {
    const std::array<float, 10> identity = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    const auto kind2 = fixtures::DescriptorBytes(2, {1, 0, 0}, identity, {});
    auto tooMany = fixtures::DescriptorBytes(1, {1, 0, 0}, identity, {{1, 1, 1}});
    // Offset 53 is 1 + 12 + 40, the low byte of the point count.
    tooMany[53] = 2; // claims two points, holds one
    for (const auto& stream : {kind2, tooMany}) {
        auto data = fixtures::MeshBlockBytes(fixtures::TriangleSpec());
        data.insert(data.end(), stream.begin(), stream.end());
        W8LevelMesh mesh;
        vl::ByteCursor cursor(data.data(), data.size());
        EXPECT_FALSE(mesh.ReadWithDescriptor(cursor));
        // The mesh block comes first in the stream and was read whole, so it stays in place; the
        // false return speaks for the descriptor alone. A caller must not take false to mean that
        // the mesh is empty.
        EXPECT_TRUE(mesh.HasBlock());
        EXPECT_FALSE(mesh.sDescriptor.bValid);
    }
    W8LevelMeshDescriptor invalid;
    vl::ByteWriter w;
    EXPECT_FALSE(invalid.Write(w));
    // A descriptor that is not valid writes no bytes at all, so a refused write does not leave
    // half a record in the stream.
    EXPECT_EQ(w.Size(), 0u);
}

TEST(W8LevelMeshBlock, WritingComputesTheDescriptorFirst) {
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::TriangleSpec()));
    // Reading a plain block does not compute a placement. The write below therefore has to produce
    // it, and its point count at offset 53 must match the three vertices.
    ASSERT_FALSE(mesh.sDescriptor.bValid);
    vl::ByteWriter w;
    ASSERT_TRUE(mesh.WriteWithDescriptor(w));
    const auto& bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), 208u + 57 + 36);
    EXPECT_EQ(bytes[208], 1);
    EXPECT_EQ(bytes[208 + 53], 3);
}

TEST(W8LevelMeshBlock, CopiesAreDeepAndSelfAssignmentIsSafe) {
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::TriangleSpec()));
    // Computes the placement first, so that the copy has local points of its own to change.
    mesh.GetDescriptor();
    W8LevelMesh copy(mesh);
    EXPECT_TRUE(copy.sDescriptor.bValid);
    copy.sDescriptor.localPoints[0].x = 99;
    EXPECT_NE(mesh.sDescriptor.localPoints[0].x, 99);
    EXPECT_EQ(copy.GetBlock(), mesh.GetBlock());

    // The reference names the same object. An assignment that emptied its target before copying
    // would lose the block and the face here.
    W8LevelMesh& self = mesh;
    mesh = self;
    EXPECT_TRUE(mesh.HasBlock());
    EXPECT_EQ(mesh.FaceCount(), 1);

    W8LevelMesh empty, copyOfEmpty(empty);
    EXPECT_FALSE(copyOfEmpty.HasBlock());
    EXPECT_EQ(copyOfEmpty.GetBlockSize(), 0);
}
