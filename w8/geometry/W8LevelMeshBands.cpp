// Cutting terrain faces at the heights of texturing bands, and texturing them band by band.

#include "w8/geometry/W8LevelMesh.h"

#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/W8TexturingInfo.h"

#include <cmath>
#include <unordered_map>

namespace {

// Corner tokens of the band-split table: 0, 1, 2 are the face's corners a, b, c, 3 + i is new point i.
using Tokens = std::array<int, 3>;

// One way of cutting a face. The points are the new corners in edit units, face is the piece that
// keeps the old face's slot, and added holds the pieces appended as new faces. Cutting off corner
// a at one height gives two points, face {0, 3, 4} and two added faces.
struct BandCase {
    std::vector<vl::Vec3> points;
    Tokens face;
    std::vector<Tokens> added;
};

} // namespace

// The faces of one rule's wall strip being textured, and the faces waiting for a textured neighbour. The
// faces around each vertex are indexed so that finding a face's textured neighbour, and the deferred faces
// that a newly textured face makes ready, does not scan the whole group.
struct W8LevelMesh::WallGroup {
    // Faces textured since the group was last finished. While it is 0, the next face passed to
    // ApplyWallTexCoords starts the group instead of being deferred.
    std::int32_t count = 0;
    std::set<std::int32_t> textured;
    // Unlike the textured faces, these survive FinishWallGroup, because the next group starts from
    // the lowest of them.
    std::set<std::int32_t> deferred;
    // Both maps are keyed by vertex index, so faces whose corners only coincide in space are not
    // neighbours. The ordered sets give the lowest face first.
    std::unordered_map<std::int32_t, std::set<std::int32_t>> texturedAround;
    std::unordered_map<std::int32_t, std::set<std::int32_t>> deferredAround;
    std::set<std::int32_t> ready; // deferred faces sharing a vertex with a textured one
};

// Scales a copy of the points from edit units to stored units and adds them as vertices, then
// makes room for the new faces with three texture coordinates each, so the pieces share none. The
// mesh arrays may reallocate here, so no reference into them may be held across the call.
void W8LevelMesh::AddBandSplitGeometry(const vl::Vec3* points, std::int32_t count, std::int32_t newFaces,
                                       std::vector<std::int32_t>& indices, std::int32_t& firstFace,
                                       std::int32_t& firstTexCoord) {
    std::vector<vl::Vec3> stored(points, points + count);
    ScalePointsToStoredUnits(stored.data(), stored.data() + stored.size(), kW8KindTerrainMesh);
    AddLocalVertices(stored, indices);
    firstTexCoord = GrowTexCoords(3 * newFaces);
    firstFace = GrowFaces(newFaces);
}

