/*
 * Draws the 3D view with fixed-function Direct3D calls, on a device obtained from a manager and
 * through a swap chain held here. Render is the path of a frame: sky, opaque layers, point
 * sprites, transparent items, face groups and emitters, highlights, the rubber band and finally
 * the gizmo. The opaque pass fills the transparent queue and the blended pass after it empties it,
 * so the two belong together in that order. The steps share the device's state: some restore what
 * they change, others leave it for the next to set, so moving a step can alter a later one.
 * UpdateView and UpdateProjection only compute matrices, which Render hands to the device.
 */
#include "render/RenderWindowDX.h"

#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "w8/geometry/W8Material.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t kPointBatch = 100;

// Render states are passed as 32-bit integers, so a float state needs its bit pattern and not its
// converted value: 1.0f becomes 0x3F800000, not 1. Copying the bytes avoids the undefined
// behaviour of a pointer cast.
std::uint32_t FloatBits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Truncates rather than rounds, so 0.5 gives 127 and 1.0 gives 255. The mask keeps the low eight
// bits and does not clamp, so the input has to lie between 0 and 1.
std::uint32_t ColourByte(float f) {
    return std::uint32_t(std::int32_t(f * 255.0f)) & 0xFFu;
}

} // namespace

CRenderWindowDX::CRenderWindowDX(W83DRenderSurface& s, int w, int h, W83DDeviceManager& manager)
    : CRenderWindow(s, w, h, false), m_manager(manager) {
    // The device is made here and not in the base constructor, because a virtual call made there
    // would not reach this class's override. The camera is then reset without a redraw, as the
    // scene is still empty.
    CreateDevice();
    ResetCamera(true, false);
}

// Both calls have to happen here: once the base destructor runs, this class's overrides and its
// swap chain no longer exist. The scene goes first, while the device its resources were made on is
// still held.
CRenderWindowDX::~CRenderWindowDX() {
    ResetScene();
    ReleaseDevice();
}

// Also the way back after a lost device. The states and the buffer below belong to one device, so
// they are set again for each new one; without a device nothing more is done.
void CRenderWindowDX::CreateDevice() {
    if (!AcquireDevice(m_manager, presentParameters, swapChain))
        return;
    // Packs the ambient colour as alpha, red, green, blue from the highest byte down; the default
    // of four ones gives 0xFFFFFFFF.
    Device()->SetRenderState(D3DRS_AMBIENT,
                             ColourByte(Style().ambient.a) << 24 | ColourByte(Style().ambient.r) << 16 |
                                 ColourByte(Style().ambient.g) << 8 | ColourByte(Style().ambient.b));
    Device()->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    // 60 bytes hold the five corner points of the closed selection rectangle, each three floats of
    // 4 bytes. If this fails the buffer stays null, which DrawSelectionRectangle tests for.
    Device()->CreateVertexBuffer(60, 0, D3DFVF_XYZ, D3DPOOL_DEFAULT, rectangleBuffer.Out());
}

// What was made on the device is let go before the device returns to the manager. Clearing the
// pointer last makes a second call do nothing and lets the Device() tests elsewhere stop any
// drawing.
void CRenderWindowDX::ReleaseDevice() {
    swapChain.Reset();
    rectangleBuffer.Reset();
    if (Device())
        m_manager.ReleaseDevice(Device());
    SetDevice(nullptr);
}

bool CRenderWindowDX::CheckDevice() {
    if (!Device())
        return false;
    const HRESULT3D hr = Device()->TestCooperativeLevel();
    // A lost device cannot be restored yet, so the caller skips this frame and asks again later.
    if (hr == D3DERR_DEVICELOST)
        return false;
    // The device can be had again. Making it anew empties the scene, so the owner is told
    // afterwards to fill it, when the new device is there to build on.
    if (hr == D3DERR_DEVICENOTRESET) {
        CreateDevice();
        Notify(kNoticeRebuild, nullptr, 0);
    }
    return true;
}

