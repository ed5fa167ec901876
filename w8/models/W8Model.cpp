/*
 * Implements the editing operations on a neutral model: axis changes, vertex and face removal,
 * welding, material merging and the flattening into preview vertices. Positions lie frame after
 * frame, so vertex v of frame f is at f * nVertexCount + v, and faces index vertices within one
 * frame. Operations that change the vertex count therefore rebuild every frame together with the
 * per-vertex arrays. The removal paths first mark survivors in a BitArray and then hand it to
 * RemoveVertices, which compacts the arrays and renumbers the face corners. Long operations pass
 * their progress on through fProgress.
 */
#include "w8/models/W8Model.h"

#include "w8/geometry/BitArray.h"
#include "w8/geometry/UnitScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Assigns a fresh model over this one, so inherited members return to their defaults along with
// materials, normals and source data.
void W8Model::Reset() {
    *this = W8Model{};
}

bool W8Model::IsConsistent() const {
    // Negative counts are rejected first, because PointCount casts both to size_t and would wrap.
    if (nVertexCount < 0 || nFrameCount < 0 || positions.size() != PointCount())
        return false;
    for (const auto& f : faces)
        for (std::int32_t v : f.v)
            if (v < 0 || v >= nVertexCount)
                return false;
    return true;
}

void W8Model::KeepFrame(std::int32_t frame) {
    if (frame < 0 || frame >= nFrameCount)
        return;
    const auto first = positions.begin() + std::ptrdiff_t(frame) * nVertexCount;
    // The frame is copied out before positions is replaced, since the iterators point into that
    // same vector.
    std::vector<vl::Vec3> kept(first, first + nVertexCount);
    positions = std::move(kept);
    nFrameCount = 1;
}

// Stores the exact value but passes the callback whole percents, cut towards zero: 12.7 is kept in
// fProgress and reported as 12. Keeping the fraction lets callers add steps smaller than one
// percent.
void W8Model::ReportProgress(float percent) {
    fProgress = percent;
    if (progress)
        progress(float(int(percent)), progressUser);
}

void W8Model::SwapAxes(int which) {
    for (auto& p : positions) {
        switch (which) {
        case 1:
            std::swap(p.x, p.y);
            break;
        case 2:
            std::swap(p.x, p.z);
            break;
        case 3:
            std::swap(p.y, p.z);
            break;
        case 4:
            p.x = -p.x;
            break;
        case 5:
            p.y = -p.y;
            break;
        case 6:
            p.z = -p.z;
            break;
        default:
            // An unknown code leaves at the first point, before anything has changed.
            return;
        }
    }
    // With no points the switch never runs, so the range is tested again here to keep an unknown
    // code from turning the faces.
    if (which >= 1 && which <= 6)
        ReverseWinding();
}

void W8Model::ReverseWinding() {
    for (auto& f : faces) {
        std::swap(f.v[1], f.v[2]);
        // Texture coordinates belong to corners, so they must move with the vertex indices.
        std::swap(f.uv[1], f.uv[2]);
    }
}

// Indices outside the face list are skipped. An index listed twice is negated twice and ends up
// unchanged.
void W8Model::MirrorTexCoords(const std::vector<std::int32_t>& list, bool mirrorU) {
    auto mirror = [mirrorU](W8MeshFace& f) {
        for (auto& uv : f.uv)
            (mirrorU ? uv.x : uv.y) = -(mirrorU ? uv.x : uv.y);
    };
    if (list.empty()) {
        for (auto& f : faces)
            mirror(f);
        return;
    }
    for (std::int32_t i : list)
        if (i >= 0 && std::size_t(i) < faces.size())
            mirror(faces[std::size_t(i)]);
}

// A cleared bit deletes the face of that index; faces beyond the end of the bit array stay.
// Vertices are left alone, so ones that lose their last face remain until RemoveUnusedVertices
// runs.
void W8Model::DeleteFaces(const BitArray& keep) {
    ReportProgress(0);
    const float step = faces.empty() ? 0.0f : 10.0f / float(faces.size());
    float progressNow = 0;
    // Going from the last face to the first keeps the indices still to be visited valid, as
    // erasing shifts only later faces.
    for (std::int32_t n = keep.Count() - 1; n >= 0; --n) {
        if (!keep.Get(n) && std::size_t(n) < faces.size())
            faces.erase(faces.begin() + n);
        progressNow += step;
        ReportProgress(progressNow);
    }
}