// Cuts face f for the first rule whose heights match a case below and returns the number of faces
// added, or 0 when none matches. The cases expect particular corners on particular sides, so the
// caller must also try the other two rotations. Only one rule is applied per call; further cuts
// come from calling again on the pieces.
std::int32_t W8LevelMesh::SplitTriangleAtBand(vl::Vec3 A, vl::Vec3 B, vl::Vec3 C, std::int32_t f,
                                              std::int32_t a, std::int32_t b, std::int32_t c,
                                              const W8TexturingInfo& info) {
    // A corner within eps of a height is neither above nor below it, which keeps a piece from
    // being cut again at the height where it was just cut.
    const float eps = GeomEpsilonMedium();
    auto above = [eps](vl::Vec3 p, float h) { return p.y > h + eps; };
    auto below = [eps](vl::Vec3 p, float h) { return p.y < h - eps; };
    auto at = [](vl::Vec3 p, float h) { return p.y == h; };
    for (const auto& rule : info.conditions) {
        const float lo = rule.fHeightFrom, hi = rule.fHeightTo;
        const auto AB = [&](float h) { return PointAtHeight(A, B, h); };
        const auto BC = [&](float h) { return PointAtHeight(B, C, h); };
        const auto CA = [&](float h) { return PointAtHeight(C, A, h); };
        BandCase k;
        if (above(A, hi) && below(B, hi) && below(C, hi)) {
            // Both heights cross the face, so it is cut twice at once. With hi = 20, lo = 10, A at
            // 30 and B and C at 0, face f keeps the tip above 20, two faces fill the strip from 20
            // to 10 and two the part below: five faces from one.
            if (above(A, lo) && below(B, lo) && below(C, lo))
                k = {{AB(hi), CA(hi), AB(lo), CA(lo)},
                     {0, 3, 4},
                     {{3, 6, 4}, {3, 5, 6}, {6, 5, 2}, {2, 5, 1}}};
            else if (above(A, lo) && below(B, lo) && above(C, lo))
                k = {{AB(hi), CA(hi), AB(lo), BC(lo)},
                     {0, 3, 4},
                     {{4, 3, 2}, {3, 6, 2}, {3, 5, 6}, {6, 5, 1}}};
            else
                k = {{AB(hi), CA(hi)}, {0, 3, 4}, {{4, 3, 2}, {3, 1, 2}}};
        } else if (above(A, hi) && above(B, hi) && below(C, hi)) {
            // Here c is the lone low corner, so face f keeps the tip at c and the added faces
            // cover the rest.
            if (above(A, lo) && above(B, lo) && below(C, lo))
                k = {{BC(hi), CA(hi), BC(lo), CA(lo)},
                     {2, 6, 5},
                     {{4, 0, 1}, {3, 4, 1}, {4, 3, 6}, {3, 5, 6}}};
            else
                k = {{BC(hi), CA(hi)}, {2, 4, 3}, {{4, 0, 1}, {3, 4, 1}}};
        } else if (above(A, hi) && below(B, hi) && at(C, hi)) {
            // The cut runs through a corner already lying on the height, so one new point and one
            // added face are enough.
            k = {{AB(hi)}, {0, 3, 2}, {{3, 1, 2}}};
        } else if (above(A, hi) && below(C, hi) && at(B, hi)) {
            k = {{CA(hi)}, {0, 1, 3}, {{3, 1, 2}}};
        } else if (above(A, hi) && above(B, hi) && above(C, hi)) {
            continue;
        } else if (above(A, lo) && below(B, lo) && below(C, lo)) {
            // Reached when no case for the upper height matched, so only the lower height is cut.
            k = {{AB(lo), CA(lo)}, {0, 3, 4}, {{3, 1, 2}, {4, 3, 2}}};
        } else if (above(A, lo) && above(B, lo) && below(C, lo)) {
            k = {{BC(lo), CA(lo)}, {2, 4, 3}, {{4, 0, 1}, {3, 4, 1}}};
        } else if (above(A, lo) && below(B, lo) && at(C, lo)) {
            k = {{AB(lo)}, {0, 3, 2}, {{3, 1, 2}}};
        } else if (above(A, lo) && below(C, lo) && at(B, lo)) {
            k = {{CA(lo)}, {0, 1, 3}, {{3, 1, 2}}};
        } else {
            continue;
        }
        std::vector<std::int32_t> idx;
        std::int32_t g, t;
        const auto newFaces = std::int32_t(k.added.size());
        AddBandSplitGeometry(k.points.data(), std::int32_t(k.points.size()), newFaces, idx, g, t);
        const std::int32_t corner[3] = {a, b, c};
        // Token 1 gives corner b, and token 4 gives the second new point, idx[1].
        auto vertex = [&](int token) { return token < 3 ? corner[token] : idx[std::size_t(token - 3)]; };
        // The token order keeps the turning direction of a, b, c, so every piece faces the same
        // way as the old face. Face f keeps its own texture coordinates.
        faceVertices[std::size_t(f)] = {vertex(k.face[0]), vertex(k.face[1]), vertex(k.face[2])};
        for (std::int32_t i = 0; i < newFaces; ++i) {
            const Tokens& n = k.added[std::size_t(i)];
            faceVertices[std::size_t(g + i)] = {vertex(n[0]), vertex(n[1]), vertex(n[2])};
            faceTexCoords[std::size_t(g + i)] = {t + 3 * i, t + 3 * i + 1, t + 3 * i + 2};
        }
        return newFaces;
    }
    return 0;
}

