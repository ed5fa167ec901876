#include "render/W83DModelMarks.h"

#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "w8/models/W8ModelLayouts.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace R = W8ParticleSystemLayout;

namespace {

// A face group holding the triangles of a mesh (three corners a face), without texture coordinates.
W83DFaceGroupGeometry GroupFromMesh(const W83DMesh& mesh, std::int32_t material) {
    W83DFaceGroupGeometry group;
    group.materialIndex = material;
    if (mesh.vertexCount <= 0)
        return group;
    SharedBuffer block;
    block.Reset(static_cast<std::uint8_t*>(std::calloc(std::size_t(mesh.vertexCount), 20)));
    if (!block.Data())
        return group;
    for (std::int32_t i = 0; i < mesh.vertexCount; ++i) {
        const vl::Vec3 p = mesh.VertexPosition(i);
        std::memcpy(block.Data() + std::size_t(i) * 20u, &p, sizeof p);
    }
    group.faceCount = mesh.vertexCount / 3;
    group.SetVertices(block, mesh.vertexCount);
    return group;
}

void PutCorner(std::uint8_t* at, vl::Vec3 p) {
    std::memcpy(at, &p, sizeof p);
}

} // namespace

std::array<vl::Vec3, 3> ParticleBirthBoxEdges(std::span<const std::uint8_t> record) {
    std::array<std::uint8_t, R::kSize> full{};
    std::memcpy(full.data(), record.data(), std::min(record.size(), full.size()));
    const RecordView view(full.data(), full.size());
    if (view.GetInt(R::kBirthArea) != 2)
        return {};
    const vl::Vec3 axis = w8model::GetVec3(view, R::kAxis);
    const float angle = view.GetFloat(R::kAngle);
    const vl::Vec3 dims = w8model::GetVec3(view, R::kRectDims);
    auto turned = [&](vl::Vec3 v) {
        if (angle == 0.0f || vl::Vec3LengthSq(axis) == 0.0f || !std::isfinite(angle))
            return v;
        const vl::Quat q = vl::QuaternionNormalize(vl::QuaternionRotationAxis(axis, angle));
        return vl::Vec3TransformNormal(v, vl::MatrixRotationQuaternion(q));
    };
    // The emitter's box: x along the turned x axis, the second size along z, the third upwards.
    std::array<vl::Vec3, 3> edges{turned({1, 0, 0}) * dims.x, turned({0, 0, 1}) * dims.y,
                                  turned({0, 1, 0}) * dims.z};
    for (vl::Vec3& e : edges)
        if (!std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z))
            e = {};
    return edges;
}

W83DFaceGroupGeometry BuildMarkBox(vl::Vec3 centre, const std::array<vl::Vec3, 3>& edges, float minimumHalf,
                                   std::int32_t material) {
    std::array<vl::Vec3, 3> e = edges;
    const vl::Vec3 volume = vl::Vec3Cross(e[0], e[1]);
    if (std::abs(vl::Vec3Dot(volume, e[2])) < 1e-12f)
        e = {vl::Vec3{2 * minimumHalf, 0, 0}, vl::Vec3{0, 0, 2 * minimumHalf},
             vl::Vec3{0, 2 * minimumHalf, 0}};
    // The sides below are wound for edges of positive orientation (x, y, z): then every face is clockwise
    // seen from outside, the front face of the views.
    if (vl::Vec3Dot(vl::Vec3Cross(e[0], e[1]), e[2]) < 0)
        std::swap(e[0], e[1]);
    const vl::Vec3 origin = centre - (e[0] + e[1] + e[2]) * 0.5f;
    auto corner = [&](int i) {
        return origin + e[0] * float(i & 1) + e[1] * float((i >> 1) & 1) + e[2] * float((i >> 2) & 1);
    };
    // Each side as two triangles over corners numbered by their bits (1: e0, 2: e1, 4: e2).
    static constexpr int kSides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    W83DFaceGroupGeometry group;
    group.materialIndex = material;
    SharedBuffer block;
    block.Reset(static_cast<std::uint8_t*>(std::calloc(36, 20)));
    if (!block.Data())
        return group;
    std::uint8_t* at = block.Data();
    for (const auto& side : kSides)
        for (int k : {0, 1, 2, 0, 2, 3}) {
            PutCorner(at, corner(side[k]));
            at += 20;
        }
    group.faceCount = 12;
    group.SetVertices(block, 36);
    return group;
}

W83DFaceGroupGeometry BuildMarkSphere(vl::Vec3 centre, float radius, std::int32_t material) {
    W83DMesh sphere;
    BuildSphereMesh(sphere, centre, radius, material, 12, 8, true);
    return GroupFromMesh(sphere, material);
}
