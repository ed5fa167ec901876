/*
 * Checks the mesh type on its own, then the builders and converters that fill it. Shapes, level
 * meshes, models and preview meshes all end up as a W83DMesh with three unshared vertices per face
 * and one material per face, so the expected vertex counts are faces * 3 * frames. Copies of a
 * mesh share one vertex block until one of them grows, which the first test pins down. The last
 * test loads a small animated model and compares its particle emitters with the vertices of the
 * mesh drawn from the same model.
 */
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"

#include "tests/fixtures/W8DemoModels.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8Transform.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8MonModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

void ExpectNear(vl::Vec3 a, vl::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST(W83DMesh, DefaultsSharingAndBounds) {
    W83DMesh a;
    EXPECT_EQ(a.primitive, 4);
    EXPECT_EQ(a.frameCount, 1);
    EXPECT_EQ(a.animMode, 1);
    EXPECT_EQ(a.vertexFormat, 0);
    EXPECT_EQ(a.Vertices(), nullptr);

    a.vertexFormat = 0x102;
    float* v = reinterpret_cast<float*>(a.AllocVertices(2));
    // Only one float is written, so the expected bounds depend on AllocVertices handing out zeroed
    // memory. The centre is the midpoint, x = (2 + 0) / 2 = 1, and both points lie 1 from it.
    v[0] = 2; // (2, 0, 0) and (0, 0, 0)
    a.ComputeBounds();
    ExpectNear(a.centre, {1, 0, 0});
    EXPECT_FLOAT_EQ(a.radius, 1.0f);

    // Copies share the block: moving through one moves what both see, the scalars stay.
    a.position = {5, 5, 5};
    W83DMesh b = a;
    // Subtracts the offset from the shared vertices (x goes from 2 to 1, seen through a as well)
    // and from b's own position (5 to 4). The position of a is a plain member and stays at 5.
    b.RemoveOffset({1, 0, 0});
    EXPECT_FLOAT_EQ(a.VertexPosition(0).x, 1.0f);
    ExpectNear(a.position, {5, 5, 5});
    ExpectNear(b.position, {4, 5, 5});
    // Growing gives a block of its own, the copy keeps the old one.
    b.AddVertices(3);
    EXPECT_EQ(b.vertexCount, 5);
    EXPECT_FLOAT_EQ(b.VertexPosition(0).x, 1.0f);
    EXPECT_EQ(a.vertexCount, 2);
    EXPECT_NE(a.Vertices(), b.Vertices());

    // Clear drops the vertices but keeps the format and position, so the mesh can be refilled in
    // place. Bounds of an empty mesh must come out as radius 0.
    b.Clear();
    EXPECT_EQ(b.vertexFormat, 0x102);
    ExpectNear(b.position, {4, 5, 5});
    EXPECT_EQ(b.Vertices(), nullptr);
    b.ComputeBounds();
    EXPECT_EQ(b.radius, 0.0f);

    // Unknown formats have no stride: nothing is allocated and the position edits skip the mesh.
    W83DMesh odd;
    odd.vertexFormat = 0x999;
    odd.AllocVertices(10);
    odd.AddOffset({1, 1, 1});
    EXPECT_EQ(odd.VertexBytes(), 0u);
    // Nothing is asserted afterwards: the call only has to return on a mesh that has no vertices
    // to turn.
    odd.FaceTowards({0, 0, 0});
}

TEST(W83DMesh, FrameTransformsAndConsistency) {
    W83DMesh mesh;
    BuildBoxMesh(mesh, std::vector<W8Box>{{{0, 0, 0}, {2, 2, 2}}}, nullptr, 0, 1, true);
    W8Transform t[4];
    t[3].vShift = {10, 0, 0};
    // The second argument is the index into the array for the mesh's single frame. Only t[3] holds
    // a shift, so vertex 0 moving from x = 2 to 12 shows that this entry was used.
    mesh.ApplyFrameTransforms(t, 3);
    EXPECT_FLOAT_EQ(mesh.VertexPosition(0).x, 12.0f);
    mesh.ApplyFrameTransforms(std::span<const W8Transform>(t, 2), 3); // beyond the array: nothing
    EXPECT_FLOAT_EQ(mesh.VertexPosition(0).x, 12.0f);
    EXPECT_TRUE(mesh.IsConsistent());
    mesh.frameCount = 0;
    EXPECT_FALSE(mesh.IsConsistent());
    mesh.frameCount = 1;
    // Makes 13 materials against 36 vertices, which are only enough for 12 faces, so the counts no
    // longer agree.
    mesh.faceMaterials.push_back(1);
    EXPECT_FALSE(mesh.IsConsistent());
    mesh.faceMaterials.pop_back();
    mesh.faceMaterials[0] = 1700;
    mesh.faceMaterials[1] = 3;
    // With 3 materials the valid indices are 0 to 2. Both 1700 and 3 fall back to 0, not to the
    // nearest valid index 2, while the third face keeps its 1.
    mesh.ClampFaceMaterials(3);
    EXPECT_EQ(mesh.faceMaterials[0], 0);
    EXPECT_EQ(mesh.faceMaterials[1], 0);
    EXPECT_EQ(mesh.faceMaterials[2], 1);
}

TEST(MeshBuilders, ShapeCountsAndBounds) {
    W83DMesh box;
    BuildBoxMesh(box, std::vector<W8Box>{{{0, 0, 0}, {2, 2, 2}}}, nullptr, 0, 7, true);
    EXPECT_EQ(box.faceMaterials.size(), 12u);
    EXPECT_EQ(box.vertexCount, 36);
    ExpectNear(box.centre, {1, 1, 1});
    ExpectNear(box.position, {1, 1, 1});
    EXPECT_NEAR(box.radius, std::sqrt(3.0f), 1e-5f);
    // Every box face looks outwards.
    for (int f = 0; f < 12; ++f) {
        const vl::Vec3 p0 = box.VertexPosition(3 * f), p1 = box.VertexPosition(3 * f + 1),
                       p2 = box.VertexPosition(3 * f + 2);
        // The winding order gives the normal its direction. On a convex box the vector from the
        // centre to a face's midpoint points outwards, so a positive dot product means the face
        // winds the right way.
        const vl::Vec3 n = vl::Vec3Cross(p1 - p0, p2 - p0);
        EXPECT_GT(vl::Vec3Dot(n, (p0 + p1 + p2) / 3.0f - box.centre), 0.0f) << f;
    }

    W83DMesh sphere;
    BuildSphereMesh(sphere, {1, 2, 3}, 4, 2, 6, 6, true);
    // A 6 by 6 division gives 6 triangles at each pole and 12 in each of the 4 rings between: 6 +
    // 6 + 48 = 60.
    EXPECT_EQ(sphere.faceMaterials.size(), 60u);
    EXPECT_EQ(sphere.vertexCount, 180);
    EXPECT_FLOAT_EQ(sphere.radius, 4.0f);
    ExpectNear(sphere.centre, {1, 2, 3});

    W83DMesh grid;
    BuildGridMesh(grid, 2, 1, 1, 1, 1, 0, true);
    EXPECT_EQ(grid.faceMaterials.size(), 4u);
    // The grid spans 2 by 1 about the origin, so a corner lies at (1, 0.5) and the radius is
    // sqrt(1 + 0.25). It is read before ComputeBounds runs, so the builder has to set it itself.
    EXPECT_NEAR(grid.radius, std::sqrt(1.25f), 1e-6f);
    grid.ComputeBounds();
    ExpectNear(grid.centre, {0, 0, 0});

    // Appending keeps both shapes' materials; the bounds describe the second.
    W83DMesh two;
    BuildBoxMesh(two, std::vector<W8Box>{{{0, 0, 0}, {2, 2, 2}}}, nullptr, 0, 1, true);
    // The final false appends to the mesh; true would start it afresh. Faces 0 to 11 stay the
    // box's, and the quad adds faces 12 and 13.
    BuildFlatQuadMesh(two, {10, 0, 10}, {{9, 0, 9}, {11, 0, 11}}, 2, false);
    ASSERT_EQ(two.faceMaterials.size(), 14u);
    EXPECT_EQ(two.faceMaterials[11], 1);
    EXPECT_EQ(two.faceMaterials[12], 2);
    ExpectNear(two.centre, {10, 0, 10});
    EXPECT_NEAR(two.radius, std::sqrt(2.0f), 1e-5f);
    EXPECT_TRUE(two.IsConsistent());

    // The bits of i pick the corner: bit 0 is x, bit 1 is y and bit 2 is z, so i = 5 gives (1, 0,
    // 1).
    std::array<vl::Vec3, 8> corners;
    for (int i = 0; i < 8; ++i)
        corners[std::size_t(i)] = {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)};
    W83DMesh hexa;
    BuildHexahedronMesh(hexa, corners, 1, true);
    EXPECT_EQ(hexa.vertexCount, 36);
    ExpectNear(hexa.centre, {0.5f, 0.5f, 0.5f});

    std::vector<W8MeshFace> faces;
    std::vector<vl::Vec3> points;
    BuildBoxGeometry(faces, points, std::vector<W8Box>(2, W8Box{{0, 0, 0}, {1, 1, 1}}), nullptr, 0);
    EXPECT_EQ(points.size(), 16u);
    ASSERT_EQ(faces.size(), 24u);
    // Face 12 is the first face of the second box. Its indices must be shifted past the 8 points
    // of the first box, so 9 is that box's own point 1.
    EXPECT_EQ(faces[12].v[0], 9);
}

