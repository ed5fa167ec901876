/*
 * Turns 3D points into texture coordinates by projecting them onto a plane and measuring them from
 * an anchor along two perpendicular directions in it. Scales and rotation are settled once per
 * call, then each target is projected, turned, scaled and shifted, in that order. Without a plane
 * nothing is written.
 */
#include "w8/geometry/W8TCAutogenGenerator.h"

#include "w8/geometry/UnitScale.h"

#include <algorithm>
#include <cmath>

void W8TCAutogenGenerator::GenerateTexCoords(const W8TCAutogenInput& in) {
    if (!in.plane)
        return;
    const vl::Vec3 n{in.plane->a, in.plane->b, in.plane->c};
    const float d = in.plane->d;
    // Takes off the signed distance along the unit normal: with normal (0, 1, 0) and d = -2, the
    // point (3, 5, 1) lies 3 off the plane and lands on (3, 2, 1).
    auto project = [&](vl::Vec3 p) { return p - n * (vl::Vec3Dot(n, p) + d); };
    const vl::Vec3 u = vl::Vec3Normalize(project(in.uTo) - project(in.uFrom));
    const vl::Vec3 v = vl::Vec3Normalize(vl::Vec3Cross(u, n));
    // A tile unit of 1 with a tiling of 4 gives 0.25 per unit, one tile every 4 units.
    float su = fTileUnit / fUTiling, sv = fTileUnit / fVTiling;
    if (bUseAverageGradient && !in.facePlanes.empty()) {
        vl::Vec3 m{};
        for (const auto& p : in.facePlanes)
            m += vl::Vec3{p.a, p.b, p.c};
        m = vl::Vec3Normalize(m / float(in.facePlanes.size()));
        // Faces tilted against the plane get denser coordinates. A direction along the mean normal has no
        // extent on the faces (a zero sine, up to rounding); it keeps its plain scale instead of an
        // infinite one.
        const float sinU =
            std::fabs(std::cos(std::acos(std::clamp(vl::Vec3Dot(m, u), -1.0f, 1.0f)) - 1.5707964f));
        const float sinV =
            std::fabs(std::cos(std::acos(std::clamp(vl::Vec3Dot(m, v), -1.0f, 1.0f)) - 1.5707964f));
        if (sinU > GeomEpsilonSmall())
            su /= sinU;
        if (sinV > GeomEpsilonSmall())
            sv /= sinV;
    }
    float r = 0;
    if (nRotationKind == kAngle)
        r = fRotationAngle;
    else if (nRotationKind == kAlongEdge) {
        const vl::Vec3 e = vl::Vec3Normalize(project(in.edgeFirst) - project(in.edgeSecond));
        r = std::acos(std::clamp(vl::Vec3Dot(e, u), -1.0f, 1.0f)) * 57.295776f;
    }
    fAppliedRotation = r;
    const float c = std::cos(r * 0.017453292f), s = std::sin(r * 0.017453292f);
    const vl::Vec3 anchor = project(in.anchor);
    for (const auto& [position, out] : in.targets) {
        if (!position || !out)
            continue;
        const vl::Vec3 w = project(*position) - anchor;
        float tu = vl::Vec3Dot(w, u), tv = vl::Vec3Dot(w, v);
        // Turning before scaling keeps the angle true in the plane even when su and sv differ.
        if (nRotationKind != kNoRotation) {
            const float ru = tu * c - tv * s;
            tv = tu * s + tv * c;
            tu = ru;
        }
        *out = {tu * su + fUShift, tv * sv + fVShift};
    }
}