void CRenderWindowDX::Present() {
    // The swap chain is tested again after CheckDevice because that call may have made the device
    // anew, which replaces the chain or leaves none.
    if (Device() && swapChain && CheckDevice() && swapChain) {
        swapChain->Present();
        Surface()->Present();
    }
}

void CRenderWindowDX::UpdateView() {
    // The yaw comes from y, the pitch from x and the roll from z. Rotating the scene changes the
    // world matrix, while camera movement changes only the view matrix.
    worldMatrix = vl::MatrixRotationYawPitchRoll(SceneRotation().y, SceneRotation().x, SceneRotation().z);
    viewMatrix = BuildViewMatrix();
}

void CRenderWindowDX::UpdateProjection() {
    // The height is raised to at least 1 so that a surface of no height does not divide by zero;
    // 800 x 600 gives an aspect ratio of about 1.33.
    projectionMatrix = vl::MatrixPerspectiveFovLH(
        FieldOfView(), float(Width()) / float(std::max(Height(), 1)), NearDistance(), FarDistance());
}

void CRenderWindowDX::SetClipPlane(float height, bool enable, bool redraw) {
    if (!Device())
        return;
    // The small lift keeps faces lying exactly at the given height off the plane itself, where
    // rounding would decide whether they are cut. A height of 5 puts the plane at 5.01.
    const float h = height + 0.01f;
    Device()->SetClipPlane(0, vl::PlaneNormalize(vl::PlaneFromPoints({0, h, 0}, {10, h, 0}, {0, h, 10})));
    // The state is a bit mask with one bit per clip plane, and bit 0 stands for plane 0, set
    // above.
    Device()->SetRenderState(D3DRS_CLIPPLANEENABLE, enable ? 1 : 0);
    if (redraw)
        Render();
}

// Adds the item's colour to what is already there, so overlapping additive faces give the same
// result in whatever order they are drawn.
void CRenderWindowDX::SetAdditiveBlending() {
    Device()->SetRenderState(D3DRS_SRCBLEND, kAdditiveSource);
    Device()->SetRenderState(D3DRS_DESTBLEND, kAdditiveDestination);
}

void CRenderWindowDX::SetNormalBlending() {
    Device()->SetRenderState(D3DRS_SRCBLEND, kNormalSource);
    Device()->SetRenderState(D3DRS_DESTBLEND, kNormalDestination);
}

void CRenderWindowDX::BeginOpaquePass() {
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

// Depth is still tested but no longer written: blended faces stay hidden behind opaque ones
// without hiding each other. That is why the opaque pass has to come first.
void CRenderWindowDX::BeginBlendedPass() {
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
}

void CRenderWindowDX::Render() {
    if (!BeginFrame() || !Device() || !swapChain)
        return;
    Device()->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, Style().background, 1.0f, 0);
    Device()->BeginScene();
    // Set before the sky because the sky layers turn with the scene too; view and projection
    // follow after it, since DrawSkyLayers leaves its own on the device.
    Device()->SetTransform(D3DTS_WORLD, worldMatrix);
    DrawSkyLayers();
    Device()->SetTransform(D3DTS_PROJECTION, projectionMatrix);
    Device()->SetTransform(D3DTS_VIEW, viewMatrix);
    SetAlphaModulate();
    BeginOpaquePass();
    // The terrain takes its shading from its vertex colours, so lighting is off for it and comes
    // on again for the lit layers below.
    Device()->SetRenderState(D3DRS_LIGHTING, 0);
    SetVertexColorMode(true);
    DrawMeshItems(Layer(kLayerTerrain));
    SetVertexColorMode(false);
    Device()->SetRenderState(D3DRS_LIGHTING, 1);
    for (int layer : kSceneLayers)
        DrawMeshItems(Layer(layer));
    DrawMeshItems(&PathLinkItem(), &PathLinkItem() + 1); // the links under the path nodes' sprites

    BeginBlendedPass();
    DrawPointSprites(PointSprites(), 30);
    // Set again because DrawPointSprites returns early, without touching these states, when its
    // layer is hidden or empty. Its blend factors need no reset here, as DrawTransparentItems
    // begins by setting the normal ones.
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    Device()->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    DrawTransparentItems(true);

    DrawFaceGroupsAndEmitters();
    DrawHighlights();
    DrawSelectionRectangle();

    // The gizmo comes last because SetGizmoLighting clears the depth buffer, after which nothing
    // of the scene could hide anything drawn later.
    if ((Flags() & kFlagGizmo) && IsLayerVisible(SelectedLayer()) && !SelectedItems().empty()) {
        if (W83DRenderItem* gizmo = Gizmos().Current()) {
            SetGizmoLighting(true);
            DrawMeshItems(gizmo, gizmo + 1);
            SetGizmoLighting(false);
        }
    }
    Device()->EndScene();
    swapChain->Present();
    Surface()->Present();
}

