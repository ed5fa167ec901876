#pragma once
// The 3D device of the render windows drawn with OpenGL 1.x fixed function: it keeps the Direct3D-style
// states, transforms, lights, material and texture stage it is given and hands them to OpenGL at every
// draw, so the same call sequence draws the same picture. Matrices are the left-handed row-vector ones
// of the scene code, loaded as they are; the projection's depth range 0..1 becomes OpenGL's -1..1 and a
// Direct3D cull mode becomes the matching OpenGL front face. Vertex buffers are plain memory drawn from
// client arrays. Every call expects the caller's OpenGL context to be current when it draws or clears.

#include "render/W83DDevice.h"

#include <functional>
#include <map>
#include <vector>

// OpenGL's blend factor for a Direct3D one, and its polygon mode for a Direct3D fill mode.
std::uint32_t D3DBlendToGL(std::uint32_t blend);
std::uint32_t D3DFillModeToGL(std::uint32_t fill);

class OpenGLVertexBuffer final : public W83DVertexBuffer {
public:
    explicit OpenGLVertexBuffer(std::uint32_t size) : m_bytes(size) {}
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    HRESULT3D Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
    HRESULT3D Unlock() override { return D3D_OK; }
    std::uint32_t GetSize() const override { return std::uint32_t(m_bytes.size()); }
    const std::uint8_t* Data() const { return m_bytes.data(); }

private:
    ~OpenGLVertexBuffer() override = default;
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_refs = 1;
};

class OpenGLDevice final : public W83DDevice {
public:
    // present: shows the frame (a buffer swap of the drawing window); may be empty.
    explicit OpenGLDevice(std::uint32_t maxAnisotropy = 1);

    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    HRESULT3D TestCooperativeLevel() override { return D3D_OK; }
    HRESULT3D Reset(W83DPresentParameters&) override { return D3D_OK; }
    HRESULT3D GetSwapChain(std::uint32_t index, W83DSwapChain** chain) override;
    std::uint32_t GetMaxAnisotropy() const override { return m_maxAnisotropy; }
    HRESULT3D CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPool pool,
                                 W83DVertexBuffer** buffer) override;
    HRESULT3D SetRenderState(D3DRenderState state, std::uint32_t value) override;
    HRESULT3D GetRenderState(D3DRenderState state, std::uint32_t* value) override;
    HRESULT3D SetSamplerState(std::uint32_t sampler, D3DSamplerState state, std::uint32_t value) override;
    HRESULT3D SetTextureStageState(std::uint32_t stage, D3DTextureStageState state,
                                   std::uint32_t value) override;
    HRESULT3D GetTextureStageState(std::uint32_t stage, D3DTextureStageState state,
                                   std::uint32_t* value) override;
    HRESULT3D SetTransform(D3DTransformState state, const vl::Matrix& matrix) override;
    HRESULT3D SetMaterial(const W83DMaterialColors& material) override;
    HRESULT3D SetLight(std::uint32_t index, const W83DLight& light) override;
    HRESULT3D LightEnable(std::uint32_t index, bool enable) override;
    HRESULT3D SetClipPlane(std::uint32_t index, const vl::Plane& plane) override;
    HRESULT3D SetTexture(std::uint32_t stage, std::uint32_t handle) override;
    HRESULT3D Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil) override;
    HRESULT3D BeginScene() override { return D3D_OK; }
    HRESULT3D EndScene() override;
    HRESULT3D SetFVF(std::uint32_t fvf) override;
    HRESULT3D SetStreamSource(std::uint32_t stream, W83DVertexBuffer* buffer, std::uint32_t offset,
                              std::uint32_t stride) override;
    HRESULT3D DrawPrimitive(D3DPrimitiveType type, std::uint32_t startVertex, std::uint32_t count) override;

    // The projection that takes a Direct3D clip depth (0..w) to OpenGL's (-w..w): z' = 2z - w.
    static vl::Matrix DepthRangeFix();
    // Binds the texture of stage 0 with its filters and, with combiners, its colour and alpha operations
    // as texture combiners (otherwise the texture modulates the colour); no texture switches texturing off.
    void ApplyTextureStage(bool combiners = true);

private:
    ~OpenGLDevice() override;
    void ApplyStates();
    std::uint32_t State(D3DRenderState state) const;

    std::uint32_t m_refs = 1;
    std::uint32_t m_maxAnisotropy;
    std::map<std::uint32_t, std::uint32_t> m_states;
    std::map<std::uint32_t, std::uint32_t> m_stage;
    std::map<std::uint32_t, std::uint32_t> m_sampler;
    vl::Matrix m_world = vl::MatrixIdentity(), m_view = vl::MatrixIdentity(),
               m_projection = vl::MatrixIdentity();
    W83DMaterialColors m_material;
    std::map<std::uint32_t, W83DLight> m_lights;
    std::map<std::uint32_t, bool> m_lightOn;
    vl::Plane m_clipPlane;
    std::uint32_t m_texture = 0;
    std::uint32_t m_fvf = 0;
    W83DRef<W83DVertexBuffer> m_stream;
    std::uint32_t m_streamOffset = 0, m_streamStride = 0;
    W83DRef<W83DSwapChain> m_swapChain;
};
