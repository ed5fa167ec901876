// Static terrain lighting of the PVL level file and the cache of mesh bounds it selects meshes with.

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/TriangleTests.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/ShadowRayIndex.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8ProgressCallbacks.h"

#include <algorithm>
#include <cmath>

namespace {

// Taken off the length of each shadow ray, in mesh units, so that the surface the vertex lies on
// does not shadow it. For a vertex at distance 5 only hits nearer than 4.9 count.
constexpr float kShadowBias = 0.1f;

// Boxes that only touch count as overlapping.
bool Overlaps(const W8Box& a, const W8Box& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Each triangle carries its mesh number and its three vertex numbers, so that a shadow search can
// tell which faces belong to the vertex being lit. Faces that point past the vertex list are left
// out, as reading their corners would run off the array.
void AddMeshTriangles(const W8LevelMesh& mesh, std::int32_t index, std::vector<ShadowTriangle>& out) {
    const std::size_t vertexCount = mesh.positions.size();
    for (const IndexTriple& f : mesh.faceVertices) {
        if (std::size_t(f[0]) >= vertexCount || std::size_t(f[1]) >= vertexCount ||
            std::size_t(f[2]) >= vertexCount)
            continue;
        out.push_back(
            {mesh.positions[f[0]], mesh.positions[f[1]], mesh.positions[f[2]], index, f[0], f[1], f[2]});
    }
}

// The direct search: every face of the allowed meshes.
bool OccludedDirect(const std::vector<W8LevelMesh>& meshes, const std::vector<char>& mask, vl::Vec3 origin,
                    vl::Vec3 direction, float limit, std::int32_t skipMesh, std::int32_t skipVertex) {
    // A vertex closer to the light than the shadow bias arrives with a negative length, for
    // example 0.05 - 0.1 = -0.05. Nothing can stand in between, so it is never shadowed.
    if (!(limit > 0))
        return false;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        if (!mask[m])
            continue;
        const W8LevelMesh& mesh = meshes[m];
        const std::size_t vertexCount = mesh.positions.size();
        for (const IndexTriple& f : mesh.faceVertices) {
            if (std::size_t(f[0]) >= vertexCount || std::size_t(f[1]) >= vertexCount ||
                std::size_t(f[2]) >= vertexCount)
                continue;
            // Faces that use the lit vertex would be hit right at it and must not shadow it. The
            // test goes by vertex number, so a second vertex at the same place is not covered
            // here; the shadow bias takes care of that one.
            if (std::int32_t(m) == skipMesh &&
                (f[0] == skipVertex || f[1] == skipVertex || f[2] == skipVertex))
                continue;
            float distance = 0;
            // The direction has length 1, so the hit distance compares directly with the limit.
            // One hit is enough, whichever face it is.
            if (RayTriangleIntersect(origin, direction, mesh.positions[f[0]], mesh.positions[f[1]],
                                     mesh.positions[f[2]], 1, distance) &&
                distance < limit)
                return true;
        }
    }
    return false;
}

// Whether a vertex takes light from origin, and how squarely it faces it (c) at which distance (d): not when
// it is out of reach, turned away or shadowed (occluded(direction, length) tells). At the light itself the
// direction is undefined: the vertex takes the full light, unshadowed.
template <typename Occluded>
bool VertexFacesLight(vl::Vec3 position, vl::Vec3 normal, vl::Vec3 origin, float radius, Occluded occluded,
                      float& d, float& c) {
    // Runs from the light to the vertex, the same way as the shadow ray.
    const vl::Vec3 diff = position - origin;
    d = vl::Vec3Length(diff);
    if (d > radius)
        return false;
    c = 1.0f;
    if (d > 0) {
        const vl::Vec3 u = diff * (1.0f / d);
        // The ray travels towards the surface, so the sign is turned round: with the light
        // straight above a floor, u is (0, -1, 0), the normal (0, 1, 0), and c becomes 1. At a
        // slant c falls towards 0, and a negative c means the vertex faces away.
        c = -vl::Vec3Dot(u, normal);
        // The cheap facing test comes first, so that no shadow ray is spent on vertices that face
        // away.
        if (c < 0 || occluded(u, d - kShadowBias))
            return false;
    }
    return true;
}

} // namespace