TEST(MeshBuilders, ProxyModelsMaterialsAndSiblings) {
    EXPECT_EQ(GetEntityModelPath(22), L"\\Models\\arrow_model.itm");
    EXPECT_EQ(GetEntityModelPath(20), GetEntityModelPath(22));
    EXPECT_FLOAT_EQ(GetEntityModelScale(22), 2.0f);
    EXPECT_FLOAT_EQ(GetEntityModelScale(20), 0.2f);
    // A kind without a model of its own yields the bare folder and a scale of 1, not an empty
    // path.
    EXPECT_EQ(GetEntityModelPath(1), L"\\Models\\");
    EXPECT_FLOAT_EQ(GetEntityModelScale(1), 1.0f);

    W8Material glass;
    InitMaterialRecord(glass, "itemsglass.tga", 0.2f, 0.2f, 0.0f, 0.1f);
    EXPECT_EQ(glass.GetText(W8MaterialLayout::kTextures, 3), "itemsglass.tga");
    EXPECT_FLOAT_EQ(glass.GetFloat(W8MaterialLayout::kAlpha), 0.1f);
    EXPECT_EQ(glass.GetInt(W8MaterialLayout::kFlags), 129);
    W8Material textured;
    InitTexturedMaterial(textured, std::string(60, 'a'));
    // A name that is too long is cut to 39 characters rather than refused.
    EXPECT_EQ(textured.GetText(W8MaterialLayout::kTextures).size(), 39u);

    // Packs faces into raw records of the given size: three 32-bit vertex indices in the first 12
    // bytes, zeros in the rest.
    auto records = [](std::vector<std::array<std::int32_t, 3>> faces, std::size_t size) {
        std::vector<std::uint8_t> bytes(faces.size() * size);
        for (std::size_t i = 0; i < faces.size(); ++i)
            std::memcpy(bytes.data() + i * size, faces[i].data(), 12);
        return bytes;
    };
    std::vector<std::int32_t> selected{0};
    // The faces share corners 1 and 2, which face 0 runs through as 1 to 2 and face 1 as 2 to 1.
    // Face 1 therefore joins the selection, and the repeated call below must not add it twice.
    AddSiblingFaces(selected, records({{0, 1, 2}, {2, 1, 3}}, 41), 41);
    EXPECT_EQ(selected, (std::vector<std::int32_t>{0, 1}));
    AddSiblingFaces(selected, records({{0, 1, 2}, {2, 1, 3}}, 41), 41);
    EXPECT_EQ(selected, (std::vector<std::int32_t>{0, 1}));
    selected = {0};
    // Here both faces run through the shared corners in the same order, 1 to 2, and the selection
    // stays as it was.
    AddSiblingFaces(selected, records({{0, 1, 2}, {1, 2, 3}}, 12), 12);
    EXPECT_EQ(selected, (std::vector<std::int32_t>{0}));
}

