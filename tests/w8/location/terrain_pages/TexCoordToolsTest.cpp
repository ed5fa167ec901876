/*
 * These tests drive the texture coordinate tool over the demo's ground mesh and judge it by the
 * coordinates, by snapshots of the location's files and by the position in the undo history. An
 * edit such as a shift or a mirror shows in the mesh at once but stays pending as an open step,
 * which ends when enough time has passed at a tick, when it is committed, or when another command
 * or an undo arrives. Time comes from the editor's own clock field, so the tests advance it by
 * hand and then tick the tool.
 */
#include "w8/location/terrain_pages/TexCoordTools.h"

#include "tests/w8/location/terrain_pages/TerrainToolsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The editor sits in the base and is therefore built before the tool that refers to it. The clock
// callback captures this, so an instance has to stay where it was constructed.
struct TexCoords : TerrainToolsFixture {
    explicit TexCoords(const std::string& name)
        : TerrainToolsFixture(name), tool(editor, [this] { return editor.clock; }) {}
    // The demo's ground: a grid whose faces share their coordinates.
    static constexpr std::int32_t kGround = 0;
    // The corner indexes a three element array directly, so it must be 0, 1 or 2.
    vl::Vec2 Coord(std::int32_t face, int corner) {
        vl::Vec2 uv[3];
        EXPECT_TRUE(tool.GetFaceTexCoords(kGround, face, uv));
        return uv[corner];
    }
    // Two faces of the ground that name one coordinate.
    std::pair<std::int32_t, std::int32_t> SharingPair() {
        // Face 0 is compared with the later faces until one names a coordinate of it. Without a
        // match the result is {-1, -1}, which is why callers assert that the second index is not
        // negative.
        const W8LevelMesh& m = Mesh(kGround);
        for (std::int32_t f = 1; f < m.FaceCount(); ++f)
            for (std::int32_t t : m.faceTexCoords[0])
                if (std::count(m.faceTexCoords[std::size_t(f)].begin(), m.faceTexCoords[std::size_t(f)].end(),
                               t))
                    return {0, f};
        return {-1, -1};
    }
    W8TexCoordTool tool;
};

} // namespace

// The shift takes an absolute target for the first coordinate and moves the others by the same
// difference. Going from 0.25 to 0.5 is a difference of 0.25, and a coordinate named by both faces
// must receive it once; moved per face, it would end 0.5 higher.
TEST(TexCoordTools, TypedShiftMovesEveryCoordinateOfTheFacesOnce) {
    TexCoords t("tc-shift");
    const auto [a, b] = t.SharingPair();
    ASSERT_GE(b, 0);
    // The first face's first coordinate at (0.25, 0).
    vl::Vec2 three[3];
    ASSERT_TRUE(t.tool.GetFaceTexCoords(TexCoords::kGround, a, three));
    const vl::Vec2 start = three[0];
    three[0] = {0.25f, 0};
    ASSERT_TRUE(t.tool.SetRaw(TexCoords::kGround, a, three));
    // Ends the set-up edit, so the shift below does not join its step.
    t.tool.Commit();
    const std::vector<std::int32_t> faces{a, b};
    const std::vector<std::int32_t> coords = CollectFaceTexCoords(t.Mesh(TexCoords::kGround), faces);
    // The values are copied because the shift changes the mesh these coordinates are read from.
    std::vector<vl::Vec2> before;
    for (std::int32_t c : coords)
        before.push_back(t.Mesh(TexCoords::kGround).texCoords[std::size_t(c)]);

    ASSERT_TRUE(t.tool.ShiftTo(TexCoords::kGround, faces, 0.5f, 0));
    vl::Vec2 first;
    ASSERT_TRUE(t.tool.GetFirstTexCoord(TexCoords::kGround, faces, first));
    EXPECT_FLOAT_EQ(first.x, 0.5f);
    for (std::size_t i = 0; i < coords.size(); ++i) {
        const vl::Vec2 now = t.Mesh(TexCoords::kGround).texCoords[std::size_t(coords[i])];
        EXPECT_FLOAT_EQ(now.x, before[i].x + 0.25f) << "coordinate " << coords[i] << " moved once";
        EXPECT_FLOAT_EQ(now.y, before[i].y);
    }
    (void)start;
}

