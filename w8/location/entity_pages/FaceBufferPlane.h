#pragma once
// The plane of a planar trigger fitted to terrain faces (the Face Buffer's): a mesh of one face is split
// by the median to its longest side, a mesh of more than two faces reduced to two; the quad is then face
// A's three corners in its winding order with the shared edge's ends first and last, and the corner of face
// B that A lacks.

#include "platform/Math3D.h"

#include <array>

class CW8LevelPVL;
class W8EntityClipboard;
class W8LevelMesh;

// The quad's corners in the units of the mesh's vertices; false (corners untouched) when the mesh has no
// face, cannot be reduced to two, or face A's corners are equal or on one line (it spans no plane).
bool FitPlaneToMesh(W8LevelMesh& mesh, std::array<vl::Vec3, 4>& corners);

// The buffered faces of the PVL's terrain meshes as one mesh; false when the buffer is empty, names a
// mesh or face the PVL lacks, or is of another location than level.
bool BuildFaceBufferMesh(const W8EntityClipboard& clipboard, const CW8LevelPVL& pvl, int level,
                         W8LevelMesh& mesh);

// The quad of the Face Buffer in the stored units of a common trigger; false as the two above.
bool FaceBufferTriggerPlane(const W8EntityClipboard& clipboard, const CW8LevelPVL& pvl, int level,
                            std::array<vl::Vec3, 4>& corners);
