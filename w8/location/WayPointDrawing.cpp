/*
 * Turns the links of a way-point network into a line-list mesh and supplies the material for it.
 * The mesh is rebuilt from nothing on each call, while the materials are added to the caller's
 * list.
 */
#include "w8/location/WayPointDrawing.h"

#include "render/W83DDevice.h"
#include "render/W83DMesh.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/W8LevelWPT.h"

namespace {

constexpr std::uint16_t kLineMaterial = 1;

// Returns the place just after the five floats written, so the calls for the two ends of a line
// can be nested.
float* PutVertex(float* out, vl::Vec3 p, float tc) {
    *out++ = p.x;
    *out++ = p.y;
    *out++ = p.z;
    *out++ = tc;
    *out++ = tc;
    return out;
}

} // namespace

void DrawWayPoints(const CW8LevelWPT& wpt, W83DMesh& mesh, std::vector<W8Material>& materials) {
    namespace M = W8MaterialLayout;
    const auto lines = wpt.BuildLinkLines();
    mesh = W83DMesh();
    mesh.primitive = D3DPT_LINELIST;
    mesh.vertexFormat = std::int32_t(kFvfXyzTex);
    auto* out = reinterpret_cast<float*>(mesh.AllocVertices(std::int32_t(lines.size() * 2)));
    for (const auto& [start, end] : lines)
        out = PutVertex(PutVertex(out, start, 0), end, 1);
    // One entry a line, not a vertex. Index 1 is the second material appended below when the
    // caller's list comes in empty.
    mesh.faceMaterials.assign(lines.size(), kLineMaterial);
    mesh.ComputeBounds();
    mesh.position = mesh.centre;

    materials.emplace_back();
    W8Material drawn;
    drawn.SetText(M::kName, "waypoints");
    drawn.SetText(M::kTextures, 0, "fireball.tga");
    drawn.SetColour(M::kSpecular, {1, 1, 1});
    for (const RecordField& field : {M::kF0, M::kAlpha, M::kShininess})
        drawn.SetFloat(field, 1.0f);
    materials.push_back(drawn);
}
