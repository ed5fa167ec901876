/*
 * Splits the listed faces of one mesh wherever a vertex of an overlapping mesh, or of the mesh
 * itself, lies on an edge. A hit adds or reuses a vertex and cuts the face in two; the new half
 * joins the list being walked, so it is tested in its turn. Corners of the cut faces are gathered
 * on the way, and their normals are done once at the end.
 */
#pragma once
// The plain way of splitting faces at the vertices on their edges: every listed face against every vertex
// of every overlapping mesh. W8LevelMesh::SplitFacesAtForeignVertices looks only at the vertices near each
// face and must give the same mesh; tests compare the two and the benchmark times them side by side.

#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/W8LevelMesh.h"

#include <set>
#include <span>
#include <vector>

namespace geomtest {

// On return faces also holds the faces made here. Indices outside the mesh are skipped, and
// splitting stops once the mesh has 10000 faces.
inline void SplitFacesAtForeignVerticesByScan(W8LevelMesh& mesh, std::vector<std::int32_t>& faces,
                                              std::int32_t selfIndex,
                                              const std::vector<const W8LevelMesh*>& meshes) {
    constexpr std::int32_t kMaxFaces = 10000;
    const float tol = TerrainMergeTolerance();
    W8Box box;
    mesh.GetBounds(box, false);
    // Widened by the tolerance so that a mesh that only just touches this one still counts as
    // overlapping.
    box.Inflate(tol);
    std::set<std::int32_t> touched;
    for (std::size_t mi = 0; mi < meshes.size(); ++mi) {
        const W8LevelMesh* m = meshes[mi];
        if (!m || !m->HasBlock() || m->positions.empty())
            continue;
        const bool self = std::int32_t(mi) == selfIndex || m == &mesh;
        W8Box bounds;
        m->GetBounds(bounds, false);
        if (!bounds.Intersects(box))
            continue;
        if (mesh.FaceCount() >= kMaxFaces)
            break;
        const std::vector<vl::Vec3>& candidates = self ? mesh.positions : m->positions;
        for (std::size_t j = 0; j < faces.size() && mesh.FaceCount() < kMaxFaces; ++j) {
            const std::int32_t f = faces[j];
            if (f < 0 || f >= mesh.FaceCount())
                continue;
            for (std::size_t q = 0; q < candidates.size() && mesh.FaceCount() < kMaxFaces; ++q) {
                // Read again for each candidate, because a split changes the corners of face f.
                const IndexTriple c = mesh.faceVertices[std::size_t(f)];
                // A copy, because candidates may be the mesh's own positions, which AddVertices
                // can move as they grow.
                const vl::Vec3 point = candidates[q];
                if (self && (c[0] == std::int32_t(q) || c[1] == std::int32_t(q) || c[2] == std::int32_t(q)))
                    continue;
                int edge = -1;
                float s = 0;
                for (int e = 0; e < 3 && edge < 0; ++e)
                    if (PointOnSegment(mesh.positions[std::size_t(c[std::size_t(e)])],
                                       mesh.positions[std::size_t(c[std::size_t((e + 1) % 3)])], point, tol,
                                       s))
                        edge = e;
                if (edge < 0)
                    continue;
                std::vector<std::int32_t> idx;
                const bool isNew =
                    mesh.AddVertices(std::span<const vl::Vec3>(&point, 1), nullptr, idx, true) > 0;
                const std::int32_t n = idx[0];
                // The point fell on an existing corner of this face, so there is no edge to cut.
                if (!isNew && (n == c[0] || n == c[1] || n == c[2]))
                    continue;
                const std::int32_t g = mesh.GrowFaces(1);
                faces.push_back(g);
                const std::int32_t t = mesh.GrowTexCoords(1);
                // Comes before the split, while face f still has both ends of the edge to
                // interpolate between.
                mesh.InterpolateEdgeAttributes(f, edge, n, t, s, isNew);
                mesh.faceTextures[std::size_t(g)] = mesh.faceTextures[std::size_t(f)];
                mesh.SplitFaceAtEdge(f, g, edge, n, t);
                mesh.ComputeFacePlane(f);
                mesh.ComputeFacePlane(g);
                for (auto v : mesh.faceVertices[std::size_t(f)])
                    touched.insert(v);
                for (auto v : mesh.faceVertices[std::size_t(g)])
                    touched.insert(v);
            }
        }
    }
    mesh.AccumulateVertexNormals(touched);
}

} // namespace geomtest