// Boxes are computed on first use and kept. They are rebuilt only when the number of meshes
// changes, so code that moves vertices of an existing mesh must call UpdateMeshBounds, or lights
// will be matched against the old box.
const std::vector<W8Box>& CW8LevelPVL::GetMeshBounds() {
    if (!m_boundsBuilt || m_meshBounds.size() != m_meshes.size()) {
        m_meshBounds.assign(m_meshes.size(), W8Box{});
        for (std::size_t i = 0; i < m_meshes.size(); ++i)
            m_meshes[i].GetBounds(m_meshBounds[i], true);
        m_boundsBuilt = true;
    }
    return m_meshBounds;
}

// Does nothing before the cache exists, since the first GetMeshBounds call computes every box
// anyway.
void CW8LevelPVL::UpdateMeshBounds(std::int32_t mesh) {
    if (m_boundsBuilt && mesh >= 0 && std::size_t(mesh) < m_meshBounds.size() &&
        std::size_t(mesh) < m_meshes.size())
        m_meshes[std::size_t(mesh)].GetBounds(m_meshBounds[std::size_t(mesh)], true);
}

W8Box CW8LevelPVL::GetTerrainBounds() {
    const auto& boxes = GetMeshBounds();
    W8Box all;
    if (boxes.empty())
        return all;
    // Starts from a real box, because the values of a default box would otherwise be merged into
    // the result.
    all = boxes.front();
    for (const W8Box& b : boxes) {
        all.min = {std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y), std::min(all.min.z, b.min.z)};
        all.max = {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y), std::max(all.max.z, b.max.z)};
    }
    // Scaling is applied to the merged copy, so the cached boxes keep their units for the light
    // tests.
    ScalePointToStoredUnits(all.min, kW8KindTerrainMesh);
    ScalePointToStoredUnits(all.max, kW8KindTerrainMesh);
    return all;
}

// Follows nChildMesh from the given mesh until the number leaves the valid range. A chain 4 -> 7
// -> -1 with 100 and 50 faces gives 150, and a bad start index gives 0.
std::int32_t CW8LevelPVL::GetMeshChainFaceCount(std::int32_t mesh) const {
    std::int32_t faces = 0;
    // A chain that loops back stops after every mesh was counted once.
    std::vector<char> seen(m_meshes.size(), 0);
    while (mesh >= 0 && std::size_t(mesh) < m_meshes.size() && !seen[std::size_t(mesh)]) {
        seen[std::size_t(mesh)] = 1;
        faces += m_meshes[std::size_t(mesh)].FaceCount();
        mesh = m_meshes[std::size_t(mesh)].header.nChildMesh;
    }
    return faces;
}

// Looks up shadows through a ray index built for this call. ApplyLightDirect selects the same
// meshes and uses the same light formula but tests the faces one by one.
void CW8LevelPVL::ApplyLight(const W8LocationLight& light, bool add, std::set<std::int32_t>* changed,
                             std::int32_t mesh) {
    LightMeshes(light, add, changed, mesh, true);
}

void CW8LevelPVL::ApplyLightDirect(const W8LocationLight& light, bool add, std::set<std::int32_t>* changed,
                                   std::int32_t mesh) {
    LightMeshes(light, add, changed, mesh, false);
}