TEST(MeshConverters, PlainMeshesBecomeRenderableMeshes) {
    W8RenderMesh level;
    level.vertices.resize(6);
    for (int i = 0; i < 6; ++i)
        level.vertices[std::size_t(i)] = {{float(i), 0, 0}, 0xFF112233u, 0.5f, 0.25f};
    level.attributes = {{{1, 2}}, {{3, 4}}, {{5, 6}}}; // one more face than the vertices hold
    W83DMesh mesh;
    MeshFromRenderMesh(mesh, level);
    EXPECT_EQ(mesh.vertexFormat, 0x142);
    EXPECT_EQ(mesh.FaceCount(), 2);
    EXPECT_TRUE(mesh.IsConsistent());
    std::uint32_t colour = 0;
    // Reads the colour of the second vertex: 24 bytes skip the first vertex and 12 more skip the
    // position.
    std::memcpy(&colour, mesh.Vertices() + 24 + 12, 4);
    EXPECT_EQ(colour, 0xFF112233u);

    W8Model model;
    model.nVertexCount = 3;
    model.nFrameCount = 2;
    // Positions are stored frame after frame, three for each of the two frames. Two faces make 6
    // vertices a frame, 12 in all, so vertex 6 is the first corner of the second frame, with z =
    // 5.
    model.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    model.materials.resize(2);
    W8MeshFace face;
    face.v = {0, 1, 2};
    face.material = 1;
    model.faces = {face, face};
    model.faces[1].material = 9; // names no material
    ASSERT_TRUE(MeshFromModel(mesh, model, -1));
    EXPECT_EQ(mesh.frameCount, 2);
    EXPECT_EQ(mesh.vertexCount, 12);
    EXPECT_EQ(mesh.faceMaterials, (std::vector<std::uint16_t>{1, 0}));
    EXPECT_FLOAT_EQ(mesh.VertexPosition(6).z, 5.0f);
    // A frame of 0 or more converts just that frame, while -1 above takes them all. Frame 2 is
    // past the end, so the last call fails.
    ASSERT_TRUE(MeshFromModel(mesh, model, 1));
    EXPECT_EQ(mesh.vertexCount, 6);
    EXPECT_FLOAT_EQ(mesh.VertexPosition(0).z, 5.0f);
    EXPECT_FALSE(MeshFromModel(mesh, model, 2));

    W8PreviewMesh preview;
    preview.frameCount = 0; // counts as one
    preview.faceMaterials = {1, -3};
    // Two faces need 6 vertices, and 30 floats give them 5 each. The material -3 is out of range
    // for 2 materials and becomes 0.
    preview.vertices.assign(30, 1.0f);
    MeshFromPreviewMesh(mesh, preview, 2);
    EXPECT_EQ(mesh.frameCount, 1);
    EXPECT_EQ(mesh.vertexCount, 6);
    EXPECT_EQ(mesh.faceMaterials, (std::vector<std::uint16_t>{1, 0}));
}