// Counts how many corners name each vertex and removes those with none. Returns the number
// removed; the arrays are not rebuilt when it is zero.
std::int32_t W8Model::RemoveUnusedVertices() {
    std::vector<std::int32_t> uses(static_cast<std::size_t>(std::max(0, nVertexCount)), 0);
    for (const auto& f : faces)
        for (std::int32_t v : f.v)
            if (v >= 0 && v < nVertexCount)
                ++uses[std::size_t(v)];
    BitArray keep;
    keep.Resize(nVertexCount, true);
    std::int32_t unused = 0;
    for (std::int32_t v = 0; v < nVertexCount; ++v)
        if (uses[std::size_t(v)] == 0) {
            keep.Set(v, false);
            ++unused;
        }
    if (unused > 0)
        RemoveVertices(keep);
    return unused;
}

// Expects positions to hold every frame. RemoveUnusedVertices and RemoveDuplicatedVertices pass
// only vertices that no face names any more, so their faces keep their shape.
void W8Model::RemoveVertices(const BitArray& keep) {
    // Builds the surviving vertices in one pass; the per-vertex removal would move every frame once per
    // removed vertex.
    const float start = fProgress;
    // Spreads what is left up to 100 over the vertices, so a caller that has reached 50 sees the
    // bar continue from there.
    const float step = nVertexCount > 0 ? (100.0f - start) / float(nVertexCount) : 0.0f;
    std::vector<std::int32_t> newIndex(static_cast<std::size_t>(std::max(0, nVertexCount)), -1);
    std::int32_t kept = 0;
    // Vertices past the end of keep count as kept; -1 stays as the mark of a removed one.
    for (std::int32_t v = 0; v < nVertexCount; ++v)
        if (v >= keep.Count() || keep.Get(v))
            newIndex[std::size_t(v)] = kept++;
    if (kept == nVertexCount)
        return;
    std::vector<vl::Vec3> pts;
    pts.reserve(std::size_t(kept) * std::size_t(nFrameCount));
    for (std::int32_t f = 0; f < nFrameCount; ++f)
        for (std::int32_t v = 0; v < nVertexCount; ++v)
            if (newIndex[std::size_t(v)] >= 0)
                pts.push_back(positions[std::size_t(f) * std::size_t(nVertexCount) + std::size_t(v)]);
    // The per-vertex arrays are optional, so each is compacted only when its size matches the old
    // vertex count. This must happen before nVertexCount changes below.
    if (vertexMaterials.size() == std::size_t(nVertexCount)) {
        std::vector<std::int32_t> mats;
        for (std::int32_t v = 0; v < nVertexCount; ++v)
            if (newIndex[std::size_t(v)] >= 0)
                mats.push_back(vertexMaterials[std::size_t(v)]);
        vertexMaterials = std::move(mats);
    }
    if (normals.size() == std::size_t(nVertexCount)) {
        std::vector<vl::Vec3> ns;
        for (std::int32_t v = 0; v < nVertexCount; ++v)
            if (newIndex[std::size_t(v)] >= 0)
                ns.push_back(normals[std::size_t(v)]);
        normals = std::move(ns);
    }
    // A corner keeps naming the same vertex: its index drops by the removed vertices below it.
    std::vector<std::int32_t> keptBelow(static_cast<std::size_t>(nVertexCount) + 1, 0);
    // Removing vertex 1 of 4 gives keptBelow 0, 1, 1, 2, 3, so a corner naming 3 becomes 2 and a
    // corner naming 0 stays 0.
    for (std::int32_t v = 0; v < nVertexCount; ++v)
        keptBelow[std::size_t(v) + 1] = keptBelow[std::size_t(v)] + (newIndex[std::size_t(v)] >= 0 ? 1 : 0);
    for (auto& face : faces)
        for (auto& c : face.v)
            if (c >= 0 && c < nVertexCount)
                c = keptBelow[std::size_t(c)];
    positions = std::move(pts);
    nVertexCount = kept;
    ReportProgress(start + step * float(newIndex.size()));
}

void W8Model::RemoveVertex(std::int32_t a) {
    if (a < 0 || a >= nVertexCount)
        return;
    BitArray keep;
    keep.Resize(nVertexCount, true);
    keep.Set(a, false);
    // RemoveVertices moves fProgress to 100; restoring it lets a caller in the middle of a longer
    // operation go on from its own value.
    const float saved = fProgress;
    RemoveVertices(keep);
    fProgress = saved;
}

// Appends a copy of the vertex at the end of each frame, so existing face indices stay valid.
// Returns the new index, which is the old vertex count, or -1 for a bad index or incomplete
// positions. No face uses the copy yet.
std::int32_t W8Model::DuplicateVertex(std::int32_t i) {
    if (i < 0 || i >= nVertexCount || positions.size() != PointCount())
        return -1;
    if (vertexMaterials.size() == std::size_t(nVertexCount))
        vertexMaterials.push_back(vertexMaterials[std::size_t(i)]);
    if (normals.size() == std::size_t(nVertexCount))
        normals.push_back(normals[std::size_t(i)]);
    std::vector<vl::Vec3> pts;
    pts.reserve(std::size_t(nVertexCount + 1) * std::size_t(nFrameCount));
    for (std::int32_t f = 0; f < nFrameCount; ++f) {
        const auto first = positions.begin() + std::ptrdiff_t(f) * nVertexCount;
        pts.insert(pts.end(), first, first + nVertexCount);
        pts.push_back(first[i]);
    }
    positions = std::move(pts);
    return nVertexCount++;
}

