/*
 * Holds one texturing rule: its fixed-size binary form, the test of how much of a triangle it
 * covers, and the texture coordinates it makes. Reading fills a temporary rule, converts the older
 * version and only then replaces the object, so a failed read leaves it untouched. The area test
 * rejects by height and slope first and then cuts the triangle at the band's edges. Planar
 * coordinates go through the shared turn-and-shift step, which relies on the sine and cosine
 * stored beside the angle.
 */
#include "w8/geometry/W8TexturingCondition.h"

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "w8/geometry/VectorHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

W8TexturingCondition::W8TexturingCondition(const std::u16string& name, float heightFrom, float heightTo,
                                           float slopeFrom, float slopeTo, std::int32_t material,
                                           std::int32_t method, float uShift, float vShift, float uTiling,
                                           float vTiling, float rotation)
    : fHeightFrom(heightFrom), fHeightTo(heightTo), fSlopeFrom(slopeFrom), fSlopeTo(slopeTo),
      nMaterial(material), nMethod(method), fUShift(uShift), fVShift(vShift), fUTiling(uTiling),
      fVTiling(vTiling) {
    SetName(name);
    SetRotation(rotation);
}

std::u16string W8TexturingCondition::GetName() const {
    const auto end = std::find(szName.begin(), szName.end(), u'\0');
    return std::u16string(szName.begin(), end);
}

void W8TexturingCondition::SetName(const std::u16string& name) {
    szName.fill(0);
    // Copies at most 65 units, so the last of the 66 stays zero and GetName finds an end; a longer
    // name is cut.
    std::copy_n(name.begin(), std::min(name.size(), szName.size() - 1), szName.begin());
}

void W8TexturingCondition::SetRotation(float degrees) {
    fRotation = degrees;
    const float radians = degrees * 0.017453292f;
    // At 0 degrees both values are stored as zero, not as sine 0 and cosine 1.
    // RotateShiftTexCoords skips the turn for a zero angle, so that cosine never flattens the
    // coordinates; other users of these fields need the same check.
    fRotationSin = degrees == 0 ? 0.0f : std::sin(radians);
    fRotationCos = degrees == 0 ? 0.0f : std::cos(radians);
}

bool W8TexturingCondition::Read(vl::ByteCursor& c) {
    vl::ByteCursor record;
    if (c.Remaining() < 4)
        return false;
    std::int32_t version = 0;
    // Peeks at the version without moving the cursor, so an unknown version is refused before any
    // of the record is consumed.
    std::memcpy(&version, c.Data() + c.Offset(), 4);
    if (version != 1 && version != 2)
        return false;
    if (!c.Sub(kSize, record, L"texturing rule"))
        return false;
    W8TexturingCondition r;
    record.ReadI32(r.nVersion);
    for (auto& ch : r.szName) {
        std::uint16_t u = 0;
        record.ReadU16(u);
        ch = char16_t(u);
    }
    for (float* f : {&r.fHeightFrom, &r.fHeightTo, &r.fSlopeFrom, &r.fSlopeTo})
        record.ReadF32(*f);
    record.ReadI32(r.nMaterial);
    record.ReadI32(r.nMethod);
    for (float* f : {&r.fUShift, &r.fVShift, &r.fUTiling, &r.fVTiling, &r.fRotation, &r.fRotationSin,
                     &r.fRotationCos, &r.fWallU, &r.fWallV})
        record.ReadF32(*f);
    record.ReadBytes(r.reserved.data(), r.reserved.size());
    if (!record.Ok())
        return false;
    if (r.nVersion == 1) {
        // The old value is the reciprocal of the new one: 0.25 tiles per unit becomes 4 units per
        // tile. Zero has no reciprocal and stays zero.
        if (r.fUTiling != 0)
            r.fUTiling = 1.0f / r.fUTiling;
        if (r.fVTiling != 0)
            r.fVTiling = 1.0f / r.fVTiling;
        r.nVersion = 2;
    }
    *this = r;
    return true;
}

void W8TexturingCondition::Write(vl::ByteWriter& w) const {
    w.U32(std::uint32_t(nVersion));
    for (char16_t ch : szName)
        w.U16(std::uint16_t(ch));
    for (float f : {fHeightFrom, fHeightTo, fSlopeFrom, fSlopeTo})
        w.F32(f);
    w.U32(std::uint32_t(nMaterial));
    w.U32(std::uint32_t(nMethod));
    for (float f :
         {fUShift, fVShift, fUTiling, fVTiling, fRotation, fRotationSin, fRotationCos, fWallU, fWallV})
        w.F32(f);
    w.Bytes(reserved.data(), reserved.size());
}