namespace {

// A two-frame model whose lantern tip sways in frame 2: the spark is attached to the tip, the dust stands
// on its own, the flicker is active from frame 2 on.
void LoadSwayingModel(W8MonModel& model, std::int16_t& tip) {
    fixtures::DemoShape shape;
    shape.AddBox({-0.3f, 0.2f, -0.4f}, {0.3f, 0.5f, 0.4f}, 1);
    shape.AddPyramid({0, 0.5f, 0.2f}, 0.08f, 0.3f, 1);
    // Finds the highest point of the shape. The strict comparison keeps the first one if several
    // are equally high.
    tip = 0;
    for (std::size_t i = 0; i < shape.points.size(); ++i)
        if (shape.points[i][1] > shape.points[std::size_t(tip)][1])
            tip = std::int16_t(i);
    std::vector<std::vector<std::array<float, 3>>> frames{shape.points, shape.points};
    frames[1][std::size_t(tip)][0] += 0.05f;
    std::vector<std::uint8_t> spark = fixtures::DemoParticleRecord("spark", {0, 0, 0}, "spark.tga", 0.1f, 1);
    spark[535] = 1;
    std::vector<std::uint8_t> flicker =
        fixtures::DemoParticleRecord("flicker", {0, 1, 0}, "spark.tga", 0.1f, 1);
    // Frames count from 0 here, so 1 is the second frame. The bytes are copied with memcpy because
    // offsets 542 and 546 are not aligned for a 32-bit integer.
    const std::int32_t from = 1, to = 2;
    std::memcpy(flicker.data() + 542, &from, 4);
    std::memcpy(flicker.data() + 546, &to, 4);
    ASSERT_TRUE(model.Load(
        fixtures::DemoMonBytes(
            {spark, fixtures::DemoParticleRecord("dust", {0, 0.2f, -0.4f}, "spark.tga", 0.1f, 1), flicker},
            fixtures::DemoPaoBytes(frames, shape, {{"default", ""}, {"shell", "shell.tga"}}, 4, true,
                                   {{1, tip}})),
        L"bug", 44, 2));
}

} // namespace

