#pragma once
// Lowers the face count of a model geometry by edge collapses chosen by quadric error. Boundaries,
// material seams and sharp folds are protected by constraint quadrics; a collapse that would turn a face
// over is not placed; texture coordinates follow every collapse; with "keep geometry" a collapse that
// changes any material's surface area by more than the allowed error is refused. Collapses are applied to
// every animation frame, and dead faces and vertices are removed at the end.
//
// The candidate queue is ordered by cost, then by edge; each edge has at most one entry, which an index
// by edge finds directly instead of sweeping the queue.

#include "platform/Math3D.h"
#include "w8/geometry/BitArray.h"

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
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

class MeshFaceReducer {
public:
    using ProgressCallback = void (*)(std::int32_t facesRemoved, void* user);

    // A symmetric 4 x 4 error matrix: aa ab ac ad bb bc bd cc cd dd.
    struct Quadric {
        double q[10] = {};
        void Clear() { *this = Quadric{}; }
        Quadric& operator+=(const Quadric& o);
        static Quadric FromPlane(const vl::Plane& p, double weight);
        double Evaluate(vl::Vec3 p) const;
        bool OptimalPoint(double out[3]) const;
    };

    void SetMesh(W8ModelGeometry* geometry);
    void SetProgressCallback(ProgressCallback callback, void* user) {
        mProgress = callback;
        mProgressUser = user;
    }
    // Nonzero when any face was removed.
    std::int32_t Reduce(const FaceReductionParams& params);

private:
    struct CollapseKey {
        double cost;
        std::int32_t e1, e2;
        bool operator<(const CollapseKey& o) const {
            if (cost < o.cost)
                return true;
            if (o.cost < cost)
                return false;
            return e1 != o.e1 ? e1 < o.e1 : e2 < o.e2;
        }
    };
    struct ReducerVertex {
        std::vector<std::int32_t> faces; // ascending
        std::set<std::int32_t> neighbours;
    };
    struct AffectedFace {
        std::int32_t face;
        bool removed;
        float area;
    };

    static std::uint64_t EdgeKey(std::int32_t a, std::int32_t b);
    std::int32_t Run();
    vl::Vec3 P(std::int32_t v) const { return mPositions[v]; }
    const vl::Vec3* Corners(std::int32_t f, vl::Vec3 out[3]) const;
    vl::Plane FacePlane(std::int32_t f) const;
    Quadric FaceQuadric(std::int32_t f) const;
    vl::Plane ConstraintPlaneThroughEdge(std::int32_t f, std::int32_t a, std::int32_t b) const;
    Quadric ComputeEdgeConstraint(std::int32_t a, std::int32_t b) const;
    void AccumulateVertexQuadric(std::int32_t v, Quadric& q) const;
    double PlaceCollapse(std::int32_t e1, std::int32_t e2, const Quadric& q, vl::Vec3& x) const;
    bool IsPlacementValid(std::int32_t e1, std::int32_t e2, vl::Vec3 x) const;
    void QueueCandidate(std::int32_t e1, std::int32_t e2);
    void InsertQueue(const CollapseKey& key, vl::Vec3 x);
    void EraseQueueEntryForEdge(std::uint64_t edge);
    void ClassifyAffectedFaces(std::int32_t e1, std::int32_t e2, vl::Vec3 x);
    bool CheckAreaChange() const;
    void ApplyCollapse(std::int32_t e1, std::int32_t e2, vl::Vec3 x);
    void UpdateAfterCollapse(std::int32_t e1, std::int32_t e2);
    void PruneVertexEdges(std::int32_t v);
    void RemoveEdge(std::int32_t a, std::int32_t b);
    void RecomputeInFrame(std::int32_t e1, std::int32_t e2);
    vl::Vec2 TexCoordAtPointOfFace(std::int32_t f, std::int32_t e1, std::int32_t e2, vl::Vec3 x) const;

    W8ModelGeometry* mGeometry = nullptr;
    std::int32_t mFaceCount = 0;
    std::int32_t mFacesRemoved = 0;
    BitArray mVertexAlive;
    BitArray mFaceAlive;
    std::vector<Quadric> mFaceQuadrics;
    std::vector<ReducerVertex> mVertices;
    std::unordered_map<std::uint64_t, Quadric> mEdges;
    using Queue = std::map<CollapseKey, vl::Vec3>;
    Queue mQueue;
    std::unordered_map<std::uint64_t, Queue::iterator> mQueueIndex; // the entry of each queued edge
    std::map<std::int32_t, vl::Vec2> mUniformTexCoords;
    std::vector<AffectedFace> mAffected;
    std::int32_t mAffectedRemoved = 0;
    std::set<std::int32_t> mRemovedVertices;
    vl::Vec3* mPositions = nullptr;
    FaceReductionParams mParams;
    ProgressCallback mProgress = nullptr;
    void* mProgressUser = nullptr;
};
