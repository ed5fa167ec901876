/*
 * Tests one controller that edits a packed model block (frames, materials, faces, texture
 * coordinates, pivot) and another that moves, turns and mirrors the same model. AnimatedPao and
 * TwoSubModels build the bytes, SetObject parses them, an edit runs, and the result is read back
 * through Pao() or Bytes(). The transform tests share a fixture whose clock is a plain number, so
 * timed steps need no waiting. When the model has no transform block, moves stay pending in the
 * transform controller until CommitPendingTransforms bakes them into the points.
 */
#include "w8/model_editors/PaoEditController.h"
#include "w8/model_editors/ModelTransformController.h"

#include "tests/fixtures/W8ModelFixtures.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/models/W8Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using fixtures::ModelMeshBytes;
using fixtures::PaoBytes;
using fixtures::PaoSpec;

// One block of packed points in layout 3: vertex 1 lies at x = 1000 + 300 f in frame f. With transforms,
// one per frame: shift xyz, angle, axis xyz, scale xyz.
std::vector<std::uint8_t> AnimatedPao(int frames, const std::vector<std::array<float, 10>>& transforms = {}) {
    fixtures::ModelMeshSpec s;
    s.flags = 7;
    s.vertexCount = 3;
    s.frames = frames;
    // Points are stored frame after frame, three to a frame, so the frame loop has to stay the
    // outer one. Two frames give vertex 1 the x values 1000 and 1300.
    for (int f = 0; f < frames; ++f)
        for (int v = 0; v < 3; ++v)
            s.points.push_back({float(v == 1 ? 1000 + 300 * f : 0), float(v == 2 ? 1000 : 0), 0});
    s.faces = {{{0, 1, 2}, {0.25f, 0.5f, 1, 0, 0, 1}, 0}};
    // Two entries make materials 0 and 1, so the material test can expect the next one added to
    // get index 2.
    s.materialVersions = {4, 4};
    PaoSpec pao;
    pao.layoutCount = std::uint8_t(frames);
    // Without transforms the block is left out, which is the case where moves become pending
    // instead of being stored.
    pao.hasTransforms = !transforms.empty();
    pao.transformCount = std::int32_t(transforms.size());
    pao.transforms = transforms;
    pao.meshes = {ModelMeshBytes(s)};
    return PaoBytes(pao);
}

// Layout 2: sub-model 0 is one triangle, sub-model 1 a square of two triangles far off at x 10..12.
std::vector<std::uint8_t> TwoSubModels() {
    fixtures::ModelMeshSpec square = fixtures::TriangleMesh(true, true, true);
    // The square starts as a copy of the triangle's spec; count, points and faces must be replaced
    // together or they would no longer agree.
    square.vertexCount = 4;
    square.points = {{10, 0, 0}, {12, 0, 0}, {12, 2, 0}, {10, 2, 0}};
    square.faces = {{{0, 1, 2}, {}, 0}, {{0, 2, 3}, {}, 0}};
    PaoSpec pao;
    pao.version = 9;
    pao.flag = 1;
    pao.layoutCount = 2;
    pao.meshes = {ModelMeshBytes(fixtures::TriangleMesh(true, true, true)), ModelMeshBytes(square)};
    return PaoBytes(pao);
}

// Looks only at the first mesh block, so it suits models whose moving points lie in sub-model 0.
float VertexX(const PaoEditController& edit, std::int32_t vertex, std::int32_t frame) {
    return edit.Pao().Meshes().front().GetVertex(vertex, frame).x;
}