// Visits vertices in index order and welds later ones onto the current one, which keeps its own
// position. Vertices without faces are dropped on the way. The return value counts both kinds, and
// 0 also stands for an inconsistent model.
std::int32_t W8Model::RemoveDuplicatedVertices(float maxDistance) {
    if (!IsConsistent())
        return 0;
    ReportProgress(1);
    const std::int32_t vc = nVertexCount;
    BitArray keep;
    keep.Resize(vc, true);
    std::vector<std::vector<std::int32_t>> uses(static_cast<std::size_t>(vc));
    // Lists the faces around each vertex; indexing by corner is valid because IsConsistent has
    // passed.
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::int32_t v : faces[i].v)
            uses[std::size_t(v)].push_back(std::int32_t(i));
    ReportProgress(2);
    // The pass takes progress from 2 to about 50, and RemoveVertices covers the rest.
    const float step = vc > 0 ? 48.0f / float(vc) : 0.0f;
    const float maxSq = maxDistance * maxDistance;
    const float eps = GeomEpsilon();
    const std::size_t stride = std::size_t(vc);
    // Candidates are found through a sort along x: only vertices within maxDistance on x in frame 0 can
    // be within it in every frame, which keeps large models from comparing every pair.
    std::vector<std::int32_t> order(static_cast<std::size_t>(vc));
    for (std::int32_t v = 0; v < vc; ++v)
        order[std::size_t(v)] = v;
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        // Equal x values fall back to the index, which gives a strict and repeatable order.
        return positions[std::size_t(a)].x < positions[std::size_t(b)].x ||
               (positions[std::size_t(a)].x == positions[std::size_t(b)].x && a < b);
    });
    std::vector<std::size_t> rank(static_cast<std::size_t>(vc));
    // The inverse of order: where each vertex stands in the sort, so the search can start there
    // and walk both ways.
    for (std::size_t k = 0; k < order.size(); ++k)
        rank[std::size_t(order[k])] = k;
    std::int32_t removed = 0;
    for (std::int32_t m = 0; m < vc; ++m) {
        ReportProgress(fProgress + step);
        if (uses[std::size_t(m)].empty()) {
            // An unused vertex may already have been marked as a candidate of an earlier one; the
            // test keeps it from being counted twice.
            if (keep.Get(m)) {
                keep.Set(m, false);
                ++removed;
            }
            continue;
        }
        if (!keep.Get(m))
            continue;
        std::vector<std::int32_t> candidates;
        const float mx = positions[std::size_t(m)].x;
        for (std::size_t k = rank[std::size_t(m)]; k-- > 0;) {
            const std::int32_t w = order[k];
            if (mx - positions[std::size_t(w)].x > maxDistance)
                break;
            // Only higher indices are taken, so the lower one of a pair survives and no pair is
            // tried twice.
            if (w > m)
                candidates.push_back(w);
        }
        for (std::size_t k = rank[std::size_t(m)] + 1; k < order.size(); ++k) {
            const std::int32_t w = order[k];
            if (positions[std::size_t(w)].x - mx > maxDistance)
                break;
            if (w > m)
                candidates.push_back(w);
        }
        // Back to index order, so which weld comes first does not depend on x.
        std::sort(candidates.begin(), candidates.end());
        for (std::int32_t w : candidates) {
            if (uses[std::size_t(w)].empty()) {
                if (keep.Get(w)) {
                    keep.Set(w, false);
                    ++removed;
                }
                continue;
            }
            if (!keep.Get(w))
                continue;
            bool close = true;
            // One frame apart is enough to refuse: vertices that meet at rest but separate in the
            // animation must stay distinct.
            for (std::int32_t f = 0; f < nFrameCount && close; ++f)
                close = vl::Vec3LengthSq(positions[std::size_t(f) * stride + std::size_t(m)] -
                                         positions[std::size_t(f) * stride + std::size_t(w)]) <= maxSq;
            if (!close)
                continue;
            if (!vertexMaterials.empty() && vertexMaterials.size() == stride &&
                vertexMaterials[std::size_t(m)] != vertexMaterials[std::size_t(w)])
                continue;
            // Each vertex is represented by the material of the first face in its list.
            const auto& um = uses[std::size_t(m)];
            const auto& uw = uses[std::size_t(w)];
            if (faces[std::size_t(um[0])].material != faces[std::size_t(uw[0])].material)
                continue;
            // A face using both vertices would end up with two equal corners.
            bool shared = false;
            for (std::int32_t a : um)
                if (std::find(uw.begin(), uw.end(), a) != uw.end()) {
                    shared = true;
                    break;
                }
            if (shared)
                continue;
            const vl::Vec3 p = positions[std::size_t(m)];
            bool degenerate = false;
            // Moving w to the position of m must not bring it within eps of another corner of its
            // faces. These indices carry no frame offset, so the check looks at frame 0.
            for (std::int32_t fi : uw) {
                const auto& c = faces[std::size_t(fi)].v;
                for (int k = 0; k < 3 && !degenerate; ++k) {
                    if (c[std::size_t(k)] != w)
                        continue;
                    for (int o = 0; o < 3; ++o)
                        if (o != k && vl::Vec3Length(positions[std::size_t(c[std::size_t(o)])] - p) < eps)
                            degenerate = true;
                }
                if (degenerate)
                    break;
            }
            if (degenerate)
                continue;
            for (std::int32_t fi : uw) {
                for (auto& c : faces[std::size_t(fi)].v)
                    if (c == w)
                        c = m;
                // m takes over the faces of w, so the tests on later candidates see the welded
                // state.
                uses[std::size_t(m)].push_back(fi);
            }
            uses[std::size_t(w)].clear();
            keep.Set(w, false);
            ++removed;
        }
    }
    if (removed > 0)
        RemoveVertices(keep);
    ReportProgress(100);
    return removed;
}

