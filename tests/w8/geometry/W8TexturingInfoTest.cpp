/*
 * Checks how texturing rules are read from and written to .vlti files, and how a rule is matched
 * to a triangle by height and slope. The file tests build bytes with the fixtures, write them to a
 * temporary folder and send them through Load and Save, so that result codes, strError and the
 * rule list can be judged together. The geometry tests call the rules directly and compare with
 * areas worked out by hand. Load and Parse report failure through their return value, and the
 * error text is looked at separately.
 */
#include "w8/geometry/W8TexturingInfo.h"
#include "platform/ByteCursor.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8MeshFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each char becomes one wchar_t without any decoding, so the text has to be ASCII.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

// The height band and material are fixed. The non-zero material 7 later tells a rule that was read
// from one that was left empty.
fixtures::VltiRule Rule(std::int32_t version, float uTiling, float vTiling) {
    fixtures::VltiRule r;
    r.version = version;
    r.name = u"Old";
    r.heightFrom = -1;
    r.heightTo = 1;
    r.material = 7;
    r.uTiling = uTiling;
    r.vTiling = vTiling;
    return r;
}

} // namespace

TEST(W8TexturingInfo, VersionOneTilingsAreConvertedAndSavedAsVersionTwo) {
    const std::string folder = fixtures::MakeTempFolder("vlti-v1");
    const std::string path = folder + "/rules.vlti";
    fixtures::WriteFile(path, fixtures::VltiBytes(0, 0.5f, {Rule(1, 0.5f, 0)}));
    W8TexturingInfo info;
    ASSERT_EQ(info.Load(Wide(path)), 1);
    ASSERT_EQ(info.conditions.size(), 1u);
    EXPECT_EQ(info.conditions[0].nVersion, 2);
    // Version 1 stores the inverse of the version 2 tiling: 0.5 becomes 1 / 0.5 = 2.
    EXPECT_FLOAT_EQ(info.conditions[0].fUTiling, 2.0f);
    EXPECT_EQ(info.conditions[0].fVTiling, 0.0f); // a zero tiling stays zero
    EXPECT_EQ(info.conditions[0].GetName(), u"Old");
    EXPECT_EQ(info.bShiftVertices, 0);
    EXPECT_FLOAT_EQ(info.fMaxShiftDistance, 0.5f);

    ASSERT_EQ(info.Save(L""), 1); // the path of the last load
    EXPECT_EQ(fixtures::ReadFile(path), fixtures::VltiBytes(0, 0.5f, {Rule(2, 2.0f, 0)}));
    W8TexturingInfo again;
    // A second load must not invert again, which would turn 2 back into 0.5.
    ASSERT_EQ(again.Load(Wide(path)), 1);
    EXPECT_FLOAT_EQ(again.conditions[0].fUTiling, 2.0f);
}

TEST(W8TexturingInfo, EmptyMissingAndDamagedFiles) {
    const std::string folder = fixtures::MakeTempFolder("vlti-files");
    W8TexturingInfo empty;
    empty.conditions.clear();
    ASSERT_EQ(empty.Save(Wide(folder + "/empty.vlti")), 1);
    EXPECT_EQ(fixtures::ReadFile(folder + "/empty.vlti").size(), 52u);
    W8TexturingInfo loaded;
    // Five default rules go in first, so the empty list below shows that Load replaces what was
    // there.
    loaded.SetDefaults();
    EXPECT_EQ(loaded.Load(Wide(folder + "/empty.vlti")), 1);
    EXPECT_TRUE(loaded.conditions.empty());

    W8TexturingInfo missing;
    EXPECT_EQ(missing.Load(Wide(folder + "/missing.vlti")), 0);
    // A missing file fails without an error text while a damaged one sets it; both leave five
    // rules in the object.
    EXPECT_EQ(missing.conditions.size(), 5u);
    EXPECT_TRUE(missing.strError.empty());

    // Two rules announced, one present: refused without reading past the data.
    auto shortFile = fixtures::VltiBytes(1, 0.3f, {Rule(2, 1, 1)});
    // The rule count comes first, low byte first, so this raises it from 1 to 2.
    shortFile[0] = 2;
    fixtures::WriteFile(folder + "/short.vlti", shortFile);
    W8TexturingInfo damaged;
    EXPECT_EQ(damaged.Load(Wide(folder + "/short.vlti")), 0);
    EXPECT_EQ(damaged.conditions.size(), 5u);
    EXPECT_FALSE(damaged.strError.empty());

    // An unknown rule version keeps that rule and the later ones empty.
    auto unknown = fixtures::VltiBytes(1, 0.3f, {Rule(2, 1, 1), Rule(3, 1, 1), Rule(2, 1, 1)});
    fixtures::WriteFile(folder + "/unknown.vlti", unknown);
    W8TexturingInfo partial;
    ASSERT_EQ(partial.Load(Wide(folder + "/unknown.vlti")), 1);
    ASSERT_EQ(partial.conditions.size(), 3u);
    EXPECT_EQ(partial.conditions[0].nMaterial, 7);
    EXPECT_EQ(partial.conditions[1].nMaterial, 0);
    EXPECT_EQ(partial.conditions[2].nMaterial, 0);
}