void CRenderWindowDX::DrawSkyLayers() {
    // With all three layers hidden the sky matrices keep their former values, which SetSkyView
    // would then use.
    if (!IsLayerVisible(24) && !IsLayerVisible(25) && !IsLayerVisible(26))
        return;
    BeginOpaquePass();
    // The depth buffer is cleared after the sky.
    skyProjectionMatrix = vl::MatrixPerspectiveFovLH(
        FieldOfView(), float(Width()) / float(std::max(Height(), 1)), NearDistance(), SkyFarDistance());
    Device()->SetTransform(D3DTS_PROJECTION, skyProjectionMatrix);
    skyViewMatrix = viewMatrix;
    // Clearing the translation row leaves only the camera's rotation, so moving the camera does
    // not shift the sky. When SkyAtEye() is true the translation stays in.
    if (!SkyAtEye())
        skyViewMatrix.m[3][0] = skyViewMatrix.m[3][1] = skyViewMatrix.m[3][2] = 0;
    Device()->SetTransform(D3DTS_VIEW, skyViewMatrix);
    DrawMeshItems(Layer(26));
    DrawMeshItems(Layer(24));
    DrawMeshItems(Layer(25));
    BeginBlendedPass();
    // Not sorted, so blended sky items keep the order of the layers above. It also empties the
    // queue, so that the scene's transparent pass does not draw them a second time.
    DrawTransparentItems(false);
    // Only the depth is cleared: the sky's colours remain and everything drawn afterwards covers
    // them, however near the sky's geometry was.
    Device()->Clear(D3DCLEAR_ZBUFFER, Style().background, 1.0f, 0);
}

// Skips the device call when the mode is already set. This holds only while the remembered value
// equals the device's, so callers first read it from the device and correct it after other code
// changes the mode.
void CRenderWindowDX::SetCullMode(std::uint32_t mode, std::uint32_t& remembered) {
    if (mode != remembered) {
        Device()->SetRenderState(D3DRS_CULLMODE, mode);
        remembered = mode;
    }
}

void CRenderWindowDX::DrawMeshItems(W83DRenderItem* first, W83DRenderItem* end) {
    // The first item's layer stands for the whole range, so a range must not mix layers. Items of
    // a hidden layer are neither animated nor queued for the blended pass.
    if (first == end || !IsLayerVisible(first->layer))
        return;
    std::uint32_t cull = 0;
    Device()->GetRenderState(D3DRS_CULLMODE, &cull);
    const bool onlySelected = ShowsOnlySelected(first);
    for (W83DRenderItem* item = first; item != end; ++item) {
        // Has to be called for every item, even one with nothing opaque, since it also steps the
        // animation and fills the transparent queue.
        if (!TakeOpaqueItem(*item, std::int32_t(item - first), onlySelected))
            continue;
        if (item->layer == 16)
            OrientHalo(*item);
        Device()->SetStreamSource(0, item->vertexBuffer.Get(), 0, std::uint32_t(item->Stride(IsOpenGL())));
        Device()->SetFVF(item->vertexFormat);
        for (const W83DRenderSubset& s : item->subsets) {
            const W83DRenderMaterial* material = nullptr;
            const W83DTextureRef* texture = nullptr;
            if (!SubsetParts(*item, s, material, texture))
                continue;
            const W83DRenderMaterial& m = *material;
            const W83DTextureRef& t = *texture;
            // Transparent subsets are left to DrawTransparentItems, so an item with both kinds is
            // drawn partly in each pass.
            if (m.IsTransparentPass() || t.IsBlank())
                continue;
            SetCullMode(m.IsTwoSided() ? D3DCULL_NONE : D3DCULL_CCW, cull);
            Device()->SetTexture(0, t.GetHandle());
            Device()->SetMaterial(m.material);
            // A subset's first vertex counts from the start of its frame, so the current frame's
            // offset is added: subset vertex 30 in a frame starting at 1200 draws from 1230.
            Device()->DrawPrimitive(D3DPrimitiveType(item->primitive),
                                    std::uint32_t(s.firstVertex + item->frameFirstVertex),
                                    std::uint32_t(s.faceCount));
        }
    }
}

