#pragma once
// A device that draws nothing: it keeps the states it is given, holds vertex buffers in memory, writes
// every call as one readable line into a call log, and fails on request (a creation, a lost device, a
// refused depth format). The managers and the scene code run on it in tests, and a program without a 3D
// driver can run on it too.

#include "render/W83DDevice.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using W83DCallLog = std::vector<std::string>;

class W83DRecordingVertexBuffer final : public W83DVertexBuffer {
public:
    W83DRecordingVertexBuffer(std::uint32_t size, std::shared_ptr<W83DCallLog> log, std::uint32_t id);
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    HRESULT3D Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
    HRESULT3D Unlock() override;
    std::uint32_t GetSize() const override { return std::uint32_t(m_bytes.size()); }

    std::uint32_t Id() const { return m_id; }
    bool IsLocked() const { return m_locked; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    // The number of buffers alive in the process (every test checks that none are left behind).
    static int LiveCount();

private:
    ~W83DRecordingVertexBuffer() override;
    std::vector<std::uint8_t> m_bytes;
    std::shared_ptr<W83DCallLog> m_log;
    std::uint32_t m_id;
    std::uint32_t m_refs = 1;
    bool m_locked = false;
};

class W83DRecordingSwapChain final : public W83DSwapChain {
public:
    explicit W83DRecordingSwapChain(std::shared_ptr<W83DCallLog> log) : m_log(std::move(log)) {}
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    HRESULT3D Present() override;

private:
    std::shared_ptr<W83DCallLog> m_log;
    std::uint32_t m_refs = 1;
};

class W83DRecordingDevice final : public W83DDevice {
public:
    explicit W83DRecordingDevice(std::shared_ptr<W83DCallLog> log = std::make_shared<W83DCallLog>(),
                                 std::uint32_t maxAnisotropy = 16);

    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    HRESULT3D TestCooperativeLevel() override;
    HRESULT3D Reset(W83DPresentParameters& parameters) override;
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
    HRESULT3D BeginScene() override;
    HRESULT3D EndScene() override;
    HRESULT3D SetFVF(std::uint32_t fvf) override;
    HRESULT3D SetStreamSource(std::uint32_t stream, W83DVertexBuffer* buffer, std::uint32_t offset,
                              std::uint32_t stride) override;
    HRESULT3D DrawPrimitive(D3DPrimitiveType type, std::uint32_t startVertex, std::uint32_t count) override;

    // ---- test controls ----
    const std::shared_ptr<W83DCallLog>& Log() const { return m_log; }
    // The next n vertex-buffer creations fail with out of video memory.
    void FailNextCreations(int n) { m_failCreations = n; }
    // A lost device answers every test and reset with D3DERR_DEVICELOST until restored.
    void SetLost(bool lost) { m_lost = lost; }
    // A device that can be reset answers the cooperative-level test with D3DERR_DEVICENOTRESET.
    void SetNeedsReset(bool needs) { m_needsReset = needs; }
    // The result the next Reset gives (once).
    void FailNextReset(HRESULT3D hr) { m_resetResult = hr; }
    // Stored states; 0 when never set.
    std::uint32_t RenderState(D3DRenderState state) const;
    std::uint32_t SamplerState(std::uint32_t sampler, D3DSamplerState state) const;
    std::uint32_t BoundTexture(std::uint32_t stage) const;
    const W83DMaterialColors& CurrentMaterial() const { return m_material; }
    std::uint32_t RefCount() const { return m_refs; }
    static int LiveCount();

private:
    ~W83DRecordingDevice() override;
    void Write(const std::string& line);

    std::shared_ptr<W83DCallLog> m_log;
    std::uint32_t m_maxAnisotropy;
    std::uint32_t m_refs = 1;
    std::uint32_t m_nextBufferId = 1;
    int m_failCreations = 0;
    bool m_lost = false;
    bool m_needsReset = false;
    bool m_inScene = false;
    HRESULT3D m_resetResult = D3D_OK;
    std::map<std::uint32_t, std::uint32_t> m_renderStates;
    std::map<std::uint64_t, std::uint32_t> m_samplerStates;
    std::map<std::uint64_t, std::uint32_t> m_stageStates;
    std::map<std::uint32_t, std::uint32_t> m_textures;
    W83DMaterialColors m_material;
};

// Formats shared by the log lines of the recording device and its tests.
std::string RenderStateName(D3DRenderState state);