// The emitters of a view of one frame: an attached system stands on its vertex as that frame draws it,
// and is active as in that frame; with every frame shown it starts from the first.
TEST(MonModelEmitters, AnAttachedSystemStandsOnItsVertexInTheFrameShown) {
    std::int16_t tip = 0;
    W8MonModel model;
    LoadSwayingModel(model, tip);
    // A failed ASSERT inside the helper returns only from the helper, so the test has to stop
    // itself before it uses a model that did not load.
    if (HasFatalFailure())
        return;
    W83DMesh drawn;
    std::vector<W8Material> materials;
    ASSERT_TRUE(MeshFromMonModel(drawn, materials, model, 0));
    ASSERT_EQ(drawn.frameCount, 2);
    // A corner of the tip, as the mesh of every frame draws it.
    const W8MeshBlock& block = model.Pao().Meshes().front();
    // Faces do not share vertices in the drawn mesh, so corner c of face f is vertex f * 3 + c:
    // face 2, corner 1 is vertex 7.
    std::int32_t corner = -1;
    for (std::int32_t f = 0; f < block.FaceCount() && corner < 0; ++f)
        for (int c = 0; c < 3 && corner < 0; ++c)
            if (block.GetFace(f).v[std::size_t(c)] == tip)
                corner = f * 3 + c;
    ASSERT_GE(corner, 0);
    auto tipIn = [&](std::int32_t frame) {
        // One frame takes FaceCount() * 3 vertices. This stride is right only while the front
        // block supplies all the faces of the drawn mesh; a model with more blocks would need
        // their faces counted too.
        return drawn.VertexPosition(frame * block.FaceCount() * 3 + corner);
    };
    // If the tip did not move, the emitter checks below would pass even if the frame were ignored.
    EXPECT_GT(vl::Vec3Length(tipIn(1) - tipIn(0)), 0.0f) << "the tip sways";

    for (std::int32_t frame : {0, 1}) {
        const std::vector<W83DParticleEmitter> emitters = MonModelEmitters(model, frame);
        ASSERT_EQ(emitters.size(), 3u);
        ExpectNear(emitters[0].BirthCentre(), tipIn(frame));
        ExpectNear(emitters[1].BirthCentre(), {0, 0.2f, -0.4f});
        EXPECT_EQ(emitters[2].IsActive(), frame == 1) << frame;
    }
    const std::vector<W83DParticleEmitter> playing = MonModelEmitters(model, -1);
    ASSERT_EQ(playing.size(), 3u);
    ExpectNear(playing[0].BirthCentre(), tipIn(0));
    EXPECT_EQ(playing[0].ModelFrame(), 0);
    // The drawn mesh carries the same emitters.
    ASSERT_EQ(drawn.emitters.size(), 3u);
    ExpectNear(drawn.emitters[0].BirthCentre(), tipIn(0));
}