// Optionally snaps vertices to nearby band heights, then splits faces until no rule cuts them.
// Returns the number of faces added; snapping alone leaves it at 0.
std::int32_t W8LevelMesh::SplitAtBandHeights(const W8TexturingInfo& info) {
    if (!m_hasBlock)
        return 0;
    EnsureDescriptor();
    auto& local = sDescriptor.localPoints;
    const float scale = GetEntityUnitScale(kW8KindTerrainMesh);
    std::int32_t snapped = 0;
    std::vector<bool> moved(local.size(), false);
    if (info.bShiftVertices) {
        // The rules are in edit units but the local points are in stored units, so distance and
        // heights are scaled before comparing.
        const float s = scale * info.fMaxShiftDistance;
        for (const auto& rule : info.conditions) {
            const float lo = scale * rule.fHeightFrom, hi = scale * rule.fHeightTo;
            for (std::size_t i = 0; i < local.size(); ++i) {
                float& y = local[i].y;
                // With a lower height of 100 and a shift distance of 2 in edit units, a vertex at
                // 101.5 moves to 100, while this height leaves one at 102 alone because the test
                // is strict. Vertices already on the height are not counted as snapped.
                if (y - lo != 0 && std::fabs(y - lo) < s)
                    y = lo;
                else if (y - hi != 0 && std::fabs(y - hi) < s)
                    y = hi;
                else
                    continue;
                ++snapped;
                moved[i] = true;
            }
        }
    }
    const std::int32_t firstNew = FaceCount();
    std::vector<bool> rewritten(faceVertices.size(), false);
    // Every split leaves pieces on one side of a band height, so a face is split at most twice per rule;
    // the limit only guards against endless splitting of damaged geometry.
    const std::size_t maxSplitsPerFace = 2 * info.conditions.size() + 2;
    std::int32_t added = 0;
    std::size_t splitsOfFace = 0;
    // FaceCount is read again on each pass because splitting appends faces, and those must be
    // visited and perhaps split too.
    for (std::int32_t r = 0; r < FaceCount();) {
        // A copy, since the split grows and rewrites faceVertices.
        IndexTriple v = faceVertices[std::size_t(r)];
        vl::Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = sDescriptor.localPoints[std::size_t(v[std::size_t(k)])];
            ScalePointToEditUnits(p[k], kW8KindTerrainMesh);
        }
        // The three calls rotate the corners without reversing them, so each corner gets its turn
        // as A and the facing is kept.
        std::int32_t n = SplitTriangleAtBand(p[0], p[1], p[2], r, v[0], v[1], v[2], info);
        if (n == 0)
            n = SplitTriangleAtBand(p[1], p[2], p[0], r, v[1], v[2], v[0], info);
        if (n == 0)
            n = SplitTriangleAtBand(p[2], p[0], p[1], r, v[2], v[0], v[1], info);
        if (n > 0 && ++splitsOfFace <= maxSplitsPerFace) {
            added += n;
            if (std::size_t(r) < rewritten.size())
                rewritten[std::size_t(r)] = true;
            // Stay on the same face: its remaining piece may still cross another height.
            continue;
        }
        ++r;
        splitsOfFace = 0;
    }
    if (added > 0 || snapped > 0) {
        // Snapping wrote only the descriptor's local points, so the positions are regenerated
        // before any plane is computed.
        RegeneratePositions();
        // Pieces and faces with moved corners need planes of their own before the mesh is stored.
        for (std::int32_t f = 0; f < FaceCount(); ++f) {
            const auto& fv = faceVertices[std::size_t(f)];
            bool changed = f >= firstNew || rewritten[std::size_t(f)];
            // Vertices added by splitting lie past the end of moved; the faces using them are
            // already caught as new or rewritten.
            for (auto c : fv)
                changed = changed || (std::size_t(c) < moved.size() && moved[std::size_t(c)]);
            if (changed)
                ComputeFacePlane(f);
        }
    }
    return added;
}