TEST(PaoEditController, FrameInsertsRepeatTheLastSpreadBetweenAndCopyTheFirstForAllFrames) {
    struct Case {
        const char* what;
        // The new frames go after the zero-based frame; -1 stands for All Frames. A source of 0 or
        // more selects InsertDuplicates, -1 selects InsertFrames.
        std::int32_t frame, count, source;
        std::vector<float> xs; // vertex 1 of every frame afterwards
    };
    // The starting x values are 1000, 1300, 1600. Two frames between 1000 and 1300 split the gap
    // into three steps of 100, giving 1100 and 1200. After the last frame there is no neighbour to
    // approach, so 1600 is repeated. The duplicate case copies index 2 (1600) to the place after
    // index 0.
    const Case cases[] = {
        {"between frames 1 and 2", 0, 2, -1, {1000, 1100, 1200, 1300, 1600}},
        {"after the last frame", 2, 1, -1, {1000, 1300, 1600, 1600}},
        {"All Frames: copies of the first in front", -1, 2, -1, {1000, 1000, 1000, 1300, 1600}},
        {"a duplicate of frame 3", 0, 1, 2, {1000, 1600, 1300, 1600}},
    };
    for (const Case& c : cases) {
        PaoEditController edit;
        // Inserts change the model, so a fresh controller is loaded for each case.
        ASSERT_TRUE(edit.SetObject(AnimatedPao(3), kW8KindDynamicObject));
        ASSERT_TRUE(c.source < 0 ? edit.InsertFrames(c.frame, c.count)
                                 : edit.InsertDuplicates(c.frame, c.count, c.source))
            << c.what;
        EXPECT_TRUE(edit.IsModified()) << c.what;
        ASSERT_EQ(edit.ListedFrameCount(), std::int32_t(c.xs.size())) << c.what;
        for (std::size_t f = 0; f < c.xs.size(); ++f)
            EXPECT_FLOAT_EQ(VertexX(edit, 1, std::int32_t(f)), c.xs[f]) << c.what << ", frame " << f;
        // The edited model must still serialise to a block that parses and accounts for exactly as
        // many bytes as were written, with none left over.
        std::vector<std::uint8_t> bytes = edit.Bytes();
        W8PaoBlock reread(kW8KindDynamicObject);
        EXPECT_TRUE(reread.Parse(bytes, 0, kW8KindDynamicObject)) << c.what;
        EXPECT_EQ(reread.Size(), bytes.size()) << c.what;
    }

    PaoEditController edit;
    ASSERT_TRUE(edit.SetObject(AnimatedPao(1), kW8KindDynamicObject));
    // Refused counts, and the refused removal of the only frame, must leave the modified flag
    // clear; that is why the flag is checked before the first insert that succeeds.
    EXPECT_FALSE(edit.InsertFrames(0, 0));
    EXPECT_FALSE(edit.InsertFrames(0, PaoEditController::kMaxInsertedFrames + 1));
    EXPECT_FALSE(edit.RemoveFrame(0)) << "the only frame stays";
    EXPECT_FALSE(edit.IsModified());
    EXPECT_TRUE(edit.InsertFrames(0, 1));
    // With two frames present removal is allowed again and brings the count back to one.
    EXPECT_TRUE(edit.RemoveFrame(1));
    EXPECT_EQ(edit.ListedFrameCount(), 1);
}

TEST(PaoEditController, MaterialZeroIsNeverModified) {
    PaoEditController edit;
    ASSERT_TRUE(edit.SetObject(AnimatedPao(1), kW8KindDynamicObject));
    // This is a copy, so renaming it changes nothing in the model until SetMaterial stores it.
    W8Material material = edit.Materials(0).at(1);
    material.SetText(W8MaterialLayout::kName, "iron");
    // The same material is refused at index 0 and accepted at index 1, so the refusal comes from
    // the index and not from the content.
    EXPECT_FALSE(edit.SetMaterial(0, 0, material));
    EXPECT_FALSE(edit.IsModified());
    EXPECT_TRUE(edit.SetMaterial(0, 1, material));
    EXPECT_EQ(edit.Materials(0).at(1).GetText(W8MaterialLayout::kName), "iron");
    // Materials 0 and 1 exist, so the added one gets index 2. That makes 2 valid for the face
    // assignment below and 3 the first index out of range.
    EXPECT_EQ(edit.AddMaterial(0, material), 2);
    EXPECT_TRUE(edit.SetFacesMaterial(0, {0}, 2));
    EXPECT_EQ(edit.FaceMaterial(0, 0), 2);
    EXPECT_FALSE(edit.SetFacesMaterial(0, {0}, 3)) << "no such material";
}

