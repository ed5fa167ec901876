#include "w8/geometry/MeshFaceReducer.h"

#include "w8/geometry/TriangleTests.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/W8ModelGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kUnplaceableCost = 1e16;
constexpr double kRefusedCost = 888888896.0;

bool HaveCommonElement(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j])
            return true;
        a[i] < b[j] ? ++i : ++j;
    }
    return false;
}

void EraseFirstOccurrence(std::vector<std::int32_t>& list, std::int32_t value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

} // namespace

// ---- quadrics ----

MeshFaceReducer::Quadric& MeshFaceReducer::Quadric::operator+=(const Quadric& o) {
    for (int i = 0; i < 10; ++i)
        q[i] += o.q[i];
    return *this;
}

MeshFaceReducer::Quadric MeshFaceReducer::Quadric::FromPlane(const vl::Plane& p, double w) {
    Quadric r;
    const float c[4] = {p.a, p.b, p.c, p.d};
    int k = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = i; j < 4; ++j)
            r.q[k++] = double(c[i] * c[j]) * w;
    return r;
}

double MeshFaceReducer::Quadric::Evaluate(vl::Vec3 p) const {
    const double x = p.x, y = p.y, z = p.z;
    const double v = q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y +
                     2 * q[5] * y * z + 2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
    return std::fabs(v);
}

bool MeshFaceReducer::Quadric::OptimalPoint(double out[3]) const {
    const double a[3][3] = {{q[0], q[1], q[2]}, {q[1], q[4], q[5]}, {q[2], q[5], q[7]}};
    const double b[3] = {q[3], q[6], q[8]};
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (!(std::fabs(det) > 1e-12))
        return false;
    double inv[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Transposed cofactor: inv[r][c] = cofactor(c, r) / det.
            const int r0 = (c + 1) % 3, r1 = (c + 2) % 3, c0 = (r + 1) % 3, c1 = (r + 2) % 3;
            inv[r][c] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det;
        }
    for (int r = 0; r < 3; ++r)
        out[r] = -(inv[r][0] * b[0] + inv[r][1] * b[1] + inv[r][2] * b[2]);
    return true;
}

// ---- set-up ----

