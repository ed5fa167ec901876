#pragma once
// The small records a render item is made of: the render material, the counted reference to a texture or
// an animated texture list, the textured face groups of a model (also the particles' material and buffer),
// the face-group geometry the model code hands over, and the coloured vertex in the OpenGL layout.

#include "app/SharedBuffer.h"
#include "render/W83DDevice.h"

#include <cstdint>
#include <vector>

class W83DTextureManager;

struct W83DRenderMaterial {
    enum : std::uint8_t { kTwoSided = 0x01, kStencilTwice = 0x10 };
    enum : std::uint8_t { kBlended = 0x01, kAdditive = 0x02 };
    std::uint8_t flags = 0;
    std::uint8_t blend = 0;
    std::uint8_t translucent = 0;
    W83DMaterialColors material;

    void Clear() { *this = W83DRenderMaterial{}; }
    bool IsTwoSided() const { return flags & kTwoSided; }
    bool IsTransparentPass() const { return blend & (kBlended | kAdditive); }
};

// One texture, or the frames of an animated list, held with one manager reference per non-zero handle.
class W83DTextureRef {
public:
    W83DTextureRef() = default;
    W83DTextureRef(const W83DTextureRef& other) { Assign(other); }
    W83DTextureRef& operator=(const W83DTextureRef& other) {
        if (this != &other)
            Assign(other);
        return *this;
    }
    ~W83DTextureRef() { Release(); }

    void Release();
    void Assign(const W83DTextureRef& source);
    // A single texture the caller got from the manager (its reference passes to this object).
    void SetSingle(W83DTextureManager* owner, std::uint32_t handle, bool blank);
    // Only on an empty reference: count frames with the given handles and blank flags (or zeros). The
    // handles' references pass to this object.
    void AllocFrames(int count, const std::uint32_t* handles, const std::uint8_t* blanks,
                     W83DTextureManager* owner);
    // Milliseconds per frame from the material's frames per second: at least 5; a rate that is not above
    // 0 (or not a number) leaves the list static on its first frame.
    void SetFrameRate(float framesPerSecond);
    void AdvanceFrame(std::uint32_t elapsed);

    std::uint32_t GetHandle() const;
    bool IsBlank() const;
    int FrameCount() const { return m_frameCount; }
    int CurrentFrame() const { return m_currentFrame; }
    std::uint32_t FrameTime() const { return m_frameTime; }
    std::uint32_t Elapsed() const { return m_elapsed; }
    std::uint32_t FrameHandle(int frame) const {
        return frame >= 0 && frame < int(m_frames.size()) ? m_frames[std::size_t(frame)] : 0;
    }
    bool FrameBlank(int frame) const {
        return frame >= 0 && frame < int(m_blanks.size()) && m_blanks[std::size_t(frame)];
    }
    W83DTextureManager* Owner() const { return m_owner; }
    bool IsEmpty() const { return !m_handle && m_frameCount == 0 && m_frames.empty(); }

private:
    void Reset();
    std::uint32_t m_handle = 0;
    bool m_blank = false;
    std::vector<std::uint32_t> m_frames;
    std::vector<std::uint8_t> m_blanks;
    int m_frameCount = 0;
    int m_currentFrame = 0;
    std::uint32_t m_frameTime = 0;
    std::uint32_t m_elapsed = 0;
    W83DTextureManager* m_owner = nullptr;
};

struct W83DFaceGroup {
    W83DRenderMaterial material;
    W83DTextureRef texture;
    bool animated = false;
    std::int32_t faceCount = 0; // faces per frame
    W83DRef<W83DVertexBuffer> vertexBuffer;

    void Release() {
        vertexBuffer.Reset();
        texture.Release();
        animated = false;
    }
};

// Face groups as the model code hands them over, before they have a device buffer.
struct W83DFaceGroupGeometry {
    bool animated = false;
    std::int32_t faceCount = 0;
    std::int32_t materialIndex = 0;
    SharedBuffer vertices; // 0x102 vertices
    std::int32_t vertexCount = 0;

    void SetVertices(const SharedBuffer& holder, std::int32_t count) {
        vertices.Assign(holder);
        vertexCount = count;
    }
    void Clear() { *this = W83DFaceGroupGeometry{}; }
};

// The coloured vertex of OpenGL vertex buffers: position with z mirrored, colour as three floats.
struct W83DGLColorVertex {
    float x = 0, y = 0, z = 0;
    float r = 0, g = 0, b = 0;
    float u = 0, v = 0;
    // From a Direct3D coloured vertex (x, y, z, 0xAARRGGBB, u, v); alpha is dropped.
    void Assign(const std::uint8_t* direct3DVertex);
};
static_assert(sizeof(W83DGLColorVertex) == 32);