TEST(PaoEditController, AFaceOfALaterSubModelShowsAndPivotsOnItsOwnVertices) {
    PaoEditController edit;
    ASSERT_TRUE(edit.SetObject(TwoSubModels(), kW8KindDynamicObject));
    ASSERT_EQ(edit.Pao().LayoutNumber(), 2);
    EXPECT_TRUE(edit.ShowsSubModels());

    // The view numbers the square's faces after the triangle's.
    EXPECT_EQ(edit.ToViewFaces(1, {0, 1}), (std::vector<std::int32_t>{1, 2}));
    // View face 2 is face 1 of the square, because the triangle takes up one number (2 - 1 = 1).
    // View face 0 belongs to the triangle, and a pick holds faces of one sub-model only.
    const PaoEditController::PickedFaces picked = edit.FromViewFaces(0, {2, 0});
    EXPECT_EQ(picked.model, 1) << "the first picked face's sub-model becomes the list's";
    EXPECT_EQ(picked.faces, std::vector<std::int32_t>{1}) << "the triangle's face is dropped";
    EXPECT_TRUE(picked.converted);

    // Vertex numbers are local to the sub-model. The triangle has no face 1, and such a request
    // gives three times -1.
    EXPECT_EQ(edit.FaceVertices(1, 1), (std::array<std::int32_t, 3>{0, 2, 3}));
    EXPECT_EQ(edit.FaceVertices(0, 1), (std::array<std::int32_t, 3>{-1, -1, -1}));
    // Vertex 2 of the square (12, 2, 0) becomes the origin of the whole model.
    ASSERT_TRUE(edit.SetPivot(1, 2, -1, 0.5f));
    const W8MeshBlock& square = edit.Pao().Meshes()[1];
    EXPECT_FLOAT_EQ(square.GetVertex(2).x, 0);
    EXPECT_FLOAT_EQ(square.GetVertex(2).y, 0);
    EXPECT_FLOAT_EQ(edit.Pao().Meshes()[0].GetVertex(1).x, 1 - 12.0f);
    EXPECT_FALSE(edit.SetPivot(0, 3, -1, 0)) << "the triangle has no vertex 3";

    W8Model preview;
    // The preview joins both sub-models: 3 + 4 vertices and 1 + 2 faces. The square's indices are
    // raised by the triangle's three vertices, so its face 0-2-3 becomes 3-5-6.
    ASSERT_TRUE(edit.PreviewGeometry(0, 1, preview));
    EXPECT_EQ(preview.nVertexCount, 7);
    EXPECT_EQ(preview.faces.size(), 3u);
    EXPECT_EQ(preview.faces[2].v, (std::array<std::int32_t, 3>{3, 5, 6}));
}

// Particle systems bond to vertices of the first block: the bonds follow its renumbering, a bond to a
// vertex that went away is dropped (never moved to vertex 0), and deletions in another sub-model leave the
// bonds alone.
TEST(PaoEditController, FaceDeletionCarriesBondsOfTheFirstBlockOnly) {
    // Six vertices in three faces: 0-1-2, 2-3-4, 3-4-5.
    fixtures::ModelMeshSpec strip;
    strip.materialVersions = {4, 4};
    strip.vertexCount = 6;
    strip.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}};
    strip.faces = {{{0, 1, 2}, {}, 0}, {{2, 3, 4}, {}, 0}, {{3, 4, 5}, {}, 0}};
    PaoSpec one;
    one.meshes = {ModelMeshBytes(strip)};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> pao;
        std::int32_t model;
        std::vector<std::int32_t> faces;
        std::vector<std::int16_t> before, after;
    };
    // Deleting a face removes only vertices that no remaining face uses. Without face 0-1-2,
    // vertices 0 and 1 go but 2 stays for face 2-3-4, so bond 3 becomes 1 and 5 becomes 3. Without
    // face 3-4-5 only vertex 5 goes. A bond that is already -1 stays -1.
    const Case cases[] = {
        {"vertices 0 and 1 go", PaoBytes(one), 0, {0}, {3, 5, 0, 1, -1}, {1, 3, -1, -1, -1}},
        {"vertex 5 goes", PaoBytes(one), 0, {2}, {3, 5, 4}, {3, -1, 4}},
        {"a vertex of sub-model 1 goes", TwoSubModels(), 1, {0}, {2, 0, -1}, {2, 0, -1}},
    };
    for (const Case& c : cases) {
        PaoEditController edit;
        ASSERT_TRUE(edit.SetObject(c.pao, kW8KindDynamicObject)) << c.what;
        const std::int32_t vertices = edit.Pao().GetVertexCount(c.model);
        // DeleteFaces rewrites the bonds in place, so it works on a copy of the constant case
        // data.
        std::vector<std::int16_t> bonds = c.before;
        ASSERT_TRUE(edit.DeleteFaces(c.model, c.faces, &bonds)) << c.what;
        EXPECT_LT(edit.Pao().GetVertexCount(c.model), vertices) << c.what;
        EXPECT_EQ(bonds, c.after) << c.what;
        EXPECT_TRUE(edit.IsModified()) << c.what;
    }
}

