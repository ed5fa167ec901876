/*
 * Draws a render window's scene with fixed-function OpenGL, while fill mode and texture-stage
 * states are kept in Direct3D terms on the device. Render sets the GL state up again for every
 * frame, because other views draw on the same shared context. It then draws the sky, the opaque
 * items, the point sprites and the queue of transparent items, and last the highlights, the
 * selection rectangle and the gizmo. Item, face-group and sprite vertices go through DrawBuffer,
 * which counts on the client arrays Render has enabled. The feature flags read at device creation
 * choose between combiners, shaders and plain fallbacks.
 */
#include "render/windows/RenderWindowGL.h"

#include "render/windows/OpenGLDevice.h"
#include "render/windows/W83DGLContext.h"

// Has to stand before the GL headers, or glext.h declares no prototypes for functions such as
// glUseProgram.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <limits>

namespace {

// gluPerspective takes degrees while the field of view is kept in radians: 0.785398 becomes 45.
constexpr double kDegreesPerRadian = 57.295776;
// The gizmo's light at the eye: its constant attenuation times the eye's distance from the gizmo, as the
// Direct3D-style window lights it, so that the gizmo looks the same in both.
constexpr float kGizmoLightAttenuation = 5.0f;
// Point sizes without the shader: pixels per unit of sprite size, and the distance attenuation.
constexpr float kFixedPointScale = 30.0f;
constexpr GLfloat kFixedPointAttenuation[3] = {0.2f, 0.01f, 0.01f};
// With 1, 0, 0 the divisor is 1 at every distance, so point sizes stay as given.
constexpr GLfloat kNoPointAttenuation[3] = {1, 0, 0};

void Colour4(GLenum what, const W83DColor& c) {
    const GLfloat v[4] = {c.r, c.g, c.b, c.a};
    glMaterialfv(GL_FRONT_AND_BACK, what, v);
}

void Enable(GLenum capability, bool on) {
    on ? glEnable(capability) : glDisable(capability);
}

} // namespace

// In eye space the view looks along negative z, so -eye.z is the distance in front of the eye: a
// point_size of 600 at distance 10 gives 60 pixels. The size written here counts only while
// GL_VERTEX_PROGRAM_POINT_SIZE is enabled.
const char* const CRenderWindowGL::kPointSpriteVertexShader = R"(#version 120
uniform float point_size;
void main() {
    gl_FrontColor = gl_Color;
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_PointSize = point_size / -eye.z;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

// gl_PointCoord runs from 0 to 1 across the sprite, so the vertices need no texture coordinates of
// their own. The colour comes from glColor4f, which SetSpriteColor and SetParticleState set.
const char* const CRenderWindowGL::kPointSpriteFragmentShader = R"(#version 120
uniform sampler2D main_texture;
void main() {
    gl_FragColor = texture2D(main_texture, gl_PointCoord) * gl_Color;
}
)";

// When no OpenGL device can be had, m_device stays null and the window still exists; Render then
// returns at once.
CRenderWindowGL::CRenderWindowGL(W83DRenderSurface& s, int w, int h, W83DDeviceManager& manager)
    : CRenderWindow(s, w, h, true), m_manager(manager) {
    SetRenderSystem(1);
    CreateDevice();
    ResetCamera(true, false);
}

// The scene is emptied while the device is still there, since its items hold vertex buffers; only
// then is the device given back.
CRenderWindowGL::~CRenderWindowGL() {
    ResetScene();
    ReleaseDevice();
}

// ---- device ----

void CRenderWindowGL::CreateDevice() {
    if (!AcquireDevice(m_manager, m_parameters, m_swapChain))
        return;
    // The same object as Device(), kept under its own type because BindTexture needs
    // ApplyTextureStage.
    m_device = dynamic_cast<OpenGLDevice*>(Device());
    if (!m_device) { // not an OpenGL device: nothing to draw with
        ReleaseDevice();
        return;
    }
    m_features = W83DGLContext::Get().Flags();
    // GL calls act on whichever context is current, so this comes before the first of them.
    Surface()->MakeCurrent();
    InitGLState();
    glViewport(0, 0, Width(), Height());
}

// Also called from CreateDevice after a failed cast, so it has to cope with a program that was
// never built and a device pointer that is null.
void CRenderWindowGL::ReleaseDevice() {
    if (m_program) {
        // The program lives in the context, which must be current for the deletion to reach it.
        Surface()->MakeCurrent();
        DeleteGLShaderProgram(m_program);
        m_program = 0;
    }
    // Lets the next device try to build the sprite program again, even if this one refused it.
    m_programTried = false;
    m_swapChain.Reset();
    if (Device())
        m_manager.ReleaseDevice(Device());
    SetDevice(nullptr);
    m_device = nullptr;
}

