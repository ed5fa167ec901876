/*
 * Records Direct3D-style device settings in plain members and maps, and turns them into OpenGL
 * fixed-function calls when something is drawn. The setters make no OpenGL calls, so they may come
 * in any order before a draw. DrawPrimitive checks the request against the bound vertex buffer,
 * has ApplyStates send the recorded settings (ApplyTextureStage handles the texture part), then
 * points OpenGL at the buffer's memory and draws. Clear and the flushing calls act at once. The
 * small translators at the top map Direct3D constants to OpenGL ones, each with a fallback for
 * values it has no case for.
 */
#include "render/windows/OpenGLDevice.h"

// Must be defined before glext.h is included, or that header leaves out the prototypes of newer
// functions such as glPointParameterfv.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace {

// The state map holds 32-bit integers, so float states such as the point size are kept as bit
// patterns: 1.0f is stored as 0x3F800000. memcpy converts them without breaking the aliasing
// rules, and BitsOf is the inverse.
float FloatOf(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint32_t BitsOf(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// D3DCMP_ALWAYS has no case and shares the default with a state that was never set (0), so an
// unset comparison lets everything pass.
GLenum CompareToGL(std::uint32_t f) {
    switch (f) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

} // namespace

// D3DBLEND_ZERO is covered by the default, together with any factor that has no case here.
std::uint32_t D3DBlendToGL(std::uint32_t f) {
    switch (f) {
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ZERO;
    }
}

std::uint32_t D3DFillModeToGL(std::uint32_t fill) {
    return fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
}

namespace {

// Codes without a case leave the stencil value as it is. GL_INCR and GL_DECR stop at the ends of
// the range instead of wrapping round.
GLenum StencilOpToGL(std::uint32_t op) {
    switch (op) {
    case 2:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case 4:
        return GL_INCR;
    case 5:
        return GL_DECR;
    case 6:
        return GL_INVERT;
    default:
        return GL_KEEP;
    }
}

// Only the low four bits choose the source; higher bits are dropped. On the first texture unit
// GL_PREVIOUS is the primary colour, so "current" at stage 0 means the vertex or lit colour, as it
// does in Direct3D.
GLenum ArgumentToGL(std::uint32_t a) {
    switch (a & 0xF) {
    case D3DTA_CURRENT:
        return GL_PREVIOUS;
    case D3DTA_TEXTURE:
        return GL_TEXTURE;
    case D3DTA_CONSTANT:
        return GL_CONSTANT;
    default:
        return GL_PRIMARY_COLOR;
    }
}

void Colour4(GLenum face, GLenum what, const W83DColor& c) {
    const GLfloat v[4] = {c.r, c.g, c.b, c.a};
    glMaterialfv(face, what, v);
}

// The count starts at 1 for the device that creates the object. Each GetSwapChain call adds one
// more, which its caller must give back with Release.
class OpenGLSwapChain final : public W83DSwapChain {
public:
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override {
        // The new count is kept in a local because m_refs is gone once the object has deleted
        // itself.
        const std::uint32_t left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    // The drawing window swaps its buffers; this only hands the frame to the driver.
    HRESULT3D Present() override {
        glFlush();
        return D3D_OK;
    }

private:
    std::uint32_t m_refs = 1;
};

} // namespace

// The destructor is private, so this is how a buffer ends. A buffer still set as the device's
// stream outlives its creator's Release, because the device holds a reference of its own.
std::uint32_t OpenGLVertexBuffer::Release() {
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// Hands out a pointer straight into the buffer's bytes, so what is written there is what the next
// draw reads, and Unlock has nothing to copy. The flags are ignored. On a failed range check the
// caller's pointer is left null.
HRESULT3D OpenGLVertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t) {
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    // A size of 0 skips the length test and needs only an offset within the buffer. The sum is
    // made in 64 bits because it could wrap in 32: offset 96 with size 4294967200 would come to 0
    // and pass.
    if (offset > m_bytes.size() || (size != 0 && std::uint64_t(offset) + size > m_bytes.size()))
        return D3DERR_INVALIDCALL;
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

// Fills in the states whose starting value is not 0. State() answers 0 for the others, so
// blending, alpha test, stencil test and fog-like switches not listed here start off.
OpenGLDevice::OpenGLDevice(std::uint32_t maxAnisotropy) : m_maxAnisotropy(maxAnisotropy) {
    const std::pair<std::uint32_t, std::uint32_t> defaults[] = {{D3DRS_ZENABLE, 1},
                                                                {D3DRS_FILLMODE, D3DFILL_SOLID},
                                                                {D3DRS_ZWRITEENABLE, 1},
                                                                {D3DRS_SRCBLEND, D3DBLEND_ONE},
                                                                {D3DRS_DESTBLEND, D3DBLEND_ZERO},
                                                                {D3DRS_CULLMODE, D3DCULL_CCW},
                                                                {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
                                                                {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
                                                                {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
                                                                {D3DRS_STENCILMASK, 0xFFFFFFFFu},
                                                                {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
                                                                {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
                                                                {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
                                                                {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
                                                                {D3DRS_LIGHTING, 1},
                                                                {D3DRS_POINTSIZE, BitsOf(1.0f)},
                                                                {D3DRS_POINTSCALE_A, BitsOf(1.0f)}};
    for (auto [state, value] : defaults)
        m_states[state] = value;
    // All six entries that ApplyTextureStage looks up are set here. The start is texture times
    // current colour, with alpha taken from the texture alone.
    m_stage[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    m_stage[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    m_stage[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    m_stage[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    m_stage[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    m_stage[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    m_swapChain = W83DRef<W83DSwapChain>(new OpenGLSwapChain);
}

OpenGLDevice::~OpenGLDevice() = default;

// Deleting the device also drops its references to the current stream and the swap chain through
// their W83DRef members.
std::uint32_t OpenGLDevice::Release() {
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// There is a single swap chain, index 0. The reference is added for the caller before the raw
// pointer is handed over.
HRESULT3D OpenGLDevice::GetSwapChain(std::uint32_t index, W83DSwapChain** chain) {
    if (!chain || index != 0)
        return D3DERR_INVALIDCALL;
    m_swapChain->AddRef();
    *chain = m_swapChain.Get();
    return D3D_OK;
}

// The new buffer's count of 1 belongs to the caller. Its bytes start as zeros; usage, vertex
// format and pool make no difference to plain memory.
HRESULT3D OpenGLDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t, std::uint32_t, D3DPool,
                                           W83DVertexBuffer** buffer) {
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = new OpenGLVertexBuffer(length);
    return D3D_OK;
}

// Looks up with find, so that asking for an unset state neither adds an entry nor breaks const.
std::uint32_t OpenGLDevice::State(D3DRenderState state) const {
    auto it = m_states.find(state);
    return it == m_states.end() ? 0 : it->second;
}

HRESULT3D OpenGLDevice::SetRenderState(D3DRenderState state, std::uint32_t value) {
    m_states[state] = value;
    return D3D_OK;
}

HRESULT3D OpenGLDevice::GetRenderState(D3DRenderState state, std::uint32_t* value) {
    if (!value)
        return D3DERR_INVALIDCALL;
    *value = State(state);
    return D3D_OK;
}

HRESULT3D OpenGLDevice::SetSamplerState(std::uint32_t, D3DSamplerState state, std::uint32_t value) {
    m_sampler[state] = value;
    return D3D_OK;
}

// One texture stage is modelled. Settings for higher stages are accepted and dropped, and
// GetTextureStageState reports 0 for them.
HRESULT3D OpenGLDevice::SetTextureStageState(std::uint32_t stage, D3DTextureStageState state,
                                             std::uint32_t value) {
    if (stage == 0)
        m_stage[state] = value;
    return D3D_OK;
}

HRESULT3D OpenGLDevice::GetTextureStageState(std::uint32_t stage, D3DTextureStageState state,
                                             std::uint32_t* value) {
    if (!value)
        return D3DERR_INVALIDCALL;
    auto it = m_stage.find(state);
    *value = stage == 0 && it != m_stage.end() ? it->second : 0;
    return D3D_OK;
}

// Transforms other than world, view and projection are accepted without effect.
HRESULT3D OpenGLDevice::SetTransform(D3DTransformState state, const vl::Matrix& matrix) {
    if (state == D3DTS_WORLD)
        m_world = matrix;
    else if (state == D3DTS_VIEW)
        m_view = matrix;
    else if (state == D3DTS_PROJECTION)
        m_projection = matrix;
    return D3D_OK;
}

HRESULT3D OpenGLDevice::SetMaterial(const W83DMaterialColors& material) {
    m_material = material;
    return D3D_OK;
}

// Eight is the number of lights that every fixed-function OpenGL offers, and ApplyStates walks the
// same range. Setting a light does not switch it on: it shines only when LightEnable has been
// called for it too.
HRESULT3D OpenGLDevice::SetLight(std::uint32_t index, const W83DLight& light) {
    if (index >= 8)
        return D3DERR_INVALIDCALL;
    m_lights[index] = light;
    return D3D_OK;
}

HRESULT3D OpenGLDevice::LightEnable(std::uint32_t index, bool enable) {
    if (index >= 8)
        return D3DERR_INVALIDCALL;
    m_lightOn[index] = enable;
    return D3D_OK;
}

// Only plane 0 is kept. It takes effect when bit 0 of D3DRS_CLIPPLANEENABLE is set at the time of
// a draw.
HRESULT3D OpenGLDevice::SetClipPlane(std::uint32_t index, const vl::Plane& plane) {
    if (index != 0)
        return D3DERR_INVALIDCALL;
    m_clipPlane = plane;
    return D3D_OK;
}

// The handle is bound directly as an OpenGL texture name, and 0 means no texture. The device never
// deletes it.
HRESULT3D OpenGLDevice::SetTexture(std::uint32_t, std::uint32_t handle) {
    m_texture = handle;
    return D3D_OK;
}

HRESULT3D OpenGLDevice::Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil) {
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        // The colour is packed as alpha, red, green, blue from the top byte down: 0xFF336699 gives
        // red 0.2, green 0.4, blue 0.6 and alpha 1.
        glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                     float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(z);
        // glClear obeys the write masks, so a preceding draw with depth writes off would keep the
        // depth buffer from being cleared. The same holds for the stencil mask below. The next
        // ApplyStates puts the recorded masks back.
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(GLint(stencil));
        glStencilMask(0xFFFFFFFFu);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // A scissor rectangle left on in the context would limit the clear to that part of the window.
    glDisable(GL_SCISSOR_TEST);
    glClear(mask);
    return D3D_OK;
}

HRESULT3D OpenGLDevice::EndScene() {
    glFlush();
    return D3D_OK;
}

HRESULT3D OpenGLDevice::SetFVF(std::uint32_t fvf) {
    m_fvf = fvf;
    return D3D_OK;
}

HRESULT3D OpenGLDevice::SetStreamSource(std::uint32_t stream, W83DVertexBuffer* buffer, std::uint32_t offset,
                                        std::uint32_t stride) {
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    // The reference is taken before m_stream lets go of the old buffer, so setting the same buffer
    // again cannot destroy it in between. A null buffer empties the stream, after which
    // DrawPrimitive refuses to draw.
    if (buffer)
        buffer->AddRef();
    m_stream = W83DRef<W83DVertexBuffer>(buffer);
    m_streamOffset = offset;
    m_streamStride = stride;
    return D3D_OK;
}

// With row vectors the third column makes the new z, here 2 times z minus w. For w = 1, depth 0
// becomes -1, 0.5 becomes 0 and 1 stays 1.
vl::Matrix OpenGLDevice::DepthRangeFix() {
    vl::Matrix m = vl::MatrixIdentity();
    m.m[2][2] = 2.0f;
    m.m[3][2] = -1.0f;
    return m;
}

void OpenGLDevice::ApplyTextureStage(bool combiners) {
    if (!m_texture) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // Anything but point filtering, an unset filter included, becomes plain linear. No mipmap
    // filter is chosen, so textures with a single level are complete and can be drawn.
    auto filter = [&](std::uint32_t state) {
        auto it = m_sampler.find(state);
        return it != m_sampler.end() && it->second == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
    };
    // OpenGL keeps filters with the texture object, not with the unit, so they are set again after
    // each bind.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter(D3DSAMP_MINFILTER));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter(D3DSAMP_MAGFILTER));
    if (!combiners) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return;
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // Sets up one half of the combiner, colour or alpha, from the stage's operation and two
    // arguments. The scale is written every time, so a factor from an earlier draw does not
    // linger. With MODULATE2X, 0.5 and 0.6 give 0.3, doubled to 0.6.
    auto combine = [&](GLenum modeName, GLenum source0, GLenum source1, D3DTextureStageState op,
                       D3DTextureStageState arg1, D3DTextureStageState arg2, GLenum scaleName) {
        GLenum mode = GL_MODULATE;
        float scale = 1.0f;
        GLenum a = ArgumentToGL(m_stage[arg1]), b = ArgumentToGL(m_stage[arg2]);
        switch (m_stage[op]) {
        case D3DTOP_SELECTARG1:
            mode = GL_REPLACE;
            break;
        case D3DTOP_SELECTARG2:
            mode = GL_REPLACE;
            // GL_REPLACE reads source 0 alone, so the second argument has to be moved there.
            a = b;
            break;
        case D3DTOP_MODULATE2X:
            scale = 2.0f;
            break;
        case D3DTOP_MODULATE4X:
            scale = 4.0f;
            break;
        case D3DTOP_ADD:
            mode = GL_ADD;
            break;
        case D3DTOP_DISABLE:
            mode = GL_REPLACE;
            // A disabled stage passes on the untextured colour.
            a = GL_PRIMARY_COLOR;
            break;
        default:
            break;
        }
        glTexEnvi(GL_TEXTURE_ENV, modeName, GLint(mode));
        glTexEnvi(GL_TEXTURE_ENV, source0, GLint(a));
        glTexEnvi(GL_TEXTURE_ENV, source1, GLint(b));
        glTexEnvf(GL_TEXTURE_ENV, scaleName, scale);
    };
    combine(GL_COMBINE_RGB, GL_SOURCE0_RGB, GL_SOURCE1_RGB, D3DTSS_COLOROP, D3DTSS_COLORARG1,
            D3DTSS_COLORARG2, GL_RGB_SCALE);
    combine(GL_COMBINE_ALPHA, GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1,
            D3DTSS_ALPHAARG2, GL_ALPHA_SCALE);
}

// Sends the full recorded state on each draw, so it does not depend on what other code left in the
// context. The order matters in the matrix part: view first, then lights and clip plane, then
// world.
void OpenGLDevice::ApplyStates() {
    auto enable = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    enable(GL_DEPTH_TEST, State(D3DRS_ZENABLE) != 0);
    glDepthFunc(CompareToGL(State(D3DRS_ZFUNC)));
    glDepthMask(State(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
    glPolygonMode(GL_FRONT_AND_BACK, D3DFillModeToGL(State(D3DRS_FILLMODE)));
    enable(GL_ALPHA_TEST, State(D3DRS_ALPHATESTENABLE) != 0);
    // The reference value is a byte, while OpenGL wants 0 to 1: 128 becomes about 0.502.
    glAlphaFunc(CompareToGL(State(D3DRS_ALPHAFUNC)), float(State(D3DRS_ALPHAREF) & 0xFF) / 255.0f);
    enable(GL_BLEND, State(D3DRS_ALPHABLENDENABLE) != 0);
    glBlendFunc(D3DBlendToGL(State(D3DRS_SRCBLEND)), D3DBlendToGL(State(D3DRS_DESTBLEND)));
    // Direct3D culls by screen winding; its default keeps clockwise faces.
    const std::uint32_t cull = State(D3DRS_CULLMODE);
    enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    // Back faces are the ones culled, so the winding to keep is declared the front: culling
    // counter-clockwise faces makes clockwise the front, and the reverse.
    glFrontFace(cull == D3DCULL_CW ? GL_CCW : GL_CW);
    glCullFace(GL_BACK);
    enable(GL_STENCIL_TEST, State(D3DRS_STENCILENABLE) != 0);
    glStencilFunc(CompareToGL(State(D3DRS_STENCILFUNC)), GLint(State(D3DRS_STENCILREF)),
                  State(D3DRS_STENCILMASK));
    glStencilMask(State(D3DRS_STENCILWRITEMASK));
    glStencilOp(StencilOpToGL(State(D3DRS_STENCILFAIL)), StencilOpToGL(State(D3DRS_STENCILZFAIL)),
                StencilOpToGL(State(D3DRS_STENCILPASS)));
    const float bias = FloatOf(State(D3DRS_DEPTHBIAS));
    for (GLenum cap : {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT})
        enable(cap, bias != 0.0f);
    glPolygonOffset(bias, 0.0f);
    enable(GL_NORMALIZE, State(D3DRS_NORMALIZENORMALS) != 0);

    // Points: Direct3D scales sprite sizes by the viewport height.
    float size = FloatOf(State(D3DRS_POINTSIZE));
    if (State(D3DRS_POINTSCALEENABLE)) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The recorded size is a fraction of the viewport height: 0.05 in a viewport 600 high
        // gives 30 pixels before attenuation. The caller must have set the viewport.
        size *= float(viewport[3]);
        const GLfloat attenuation[3] = {FloatOf(State(D3DRS_POINTSCALE_A)),
                                        FloatOf(State(D3DRS_POINTSCALE_B)),
                                        FloatOf(State(D3DRS_POINTSCALE_C))};
        glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
    } else {
        // These factors make the size independent of distance. They must be sent, because an
        // earlier scaled draw would leave its own in the context.
        const GLfloat none[3] = {1, 0, 0};
        glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, none);
    }
    glPointSize(std::clamp(size, 1.0f, 256.0f));
    const bool sprites = State(D3DRS_POINTSPRITEENABLE) != 0;
    enable(GL_POINT_SPRITE, sprites);
    // Lets OpenGL generate texture coordinates across each sprite; DrawPrimitive therefore
    // switches the coordinate array off for sprites.
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, sprites ? GL_TRUE : GL_FALSE);

    glMatrixMode(GL_PROJECTION);
    // With row vectors the left matrix applies first, so the depth is remapped after the
    // projection.
    const vl::Matrix projection = m_projection * DepthRangeFix();
    glLoadMatrixf(&projection.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    // A row-vector matrix stored by rows has the same memory layout as the column-vector matrix
    // stored by columns that OpenGL expects, so no transpose is needed.
    glLoadMatrixf(&m_view.m[0][0]);
    // Lights and the clip plane are given in world space: set them under the view alone.
    const bool lighting = State(D3DRS_LIGHTING) != 0;
    enable(GL_LIGHTING, lighting);
    const std::uint32_t a = State(D3DRS_AMBIENT);
    const GLfloat ambient[4] = {float((a >> 16) & 0xFF) / 255.0f, float((a >> 8) & 0xFF) / 255.0f,
                                float(a & 0xFF) / 255.0f, float(a >> 24) / 255.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    for (std::uint32_t i = 0; i < 8; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        // count keeps a light that was enabled but never described out of the scene.
        const bool on = m_lightOn[i] && m_lights.count(i);
        enable(light, on);
        if (!on)
            continue;
        const W83DLight& l = m_lights[i];
        const GLfloat diffuse[4] = {l.diffuse.r, l.diffuse.g, l.diffuse.b, l.diffuse.a};
        const GLfloat specular[4] = {l.specular.r, l.specular.g, l.specular.b, l.specular.a};
        const GLfloat lightAmbient[4] = {l.ambient.r, l.ambient.g, l.ambient.b, l.ambient.a};
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_SPECULAR, specular);
        glLightfv(light, GL_AMBIENT, lightAmbient);
        if (l.type == 3) {
            // Direct3D gives the direction the light travels, while OpenGL wants the direction
            // towards the light, hence the signs. The final 0 marks a light at infinity; the 1
            // below marks a real position.
            const GLfloat direction[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0};
            glLightfv(light, GL_POSITION, direction);
        } else {
            const GLfloat position[4] = {l.position.x, l.position.y, l.position.z, 1};
            glLightfv(light, GL_POSITION, position);
        }
        glLightf(light, GL_CONSTANT_ATTENUATION, l.attenuation0);
        glLightf(light, GL_LINEAR_ATTENUATION, l.attenuation1);
        glLightf(light, GL_QUADRATIC_ATTENUATION, l.attenuation2);
    }
    const bool clip = State(D3DRS_CLIPPLANEENABLE) & 1;
    enable(GL_CLIP_PLANE0, clip);
    if (clip) {
        const GLdouble plane[4] = {m_clipPlane.a, m_clipPlane.b, m_clipPlane.c, m_clipPlane.d};
        glClipPlane(GL_CLIP_PLANE0, plane);
    }
    // OpenGL multiplies on the side that makes this matrix act first, so vertices go through world
    // and then view. Moving this above the lights would drag them and the clip plane along with
    // each object.
    glMultMatrixf(&m_world.m[0][0]);

    Colour4(GL_FRONT_AND_BACK, GL_AMBIENT, m_material.ambient);
    Colour4(GL_FRONT_AND_BACK, GL_DIFFUSE, m_material.diffuse);
    Colour4(GL_FRONT_AND_BACK, GL_SPECULAR, m_material.specular);
    Colour4(GL_FRONT_AND_BACK, GL_EMISSION, m_material.emissive);
    // OpenGL rejects a shininess outside 0 to 128 and would keep the previous one.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_material.power, 0.0f, 128.0f));
    // Back faces are lit with their normals reversed, which matters when culling is off.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    ApplyTextureStage();
}

// Count is in primitives, not vertices: 4 means 12 vertices for triangles, 8 for a line list, 5
// for a line strip and 4 for points. Types without a case are drawn as a triangle list.
HRESULT3D OpenGLDevice::DrawPrimitive(D3DPrimitiveType type, std::uint32_t startVertex, std::uint32_t count) {
    auto* buffer = dynamic_cast<OpenGLVertexBuffer*>(m_stream.Get());
    const std::uint32_t stride = m_streamStride;
    // The cast gives null for an empty stream or a foreign buffer class, whose bytes could not be
    // reached. Twelve bytes are the three position floats that each vertex starts with.
    if (!buffer || stride < 12 || count == 0)
        return D3DERR_INVALIDCALL;
    GLenum mode = GL_TRIANGLES;
    std::uint64_t vertices = std::uint64_t(count) * 3;
    switch (type) {
    case D3DPT_POINTLIST:
        mode = GL_POINTS;
        vertices = count;
        break;
    case D3DPT_LINELIST:
        mode = GL_LINES;
        vertices = std::uint64_t(count) * 2;
        break;
    case D3DPT_LINESTRIP:
        mode = GL_LINE_STRIP;
        vertices = std::uint64_t(count) + 1;
        break;
    default:
        break;
    }
    // Never read beyond the buffer, whatever the caller asks.
    if (m_streamOffset + (std::uint64_t(startVertex) + vertices) * stride > buffer->GetSize())
        return D3DERR_INVALIDCALL;
    // Comes after the checks, so a refused draw leaves the OpenGL state untouched.
    ApplyStates();
    const std::uint8_t* base = buffer->Data() + m_streamOffset;
    glEnableClientState(GL_VERTEX_ARRAY);
    // The pointer is taken as a memory address only while no OpenGL buffer object is bound to
    // GL_ARRAY_BUFFER.
    glVertexPointer(3, GL_FLOAT, GLsizei(stride), base);
    const bool normals = (m_fvf & D3DFVF_NORMAL) != 0;
    const bool colours = (m_fvf & D3DFVF_DIFFUSE) != 0;
    const bool sprites = State(D3DRS_POINTSPRITEENABLE) != 0;
    const bool texture = (m_fvf & D3DFVF_TEX1) != 0 && !sprites;
    // Walks through the vertex as fields are found: position, then normal, colour and texture
    // coordinates. A field of the wrong size would shift those after it.
    std::size_t offset = 12;
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, GLsizei(stride), base + offset);
        offset += 12;
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0, 0, -1);
    }
    // The stride tells the two colour formats apart. With a normal the offset is 24, so a stride
    // of 44 has room for 12 bytes of float colour and 8 of texture coordinates; a stride of 36
    // does not, and its colour is read as four packed bytes.
    if (colours && stride >= offset + 12 + 8) {
        // The OpenGL layout of coloured vertices: three float channels.
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, GLsizei(stride), base + offset);
        offset += 12;
    } else if (colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride), base + offset);
        offset += 4;
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        // Unlit geometry without vertex colours is white, as under Direct3D.
        glColor4f(1, 1, 1, 1);
    }
    if (texture) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, GLsizei(stride), base + offset);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDrawArrays(mode, GLint(startVertex), GLsizei(vertices));
    // The arrays are switched off again so that later drawing in this context does not read
    // through pointers into a buffer that may be gone.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    return D3D_OK;
}
