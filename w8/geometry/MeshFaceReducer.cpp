#include "w8/geometry/MeshFaceReducer.h"

#include "w8/geometry/TriangleTests.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/W8ModelGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace {

// The bits of a cost as a float: a cost is never negative, so they order as an integer.
inline std::uint32_t CostKey(double cost) {
    const float f = float(cost);
    std::uint32_t bits = 0;
    if (f > 0)
        std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

constexpr double kUnplaceableCost = 1e16;
constexpr double kRefusedCost = 888888896.0;
// The key of an edge that cannot go: no cost's, those have the sign bit clear.
constexpr std::uint32_t kNever = ~0u;
constexpr std::int32_t kGone = -1; // the first corner of a face that vanished

inline vl::Vec3 Cross(vl::Vec3 a, vl::Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Dot(vl::Vec3 a, vl::Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline vl::Vec3 Sub(vl::Vec3 a, vl::Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline float Area(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c) {
    const vl::Vec3 n = Cross(Sub(b, a), Sub(c, a));
    return 0.5f * std::sqrt(Dot(n, n));
}

} // namespace

// ---- face lists ----

void MeshFaceReducer::FaceLists::Reset(std::span<const std::int32_t> room) {
    m_refs.resize(room.size());
    std::size_t total = 0;
    for (std::size_t v = 0; v < room.size(); ++v) {
        m_refs[v] = {total, 0, std::uint32_t(room[v])};
        total += std::size_t(room[v]);
    }
    MakePool(total);
}

void MeshFaceReducer::FaceLists::Empty(const BitArray& kept) {
    std::size_t total = 0;
    for (std::size_t v = 0; v < m_refs.size(); ++v) {
        const std::uint32_t room = kept.Get(std::int32_t(v)) ? m_refs[v].size : 0;
        m_refs[v] = {total, 0, room};
        total += room;
    }
    MakePool(total);
}

void MeshFaceReducer::FaceLists::MakePool(std::size_t total) {
    // Kept vertices' lists mostly outgrow their room and move to the end: room for that up front, so the
    // pool is not copied as it grows.
    m_pool.clear();
    m_pool.reserve(total * 3);
    m_pool.resize(total);
}

std::int32_t* MeshFaceReducer::FaceLists::Replace(std::int32_t v, std::size_t count) {
    Ref& r = m_refs[std::size_t(v)];
    if (count > r.room) {
        r.begin = m_pool.size();
        r.room = std::uint32_t(count);
        m_pool.resize(m_pool.size() + count);
    }
    r.size = std::uint32_t(count);
    return m_pool.data() + r.begin;
}

// ---- quadrics ----

// ---- set-up ----

// Moves the live faces to the front, in their order, so that a pass reads only them and close together.
void MeshFaceReducer::CompactFaces() {
    std::size_t kept = 0;
    for (std::size_t f = 0; f < m_faceStates.size(); ++f) {
        if (!m_faceAlive.Get(std::int32_t(f)))
            continue;
        m_faceStates[kept] = m_faceStates[f];
        m_texCoords[kept] = m_texCoords[f];
        m_faceOrigin[kept] = m_faceOrigin[f];
        m_startNormals[kept] = m_startNormals[f];
        ++kept;
    }
    m_faceStates.resize(kept);
    m_texCoords.resize(kept);
    m_faceOrigin.resize(kept);
    m_startNormals.resize(kept);
    m_faceAlive.Resize(std::int32_t(kept), true);
}

namespace {

// The owned types of a tuple of references.
template <typename T> struct Owned;
template <typename... T> struct Owned<std::tuple<T&...>> { using type = std::tuple<T...>; };

} // namespace

// Exchanges the working lists with those kept on this thread: taken before a run, given back after it.
void MeshFaceReducer::SwapWorkingLists() {
    auto lists = WorkingLists();
    static thread_local typename Owned<decltype(lists)>::type kept;
    std::apply(
        [&lists](auto&... keptList) {
            std::apply([&](auto&... list) { (std::swap(list, keptList), ...); }, lists);
        },
        kept);
}

void MeshFaceReducer::SetMesh(W8ModelGeometry* geometry) {
    m_geometry = geometry;
    m_faceCount = geometry ? std::int32_t(geometry->faces.size()) : 0;
}

std::int32_t MeshFaceReducer::Reduce(const FaceReductionParams& params) {
    m_params = params;
    if (!m_geometry)
        return 0;
    W8ModelGeometry& g = *m_geometry;
    // Faces naming missing vertices cannot be reduced safely; such a geometry is left alone.
    for (const auto& f : g.faces)
        for (auto c : f.v)
            if (c < 0 || c >= g.nVertexCount)
                return 0;
    if (g.nVertexCount < 0 || g.nFrameCount < 1 ||
        g.positions.size() != std::size_t(g.nFrameCount) * std::size_t(g.nVertexCount))
        return 0;
    m_faceCount = std::int32_t(g.faces.size());
    m_facesRemoved = 0;
    SwapWorkingLists();
    const std::int32_t result = Run(m_params.bTwoSided != 0);
    // Up to about 60 MB of them are kept for the next reduction; larger ones go.
    constexpr std::int32_t kKeptFaces = 300000;
    if (m_faceCount <= kKeptFaces)
        SwapWorkingLists();
    return result;
}

void MeshFaceReducer::Corners(std::int32_t f, vl::Vec3 out[3]) const {
    const auto& c = m_faceStates[std::size_t(f)].corners;
    for (int k = 0; k < 3; ++k)
        out[k] = P(c[std::size_t(k)]);
}

MeshFaceReducer::Quadric MeshFaceReducer::FaceQuadric(std::int32_t f) const {
    return FaceQuadric(f, FaceNormal(f));
}

MeshFaceReducer::Quadric MeshFaceReducer::FaceQuadric(std::int32_t f, vl::Vec3 n) const {
    // The face's plane from its (unnormalised) normal, weighted by a third of its area.
    const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
    if (!(length > 0))
        return Quadric{};
    // The unit plane's products weighted by length / 6 are those of the normal itself over 6 x length.
    const vl::Vec3 p0 = P(m_faceStates[std::size_t(f)].corners[0]);
    const double a = n.x, b = n.y, c = n.z, d = -(a * p0.x + b * p0.y + c * p0.z);
    const double w = 1.0 / (6.0 * length);
    Quadric q;
    q.q[0] = a * a * w;
    q.q[1] = a * b * w;
    q.q[2] = a * c * w;
    q.q[3] = a * d * w;
    q.q[4] = b * b * w;
    q.q[5] = b * c * w;
    q.q[6] = b * d * w;
    q.q[7] = c * c * w;
    q.q[8] = c * d * w;
    q.q[9] = d * d * w;
    return q;
}

// The quadrics of two faces, each as FaceQuadric gives it from the face's cached normal: the same
// operations in the two halves of packed doubles.
void MeshFaceReducer::FaceQuadricPair(std::int32_t f, std::int32_t g, Quadric& qf, Quadric& qg) const {
#if defined(__SSE2__)
    const FaceState& sf = m_faceStates[std::size_t(f)];
    const FaceState& sg = m_faceStates[std::size_t(g)];
    const vl::Vec3 pf = P(sf.corners[0]), pg = P(sg.corners[0]);
    const auto pair = [](float lo, float hi) { return _mm_set_pd(double(hi), double(lo)); };
    const auto mul = [](__m128d a, __m128d b) { return _mm_mul_pd(a, b); };
    const auto add = [](__m128d a, __m128d b) { return _mm_add_pd(a, b); };
    const __m128d a = pair(sf.normal.x, sg.normal.x), b = pair(sf.normal.y, sg.normal.y),
                  c = pair(sf.normal.z, sg.normal.z);
    const __m128d length = _mm_sqrt_pd(add(add(mul(a, a), mul(b, b)), mul(c, c)));
    const __m128d sum =
        add(add(mul(a, pair(pf.x, pg.x)), mul(b, pair(pf.y, pg.y))), mul(c, pair(pf.z, pg.z)));
    const __m128d d = _mm_xor_pd(sum, _mm_set1_pd(-0.0));
    const __m128d w = _mm_div_pd(_mm_set1_pd(1.0), mul(_mm_set1_pd(6.0), length));
    const __m128d some = _mm_cmpgt_pd(length, _mm_setzero_pd()); // a face of no area adds nothing
    const __m128d x[10][2] = {{a, a}, {a, b}, {a, c}, {a, d}, {b, b}, {b, c}, {b, d}, {c, c}, {c, d}, {d, d}};
    for (int k = 0; k < 10; k += 2) {
        const __m128d lo = _mm_and_pd(mul(mul(x[k][0], x[k][1]), w), some);
        const __m128d hi = _mm_and_pd(mul(mul(x[k + 1][0], x[k + 1][1]), w), some);
        _mm_store_pd(qf.q + k, _mm_unpacklo_pd(lo, hi));
        _mm_store_pd(qg.q + k, _mm_unpackhi_pd(lo, hi));
    }
#else
    qf = FaceQuadric(f, m_faceStates[std::size_t(f)].normal);
    qg = FaceQuadric(g, m_faceStates[std::size_t(g)].normal);
#endif
}

// Adds the face and its quadric to each of its corners once.
void MeshFaceReducer::AddFaceQuadric(std::int32_t f, const Quadric& q) {
    const auto& c = m_faceStates[std::size_t(f)].corners;
    for (int k = 0; k < 3; ++k) {
        const std::int32_t v = c[std::size_t(k)];
        if ((k > 0 && v == c[0]) || (k > 1 && v == c[1]))
            continue;
        m_vertexQuadrics[std::size_t(v)] += q;
        m_vertexFaces.Append(v, f);
    }
}

void MeshFaceReducer::GatherFace(std::int32_t f, const Quadric& q) {
    const auto& c = m_faceStates[std::size_t(f)].corners;
    for (int k = 0; k < 3; ++k) {
        const std::int32_t v = c[std::size_t(k)];
        if ((k > 0 && v == c[0]) || (k > 1 && v == c[1]))
            continue;
        m_vertexFaces.Append(v, f);
        Quadric& vq = m_vertexQuadrics[std::size_t(v)];
        if (m_quadricPass[std::size_t(v)] == m_pass) {
            vq += q;
            continue;
        }
        m_quadricPass[std::size_t(v)] = m_pass;
        vq = q;
        if (const std::int32_t e = m_edgeQuadricOf[std::size_t(v)]; e >= 0)
            vq += m_edgeQuadrics[std::size_t(e)];
    }
}

MeshFaceReducer::Quadric& MeshFaceReducer::EdgeQuadric(std::int32_t v) {
    std::int32_t& e = m_edgeQuadricOf[std::size_t(v)];
    if (e < 0) {
        e = std::int32_t(m_edgeQuadrics.size());
        m_edgeQuadrics.emplace_back();
    }
    return m_edgeQuadrics[std::size_t(e)];
}

bool MeshFaceReducer::IsConstrainedEdge(std::int32_t a, std::int32_t b,
                                        std::vector<std::int32_t>& common) const {
    // The live faces of a that hold b (a face is in the lists of all its corners).
    common.clear();
    for (const std::int32_t f : m_vertexFaces[a]) {
        const auto& c = m_faceStates[std::size_t(f)].corners;
        if ((c[0] == b || c[1] == b || c[2] == b) && m_faceAlive.Get(f))
            common.push_back(f);
    }
    return IsConstrainedBetween(common);
}

bool MeshFaceReducer::IsConstrainedBetween(std::span<const std::int32_t> common) const {
    if (common.empty())
        return false;
    if (common.size() == 1)
        return true; // a boundary
    const std::int32_t m0 = m_faceStates[std::size_t(common[0])].material;
    for (std::int32_t f : common)
        if (m_faceStates[std::size_t(f)].material != m0)
            return true; // a material seam
    // Faces of one material folded back on each other by more than 150 degrees.
    auto normal = [&](std::int32_t f) {
        return m_normalsCurrent ? m_faceStates[std::size_t(f)].normal : FaceNormal(f);
    };
    auto folded = [](vl::Vec3 ni, vl::Vec3 nj) {
        const float dot = Dot(ni, nj);
        if (!(dot < 0))
            return false; // most pairs: within 90 degrees
        const double cosine = double(dot);
        return cosine * cosine > 0.75 * double(Dot(ni, ni)) * double(Dot(nj, nj));
    };
    if (common.size() == 2) // an inner edge: the usual case
        return folded(normal(common[0]), normal(common[1]));
    for (std::size_t i = 0; i < common.size(); ++i) {
        const vl::Vec3 ni = normal(common[i]);
        for (std::size_t j = i + 1; j < common.size(); ++j) {
            if (folded(ni, normal(common[j])))
                return true;
        }
    }
    return false;
}

// Planes through the edge, upright on each face that holds it, weighted by the edge's squared length.
MeshFaceReducer::Quadric MeshFaceReducer::EdgeConstraint(std::int32_t a, std::int32_t b,
                                                         std::span<const std::int32_t> common) const {
    Quadric q;
    const vl::Vec3 d = P(a) - P(b);
    const float w = d.x * d.x + d.y * d.y + d.z * d.z;
    for (std::int32_t f : common) {
        vl::Vec3 c[3];
        Corners(f, c);
        const vl::Plane p = vl::PlaneFromPoints(c[0], c[1], c[2]);
        const vl::Vec3 n = vl::Vec3Normalize({p.a, p.b, p.c});
        q += Quadric::FromPlane(vl::PlaneNormalize(vl::PlaneFromPoints(P(a), P(b), P(a) + n * 1024.0f)), w);
    }
    return q;
}

// A vertex on a boundary, seam or fold keeps its place or slides along its constrained edges, so the
// outline of the model never moves inwards.
MeshFaceReducer::Freedom MeshFaceReducer::CollapseFreedom(std::int32_t e1, std::int32_t e2) {
    const bool c1 = m_constrained[std::size_t(e1)] != 0, c2 = m_constrained[std::size_t(e2)] != 0;
    if (!c1 && !c2)
        return Freedom::Free;
    if (c1 != c2)
        return c1 ? Freedom::OnE1 : Freedom::OnE2;
    return IsConstrainedEdge(e1, e2, m_common) ? Freedom::OnEnds : Freedom::Never;
}

bool MeshFaceReducer::TurnsOver(std::int32_t f, vl::Vec3 n, vl::Vec3 now) const {
    return Dot(n, now) < 0 || Dot(n, m_startNormals[std::size_t(f)]) < 0;
}

bool MeshFaceReducer::IsPlacementValid(std::int32_t e1, std::int32_t e2, vl::Vec3 x) const {
    auto isEnd = [e1, e2](std::int32_t v) { return v == e1 || v == e2; };
    for (std::int32_t vk : {e1, e2}) {
        const vl::Vec3 o = P(vk);
        if (o == x)
            continue; // the faces of an end that stays where it is do not move
        for (std::int32_t f : m_vertexFaces[vk]) {
            if (!m_faceAlive.Get(f))
                continue;
            const auto& c = m_faceStates[std::size_t(f)].corners;
            if (int(isEnd(c[0])) + int(isEnd(c[1])) + int(isEnd(c[2])) != 1)
                continue; // a face that vanishes, or one holding an end twice
            // The face turns over when its normal turns against the one it had, or in frame 0 (where the
            // cached normals are current) against the one it had at the start.
            vl::Vec3 p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = c[std::size_t(k)] == vk ? x : P(c[std::size_t(k)]);
            const vl::Vec3 n = Cross(Sub(p[1], p[0]), Sub(p[2], p[0]));
            if (m_normalsCurrent ? TurnsOver(f, n, m_faceStates[std::size_t(f)].normal)
                                 : Dot(n, FaceNormal(f)) < 0)
                return false;
        }
    }
    return true;
}

double MeshFaceReducer::PlaceCollapse(std::int32_t e1, std::int32_t e2, Freedom freedom, const Quadric& q,
                                      vl::Vec3& x, bool checked) const {
    // Unchecked, the best place is taken as if no face could turn over: its cost is never above the
    // checked one, so the heap still yields the cheapest collapse once the place is checked when popped.
    auto valid = [&](vl::Vec3 p) { return !checked || IsPlacementValid(e1, e2, p); };
    double cost = -1;
    if (freedom == Freedom::OnE1 || freedom == Freedom::OnE2) {
        x = P(freedom == Freedom::OnE1 ? e1 : e2);
        cost = valid(x) ? q.Evaluate(x) : -1;
    } else if (freedom == Freedom::OnEnds) {
        x = P(e2);
        for (std::int32_t e : {e1, e2}) {
            const double r = q.Evaluate(P(e));
            if ((r <= cost || cost == -1) && valid(P(e))) {
                cost = r;
                x = P(e);
            }
        }
    } else {
        double opt[3];
        if (q.OptimalPoint(opt)) {
            x = {float(opt[0]), float(opt[1]), float(opt[2])};
            cost = q.Evaluate(x);
            if (!valid(x))
                cost = -1;
        }
        for (std::int32_t e : {e1, e2}) {
            const double r = q.Evaluate(P(e));
            if ((r <= cost || cost == -1) && valid(P(e))) {
                cost = r;
                x = P(e);
            }
        }
        if (cost < 0) {
            x = (P(e1) + P(e2)) * 0.5f;
            cost = q.Evaluate(x);
            if (!valid(x)) {
                cost = -1;
                const vl::Vec3 d = P(e2) - P(e1);
                for (float t = 0.1f; t <= 1.0f; t += 0.1f) {
                    x = P(e1) + d * t;
                    cost = q.Evaluate(x);
                    if (valid(x))
                        break;
                    cost = -1;
                }
            }
        }
    }
    // Damaged positions (NaN) must not reach the ordered queue.
    if (cost < 0 || std::isnan(cost))
        cost = kUnplaceableCost;
    return cost;
}

vl::Vec3 MeshFaceReducer::FaceNormal(std::int32_t f) const {
    const auto& c = m_faceStates[std::size_t(f)].corners;
    const vl::Vec3 p0 = P(c[0]);
    return Cross(Sub(P(c[1]), p0), Sub(P(c[2]), p0));
}

// PlaceCollapse without the face-flip test, for pricing every edge: the same places and costs.
double MeshFaceReducer::PriceCollapse(std::int32_t e1, std::int32_t e2, Freedom freedom, const Quadric& q,
                                      vl::Vec3& x) const {
    const vl::Vec3 p1 = P(e1), p2 = P(e2);
    double cost = -1;
    if (freedom == Freedom::OnE1 || freedom == Freedom::OnE2) {
        x = freedom == Freedom::OnE1 ? p1 : p2;
        cost = q.Evaluate(x);
    } else {
        double opt[3];
        x = p2;
        if (freedom == Freedom::Free && q.OptimalPoint(opt)) {
            x = {float(opt[0]), float(opt[1]), float(opt[2])};
            cost = q.ErrorAtOptimum(opt);
        }
        double r1, r2;
        q.Evaluate2(p1, p2, r1, r2);
        if (r1 <= cost || cost == -1) {
            cost = r1;
            x = p1;
        }
        if (r2 <= cost || cost == -1) {
            cost = r2;
            x = p2;
        }
        if (freedom == Freedom::Free && cost < 0) {
            x = (p1 + p2) * 0.5f;
            cost = q.Evaluate(x);
        }
    }
    if (cost < 0 || std::isnan(cost))
        cost = kUnplaceableCost;
    return cost;
}

// The cost of collapsing the edge (v, u), v below u, as the bits of a float; false when it cannot go.
bool MeshFaceReducer::PriceEdge(std::int32_t v, std::int32_t u, std::uint32_t& key) {
    const Freedom freedom = !m_constrained[std::size_t(v)] && !m_constrained[std::size_t(u)]
                                ? Freedom::Free
                                : CollapseFreedom(v, u);
    if (freedom == Freedom::Never)
        return false;
    const Quadric q = m_vertexQuadrics[std::size_t(v)] + m_vertexQuadrics[std::size_t(u)];
    // A free edge with an optimum costs what the optimum does: neither end can cost less (only the place
    // of the collapse, chosen when it is made, may then fall on an end).
    double opt[3];
    if (freedom == Freedom::Free && q.OptimalPoint(opt)) {
        const double cost = q.ErrorAtOptimum(opt);
        if (!std::isnan(cost)) {
            key = CostKey(cost);
            return true;
        }
    }
    vl::Vec3 x;
    key = CostKey(PriceCollapse(v, u, freedom, q, x));
    return true;
}

// Two free edges (neither end constrained) priced at once, each as PriceEdge does, with the same operations
// in the two halves of packed doubles: their optima and the errors there. An edge without an optimum, or
// whose error there is not a number, is priced by PriceEdge alone.
void MeshFaceReducer::PriceFreePair(std::size_t i, std::size_t j) {
    const Candidate ci = m_edges[i], cj = m_edges[j];
#if defined(__SSE2__)
    const Quadric qi = m_vertexQuadrics[std::size_t(ci.e1)] + m_vertexQuadrics[std::size_t(ci.e2)];
    const Quadric qj = m_vertexQuadrics[std::size_t(cj.e1)] + m_vertexQuadrics[std::size_t(cj.e2)];
    // Element k of both quadrics side by side.
    __m128d q[10];
    for (int k = 0; k < 10; k += 2) {
        const __m128d a = _mm_load_pd(qi.q + k), b = _mm_load_pd(qj.q + k);
        q[k] = _mm_unpacklo_pd(a, b);
        q[k + 1] = _mm_unpackhi_pd(a, b);
    }
    const auto mul = [](__m128d a, __m128d b) { return _mm_mul_pd(a, b); };
    const auto add = [](__m128d a, __m128d b) { return _mm_add_pd(a, b); };
    const auto sub = [](__m128d a, __m128d b) { return _mm_sub_pd(a, b); };
    // Quadric::OptimalPoint and ErrorAtOptimum, operation for operation.
    const __m128d a = q[0], b = q[1], c = q[2], e = q[4], f = q[5], h = q[7];
    const __m128d ca = sub(mul(e, h), mul(f, f)), cb = sub(mul(c, f), mul(b, h)),
                  cc = sub(mul(b, f), mul(c, e));
    const __m128d det = add(add(mul(a, ca), mul(b, cb)), mul(c, cc));
    const __m128d ce = sub(mul(a, h), mul(c, c)), cf = sub(mul(b, c), mul(a, f)),
                  ch = sub(mul(a, e), mul(b, b));
    const __m128d x = q[3], y = q[6], z = q[8];
    const __m128d s = _mm_div_pd(_mm_set1_pd(-1.0), det);
    const __m128d p0 = mul(add(add(mul(ca, x), mul(cb, y)), mul(cc, z)), s);
    const __m128d p1 = mul(add(add(mul(cb, x), mul(ce, y)), mul(cf, z)), s);
    const __m128d p2 = mul(add(add(mul(cc, x), mul(cf, y)), mul(ch, z)), s);
    const __m128d v = add(add(add(q[9], mul(x, p0)), mul(y, p1)), mul(z, p2));
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d error = _mm_and_pd(v, absMask);
    const __m128d solved = _mm_cmpgt_pd(_mm_and_pd(det, absMask), _mm_set1_pd(1e-12));
    const int usable = _mm_movemask_pd(_mm_and_pd(solved, _mm_cmpord_pd(error, error)));
    alignas(16) double cost[2];
    _mm_store_pd(cost, error);
    if (usable & 1)
        m_costKeys[i] = CostKey(cost[0]);
    else
        PriceEdge(ci.e1, ci.e2, m_costKeys[i]);
    if (usable & 2)
        m_costKeys[j] = CostKey(cost[1]);
    else
        PriceEdge(cj.e1, cj.e2, m_costKeys[j]);
#else
    PriceEdge(ci.e1, ci.e2, m_costKeys[i]);
    PriceEdge(cj.e1, cj.e2, m_costKeys[j]);
#endif
}

// Prices every edge into m_costKeys, those that cannot go at kNever, and counts the keys by their top bits;
// gives how many can go.
std::size_t MeshFaceReducer::PriceCandidates() {
    const std::size_t n = m_edges.size();
    m_costKeys.resize(n);
    std::fill(std::begin(m_keyTops), std::end(m_keyTops), 0u);
    const auto count = [this](std::size_t i) { ++m_keyTops[m_costKeys[i] >> kKeyTopShift]; };
    std::size_t waiting = n; // a free edge waiting for another to be priced with
    for (std::size_t i = 0; i < n; ++i) {
        const Candidate c = m_edges[i];
        if (m_constrained[std::size_t(c.e1)] || m_constrained[std::size_t(c.e2)]) {
            if (!PriceEdge(c.e1, c.e2, m_costKeys[i]))
                m_costKeys[i] = kNever;
            count(i);
        } else if (waiting == n) {
            waiting = i;
        } else {
            PriceFreePair(waiting, i);
            count(waiting);
            count(i);
            waiting = n;
        }
    }
    if (waiting != n) {
        PriceEdge(m_edges[waiting].e1, m_edges[waiting].e2, m_costKeys[waiting]); // free: it can go
        count(waiting);
    }
    return n - m_keyTops[kNever >> kKeyTopShift]; // no cost has those top bits
}

// The edges after a pass: an end that went is replaced by the end it went into. An edge that the collapse
// took, or one from the gone end to a corner of a face that vanished with it (the kept end's edge to that
// corner is listed already), is dropped. Every edge of the mesh is one of them, in the order of the edges
// it came from.
void MeshFaceReducer::CarryEdgesOver() {
    const std::int32_t* into = m_mergedInto.data();
    const auto* thirds = m_goneThirds.data();
    Candidate* edges = m_edges.data();
    const std::size_t n = m_edges.size();
    std::size_t kept = 0;
    // Without branches: in the first passes about half the edges lose an end, which no guess gets right.
    for (std::size_t i = 0; i < n; ++i) {
        const Candidate c = edges[i];
        const std::int32_t intoA = into[c.e1], intoB = into[c.e2];
        const std::int32_t a = intoA < 0 ? c.e1 : intoA, b = intoB < 0 ? c.e2 : intoB;
        // The face (gone end, its kept end, x) vanished: the edge from the kept end to x is listed already,
        // x being the other end either as it was or as it is now. (The thirds of an end still there are
        // those of an earlier pass or run: not asked.)
        const auto thirdOf = [](const std::array<std::int32_t, 2>& third, std::int32_t x, std::int32_t y) {
            return int(third[0] == x) | int(third[1] == x) | int(third[0] == y) | int(third[1] == y);
        };
        const int drop = int(a == b) | (int(intoA >= 0) & thirdOf(thirds[c.e1], c.e2, b)) |
                         (int(intoB >= 0) & thirdOf(thirds[c.e2], c.e1, a));
        edges[kept] = {std::min(a, b), std::max(a, b)};
        kept += std::size_t(1 - drop);
    }
    m_edges.resize(kept);
}

void MeshFaceReducer::CollectNeighbours(std::int32_t v) {
    m_neighbours.clear();
    for (std::int32_t f : m_vertexFaces[v])
        for (std::int32_t c : m_faceStates[std::size_t(f)].corners)
            if (c != v && m_faceAlive.Get(f) &&
                std::find(m_neighbours.begin(), m_neighbours.end(), c) == m_neighbours.end())
                m_neighbours.push_back(c); // a handful: a linear search beats sorting
}

// The k-th smallest cost (k from 1), as rounded to a float: the counts of the keys' top bits tell which keys
// hold it, and only those are ordered.
double MeshFaceReducer::KthCost(std::size_t k) {
    std::uint32_t top = 0;
    std::size_t below = 0;
    while (below + m_keyTops[top] < k)
        below += m_keyTops[top++];
    std::vector<std::uint32_t>& keys = m_keyScratch;
    keys.clear();
    for (const std::uint32_t key : m_costKeys)
        if (key >> kKeyTopShift == top)
            keys.push_back(key);
    const auto kth = keys.begin() + std::ptrdiff_t(k - below - 1);
    std::nth_element(keys.begin(), kth, keys.end());
    float cost = 0;
    std::memcpy(&cost, &*kth, sizeof cost);
    return cost;
}

// The candidates costing at most the bar, by cost, equal costs in the order they were made in (edge order):
// a stable radix sort by the cost rounded to a float, eleven bits at a time.
void MeshFaceReducer::SortCandidatesUpTo(double bar) {
    constexpr int kBits = 11, kDigits = 3;
    constexpr std::uint32_t kMask = (1u << kBits) - 1;
    m_order.clear();
    std::uint32_t counts[kDigits][kMask + 1] = {};
    const std::uint32_t barKey = CostKey(bar);
    for (std::size_t i = 0; i < m_costKeys.size(); ++i) {
        const std::uint32_t bits = m_costKeys[i];
        if (bits > barKey)
            continue;
        m_order.push_back({bits, m_edges[i]});
        for (int d = 0; d < kDigits; ++d)
            ++counts[d][(bits >> (d * kBits)) & kMask];
    }
    const std::size_t n = m_order.size();
    m_orderScratch.resize(n);
    for (int d = 0; d < kDigits; ++d) {
        std::uint32_t* count = counts[d];
        if (n == 0 || count[(m_order[0].key >> (d * kBits)) & kMask] == n)
            continue; // every key has the same digit here
        std::uint32_t sum = 0;
        for (std::uint32_t b = 0; b <= kMask; ++b) {
            const std::uint32_t c = count[b];
            count[b] = sum;
            sum += c;
        }
        for (const SortKey& k : m_order)
            m_orderScratch[count[(k.key >> (d * kBits)) & kMask]++] = k;
        m_order.swap(m_orderScratch);
    }
}

// ---- the run ----

// Whether the vertex may hold two faces turned against each other (170 degrees or more apart), from the face
// normals of the set-up: at most vertices all faces lie within 84 degrees of the first, so no two are that
// far apart. Faces of no area have no side (a square of 0; every other normal squares to more than 1e-30
// here, see HasUnjudgedNormal).
bool MeshFaceReducer::MayHaveOpposedFaces(std::span<const std::int32_t> faces) const {
    constexpr float kCos84Squared = 0.0109262f;
    std::size_t i = 0;
    while (i < faces.size() && m_faceStates[std::size_t(faces[i])].normalSquare == 0)
        ++i;
    if (i == faces.size())
        return false;
    const vl::Vec3 first = m_faceStates[std::size_t(faces[i])].normal;
    const float firstSquare = m_faceStates[std::size_t(faces[i])].normalSquare;
    for (++i; i < faces.size(); ++i) {
        const FaceState& state = m_faceStates[std::size_t(faces[i])];
        if (state.normalSquare == 0)
            continue;
        const float d = Dot(first, state.normal);
        if (!(d > 0 && d * d > kCos84Squared * firstSquare * state.normalSquare))
            return true;
    }
    return false;
}

// A normal too short to square, or not finite, is not judged by MayHaveOpposedFaces: its face may be
// turned any way.
bool MeshFaceReducer::HasUnjudgedNormal(const FaceState& state) {
    const vl::Vec3 n = state.normal;
    return (n.x != 0 || n.y != 0 || n.z != 0) &&
           (!(state.normalSquare > 1e-30f) || !std::isfinite(state.normalSquare));
}

std::int32_t MeshFaceReducer::Run(bool separateOpposed) {
    W8ModelGeometry& g = *m_geometry;
    if (m_params.nDesiredFaceCount >= m_faceCount)
        return 0;
    const std::size_t vertexCount = std::size_t(g.nVertexCount);
    m_vertexAlive.Resize(g.nVertexCount, true);
    m_faceAlive.Resize(m_faceCount, true);
    m_faceStates.resize(std::size_t(m_faceCount));
    m_texCoords.resize(std::size_t(m_faceCount));
    m_faceOrigin.resize(std::size_t(m_faceCount));
    m_startNormals.resize(std::size_t(m_faceCount));
    m_workPositions.assign(g.positions.begin(), g.positions.end());
    m_positions = m_workPositions.data();
    // Each face's state, and room in each vertex's list for the faces at it. Two faces turned against each
    // other at a vertex get vertices of their own first; the normals and the walk over each vertex's faces
    // below tell at once that most geometries have none.
    m_degree.assign(vertexCount, 0);
    bool mayHaveOpposed = false;
    for (std::int32_t i = 0; i < m_faceCount; ++i) {
        const W8MeshFace& face = g.faces[std::size_t(i)];
        FaceState& state = m_faceStates[std::size_t(i)];
        state.corners = face.v;
        state.material = face.material;
        m_texCoords[std::size_t(i)] = face.uv;
        m_faceOrigin[std::size_t(i)] = i;
        for (auto c : face.v)
            ++m_degree[std::size_t(c)];
        state.normal = FaceNormal(i);
        state.normalSquare = Dot(state.normal, state.normal);
        m_startNormals[std::size_t(i)] = state.normal;
        mayHaveOpposed = mayHaveOpposed || HasUnjudgedNormal(state);
    }
    m_normalsCurrent = true;
    m_vertexFaces.Reset(m_degree);
    m_vertexQuadrics.assign(vertexCount, Quadric{});
    m_edgeQuadricOf.assign(vertexCount, -1);
    m_edgeQuadrics.clear();
    m_quadricPass.assign(vertexCount, 0);
    m_pass = 0;
    m_constrained.assign(vertexCount, 0);
    ForEachFaceQuadric([this](std::int32_t f, const Quadric& q) { AddFaceQuadric(f, q); });
    // Every edge once, from its lower end: the faces around a, grouped by their corners above a, give
    // each edge's faces in ascending order.
    auto& above = m_above;
    auto& common = m_common;
    m_edges.clear();
    m_edges.reserve(std::size_t(m_faceCount) * 3); // at most three edges a face
    for (std::int32_t a = 0; a < g.nVertexCount; ++a) {
        if (separateOpposed && !mayHaveOpposed)
            mayHaveOpposed = MayHaveOpposedFaces(m_vertexFaces[a]);
        above.clear();
        for (std::int32_t f : m_vertexFaces[a]) {
            const auto& c = m_faceStates[std::size_t(f)].corners;
            for (int k = 0; k < 3; ++k)
                if (c[std::size_t(k)] > a && (k == 0 || c[std::size_t(k)] != c[0]) && (k < 2 || c[2] != c[1]))
                    above.emplace_back(c[std::size_t(k)], f);
        }
        for (std::size_t i = 1; i < above.size(); ++i) { // a handful: sorted by insertion, stably
            const auto e = above[i];
            std::size_t j = i;
            for (; j > 0 && above[j - 1].first > e.first; --j)
                above[j] = above[j - 1];
            above[j] = e;
        }
        for (std::size_t i = 0; i < above.size();) {
            const std::int32_t b = above[i].first;
            m_edges.push_back({a, b});
            common.clear();
            for (; i < above.size() && above[i].first == b; ++i)
                common.push_back(above[i].second);
            if (!IsConstrainedBetween(common))
                continue;
            const Quadric q = EdgeConstraint(a, b, common);
            EdgeQuadric(a) += q;
            EdgeQuadric(b) += q;
            m_vertexQuadrics[std::size_t(a)] += q;
            m_vertexQuadrics[std::size_t(b)] += q;
            m_constrained[std::size_t(a)] = m_constrained[std::size_t(b)] = 1;
        }
    }
    if (separateOpposed && mayHaveOpposed && g.SeparateOpposedFaces()) {
        m_faceCount = std::int32_t(g.faces.size());
        return Run(false);
    }
    // Collapses go in passes over the candidates sorted by cost. Within a pass a vertex that was kept by a
    // collapse is not touched again (its quadric changed, so the costs of its edges are stale), and the
    // pass ends at costs well above those of the collapses still needed; the next pass prices every edge
    // anew.
    auto& locked = m_locked;
    locked.assign(vertexCount, 0);
    m_partner.assign(vertexCount, -1);
    bool firstPass = true;
    // The first pass prices every edge: room for all of them at once, so the lists never move.
    const std::size_t edgeCount = m_edges.size();
    m_mergedInto.assign(vertexCount, -1);
    m_goneThirds.resize(vertexCount);
    for (auto* list : {&m_order, &m_orderScratch})
        list->reserve(edgeCount);
    m_costKeys.reserve(edgeCount);
    for (;;) {
        if (m_faceCount - m_facesRemoved <= m_params.nDesiredFaceCount)
            break;
        m_costKeys.clear();
        // The first pass prices the edges met above, now that the quadrics of their ends are complete.
        const bool laterPass = !firstPass;
        firstPass = false;
        if (laterPass) {
            // The surface as it is now, and the outline and seams as they were. The faces of each vertex are
            // listed anew with them, in vertex order and without the faces that vanished: the lists of the
            // kept vertices moved to the end of the pool, and the third corners' lists kept their gone faces,
            // so a later pass would otherwise read more and more memory all over for each collapse.
            ++m_pass;
            CompactFaces();
            m_vertexFaces.Empty(m_vertexAlive);
            ForEachFaceQuadric([this](std::int32_t f, const Quadric& q) { GatherFace(f, q); });
            CarryEdgesOver();
        }
        const std::size_t candidates = PriceCandidates();
        if (candidates == 0)
            break;
        // About two faces go with each collapse: the cost of the last collapse still needed sets the bar.
        const std::size_t needed = std::size_t(
            std::max<std::int32_t>(1, (m_faceCount - m_facesRemoved - m_params.nDesiredFaceCount + 1) / 2));
        const double threshold = KthCost(std::min(needed, candidates)) * 1.75;
        // The walk takes the candidates under the bar by cost, each whose ends no earlier one took, until
        // their faces (about two each) would reach the desired count. Those collapses touch no common
        // vertex, so they are then made in the order of their kept vertex: the mesh is read front to back
        // instead of all over.
        SortCandidatesUpTo(threshold);
        std::fill(locked.begin(), locked.end(), 0);
        // A few spares follow, made only when some collapses took one face only: a pass for the last
        // handful would price every edge again.
        std::int32_t toRemove = m_faceCount - m_facesRemoved - m_params.nDesiredFaceCount;
        std::int32_t spare = 2 + toRemove / 32;
        m_spares.clear();
        for (std::size_t w = 0; w < m_order.size(); ++w) {
            if (toRemove <= 0 && spare <= 0)
                break;
            const Candidate c = m_order[w].edge;
            if (locked[std::size_t(c.e1)] || locked[std::size_t(c.e2)])
                continue;
            locked[std::size_t(c.e1)] = locked[std::size_t(c.e2)] = 1;
            // An edge between two outline vertices mostly runs along the outline: one face goes.
            const std::int32_t faces =
                m_constrained[std::size_t(c.e1)] && m_constrained[std::size_t(c.e2)] ? 1 : 2;
            if (toRemove > 0) {
                m_partner[std::size_t(c.e1)] = c.e2;
                toRemove -= faces;
            } else {
                m_spares.push_back(c);
                spare -= faces;
            }
        }
        m_picks.clear();
        for (std::int32_t v = 0; v < g.nVertexCount; ++v)
            if (const std::int32_t u = m_partner[std::size_t(v)]; u >= 0) {
                m_picks.push_back({v, u});
                m_partner[std::size_t(v)] = -1;
            }
        m_picks.insert(m_picks.end(), m_spares.begin(), m_spares.end());
        std::int32_t collapsed = 0;
        bool done = false;
        for (std::size_t w = 0; w < m_picks.size(); ++w) {
            const std::int32_t e1 = m_picks[w].e1, e2 = m_picks[w].e2;
            if (m_progress)
                m_progress(m_facesRemoved, m_progressUser);
            if (m_faceCount - m_facesRemoved <= m_params.nDesiredFaceCount) {
                done = true;
                break;
            }
            if (!m_vertexAlive.Get(e1) || !m_vertexAlive.Get(e2))
                continue;
            const Freedom freedom = CollapseFreedom(e1, e2);
            if (freedom == Freedom::Never)
                continue;
            // Neither end has changed in this pass, so the edge is placed as it was priced.
            const Quadric q = m_vertexQuadrics[std::size_t(e1)] + m_vertexQuadrics[std::size_t(e2)];
            vl::Vec3 x;
            const double priced = PriceCollapse(e1, e2, freedom, q, x);
            // The place was priced without the face-flip test, or collapses around it have changed the faces
            // since: when it turns a face over, it is chosen anew among the places that turn none.
            const bool valid = ClassifyAffectedFaces(e1, e2, x);
            if (m_affectedShared == 0)
                continue; // no face holds both: not an edge (any more)
            if (!valid && priced < kUnplaceableCost) {
                // A collapse with no such place is not made, even the first of a pass.
                const double cost = PlaceCollapse(e1, e2, freedom, q, x, true);
                if (!(cost < kUnplaceableCost) || (collapsed > 0 && cost > threshold))
                    continue;
                ClassifyAffectedFaces(e1, e2, x);
            }
            if (m_params.bKeepGeometry && !CheckAreaChange())
                continue;
            const vl::Vec3 old1 = P(e1), old2 = P(e2);
            ApplyCollapse(e1, e2, x);
            m_facesRemoved += m_affectedRemoved;
            m_positions[e1] = x;
            m_constrained[std::size_t(e1)] |= m_constrained[std::size_t(e2)];
            m_vertexAlive.Set(e2, false);
            m_mergedInto[std::size_t(e2)] = e1;
            ++collapsed;
            if (const std::int32_t e = m_edgeQuadricOf[std::size_t(e2)]; e >= 0) {
                const Quadric q = m_edgeQuadrics[std::size_t(e)]; // EdgeQuadric may grow the list
                EdgeQuadric(e1) += q;
            }
            m_normalsCurrent = false; // the cached normals are those of frame 0
            for (std::int32_t frame = 1; frame < g.nFrameCount; ++frame) {
                m_positions = m_workPositions.data() + std::size_t(frame) * vertexCount;
                RecomputeInFrame(e1, e2, freedom, old1, old2, x);
            }
            m_positions = m_workPositions.data();
            m_normalsCurrent = true;
        }
        // A pass in which every candidate was refused ends the run.
        if (done || collapsed == 0)
            break;
    }
    // The faces and points are written once, as they are kept: the geometry's own lists are only read. The
    // kept faces are the first ones here, in the geometry's order.
    CompactFaces();
    m_faceAlive.Resize(m_faceCount, false);
    for (const std::int32_t f : m_faceOrigin)
        m_faceAlive.Set(f, true);
    std::size_t kept = 0;
    g.RemoveDeadFaces(m_faceAlive, [this, &kept](std::size_t, W8MeshFace& face) {
        face.v = m_faceStates[kept].corners;
        face.uv = m_texCoords[kept++];
    });
    g.RemoveDeadVertices(m_vertexAlive, m_workPositions.data());
    return m_facesRemoved > 0 ? 1 : 0;
}

vl::Vec2 MeshFaceReducer::TexCoordAtPointOfFace(std::int32_t f, std::int32_t e1, std::int32_t e2,
                                                vl::Vec3 x) const {
    const auto& corners = m_faceStates[std::size_t(f)].corners;
    const auto& texCoords = m_texCoords[std::size_t(f)];
    auto onEdge = [&](int k) { return corners[std::size_t(k)] == e1 || corners[std::size_t(k)] == e2; };
    int order[3] = {1, 2, 0};
    if (onEdge(1))
        order[0] = 2, order[1] = 0, order[2] = 1;
    else if (onEdge(2))
        order[0] = 0, order[1] = 1, order[2] = 2;
    const auto v = [&](int k) { return P(corners[std::size_t(order[k])]); };
    const auto uv = [&](int k) { return texCoords[std::size_t(order[k])]; };
    // The corners turned round keep the face's normal.
    const vl::Vec3 normal = m_normalsCurrent ? m_faceStates[std::size_t(f)].normal : FaceNormal(f);
    return TexCoordAtPoint(v(0), v(1), v(2), uv(0), uv(1), uv(2), x, normal);
}

bool MeshFaceReducer::ClassifyAffectedFaces(std::int32_t e1, std::int32_t e2, vl::Vec3 x) {
    m_affectedRemoved = 0;
    m_affectedShared = 0;
    const auto a = m_vertexFaces[e1];
    const auto b = m_vertexFaces[e2];
    if (m_affected.size() < a.size() + b.size())
        m_affected.resize(a.size() + b.size());
    if (m_params.bUniformTexCoords)
        m_uniformTexCoords.clear();
    m_affectedCount = 0;
    // The faces of e1, those of both ends among them (a face lists all its corners' lists), then the other
    // faces of e2. A face whose end stays where it is cannot turn over.
    const bool valid1 = ClassifyFacesOfEnd(a, e1, e2, x, !(P(e1) == x), true);
    const bool valid2 = ClassifyFacesOfEnd(b, e2, e1, x, !(P(e2) == x), false);
    return valid1 && valid2;
}

bool MeshFaceReducer::ClassifyFacesOfEnd(std::span<const std::int32_t> faces, std::int32_t end,
                                         std::int32_t other, vl::Vec3 x, bool moves, bool takesShared) {
    bool valid = true;
    AffectedFace* affected = m_affected.data();
    std::size_t count = m_affectedCount;
    for (const std::int32_t f : faces) {
        const FaceState& state = m_faceStates[std::size_t(f)];
        const auto& v = state.corners;
        if (v[0] == kGone)
            continue;
        if (v[0] == other || v[1] == other || v[2] == other) {
            if (!takesShared)
                continue;
            if (m_params.bUniformTexCoords) {
                // The first vanishing face of a material gives the coordinates for all of that material.
                const std::int32_t material = state.material;
                if (std::none_of(m_uniformTexCoords.begin(), m_uniformTexCoords.end(),
                                 [material](const auto& e) { return e.first == material; }))
                    m_uniformTexCoords.emplace_back(material, TexCoordAtPointOfFace(f, end, other, x));
            }
            affected[count++] = {f, true, 0, 0, {}};
            ++m_affectedRemoved;
            ++m_affectedShared;
            continue;
        }
        const bool on0 = v[0] == end, on1 = v[1] == end, on2 = v[2] == end;
        const vl::Vec3 p0 = on0 ? x : P(v[0]), p1 = on1 ? x : P(v[1]), p2 = on2 ? x : P(v[2]);
        const vl::Vec3 n = Cross(Sub(p1, p0), Sub(p2, p0));
        // A face whose normal turns against the one it had, or the one it had at the start, is turned over
        // (only its one moving corner moves: a face holding the end twice, or one whose end stays, cannot
        // turn).
        if (valid && moves && int(on0) + int(on1) + int(on2) == 1 && TurnsOver(f, n, state.normal))
            valid = false;
        // A face of (almost) no area vanishes: half the normal's length, its area, below 1e-9.
        const float square = Dot(n, n);
        const std::int8_t corner = on0 ? 0 : on1 ? 1 : 2;
        affected[count++] = {f, square < 4e-18f, corner, square, n};
        m_affectedRemoved += square < 4e-18f ? 1 : 0;
    }
    m_affectedCount = count;
    return valid;
}

bool MeshFaceReducer::CheckAreaChange() {
    m_areas.clear(); // material, area before, area after
    for (const auto& e : Affected()) {
        vl::Vec3 c[3];
        Corners(e.face, c);
        const std::int32_t material = m_faceStates[std::size_t(e.face)].material;
        auto it = std::find_if(m_areas.begin(), m_areas.end(),
                               [material](const auto& a) { return a.material == material; });
        if (it == m_areas.end())
            it = m_areas.insert(m_areas.end(), {material, 0.0f, 0.0f});
        it->before += Area(c[0], c[1], c[2]);
        it->after += e.removed ? 0.0f : 0.5f * std::sqrt(e.normalSquare);
    }
    for (const auto& a : m_areas)
        if (std::fabs(a.before - a.after) > m_params.fMaxError)
            return false;
    return true;
}

void MeshFaceReducer::ApplyCollapse(std::int32_t e1, std::int32_t e2, vl::Vec3 x) {
    std::int32_t* faces1 = m_vertexFaces.Replace(e1, m_affectedCount - std::size_t(m_affectedRemoved));
    m_vertexFaces.Clear(e2);
    auto& third = m_goneThirds[std::size_t(e2)];
    third = {-1, -1};
    std::size_t thirds = 0;
    for (const auto& e : Affected()) {
        auto& corners = m_faceStates[std::size_t(e.face)].corners;
        if (e.removed) {
            m_faceAlive.Set(e.face, false);
            int ends = 0;
            std::int32_t other = -1;
            // The face stays in the lists of its other corners, passed over as gone.
            for (auto c : corners)
                if (c != e1 && c != e2)
                    other = c;
                else
                    ++ends;
            // A face of both ends: its third corner's edge to e2 becomes its edge to e1, already listed.
            if (ends == 2 && other >= 0 && thirds < third.size())
                third[thirds++] = other;
            corners[0] = kGone;
            continue;
        }
        *faces1++ = e.face;
        const std::int32_t material = m_faceStates[std::size_t(e.face)].material;
        const auto uniform = !m_params.bUniformTexCoords
                                 ? m_uniformTexCoords.end()
                                 : std::find_if(m_uniformTexCoords.begin(), m_uniformTexCoords.end(),
                                                [material](const auto& u) { return u.first == material; });
        const vl::Vec2 uv =
            uniform != m_uniformTexCoords.end() ? uniform->second : TexCoordAtPointOfFace(e.face, e1, e2, x);
        // The corner on the end (e2's becomes e1) takes the coordinates at the new place, and the face its
        // normal there (in frame 0).
        corners[std::size_t(e.corner)] = e1;
        m_texCoords[std::size_t(e.face)][std::size_t(e.corner)] = uv;
        m_faceStates[std::size_t(e.face)].SetNormal(e.normal, e.normalSquare);
    }
}

// The kept vertex in another animation frame: on the end it took in frame 0, or, when it moved freely,
// at the best place for this frame's own surface around it.
void MeshFaceReducer::RecomputeInFrame(std::int32_t e1, std::int32_t e2, Freedom freedom, vl::Vec3 frame0Old1,
                                       vl::Vec3 frame0Old2, vl::Vec3 frame0X) {
    if (freedom == Freedom::OnE1 || (freedom != Freedom::OnE2 && frame0X == frame0Old1))
        return;
    if (freedom == Freedom::OnE2 || frame0X == frame0Old2) {
        m_positions[e1] = m_positions[e2];
        return;
    }
    // The faces in order (a collapse lists one end's faces, then the other's), so the sums below go as for a
    // list made afresh.
    m_vertexFaces.Sort(e1);
    Quadric q;
    for (std::int32_t f : m_vertexFaces[e1])
        q += FaceQuadric(f);
    CollectNeighbours(e1);
    for (std::int32_t u : m_neighbours)
        if (IsConstrainedEdge(e1, u, m_common))
            q += EdgeConstraint(e1, u, m_common);
    vl::Vec3 x;
    PlaceCollapse(e1, e2, Freedom::Free, q, x, true);
    m_positions[e1] = x;
}
