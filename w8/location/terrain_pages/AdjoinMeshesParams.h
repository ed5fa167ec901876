#pragma once
// The parameters of fitting a terrain mesh M to another mesh M2 (or of merging two vertices of M), as the
// adjoin dialog collects them, with the rules of that dialog: which indices each method uses and the
// ranges they must lie in.

#include <cstdint>
#include <string>
#include <vector>

class CW8LevelPVL;

struct W8AdjoinParams {
    static constexpr float kMinEpsilon = 0.000001f;
    enum Method : std::int32_t {
        kShiftNearest,
        kShiftVertex,
        kRotateAround,
        kRotateFace,
        kResize,
        kShiftOneVertex,
        kShiftNearVertices,
        kMergeTwoVertices,
        kMethodCount
    };

    std::int32_t nMethod = 0;
    std::int32_t nMesh = 0;
    std::int32_t nVertexA = -1, nVertexB = -1, nFaceA = -1;
    std::int32_t nMesh2 = 0;
    std::int32_t nVertexC = -1, nVertexD = -1, nFaceC = -1;
    float fEpsilon = kMinEpsilon;
};

// The inputs one method uses.
enum : unsigned {
    kAdjoinUsesMesh2 = 0x01,
    kAdjoinUsesVertexA = 0x02,
    kAdjoinUsesVertexB = 0x04,
    kAdjoinUsesVertexC = 0x08,
    kAdjoinUsesVertexD = 0x10,
    kAdjoinUsesFaceA = 0x20,
    kAdjoinUsesFaceC = 0x40,
    kAdjoinUsesEpsilon = 0x80,
};
unsigned AdjoinMethodInputs(std::int32_t method);
// The description string of the method (1340 + method), 0 outside 0..7.
unsigned AdjoinMethodDescriptionId(std::int32_t method);

// Highest vertex and face index of a mesh (count - 1; -1 for a mesh the file does not have).
struct W8AdjoinLimits {
    std::int32_t lastVertex = -1;
    std::int32_t lastFace = -1;
};
W8AdjoinLimits GetAdjoinLimits(const CW8LevelPVL& pvl, std::int32_t mesh);

// The checks of OK on what was typed (a missing text is nullopt-like: pass hasValue false). Inputs the
// method does not use become -1; the epsilon is raised to its least value. The result names the first
// refused input (its string: 1187 mesh, 1190 vertex, 1191 face), or 0 when all are valid.
struct W8AdjoinTyped {
    bool has[7] = {}; // mesh2, A, B, C, D, face A, face C typed as numbers
    std::int32_t value[7] = {};
    float epsilon = 0;
};
enum class W8AdjoinField : int { kNone = -1, kMesh2, kVertexA, kVertexB, kVertexC, kVertexD, kFaceA, kFaceC };
W8AdjoinField CheckAdjoinParams(const CW8LevelPVL& pvl, const W8AdjoinTyped& typed, W8AdjoinParams& params);
unsigned AdjoinFieldMessageId(W8AdjoinField field);