// Draws the faces of both windings but blends each pixel at most once. A pixel passes only while
// its stencil bit is not 1, and passing sets it to 1, so the second draw fills just what the first
// left. Pixels failing the depth test are not marked. The marks last until Render clears the
// stencil, so later items drawn this way in the frame skip those pixels too.
void CRenderWindowDX::DrawBothWindingsOnce(std::uint32_t firstVertex, std::uint32_t faceCount,
                                           std::uint32_t primitive) {
    Device()->SetRenderState(D3DRS_STENCILENABLE, 1);
    Device()->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
    Device()->SetRenderState(D3DRS_STENCILREF, 1);
    Device()->SetRenderState(D3DRS_STENCILMASK, 1);
    Device()->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu);
    Device()->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    Device()->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    Device()->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    Device()->DrawPrimitive(D3DPrimitiveType(primitive), firstVertex, faceCount);
    Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    Device()->DrawPrimitive(D3DPrimitiveType(primitive), firstVertex, faceCount);
    Device()->SetRenderState(D3DRS_STENCILENABLE, 0);
    Device()->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    Device()->SetRenderState(D3DRS_STENCILREF, 0);
    Device()->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFFu);
    Device()->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu);
    Device()->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    Device()->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
}

void CRenderWindowDX::DrawTransparentItems(bool sort) {
    SetNormalBlending();
    if (sort)
        SortTransparentQueue();
    std::uint32_t cull = 0;
    Device()->GetRenderState(D3DRS_CULLMODE, &cull);
    // The queue points into the items of the layers, so no layer may gain or lose items between
    // the opaque pass and the end of this loop.
    for (W83DRenderItem* item : TransparentQueue()) {
        if (item->frameCount <= 0 || !item->vertexBuffer)
            continue;
        if (item->layer == 16)
            OrientHalo(*item);
        const bool terrain = item->layer == kLayerTerrain;
        if (terrain)
            SetVertexColorMode(true);
        Device()->SetStreamSource(0, item->vertexBuffer.Get(), 0, std::uint32_t(item->Stride(IsOpenGL())));
        Device()->SetFVF(item->vertexFormat);
        for (const W83DRenderSubset& s : item->subsets) {
            const W83DRenderMaterial* material = nullptr;
            const W83DTextureRef* texture = nullptr;
            if (!SubsetParts(*item, s, material, texture))
                continue;
            const W83DRenderMaterial& m = *material;
            const W83DTextureRef& t = *texture;
            if (t.IsBlank() || !m.IsTransparentPass())
                continue;
            if (m.translucent && (m.blend & W83DRenderMaterial::kAdditive))
                SetAdditiveBlending();
            SetCullMode(m.IsTwoSided() ? D3DCULL_NONE : D3DCULL_CCW, cull);
            Device()->SetTexture(0, t.GetHandle());
            Device()->SetMaterial(m.material);
            const std::uint32_t firstVertex = std::uint32_t(s.firstVertex + item->frameFirstVertex);
            if (m.flags & W83DRenderMaterial::kStencilTwice) {
                DrawBothWindingsOnce(firstVertex, std::uint32_t(s.faceCount), item->primitive);
                // The call above set the cull mode directly and left it at CW. Without this
                // correction a following one-sided subset could find CCW remembered, skip the
                // change and be drawn with the wrong side culled.
                cull = D3DCULL_CW;
            } else {
                Device()->DrawPrimitive(D3DPrimitiveType(item->primitive), firstVertex,
                                        std::uint32_t(s.faceCount));
            }
            // Puts the normal factors back at once, so an additive subset does not affect the next
            // one, which sets factors only if it is additive itself.
            if (m.translucent)
                SetNormalBlending();
        }
        if (terrain)
            SetVertexColorMode(false);
    }
    TransparentQueue().clear();
}