// Textures one wall face so that it continues its neighbours, and returns 1, or returns 0 after
// deferring it when the group has begun but no textured face shares a corner. The points must be
// in edit units and match the current vertices.
std::int32_t W8LevelMesh::ApplyWallTexCoords(std::int32_t f, W8TexturingCondition& rule, WallGroup& group,
                                             const std::vector<vl::Vec3>& points) {
    const IndexTriple c = faceVertices[std::size_t(f)];
    const IndexTriple tc = faceTexCoords[std::size_t(f)];
    bool copied[3] = {false, false, false};
    std::int32_t source = -1; // the lowest textured face of the group that has a corner of f
    for (auto v : c) {
        auto it = group.texturedAround.find(v);
        if (it != group.texturedAround.end() && !it->second.empty() &&
            (source < 0 || *it->second.begin() < source))
            source = *it->second.begin();
    }
    if (source >= 0) {
        const IndexTriple oc = faceVertices[std::size_t(source)];
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                if (c[std::size_t(k)] == oc[std::size_t(j)]) {
                    // The values are copied, not the index, so the two faces keep separate entries
                    // but meet without a seam at the shared corner.
                    texCoords[std::size_t(tc[std::size_t(k)])] =
                        texCoords[std::size_t(faceTexCoords[std::size_t(source)][std::size_t(j)])];
                    copied[k] = true;
                }
    }
    const bool anyCopied = copied[0] || copied[1] || copied[2];
    if (!anyCopied && group.count != 0) {
        if (group.deferred.insert(f).second)
            for (auto v : c)
                group.deferredAround[v].insert(f);
        return 0;
    }
    ++group.count;
    // A deferred face must leave deferredAround before the loop below, which would otherwise put
    // it back into ready.
    if (group.deferred.erase(f)) {
        group.ready.erase(f);
        for (auto v : c)
            group.deferredAround[v].erase(f);
    }
    group.textured.insert(f);
    for (auto v : c) {
        group.texturedAround[v].insert(f);
        auto waiting = group.deferredAround.find(v);
        if (waiting != group.deferredAround.end())
            group.ready.insert(waiting->second.begin(), waiting->second.end());
    }
    const vl::Vec3 p[3] = {points[std::size_t(c[0])], points[std::size_t(c[1])], points[std::size_t(c[2])]};
    const vl::Vec3 n = TrianglePlaneNormal(p[0], p[1], p[2]);
    // The horizontal direction along the wall, at right angles to its normal. A wall with normal
    // (0, 0, 1) gives (-1, 0, 0).
    const vl::Vec3 g = vl::Vec3Normalize(vl::Vec3Cross(n, {0, 1, 0}));
    auto wallV = [&](vl::Vec3 q) {
        vl::Vec2 uv{0, 0};
        if (rule.nMethod == W8TexturingCondition::kUpDownTransition)
            rule.GetBandTexCoordV(uv, q);
        else
            uv.y = q.y / rule.fVTiling;
        return uv.y;
    };
    // The first face of a group takes u from its first corner's x or z, whichever axis the wall
    // follows more closely: x = 50 with a tiling of 20 gives 2.5. The start values are also stored
    // in the rule, replacing those of the group before.
    if (!anyCopied) {
        const float u =
            (std::fabs(vl::Vec3Dot(g, {1, 0, 0})) > 0.70710677f ? p[0].x : p[0].z) / rule.fUTiling;
        const float v = wallV(p[0]);
        texCoords[std::size_t(tc[0])] = {u, v};
        rule.fWallU = u;
        rule.fWallV = v;
        copied[0] = true;
    }
    const int anchor = copied[0] ? 0 : copied[1] ? 1 : 2;
    const vl::Vec2 uvA = texCoords[std::size_t(tc[std::size_t(anchor)])];
    for (int k = 0; k < 3; ++k) {
        if (copied[k])
            continue;
        // Signed distance along the wall from the anchor. With a tiling of 20 and an anchor u of
        // 2.5, a corner 5 units further gets 2.75. The v value comes from the corner's own
        // position, not from the anchor.
        const float s = vl::Vec3Dot(p[k] - p[anchor], g);
        texCoords[std::size_t(tc[std::size_t(k)])] = {s / rule.fUTiling + uvA.x, wallV(p[k])};
    }
    return 1;
}

