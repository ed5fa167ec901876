/*
 * Answers the renderer's device, swap chain and vertex buffer calls from maps, flags and byte
 * vectors, with Direct3D result codes. The device hands its shared call log to the chains and
 * buffers it creates, so lines from all three land in one list in call order. A call first works
 * out its result, then changes its state and writes the line, so refused locks, creations and
 * draws show up with their error name. Calls given a null out-pointer return before they log, and
 * the getters for stored states write no line. Objects start with one reference, owned by the
 * caller, and delete themselves when the count falls to zero.
 */
#include "render/W83DRecordingDevice.h"

#include <cstdio>

namespace {

// Raised in the constructors and lowered in the destructors, so a reference that is never released
// shows as a count above zero. They are plain ints without locking, so objects must not be created
// or destroyed on several threads at once.
int gLiveBuffers = 0;
int gLiveDevices = 0;

// The longest result is "0x" with eight digits and the terminator, 11 characters, so the 16 byte
// buffer cannot be cut short. 255 gives "0xFF", without leading zeros.
std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// Result names arrive as wide text and are narrowed one character at a time, which keeps the text
// intact only for ASCII names.
std::string ResultText(HRESULT3D hr) {
    if (hr == D3D_OK)
        return "D3D_OK";
    std::string out;
    for (const wchar_t* p = ResultName3D(hr); *p; ++p)
        out += char(*p);
    return out;
}

// %g keeps six significant digits and drops trailing zeros: 1.0 becomes "1" and 0.1f becomes
// "0.1". Two floats that differ beyond the sixth digit therefore give the same log text.
std::string Num(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(f));
    return text;
}

} // namespace

// Names follow the Direct3D constants without the D3DRS_ prefix. Log lines are built from them, so
// changing a string here changes the text that SetRenderState writes.
std::string RenderStateName(D3DRenderState state) {
    switch (state) {
    case D3DRS_ZENABLE:
        return "ZENABLE";
    case D3DRS_FILLMODE:
        return "FILLMODE";
    case D3DRS_ZWRITEENABLE:
        return "ZWRITEENABLE";
    case D3DRS_ALPHATESTENABLE:
        return "ALPHATESTENABLE";
    case D3DRS_SRCBLEND:
        return "SRCBLEND";
    case D3DRS_DESTBLEND:
        return "DESTBLEND";
    case D3DRS_CULLMODE:
        return "CULLMODE";
    case D3DRS_ZFUNC:
        return "ZFUNC";
    case D3DRS_ALPHAREF:
        return "ALPHAREF";
    case D3DRS_ALPHAFUNC:
        return "ALPHAFUNC";
    case D3DRS_ALPHABLENDENABLE:
        return "ALPHABLENDENABLE";
    case D3DRS_STENCILENABLE:
        return "STENCILENABLE";
    case D3DRS_STENCILFUNC:
        return "STENCILFUNC";
    case D3DRS_STENCILREF:
        return "STENCILREF";
    case D3DRS_CLIPPLANEENABLE:
        return "CLIPPLANEENABLE";
    case D3DRS_LIGHTING:
        return "LIGHTING";
    case D3DRS_AMBIENT:
        return "AMBIENT";
    case D3DRS_NORMALIZENORMALS:
        return "NORMALIZENORMALS";
    case D3DRS_POINTSIZE:
        return "POINTSIZE";
    case D3DRS_POINTSPRITEENABLE:
        return "POINTSPRITEENABLE";
    case D3DRS_POINTSCALEENABLE:
        return "POINTSCALEENABLE";
    case D3DRS_POINTSCALE_A:
        return "POINTSCALE_A";
    case D3DRS_POINTSCALE_B:
        return "POINTSCALE_B";
    case D3DRS_POINTSCALE_C:
        return "POINTSCALE_C";
    case D3DRS_STENCILFAIL:
        return "STENCILFAIL";
    case D3DRS_STENCILZFAIL:
        return "STENCILZFAIL";
    case D3DRS_STENCILPASS:
        return "STENCILPASS";
    case D3DRS_STENCILMASK:
        return "STENCILMASK";
    case D3DRS_STENCILWRITEMASK:
        return "STENCILWRITEMASK";
    case D3DRS_DEPTHBIAS:
        return "DEPTHBIAS";
    }
    // A state missing from the switch is written as its decimal number, so its log line still
    // identifies it.
    return std::to_string(std::uint32_t(state));
}

// ---- vertex buffer ----

W83DRecordingVertexBuffer::W83DRecordingVertexBuffer(std::uint32_t size, std::shared_ptr<W83DCallLog> log,
                                                     std::uint32_t id)
    : m_bytes(size), m_log(std::move(log)), m_id(id) {
    ++gLiveBuffers;
}

