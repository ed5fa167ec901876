#pragma once
// Lowers the face count of a model geometry by edge collapses chosen by quadric error. Boundaries,
// material seams and sharp folds are protected by constraint quadrics; a collapse that would turn a face
// over (against its normal before the collapse, or against the one it had before the reduction) is not
// placed; texture coordinates follow every collapse; with "keep geometry" a collapse that changes any
// material's surface area by more than the allowed error is refused. Collapses are applied to every
// animation frame, and dead faces and vertices are removed at the end.
//
// The cost of a collapse is the error quadric of both ends: the planes of the faces around them as they
// are now, plus the planes of the boundary, seam and fold edges they had (summed into the kept vertex on
// every collapse). Vertices on such edges stay where they are, or slide along them onto a neighbour, so
// the outline of the model is kept. Collapses go in passes: the cheapest edges that share no vertex are
// chosen by cost and then made in vertex order; the next pass prices every edge anew.

#include "platform/Math3D.h"
#include "w8/geometry/BitArray.h"
#include "w8/geometry/LargePageAllocator.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

struct W8ModelGeometry;

struct FaceReductionParams {
    std::int32_t nCurrentFaceCount = 0;
    std::int32_t nDesiredFaceCount = 0;
    float fMaxError = 0.001f; // area change per material allowed when keeping geometry
    std::int32_t bKeepGeometry = 1;
    std::int32_t bTwoSided = 1;
    std::int32_t bUniformTexCoords = 1;
};

// The parameters dialog's rule: the desired count must be 0 or more and below the current count.
inline bool IsValidDesiredFaceCount(const FaceReductionParams& params) {
    return params.nDesiredFaceCount >= 0 && params.nDesiredFaceCount < params.nCurrentFaceCount;
}

class MeshFaceReducer {
public:
    using ProgressCallback = void (*)(std::int32_t facesRemoved, void* user);

    // A symmetric 4 x 4 error matrix: aa ab ac ad bb bc bd cc cd dd.
    struct Quadric {
        alignas(16) double q[10] = {};
        void Clear() { *this = Quadric{}; }
        Quadric& operator+=(const Quadric& o) {
#if defined(__SSE2__)
            // Two at a time: the same sums, in half the instructions.
            for (int i = 0; i < 10; i += 2)
                _mm_store_pd(q + i, _mm_add_pd(_mm_load_pd(q + i), _mm_load_pd(o.q + i)));
#else
            for (int i = 0; i < 10; ++i)
                q[i] += o.q[i];
#endif
            return *this;
        }
        friend Quadric operator+(Quadric a, const Quadric& b) {
            return a += b;
        }
        static Quadric FromPlane(const vl::Plane& p, double weight) {
            Quadric r;
            const float a = p.a, b = p.b, c = p.c, d = p.d;
            r.q[0] = double(a * a) * weight;
            r.q[1] = double(a * b) * weight;
            r.q[2] = double(a * c) * weight;
            r.q[3] = double(a * d) * weight;
            r.q[4] = double(b * b) * weight;
            r.q[5] = double(b * c) * weight;
            r.q[6] = double(b * d) * weight;
            r.q[7] = double(c * c) * weight;
            r.q[8] = double(c * d) * weight;
            r.q[9] = double(d * d) * weight;
            return r;
        }
        double Evaluate(vl::Vec3 p) const {
            const double x = p.x, y = p.y, z = p.z;
            const double v = x * (q[0] * x + 2 * (q[1] * y + q[2] * z + q[3])) +
                             y * (q[4] * y + 2 * (q[5] * z + q[6])) + z * (q[7] * z + 2 * q[8]) + q[9];
            return v < 0 ? -v : v;
        }
        // Evaluate at two points at once, each with the same operations.
        void Evaluate2(vl::Vec3 a, vl::Vec3 b, double& ra, double& rb) const {
#if defined(__SSE2__)
            const __m128d x = _mm_set_pd(b.x, a.x), y = _mm_set_pd(b.y, a.y), z = _mm_set_pd(b.z, a.z);
            const auto c = [this](int i) { return _mm_set1_pd(q[i]); };
            const __m128d two = _mm_set1_pd(2.0);
            const __m128d t1 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c(1), y), _mm_mul_pd(c(2), z)), c(3));
            const __m128d v1 = _mm_mul_pd(x, _mm_add_pd(_mm_mul_pd(c(0), x), _mm_mul_pd(two, t1)));
            const __m128d t2 = _mm_add_pd(_mm_mul_pd(c(5), z), c(6));
            const __m128d v2 = _mm_mul_pd(y, _mm_add_pd(_mm_mul_pd(c(4), y), _mm_mul_pd(two, t2)));
            const __m128d v3 = _mm_mul_pd(z, _mm_add_pd(_mm_mul_pd(c(7), z), _mm_mul_pd(two, c(8))));
            const __m128d v = _mm_add_pd(_mm_add_pd(_mm_add_pd(v1, v2), v3), c(9));
            const __m128d negative = _mm_cmplt_pd(v, _mm_setzero_pd());
            const __m128d r =
                _mm_or_pd(_mm_and_pd(negative, _mm_sub_pd(_mm_setzero_pd(), v)), _mm_andnot_pd(negative, v));
            ra = _mm_cvtsd_f64(r);
            rb = _mm_cvtsd_f64(_mm_unpackhi_pd(r, r));
