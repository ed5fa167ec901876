/*
 * Tests how the location editor keeps its settings, turns input into edits of the selected
 * entities and keeps a page's list selection in step. Settings are built as raw bytes, read back
 * and compared field by field. For transforms the model drives a page that writes down the calls
 * it receives, while the tests advance a hand-set clock, so that both the timing and the begin/end
 * pairing of an edit show up in one list of calls. The page contract is tested on a small list
 * page with a fake editor that receives the selection.
 */
#include "w8/location/W8LocationEditorModel.h"

#include "platform/ByteWriter.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/geometry/UnitScale.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LocationPageController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// ---- settings ----

Bytes SettingsBytes(std::int32_t tab, float distance, float move, float rotation, std::int32_t gizmo,
                    float cameraX = 1) {
    // The fields are written in stored order and have no padding: 28 bytes up to the rotation
    // step, 48 for the twelve floats, 4 for the gizmo mode and 64 zeros, 144 in all. A new field
    // has to keep that total, or the reader turns the record down.
    vl::ByteWriter out;
    // Kind k is bit k % 32 of word k / 32, so 0x21 gives kinds 0 and 5, and bit 12 of the second
    // word gives 32 + 12 = 44.
    out.U32(0x21);
    out.U32(0x1000); // kinds 0, 5 and 44
    out.U32(0xC);
    out.U32(std::uint32_t(tab));
    out.F32(distance);
    out.F32(move);
    out.F32(rotation);
    // The first three floats are the camera position and the next three the view direction. Its z
    // of -1 differs from the 1 of default settings, so a test can tell a record that was read from
    // one that was not.
    for (float v : {cameraX, 2.0f, 3.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f})
        out.F32(v);
    out.U32(std::uint32_t(gizmo));
    out.Zeros(64);
    return out.Take();
}

TEST(W8LocationEditorSettingsTest, TheRecordIsReadOnlyWholeAndWithinItsRanges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Bytes bytes;
        std::int32_t tab;
        float distance, move, rotation;
        std::int32_t gizmo;
    };
    // Bad values are repaired in different ways. The distance is clamped, so 50 becomes 100 and
    // 2e7 becomes 1e7. A step out of range is replaced, not clamped: a move step of 101 gives 1
    // and a rotation step of 181 gives 4. A move step of 0 is valid, and NaN also ends up as 0,
    // whereas a negative one gives 1. Tab and gizmo mode fall back to 0 on either side of their
    // range.
    const Case cases[] = {
        {"kept as stored", SettingsBytes(17, 5000, 2.5f, 10, 5), 17, 5000, 2.5f, 10, 5},
        {"tab and gizmo past their ends", SettingsBytes(18, 100, 0, 4, 6), 0, 100, 0, 4, 0},
        {"negative tab and gizmo", SettingsBytes(-1, 100, 0, 4, -1), 0, 100, 0, 4, 0},
        {"distance raised, move step 0 kept, rotation 0", SettingsBytes(0, 50, 0, 0, 0), 0, 100, 0, 4, 0},
        {"too far, steps too large", SettingsBytes(0, 2e7f, 101, 181, 0), 0, 1e7f, 1, 4, 0},
        {"negative move step", SettingsBytes(0, 100, -1, 4, 0), 0, 100, 1, 4, 0},
        {"numbers that are not numbers", SettingsBytes(0, nan, nan, inf, 0), 0, 100, 0, 4, 0},
    };
    for (const Case& c : cases) {
        const W8LocationEditorSettings s = W8LocationEditorSettings::FromBytes(c.bytes);
        EXPECT_EQ(s.lastTab, c.tab) << c.what;
        EXPECT_EQ(s.viewDistance, c.distance) << c.what;
        EXPECT_EQ(s.moveStep, c.move) << c.what;
        EXPECT_EQ(s.rotationStep, c.rotation) << c.what;
        EXPECT_EQ(s.gizmoMode, c.gizmo) << c.what;
    }
    const W8LocationEditorSettings kept = W8LocationEditorSettings::FromBytes(SettingsBytes(3, 500, 1, 5, 2));
    // Values within range must survive reading and writing byte for byte, including the zeros at
    // the end.
    EXPECT_EQ(kept.ToBytes(), SettingsBytes(3, 500, 1, 5, 2));
    EXPECT_TRUE(kept.IsShown(44) && kept.IsShown(5) && !kept.IsShown(1));
    EXPECT_EQ(kept.viewDirection.z, -1.0f);
    // A camera that is not finite goes back to the origin; a record of another size is not read at all.
    EXPECT_EQ(W8LocationEditorSettings::FromBytes(SettingsBytes(3, 500, 1, 5, 2, nan)).cameraPosition.x,
              0.0f);
    // One byte less and one byte more than the 144 of a whole record. Either must give plain
    // default settings, with no field taken from the bytes.
    for (std::size_t size : {143u, 145u}) {
        Bytes bytes = SettingsBytes(3, 500, 1, 5, 2);
        bytes.resize(size);
        const W8LocationEditorSettings s = W8LocationEditorSettings::FromBytes(bytes);
        EXPECT_EQ(s.ToBytes(), W8LocationEditorSettings{}.ToBytes()) << size;
        EXPECT_EQ(s.viewDirection.z, 1.0f);
    }
}