TEST(W8TexturingInfo, DefaultsAndBestCondition) {
    W8TexturingInfo info;
    info.SetDefaults();
    ASSERT_EQ(info.conditions.size(), 5u);
    EXPECT_EQ(info.conditions[2].GetName(), u"Ground");
    // The rule with the largest area in range wins. The next triangle has one corner at height 1
    // and two at 3, so only a quarter of it lies below 2 and rule 1 takes it.
    EXPECT_EQ(info.FindBestCondition({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), 2);
    // From height 1 to 3: the part in "Ground" (below 2) is the smaller one here.
    EXPECT_EQ(info.FindBestCondition({0, 1, 0}, {0, 3, 1}, {1, 3, 0}), 1);
    EXPECT_EQ(info.FindBestCondition({0, 500, 0}, {0, 500, 1}, {1, 500, 0}), -1);

    // A vertical wall passes slopes 0 to 90 but not 0 to 45.
    const vl::Vec3 a{0, 0, 0}, b{0, 1, 0}, c{1, 0, 0};
    W8TexturingCondition steep(u"Steep", -5, 5, 0, 90, 1, 0), gentle(u"Gentle", -5, 5, 0, 45, 1, 0);
    EXPECT_NEAR(steep.GetAreaInRange(a, b, c), 0.5f, 1e-5f);
    EXPECT_EQ(gentle.GetAreaInRange(a, b, c), 0);

    // Both ends of a band move by the same amount: -2 to 2 becomes 8 to 12.
    info.ShiftHeights(10);
    EXPECT_EQ(info.conditions[2].fHeightFrom, 8);
    EXPECT_EQ(info.conditions[2].fHeightTo, 12);
}

TEST(W8TexturingInfo, AreaInRangeCutsTheTriangleAtTheBand) {
    // The cut-off corners are similar triangles. In the second case the corner at 0.5 keeps (1 -
    // 0.5) / 2 = 1/4 of each edge, so 1/16 of the area 2, which is 0.125.
    const W8TexturingCondition band(u"Band", 0, 1, 0, 90, 1, 0);
    // A vertical right triangle from height 0 to 2: the part up to 1 is 3/4 of its area 2.
    EXPECT_NEAR(band.GetAreaInRange({0, 0, 0}, {2, 0, 0}, {0, 2, 0}), 1.5f, 1e-5f);
    // Two corners above: only the corner triangle below the band top remains.
    EXPECT_NEAR(band.GetAreaInRange({0, 0.5f, 0}, {2, 2.5f, 0}, {0, 2.5f, 0}), 0.125f, 1e-5f);
    EXPECT_EQ(band.GetAreaInRange({0, 2, 0}, {1, 3, 0}, {0, 4, 1}), 0);

    // Rotation set by the rule's constructor turns planar coordinates.
    const W8TexturingCondition turned(u"Turned", 0, 1, 0, 90, 1, 2, 0, 0, 1, 1, 90);
    // The constructor's last argument, 90 degrees, turns (1, 0) into (0, 1).
    vl::Vec2 uv;
    turned.GetPlanarTexCoords(uv, {1, 0, 0});
    EXPECT_NEAR(uv.x, 0, 1e-6f);
    EXPECT_NEAR(uv.y, 1, 1e-6f);
}

TEST(W8TexturingInfo, ParseRefusesNegativeCounts) {
    // The 40 filler bytes complete a 52-byte header, so the refusal comes from the count of -1 and
    // not from missing data.
    const auto bytes = fixtures::ByteBuilder().i32(-1).i32(1).f32(0.3f).fill(40).take();
    vl::ByteCursor cursor(bytes.data(), bytes.size());
    W8TexturingInfo info;
    EXPECT_FALSE(info.Parse(cursor));
    EXPECT_FALSE(cursor.Error().empty());
}