W83DRecordingVertexBuffer::~W83DRecordingVertexBuffer() {
    --gLiveBuffers;
}

int W83DRecordingVertexBuffer::LiveCount() {
    return gLiveBuffers;
}

// The count is copied to a local because m_refs no longer exists once the object has deleted
// itself.
std::uint32_t W83DRecordingVertexBuffer::Release() {
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// A size of 0 means from the offset to the end. With 24 bytes, Lock(12, 0) ends at 24 and
// succeeds, while Lock(12, 16) would end at 28 and is refused. A second lock before Unlock is
// refused too. The out-pointer is nulled before these checks, so a refused lock leaves null in it.
HRESULT3D W83DRecordingVertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, void** data,
                                          std::uint32_t flags) {
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    // Summed in 64 bits, since offset 0xFFFFFFFF plus size 2 would wrap to 1 in 32 bits and pass
    // the range check.
    const std::uint64_t end =
        std::uint64_t(offset) + (size ? size : (offset <= m_bytes.size() ? m_bytes.size() - offset : 0));
    HRESULT3D hr = D3D_OK;
    if (m_locked || offset > m_bytes.size() || end > m_bytes.size())
        hr = D3DERR_INVALIDCALL;
    if (m_log)
        m_log->push_back("VB" + std::to_string(m_id) + ".Lock(" + std::to_string(offset) + ", " +
                         std::to_string(size) + ", " + Hex(flags) + ") = " + ResultText(hr));
    if (hr != D3D_OK)
        return hr;
    m_locked = true;
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

// Fails when no lock is open, so an unpaired Unlock shows in the log as an error. The bytes
// written through the lock are already in m_bytes, so nothing is copied here.
HRESULT3D W83DRecordingVertexBuffer::Unlock() {
    const HRESULT3D hr = m_locked ? D3D_OK : D3DERR_INVALIDCALL;
    m_locked = false;
    if (m_log)
        m_log->push_back("VB" + std::to_string(m_id) + ".Unlock() = " + ResultText(hr));
    return hr;
}

// ---- swap chain ----

std::uint32_t W83DRecordingSwapChain::Release() {
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT3D W83DRecordingSwapChain::Present() {
    // Unlike the vertex buffer, the chain writes without testing the log pointer, so it must be
    // given a log.
    m_log->push_back("Present()");
    return D3D_OK;
}

// ---- device ----

W83DRecordingDevice::W83DRecordingDevice(std::shared_ptr<W83DCallLog> log, std::uint32_t maxAnisotropy)
    : m_log(std::move(log)), m_maxAnisotropy(maxAnisotropy) {
    ++gLiveDevices;
}

W83DRecordingDevice::~W83DRecordingDevice() {
    --gLiveDevices;
}

int W83DRecordingDevice::LiveCount() {
    return gLiveDevices;
}

// The log pointer is used untested, so the device needs a log for its whole life.
void W83DRecordingDevice::Write(const std::string& line) {
    m_log->push_back(line);
}

std::uint32_t W83DRecordingDevice::Release() {
    const std::uint32_t left = --m_refs;
    // Logged before the delete, because Write goes through the m_log member.
    Write("Device.Release() = " + std::to_string(left));
    if (left == 0)
        delete this;
    return left;
}

// Lost takes priority: with both flags set the answer is D3DERR_DEVICELOST, and
// D3DERR_DEVICENOTRESET appears only once the device is no longer lost.
HRESULT3D W83DRecordingDevice::TestCooperativeLevel() {
    const HRESULT3D hr = m_lost ? D3DERR_DEVICELOST : m_needsReset ? D3DERR_DEVICENOTRESET : D3D_OK;
    Write("TestCooperativeLevel() = " + ResultText(hr));
    return hr;
}

// Only a successful reset forgets render, sampler and stage states and bound textures, which then
// read as 0 and must be set again. The stored material, the open-scene flag and the m_needsReset
// flag are left as they were.
HRESULT3D W83DRecordingDevice::Reset(W83DPresentParameters&) {
    HRESULT3D hr = m_lost ? D3DERR_DEVICELOST : m_resetResult;
    // The prepared result is used up by this call even when the device is lost and
    // D3DERR_DEVICELOST is returned in its place.
    m_resetResult = D3D_OK;
    if (hr == D3D_OK) {
        m_renderStates.clear();
        m_samplerStates.clear();
        m_stageStates.clear();
        m_textures.clear();
    }
    Write("Reset() = " + ResultText(hr));
    return hr;
}

// Only index 0 exists. Each successful call creates a new chain object, so the caller must release
// the one it receives; other indexes give null and D3DERR_INVALIDCALL.
HRESULT3D W83DRecordingDevice::GetSwapChain(std::uint32_t index, W83DSwapChain** chain) {
    if (!chain)
        return D3DERR_INVALIDCALL;
    *chain = index == 0 ? new W83DRecordingSwapChain(m_log) : nullptr;
    const HRESULT3D hr = *chain ? D3D_OK : D3DERR_INVALIDCALL;
    Write("GetSwapChain(" + std::to_string(index) + ") = " + ResultText(hr));
    return hr;
}

HRESULT3D W83DRecordingDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage,
                                                  std::uint32_t fvf, D3DPool pool,
                                                  W83DVertexBuffer** buffer) {
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    HRESULT3D hr = D3D_OK;
    // The requested failures are tested first, so one is used up even by a call that would fail
    // anyway for zero length or a lost device.
    if (m_failCreations > 0) {
        --m_failCreations;
        hr = D3DERR_OUTOFVIDEOMEMORY;
    } else if (length == 0) {
        hr = D3DERR_INVALIDCALL;
    } else if (m_lost) {
        hr = D3DERR_DEVICELOST;
    }
    std::uint32_t id = 0;
    if (hr == D3D_OK) {
        // Numbers are spent on success only, and 0 stands for no buffer in the log line below.
        // After FailNextCreations(1), the first creation fails and the second becomes VB1.
        id = m_nextBufferId++;
        *buffer = new W83DRecordingVertexBuffer(length, m_log, id);
    }
    Write("CreateVertexBuffer(" + std::to_string(length) + ", " + std::to_string(usage) + ", " + Hex(fvf) +
          ", " + std::to_string(pool) + ") = " + ResultText(hr) + (id ? " VB" + std::to_string(id) : ""));
    return hr;
}

HRESULT3D W83DRecordingDevice::SetRenderState(D3DRenderState state, std::uint32_t value) {
    m_renderStates[state] = value;
    Write("SetRenderState(" + RenderStateName(state) + ", " + std::to_string(value) + ")");
    return D3D_OK;
}

// Shares the lookup with RenderState, so a state not set since the last successful reset comes
// back as 0 with D3D_OK, not as the Direct3D default.
HRESULT3D W83DRecordingDevice::GetRenderState(D3DRenderState state, std::uint32_t* value) {
    if (!value)
        return D3DERR_INVALIDCALL;
    *value = RenderState(state);
    return D3D_OK;
}

std::uint32_t W83DRecordingDevice::RenderState(D3DRenderState state) const {
    // find is used because operator[] would insert an entry and could not be called in a const
    // method.
    auto it = m_renderStates.find(state);
    return it == m_renderStates.end() ? 0 : it->second;
}

HRESULT3D W83DRecordingDevice::SetSamplerState(std::uint32_t sampler, D3DSamplerState state,
                                               std::uint32_t value) {
    // The sampler number fills the high 32 bits and the state the low 32, so pairs cannot collide:
    // sampler 1 with state 5 gets key 0x100000005. SamplerState must build the key the same way.
    m_samplerStates[(std::uint64_t(sampler) << 32) | state] = value;
    Write("SetSamplerState(" + std::to_string(sampler) + ", " + std::to_string(state) + ", " +
          std::to_string(value) + ")");
    return D3D_OK;
}

std::uint32_t W83DRecordingDevice::SamplerState(std::uint32_t sampler, D3DSamplerState state) const {
    auto it = m_samplerStates.find((std::uint64_t(sampler) << 32) | state);
    return it == m_samplerStates.end() ? 0 : it->second;
}

HRESULT3D W83DRecordingDevice::SetTextureStageState(std::uint32_t stage, D3DTextureStageState state,
                                                    std::uint32_t value) {
    // Packed like the sampler keys, with the stage in the high half; GetTextureStageState relies
    // on the same layout.
    m_stageStates[(std::uint64_t(stage) << 32) | state] = value;
    Write("SetTextureStageState(" + std::to_string(stage) + ", " + std::to_string(state) + ", " +
          std::to_string(value) + ")");
    return D3D_OK;
}

HRESULT3D W83DRecordingDevice::GetTextureStageState(std::uint32_t stage, D3DTextureStageState state,
                                                    std::uint32_t* value) {
    if (!value)
        return D3DERR_INVALIDCALL;
    auto it = m_stageStates.find((std::uint64_t(stage) << 32) | state);
    *value = it == m_stageStates.end() ? 0 : it->second;
    return D3D_OK;
}

// Only the translation row of the matrix is logged and the matrix is not stored, so two transforms
// that differ just in rotation or scale give the same line.
HRESULT3D W83DRecordingDevice::SetTransform(D3DTransformState state, const vl::Matrix& m) {
    Write("SetTransform(" + std::to_string(state) + ", [" + Num(m.m[3][0]) + " " + Num(m.m[3][1]) + " " +
          Num(m.m[3][2]) + "])");
    return D3D_OK;
}

// The whole material is kept for CurrentMaterial, but only its diffuse colour reaches the log.
HRESULT3D W83DRecordingDevice::SetMaterial(const W83DMaterialColors& material) {
    m_material = material;
    Write("SetMaterial(" + Num(material.diffuse.r) + " " + Num(material.diffuse.g) + " " +
          Num(material.diffuse.b) + " " + Num(material.diffuse.a) + ")");
    return D3D_OK;
}

// The light's values are neither stored nor logged; the line shows only which index was set.
HRESULT3D W83DRecordingDevice::SetLight(std::uint32_t index, const W83DLight&) {
    Write("SetLight(" + std::to_string(index) + ")");
    return D3D_OK;
}

HRESULT3D W83DRecordingDevice::LightEnable(std::uint32_t index, bool enable) {
    Write("LightEnable(" + std::to_string(index) + ", " + std::to_string(int(enable)) + ")");
    return D3D_OK;
}

HRESULT3D W83DRecordingDevice::SetClipPlane(std::uint32_t index, const vl::Plane& p) {
    Write("SetClipPlane(" + std::to_string(index) + ", " + Num(p.a) + " " + Num(p.b) + " " + Num(p.c) + " " +
          Num(p.d) + ")");
    return D3D_OK;
}

// Binding handle 0 reads back through BoundTexture just like a stage that was never set.
HRESULT3D W83DRecordingDevice::SetTexture(std::uint32_t stage, std::uint32_t handle) {
    m_textures[stage] = handle;
    Write("SetTexture(" + std::to_string(stage) + ", " + std::to_string(handle) + ")");
    return D3D_OK;
}

std::uint32_t W83DRecordingDevice::BoundTexture(std::uint32_t stage) const {
    auto it = m_textures.find(stage);
    return it == m_textures.end() ? 0 : it->second;
}

HRESULT3D W83DRecordingDevice::Clear(std::uint32_t flags, std::uint32_t colour, float z,
                                     std::uint32_t stencil) {
    Write("Clear(" + std::to_string(flags) + ", " + Hex(colour) + ", " + Num(z) + ", " +
          std::to_string(stencil) + ")");
    return D3D_OK;
}

// Scenes do not nest: a second BeginScene fails but leaves the first scene open. A lost device
// refuses to open one.
HRESULT3D W83DRecordingDevice::BeginScene() {
    const HRESULT3D hr = m_inScene || m_lost ? D3DERR_INVALIDCALL : D3D_OK;
    if (hr == D3D_OK)
        m_inScene = true;
    Write("BeginScene() = " + ResultText(hr));
    return hr;
}

// Looks only at the scene flag, so a scene opened before the device was lost can still be closed
// with D3D_OK.
HRESULT3D W83DRecordingDevice::EndScene() {
    const HRESULT3D hr = m_inScene ? D3D_OK : D3DERR_INVALIDCALL;
    m_inScene = false;
    Write("EndScene() = " + ResultText(hr));
    return hr;
}

HRESULT3D W83DRecordingDevice::SetFVF(std::uint32_t fvf) {
    Write("SetFVF(" + Hex(fvf) + ")");
    return D3D_OK;
}

// Takes no reference on the buffer and does not remember it, so binding does not keep the buffer
// alive.
HRESULT3D W83DRecordingDevice::SetStreamSource(std::uint32_t stream, W83DVertexBuffer* buffer,
                                               std::uint32_t offset, std::uint32_t stride) {
    std::string name = "null";
    // The cast gives null both for a null buffer and for a buffer of another class, so either is
    // logged as "null".
    if (auto* b = dynamic_cast<W83DRecordingVertexBuffer*>(buffer))
        name = "VB" + std::to_string(b->Id());
    Write("SetStreamSource(" + std::to_string(stream) + ", " + name + ", " + std::to_string(offset) + ", " +
          std::to_string(stride) + ")");
    return D3D_OK;
}

// Succeeds only between BeginScene and EndScene. The count is in primitives, not vertices, and is
// not compared with the size of a bound buffer.
HRESULT3D W83DRecordingDevice::DrawPrimitive(D3DPrimitiveType type, std::uint32_t startVertex,
                                             std::uint32_t count) {
    const HRESULT3D hr = m_inScene ? D3D_OK : D3DERR_INVALIDCALL;
    Write("DrawPrimitive(" + std::to_string(type) + ", " + std::to_string(startVertex) + ", " +
          std::to_string(count) + ") = " + ResultText(hr));
    return hr;
}