// Adds one light to the vertex colours, or takes it out again when add is false. A negative mesh
// means the whole terrain. Removal recomputes the amounts instead of remembering them, so it
// cancels an earlier call only if the light and the meshes are still what they were then.
void CW8LevelPVL::LightMeshes(const W8LocationLight& light, bool add, std::set<std::int32_t>* changed,
                              std::int32_t mesh, bool useIndex) {
    // Only static lights are baked into the vertex colours, and the sun has its own per-vertex
    // values, filled by RecalculateSunLight.
    if (light.IsEmpty() || light.GetDynamic() != 0 || light.IsSunLight())
        return;
    const vl::Vec3 position = light.GetFramePosition(0);
    const float lightRadius = light.GetRadius();
    const auto& bounds = GetMeshBounds();
    W8Box lightBox;
    // This cube encloses the light's reach. It only narrows down the meshes; the exact distance
    // test follows for each vertex.
    lightBox.min = {position.x - lightRadius, position.y - lightRadius, position.z - lightRadius};
    lightBox.max = {position.x + lightRadius, position.y + lightRadius, position.z + lightRadius};
    std::vector<char> selected(m_meshes.size(), 0);
    bool any = false;
    for (std::size_t i = 0; i < m_meshes.size(); ++i) {
        // The selection decides both which meshes are lit and which may throw shadows. A ray that
        // ends within reach stays inside the cube, so a mesh whose box misses the cube cannot
        // block it. When one mesh is asked for, only its own faces are tested.
        if ((mesh < 0 || std::size_t(mesh) == i) && Overlaps(bounds[i], lightBox)) {
            selected[i] = 1;
            any = true;
            if (mesh < 0 && changed)
                changed->insert(std::int32_t(i));
        }
    }
    SetModified();
    const float scale = GetEntityUnitScale(kW8KindTerrainMesh);
    // From here on the light is in the units of the mesh vertices. The box test above needed the
    // unscaled position.
    const vl::Vec3 origin = position * scale;
    const float radius = lightRadius * scale;
    // A light without reach lights nothing (and would divide by zero below).
    if (!any || !(radius > 0))
        return;
    // Dividing by the squared radius brings the falloff below, which starts at radius squared,
    // into the range 0 to 1.
    const vl::Vec3 weight = light.GetColour() * (light.GetIntensity() / (radius * radius));

    ShadowRayIndex index;
    if (useIndex) {
        std::vector<ShadowTriangle> triangles;
        for (std::size_t i = 0; i < m_meshes.size(); ++i)
            if (selected[i])
                AddMeshTriangles(m_meshes[i], std::int32_t(i), triangles);
        index.Build(std::move(triangles));
    }
    for (std::size_t m = 0; m < m_meshes.size(); ++m) {
        if (!selected[m])
            continue;
        W8LevelMesh& target = m_meshes[m];
        // The three lists may differ in length, so only vertices present in all of them are lit.
        const std::size_t count =
            std::min({target.positions.size(), target.normals.size(), target.vertexLights.size()});
        for (std::size_t v = 0; v < count; ++v) {
            const auto occluded = [&](vl::Vec3 u, float length) {
                return useIndex ? index.Occluded(origin, u, length, std::int32_t(m), std::int32_t(v), nullptr)
                                : OccludedDirect(m_meshes, selected, origin, u, length, std::int32_t(m),
                                                 std::int32_t(v));
            };
            float d = 0, c = 0;
            if (!VertexFacesLight(target.positions[v], target.normals[v], origin, radius, occluded, d, c))
                continue;
            // Equals (radius - d) * (radius - 0.04 * d): radius squared at the light and zero at
            // the edge of its reach. With radius 10 and d = 5 it is 1 - 52 + 100 = 49, which the
            // weight turns into 0.49 of the full light.
            const float falloff = 0.04f * d * d - 1.04f * radius * d + radius * radius;
            const vl::Vec3 amount = weight * (falloff * c);
            vl::Vec3& colour = target.vertexLights[v];
            if (add) {
                colour = colour + amount;
            } else {
                colour = colour - amount;
                // Rounding or a light that was never added could push a colour below zero, so each
                // channel stops at 0.
                colour.x = std::max(colour.x, 0.0f);
                colour.y = std::max(colour.y, 0.0f);
                colour.z = std::max(colour.z, 0.0f);
            }
        }
    }
}

