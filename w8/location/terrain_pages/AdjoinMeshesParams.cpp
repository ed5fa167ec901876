/*
 * Decides which inputs each way of adjoining two meshes needs, and checks the typed ones against
 * the meshes. AdjoinMethodInputs gives the needed inputs as a set of bits, and CheckAdjoinParams
 * tests just those and fills the parameters. When a check fails it returns the field at fault,
 * which AdjoinFieldMessageId turns into a string id.
 */
#include "w8/location/terrain_pages/AdjoinMeshesParams.h"

#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelPVL.h"

#include <algorithm>

unsigned AdjoinMethodInputs(std::int32_t method) {
    switch (method) {
    case W8AdjoinParams::kShiftNearest:
        return kAdjoinUsesMesh2;
    case W8AdjoinParams::kShiftVertex:
    case W8AdjoinParams::kShiftOneVertex:
        return kAdjoinUsesMesh2 | kAdjoinUsesVertexA | kAdjoinUsesVertexC;
    case W8AdjoinParams::kRotateAround:
        return kAdjoinUsesMesh2 | kAdjoinUsesVertexA | kAdjoinUsesVertexB | kAdjoinUsesVertexC;
    case W8AdjoinParams::kRotateFace:
        return kAdjoinUsesMesh2 | kAdjoinUsesFaceA | kAdjoinUsesFaceC;
    case W8AdjoinParams::kResize:
        return kAdjoinUsesMesh2 | kAdjoinUsesVertexA | kAdjoinUsesVertexB | kAdjoinUsesVertexC |
               kAdjoinUsesVertexD;
    case W8AdjoinParams::kShiftNearVertices:
        return kAdjoinUsesMesh2 | kAdjoinUsesEpsilon;
    case W8AdjoinParams::kMergeTwoVertices:
        return kAdjoinUsesVertexA | kAdjoinUsesVertexB;
    default:
        return 0;
    }
}

// The string ids run in step with the method numbers: method 0 gives 1340 and method 2 gives 1342.
// A number outside the range gives 0.
unsigned AdjoinMethodDescriptionId(std::int32_t method) {
    return method >= 0 && method < W8AdjoinParams::kMethodCount ? 1340u + unsigned(method) : 0u;
}

W8AdjoinLimits GetAdjoinLimits(const CW8LevelPVL& pvl, std::int32_t mesh) {
    W8AdjoinLimits limits;
    if (const W8LevelMesh* m = pvl.GetTerrainMesh(mesh)) {
        // Limits are the last valid index, not the count: 8 vertices give 7, and a mesh with none
        // gives -1, which rules out every index.
        limits.lastVertex = m->VertexCount() - 1;
        limits.lastFace = m->FaceCount() - 1;
    }
    return limits;
}

// nMethod and nMesh must be set in params beforehand. The other fields are written only after all
// checks pass, so a failed check leaves params unchanged.
W8AdjoinField CheckAdjoinParams(const CW8LevelPVL& pvl, const W8AdjoinTyped& typed, W8AdjoinParams& params) {
    const unsigned uses = AdjoinMethodInputs(params.nMethod);
    const unsigned bits[7] = {kAdjoinUsesMesh2,   kAdjoinUsesVertexA, kAdjoinUsesVertexB, kAdjoinUsesVertexC,
                              kAdjoinUsesVertexD, kAdjoinUsesFaceA,   kAdjoinUsesFaceC};
    std::int32_t values[7];
    // The vertex merge works inside M: its M2 is M.
    const std::int32_t mesh2 = (uses & kAdjoinUsesMesh2) ? typed.value[0] : params.nMesh;
    // The mesh is checked first because the limits of C, D and the second face depend on it.
    if ((uses & kAdjoinUsesMesh2) &&
        (!typed.has[0] || mesh2 < 0 || mesh2 >= std::int32_t(pvl.Meshes().size())))
        return W8AdjoinField::kMesh2;
    const W8AdjoinLimits m = GetAdjoinLimits(pvl, params.nMesh), m2 = GetAdjoinLimits(pvl, mesh2);
    // A, B and face A are indices into M, while C, D and face C are indices into M2. Entry 0 is a
    // filler, as the mesh has been checked above.
    const std::int32_t highest[7] = {0,          m.lastVertex, m.lastVertex, m2.lastVertex, m2.lastVertex,
                                     m.lastFace, m2.lastFace};
    // Vertices first, then faces, as the user reads the messages.
    for (int i : {1, 2, 3, 4, 5, 6}) {
        // An input the method does not use is stored as -1, whatever was typed for it.
        values[i] = -1;
        if (!(uses & bits[i]))
            continue;
        // The cast needs W8AdjoinField numbered in the order of bits. For example, face A typed as
        // 12 on a mesh of 12 faces exceeds the limit 11 and returns W8AdjoinField(5).
        if (!typed.has[i] || typed.value[i] < 0 || typed.value[i] > highest[i])
            return W8AdjoinField(i);
        values[i] = typed.value[i];
    }
    params.nMesh2 = mesh2;
    params.nVertexA = values[1];
    params.nVertexB = values[2];
    params.nVertexC = values[3];
    params.nVertexD = values[4];
    params.nFaceA = values[5];
    params.nFaceC = values[6];
    // A small epsilon is raised to the minimum, not refused. std::max hands back a NaN given as
    // its first argument, and the negated test below catches it because every comparison with NaN
    // is false.
    params.fEpsilon = std::max(typed.epsilon, W8AdjoinParams::kMinEpsilon);
    if (!(params.fEpsilon >= W8AdjoinParams::kMinEpsilon))
        params.fEpsilon = W8AdjoinParams::kMinEpsilon;
    return W8AdjoinField::kNone;
}

// Vertices share one message and faces another; kNone gives 0, meaning no message.
unsigned AdjoinFieldMessageId(W8AdjoinField field) {
    switch (field) {
    case W8AdjoinField::kMesh2:
        return 1187;
    case W8AdjoinField::kVertexA:
    case W8AdjoinField::kVertexB:
    case W8AdjoinField::kVertexC:
    case W8AdjoinField::kVertexD:
        return 1190;
    case W8AdjoinField::kFaceA:
    case W8AdjoinField::kFaceC:
        return 1191;
    default:
        return 0;
    }
}