TEST(PaoEditController, EveryChangeOfTheModelSetsTheModifiedFlag) {
    struct Case {
        const char* what;
        std::function<void(PaoEditController&)> edit;
        bool modified;
    };
    const Case cases[] = {
        {"the frame rate",
         [](PaoEditController& e) {
             PaoEditController::AnimationFields f = e.ReadAnimationFields();
             // Any value other than the stored 24 would do; saving equal fields must not count as
             // a change, as the next case checks.
             f.fps = 12;
             e.SaveAnimationFields(f);
         },
         true},
        {"the fields as they are",
         [](PaoEditController& e) { e.SaveAnimationFields(e.ReadAnimationFields()); }, false},
        {"generated coordinates", [](PaoEditController& e) { e.GenerateTexCoords(0, {0}); }, true},
        {"a U mirror", [](PaoEditController& e) { e.MirrorTexCoords(0, {0}, false); }, true},
        {"a mirror without a face", [](PaoEditController& e) { e.MirrorTexCoords(0, {}, false); }, false},
        {"a raw coordinate",
         [](PaoEditController& e) {
             // Six values are the three corners' coordinate pairs, and they differ from those
             // AnimatedPao stores.
             e.SetRawTexCoords(0, 0, {1, 2, 3, 4, 5, 6});
         },
         true},
        {"reversed faces", [](PaoEditController& e) { e.FlipFaces(0, {0}); }, true},
    };
    // The flag must start clear for each edit, so the model is loaded anew; otherwise one case's
    // change would hide the next one's result.
    for (const Case& c : cases) {
        PaoEditController edit;
        ASSERT_TRUE(edit.SetObject(AnimatedPao(2), kW8KindDynamicObject));
        c.edit(edit);
        EXPECT_EQ(edit.IsModified(), c.modified) << c.what;
    }

    PaoEditController edit;
    ASSERT_TRUE(edit.SetObject(AnimatedPao(2), kW8KindDynamicObject));
    PaoEditController::AnimationFields fields = edit.ReadAnimationFields();
    EXPECT_FLOAT_EQ(fields.fps, 24);
    // The five values differ from one another, so two fields swapped in storage would show up in
    // the comparison.
    fields = {30, -3, 7, 9, 0.5f};
    edit.SaveAnimationFields(fields);
    EXPECT_EQ(edit.ReadAnimationFields(), fields) << "version 11 keeps every field";
    // The frame rate is also what the block reports as its motion speed.
    EXPECT_FLOAT_EQ(edit.Pao().MotionSpeed(), 30);
}

TEST(PaoEditController, DamagedBytesAreRefusedAndHalosHaveNoAnimationPages) {
    std::vector<std::uint8_t> bytes = AnimatedPao(2);
    PaoEditController edit;
    std::wstring error;
    // Nine bytes are cut from the end, so the block ends too early; the refusal must also fill in
    // the error text.
    EXPECT_FALSE(edit.SetObject(bytes.data(), bytes.size() - 9, kW8KindDynamicObject, &error));
    EXPECT_FALSE(error.empty());
    // One stray byte goes after a complete block. Parsing still succeeds, and Bytes() gives back
    // only the block, one byte shorter than the input.
    bytes.push_back(0x55);
    ASSERT_TRUE(edit.SetObject(bytes, 16));
    EXPECT_EQ(edit.Bytes().size(), bytes.size() - 1) << "bytes after the block are not taken";
    EXPECT_FALSE(edit.HasAnimationPages());
    // For a kind without animation pages the save is ignored, even though the values are new.
    edit.SaveAnimationFields({5, 1, 1, 1, 1});
    EXPECT_FALSE(edit.IsModified());
}

// ---- transformations ----

struct Transforms : ::testing::Test {
    // The controller reads this number as its time in milliseconds; tests advance it by hand.
    std::uint32_t now = 5000;
    PaoEditController edit;
    // Declared after edit, so it is destroyed first and does not outlive the controller it works
    // on.
    std::unique_ptr<ModelTransformController> transform;
    int steps = 0;
    void Load(const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(edit.SetObject(bytes, kW8KindDynamicObject));
        transform = std::make_unique<ModelTransformController>(edit, [this] { return now; });
        transform->SetStepListener([this] { ++steps; });
    }
    // Usable only while transforms are pending, since PendingTransforms() returns null otherwise.
    float PendingX(std::size_t frame) const { return transform->PendingTransforms()->at(frame).vShift.x; }
};