// Run at device creation and again at the start of each frame. It leaves lighting and texturing
// on, and culling, blending and the eight lights off.
void CRenderWindowGL::InitGLState() {
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glClearDepth(1.0);
    glClearStencil(0);
    const GLfloat ambientColour[4] = {Style().ambient.r, Style().ambient.g, Style().ambient.b,
                                      Style().ambient.a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambientColour);
    // Back faces are lit with their normals reversed, which matters for two-sided materials, drawn
    // with culling off.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    Enable(GL_MULTISAMPLE, m_features & W83DGLContext::kMultisample);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    // GL_COMBINE lets the texture-stage operations take effect; without combiners the texture is
    // simply multiplied by the lit colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
              (m_features & W83DGLContext::kCombiners) ? GL_COMBINE : GL_MODULATE);
    if (m_features & W83DGLContext::kPointParameters) {
        // The starting values stand if the query writes nothing, which would hold points at one
        // pixel.
        GLfloat range[2] = {1, 1};
        glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
        glPointParameterf(GL_POINT_SIZE_MIN, range[0]);
        glPointParameterf(GL_POINT_SIZE_MAX, range[1]);
        glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, kNoPointAttenuation);
    }
    // What other views of the shared context may have left on.
    for (GLenum capability : {GL_ALPHA_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_NORMALIZE,
                              GL_COLOR_MATERIAL, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE,
                              GL_POLYGON_OFFSET_POINT, GL_POINT_SPRITE, GL_CULL_FACE, GL_BLEND})
        glDisable(capability);
    // With the lights off, lit items show the global ambient times their material colour, plus
    // their emission. SetGizmoState turns GL_LIGHT0 on for the gizmo alone.
    for (GLenum light = GL_LIGHT0; light < GL_LIGHT0 + 8; ++light)
        glDisable(light);
    glDepthFunc(GL_LEQUAL);
    // The mask also governs glClear, so every stencil bit must be writable before Render clears
    // the buffer.
    glStencilMask(0xFFFFFFFFu);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    // DrawBuffer reads this flag to decide whether to hand the vertex colours to GL, so it is
    // reset together with the colour array.
    m_vertexColours = false;
}

// ---- view ----

void CRenderWindowGL::SetViewMatrix(bool eyeAtOrigin, bool push) {
    // For the sky the eye goes to the origin, so only the camera's turn counts. With push the old
    // matrix is saved and the caller must pop it. An eye at z 50 looking along +z is given to
    // gluLookAt as z -50 with its target at -60.
    const vl::Vec3 e = eyeAtOrigin && !SkyAtEye() ? vl::Vec3{} : Eye();
    glMatrixMode(GL_MODELVIEW);
    if (push)
        glPushMatrix();
    glLoadIdentity();
    // The items hold z mirrored; so does the view.
    gluLookAt(e.x, e.y, -e.z, e.x + 10 * Direction().x, e.y + 10 * Direction().y, -e.z - 10 * Direction().z,
              Up().x, Up().y, -Up().z);
    // The clip plane stands in the world as the view sees it, before the scene rotation.
    if (m_clipOn)
        glClipPlane(GL_CLIP_PLANE0, m_clipPlane);
    // The scene rotation of the mirrored layout, as picking uses it.
    const vl::Matrix rotation = BuildSceneRotation();
    // Multiplied in last, so it acts on the vertices first, before the camera's transform.
    glMultMatrixf(&rotation.m[0][0]);
}

// Leaves the modelview matrix selected, so matrix calls that follow do not land on the projection.
// A window of height 0 is treated as height 1 to avoid dividing by zero.
void CRenderWindowGL::SetProjection(float farPlane) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(double(FieldOfView()) * kDegreesPerRadian, double(Width()) / double(std::max(Height(), 1)),
                   double(NearDistance()), double(farPlane));
    glMatrixMode(GL_MODELVIEW);
}

void CRenderWindowGL::SetClipPlane(float height, bool enable, bool redraw) {
    // The small lift keeps faces lying exactly at the height. For height 2 the plane is (0, -1, 0,
    // 2.01): a point at y 2 gives 0.01 and stays, one at y 3 gives -0.99 and is cut.
    const float h = height + 0.01f;
    // Everything above h is cut away.
    const vl::Plane plane = vl::PlaneNormalize(vl::PlaneFromPoints({0, h, 0}, {0, h, -10}, {10, h, 0}));
    m_clipPlane[0] = plane.a;
    m_clipPlane[1] = plane.b;
    m_clipPlane[2] = plane.c;
    m_clipPlane[3] = plane.d;
    // Only stored here: SetViewMatrix hands the plane to GL, and Render enables or disables it for
    // the frame.
    m_clipOn = enable;
    if (redraw)
        Render();
}