#else
            ra = Evaluate(a);
            rb = Evaluate(b);
#endif
        }
        // The error at the form's optimum: there it is d + b . p, no need for the whole form.
        double ErrorAtOptimum(const double p[3]) const {
            const double v = q[9] + q[3] * p[0] + q[6] * p[1] + q[8] * p[2];
            return v < 0 ? -v : v;
        }
        bool OptimalPoint(double out[3]) const {
            // The symmetric block a b c / b e f / c f h solved by its cofactors.
            const double a = q[0], b = q[1], c = q[2], e = q[4], f = q[5], h = q[7];
            const double ca = e * h - f * f, cb = c * f - b * h, cc = b * f - c * e;
            const double det = a * ca + b * cb + c * cc;
            if (!(std::fabs(det) > 1e-12))
                return false;
            const double ce = a * h - c * c, cf = b * c - a * f, ch = a * e - b * b;
            const double x = q[3], y = q[6], z = q[8];
            const double s = -1.0 / det;
            out[0] = (ca * x + cb * y + cc * z) * s;
            out[1] = (cb * x + ce * y + cf * z) * s;
            out[2] = (cc * x + cf * y + ch * z) * s;
            return true;
        }
    };

    void SetMesh(W8ModelGeometry* geometry);
    void SetProgressCallback(ProgressCallback callback, void* user) {
        m_progress = callback;
        m_progressUser = user;
    }
    // Nonzero when any face was removed.
    std::int32_t Reduce(const FaceReductionParams& params);

