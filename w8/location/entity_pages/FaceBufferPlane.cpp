/*
 * Turns buffered terrain faces into the four corners of a trigger's quad. The faces are copied
 * into one mesh, that mesh is split or reduced towards two faces, and the corners read from it are
 * converted from terrain to trigger units. Each step writes its result only once nothing can fail
 * any more, but the fitting alters the mesh it is given even when it fails.
 */
#include "w8/location/entity_pages/FaceBufferPlane.h"

#include "w8/geometry/MeshFaceReducer.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VertexGrid.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"

#include <algorithm>

namespace {

constexpr float kShortestSplitSide = 0.0001f;
constexpr int kSplitByMedian = 2;

// The cross product grows with the square of the size, so the limit does too: with a longer edge
// of 10 it is 0.0001. Equal corners give 0 and fail the strict comparison.
bool SpansPlane(const vl::Vec3 (&c)[3]) {
    const vl::Vec3 normal = vl::Vec3Cross(c[1] - c[0], c[2] - c[0]);
    const float scale = std::max({vl::Vec3Length(c[1] - c[0]), vl::Vec3Length(c[2] - c[0]), 1e-30f});
    return vl::Vec3Length(normal) > 1e-6f * scale * scale;
}

} // namespace

bool FitPlaneToMesh(W8LevelMesh& mesh, std::array<vl::Vec3, 4>& corners) {
    if (mesh.FaceCount() == 1)
        mesh.SplitFaces({0}, kShortestSplitSide, kSplitByMedian);
    else if (mesh.FaceCount() > 2) {
        FaceReductionParams params;
        params.nCurrentFaceCount = mesh.FaceCount();
        params.nDesiredFaceCount = 2;
        params.fMaxError = 0.001f;
        params.bKeepGeometry = 0;
        params.bTwoSided = 1;
        params.bUniformTexCoords = 1;
        mesh.ReduceFaceCount(params);
        if (mesh.FaceCount() > 2)
            return false;
    }
    if (mesh.FaceCount() < 1)
        return false;
    const std::int32_t b = mesh.FaceCount() > 1 ? 1 : 0;
    vl::Vec3 a[3], bc[3];
    mesh.GetFaceCorners(0, a, false);
    mesh.GetFaceCorners(b, bc, false);
    if (!SpansPlane(a))
        return false;
    const IndexTriple& av = mesh.faceVertices[0];
    const IndexTriple& bv = mesh.faceVertices[std::size_t(b)];
    const auto inB = [&](std::int32_t v) { return std::find(bv.begin(), bv.end(), v) != bv.end(); };
    // Face A's corner off the shared edge goes second.
    int off = 2;
    if (inB(av[0]) && inB(av[2]) && !inB(av[1]))
        off = 1;
    else if (inB(av[1]) && inB(av[2]) && !inB(av[0]))
        off = 0;
    // With off 1 the order is a[0], a[1], a[2]; with off 0 it is a[2], a[0], a[1]. Either way the
    // winding is kept and the shared edge's ends land in corners 0 and 2.
    const int first = (off + 2) % 3;
    corners[0] = a[first];
    corners[1] = a[off];
    corners[2] = a[(off + 1) % 3];
    // Stays only when B has no vertex index outside A, as when one face is left and b is 0.
    corners[3] = corners[2] + vl::Vec3{1, 0, 0};
    for (int k = 0; k < 3; ++k)
        if (std::find(av.begin(), av.end(), bv[std::size_t(k)]) == av.end()) {
            corners[3] = bc[k];
            break;
        }
    return true;
}

bool BuildFaceBufferMesh(const W8EntityClipboard& clipboard, const CW8LevelPVL& pvl, int level,
                         W8LevelMesh& mesh) {
    if (clipboard.IsFaceBufferEmpty() || clipboard.GetFaceBufferLocation() != level)
        return false;
    W8LevelMesh built;
    // One grid serves the copies from all source meshes, because FitPlaneToMesh recognises a
    // shared edge by equal vertex indices, not by position.
    VertexGrid grid(TerrainMergeTolerance());
    for (const auto& [index, faces] : clipboard.GetFaceBuffer()) {
        const W8LevelMesh* from = pvl.GetTerrainMesh(index);
        if (!from)
            return false;
        for (std::int32_t face : faces) {
            if (face < 0 || face >= from->FaceCount())
                return false;
            built.CopyFaceFrom(*from, face, &grid);
        }
    }
    if (built.FaceCount() == 0)
        return false;
    mesh = built;
    return true;
}

bool FaceBufferTriggerPlane(const W8EntityClipboard& clipboard, const CW8LevelPVL& pvl, int level,
                            std::array<vl::Vec3, 4>& corners) {
    W8LevelMesh mesh;
    std::array<vl::Vec3, 4> fitted{};
    if (!BuildFaceBufferMesh(clipboard, pvl, level, mesh) || !FitPlaneToMesh(mesh, fitted))
        return false;
    // Edit units are the common ground between the two kinds' stored units, so this conversion
    // must come first.
    ScalePointsToEditUnits(fitted.data(), fitted.data() + 4, kW8KindTerrainMesh);
    ScalePointsToStoredUnits(fitted.data(), fitted.data() + 4, kW8KindTrigger);
    corners = fitted;
    return true;
}