void CRenderWindowDX::DrawFaceGroups(W83DRenderItem& item, std::vector<W83DFaceGroup>& groups) {
    if (!IsLayerVisible(kLayerModel) || item.frameCount <= 0 || item.culled || groups.empty())
        return;
    Device()->SetFVF(kFvfXyzTex);
    for (W83DFaceGroup& g : groups) {
        if (!g.vertexBuffer)
            continue;
        // 20 bytes a vertex: three floats of position and two of texture coordinates, matching the
        // format set before the loop.
        Device()->SetStreamSource(0, g.vertexBuffer.Get(), 0, 20);
        if (g.texture.IsBlank())
            continue;
        Device()->SetTexture(0, g.texture.GetHandle());
        const bool additive = g.material.translucent && (g.material.blend & W83DRenderMaterial::kAdditive);
        if (additive)
            SetAdditiveBlending();
        Device()->SetMaterial(g.material.material);
        // An animated group stores its frames one after another with three vertices a face: with
        // 12 faces, frame 3 starts at vertex 12 * 3 * 3 = 108. Other groups have a single set of
        // faces.
        const std::uint32_t first =
            g.animated ? std::uint32_t(g.faceCount) * 3u * std::uint32_t(item.currentFrame) : 0;
        Device()->DrawPrimitive(D3DPT_TRIANGLELIST, first, std::uint32_t(g.faceCount));
        if (g.material.translucent)
            SetNormalBlending();
    }
}

void CRenderWindowDX::SetSkyView(bool on) {
    Device()->SetTransform(D3DTS_PROJECTION, on ? skyProjectionMatrix : projectionMatrix);
    Device()->SetTransform(D3DTS_VIEW, on ? skyViewMatrix : viewMatrix);
}

// Depth testing is off so that the lines show through the model. Fill, depth and blend states are
// saved and restored, but the texture, material and stream stay changed, so what is drawn next has
// to set its own.
void CRenderWindowDX::DrawSelectedFaceGroup(const W83DRenderItem& item, W83DFaceGroup& group) {
    if (!group.vertexBuffer)
        return;
    std::uint32_t fill = 0, z = 0, zWrite = 0, blend = 0;
    Device()->GetRenderState(D3DRS_FILLMODE, &fill);
    Device()->GetRenderState(D3DRS_ZENABLE, &z);
    Device()->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
    Device()->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    Device()->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    Device()->SetRenderState(D3DRS_ZENABLE, 0);
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    Device()->SetTexture(0, 0);
    Device()->SetMaterial(Style().faceEdge);
    Device()->SetStreamSource(0, group.vertexBuffer.Get(), 0, 20);
    Device()->SetFVF(kFvfXyzTex);
    const std::uint32_t first =
        group.animated ? std::uint32_t(group.faceCount) * 3u * std::uint32_t(item.currentFrame) : 0;
    Device()->DrawPrimitive(D3DPT_TRIANGLELIST, first, std::uint32_t(group.faceCount));
    Device()->SetRenderState(D3DRS_FILLMODE, fill);
    Device()->SetRenderState(D3DRS_ZENABLE, z);
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
}

