#pragma once
// The neutral model that stands between the exchange formats (OBJ, MilkShape, 3DS) and the game's model
// formats: the geometry the level mesh and the face reducer share, plus the materials and where the model
// came from, which texture copying and the writers need.

#include "w8/geometry/W8Material.h"
#include "w8/geometry/W8ModelGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

class BitArray;

struct W8Model : W8ModelGeometry {
    std::vector<W8Material> materials; // material 0 is the default every reader puts first
    std::vector<vl::Vec3> normals;     // one per vertex of one frame, or empty
    std::wstring sourceFolder;         // with its trailing separator; textures are looked up there
    std::int32_t sourceIndex = -1;
    std::int32_t sourceKind = 0;

    void Reset();
    std::size_t PointCount() const { return std::size_t(nVertexCount) * std::size_t(nFrameCount); }
    // True when every face corner names a vertex and the positions hold every frame.
    bool IsConsistent() const;
    void KeepFrame(std::int32_t frame);

    void ReportProgress(float percent);

    // Axis changes of the importer: 1 x-y, 2 x-z, 3 y-z exchanged; 4, 5, 6 mirror x, y, z. Each is
    // followed by ReverseWinding, so faces keep facing outwards.
    void SwapAxes(int which);
    // Exchanges corners 1 and 2 of every face.
    void ReverseWinding();
    // Negates u (or v) of the listed faces, every face for an empty list.
    void MirrorTexCoords(const std::vector<std::int32_t>& faces, bool mirrorU);
    void DeleteFaces(const BitArray& keep);
    std::int32_t RemoveUnusedVertices();
    void RemoveVertices(const BitArray& keep);
    void RemoveVertex(std::int32_t index);
    std::int32_t DuplicateVertex(std::int32_t index);
    // Welds vertices closer than maxDistance in every frame when the merge keeps every face whole.
    std::int32_t RemoveDuplicatedVertices(float maxDistance);
    void MergeMaterial(std::int32_t from, std::int32_t into);
    // Multiplies every point of every frame.
    void Scale(float factor);
};

// Merges the listed materials that are equal to an earlier listed one; material 0 never takes part.
// Returns the number of materials merged away.
std::int32_t ImportMergeSelectedMaterials(W8Model& model, std::vector<std::int32_t> list);

// Preview rendering data: for each listed frame the three corners (x, y, z, u, v) of every face.
struct W8PreviewMesh {
    std::int32_t frameCount = 0;
    std::vector<std::int16_t> faceMaterials;
    std::vector<float> vertices; // 5 floats per corner
    vl::Vec3 centre{};
};
bool FillPreviewMesh(const W8Model& model, W8PreviewMesh& mesh, vl::Vec3 centre,
                     const std::vector<std::int32_t>& frames);