TEST_F(Transforms, PendingTransformsFollowFrameInsertsAndRemovals) {
    Load(AnimatedPao(3));
    // The arguments are shift, sub-model and frame. Only frame 1 moves, so the pending shifts in x
    // are 0, 2, 0.
    transform->Move({2, 0, 0}, 0, 1);
    ASSERT_NE(transform->PendingTransforms(), nullptr) << "a model without a transform block";
    EXPECT_EQ(transform->PendingTransforms()->size(), 3u);
    EXPECT_FLOAT_EQ(PendingX(1), 2);
    EXPECT_FLOAT_EQ(PendingX(0), 0);

    // The list becomes 0, 1, 2, 0: the new entry is halfway between 0 and 2. The pending list has
    // to grow with the model, or its entries would belong to the wrong frames.
    ASSERT_TRUE(edit.InsertFrames(0, 1));
    ASSERT_EQ(transform->PendingTransforms()->size(), 4u);
    EXPECT_FLOAT_EQ(PendingX(1), 1) << "between its neighbours";
    EXPECT_FLOAT_EQ(PendingX(2), 2);
    ASSERT_TRUE(edit.InsertFrames(-1, 1));
    EXPECT_FLOAT_EQ(PendingX(0), 0) << "a copy of the first in front";
    // After the copy in front the list is 0, 0, 1, 2, 0; two removals at the front leave 1, 2, 0.
    ASSERT_TRUE(edit.RemoveFrame(0));
    ASSERT_TRUE(edit.RemoveFrame(0));
    ASSERT_EQ(transform->PendingTransforms()->size(), 3u);
    EXPECT_FLOAT_EQ(PendingX(0), 1);

    // Every frame, then baked into the points: the preview's units are the stored ones here.
    transform->Move({0, 0, 3}, 0, -1);
    EXPECT_FLOAT_EQ(transform->PendingTransforms()->at(2).vShift.z, 3);
    const float before = edit.Pao().Meshes().front().GetVertex(1, 0).z;
    // Committing moves the shift into the points and clears the pending list, so a second commit
    // has nothing to do and returns false.
    ASSERT_TRUE(transform->CommitPendingTransforms());
    EXPECT_EQ(transform->PendingTransforms(), nullptr);
    // Integer points keep whole units: the bake may lose the last one to rounding.
    EXPECT_NEAR(edit.Pao().Meshes().front().GetVertex(1, 0).z, before + 3, 1.0);
    EXPECT_GT(edit.Pao().Meshes().front().GetVertex(1, 0).z, before + 1);
    EXPECT_FALSE(transform->CommitPendingTransforms());
}

TEST_F(Transforms, AModelWithATransformBlockKeepsMovesInIt) {
    Load(AnimatedPao(2, {{1, 0, 0, 0, 0, 1, 0, 1, 1, 1}, {3, 0, 0, 0, 0, 1, 0, 1, 1, 1}}));
    // The block's shifts of 1 and 3 become 1.5 and 3.5 directly, with nothing pending.
    transform->Move({0.5f, 0, 0}, 0, -1);
    EXPECT_EQ(transform->PendingTransforms(), nullptr);
    ASSERT_TRUE(transform->GizmoTransform(0, 1).has_value());
    EXPECT_FLOAT_EQ(transform->GizmoTransform(0, 1)->vShift.x, 3.5f);

    // Turning about y with the shifts: frame 2's shift turns about frame 1's.
    transform->Rotate({0, 1, 0}, float(M_PI), 0, -1, true);
    EXPECT_NEAR(transform->GizmoTransform(0, 0)->vShift.x, 1.5f, 1e-4);
    EXPECT_NEAR(transform->GizmoTransform(0, 1)->vShift.x, -0.5f, 1e-4);
}

