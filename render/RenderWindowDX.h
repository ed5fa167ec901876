/*
 * Declares the device-backed subclass of CRenderWindow, whose overrides are how code holding the
 * base class reaches it. The remaining public draw calls and the two blending switches need the
 * concrete type. All the work shares one device manager held by reference, the swap chain and
 * rectangle buffer held through W83DRef, and a set of matrices that includes a separate view and
 * projection pair for the sky.
 */
#pragma once
// The render window of render system 0: every frame is a sequence of Direct3D-style calls to a W83DDevice
// (the OpenGL device in the program, the recording device in tests) from a device manager, presented
// through the device's swap chain.

#include "render/RenderWindow.h"
#include "render/W83DDeviceManager.h"

class CRenderWindowDX : public CRenderWindow {
public:
    // The polygon offset of the highlight pass (a float in the depth-bias state).
    static constexpr float kHighlightDepthBias = -0.2f;

    CRenderWindowDX(W83DRenderSurface& surface, int width, int height, W83DDeviceManager& manager);
    ~CRenderWindowDX() override;

    void Render() override;
    void Present() override;
    void SetClipPlane(float height, bool enable, bool redraw) override;
    void CreateDevice() override;
    void ReleaseDevice() override;
    bool CheckDevice() override;

    void DrawSkyLayers();
    void DrawPointSprites(W83DPointSpriteList& list, int layer);
    void DrawMeshItems(W83DRenderItem* first, W83DRenderItem* end);
    // Passes the vector on as a half-open range: three items give data() to data() + 3, and an
    // empty vector gives two equal pointers. The vector must not grow or shrink during the call,
    // because reallocation would leave both pointers dangling.
    void DrawMeshItems(std::vector<W83DRenderItem>& items) {
        DrawMeshItems(items.data(), items.data() + items.size());
    }
    void DrawTransparentItems(bool sort);
    void DrawFaceGroups(W83DRenderItem& item, std::vector<W83DFaceGroup>& groups) override;
    void DrawSelectedFaceGroup(const W83DRenderItem& item, W83DFaceGroup& group) override;
    void DrawSelectionHighlight(W83DRenderItem& item, bool selected,
                                const W83DMaterialColors& material) override;
    void SetSkyView(bool on) override;
    void DrawSelectionRectangle();
    void SetAdditiveBlending();
    void SetNormalBlending();

    W83DPresentParameters presentParameters;
    W83DRef<W83DSwapChain> swapChain;
    // Identity until first assigned, so an early read sees a transform that changes nothing.
    vl::Matrix viewMatrix = vl::MatrixIdentity(), projectionMatrix = vl::MatrixIdentity(),
               worldMatrix = vl::MatrixIdentity(), skyViewMatrix = vl::MatrixIdentity(),
               skyProjectionMatrix = vl::MatrixIdentity();
    W83DRef<W83DVertexBuffer> rectangleBuffer;

protected:
    void UpdateView() override;
    void UpdateProjection() override;

private:
    void BeginOpaquePass();
    void BeginBlendedPass();
    void SetPointSpriteMode(bool on, float a, float b, float c);
    void SetGizmoLighting(bool on);
    void DrawBothWindingsOnce(std::uint32_t firstVertex, std::uint32_t faceCount, std::uint32_t primitive);
    void SetCullMode(std::uint32_t mode, std::uint32_t& remembered);
    // Private here, so outside this class these particle overrides can be reached only through the
    // base class's virtual functions.
    void SetParticleMode(bool on) override;
    void SetParticleState(const W83DParticleEmitter& emitter) override;
    void BindParticleBuffer(W83DFaceGroup& group) override;
    void DrawParticles(W83DFaceGroup& group, std::uint32_t texture, int first, int count) override;

    // Not owned: the manager must outlive this window. A reference member also rules out the
    // default copy assignment.
    W83DDeviceManager& m_manager;
    std::uint32_t m_savedSpriteAlphaOp = 0;
    std::uint32_t m_savedParticleColourOp = 0, m_savedParticleAlphaArgument = 0;
};
