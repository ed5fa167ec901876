/*
 * Checks the small geometry records and helpers one by one: unit scales, placements, boxes, key
 * track headers, facing texts, materials and generated texture coordinates. The tests share no
 * state. Where a record has a stored form, bytes are built by hand, read through a cursor and
 * compared after the read or a write, so record sizes and field order matter here.
 */
#include "GeomTestUtil.h"

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "tests/fixtures/ByteBuilder.h"
#include "w8/geometry/FacingText.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8Box.h"
#include "w8/geometry/W8KeyTrackHeader.h"
#include "w8/geometry/W8Material.h"
#include "w8/geometry/W8Placement.h"
#include "w8/geometry/W8TCAutogenGenerator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using geomtest::Near;

TEST(W8Records, UnitScaleByEntityKind) {
    // Kinds 1, 11, 15, 31 and 44 are stored at 500 times the edit size. The neighbours 14 and 45
    // and the unknown 1000 fall back to 1.
    for (std::uint32_t kind : {1u, 11u, 15u, 31u, 44u})
        EXPECT_EQ(GetEntityUnitScale(kind), 500.0f) << kind;
    for (std::uint32_t kind : {0u, 14u, 45u, 1000u})
        EXPECT_EQ(GetEntityUnitScale(kind), 1.0f) << kind;
    EXPECT_EQ(GetEntityUnitScaleInverse(44), 0.002f);
    vl::Vec3 p{1, 2, 3};
    // The two pointers are the start and the end of a range, so equal pointers scale nothing and p
    // is still (1, 2, 3) below.
    ScalePointsToStoredUnits(&p, &p, 15); // empty range
    ScalePointToStoredUnits(p, 14);       // factor 1
    EXPECT_EQ(p, (vl::Vec3{1, 2, 3}));
    ScalePointToStoredUnits(p, 15);
    EXPECT_EQ(p, (vl::Vec3{500, 1000, 1500}));
    // Comparing the bits demands the exact float, 2^-11 + 2^-21 or about 0.000488758; a rounded
    // constant would fail.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(UnitLengthTolerance()), 0x3A002000u);
}

TEST(W8Records, PlacementRotateTakesBackAndTurnsAboutPivot) {
    W8Placement p;
    p.vPos = {1, 0, 0};
    p.fRAngle = 0.5f;
    p.vRAxis = {0, 1, 0};
    const vl::Vec3 origin{0, 0, 0};
    // A zero axis with an angle whose bits are all set asks for the placement's own turn to be
    // undone. That pattern is a NaN, which no comparison with == can match. The angle returns to 0
    // and the position turns by -0.5 about the origin.
    p.Rotate({0, 0, 0}, std::bit_cast<float>(0xFFFFFFFFu), &origin);
    EXPECT_NEAR(p.fRAngle, 0, 1e-4f);
    vl::Vec3 expected{1, 0, 0};
    vl::Vec3 axis{0, 1, 0};
    const vl::Matrix turn = vl::MatrixRotationAxis(axis, -0.5f);
    expected = vl::Vec3TransformCoord(expected, turn);
    EXPECT_TRUE(Near(p.vPos, expected));

    W8Placement q;
    q.vPos = {3, 4, 5};
    // The pivot points into the object being changed, and the position must still come out
    // unchanged. Without a pivot only the orientation turns, so the two calls add up to 2 radians.
    q.Rotate({0, 1, 0}, 1.0f, &q.vPos); // a pivot that is the placement itself
    EXPECT_EQ(q.vPos, (vl::Vec3{3, 4, 5}));
    q.Rotate({0, 1, 0}, 1.0f, nullptr);
    EXPECT_EQ(q.vPos, (vl::Vec3{3, 4, 5}));
    EXPECT_NEAR(q.fRAngle, 2.0f, 1e-4f);
}