// The clicks set the first u to -0.01, -0.02 and -0.03, with the clock advanced by 300 after each.
// At the third tick 900 have passed since the first click, still under a second, so all three
// belong to one open step.
TEST(TexCoordTools, EditsWithinASecondAreOneStep) {
    TexCoords t("tc-pending");
    const std::vector<std::int32_t> faces{3};
    const auto before = t.editor.Files();
    // Three spin clicks within one second.
    for (int click = 1; click <= 3; ++click) {
        ASSERT_TRUE(t.tool.ShiftTo(TexCoords::kGround, faces, -0.01f * float(click), 0));
        t.editor.clock += 300;
        t.tool.Tick();
        EXPECT_TRUE(t.tool.IsPending());
    }
    const auto afterThree = t.editor.Files();
    // Advancing the clock does not end the step by itself; the tick that follows notices that the
    // time has passed.
    t.editor.clock += 2000;
    t.tool.Tick();
    EXPECT_FALSE(t.tool.IsPending());
    EXPECT_EQ(t.Steps(), 1u);
    // A fourth click two seconds later is a step of its own.
    ASSERT_TRUE(t.tool.ShiftTo(TexCoords::kGround, faces, -0.04f, 0));
    // The mesh already has the fourth value here, but the history position moves when the step
    // ends at the next tick.
    EXPECT_EQ(t.Steps(), 1u) << "the step is open until the second has passed";
    t.editor.clock += 1000;
    t.tool.Tick();
    EXPECT_EQ(t.Steps(), 2u);
    // The first undo takes back the fourth click alone, the second takes back the three joined
    // clicks together, and the redo brings those three back as a unit.
    ASSERT_TRUE(t.Replay(true));
    EXPECT_TRUE(t.editor.Files() == afterThree);
    ASSERT_TRUE(t.Replay(true));
    EXPECT_TRUE(t.editor.Files() == before);
    ASSERT_TRUE(t.Replay(false));
    EXPECT_TRUE(t.editor.Files() == afterThree);
    const std::wstring& status = t.editor.statusTexts.back();
    EXPECT_NE(status.find(L"Texture Coordinates Change"), std::wstring::npos)
        << std::string(status.begin(), status.end());
}

TEST(TexCoordTools, AnotherCommandOrAnUndoEndsThePendingStepFirst) {
    TexCoords t("tc-pending-end");
    const auto before = t.editor.Files();
    ASSERT_TRUE(t.tool.Mirror(TexCoords::kGround, {5}, true));
    ASSERT_TRUE(t.tool.IsPending());
    // Detach is a command of its own: the mirror's step ends before it starts.
    EXPECT_EQ(t.tool.Detach(TexCoords::kGround, {5}), 3);
    EXPECT_FALSE(t.tool.IsPending());
    EXPECT_EQ(t.Steps(), 2u);
    // An edit still pending when the user undoes is ended and then undone.
    ASSERT_TRUE(t.tool.Mirror(TexCoords::kGround, {5}, false));
    // The model calls this before it undoes. The pending mirror becomes the third step and is
    // undone straight away, which leaves the position at 2; without the callback the undo would
    // take back the detach instead.
    t.editor.model->SetPageEditCommit([&] { t.tool.Commit(); });
    ASSERT_TRUE(t.Replay(true));
    EXPECT_FALSE(t.tool.IsPending());
    EXPECT_EQ(t.Steps(), 2u);
    ASSERT_TRUE(t.Replay(true));
    ASSERT_TRUE(t.Replay(true));
    EXPECT_TRUE(t.editor.Files() == before);
    // The callback refers to the tool, which is destroyed before the editor in the base, so it is
    // removed while both still exist.
    t.editor.model->SetPageEditCommit({});
}