// ---- transforms on a page ----

// A page that records the transform calls it gets.
struct RecordingPage : W8LocationPageController {
    using W8LocationPageController::W8LocationPageController;
    // Holds names and modes only, in the order of arrival. The arguments go to last and lastAngle,
    // which keep just the latest value.
    std::vector<std::string> calls;
    vl::Vec3 position{};
    int caps = kCapMoveHorizontal | kCapMoveVertical;

    int GetEntityKind() const override { return 14; }
    void BeginTransform(int mode) override { calls.push_back("begin " + std::to_string(mode)); }
    void EndTransform(int mode) override { calls.push_back("end " + std::to_string(mode)); }
    void MoveSelection(vl::Vec3 d) override {
        last = d;
        calls.push_back("move");
    }
    void RotateSelection(vl::Vec3, float angle) override {
        lastAngle = angle;
        calls.push_back("rotate");
    }
    void ScaleSelection(vl::Vec3 s) override {
        last = s;
        calls.push_back("scale");
    }
    vl::Vec3 GetSelectionPosition() const override { return position; }
    int GetTransformCaps(std::int32_t) const override { return caps; }
    // The x factor is the entity's index, so a test can see from the scale which entity the model
    // asked about.
    vl::Vec3 GetEntityScale(std::int32_t index) const override { return {float(index), 2, 3}; }

    // Shared by moves and scales, so it has to be checked before the next call of either kind.
    vl::Vec3 last{};
    float lastAngle = 0;
};

// The model reads its time through a lambda that looks at now on each call, so adding to now and
// then calling Tick plays out a delay without waiting. The page is constructed after the model,
// which is why it is handed over in the constructor body.
struct ModelTransforms : ::testing::Test {
    ModelTransforms()
        : model(
              nullptr, [this] { return now; }, nullptr),
          page(editor) {
        model.SetCurrentPage(&page);
    }
    std::uint32_t now = 1000;
    fixtures::FakeLocationEditor editor{"ModelTransforms"};
    W8LocationEditorModel model;
    RecordingPage page;
};

TEST_F(ModelTransforms, HoldingAnArrowStepsEveryTenthOfASecondInOneTransform) {
    model.Settings().moveStep = 0;
    model.StartNudge(W8LocationEditorModel::kUp, {0, 0, 1});
    EXPECT_FLOAT_EQ(model.Settings().moveStep, 0.01f) << "a step of 0 is raised to the least step";
    vl::Vec3 expected{0, 0.01f, 0};
    // The step is set in edit units but the page is given stored units, so the expected value goes
    // through the same conversion for kind 14.
    ScalePointToStoredUnits(expected, 14);
    EXPECT_FLOAT_EQ(page.last.y, expected.y);
    // The first move came at once with StartNudge. One tick after 250 ms makes up for the steps
    // due at 100 and 200 ms, and the remaining 50 ms give none, which makes three moves.
    now += 250;
    model.Tick();
    model.StopNudge();
    // A second stop finds no nudge running and must not send another "end 1".
    model.StopNudge();
    EXPECT_EQ(page.calls, (std::vector<std::string>{"begin 1", "move", "move", "move", "end 1"}));
    model.Settings().rotationStep = 200;
    model.StartNudge(W8LocationEditorModel::kYawLeft, {0, 0, 1});
    model.StopNudge();
    // The step of 200 is limited to 180 degrees, and the page gets it in radians, negative for a
    // turn to the left.
    EXPECT_FLOAT_EQ(page.lastAngle, -180 * 0.017453292f);
}