namespace {

float CornerTriangleArea(vl::Vec3 corner, vl::Vec3 a, vl::Vec3 b, float h) {
    return TriangleArea(corner, PointAtHeight(corner, a, h), PointAtHeight(corner, b, h), true);
}

} // namespace

float W8TexturingCondition::GetAreaInRange(vl::Vec3 p, vl::Vec3 q, vl::Vec3 r) const {
    const float lo = fHeightFrom, hi = fHeightTo;
    // The comparisons are strict, so a corner exactly on a band edge counts as inside.
    const bool aboveP = p.y > hi, aboveQ = q.y > hi, aboveR = r.y > hi;
    const bool belowP = p.y < lo, belowQ = q.y < lo, belowR = r.y < lo;
    if ((aboveP && aboveQ && aboveR) || (belowP && belowQ && belowR))
        return 0;
    const vl::Vec3 n = vl::Vec3Normalize(vl::Vec3Cross(q - p, r - p));
    // The normal's vertical part is the cosine of the slope: 1 for level ground, 0 for a wall. The
    // absolute value makes winding irrelevant, so a ceiling passes like a floor. Cosine falls as
    // the slope grows, which is why fSlopeTo gives the lower bound and fSlopeFrom the upper one.
    const float c = std::min(std::fabs(n.y), 1.0f);
    if (c < std::cos(fSlopeTo * 0.017453292f) || c > std::cos(fSlopeFrom * 0.017453292f))
        return 0;
    const vl::Vec3 corners[3] = {p, q, r};
    const bool isAbove[3] = {aboveP, aboveQ, aboveR}, isBelow[3] = {belowP, belowQ, belowR};
    // The triangle left of the one corner on the near side of a band height the other two are beyond.
    auto lone = [&](const bool* beyond, float h) {
        const int k = !beyond[0] ? 0 : !beyond[1] ? 1 : 2;
        return CornerTriangleArea(corners[k], corners[(k + 1) % 3], corners[(k + 2) % 3], h);
    };
    float area;
    // With two corners beyond an edge, only the tip at the third corner can lie in the band, so
    // the area starts from that tip instead of the whole triangle.
    if (aboveP + aboveQ + aboveR == 2)
        area = lone(isAbove, hi);
    else if (belowP + belowQ + belowR == 2)
        area = lone(isBelow, lo);
    else
        area = TriangleArea(p, q, r, true);
    // Takes off the tip of a single corner beyond an edge. This also works on a start that is
    // already a tip: for corner heights 0, 10, 10 and a band from 2 to 4, the area is the tip
    // below 4 less the tip below 2, which leaves the strip between them.
    float correction = 0;
    if (aboveR && !aboveP && !aboveQ)
        correction = CornerTriangleArea(r, p, q, hi);
    else if (aboveP && !aboveQ && !aboveR)
        correction = CornerTriangleArea(p, q, r, hi);
    else if (aboveQ && !aboveP && !aboveR)
        correction = CornerTriangleArea(q, p, r, hi);
    else if (belowR && !belowP && !belowQ)
        correction = CornerTriangleArea(r, p, q, lo);
    else if (belowP && !belowQ && !belowR)
        correction = CornerTriangleArea(p, q, r, lo);
    else if (belowQ && !belowP && !belowR)
        correction = CornerTriangleArea(q, p, r, lo);
    return area - correction;
}

void W8TexturingCondition::GetBandTexCoordV(vl::Vec2& uv, vl::Vec3 position) const {
    // An empty band has no height to spread v over.
    const float span = fHeightTo - fHeightFrom;
    // Only v is written. In a band from 2 to 4, height 3 gives 0.5 and height 5 gives 1.5, as
    // nothing is clamped.
    uv.y = span == 0 ? 0.0f : (position.y - fHeightFrom) / span;
}

void W8TexturingCondition::RotateShiftTexCoords(vl::Vec2& uv) const {
    if (fRotation != 0)
        uv = {uv.x * fRotationCos - uv.y * fRotationSin, uv.x * fRotationSin + uv.y * fRotationCos};
    // The shift comes after the turn, so it runs along the texture's axes whatever the rotation.
    uv.x += fUShift;
    uv.y += fVShift;
}

void W8TexturingCondition::GetPlanarTexCoords(vl::Vec2& uv, vl::Vec3 position) const {
    // Looks straight down and ignores height: x = 6 with a tiling of 4 gives u = 1.5.
    uv = {position.x / fUTiling, position.z / fVTiling};
    RotateShiftTexCoords(uv);
}