TEST_F(Transforms, MirrorsNegateOneAxisAndTwiceRestoreTheBytes) {
    Load(AnimatedPao(2));
    const std::vector<std::uint8_t> original = edit.Bytes();
    struct Case {
        int axis;
        vl::Vec3 vertex2; // (0, 1000, 0) mirrored
    };
    // Vertex 2 lies on the y axis, so only axis 2 changes its sign. The second mirror also resets
    // the model, so each pass starts from the original bytes.
    for (const Case& c : {Case{1, {0, 1000, 0}}, Case{2, {0, -1000, 0}}, Case{3, {0, 1000, 0}}}) {
        ASSERT_TRUE(transform->Mirror(c.axis));
        const vl::Vec3 v = edit.Pao().Meshes().front().GetVertex(2, 0);
        EXPECT_FLOAT_EQ(v.y, c.vertex2.y) << c.axis;
        // Read from frame 1, where x is 1300, to show that the mirror reaches later frames too.
        EXPECT_FLOAT_EQ(edit.Pao().Meshes().front().GetVertex(1, 1).x, c.axis == 1 ? -1300.0f : 1300.0f);
        ASSERT_TRUE(transform->Mirror(c.axis));
        EXPECT_EQ(edit.Bytes(), original) << "mirror twice, axis " << c.axis;
    }
    // The swap brings vertex 2's y of 1000 into x.
    ASSERT_TRUE(transform->SwapAxes(1));
    EXPECT_FLOAT_EQ(edit.Pao().Meshes().front().GetVertex(2, 0).x, 1000);
    EXPECT_FALSE(transform->Mirror(4));
    EXPECT_TRUE(edit.IsModified());
}

TEST(ModelTransformController, PivotPositionMustLieWithinTheSegment) {
    struct Case {
        std::int32_t v1, v2;
        float position;
        bool two, valid;
    };
    // Against three vertices, indices 0 to 2 are valid. With two vertices the position must lie
    // from 0 to 1, both ends included; with one it is ignored, so 7.0 passes.
    const Case cases[] = {
        {0, 2, 1.0f, true, true},  {0, 2, 1.01f, true, false}, {0, 2, -0.01f, true, false},
        {0, 2, 0.0f, true, true},  {2, -1, 7.0f, false, true}, {3, -1, 0.5f, false, false},
        {0, 3, 0.5f, true, false}, {-1, 1, 0.5f, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelTransformController::IsValidPivot(c.v1, c.v2, c.position, 3, c.two), c.valid)
            << c.v1 << " " << c.v2 << " " << c.position;
}

TEST_F(Transforms, HoldingAnArrowStepsAtOnceThenEveryTenthOfASecond) {
    Load(AnimatedPao(2));
    ModelTransformController::Target target;
    target.moveStep = 0.5f;
    transform->StartNudge(ModelTransformController::kMoveMinusX, target);
    EXPECT_EQ(steps, 1) << "a click moves once";
    // 250 ms hold two full tenths, so one Tick makes two steps to catch up: 1 + 2 = 3 steps of
    // -0.5, or -1.5.
    now += 250;
    EXPECT_TRUE(transform->Tick());
    EXPECT_EQ(steps, 3);
    EXPECT_FLOAT_EQ(PendingX(1), -1.5f);

    transform->PointerInside(false);
    EXPECT_EQ(transform->GetNudgeState(), ModelTransformController::NudgeState::kPaused);
    // Time spent paused is not caught up: after 500 ms, coming back adds one step, not five.
    now += 500;
    EXPECT_FALSE(transform->Tick());
    transform->PointerInside(true);
    EXPECT_EQ(steps, 4) << "coming back steps at once";
    transform->StopNudge();
    now += 500;
    EXPECT_FALSE(transform->Tick());
    EXPECT_EQ(transform->GetNudgeState(), ModelTransformController::NudgeState::kIdle);

    // A rotate picture turns by its step in degrees, its sign from the picture.
    target.rotationStep = 90;
    // The first move cancels the shift left by the arrow steps and the second sets it to exactly
    // 1, a known start for the turn.
    transform->Move({-PendingX(0), 0, 0}, 0, -1);
    transform->Move({1, 0, 0}, 0, -1);
    target.alsoShifts = false;
    transform->StartNudge(ModelTransformController::kRotateZMinus, target);
    transform->StopNudge();
    // One step of 90 degrees is pi / 2. The minus direction shows in the axis, z = -1, while the
    // angle stays positive.
    EXPECT_NEAR(transform->PendingTransforms()->at(0).fRAngle, float(M_PI / 2), 1e-5);
    EXPECT_NEAR(transform->PendingTransforms()->at(0).vRAxis.z, -1, 1e-5);
}

} // namespace