TEST_F(ModelTransforms, ArrowDirections) {
    struct Case {
        int control;
        bool aligned;
        vl::Vec3 view, move;
    };
    // With a step of 2, aligned moves follow the world axes and a diagonal gets the full step on
    // both, as in (2, 0, -2). Otherwise the directions turn with the view and the diagonal keeps
    // the length of the step: sqrt(2) on each axis, again 2 in total. For the view (1, 5, 0)
    // forward is +x once the height is dropped, so south is -x.
    const Case cases[] = {
        {W8LocationEditorModel::kWest, true, {0, 0, 1}, {-2, 0, 0}},
        {W8LocationEditorModel::kSouthEast, true, {0, 0, 1}, {2, 0, -2}},
        {W8LocationEditorModel::kWest, false, {0, 0, 1}, {-2, 0, 0}},
        {W8LocationEditorModel::kEast, false, {0, 0, 1}, {2, 0, 0}},
        {W8LocationEditorModel::kSouth, false, {1, 5, 0}, {-2, 0, 0}}, // the view's height does not count
        {W8LocationEditorModel::kNorthEast, false, {0, 0, 1}, {std::sqrt(2.0f), 0, std::sqrt(2.0f)}},
        {W8LocationEditorModel::kDown, false, {0, 0, 1}, {0, -2, 0}},
    };
    for (const Case& c : cases) {
        model.Settings().options = c.aligned ? std::uint32_t(W8LocationEditorSettings::kAlignMove) : 0u;
        const vl::Vec3 v = model.NudgeVector(c.control, 2, c.view);
        EXPECT_NEAR(v.x, c.move.x, 1e-5) << c.control;
        EXPECT_NEAR(v.y, c.move.y, 1e-5) << c.control;
        EXPECT_NEAR(v.z, c.move.z, 1e-5) << c.control;
    }
}

TEST_F(ModelTransforms, ScaleTypedWithinASecondIsOneStep) {
    for (float v : {1.0f, 1.0f, 1.5f}) { // "1", "1.", "1.5"
        model.TypedScale({v, v, v});
        now += 400;
        model.Tick();
    }
    // Each typed value starts the second anew. The clock is at 2200, which is 1200 ms after the
    // first value but only 400 ms after the last, so the step is still open; at 2800 the full
    // second has passed.
    EXPECT_TRUE(model.IsTypedScalePending());
    now += 600;
    model.Tick();
    EXPECT_FALSE(model.IsTypedScalePending());
    EXPECT_EQ(page.calls, (std::vector<std::string>{"begin 3", "scale", "scale", "scale", "end 3"}));
    // Another edit ends an open one first.
    model.TypedScale({2, 2, 2});
    model.StartNudge(W8LocationEditorModel::kNorth, {0, 0, 1});
    model.StopNudge();
    EXPECT_EQ(page.calls.back(), "end 1");
    // Counted from the back the calls are "end 1", "move", "begin 1" and then "end 3", so the
    // scale was closed before the nudge began.
    EXPECT_EQ(page.calls[page.calls.size() - 4], "end 3");
}

TEST_F(ModelTransforms, FloorAndMoveToCamera) {
    // The values are heights above the terrain. The smallest decides the move for the whole
    // selection, so 2, 5 and 7 give a drop of 2 and the entities keep their heights relative to
    // each other.
    EXPECT_TRUE(model.FloorSelection({2, 5, 7}));
    EXPECT_EQ(page.last.y, -2.0f) << "the lowest entity comes to rest on the terrain";
    // The lowest entity is 0.0005 from the ground, too little to move, so the result is false and
    // no transform is opened.
    EXPECT_FALSE(model.FloorSelection({0.0005f, 3}));
    page.position = {1, 2, 3};
    EXPECT_FALSE(model.MoveSelectionToCamera({1, 2, 3}));
    EXPECT_TRUE(model.MoveSelectionToCamera({1, 2, 5}));
    EXPECT_EQ(page.last.z, 2.0f);
    // Four requests leave two transforms: those that returned false must not even send a begin and
    // end pair, which would be an edit without a change.
    EXPECT_EQ(page.calls, (std::vector<std::string>{"begin 1", "move", "end 1", "begin 1", "move", "end 1"}));
}

TEST_F(ModelTransforms, SeveralSelectedEntitiesLoseTheSingleEntityCaps) {
    const int all = 0x3FF;
    model.SetSelection({4}, 19, all);
    EXPECT_EQ(model.SelectionCaps(), all);
    model.SetSelection({4, 6}, 19, all);
    // Masks out 0x3C, so 0x3FF becomes 0x3C3.
    EXPECT_EQ(model.SelectionCaps(), all & ~(0x004 | 0x008 | 0x010 | 0x020));
    // An insertion at 5 pushes later indices up by one: 6 becomes 7, while 4 lies before it and
    // stays. Without this the selection would point at a different entity.
    model.OnEntityInserted(5, 19);
    EXPECT_EQ(model.Selection(), (std::vector<std::int32_t>{4, 7}));
    model.OnEntityRemoved(4, 19);
    model.OnEntityRemoved(7, 17);
    EXPECT_EQ(model.Selection(), (std::vector<std::int32_t>{7}));
    EXPECT_EQ(model.SelectionScale().x, 7.0f) << "the panel shows the first selected entity's scale";
    model.SetSelection({}, 0, all);
    EXPECT_EQ(model.SelectionCaps(), 0);
    EXPECT_EQ(model.SelectionScale().x, 1.0f);
}

