#pragma once
// The renderable mesh every W8 3D editor fills and hands to a render window: non-indexed triangles (or
// line segments) of one or more animation frames in one shared vertex block of format 0x102, 0x112 or
// 0x142, per-face material indices into a material list kept beside it (index 0: no material), animation
// timing, a reference position, a bounding sphere and the model's particle emitters. Copies share the
// vertex block; in-place position edits are seen by every copy.

#include "app/SharedBuffer.h"
#include "platform/Math3D.h"
#include "render/W83DParticleEmitter.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct W8Transform;
struct W8RenderMesh;
struct W8PreviewMesh;
struct W8Model;
class W8MonModel;
class W8Material;

class W83DMesh {
public:
    // Face material indices at or above this (or at or above the material count) mean no material.
    static constexpr std::uint16_t kMaxMaterials = 1600;

    W83DMesh() = default;
    W83DMesh(const W83DMesh& other) { *this = other; }
    W83DMesh& operator=(const W83DMesh& other);

    void Clear();
    int GetVertexStride() const;
    // A new block of n vertices (contents zero) replaces the mesh's share.
    std::uint8_t* AllocVertices(std::int32_t n);
    // A new block with n more vertices; the old ones are copied to its start.
    std::uint8_t* AddVertices(std::int32_t n);
    void ComputeBounds(const vl::Vec3* extra = nullptr, std::int32_t extraCount = 0);
    void AddOffset(vl::Vec3 offset);
    void RemoveOffset(vl::Vec3 offset);
    // Transforms frame `frame` (or every frame when negative) by its transform; transforms beyond the
    // array are not applied.
    void ApplyFrameTransforms(std::span<const W8Transform> transforms, std::int32_t frame);
    void FaceTowards(vl::Vec3 target);

    // Faces of one frame, from the face arrays.
    std::int32_t FaceCount() const;
    std::int32_t VerticesPerFrame() const;
    // Whether the vertex count agrees with the faces, frames and primitive (what the render window checks
    // before it builds an item).
    bool IsConsistent() const;
    // Face material indices that name no entry of a list of materialCount (or reach kMaxMaterials) become 0.
    void ClampFaceMaterials(std::size_t materialCount);
    vl::Vec3 VertexPosition(std::int32_t i) const;
    const std::uint8_t* Vertices() const { return vertices.Data(); }
    std::size_t VertexBytes() const { return std::size_t(vertexCount) * std::size_t(GetVertexStride()); }

    std::int32_t primitive = 4;
    std::vector<std::uint16_t> faceMaterials;
    std::vector<std::array<std::uint16_t, 2>> faceMaterialPairs; // lighting, texture
    SharedBuffer vertices;
    std::int32_t vertexCount = 0;
    std::int32_t vertexFormat = 0;
    std::uint32_t frameTime = 0;
    std::int16_t frameCount = 1;
    std::uint8_t animMode = 1;
    float radius = 0;
    vl::Vec3 position;
    vl::Vec3 centre;
    std::vector<W83DParticleEmitter> emitters;

private:
    template <class F> void ForEachPosition(F f);
};

// ---- converters from the plain meshes below this library ----

// A level display mesh (coloured vertices, a lighting and a texture material per face).
void MeshFromRenderMesh(W83DMesh& mesh, const W8RenderMesh& source);
// A preview mesh of listed frames (five floats a corner).
void MeshFromPreviewMesh(W83DMesh& mesh, const W8PreviewMesh& source, std::size_t materialCount);
// One frame of a neutral model, or every frame when frame is negative; face material m becomes m (the
// model's list keeps the default material at 0).
bool MeshFromModel(W83DMesh& mesh, const W8Model& model, std::int32_t frame);
// Every frame of a monster, spell or missile model at the origin, its points multiplied by factor, with
// its materials and one particle emitter per particle system: a system attached to a model vertex
// follows that vertex through the frames, the others stay at their own position. False when the model
// holds no mesh.
bool MeshFromMonModel(W83DMesh& mesh, std::vector<W8Material>& materials, const W8MonModel& model,
                      float factor);
// The same model's particle emitters alone, in stored units, as a view of one frame (frame >= 0) shows
// them: there a system attached to a vertex stands on that vertex and is active as in that frame. With
// frame -1 they follow every frame from the first; none when the model is not drawn.
std::vector<W83DParticleEmitter> MonModelEmitters(const W8MonModel& model, std::int32_t frame);