// Tints the selected faces first, then draws the item's outline over them and finally the edges
// and corners of those faces. The cull mode is not restored at the end; the item passes cope with
// that by reading it from the device before they start.
void CRenderWindowDX::DrawSelectionHighlight(W83DRenderItem& item, bool selected,
                                             const W83DMaterialColors& material) {
    if (item.frameCount < 1 || !item.vertexBuffer)
        return;
    std::uint32_t fill = 0, z = 0, zWrite = 0, blend = 0, bias = 0;
    Device()->GetRenderState(D3DRS_FILLMODE, &fill);
    Device()->GetRenderState(D3DRS_ZENABLE, &z);
    Device()->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
    Device()->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    Device()->GetRenderState(D3DRS_DEPTHBIAS, &bias);
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // The bias shifts the highlight's depth against the item's own faces, which lie at exactly the
    // same place and would otherwise flicker through it.
    Device()->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(kHighlightDepthBias));
    const std::uint32_t stride = std::uint32_t(item.Stride(IsOpenGL()));
    Device()->SetStreamSource(0, item.vertexBuffer.Get(), 0, stride);
    Device()->SetFVF(item.vertexFormat);
    const auto primitive = D3DPrimitiveType(item.primitive);
    // Faces are drawn one by one because the selection can be scattered over the item. Indices
    // outside the item are skipped; face 7 of a frame starting at vertex 1200 begins at 1200 + 7 *
    // 3 = 1221.
    auto drawSelectedFaces = [&](bool textured) {
        for (std::int32_t face : SelectedFaces()) {
            if (face < 0 || face >= item.faceCount)
                continue;
            if (textured) {
                const int s = item.FindSubsetOfFace(face);
                const int t = s >= 0 ? item.subsets[std::size_t(s)].texture : -1;
                Device()->SetTexture(0, t >= 0 && t < int(item.textures.size())
                                            ? item.textures[std::size_t(t)].GetHandle()
                                            : 0);
            }
            Device()->DrawPrimitive(primitive, std::uint32_t(item.frameFirstVertex + face * 3), 1);
        }
    };
    if (selected) {
        std::uint32_t colourOp = 0;
        Device()->GetTextureStageState(0, D3DTSS_COLOROP, &colourOp);
        // Adding brightens the faces by the highlight colour while their texture stays visible,
        // which is why each face binds its own texture. The former operation is restored for later
        // draws.
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
        Device()->SetMaterial(Style().highlight);
        drawSelectedFaces(true);
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
    }
    Device()->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    if (OutlinesThroughOthers())
        Device()->SetRenderState(D3DRS_ZENABLE, 0);
    Device()->SetTexture(0, 0);
    Device()->SetMaterial(material);
    for (const W83DRenderSubset& s : item.subsets) {
        const bool twoSided = s.material >= 0 && s.material < int(item.materials.size()) &&
                              item.materials[std::size_t(s.material)].IsTwoSided();
        Device()->SetRenderState(D3DRS_CULLMODE, twoSided ? D3DCULL_NONE : D3DCULL_CCW);
        Device()->DrawPrimitive(primitive, std::uint32_t(s.firstVertex + item.frameFirstVertex),
                                std::uint32_t(s.faceCount));
    }
    // The face edges and corner marks show through everything, even when the outline itself is
    // depth tested.
    Device()->SetRenderState(D3DRS_ZENABLE, 0);
    if (selected) {
        Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        Device()->SetMaterial(Style().faceEdge);
        drawSelectedFaces(false);
        Device()->SetMaterial(material);
        // Corners are marked for a single face only, as there are just three markers. They are
        // rebuilt at each draw, so they follow the item's current animation frame.
        if (SelectedFaces().size() == 1) {
            BuildVertexMarkers(item, SelectedFaces()[0]);
            for (int i = 0; i < 3; ++i) {
                const W83DRenderItem& marker = VertexMarker(i);
                if (!marker.vertexBuffer || marker.subsets.empty())
                    continue;
                Device()->SetStreamSource(0, marker.vertexBuffer.Get(), 0, 20);
                Device()->SetFVF(marker.vertexFormat);
                Device()->SetMaterial(Style().markers[i]);
                Device()->DrawPrimitive(D3DPT_TRIANGLELIST, std::uint32_t(marker.subsets[0].firstVertex),
                                        std::uint32_t(marker.subsets[0].faceCount));
            }
        }
    }
    Device()->SetRenderState(D3DRS_FILLMODE, fill);
    Device()->SetRenderState(D3DRS_ZENABLE, z);
    Device()->SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
    Device()->SetRenderState(D3DRS_DEPTHBIAS, bias);
}