TEST_F(ModelTransforms, TheGizmoTakesTheSettingsModeOnlyWhereTheEntityAllowsIt) {
    const int move = kCapMoveHorizontal | kCapMoveVertical;
    const int rotations = kCapRotateX | kCapRotateY | kCapRotateZ;
    struct Case {
        int mode, kind, caps;
        bool selected, onPage;
        int shown;
        std::uint8_t axes;
    };
    // The axes are a bit mask with 1 for X, 2 for Y and 4 for Z, so X and Z together give 5. When
    // all three rotations are allowed, or the gizmo is hidden, the value is 255 instead of 7. Mode
    // 5 is shown for a radius or for dimensions, but the right to move is not enough.
    const Case cases[] = {
        {1, 14, move, true, true, 1, 255},
        {1, 24, move, true, true, 0, 255}, // sky, world box and automap layers are not dragged
        {1, 29, move, true, true, 0, 255},
        {1, 32, move, true, true, 0, 255},
        {1, 14, move, false, true, 0, 255},
        {1, 14, move, true, false, 0, 255},
        {3, 14, move, true, true, 0, 255},
        {3, 14, move | kCapRotateY, true, true, 3, 2},
        {4, 14, move | kCapRotateX | kCapRotateZ, true, true, 4, 5},
        {4, 14, move | rotations, true, true, 4, 255},
        {5, 14, move, true, true, 0, 255},
        {5, 14, move | kCapRadius, true, true, 5, 255},
        {5, 14, move | kCapDimensions, true, true, 5, 255},
    };
    page.position = {500, 1000, -500};
    for (const Case& c : cases) {
        model.Settings().gizmoMode = c.mode;
        page.caps = c.caps;
        model.SetSelection(c.selected ? std::vector<std::int32_t>{2} : std::vector<std::int32_t>{}, c.kind,
                           c.caps);
        const W8LocationEditorModel::Gizmo gizmo = model.GizmoFor(c.kind, c.onPage ? &page : nullptr);
        EXPECT_EQ(gizmo.mode, c.shown) << c.mode << " " << c.kind << " " << c.caps;
        EXPECT_EQ(gizmo.axes, c.axes) << c.mode << " " << c.caps;
        if (gizmo.mode != 0) {
            vl::Vec3 at = page.position;
            ScalePointToEditUnits(at, std::uint32_t(c.kind));
            EXPECT_FLOAT_EQ(gizmo.transform.vShift.x, at.x)
                << "the gizmo stands on the entity, in edit units";
            // The selected index is 2, and the recording page returns the index as the x factor.
            EXPECT_FLOAT_EQ(gizmo.transform.vScale.x, 2.0f);
        }
    }
}

TEST_F(ModelTransforms, AGizmoDragGivesARadiusItsOneChangedValue) {
    struct Case {
        int caps;
        vl::Vec3 dragged, given;
    };
    const Case cases[] = {
        {kCapScale, {1, 2, 3}, {1, 2, 3}},
        {kCapRadius, {4, 1, 1}, {4, 4, 4}},
        {kCapRadius, {1, 4, 1}, {4, 4, 4}},
        {kCapRadius, {1, 1, 4}, {4, 4, 4}},
    };
    // The selection's own caps are 0 here, so the differing results can only come from the caps
    // the page reports.
    model.SetSelection({0}, 14, 0);
    for (const Case& c : cases) {
        page.caps = c.caps;
        // A drag leaves the untouched factors at 1. For a radius the one that differs is copied to
        // all three, so (1, 4, 1) becomes (4, 4, 4) whichever axis was pulled.
        const vl::Vec3 shown = model.ScaleByGizmo(page, c.dragged);
        EXPECT_EQ(page.last, c.given);
        EXPECT_EQ(shown, c.given) << "the panel's edits show what the page got";
    }
}