// ---- state ----

void CRenderWindowGL::SetOpaqueState() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Transparent faces are still tested against the depth buffer but do not write to it, so one drawn
// early cannot hide another drawn later behind it.
void CRenderWindowGL::SetBlendedState() {
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
}

void CRenderWindowGL::SetNormalBlending() {
    glBlendFunc(D3DBlendToGL(kNormalSource), D3DBlendToGL(kNormalDestination));
}

void CRenderWindowGL::SetAdditiveBlending() {
    glBlendFunc(D3DBlendToGL(kAdditiveSource), D3DBlendToGL(kAdditiveDestination));
}

void CRenderWindowGL::SetMaterial(const W83DMaterialColors& m) {
    // The diffuse colour doubles as the ambient one, so an item lit by the global ambient alone
    // still shows its own colour.
    Colour4(GL_AMBIENT_AND_DIFFUSE, m.diffuse);
    Colour4(GL_EMISSION, m.emissive);
    Colour4(GL_SPECULAR, m.specular);
    // GL rejects a shininess outside 0 to 128 and would keep the previous material's value; a
    // power of 200 becomes 128.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.0f, 128.0f));
}

void CRenderWindowGL::SetCulling(bool on) {
    Enable(GL_CULL_FACE, on);
}

// Handle 0 stands for drawing without a texture. Callers that change stage states do so before
// this call, so that ApplyTextureStage runs with the new values.
void CRenderWindowGL::BindTexture(std::uint32_t handle) {
    m_device->SetTexture(0, handle);
    m_device->ApplyTextureStage((m_features & W83DGLContext::kCombiners) != 0);
}

void CRenderWindowGL::SetVertexColorMode(bool on) {
    // The colour array follows at every draw, from the vertex format.
    m_vertexColours = on;
    if (m_features & W83DGLContext::kCombiners)
        CRenderWindow::SetVertexColorMode(on);
}

// Switching on ignores previousDepthFunction and returns the depth function in force; the caller
// passes that value back when switching off. Switching off turns depth writes on, so a caller that
// needs them off sets its own mask afterwards.
int CRenderWindowGL::SetOverlayState(bool on, int previousDepthFunction) {
    if (on) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(kHighlightOffset, 0);
        GLint function = GL_LEQUAL;
        glGetIntegerv(GL_DEPTH_FUNC, &function);
        glDepthFunc(GL_LEQUAL);
        return function;
    }
    std::uint32_t fill = D3DFILL_SOLID;
    // The fill mode is read back from the device rather than assumed solid, so a wireframe view
    // stays wireframe after an overlay.
    Device()->GetRenderState(D3DRS_FILLMODE, &fill);
    glPolygonMode(GL_FRONT_AND_BACK, D3DFillModeToGL(fill));
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(0, 0);
    glDepthFunc(GLenum(previousDepthFunction));
    return previousDepthFunction;
}

// Calls come in pairs: switching on leaves one modelview matrix pushed, which switching off pops.
// Lighting is left off afterwards; the gizmo is the frame's last drawing and InitGLState turns it
// on again.
void CRenderWindowGL::SetGizmoState(bool on) {
    if (!on) {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glFrontFace(GL_CW);
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        return;
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // The light sits at the eye.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL transforms a light's position by the modelview matrix of the moment. Under the identity
    // the point (0, 0, 0) is the eye itself.
    glLoadIdentity();
    const GLfloat atEye[4] = {0, 0, 0, 1}, none[4] = {0, 0, 0, 1};
    const GLfloat diffuse[4] = {Style().light.diffuse.r, Style().light.diffuse.g, Style().light.diffuse.b,
                                Style().light.diffuse.a};
    const GLfloat specular[4] = {Style().light.specular.r, Style().light.specular.g, Style().light.specular.b,
                                 Style().light.specular.a};
    glLightfv(GL_LIGHT0, GL_POSITION, atEye);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    const vl::Vec3 at{Gizmos().position.x, Gizmos().position.y, -Gizmos().position.z};
    // GL divides the light by this value, so it brightens as the eye moves away: at a distance of
    // 10 it is 5 / 10 = 0.5, which doubles the light; at 2 it is 2.5. The lower bound prevents a
    // division by zero.
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION,
             kGizmoLightAttenuation / std::max(vl::Vec3Length(Eye() - at), 1e-4f));
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0);
    glPopMatrix();
    // Scaled to the eye's distance, turned in the local modes, at the gizmo's place, with the scene.
    SetViewMatrix(false, true);
    const vl::Matrix placement = BuildGizmoPlacement();
    glMultMatrixf(&placement.m[0][0]);
    SetOpaqueState();
    glEnable(GL_DEPTH_TEST);
    // Clearing the depths puts the gizmo in front of the whole scene, while the depth test still
    // sorts its own parts.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    // The gizmo's shapes are not mirrored like the items: their faces turn the other way on screen.
    glFrontFace(GL_CCW);
    // Normals stay as the gizmo's scale leaves them, as the Direct3D-style window lights them.
}