// Follows one coordinate shared by two faces through detaching and sharing again. After each write
// to face a, the value seen at b's corner tells whether the two still name the same coordinate.
TEST(TexCoordTools, SharedCoordinatesFollowUntilDetached) {
    TexCoords t("tc-detach");
    const auto [a, b] = t.SharingPair();
    ASSERT_GE(b, 0);
    const W8LevelMesh& ground = t.Mesh(TexCoords::kGround);
    const std::int32_t shared = ground.faceTexCoords[std::size_t(a)][0];
    // Gives the corner at which the face names the coordinate. When it is not there, std::find
    // returns the end and the result is 3, which the code below uses as its mark for not found.
    auto cornerOf = [&](std::int32_t face, std::int32_t coord) {
        const auto& f = t.Mesh(TexCoords::kGround).faceTexCoords[std::size_t(face)];
        return int(std::find(f.begin(), f.end(), coord) - f.begin());
    };
    int corner = cornerOf(b, shared);
    if (corner == 3) { // another coordinate is the shared one
        for (std::int32_t c : ground.faceTexCoords[std::size_t(a)])
            if (cornerOf(b, c) < 3)
                corner = cornerOf(b, c);
    }
    ASSERT_LT(corner, 3);
    // All three corners get the same value, so the neighbour shows it whichever corner of a is the
    // shared one.
    auto raw = [&](float u) {
        vl::Vec2 uv[3];
        t.tool.GetFaceTexCoords(TexCoords::kGround, a, uv);
        for (vl::Vec2& p : uv)
            p = {u, u};
        ASSERT_TRUE(t.tool.SetRaw(TexCoords::kGround, a, uv));
    };
    raw(7.0f);
    EXPECT_FLOAT_EQ(t.Coord(b, corner).x, 7.0f) << "the neighbour names the same coordinate";

    // The comma operator makes the commit run before the position is read, so the pending write of
    // 7 is already counted and the detach adds exactly one.
    const std::size_t steps = (t.tool.Commit(), t.Steps());
    EXPECT_GT(t.tool.Detach(TexCoords::kGround, {a}), 0);
    EXPECT_EQ(t.Steps(), steps + 1);
    raw(9.0f);
    EXPECT_FLOAT_EQ(t.Coord(b, corner).x, 7.0f) << "detached: the neighbour keeps its value";
    // Ends the write of 9 as a step of its own. Together with the detach this gives the steps + 2
    // expected below, to which the empty detach adds nothing.
    t.tool.Commit();

    // Nothing left to detach: 0, and no step.
    const auto before = t.editor.Files();
    EXPECT_EQ(t.tool.Detach(TexCoords::kGround, {a}), 0);
    EXPECT_EQ(t.editor.statusTexts.back(), L"0 Texture Coordinates have been detached.");
    EXPECT_EQ(t.Steps(), steps + 2);
    EXPECT_TRUE(t.editor.Files() == before);

    // Sharing from the face itself replaces nothing; from the neighbour it joins them again.
    EXPECT_EQ(t.tool.Share(TexCoords::kGround, {a}, a), 0);
    EXPECT_EQ(t.editor.statusTexts.back(), L"0 Texture Coordinates have been shared.");
    // The last argument is the face whose coordinates are taken over. After this, writing 3 to
    // face a reaches b's corner again.
    EXPECT_GT(t.tool.Share(TexCoords::kGround, {a}, b), 0);
    raw(3.0f);
    EXPECT_FLOAT_EQ(t.Coord(b, corner).x, 3.0f);
}

// No commit comes between the two mirrors, so the snapshots compare the live state, pending edits
// included. Both directions must restore the files without any rounding left over.
TEST(TexCoordTools, MirroringTwiceRestoresTheCoordinates) {
    for (const bool u : {true, false}) {
        TexCoords t("tc-mirror");
        const std::vector<std::int32_t> faces{0, 1, 2, 40};
        const auto before = t.editor.Files();
        ASSERT_TRUE(t.tool.Mirror(TexCoords::kGround, faces, u));
        EXPECT_TRUE(t.editor.Files() != before);
        ASSERT_TRUE(t.tool.Mirror(TexCoords::kGround, faces, u));
        EXPECT_TRUE(t.editor.Files() == before);
    }
}