TEST_F(ModelTransforms, NumPlusAndMinusStepTheRadiusOrAllThreeScaleFactors) {
    using M = W8LocationEditorModel;
    struct Case {
        std::vector<std::int32_t> selection;
        int caps;
        std::vector<int> spins;
    };
    // The spins are compared in order, and the scale factors come as X, Z, Y.
    const Case cases[] = {
        {{1}, kCapRadius, {M::kSpinRadius}},
        {{1}, kCapScale, {M::kSpinScaleX, M::kSpinScaleZ, M::kSpinScaleY}},
        {{1}, kCapDimensions, {}},
        {{1, 2}, kCapScale, {}}, // several entities have no scale of their own
        {{1}, kCapMoveHorizontal, {}},
    };
    for (const Case& c : cases) {
        model.SetSelection(c.selection, 14, c.caps);
        EXPECT_EQ(model.ScaleKeySpins(), c.spins) << c.caps;
    }
    EXPECT_EQ(M::SpinRangeOf(M::kSpinRadius).maximum, 5000.0f);
    EXPECT_EQ(M::SpinRangeOf(M::kSpinScaleZ).step, -0.01f) << "a spin's up arrow (-1) raises the value";
}

// ---- the page contract ----

struct ListPage : W8LocationPageController {
    explicit ListPage(ILocationEditor& editor) : W8LocationPageController(editor) {
        SetRows({{{L"a"}, 1, 10}, {{L"b"}, 1, 11}, {{L"c"}, 1, 12}});
    }
    int GetEntityKind() const override { return 1; }
    bool HasEntityList() const override { return true; }
};

TEST(W8LocationPageControllerTest, ThreeListChangesPostOneSelectionReport) {
    fixtures::FakeLocationEditor editor("PageSync");
    ListPage page(editor);
    int posted = 0;
    // The poster only counts and never runs the report, so the test has to call SyncSelection
    // itself, as the handler of a posted message would.
    page.SetSyncPoster([&] { ++posted; });
    page.OnListSelectionChanged({0});
    page.OnListSelectionChanged({0, 2});
    page.OnListSelectionChanged({2});
    EXPECT_EQ(posted, 1);
    page.SyncSelection();
    // Only the state at the time of the report counts. The last change left row 2, whose data is
    // 12, and the earlier selections are never sent.
    EXPECT_EQ(editor.selection, std::vector<std::int32_t>{12});
    EXPECT_EQ(editor.selectedKind, 1);
    // A selection the 3D view makes asks for no report; an empty one selects nothing.
    page.SelectEntitiesFrom3D({11}, 1, -1, -1, true);
    EXPECT_EQ(page.SelectedData(), std::vector<std::int32_t>{11});
    page.SelectEntitiesFrom3D({}, 1, -1, -1, true);
    EXPECT_TRUE(page.SelectedData().empty());
    EXPECT_EQ(posted, 1);

    // Copy Selected with nothing selected stores an empty copy of the kind.
    page.CopyToClipboard(false);
    EXPECT_EQ(GetW8EntityClipboard().GetCopiedKind(), 1);
    EXPECT_EQ(GetW8EntityClipboard().GetCopiedCount(1), 0);
    // True copies all rows whatever is selected; the selection is still empty here.
    page.CopyToClipboard(true);
    EXPECT_EQ(GetW8EntityClipboard().GetCopiedIndices(), (std::vector<std::int32_t>{10, 11, 12}));

    W8LocationUndoStep step;
    step.entityIndex = 11;
    // Direction matters as well as the operation: 8 selects the row of entity 11 when undone and
    // nothing when redone. The cases without a row come first, so a row selected by an earlier
    // case cannot be mistaken for their result.
    for (auto [undo, op, rows] : {std::tuple{true, 10, 0u}, std::tuple{false, 8, 0u}, std::tuple{true, 8, 1u},
                                  std::tuple{false, 12, 1u}}) {
        step.operation = op;
        page.SelectRowAfterUndo(undo, step);
        EXPECT_EQ(page.SelectedRows().size(), rows) << op;
    }
}

TEST(W8LocationPageControllerTest, TransformModesAndUndoOperations) {
    // The columns are the mode, its operation, its operation with data, and the mode found again
    // from the operation with data. Mode 4 has an operation of its own only with data, 6, and
    // otherwise gives 43. The unknown mode 9 gives 43 both times, and 43 leads back to mode 0.
    const int modes[][4] = {{1, 0, 1, 1}, {2, 2, 3, 2}, {3, 4, 5, 3}, {4, 43, 6, 4}, {9, 43, 43, 0}};
    for (const auto& m : modes) {
        EXPECT_EQ(UndoOpForTransformMode(m[0]), m[1]) << m[0];
        EXPECT_EQ(UndoOpForTransformModeWithData(m[0]), m[2]) << m[0];
        EXPECT_EQ(TransformModeForUndoOp(m[2]), m[3]) << m[0];
    }
}

} // namespace