void CRenderWindowDX::DrawSelectionRectangle() {
    vl::Vec2 from, to;
    if (!SelectionRectangle(from, to) || !rectangleBuffer)
        return;
    void* data = nullptr;
    // Nothing is drawn when the buffer cannot be written.
    if (!Succeeded3D(rectangleBuffer->Lock(0, 0, &data, 0)) || !data)
        return;
    const float x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    // The fifth point repeats the first, so that a strip of four lines closes the rectangle.
    const float points[15] = {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0, x0, y0, 0};
    std::memcpy(data, points, sizeof points);
    rectangleBuffer->Unlock();
    Device()->SetTexture(0, 0);
    Device()->SetMaterial(Style().rectangle);
    Device()->SetTransform(D3DTS_WORLD, vl::MatrixIdentity());
    Device()->SetTransform(D3DTS_VIEW, vl::MatrixIdentity());
    // Maps one unit to one pixel with the origin at the top left and y growing downwards, so the
    // cursor positions can be used unchanged.
    Device()->SetTransform(D3DTS_PROJECTION,
                           vl::MatrixOrthoOffCenterLH(0, float(Width()), float(Height()), 0, -1.0f, 1.0f));
    Device()->SetStreamSource(0, rectangleBuffer.Get(), 0, 12);
    Device()->SetFVF(D3DFVF_XYZ);
    Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device()->DrawPrimitive(D3DPT_LINESTRIP, 0, 4);
    // The gizmo is drawn after this and needs the scene's view and projection again.
    Device()->SetTransform(D3DTS_WORLD, worldMatrix);
    Device()->SetTransform(D3DTS_PROJECTION, projectionMatrix);
    Device()->SetTransform(D3DTS_VIEW, viewMatrix);
}

// With scaling on, Direct3D draws a sprite of viewport height * size / sqrt(a + b*d + c*d*d)
// pixels at distance d. For a = b = 0 and c = 1, size 0.5 at distance 10 in a view 600 high is 30
// pixels. On and off must alternate, since a second on would overwrite the saved alpha operation.
void CRenderWindowDX::SetPointSpriteMode(bool on, float a, float b, float c) {
    if (on) {
        Device()->SetFVF(D3DFVF_XYZ);
        Device()->GetTextureStageState(0, D3DTSS_ALPHAOP, &m_savedSpriteAlphaOp);
        Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        Device()->SetRenderState(D3DRS_POINTSPRITEENABLE, 1);
        Device()->SetRenderState(D3DRS_POINTSCALEENABLE, 1);
        Device()->SetRenderState(D3DRS_POINTSCALE_A, FloatBits(a));
        Device()->SetRenderState(D3DRS_POINTSCALE_B, FloatBits(b));
        Device()->SetRenderState(D3DRS_POINTSCALE_C, FloatBits(c));
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        Device()->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    } else {
        Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, m_savedSpriteAlphaOp);
        Device()->SetRenderState(D3DRS_POINTSPRITEENABLE, 0);
        Device()->SetRenderState(D3DRS_POINTSCALEENABLE, 0);
    }
}

void CRenderWindowDX::DrawPointSprites(W83DPointSpriteList& list, int layer) {
    if (!IsLayerVisible(layer) || list.groups.empty())
        return;
    SetPointSpriteMode(true, 0, 0, 1.0f);
    Device()->SetRenderState(D3DRS_POINTSIZE, FloatBits(list.pointSize));
    Device()->SetRenderState(D3DRS_SRCBLEND, kSpriteSource);
    // The sprite colours are weighted by their alpha and added, so the groups need no sorting by
    // distance.
    Device()->SetRenderState(D3DRS_DESTBLEND, kSpriteDestination);
    for (auto& [key, group] : list.groups) {
        if (!group.vertexBuffer)
            continue;
        Device()->SetMaterial(group.material);
        Device()->SetStreamSource(0, group.vertexBuffer.Get(), 0, 12);
        Device()->SetTexture(0, group.texture);
        // Splits a group into draws of at most kPointBatch points: 250 points go out as 100, 100
        // and 50, and an empty group draws nothing.
        for (std::uint32_t start = 0; start < std::uint32_t(group.pointCount); start += kPointBatch)
            Device()->DrawPrimitive(D3DPT_POINTLIST, start,
                                    std::min(kPointBatch, std::uint32_t(group.pointCount) - start));
    }
    SetPointSpriteMode(false, 0, 0, 0);
}