TEST(TexCoordTools, GenerationRefusesIndicesTheMeshesDoNotHave) {
    // The setter receives the ground's face and vertex counts, so a case can name the last valid
    // index or the first one past it. With f faces, f - 1 is accepted and f is refused.
    struct Case {
        const char* name;
        void (*set)(W8TCAutogenParams&, std::int32_t faces, std::int32_t vertices);
        bool accepted;
    };
    const Case cases[] = {
        {"ground", [](W8TCAutogenParams& p, std::int32_t, std::int32_t) { p.nOrientation = 2; }, true},
        {"face of this mesh",
         [](W8TCAutogenParams& p, std::int32_t f, std::int32_t) {
             p.nOrientation = 3;
             p.nOrientationFace = f - 1;
         },
         true},
        {"face count as face",
         [](W8TCAutogenParams& p, std::int32_t f, std::int32_t) {
             p.nOrientation = 3;
             p.nOrientationFace = f;
         },
         false},
        {"other mesh's face beyond it",
         [](W8TCAutogenParams& p, std::int32_t, std::int32_t) {
             // Mesh 1 is a single triangle, so its one face is 0 and its vertices are 0 to 2. Face
             // 1 is therefore refused, while the later case that anchors on vertex 2 is accepted.
             p.nOrientation = 4;
             p.nOrientationMesh = 1;
             p.nOrientationMeshFace = 1;
         },
         false},
        {"no such mesh",
         [](W8TCAutogenParams& p, std::int32_t, std::int32_t) {
             p.nOrientation = 4;
             p.nOrientationMesh = 7;
         },
         false},
        {"anchor vertex beyond the mesh",
         [](W8TCAutogenParams& p, std::int32_t, std::int32_t v) {
             p.nAnchor = 1;
             p.nAnchorVertex = v;
         },
         false},
        {"anchor on the other mesh",
         [](W8TCAutogenParams& p, std::int32_t, std::int32_t) {
             p.nAnchor = 2;
             p.nAnchorMesh = 1;
             p.nAnchorMeshVertex = 2;
         },
         true},
        {"edge vertex beyond the mesh",
         [](W8TCAutogenParams& p, std::int32_t, std::int32_t v) {
             p.nRotation = 2;
             p.nEdgeVertex2 = v;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TexCoords t("tc-generate");
        W8TCAutogenParams params = t.tool.Params();
        // Makes sure an accepted case changes the files even where the projection would otherwise
        // give the values already there.
        params.fUShift = 0.37f; // coordinates the demo's ground does not have
        c.set(params, t.Mesh(TexCoords::kGround).FaceCount(), t.Mesh(TexCoords::kGround).VertexCount());
        const auto before = t.editor.Files();
        EXPECT_EQ(t.tool.Generate(TexCoords::kGround, {0, 1, 2, 3}, params), c.accepted);
        // Committed in both outcomes: an accepted run must leave one step, and a refused one must
        // have left nothing pending that could become a step.
        t.tool.Commit();
        if (c.accepted) {
            EXPECT_TRUE(t.editor.Files() != before);
            EXPECT_EQ(t.Steps(), 1u);
            continue;
        }
        ASSERT_EQ(t.editor.messages.size(), 1u);
        // A search with rfind from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves its ending free.
        EXPECT_EQ(
            t.editor.messages[0].rfind(L"The Vertex or Face specified for operation does not exist!", 0), 0u);
        EXPECT_TRUE(t.editor.Files() == before);
        EXPECT_EQ(t.Steps(), 0u);
    }
}

// Each world unit counts for 0.002 of the texture, and the shift is added after that. A corner at
// x = 100 gets u = 100 * 0.002 + 0.5 = 0.7.
TEST(TexCoordTools, GroundProjectionTilesByTheUnitsFactor) {
    TexCoords t("tc-ground");
    W8TCAutogenParams params = t.tool.Params();
    params.nOrientation = 2; // ground: u along x, v along x crossed with up
    params.bUseAverageGradient = 0;
    params.fUShift = 0.5f;
    const W8LevelMesh& m = t.Mesh(TexCoords::kGround);
    const std::int32_t face = 10;
    ASSERT_TRUE(t.tool.Generate(TexCoords::kGround, {face}, params));
    for (int k = 0; k < 3; ++k) {
        const vl::Vec3 p = m.positions[std::size_t(m.faceVertices[face][std::size_t(k)])];
        const vl::Vec2 uv = m.texCoords[std::size_t(m.faceTexCoords[face][std::size_t(k)])];
        EXPECT_NEAR(uv.x, p.x * 0.002f + 0.5f, 1e-4f);
        // Compared without the sign, so v may run either way along z.
        EXPECT_NEAR(std::fabs(uv.y), std::fabs(p.z * 0.002f), 1e-4f);
    }
}

// Unlike the shift and the mirror, retexturing is in the history as soon as it returns: the
// position is 1 with neither a commit nor a tick.
TEST(TexCoordTools, RetexturingIsOneStep) {
    TexCoords t("tc-retexture");
    W8TexturingInfo rules;
    rules.SetDefaults();
    const auto before = t.editor.Files();
    ASSERT_TRUE(t.tool.Retexture(TexCoords::kGround, rules));
    const auto after = t.editor.Files();
    EXPECT_TRUE(after != before);
    EXPECT_EQ(t.Steps(), 1u);
    EXPECT_NE(std::find(t.editor.calls.begin(), t.editor.calls.end(), "notify 15 39 3"),
              t.editor.calls.end());
    ASSERT_TRUE(t.Replay(true));
    EXPECT_TRUE(t.editor.Files() == before);
    ASSERT_TRUE(t.Replay(false));
    EXPECT_TRUE(t.editor.Files() == after);
}