// ---- point sprites ----

void CRenderWindowGL::EnablePointSprites(bool on) {
    // Switching on saves the stage's alpha operation and switching off restores it, so the calls
    // must be paired and not nested. The texture coordinate array is off in between, because GL
    // makes the coordinates across each point.
    const bool combiners = m_features & W83DGLContext::kCombiners;
    if (!on) {
        if (combiners)
            Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, m_savedAlphaOp);
        // The program is built only when switching on, so this test takes the same branch as the
        // call being undone.
        if (m_program) {
            glUseProgram(0);
            glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
        } else if (m_features & W83DGLContext::kPointParameters) {
            glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, kNoPointAttenuation);
        }
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexEnvf(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_FALSE);
        glDisable(GL_POINT_SPRITE);
        return;
    }
    if (combiners) {
        Device()->GetTextureStageState(0, D3DTSS_ALPHAOP, &m_savedAlphaOp);
        // Alpha is taken from the first argument alone; DrawParticles picks that argument by
        // whether there is a texture.
        Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    }
    // Built once per device; a program the driver refuses leaves the fixed point sizes.
    if ((m_features & W83DGLContext::kShaders) && !m_programTried) {
        // Set before the build, so that a refused program is not compiled again at every frame.
        m_programTried = true;
        m_program = BuildGLShaderProgram(kPointSpriteVertexShader, kPointSpriteFragmentShader);
    }
    if (m_program) {
        glUseProgram(m_program);
        glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
        // Texture unit 0 is the one BindTexture fills. A uniform can be set only while its program
        // is in use.
        glUniform1i(glGetUniformLocation(m_program, "main_texture"), 0);
    } else if (m_features & W83DGLContext::kPointParameters) {
        glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, kFixedPointAttenuation);
    }
    glEnable(GL_BLEND);
    glEnable(GL_POINT_SPRITE);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexEnvf(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
}

// Call after EnablePointSprites(true), since the uniform goes to the program in use. With the
// shader, size 0.5 and scale 1 in a window 600 high give 300, which is 30 pixels at distance 10.
// Without it the scale is not used: 0.5 * 30 = 15 pixels before any attenuation, and at least 1.
void CRenderWindowGL::SetPointSize(float size, float scale) {
    if (m_program)
        glUniform1f(glGetUniformLocation(m_program, "point_size"), size * scale * float(Height()));
    else
        glPointSize(std::max(size * kFixedPointScale, 1.0f));
}

// The shader reads the current colour and knows no material, whereas fixed-function lighting takes
// its colour from the material.
void CRenderWindowGL::SetSpriteColor(const W83DMaterialColors& material) {
    if (m_program)
        glColor4f(material.diffuse.r, material.diffuse.g, material.diffuse.b, material.diffuse.a);
    else
        SetMaterial(material);
}

// ---- the frame ----