std::uint64_t MeshFaceReducer::EdgeKey(std::int32_t a, std::int32_t b) {
    if (a > b)
        std::swap(a, b);
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

void MeshFaceReducer::SetMesh(W8ModelGeometry* geometry) {
    mGeometry = geometry;
    mFaceCount = geometry ? std::int32_t(geometry->faces.size()) : 0;
}

std::int32_t MeshFaceReducer::Reduce(const FaceReductionParams& params) {
    mParams = params;
    if (!mGeometry)
        return 0;
    W8ModelGeometry& g = *mGeometry;
    // Faces naming missing vertices cannot be reduced safely; such a geometry is left alone.
    for (const auto& f : g.faces)
        for (auto c : f.v)
            if (c < 0 || c >= g.nVertexCount)
                return 0;
    if (g.nVertexCount < 0 || g.nFrameCount < 1 ||
        g.positions.size() != std::size_t(g.nFrameCount) * std::size_t(g.nVertexCount))
        return 0;
    if (mParams.bTwoSided)
        g.SeparateOpposedFaces();
    mFaceCount = std::int32_t(g.faces.size());
    mFacesRemoved = 0;
    mFaceQuadrics.assign(std::size_t(mFaceCount), Quadric{});
    mVertices.assign(std::size_t(g.nVertexCount), ReducerVertex{});
    for (auto& v : mVertices)
        v.faces.reserve(5);
    return Run();
}

const vl::Vec3* MeshFaceReducer::Corners(std::int32_t f, vl::Vec3 out[3]) const {
    const auto& face = mGeometry->faces[std::size_t(f)];
    for (int k = 0; k < 3; ++k)
        out[k] = P(face.v[std::size_t(k)]);
    return out;
}

vl::Plane MeshFaceReducer::FacePlane(std::int32_t f) const {
    vl::Vec3 c[3];
    Corners(f, c);
    return vl::PlaneNormalize(vl::PlaneFromPoints(c[0], c[1], c[2]));
}

MeshFaceReducer::Quadric MeshFaceReducer::FaceQuadric(std::int32_t f) const {
    vl::Vec3 c[3];
    Corners(f, c);
    const float area = TriangleArea(c[0], c[1], c[2], true);
    return Quadric::FromPlane(FacePlane(f), double(area) / 3.0);
}

vl::Plane MeshFaceReducer::ConstraintPlaneThroughEdge(std::int32_t f, std::int32_t a, std::int32_t b) const {
    vl::Vec3 c[3];
    Corners(f, c);
    const vl::Plane p = vl::PlaneFromPoints(c[0], c[1], c[2]);
    const vl::Vec3 n = vl::Vec3Normalize({p.a, p.b, p.c});
    return vl::PlaneNormalize(vl::PlaneFromPoints(P(a), P(b), P(a) + n * 1024.0f));
}

MeshFaceReducer::Quadric MeshFaceReducer::ComputeEdgeConstraint(std::int32_t a, std::int32_t b) const {
    Quadric q;
    const auto& fa = mVertices[std::size_t(a)].faces;
    const auto& fb = mVertices[std::size_t(b)].faces;
    std::vector<std::int32_t> common;
    std::set_intersection(fb.begin(), fb.end(), fa.begin(), fa.end(), std::back_inserter(common));
    if (common.empty())
        return q;
    bool constrained = common.size() == 1;
    if (!constrained) {
        const std::int32_t m0 = mGeometry->faces[std::size_t(common[0])].material;
        for (std::int32_t f : common)
            constrained = constrained || mGeometry->faces[std::size_t(f)].material != m0;
    }
    if (!constrained) {
        std::vector<vl::Vec3> normals;
        for (std::int32_t f : common) {
            const vl::Plane p = FacePlane(f);
            normals.push_back({p.a, p.b, p.c});
        }
        for (std::size_t i = 0; i < normals.size() && !constrained; ++i)
            for (std::size_t j = i + 1; j < normals.size() && !constrained; ++j)
                constrained = vl::Vec3Dot(normals[i], normals[j]) < -0.8660254037844386;
    }
    if (!constrained)
        return q;
    const vl::Vec3 d = P(a) - P(b);
    const float w = d.x * d.x + d.y * d.y + d.z * d.z;
    for (std::int32_t f : common)
        q += Quadric::FromPlane(ConstraintPlaneThroughEdge(f, a, b), w);
    return q;
}

void MeshFaceReducer::AccumulateVertexQuadric(std::int32_t v, Quadric& q) const {
    const ReducerVertex& rv = mVertices[std::size_t(v)];
    for (std::int32_t f : rv.faces)
        q += mFaceQuadrics[std::size_t(f)];
    for (std::int32_t u : rv.neighbours) {
        auto it = mEdges.find(EdgeKey(v, u));
        if (it != mEdges.end())
            q += it->second;
    }
}

bool MeshFaceReducer::IsPlacementValid(std::int32_t e1, std::int32_t e2, vl::Vec3 x) const {
    auto isEnd = [e1, e2](std::int32_t v) { return v == e1 || v == e2; };
    for (std::int32_t vk : {e1, e2}) {
        const vl::Vec3 o = P(vk);
        for (std::int32_t f : mVertices[std::size_t(vk)].faces) {
            const auto& c = mGeometry->faces[std::size_t(f)].v;
            std::int32_t s0, s1;
            if (isEnd(c[0])) {
                if (isEnd(c[1]) || isEnd(c[2]))
                    continue;
                s0 = c[1], s1 = c[2];
            } else if (isEnd(c[1])) {
                if (isEnd(c[2]))
                    continue;
                s0 = c[0], s1 = c[2];
            } else {
                s0 = c[0], s1 = c[1];
            }
            const vl::Plane p = ConstraintPlaneThroughEdge(f, std::min(s0, s1), std::max(s0, s1));
            const float dOld = vl::PlaneDotCoord(p, o), dNew = vl::PlaneDotCoord(p, x);
            if ((dOld < 0 && dNew > 0) || (dOld > 0 && dNew < 0))
                return false;
        }
    }
    return true;
}

double MeshFaceReducer::PlaceCollapse(std::int32_t e1, std::int32_t e2, const Quadric& q, vl::Vec3& x) const {
    double cost = -1;
    double opt[3];
    if (q.OptimalPoint(opt)) {
        x = {float(opt[0]), float(opt[1]), float(opt[2])};
        cost = q.Evaluate(x);
        if (!IsPlacementValid(e1, e2, x))
            cost = -1;
    }
    for (std::int32_t e : {e1, e2}) {
        const double r = q.Evaluate(P(e));
        if ((r <= cost || cost == -1) && IsPlacementValid(e1, e2, P(e))) {
            cost = r;
            x = P(e);
        }
    }
    if (cost < 0) {
        x = (P(e1) + P(e2)) * 0.5f;
        cost = q.Evaluate(x);
        if (!IsPlacementValid(e1, e2, x)) {
            cost = -1;
            const vl::Vec3 d = P(e2) - P(e1);
            for (float t = 0.1f; t <= 1.0f; t += 0.1f) {
                x = P(e1) + d * t;
                cost = q.Evaluate(x);
                if (IsPlacementValid(e1, e2, x))
                    break;
                cost = -1;
            }
        }
    }
    // Damaged positions (NaN) must not reach the ordered queue.
    if (cost < 0 || std::isnan(cost))
        cost = kUnplaceableCost;
    return cost;
}

void MeshFaceReducer::InsertQueue(const CollapseKey& key, vl::Vec3 x) {
    const std::uint64_t edge = EdgeKey(key.e1, key.e2);
    EraseQueueEntryForEdge(edge); // an edge has one entry at most
    mQueueIndex[edge] = mQueue.emplace(key, x).first;
}

void MeshFaceReducer::EraseQueueEntryForEdge(std::uint64_t edge) {
    auto it = mQueueIndex.find(edge);
    if (it == mQueueIndex.end())
        return;
    mQueue.erase(it->second);
    mQueueIndex.erase(it);
}

void MeshFaceReducer::QueueCandidate(std::int32_t e1, std::int32_t e2) {
    if (e1 > e2)
        std::swap(e1, e2);
    Quadric q;
    AccumulateVertexQuadric(e1, q);
    AccumulateVertexQuadric(e2, q);
    vl::Vec3 x;
    const double cost = PlaceCollapse(e1, e2, q, x);
    InsertQueue({cost, e1, e2}, x);
}

// ---- the run ----

std::int32_t MeshFaceReducer::Run() {
    W8ModelGeometry& g = *mGeometry;
    if (mParams.nDesiredFaceCount >= mFaceCount)
        return 0;
    mEdges.clear();
    mQueue.clear();
    mQueueIndex.clear();
    mVertexAlive.Resize(g.nVertexCount, true);
    mFaceAlive.Resize(mFaceCount, true);
    for (auto& v : mVertices) {
        v.faces.clear();
        v.neighbours.clear();
    }
    mPositions = g.positions.data();

    for (std::int32_t i = 0; i < mFaceCount; ++i) {
        mFaceQuadrics[std::size_t(i)] = FaceQuadric(i);
        const auto& c = g.faces[std::size_t(i)].v;
        for (int k = 0; k < 3; ++k) {
            ReducerVertex& rv = mVertices[std::size_t(c[std::size_t(k)])];
            if (rv.faces.empty() || rv.faces.back() != i)
                rv.faces.push_back(i);
            rv.neighbours.insert(c[std::size_t((k + 1) % 3)]);
            rv.neighbours.insert(c[std::size_t((k + 2) % 3)]);
            rv.neighbours.erase(c[std::size_t(k)]);
            mEdges.emplace(EdgeKey(c[std::size_t(k)], c[std::size_t((k + 1) % 3)]), Quadric{});
        }
    }
    for (auto& [key, q] : mEdges)
        q = ComputeEdgeConstraint(std::int32_t(key >> 32), std::int32_t(key & 0xFFFFFFFFu));
    for (const auto& [key, q] : mEdges)
        QueueCandidate(std::int32_t(key >> 32), std::int32_t(key & 0xFFFFFFFFu));

    std::uint64_t lastPopped = std::numeric_limits<std::uint64_t>::max();
    for (;;) {
        if (mProgress)
            mProgress(mFacesRemoved, mProgressUser);
        if (mFaceCount - mFacesRemoved <= mParams.nDesiredFaceCount || mQueue.empty())
            break;
        const auto first = mQueue.begin();
        const std::int32_t e1 = first->first.e1, e2 = first->first.e2;
        const vl::Vec3 x = first->second;
        const std::uint64_t edge = EdgeKey(e1, e2);
        if (edge == lastPopped)
            break;
        lastPopped = edge;
        EraseQueueEntryForEdge(edge);
        ClassifyAffectedFaces(e1, e2, x);
        if (!mParams.bKeepGeometry || CheckAreaChange()) {
            mEdges.erase(edge);
            ApplyCollapse(e1, e2, x);
            mFacesRemoved += mAffectedRemoved;
            mPositions[e1] = x;
            UpdateAfterCollapse(e1, e2);
            mVertexAlive.Set(e2, false);
            for (std::int32_t frame = 1; frame < g.nFrameCount; ++frame) {
                mPositions = g.positions.data() + std::size_t(frame) * std::size_t(g.nVertexCount);
                RecomputeInFrame(e1, e2);
            }
            mPositions = g.positions.data();
        } else {
            InsertQueue({kRefusedCost, e1, e2}, x);
        }
    }
    g.RemoveDeadFaces(mFaceAlive);
    g.RemoveDeadVertices(mVertexAlive);
    return mFacesRemoved > 0 ? 1 : 0;
}

vl::Vec2 MeshFaceReducer::TexCoordAtPointOfFace(std::int32_t f, std::int32_t e1, std::int32_t e2,
                                                vl::Vec3 x) const {
    const auto& face = mGeometry->faces[std::size_t(f)];
    auto onEdge = [&](int k) { return face.v[std::size_t(k)] == e1 || face.v[std::size_t(k)] == e2; };
    int order[3] = {1, 2, 0};
    if (onEdge(1))
        order[0] = 2, order[1] = 0, order[2] = 1;
    else if (onEdge(2))
        order[0] = 0, order[1] = 1, order[2] = 2;
    const auto v = [&](int k) { return P(face.v[std::size_t(order[k])]); };
    const auto uv = [&](int k) { return face.uv[std::size_t(order[k])]; };
    return TexCoordAtPoint(v(0), v(1), v(2), uv(0), uv(1), uv(2), x);
}

void MeshFaceReducer::ClassifyAffectedFaces(std::int32_t e1, std::int32_t e2, vl::Vec3 x) {
    mAffected.clear();
    mAffectedRemoved = 0;
    const auto& a = mVertices[std::size_t(e1)].faces;
    const auto& b = mVertices[std::size_t(e2)].faces;
    mAffected.reserve(a.size() + b.size());
    if (mParams.bUniformTexCoords)
        mUniformTexCoords.clear();
    constexpr std::int32_t kEnd = std::numeric_limits<std::int32_t>::max();
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const std::int32_t fa = i < a.size() ? a[i] : kEnd, fb = j < b.size() ? b[j] : kEnd;
        if (fa == fb) {
            if (mParams.bUniformTexCoords)
                mUniformTexCoords.emplace(mGeometry->faces[std::size_t(fa)].material,
                                          TexCoordAtPointOfFace(fa, e1, e2, x));
            mAffected.push_back({fa, true, 0});
            ++i, ++j;
            continue;
        }
        const std::int32_t f = std::min(fa, fb);
        (fa < fb ? i : j)++;
        vl::Vec3 c[3];
        Corners(f, c);
        const auto& v = mGeometry->faces[std::size_t(f)].v;
        for (int k = 0; k < 3; ++k)
            if (v[std::size_t(k)] == e1 || v[std::size_t(k)] == e2)
                c[k] = x;
        const float area = TriangleArea(c[0], c[1], c[2], true);
        mAffected.push_back({f, area < 1e-9f, area});
    }
    for (const auto& e : mAffected)
        mAffectedRemoved += e.removed ? 1 : 0;
}