void W8Model::MergeMaterial(std::int32_t from, std::int32_t into) {
    if (from < 0 || std::size_t(from) >= materials.size())
        return;
    for (auto& f : faces) {
        if (f.material == from)
            f.material = into;
        // Deliberately not an else: with from 2 and into 5, a face goes from 2 to 5 and then to 4,
        // where material 5 lands after the erase.
        if (f.material > from)
            --f.material;
    }
    materials.erase(materials.begin() + from);
}

void W8Model::Scale(float factor) {
    for (auto& p : positions)
        p = p * factor;
}

// Works on its own copy of the list, sorted and without repeats, so the lower index of two equal
// materials is the one kept.
std::int32_t ImportMergeSelectedMaterials(W8Model& model, std::vector<std::int32_t> list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    if (!list.empty() && list.front() == 0)
        list.erase(list.begin());
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](std::int32_t m) { return m < 0 || std::size_t(m) >= model.materials.size(); }),
        list.end());
    std::int32_t count = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const std::int32_t keep = list[k];
        for (std::size_t i = k + 1; i < list.size();) {
            const std::int32_t from = list[i];
            if (!model.materials[std::size_t(from)].IsEqual(model.materials[std::size_t(keep)])) {
                ++i;
                continue;
            }
            list.erase(list.begin() + std::ptrdiff_t(i));
            // Merging erases a material, so later list entries drop by one. With 2, 4 and 5 all
            // equal, merging 4 into 2 turns 5 into 4, which then sits at position i and is
            // compared next without advancing.
            for (std::size_t j = i; j < list.size(); ++j)
                if (list[j] > from)
                    --list[j];
            model.MergeMaterial(from, keep);
            ++count;
        }
    }
    return count;
}

// Writes corners without sharing vertices, since each corner has its own texture coordinates. On
// false the mesh may be partly filled: a bad frame number stops the loop after earlier frames were
// added.
bool FillPreviewMesh(const W8Model& model, W8PreviewMesh& mesh, vl::Vec3 centre,
                     const std::vector<std::int32_t>& frames) {
    mesh = W8PreviewMesh{};
    mesh.centre = centre;
    if (!model.IsConsistent())
        return false;
    mesh.frameCount = std::int32_t(frames.size());
    // Materials are stored once per face, not per frame, and narrowed to 16 bits.
    for (const auto& f : model.faces)
        mesh.faceMaterials.push_back(std::int16_t(f.material));
    // Three corners of five floats make 15 per face and frame.
    mesh.vertices.reserve(frames.size() * model.faces.size() * 15);
    for (std::int32_t fr : frames) {
        if (fr < 0 || fr >= model.nFrameCount)
            return false;
        const vl::Vec3* pts = model.positions.data() + std::size_t(fr) * std::size_t(model.nVertexCount);
        for (const auto& f : model.faces)
            for (int k = 0; k < 3; ++k) {
                const vl::Vec3 p = pts[f.v[std::size_t(k)]];
                mesh.vertices.insert(mesh.vertices.end(),
                                     {p.x, p.y, p.z, f.uv[std::size_t(k)].x, f.uv[std::size_t(k)].y});
            }
    }
    return true;
}