// The colour becomes the first texture argument alone, which DrawParticles then chooses for each
// call. The stage values are saved before they are changed, so each on needs its off before the
// next on.
void CRenderWindowDX::SetParticleMode(bool on) {
    if (on) {
        Device()->GetTextureStageState(0, D3DTSS_COLOROP, &m_savedParticleColourOp);
        Device()->GetTextureStageState(0, D3DTSS_ALPHAARG1, &m_savedParticleAlphaArgument);
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        SetPointSpriteMode(true, 0, 0, 2.0f);
    } else {
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, m_savedParticleColourOp);
        Device()->SetTextureStageState(0, D3DTSS_ALPHAARG1, m_savedParticleAlphaArgument);
        SetPointSpriteMode(false, 0, 0, 0);
    }
}

void CRenderWindowDX::SetParticleState(const W83DParticleEmitter& e) {
    const W83DFaceGroup& g = e.group;
    Device()->SetRenderState(D3DRS_POINTSIZE, FloatBits(e.ParticleSize()));
    // Both cases set the factors, because emitters follow one another without a reset and would
    // otherwise inherit the previous one's blending.
    if (g.material.translucent && (g.material.blend & W83DRenderMaterial::kAdditive))
        SetAdditiveBlending();
    else
        SetNormalBlending();
    Device()->SetMaterial(g.material.material);
}

void CRenderWindowDX::BindParticleBuffer(W83DFaceGroup& group) {
    // 12 bytes are a bare position, which fits the vertex format SetPointSpriteMode chose;
    // particle mode therefore has to be on before this.
    Device()->SetStreamSource(0, group.vertexBuffer.Get(), 0, 12);
}

void CRenderWindowDX::DrawParticles(W83DFaceGroup&, std::uint32_t texture, int first, int count) {
    Device()->SetTexture(0, texture);
    // Without a texture there is nothing to sample, so colour and alpha both come from the diffuse
    // colour.
    const std::uint32_t argument = texture ? D3DTA_TEXTURE : D3DTA_DIFFUSE;
    Device()->SetTextureStageState(0, D3DTSS_ALPHAARG1, argument);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG1, argument);
    Device()->DrawPrimitive(D3DPT_POINTLIST, std::uint32_t(first), std::uint32_t(count));
}

void CRenderWindowDX::SetGizmoLighting(bool on) {
    if (on) {
        Device()->SetTransform(D3DTS_WORLD, BuildGizmoMatrix());
        BeginOpaquePass();
        Device()->SetRenderState(D3DRS_ZENABLE, 1);
        // Clearing the depth puts the gizmo in front of the whole scene, while the depth test
        // still sorts its own parts.
        Device()->Clear(D3DCLEAR_ZBUFFER, Style().background, 1.0f, 0);
        Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        // The lower bound keeps the division below finite when the eye is at the gizmo. Range and
        // attenuation follow the distance so the light suits both near and far gizmos: at distance
        // 10 the range is 1000 and the constant attenuation 0.5.
        const float d = std::max(vl::Vec3Length(Eye() - Gizmos().position), 1e-4f);
        W83DLight point = Style().light;
        point.type = 1;
        point.position = Eye();
        point.range = 100.0f * d;
        point.attenuation0 = 5.0f / d;
        Device()->SetLight(0, point);
        Device()->LightEnable(0, true);
        Device()->SetRenderState(D3DRS_LIGHTING, 1);
    } else {
        Device()->LightEnable(0, false);
        Device()->SetRenderState(D3DRS_LIGHTING, 0);
        Device()->SetTransform(D3DTS_WORLD, worldMatrix);
    }
}
