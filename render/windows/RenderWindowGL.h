#pragma once
// The render window of render system 1, drawn with OpenGL 1.x itself: a look-at view over the mirrored
// vertex layout of its items (z negated, colour vertices of three floats), client arrays that point
// straight into the items' vertex buffers, and point sprites sized by a small shader program where the
// driver has shader objects (fixed point sizes, with distance attenuation where point parameters exist,
// where not). Its device, from the same device manager as the Direct3D-style window, serves the scene
// code's vertex buffers, texture stage and fill mode; every frame sets up the OpenGL state it relies on,
// since all 3D views share one context.

#include "render/RenderWindow.h"
#include "render/W83DDeviceManager.h"

class OpenGLDevice;

class CRenderWindowGL final : public CRenderWindow {
public:
    // The highlight's polygon offset.
    static constexpr float kHighlightOffset = -0.2f;
    // The vertex and fragment programs of the point sprites.
    static const char* const kPointSpriteVertexShader;
    static const char* const kPointSpriteFragmentShader;

    CRenderWindowGL(W83DRenderSurface& surface, int width, int height, W83DDeviceManager& manager);
    ~CRenderWindowGL() override;

    void Render() override;
    void Present() override { Render(); }
    void SetClipPlane(float height, bool enable, bool redraw) override;
    void CreateDevice() override;
    void ReleaseDevice() override;
    bool CheckDevice() override { return true; }

    // The point-sprite program of this window (0: not built, or the driver has no shader objects).
    std::uint32_t PointSpriteProgram() const { return m_program; }

protected:
    void UpdateView() override { SetViewMatrix(false, false); }
    void UpdateProjection() override { SetProjection(FarDistance()); }
    void SetVertexColorMode(bool on) override;

private:
    void InitGLState();
    void SetViewMatrix(bool eyeAtOrigin, bool push);
    void SetProjection(float farPlane);
    void SetOpaqueState();
    void SetBlendedState();
    void SetNormalBlending();
    void SetAdditiveBlending();
    void SetMaterial(const W83DMaterialColors& material);
    void SetCulling(bool on);
    void BindTexture(std::uint32_t handle);
    // Polygons as lines over what is drawn; returns the depth function it replaced (on), restores the
    // given one (off).
    int SetOverlayState(bool on, int previousDepthFunction);
    void SetGizmoState(bool on);
    void EnablePointSprites(bool on);
    void SetPointSize(float size, float scale);
    void SetSpriteColor(const W83DMaterialColors& material);

    void DrawSkyLayers();
    void DrawMeshItems(W83DRenderItem* first, W83DRenderItem* end);
    void DrawMeshItems(std::vector<W83DRenderItem>& items) {
        DrawMeshItems(items.data(), items.data() + items.size());
    }
    void DrawTransparentItems(bool sort);
    void DrawFaceGroups(W83DRenderItem& item, std::vector<W83DFaceGroup>& groups) override;
    void DrawFaceGroup(const W83DRenderItem& item, W83DFaceGroup& group);
    void DrawSelectedFaceGroup(const W83DRenderItem& item, W83DFaceGroup& group) override;
    void DrawSelectionHighlight(W83DRenderItem& item, bool selected,
                                const W83DMaterialColors& outline) override;
    void SetSkyView(bool on) override;
    void DrawSelectedFaces(const W83DRenderItem& item, bool textured);
    void DrawSelectionRectangle();
    void DrawPointSprites(W83DPointSpriteList& list, int layer);
    void SetParticleMode(bool on) override;
    void SetParticleState(const W83DParticleEmitter& emitter) override;
    void BindParticleBuffer(W83DFaceGroup&) override {}
    void DrawParticles(W83DFaceGroup& group, std::uint32_t texture, int first, int count) override;
    // faceCount faces of an item's current frame from its vertex firstVertex, as triangles or lines.
    void DrawItemFaces(const W83DRenderItem& item, std::int32_t firstVertex, std::int32_t faceCount);
    void DrawSubsetStenciled(const W83DRenderItem& item, const W83DRenderSubset& subset);
    // count vertices of a buffer from vertex first, read in place through the client arrays.
    void DrawBuffer(W83DVertexBuffer* buffer, std::uint64_t first, std::uint64_t count, int stride,
                    std::uint32_t format, unsigned mode);

    W83DDeviceManager& m_manager;
    OpenGLDevice* m_device = nullptr; // the device as its OpenGL self
    W83DPresentParameters m_parameters;
    W83DRef<W83DSwapChain> m_swapChain;
    std::uint32_t m_features = 0; // of W83DGLContext, read when the device is made
    std::uint32_t m_program = 0;
    bool m_programTried = false;
    double m_clipPlane[4] = {0, 0, 0, 0};
    bool m_clipOn = false;
    bool m_vertexColours = false;
    std::uint32_t m_savedAlphaOp = 0;
    std::uint32_t m_savedParticleColourOp = 0, m_savedParticleAlphaArgument = 0;
};