bool MeshFaceReducer::CheckAreaChange() const {
    std::map<std::int32_t, std::pair<float, float>> areas; // material -> before, after
    for (const auto& e : mAffected) {
        vl::Vec3 c[3];
        Corners(e.face, c);
        auto& [before, after] = areas[mGeometry->faces[std::size_t(e.face)].material];
        before += TriangleArea(c[0], c[1], c[2], true);
        after += e.removed ? 0.0f : e.area;
    }
    for (const auto& [material, ba] : areas)
        if (std::fabs(ba.first - ba.second) > mParams.fMaxError)
            return false;
    return true;
}

void MeshFaceReducer::ApplyCollapse(std::int32_t e1, std::int32_t e2, vl::Vec3 x) {
    auto& faces1 = mVertices[std::size_t(e1)].faces;
    faces1.clear();
    mVertices[std::size_t(e2)].faces.clear();
    mRemovedVertices.clear();
    for (const auto& e : mAffected) {
        W8MeshFace& face = mGeometry->faces[std::size_t(e.face)];
        if (e.removed) {
            mFaceAlive.Set(e.face, false);
            for (auto c : face.v) {
                mRemovedVertices.insert(c);
                if (c != e1 && c != e2)
                    EraseFirstOccurrence(mVertices[std::size_t(c)].faces, e.face);
            }
            continue;
        }
        faces1.push_back(e.face);
        vl::Vec2 uv;
        auto it = mParams.bUniformTexCoords ? mUniformTexCoords.find(face.material) : mUniformTexCoords.end();
        if (it != mUniformTexCoords.end())
            uv = it->second;
        else
            uv = TexCoordAtPointOfFace(e.face, e1, e2, x);
        for (auto& c : face.v)
            if (c == e2) {
                c = e1;
                break;
            }
        for (int k = 0; k < 3; ++k)
            if (face.v[std::size_t(k)] == e1) {
                face.uv[std::size_t(k)] = uv;
                break;
            }
    }
}