void CRenderWindowGL::Render() {
    // Nothing below checks m_device again, so this test also covers the drawing methods that
    // Render calls.
    if (!m_device || !BeginFrame())
        return;
    InitGLState();
    glClearColor(Style().backgroundRed, Style().backgroundGreen, Style().backgroundBlue, 1.0f);
    // glClear leaves the depths alone while depth writes are off, and the blended drawing of the
    // frame before may have left them off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    std::uint32_t fill = D3DFILL_SOLID;
    Device()->GetRenderState(D3DRS_FILLMODE, &fill);
    glPolygonMode(GL_FRONT_AND_BACK, D3DFillModeToGL(fill));
    glEnable(GL_DEPTH_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    Enable(GL_CLIP_PLANE0, m_clipOn);

    DrawSkyLayers();
    if (m_features & W83DGLContext::kCombiners)
        SetAlphaModulate();
    SetOpaqueState();
    // Terrain carries its light in its vertex colours, so lighting is off while it is drawn;
    // otherwise GL would use the material colour instead.
    glDisable(GL_LIGHTING);
    SetVertexColorMode(true);
    DrawMeshItems(Layer(kLayerTerrain));
    SetVertexColorMode(false);
    glEnable(GL_LIGHTING);
    for (int layer : kSceneLayers)
        DrawMeshItems(Layer(layer));
    DrawMeshItems(&PathLinkItem(), &PathLinkItem() + 1); // the links under the path nodes' sprites

    // Blended drawing starts once the opaque items have filled the depth buffer, so they hide what
    // lies behind them.
    SetBlendedState();
    DrawPointSprites(PointSprites(), 30);
    DrawTransparentItems(true);

    DrawFaceGroupsAndEmitters();
    DrawHighlights();
    DrawSelectionRectangle();

    if ((Flags() & kFlagGizmo) && IsLayerVisible(SelectedLayer()) && !SelectedItems().empty()) {
        if (W83DRenderItem* gizmo = Gizmos().Current()) {
            SetGizmoState(true);
            DrawMeshItems(gizmo, gizmo + 1);
            SetGizmoState(false);
        }
    }
    // The array pointers still hold addresses in buffers that are already unlocked, so no array
    // may stay enabled for the next user of the context.
    for (GLenum array : {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY})
        glDisableClientState(array);
    glFlush();
    Surface()->Present();
}

// Replaces the current view without pushing it, so it has to be called again with false to return
// to the scene's view.
void CRenderWindowGL::SetSkyView(bool on) {
    SetProjection(on ? SkyFarDistance() : FarDistance());
    SetViewMatrix(on, false);
}

void CRenderWindowGL::DrawSkyLayers() {
    if (!IsLayerVisible(24) && !IsLayerVisible(25) && !IsLayerVisible(26))
        return;
    SetOpaqueState();
    // The sky keeps the camera's turn but not its place (unless the sky is at the eye), and its own far
    // plane; the depth buffer is cleared after it.
    SetProjection(SkyFarDistance());
    // Pushed here and popped after the depth clear, which brings the scene's view back.
    SetViewMatrix(true, true);
    DrawMeshItems(Layer(26));
    DrawMeshItems(Layer(24));
    DrawMeshItems(Layer(25));
    SetBlendedState();
    // Drawn in queue order, unsorted. The call also empties the queue, so the sky's items are not
    // drawn again with the scene's.
    DrawTransparentItems(false);
    // SetBlendedState has just turned depth writes off, and the clear needs them on.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    SetProjection(FarDistance());
    // The clip plane was last given under the sky's view.
    if (m_clipOn)
        SetViewMatrix(false, false);
}

// Visibility is judged by the first item alone, so a range must lie within one layer. Subsets with
// a transparent material are passed over here and left to DrawTransparentItems.
void CRenderWindowGL::DrawMeshItems(W83DRenderItem* first, W83DRenderItem* end) {
    if (first == end || !IsLayerVisible(first->layer))
        return;
    const bool onlySelected = ShowsOnlySelected(first);
    for (W83DRenderItem* item = first; item != end; ++item) {
        if (!TakeOpaqueItem(*item, std::int32_t(item - first), onlySelected))
            continue;
        if (item->layer == 16)
            OrientHalo(*item);
        for (const W83DRenderSubset& s : item->subsets) {
            const W83DRenderMaterial* m = nullptr;
            const W83DTextureRef* t = nullptr;
            // SubsetParts fills in m and t, so it must be tested first; both are null until it
            // succeeds.
            if (!SubsetParts(*item, s, m, t) || m->IsTransparentPass() || t->IsBlank())
                continue;
            SetCulling(!m->IsTwoSided());
            BindTexture(t->GetHandle());
            SetMaterial(m->material);
            DrawItemFaces(*item, s.firstVertex, s.faceCount);
        }
    }
}

// Draws what is queued and then empties the queue. Normal blending is the resting state: an
// additive subset switches away from it and back, so the next subset can rely on it.
void CRenderWindowGL::DrawTransparentItems(bool sort) {
    SetNormalBlending();
    if (sort)
        SortTransparentQueue();
    for (W83DRenderItem* item : TransparentQueue()) {
        if (item->frameCount <= 0 || !item->vertexBuffer)
            continue;
        if (item->layer == 16)
            OrientHalo(*item);
        const bool terrain = item->layer == kLayerTerrain;
        // Vertex colours are switched on for terrain alone and off right after its subsets,
        // because the other queued items take their colour from the material.
        if (terrain)
            SetVertexColorMode(true);
        for (const W83DRenderSubset& s : item->subsets) {
            const W83DRenderMaterial* m = nullptr;
            const W83DTextureRef* t = nullptr;
            if (!SubsetParts(*item, s, m, t) || t->IsBlank() || !m->IsTransparentPass())
                continue;
            if (m->translucent && (m->blend & W83DRenderMaterial::kAdditive))
                SetAdditiveBlending();
            SetCulling(!m->IsTwoSided());
            BindTexture(t->GetHandle());
            SetMaterial(m->material);
            if (m->flags & W83DRenderMaterial::kStencilTwice)
                DrawSubsetStenciled(*item, s);
            else
                DrawItemFaces(*item, s.firstVertex, s.faceCount);
            if (m->translucent)
                SetNormalBlending();
        }
        if (terrain)
            SetVertexColorMode(false);
    }
    TransparentQueue().clear();
}

void CRenderWindowGL::DrawSubsetStenciled(const W83DRenderItem& item, const W83DRenderSubset& subset) {
    // Both windings, but every pixel blended once.
    glEnable(GL_STENCIL_TEST);
    // A pixel still at 0 differs from 1, so it is drawn and its stencil becomes 1. When the other
    // winding reaches the same pixel, the test fails and nothing is blended a second time.
    glStencilFunc(GL_NOTEQUAL, 1, 1);
    glStencilMask(0xFFFFFFFFu);
    // Only pixels that also pass the depth test are marked, so a hidden face of one winding does
    // not block a visible one of the other.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // The caller turns culling off for two-sided materials, but here each pass must draw one
    // winding only; flipping the front face selects which.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    DrawItemFaces(item, subset.firstVertex, subset.faceCount);
    glFrontFace(GL_CCW);
    DrawItemFaces(item, subset.firstVertex, subset.faceCount);
    glFrontFace(GL_CW);
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void CRenderWindowGL::DrawFaceGroups(W83DRenderItem& item, std::vector<W83DFaceGroup>& groups) {
    if (!IsLayerVisible(kLayerModel) || item.frameCount <= 0 || item.culled || groups.empty())
        return;
    for (W83DFaceGroup& g : groups) {
        if (!g.vertexBuffer || g.texture.IsBlank())
            continue;
        if (g.material.translucent && (g.material.blend & W83DRenderMaterial::kAdditive))
            SetAdditiveBlending();
        BindTexture(g.texture.GetHandle());
        SetMaterial(g.material.material);
        DrawFaceGroup(item, g);
        if (g.material.translucent)
            SetNormalBlending();
    }
}

void CRenderWindowGL::DrawFaceGroup(const W83DRenderItem& item, W83DFaceGroup& group) {
    // An animated group stores its frames one after another: with 4 faces a frame takes 12
    // vertices, so frame 3 starts at vertex 36. A group without animation starts at 0 whatever the
    // item's frame.
    const std::uint64_t vertices = std::uint64_t(std::max(group.faceCount, 0)) * 3u;
    const std::uint64_t first = group.animated ? vertices * std::uint64_t(std::max(item.currentFrame, 0)) : 0;
    // The stride of 20 bytes is 12 for the position and 8 for the texture coordinates.
    DrawBuffer(group.vertexBuffer.Get(), first, vertices, 20, kFvfXyzTex, GL_TRIANGLES);
}

void CRenderWindowGL::DrawSelectedFaceGroup(const W83DRenderItem& item, W83DFaceGroup& group) {
    if (!group.vertexBuffer)
        return;
    const int depthFunction = SetOverlayState(true, 0);
    BindTexture(0);
    SetMaterial(Style().faceEdge);
    DrawFaceGroup(item, group);
    SetOverlayState(false, depthFunction);
}

void CRenderWindowGL::DrawSelectedFaces(const W83DRenderItem& item, bool textured) {
    for (std::int32_t face : SelectedFaces()) {
        // The selection is kept apart from the item, so face numbers outside this item are
        // skipped.
        if (face < 0 || face >= item.faceCount)
            continue;
        if (textured) {
            const int s = item.FindSubsetOfFace(face);
            const int t = s >= 0 ? item.subsets[std::size_t(s)].texture : -1;
            BindTexture(t >= 0 && t < int(item.textures.size()) ? item.textures[std::size_t(t)].GetHandle()
                                                                : 0);
        }
        DrawItemFaces(item, face * 3, 1);
    }
}

void CRenderWindowGL::DrawSelectionHighlight(W83DRenderItem& item, bool selected,
                                             const W83DMaterialColors& outline) {
    if (!item.vertexBuffer || item.frameCount < 1)
        return;
    // The highlight is drawn over the frame as it is, without blending or writing depths.
    const bool blending = glIsEnabled(GL_BLEND);
    // Blending and depth writes differ between callers, so both are saved here and put back at the
    // end.
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kHighlightOffset, 0);
    if (selected) {
        std::uint32_t colourOp = 0;
        Device()->GetTextureStageState(0, D3DTSS_COLOROP, &colourOp);
        // With addition the highlight colour brightens the texture instead of replacing it.
        // DrawSelectedFaces binds a texture for each face, which applies the changed operation.
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
        SetMaterial(Style().highlight);
        DrawSelectedFaces(item, true);
        Device()->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0, 0);
    const int depthFunction = SetOverlayState(true, 0);
    if (OutlinesThroughOthers())
        glDisable(GL_DEPTH_TEST);
    BindTexture(0);
    SetMaterial(outline);
    for (const W83DRenderSubset& s : item.subsets) {
        const bool twoSided = s.material >= 0 && s.material < int(item.materials.size()) &&
                              item.materials[std::size_t(s.material)].IsTwoSided();
        SetCulling(!twoSided);
        DrawItemFaces(item, s.firstVertex, s.faceCount);
    }
    // From here on the selected faces' edges and the corner markers show through whatever lies in
    // front of them.
    glDisable(GL_DEPTH_TEST);
    if (selected) {
        SetCulling(false);
        SetMaterial(Style().faceEdge);
        DrawSelectedFaces(item, false);
        // The markers stand at the three corners of one face, so they are drawn only when exactly
        // one is selected.
        if (SelectedFaces().size() == 1) {
            BuildVertexMarkers(item, SelectedFaces()[0]);
            for (int i = 0; i < 3; ++i) {
                const W83DRenderItem& marker = VertexMarker(i);
                if (!marker.vertexBuffer || marker.subsets.empty())
                    continue;
                SetMaterial(Style().markers[i]);
                DrawItemFaces(marker, marker.subsets[0].firstVertex, marker.subsets[0].faceCount);
            }
        }
    }
    SetOverlayState(false, depthFunction);
    glEnable(GL_DEPTH_TEST);
    // Has to follow SetOverlayState, which turns depth writes on regardless of how they were
    // before.
    glDepthMask(depthWrites);
    Enable(GL_BLEND, blending);
}

void CRenderWindowGL::DrawSelectionRectangle() {
    vl::Vec2 from, to;
    if (!SelectionRectangle(from, to))
        return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Window pixels, y running downwards.
    glOrtho(0, Width(), Height(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    SetOpaqueState();
    SetCulling(false);
    BindTexture(0);
    SetMaterial(Style().rectangle);
    const float x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    const float corners[12] = {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
    // The corners have no texture coordinates; with the array left on, GL would read through the
    // pointer of an earlier draw.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, corners);
    // GL reads the local array during this call, so it need not outlive the method.
    glDrawArrays(GL_LINE_LOOP, 0, 4);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void CRenderWindowGL::DrawPointSprites(W83DPointSpriteList& list, int layer) {
    if (!IsLayerVisible(layer) || list.groups.empty())
        return;
    EnablePointSprites(true);
    // Comes after the sprites are enabled, because the size goes to the program then in use.
    SetPointSize(list.pointSize, 1.0f);
    glBlendFunc(D3DBlendToGL(kSpriteSource), D3DBlendToGL(kSpriteDestination));
    for (auto& [key, group] : list.groups) {
        if (!group.vertexBuffer)
            continue;
        BindTexture(group.texture);
        SetSpriteColor(group.material);
        DrawBuffer(group.vertexBuffer.Get(), 0, std::uint64_t(std::max(group.pointCount, 0)), 12, D3DFVF_XYZ,
                   GL_POINTS);
    }
    EnablePointSprites(false);
}

// Saves the colour operation and alpha argument that DrawParticles and the sprites work with; the
// alpha operation is saved separately by EnablePointSprites. On and off must alternate, or the
// saved values are overwritten.
void CRenderWindowGL::SetParticleMode(bool on) {
    if (m_features & W83DGLContext::kCombiners) {
        if (on) {
            Device()->GetTextureStageState(0, D3DTSS_COLOROP, &m_savedParticleColourOp);
            Device()->GetTextureStageState(0, D3DTSS_ALPHAARG1, &m_savedParticleAlphaArgument);
            Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        } else {
            Device()->SetTextureStageState(0, D3DTSS_COLOROP, m_savedParticleColourOp);
            Device()->SetTextureStageState(0, D3DTSS_ALPHAARG1, m_savedParticleAlphaArgument);
        }
    }
    EnablePointSprites(on);
}

void CRenderWindowGL::SetParticleState(const W83DParticleEmitter& e) {
    const W83DFaceGroup& g = e.group;
    SetPointSize(e.ParticleSize(), 0.7f);
    if (g.material.translucent && (g.material.blend & W83DRenderMaterial::kAdditive))
        SetAdditiveBlending();
    else
        SetNormalBlending();
    // White leaves the texture's colours unchanged where the shader multiplies by the current
    // colour.
    glColor4f(1, 1, 1, 1);
}

void CRenderWindowGL::DrawParticles(W83DFaceGroup& group, std::uint32_t texture, int first, int count) {
    // A particle takes its texture's colours, or the diffuse colour where it has no texture.
    if (m_features & W83DGLContext::kCombiners) {
        const std::uint32_t argument = texture ? D3DTA_TEXTURE : D3DTA_DIFFUSE;
        // Set before BindTexture, which applies the stage with these arguments.
        Device()->SetTextureStageState(0, D3DTSS_ALPHAARG1, argument);
        Device()->SetTextureStageState(0, D3DTSS_COLORARG1, argument);
    }
    BindTexture(texture);
    DrawBuffer(group.vertexBuffer.Get(), std::uint64_t(std::max(first, 0)), std::uint64_t(std::max(count, 0)),
               12, D3DFVF_XYZ, GL_POINTS);
}

// ---- vertices ----

void CRenderWindowGL::DrawItemFaces(const W83DRenderItem& item, std::int32_t firstVertex,
                                    std::int32_t faceCount) {
    if (firstVertex < 0 || faceCount <= 0)
        return;
    // firstVertex counts within one animation frame and the current frame's start is added: 6 in a
    // frame starting at 300 is vertex 306. Two faces then take 6 vertices as triangles, or 4 as
    // lines.
    const bool triangles = item.primitive == 4;
    DrawBuffer(item.vertexBuffer.Get(),
               std::uint64_t(firstVertex) + std::uint64_t(std::max(item.frameFirstVertex, 0)),
               std::uint64_t(faceCount) * (triangles ? 3u : 2u), item.Stride(true), item.vertexFormat,
               triangles ? GL_TRIANGLES : GL_LINES);
}

void CRenderWindowGL::DrawBuffer(W83DVertexBuffer* buffer, std::uint64_t first, std::uint64_t count,
                                 int stride, std::uint32_t format, unsigned mode) {
    if (!buffer || stride < 12 || count == 0)
        return;
    // Worked out in 64 bits so that a product too large for the 32-bit lock arguments is refused
    // instead of wrapping round: vertex 306 at a stride of 32 gives byte 9792.
    const std::uint64_t offset = first * std::uint64_t(stride), bytes = count * std::uint64_t(stride);
    constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
    if (offset > kLimit || bytes > kLimit)
        return;
    // The buffer refuses a range past its end.
    void* data = nullptr;
    if (!Succeeded3D(buffer->Lock(std::uint32_t(offset), std::uint32_t(bytes), &data, D3DLOCK_READONLY)) ||
        !data)
        return;
    const auto* base = static_cast<const std::uint8_t*>(data);
    glVertexPointer(3, GL_FLOAT, stride, base);
    // Runs along the vertex: the position takes 12 bytes, then normal, colour and texture
    // coordinates follow where present. With all of them the colours start at 24 and the texture
    // coordinates at 36, so the stride must be at least 44.
    std::size_t next = 12;
    const bool normals = format & D3DFVF_NORMAL;
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, base + next);
        next += 12;
    }
    // Colours are three floats here, not one packed value, so they count only if the stride has
    // room for 12 more bytes.
    const bool colours = (format & D3DFVF_DIFFUSE) && std::size_t(stride) >= next + 12;
    if (colours && m_vertexColours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, stride, base + next);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        // Unlit geometry without vertex colours is white; points keep the sprite colour.
        if (mode != GL_POINTS)
            glColor4f(1, 1, 1, 1);
    }
    // Skipped even when the colours are not used, since the texture coordinates still lie behind
    // them.
    if (colours)
        next += 12;
    const bool textured = (format & D3DFVF_TEX1) && std::size_t(stride) >= next + 8;
    if (textured)
        glTexCoordPointer(2, GL_FLOAT, stride, base + next);
    else
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // Starts at index 0 because the lock already begins at the first wanted vertex.
    glDrawArrays(GLenum(mode), 0, GLsizei(count));
    if (normals)
        glDisableClientState(GL_NORMAL_ARRAY);
    // Puts back what the next draw expects. For points the array stays off until
    // EnablePointSprites(false) turns it on.
    if (!textured && mode != GL_POINTS)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // GL reads the vertices straight from the locked memory, so the unlock must wait until the
    // draw call has returned.
    buffer->Unlock();
}