private:
    // Where a collapse may put the kept vertex: anywhere, only on one end, or on either end.
    enum class Freedom : std::uint8_t { Free, OnE1, OnE2, OnEnds, Never };
    // An edge priced in a pass, lower end first. Its cost, rounded to a float, is kept apart (m_costKeys);
    // the walk finds its place again, as neither end has changed when the walk takes it.
    struct Candidate {
        std::int32_t e1, e2;
    };
    struct SortKey {
        std::uint32_t key; // the bits of the cost as a float
        Candidate edge;    // beside its key, so the walk by cost reads the candidates in one run
    };
    struct AffectedFace {
        std::int32_t face;
        bool removed;
        std::int8_t corner; // of a face that stays: its first corner on the end it holds
        float normalSquare; // the squared length of normal: (twice the area)^2
        vl::Vec3 normal;    // after the collapse, not normalised
    };

    // A hint that the memory will be read soon.
    static void PrefetchLine(const void* p) {
#if defined(__GNUC__)
        __builtin_prefetch(p);
#else
        (void)p;
#endif
    }
    // separateOpposed: first give faces turned against each other vertices of their own.
    std::int32_t Run(bool separateOpposed);
    // The lists a run works in. Their memory is kept on the thread between reductions, as a reduction
    // spends much of its time having fresh memory mapped for them otherwise.
    auto WorkingLists() {
        return std::tie(m_vertexAlive, m_faceAlive, m_faceStates, m_vertexFaces, m_vertexQuadrics,
                        m_edgeQuadricOf, m_edgeQuadrics, m_quadricPass, m_constrained, m_edges, m_mergedInto,
                        m_goneThirds, m_costKeys, m_order, m_orderScratch, m_picks, m_spares, m_partner,
                        m_keyScratch, m_uniformTexCoords, m_areas, m_affected, m_neighbours, m_common,
                        m_degree, m_above, m_locked, m_texCoords, m_faceOrigin, m_startNormals,
                        m_workPositions);
    }
    void SwapWorkingLists();
    bool MayHaveOpposedFaces(std::span<const std::int32_t> faces) const; // of one vertex
    vl::Vec3 P(std::int32_t v) const {
        return m_positions[v];
    }
    void Corners(std::int32_t f, vl::Vec3 out[3]) const;
    vl::Vec3 FaceNormal(std::int32_t f) const; // not normalised
    Quadric FaceQuadric(std::int32_t f) const;
    Quadric FaceQuadric(std::int32_t f, vl::Vec3 normal) const;
    void FaceQuadricPair(std::int32_t f, std::int32_t g, Quadric& qf, Quadric& qg) const;
    // add(f, quadric) for every face in order, from the cached normals, two faces at a time. Every face is
    // live here: at the set-up, and after CompactFaces.
    template <typename Add> void ForEachFaceQuadric(Add&& add) {
        const std::int32_t count = std::int32_t(m_faceStates.size());
        Quadric q1, q2;
        std::int32_t f = 0;
        for (; f + 1 < count; f += 2) {
            FaceQuadricPair(f, f + 1, q1, q2);
            add(f, q1);
            add(f + 1, q2);
        }
        if (f < count)
            add(f, FaceQuadric(f, m_faceStates[std::size_t(f)].normal));
    }
    void AddFaceQuadric(std::int32_t f, const Quadric& q);
    // Adds the face to each corner's quadric, started afresh (its outline quadric plus q) the first time the
    // pass meets it, and to the corner's face list.
    void GatherFace(std::int32_t f, const Quadric& q);
    Quadric& EdgeQuadric(std::int32_t v); // made on first use
    // The faces both ends share, and whether the edge is a boundary, a material seam or a sharp fold.
    bool IsConstrainedEdge(std::int32_t a, std::int32_t b, std::vector<std::int32_t>& common) const;
    bool IsConstrainedBetween(std::span<const std::int32_t> common) const; // the faces both ends share
    Quadric EdgeConstraint(std::int32_t a, std::int32_t b, std::span<const std::int32_t> common) const;
    Freedom CollapseFreedom(std::int32_t e1, std::int32_t e2);
    // The kept vertex's place and its cost; only places that turn no face over when checked.
    double PlaceCollapse(std::int32_t e1, std::int32_t e2, Freedom freedom, const Quadric& q, vl::Vec3& x,
                         bool checked) const;
    bool IsPlacementValid(std::int32_t e1, std::int32_t e2, vl::Vec3 x) const;
    double PriceCollapse(std::int32_t e1, std::int32_t e2, Freedom freedom, const Quadric& q,
                         vl::Vec3& x) const;
    bool PriceEdge(std::int32_t v, std::int32_t u, std::uint32_t& key);
    void PriceFreePair(std::size_t i, std::size_t j); // into m_costKeys
    std::size_t PriceCandidates();                    // how many edges can go
    void CarryEdgesOver();                            // the edges after a pass's collapses
    // The faces around the collapse and how it changes them; false when it turns one of them over.
    bool ClassifyAffectedFaces(std::int32_t e1, std::int32_t e2, vl::Vec3 x);
    // Adds the live faces of one end to the affected ones, those it shares with the other end only when
    // takesShared; false when one of them turns over.
    bool ClassifyFacesOfEnd(std::span<const std::int32_t> faces, std::int32_t end, std::int32_t other,
                            vl::Vec3 x, bool moves, bool takesShared);
    bool CheckAreaChange();
    void ApplyCollapse(std::int32_t e1, std::int32_t e2, vl::Vec3 x);
    void CollectNeighbours(std::int32_t v);
    double KthCost(std::size_t k);
    void SortCandidatesUpTo(double bar); // into m_order, equal costs in the order they were priced
    void RecomputeInFrame(std::int32_t e1, std::int32_t e2, Freedom freedom, vl::Vec3 frame0Old1,
                          vl::Vec3 frame0Old2, vl::Vec3 frame0X);
    vl::Vec2 TexCoordAtPointOfFace(std::int32_t f, std::int32_t e1, std::int32_t e2, vl::Vec3 x) const;

    W8ModelGeometry* m_geometry = nullptr;
    std::int32_t m_faceCount = 0;
    std::int32_t m_facesRemoved = 0;
    BitArray m_vertexAlive;
    BitArray m_faceAlive;
    // Each face's corners, kept beside the geometry's faces for speed, its normal in frame 0 (not
    // normalised) for the face-flip test, and its material: together, as a collapse reads them all.
    struct FaceState {
        std::array<std::int32_t, 3> corners;
        vl::Vec3 normal;
        std::int32_t material;
        float normalSquare; // of normal (2 to a cache line: a face is read in one)
        void SetNormal(vl::Vec3 n, float square) {
            normal = n;
            normalSquare = square;
        }
    };
    static bool HasUnjudgedNormal(const FaceState& state);
    LargeVector<FaceState> m_faceStates;
    // Each face's texture coordinates, and the points of every frame, worked on here: the geometry's own
    // lists are written once at the end, with only what is kept.
    LargeVector<std::array<vl::Vec2, 3>> m_texCoords;
    // The geometry's face each face here stands for: the live faces move to the front between passes.
    LargeVector<std::int32_t> m_faceOrigin;
    // Each face's normal in frame 0 before the reduction (not normalised). A face turned by less than 90
    // degrees at each collapse may still end up turned over after several: a collapse may turn none of its
    // faces past 90 degrees from this one either.
    LargeVector<vl::Vec3> m_startNormals;
    // Whether the new normal n of face f (in frame 0) turns it over: against its normal now, or against the
    // one at the start.
    bool TurnsOver(std::int32_t f, vl::Vec3 n, vl::Vec3 now) const;
    void CompactFaces();
    LargeVector<vl::Vec3> m_workPositions;
    // The faces of each vertex, all in one pool, made anew (ascending, live faces only) before each pass; a
    // list that outgrows its room moves to the end of the pool. A collapse gives its kept vertex the faces of
    // the one end, then those of the other. A face that vanishes leaves the lists of the collapse's ends but
    // stays in its third corner's for the rest of the pass (a walk over it would cost more than it saves):
    // every reader passes over gone faces, told by m_faceAlive or by the face's first corner, kGone.
    class FaceLists {
    public:
        void Reset(std::span<const std::int32_t> room);
        // Every list emptied, with room for as many faces as it holds now; the lists of the vertices not
        // kept get none.
        void Empty(const BitArray& kept);
        std::span<const std::int32_t> operator[](std::int32_t v) const {
            const Ref& r = m_refs[std::size_t(v)];
            return {m_pool.data() + r.begin, r.size};
        }
        void Append(std::int32_t v, std::int32_t f) { // within the room given to Reset
            Ref& r = m_refs[std::size_t(v)];
            m_pool[r.begin + r.size++] = f;
        }
        void Clear(std::int32_t v) { m_refs[std::size_t(v)].size = 0; }
        void Sort(std::int32_t v) {
            const Ref& r = m_refs[std::size_t(v)];
            std::sort(m_pool.begin() + std::ptrdiff_t(r.begin),
                      m_pool.begin() + std::ptrdiff_t(r.begin + r.size));
        }
        // Room for count faces as v's new list, to be filled in order.
        std::int32_t* Replace(std::int32_t v, std::size_t count);

    private:
        void MakePool(std::size_t total);
        struct Ref {
            std::size_t begin = 0;
            std::uint32_t size = 0, room = 0;
        };
        LargeVector<Ref> m_refs;
        LargeVector<std::int32_t> m_pool;
    };
    FaceLists m_vertexFaces;
    LargeVector<Quadric> m_vertexQuadrics;
    // The outline, seam and fold quadrics, kept only for the vertices on such edges (few of them).
    LargeVector<std::int32_t> m_edgeQuadricOf; // index into m_edgeQuadrics, or -1
    std::vector<Quadric> m_edgeQuadrics;
    LargeVector<std::uint32_t> m_quadricPass; // the pass that last started each vertex's quadric
    std::uint32_t m_pass = 0;
    std::vector<std::uint8_t> m_constrained; // the vertex lies on a constrained edge
    LargeVector<Candidate> m_edges;          // every edge once, lower end first
    // The vertex each gone vertex went into (-1 while it is there), and the third corners of the faces that
    // vanished with it.
    LargeVector<std::int32_t> m_mergedInto;
    LargeVector<std::array<std::int32_t, 2>> m_goneThirds;
    LargeVector<std::uint32_t> m_costKeys;        // each edge's cost rounded to a float, as bits, or kNever
    LargeVector<SortKey> m_order, m_orderScratch; // the candidates by cost
    std::vector<Candidate> m_picks;      // the collapses a pass makes, in vertex order, then the spares
    std::vector<Candidate> m_spares;     // by cost
    LargeVector<std::int32_t> m_partner; // the other end of the collapse a pass takes at a kept vertex, or -1
    std::vector<std::uint32_t> m_keyScratch;
    // How many cost keys have each value of their top bits.
    static constexpr int kKeyTopShift = 21;
    std::uint32_t m_keyTops[1u << (32 - kKeyTopShift)] = {};
    bool m_normalsCurrent = false;
    std::vector<std::pair<std::int32_t, vl::Vec2>> m_uniformTexCoords; // material, (u, v) at the new place
    struct MaterialArea {
        std::int32_t material;
        float before, after;
    };
    std::vector<MaterialArea> m_areas;    // scratch
    std::vector<AffectedFace> m_affected; // room for the faces of both ends, the first m_affectedCount used
    std::size_t m_affectedCount = 0;
    std::span<const AffectedFace> Affected() const {
        return {m_affected.data(), m_affectedCount};
    }
    std::int32_t m_affectedRemoved = 0;
    std::int32_t m_affectedShared = 0;                          // the faces of both ends
    std::vector<std::int32_t> m_neighbours;                     // scratch
    mutable std::vector<std::int32_t> m_common;                 // scratch
    LargeVector<std::int32_t> m_degree;                         // scratch of the set-up
    std::vector<std::pair<std::int32_t, std::int32_t>> m_above; // scratch of the set-up: corner, face
    std::vector<std::uint8_t> m_locked;                         // the vertices a pass's collapses took
    vl::Vec3* m_positions = nullptr;
    FaceReductionParams m_params;
    ProgressCallback m_progress = nullptr;
    void* m_progressUser = nullptr;
};