TEST(W8Records, BoxTests) {
    const W8Box a{{0, 0, 0}, {1, 1, 1}}, touching{{1, 0, 0}, {2, 1, 1}}, apart{{3, 3, 3}, {4, 4, 4}};
    // Boxes that share only the face x = 1 count as intersecting, and Contains accepts equal
    // bounds. The strict point test rejects a point on that same face.
    EXPECT_TRUE(a.Intersects(touching));
    EXPECT_TRUE(a.Contains(W8Box{{0, 0, 0}, {1, 0.5f, 1}}));
    EXPECT_FALSE(a.ContainsPointStrict({1, 0.5f, 0.5f}));
    EXPECT_TRUE(a.ContainsPointStrict({0.5f, 0.5f, 0.5f}));
    W8Box cut = a;
    cut.IntersectWith(apart);
    // An empty intersection shows as min above max: here min.x is 3 and max.x is 1.
    EXPECT_GT(cut.min.x, cut.max.x);
    W8Box united = a;
    EXPECT_FALSE(united.UniteIfIntersecting(apart));
    EXPECT_TRUE(united.UniteIfIntersecting(touching));
    EXPECT_EQ(united.max.x, 2);
    EXPECT_FLOAT_EQ(W8Box({{0, 0, 0}, {2, 3, 4}}).GetVolume(), 24);
    // Only the centroid is tested when every edge is short enough.
    EXPECT_FALSE(a.TouchesTriangle({-5, 0.5f, -5}, {5, 0.5f, -5}, {0, 0.5f, 10}, 100));
    // The centroid is (0, 0.5, 0), on the box's boundary, and the longest edge is about 15.8. A
    // limit of 100 therefore stops at the centroid and misses, while 0.5 forces a closer test that
    // finds the overlap.
    EXPECT_TRUE(a.TouchesTriangle({-5, 0.5f, -5}, {5, 0.5f, -5}, {0, 0.5f, 10}, 0.5f));

    const vl::Vec3 tri[3] = {{0.5f, 0.5f, -5}, {0.5f, 0.5f, 5}, {5, 0.5f, 0}};
    const vl::Plane axes[1] = {{0, 1, 0, 0}};
    // The last pair names vertex 7 although the hull has three points; the overlap must still be
    // found.
    const std::uint16_t edges[4][2] = {{0, 1}, {1, 2}, {2, 0}, {7, 0}};
    EXPECT_TRUE(a.OverlapsConvexHull(tri, 3, axes, 1, edges, 4));
    // The same triangle raised to y = 5 is separated from the box (y 0 to 1) along the given y
    // axis.
    const vl::Vec3 high[3] = {{0.5f, 5, -5}, {0.5f, 5, 5}, {5, 5, 0}};
    EXPECT_FALSE(a.OverlapsConvexHull(high, 3, axes, 1, edges, 3));
}

TEST(W8Records, KeyTrackHeader) {
    W8KeyTrackHeader h;
    h.Init(2, 0);
    // With no keys the step is 1 instead of a division by zero; with four it is 1 / 4.
    EXPECT_EQ(h.fKeyStep, 1.0f);
    h.SetKeyCount(4);
    EXPECT_EQ(h.fKeyStep, 0.25f);
    const auto bytes = fixtures::ByteBuilder().u8(9).u8(1).i32(77).f32(0.5f).i32(2).take();
    vl::ByteCursor c(bytes.data(), bytes.size());
    W8KeyTrackHeader read;
    ASSERT_TRUE(read.Read(c));
    vl::ByteWriter w;
    read.Write(w);
    EXPECT_EQ(w.Bytes(), bytes); // the uninterpreted bytes stay as read
}

TEST(W8Records, FacingTexts) {
    EXPECT_EQ(DirectionToFacingText({0, 0, 1}), L"NORTH (+0), Pitch 0");
    // +z is north and +x east. This direction has a yaw of about 63 degrees, 18 past north-east at
    // 45; the next one is about 259, 11 short of west at 270.
    EXPECT_EQ(DirectionToFacingText({1, 0, 0.5f}), L"NORTH-EAST (+18), Pitch 0");
    EXPECT_EQ(DirectionToFacingText({-1, 0, -0.2f}), L"WEST (-11), Pitch 0");
    EXPECT_EQ(DirectionToFacingText({0, 0, -1}), L"SOUTH (+0), Pitch 0");
    // A vertical direction has no heading and reads as north.
    EXPECT_EQ(DirectionToFacingText({0, 1, 0}), L"NORTH (+0), Pitch 90");
    EXPECT_EQ(DirectionToYawPitch({0, 1, 0}, 0, {1, 0, 0}), L"EAST (+0), Pitch 0");
}