// Must run only when no more faces will join the group, because later faces would copy coordinates
// that are already turned and shifted. Clearing count and textured lets a deferred face start
// afresh.
void W8LevelMesh::FinishWallGroup(const W8TexturingCondition& rule, WallGroup& group) {
    // A texture coordinate shared by several faces of the group is turned and shifted once.
    std::set<std::int32_t> entries;
    for (std::int32_t f : group.textured)
        entries.insert(faceTexCoords[std::size_t(f)].begin(), faceTexCoords[std::size_t(f)].end());
    for (std::int32_t t : entries)
        rule.RotateShiftTexCoords(texCoords[std::size_t(t)]);
    group.count = 0;
    group.textured.clear();
    group.texturedAround.clear();
    group.ready.clear();
}

// Splits the faces at the band heights first, then gives each face its best rule. Floor-like faces
// are textured at once; wall faces grow outward from a starting face, and those met too early wait
// for the second loop. The materials used are added to the set.
std::int32_t W8LevelMesh::TextureByHeightBands(W8TexturingInfo& info, std::set<std::int32_t>& materials) {
    if (!m_hasBlock)
        return 0;
    const std::int32_t added = SplitAtBandHeights(info);
    std::vector<WallGroup> groups(info.conditions.size());
    // Copied after the split so that new vertices are included, and so that scaling leaves the
    // descriptor untouched.
    std::vector<vl::Vec3> points = GetDescriptor().localPoints;
    ScalePointsToEditUnits(points.data(), points.data() + points.size(), kW8KindTerrainMesh);
    for (std::int32_t f = 0; f < FaceCount(); ++f) {
        const IndexTriple v = faceVertices[std::size_t(f)];
        const vl::Vec3 p[3] = {points[std::size_t(v[0])], points[std::size_t(v[1])],
                               points[std::size_t(v[2])]};
        const std::int32_t c = info.FindBestCondition(p[0], p[1], p[2]);
        if (c < 0) {
            faceTextures[std::size_t(f)] = 0;
            continue;
        }
        W8TexturingCondition& rule = info.conditions[std::size_t(c)];
        const float slope = FaceSlope(p[0], p[1], p[2], true);
        const bool planar = rule.nMethod == W8TexturingCondition::kFloor ||
                            (rule.nMethod == W8TexturingCondition::kSlopeBased && slope > 0.70710677f) ||
                            (rule.nMethod == W8TexturingCondition::kUpDownTransition && slope > 0.9848077f);
        if (planar) {
            for (int k = 0; k < 3; ++k)
                rule.GetPlanarTexCoords(texCoords[std::size_t(faceTexCoords[std::size_t(f)][std::size_t(k)])],
                                        p[k]);
        } else {
            // The result can be ignored: a deferred face stays in its group and gets its
            // coordinates in the loop below, while its texture is set now.
            ApplyWallTexCoords(f, rule, groups[std::size_t(c)], points);
        }
        faceTextures[std::size_t(f)] = rule.nMaterial;
        materials.insert(rule.nMaterial);
    }
    for (std::size_t c = 0; c < groups.size(); ++c) {
        WallGroup& group = groups[c];
        W8TexturingCondition& rule = info.conditions[c];
        // Each pass textures at least one deferred face, so the loop ends. Texturing a face can
        // make further ones ready; when none is ready, the group is complete and a separate one
        // begins.
        while (!group.deferred.empty()) {
            // The lowest deferred face next to a textured one is the first that can be textured now.
            if (!group.ready.empty()) {
                ApplyWallTexCoords(*group.ready.begin(), rule, group, points);
                if (!group.deferred.empty())
                    continue;
            }
            FinishWallGroup(rule, group);
            if (!group.deferred.empty()) // the lowest waiting face starts the next group
                ApplyWallTexCoords(*group.deferred.begin(), rule, group, points);
        }
        // Finishes a group that never had deferred faces, or one whose starting face was the last
        // one waiting.
        if (group.count > 0)
            FinishWallGroup(rule, group);
    }
    return added;
}
