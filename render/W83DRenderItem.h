#pragma once
// The drawable item of a render window's layer lists: subsets (runs of faces sharing a material and a
// texture), the item's render materials and texture references, its particle emitters, animation state
// and bounding sphere, and one reference to its vertex buffer (every frame one after the other). Also the
// point-sprite list the window draws path nodes with.

#include "render/W83DParticleEmitter.h"
#include "render/W83DRenderParts.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

class W83DMesh;
class W8Material;

struct W83DRenderSubset {
    std::int32_t firstVertex = 0; // first face of the run x 3
    std::int32_t faceCount = 0;
    std::int32_t material = 0; // index into the item's materials
    std::int32_t texture = 0;  // index into the item's textures
};

class W83DRenderItem {
public:
    enum : std::uint8_t { kAnimLoop = 0x01, kAnimForward = 0x02 };
    enum : std::uint8_t { kPassBlended = 0x01, kPassOpaque = 0x04 };

    W83DRenderItem() = default;
    // Copies share the vertex buffer and hold their own texture references.
    W83DRenderItem(const W83DRenderItem&) = default;
    W83DRenderItem& operator=(const W83DRenderItem&) = default;
    W83DRenderItem(W83DRenderItem&&) = default;
    W83DRenderItem& operator=(W83DRenderItem&&) = default;

    void Clear() { *this = W83DRenderItem(); }
    // Steps the model frames by elapsed milliseconds; tells every emitter the new frame.
    void AdvanceAnimation(float elapsed);
    // The subset that holds a face of one frame, -1 when none does.
    int FindSubsetOfFace(std::int32_t face) const;
    int Stride(bool openGL) const { return VertexStride(vertexFormat, openGL); }
    bool IsDrawable() const { return frameCount > 0 && vertexBuffer && Stride(false) > 0; }

    std::uint32_t primitive = 4;
    std::vector<W83DRenderSubset> subsets;
    std::vector<W83DRenderMaterial> materials;
    std::optional<std::array<vl::Vec3, 6>> haloCorners;
    std::uint8_t animFlags = kAnimLoop;
    std::uint8_t passes = 0;
    float frameDuration = 0;
    float frameElapsed = 0;
    std::int32_t frameCount = 1;
    std::int32_t currentFrame = 0;
    std::int32_t frameFirstVertex = 0;
    std::vector<W83DParticleEmitter> emitters;
    std::vector<W83DTextureRef> textures;
    std::uint32_t vertexFormat = 0;
    std::int32_t verticesPerFrame = 0;
    std::int32_t faceCount = 0;
    float radius = 0;
    vl::Vec3 position;
    vl::Vec3 center;
    std::int32_t layer = 0;
    bool culled = false;
    float eyeDistance = 0;
    W83DRef<W83DVertexBuffer> vertexBuffer;
};

// Turns a material record into a render material (the colours at bytes 213 and 225 become the diffuse and
// ambient and the emissive colour; opacity and the texture slot decide the blend).
W83DRenderMaterial MakeRenderMaterial(const W8Material& material, std::uint8_t blendMode);

// Copies count vertices of a mesh into a locked buffer of the device's layout (OpenGL: z mirrored,
// colour vertices widened).
void CopyMeshVertices(std::uint8_t* out, const W83DMesh& mesh, std::int32_t count, std::uint32_t format,
                      bool openGL);

// Builds an item from a mesh and its materials on a device: one vertex buffer holding every frame, one
// subset per run of faces with the same material, one render material per material used. No textures are
// loaded (the caller asks its texture manager and fills item.textures). False when the mesh is not
// consistent or the buffer could not be made; the item is then empty.
bool BuildRenderItemGeometry(W83DRenderItem& item, const W83DMesh& mesh,
                             const std::vector<W8Material>& materials, W83DDevice& device, int layer,
                             bool openGL);

// The point sprites of path nodes: one group per (texture name, colour), each with its own buffer.
struct W83DPointSpriteGroup {
    W83DMaterialColors material;
    std::uint32_t texture = 0;
    W83DTextureManager* textureManager = nullptr;
    W83DRef<W83DVertexBuffer> vertexBuffer;
    std::int32_t pointCount = 0;
    std::vector<std::int32_t> pointIndices;

    W83DPointSpriteGroup();
    explicit W83DPointSpriteGroup(const W83DColor& colour);
    W83DPointSpriteGroup(const W83DPointSpriteGroup& other) { *this = other; }
    W83DPointSpriteGroup& operator=(const W83DPointSpriteGroup& other);
    ~W83DPointSpriteGroup() { Release(); }
    void Release();
};

class W83DPointSpriteList {
public:
    using Key = std::pair<std::array<float, 4>, std::string>;

    void Clear();
    void AddPoint(const std::string& texture, const W83DColor& colour, vl::Vec3 position);
    void Build(W83DDevice& device, W83DTextureManager* textures, int layer, bool mirrorZ);

    float pointSize = 1.2f;
    bool built = false;
    std::vector<vl::Vec3> positions;
    std::map<Key, W83DPointSpriteGroup> groups;
};
