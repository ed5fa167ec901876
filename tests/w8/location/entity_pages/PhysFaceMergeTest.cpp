/*
 * Checks how the values of several physical faces are merged into one set of dialog fields and
 * written back. FromFaces shows a value where the faces agree and a marker where they differ;
 * ApplyTo changes only the fields that hold a real answer, so differing faces keep their own
 * values. The tests build faces from the new-face defaults, alter a merge as a user would and
 * inspect the faces that come out.
 */
#include "w8/location/entity_pages/PhysFaceMerge.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace PF = W8OctPhysFaceLayout;
using Check = PhysFaceMerge::Check;

// Fields not set here keep the new-face defaults and so are equal in all faces built this way.
// planeY is the second component of the plane, the one the automatic slope is expected to follow.
W8OctPhysFace Face(std::int32_t flags, std::uint8_t substance, float slope, float planeY) {
    W8OctPhysFace f = MakeNewPhysFace();
    f.SetI32(PF::kFlags, flags);
    f.SetU8(PF::kSubstance, substance);
    f.SetF32(PF::kSlope, slope);
    f.SetF32(PF::kPlane, planeY, 1);
    return f;
}

TEST(PhysFaceMerge, ShowsTheDefaultsOfASingleNewFace) {
    const PhysFaceMerge merge = PhysFaceMerge::FromFaces({MakeNewPhysFace()});
    EXPECT_EQ(merge.FacesText(), L"Single Face");
    EXPECT_EQ(merge.ff1, L"500.000000");
    EXPECT_EQ(merge.ff2, L"0.000000");
    EXPECT_EQ(merge.slope, L"0.000000");
    EXPECT_EQ(merge.sh2, L"0");
    EXPECT_EQ(merge.n1, L"0");
    EXPECT_EQ(merge.substance, 0);
    EXPECT_EQ(merge.environment, 0);
    EXPECT_EQ(merge.walkable, Check::Off);
    EXPECT_EQ(merge.pathfinding, Check::Off);
    EXPECT_EQ(merge.flag6, Check::Off);
}

// Shows the three faces once, then applies one answer per case to a fresh copy of them.
TEST(PhysFaceMerge, MixedValuesShowDistinctAndStayEachFacesOwn) {
    // Three faces: walkable stone, walkable grass, a mud wall, with different slopes.
    const std::vector<W8OctPhysFace> faces = {Face(PF::kWalkable, 3, 1.0f, 1.0f),
                                              Face(PF::kWalkable, 2, 0.5f, 0.5f),
                                              Face(PF::kFlag6, 12, 0.0f, 0.0f)};
    const PhysFaceMerge shown = PhysFaceMerge::FromFaces(faces);
    EXPECT_EQ(shown.FacesText(), L"Multiple Faces (amount is 3)");
    // Two of the three faces are walkable and one has kFlag6, so both boxes are mixed; none has
    // the pathfinding flag, so that box is plainly off.
    EXPECT_EQ(shown.walkable, Check::Mixed);
    EXPECT_EQ(shown.flag6, Check::Mixed);
    EXPECT_EQ(shown.pathfinding, Check::Off);
    // The index one past the real substances stands for differing values. It is not kNone, which
    // means that no entry is selected.
    EXPECT_EQ(shown.substance, PhysFaceMerge::kSubstanceCount);
    EXPECT_EQ(shown.slope, L"<distinct>");
    EXPECT_EQ(shown.ff1, L"500.000000") << "equal values show";

    struct Case {
        const char* what;
        std::function<void(PhysFaceMerge&)> answer;
        std::function<void(const std::vector<W8OctPhysFace>&)> expect;
    };
    const Case cases[] = {
        {"OK without changes keeps every face as it was", [](PhysFaceMerge&) {},
         [&faces](const std::vector<W8OctPhysFace>& out) {
             // Compares whole records, so a change to a field the dialog does not show would be
             // caught too.
             for (std::size_t i = 0; i < faces.size(); ++i)
                 EXPECT_EQ(out[i].bytes, faces[i].bytes) << i;
         }},
        {"choosing Mud gives all three substance 12", [](PhysFaceMerge& m) { m.substance = 12; },
         [](const std::vector<W8OctPhysFace>& out) {
             for (const W8OctPhysFace& f : out)
                 EXPECT_EQ(f.U8(PF::kSubstance), 12);
         }},
        {"checking Walkable makes all walkable, keeping the other bits",
         [](PhysFaceMerge& m) { m.walkable = Check::On; },
         [](const std::vector<W8OctPhysFace>& out) {
             // Face 2 had only kFlag6. Walkable is set as a single bit and the still mixed kFlag6
             // box is left alone, so both bits are expected.
             EXPECT_EQ(out[0].I32(PF::kFlags), PF::kWalkable);
             EXPECT_EQ(out[2].I32(PF::kFlags), PF::kWalkable | PF::kFlag6);
         }},
        {"the marker typed in capitals still keeps the values",
         [](PhysFaceMerge& m) { m.slope = L"<DISTINCT>"; },
         [](const std::vector<W8OctPhysFace>& out) { EXPECT_EQ(out[1].F32(PF::kSlope), 0.5f); }},
        {"automatic slope gives each face the slope of its own plane",
         [](PhysFaceMerge& m) { m.slope = L"0.25", m.autoSlope = true; },
         [](const std::vector<W8OctPhysFace>& out) {
             // The typed 0.25 must lose to autoSlope. The faces have plane components 1, 0.5 and
             // 0, and those come back as their slopes.
             EXPECT_EQ(out[0].F32(PF::kSlope), 1.0f);
             EXPECT_EQ(out[1].F32(PF::kSlope), 0.5f);
             EXPECT_EQ(out[2].F32(PF::kSlope), 0.0f);
         }},
        {"numbers: text that is no number reads 0, sh2 keeps its low 16 bits",
         [](PhysFaceMerge& m) { m.ff2 = L"abc", m.n1 = L"-7", m.sh2 = L"70000"; },
         [](const std::vector<W8OctPhysFace>& out) {
             EXPECT_EQ(out[2].F32(PF::kFf2), 0.0f);
             EXPECT_EQ(out[2].I32(PF::kN1), -7);
             // 70000 is 65536 + 4464, so 4464 is stored.
             EXPECT_EQ(out[2].I16(PF::kSh2), std::int16_t(70000 & 0xFFFF));
         }},
        {"no combo entry chosen keeps the values",
         [](PhysFaceMerge& m) { m.substance = PhysFaceMerge::kNone, m.environment = PhysFaceMerge::kNone; },
         [&faces](const std::vector<W8OctPhysFace>& out) {
             EXPECT_EQ(out[2].U8(PF::kSubstance), faces[2].U8(PF::kSubstance));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same merge and the same faces, so no answer carries over into
        // the next case.
        PhysFaceMerge merge = shown;
        c.answer(merge);
        std::vector<W8OctPhysFace> out = faces;
        merge.ApplyTo(out);
        c.expect(out);
    }
}

// Substance 40 and environment 9 have no entry in their lists. Selecting kNone matters because
// ApplyTo leaves such a field alone, so an untouched OK does not overwrite the odd value.
TEST(PhysFaceMerge, AValueWithoutAnEntrySelectsNone) {
    W8OctPhysFace f = MakeNewPhysFace();
    f.SetU8(PF::kSubstance, 40);
    f.SetU8(PF::kEnvironment, 9);
    const PhysFaceMerge merge = PhysFaceMerge::FromFaces({f});
    EXPECT_EQ(merge.substance, PhysFaceMerge::kNone);
    EXPECT_EQ(merge.environment, PhysFaceMerge::kNone);
}

} // namespace