void MeshFaceReducer::RemoveEdge(std::int32_t a, std::int32_t b) {
    const std::uint64_t edge = EdgeKey(a, b);
    mEdges.erase(edge);
    EraseQueueEntryForEdge(edge);
    mVertices[std::size_t(b)].neighbours.erase(a);
}

void MeshFaceReducer::PruneVertexEdges(std::int32_t v) {
    ReducerVertex& rv = mVertices[std::size_t(v)];
    if (rv.faces.empty()) {
        for (std::int32_t u : rv.neighbours)
            RemoveEdge(v, u);
        rv.neighbours.clear();
        return;
    }
    for (auto it = rv.neighbours.begin(); it != rv.neighbours.end();) {
        const std::int32_t u = *it;
        if (HaveCommonElement(rv.faces, mVertices[std::size_t(u)].faces)) {
            ++it;
            continue;
        }
        RemoveEdge(v, u);
        it = rv.neighbours.erase(it);
    }
}

void MeshFaceReducer::UpdateAfterCollapse(std::int32_t e1, std::int32_t e2) {
    ReducerVertex& v1 = mVertices[std::size_t(e1)];
    ReducerVertex& v2 = mVertices[std::size_t(e2)];
    v1.neighbours.erase(e2);
    v2.neighbours.erase(e1);
    std::vector<std::uint64_t> edgesOfE2;
    for (std::int32_t u : v2.neighbours) {
        const std::uint64_t old = EdgeKey(e2, u);
        edgesOfE2.push_back(old);
        mEdges.erase(old);
        mEdges.emplace(EdgeKey(e1, u), Quadric{});
        auto& nu = mVertices[std::size_t(u)].neighbours;
        nu.erase(e2);
        nu.insert(e1);
        v1.neighbours.insert(u);
    }
    v2.neighbours.clear();
    std::set<std::uint64_t> affected;
    for (std::int32_t u : v1.neighbours)
        for (std::int32_t w : mVertices[std::size_t(u)].neighbours)
            affected.insert(EdgeKey(u, w));
    for (std::int32_t v : mRemovedVertices)
        PruneVertexEdges(v);
    for (std::int32_t f : v1.faces)
        mFaceQuadrics[std::size_t(f)] = FaceQuadric(f);
    for (std::uint64_t edge : edgesOfE2)
        EraseQueueEntryForEdge(edge);
    for (std::uint64_t edge : affected)
        EraseQueueEntryForEdge(edge);
    for (auto it = affected.begin(); it != affected.end();) {
        auto e = mEdges.find(*it);
        if (e == mEdges.end()) {
            it = affected.erase(it);
            continue;
        }
        e->second = ComputeEdgeConstraint(std::int32_t(*it >> 32), std::int32_t(*it & 0xFFFFFFFFu));
        ++it;
    }
    for (std::uint64_t edge : affected)
        QueueCandidate(std::int32_t(edge >> 32), std::int32_t(edge & 0xFFFFFFFFu));
}

void MeshFaceReducer::RecomputeInFrame(std::int32_t e1, std::int32_t e2) {
    Quadric q;
    for (std::int32_t v : {e1, e2}) {
        const ReducerVertex& rv = mVertices[std::size_t(v)];
        for (std::int32_t f : rv.faces)
            q += FaceQuadric(f);
        for (std::int32_t u : rv.neighbours)
            q += ComputeEdgeConstraint(v, u);
    }
    vl::Vec3 x;
    PlaceCollapse(e1, e2, q, x);
    mPositions[e1] = x;
}