TEST(W8Records, MaterialRecord) {
    W8Material m;
    EXPECT_EQ(m.GetRecordSize(), 298);
    EXPECT_EQ(m.FirstTextureSlot(), -1);
    EXPECT_EQ(m.GetTextureSlotMask(), L"____");
    EXPECT_EQ(m.GetFloat(W8MaterialLayout::kAlpha), 1.0f);
    EXPECT_EQ(m.GetFloat(W8MaterialLayout::kF3), -1.0f);
    m.SetText(W8MaterialLayout::kTextures, 2, "rock.tga");
    // The slot number counts from 1, so texture index 2 is slot 3, and -1 means that no slot is
    // filled.
    EXPECT_EQ(m.FirstTextureSlot(), 3);
    EXPECT_EQ(m.GetTextureSlotMask(), L"__#_");

    W8Material other = m;
    other.SetText(W8MaterialLayout::kName, "Another name");
    other.SetText(W8MaterialLayout::kTextures, 2, "ROCK.TGA");
    other.SetFloat(W8MaterialLayout::kDiffuse, 0.00005f);
    // Equality ignores the name and the case of texture names, and allows small differences
    // between floats: 0.00005 passes and 0.001 does not.
    EXPECT_TRUE(m.IsEqual(other));
    other.SetFloat(W8MaterialLayout::kDiffuse, 0.001f);
    EXPECT_FALSE(m.IsEqual(other));

    W8Material old;
    old.InitVersion3();
    EXPECT_EQ(old.GetRecordSize(), 282);
    W8Material upgraded;
    upgraded.Upgrade(old.Bytes().data());
    EXPECT_FALSE(upgraded.IsOldFormat());
    EXPECT_EQ(upgraded.GetFloat(W8MaterialLayout::kF3, 3), -1.0f);
    EXPECT_FALSE(old.IsEqual(W8Material()));
    // The version selects the record size: 2 * 282 for version 3 and 2 * 298 for version 4.
    EXPECT_EQ(W8Material::ArrayRecordOffset(3, 2), 564u);
    EXPECT_EQ(W8Material::ArrayRecordOffset(4, 2), 596u);

    // Two packed old records: copied into the first 282 bytes, version bytes as read.
    fixtures::ByteBuilder packed;
    // Each record is 1 + 40 + 241 = 282 bytes.
    packed.u8(3).text("First", 40).fill(241).u8(2).text("Second", 40).fill(241);
    // The list starts with one record, so reading two covers both overwriting a kept record and
    // adding a new one.
    std::vector<W8Material> list(1);
    vl::ByteCursor c(packed.data().data(), packed.size());
    ASSERT_TRUE(ReadOldMaterials(list, c, 2));
    EXPECT_EQ(list[1].GetText(W8MaterialLayout::kName), "Second");
    EXPECT_TRUE(list[1].IsOldFormat());
    EXPECT_EQ(list[0].GetFloat(W8MaterialLayout::kF3), -1.0f); // the tail of a kept record stays
    // 300 bytes hold one whole record and only 18 bytes of the second, so the read must fail.
    vl::ByteCursor shortData(packed.data().data(), 300);
    EXPECT_FALSE(ReadOldMaterials(list, shortData, 2));
}

TEST(W8Records, GroundTexCoordGeneration) {
    const vl::Plane ground{0, 1, 0, 0};
    W8TCAutogenInput in;
    in.plane = &ground;
    in.uFrom = {0, 0, 0};
    in.uTo = {1, 0, 0};
    const vl::Vec3 p{3, 7, 5};
    vl::Vec2 uv;
    // Results are written through the pointer, so each call below replaces uv.
    in.targets = {{&p, &uv}};
    W8TCAutogenGenerator params;
    params.bUseAverageGradient = 0;
    params.GenerateTexCoords(in);
    // On the ground plane u follows x and v follows z; the height 7 has no effect.
    EXPECT_TRUE(Near({uv.x, uv.y, 0}, {3, 5, 0}));
    params.fUTiling = 2;
    params.GenerateTexCoords(in);
    // Tiling divides: 3 / 2 = 1.5.
    EXPECT_NEAR(uv.x, 1.5f, 1e-5f);

    params.nRotationKind = W8TCAutogenGenerator::kAlongEdge;
    in.edgeFirst = {0, 0, 0};
    in.edgeSecond = {4, 0, 0};
    params.GenerateTexCoords(in);
    // The generator reports the angle it applied in degrees, in its own field.
    EXPECT_NEAR(params.fAppliedRotation, 180, 1e-3f);

    // A mean normal along U would stretch u without end; its scale stays as it is.
    params.nRotationKind = W8TCAutogenGenerator::kNoRotation;
    params.bUseAverageGradient = 1;
    in.facePlanes = {{1, 0, 0, 0}};
    params.GenerateTexCoords(in);
    EXPECT_TRUE(std::isfinite(uv.x));
    EXPECT_NEAR(uv.x, 1.5f, 1e-4f);
}