void CW8LevelPVL::RelightTerrain(const W8ProgressCallbacks* progress, std::int32_t mesh) {
    if (progress)
        progress->AddLine(LoadResString(kIdsResettingLights));
    // The colours must be cleared first, because ApplyLight adds to what is already there.
    for (std::size_t i = 0; i < m_meshes.size(); ++i)
        if (mesh < 0 || std::size_t(mesh) == i)
            std::fill(m_meshes[i].vertexLights.begin(), m_meshes[i].vertexLights.end(), vl::Vec3{});
    if (progress)
        progress->AddLine(vl::FormatW(LoadResString(kIdsApplyingLights), 0));
    int reported = 0;
    std::set<std::int32_t> scratch;
    for (std::size_t k = 0; k < m_lights.size(); ++k) {
        ApplyLight(m_lights[k], true, &scratch, mesh);
        scratch.clear();
        // Counts the lights before this one: four lights give 0, 25, 50 and 75, and the final 100
        // is sent after the loop. Only a rising value is reported, which keeps the number of
        // callbacks small with many lights.
        const int percent = int(k * 100 / m_lights.size());
        if (percent > reported) {
            reported = percent;
            if (progress)
                progress->SetPercent(percent, kIdsApplyingLights);
        }
    }
    if (progress)
        progress->SetPercent(100, kIdsApplyingLights);
    SetModified();
}

void CW8LevelPVL::RecalculateSunLight(const W8ProgressCallbacks* progress, std::int32_t mesh) {
    if (progress)
        progress->AddLine(LoadResString(kIdsLookingForSun));
    const W8LocationLight* sun = nullptr;
    // The first static sun in the list is used and any later one is ignored.
    for (const auto& light : m_lights) {
        if (!light.IsEmpty() && light.GetDynamic() == 0 && light.IsSunLight()) {
            sun = &light;
            break;
        }
    }
    // Without a sun the old sun values stay in the meshes and the level is not marked as modified.
    if (!sun) {
        if (progress)
            progress->AddLine(LoadResString(kIdsNoSun));
        return;
    }
    const float scale = GetEntityUnitScale(kW8KindTerrainMesh);
    const vl::Vec3 origin = sun->GetFramePosition(0) * scale;
    const float radius = sun->GetRadius() * scale;
    const float intensity = sun->GetIntensity();
    if (progress)
        progress->AddLine(vl::FormatW(LoadResString(kIdsApplyingSun), 0));
    // Every terrain mesh can throw the sun's shadow.
    std::vector<ShadowTriangle> triangles;
    // All meshes go into the index even when one mesh is to be relit, so that its neighbours still
    // shadow it.
    for (std::size_t i = 0; i < m_meshes.size(); ++i)
        AddMeshTriangles(m_meshes[i], std::int32_t(i), triangles);
    ShadowRayIndex index;
    index.Build(std::move(triangles));
    int reported = 0;
    for (std::size_t m = 0; m < m_meshes.size(); ++m) {
        if (mesh >= 0 && std::size_t(mesh) != m)
            continue;
        W8LevelMesh& target = m_meshes[m];
        // A mesh without the per-vertex sun values has nowhere to keep them: it is left as it is.
        if (target.HasSunLight() && target.sunLight.size() == target.positions.size()) {
            const std::size_t count = std::min(target.positions.size(), target.normals.size());
            for (std::size_t v = 0; v < count; ++v) {
                float& value = target.sunLight[v];
                // Cleared first, so a vertex that is out of reach, turned away or in shadow ends
                // at 0. The value is replaced, not added to, and the pass can be repeated without
                // a separate reset.
                value = 0;
                const auto occluded = [&](vl::Vec3 u, float length) {
                    return index.Occluded(origin, u, length, std::int32_t(m), std::int32_t(v), nullptr);
                };
                float d = 0, c = 0;
                // Unlike other lights the sun has no falloff and no colour here; its radius only
                // cuts it off. Intensity 0.8 at c = 0.5 gives 0.4.
                if (VertexFacesLight(target.positions[v], target.normals[v], origin, radius, occluded, d, c))
                    value = intensity * c;
            }
        }
        const int percent = m_meshes.empty() ? 100 : int(m * 100 / m_meshes.size());
        if (percent > reported) {
            reported = percent;
            if (progress)
                progress->SetPercent(percent, kIdsApplyingSun);
        }
    }
    if (progress)
        progress->SetPercent(100, kIdsApplyingSun);
    SetModified();
}
