/*
 * Keeps the manager references behind a render item's textures balanced, finds the current frame
 * of an animated list from elapsed time, and converts Direct3D coloured vertices to the OpenGL
 * layout. A texture reference holds either a single handle or a list of frames. SetSingle and
 * AllocFrames take over the caller's references, Assign adds its own, and Release gives them back
 * before the state is zeroed.
 */
#include "render/W83DRenderParts.h"

#include "render/W83DTextureManager.h"

#include <cmath>
#include <cstring>
#include <limits>

void W83DTextureRef::Reset() {
    m_handle = 0;
    m_blank = false;
    m_frames.clear();
    m_blanks.clear();
    m_frameCount = 0;
    m_currentFrame = 0;
    m_frameTime = 0;
    m_elapsed = 0;
    m_owner = nullptr;
}

void W83DTextureRef::Release() {
    // Without an owner no references are counted, so the handles are simply forgotten.
    if (m_owner) {
        if (m_handle)
            m_owner->ReleaseTexture(m_handle);
        else
            for (std::uint32_t h : m_frames)
                if (h)
                    m_owner->ReleaseTexture(h);
    }
    Reset();
}

void W83DTextureRef::Assign(const W83DTextureRef& s) {
    if (this == &s)
        return;
    // Releasing first cannot free a texture that both objects hold, because the source still has
    // its own reference.
    Release();
    m_frameCount = s.m_frameCount;
    m_currentFrame = s.m_currentFrame;
    m_owner = s.m_owner;
    m_frameTime = s.m_frameTime;
    m_elapsed = s.m_elapsed;
    if (s.m_handle) {
        m_handle = s.m_handle;
        m_blank = s.m_blank;
        if (m_owner)
            m_owner->AddRef(m_handle);
    } else if (!s.m_frames.empty()) {
        m_frames = s.m_frames;
        m_blanks = s.m_blanks;
        if (m_owner)
            for (std::uint32_t h : m_frames)
                if (h)
                    m_owner->AddRef(h);
    } else {
        m_blank = s.m_blank;
    }
}

void W83DTextureRef::SetSingle(W83DTextureManager* owner, std::uint32_t handle, bool blank) {
    Release();
    m_owner = owner;
    m_handle = handle;
    m_blank = blank;
    // A blank without a handle still counts as one frame, so IsEmpty is false and AllocFrames
    // refuses the object.
    m_frameCount = handle || blank ? 1 : 0;
}

void W83DTextureRef::AllocFrames(int count, const std::uint32_t* handles, const std::uint8_t* blanks,
                                 W83DTextureManager* owner) {
    if (!IsEmpty() || count < 0)
        return;
    m_owner = owner;
    m_frameCount = count;
    if (count == 0)
        return;
    m_frames.assign(std::size_t(count), 0);
    m_blanks.assign(std::size_t(count), 0);
    if (handles)
        std::memcpy(m_frames.data(), handles, std::size_t(count) * sizeof(std::uint32_t));
    if (blanks)
        std::memcpy(m_blanks.data(), blanks, std::size_t(count));
}

void W83DTextureRef::SetFrameRate(float fps) {
    if (!(fps > 0.0f)) {
        m_frameTime = 0;
        return;
    }
    // 30 fps gives 33 ms; 400 fps gives 2.5 and is raised to 5. The upper limit keeps very small
    // rates within the 32-bit cast.
    const double ms = 1000.0 / double(fps);
    m_frameTime = ms < 5.0 ? 5u : ms > 3600000.0 ? 3600000u : std::uint32_t(ms);
}

void W83DTextureRef::AdvanceFrame(std::uint32_t elapsed) {
    if (m_frameCount <= 1 || m_frameTime == 0 || m_frames.empty())
        return;
    const std::uint64_t total = std::uint64_t(m_elapsed) + elapsed;
    if (total <= m_frameTime) {
        m_elapsed = std::uint32_t(total);
        return;
    }
    // The minus 1 lets a frame last its full time: with 100 ms frames a total of 200 makes 1 step
    // and leaves 100, while 250 makes 2 steps and leaves 50.
    const std::uint64_t steps = (total - 1) / m_frameTime;
    m_elapsed = std::uint32_t(total - steps * m_frameTime);
    m_currentFrame = int((std::uint64_t(m_currentFrame) + steps) % std::uint64_t(m_frameCount));
}

std::uint32_t W83DTextureRef::GetHandle() const {
    if (m_handle)
        return m_handle;
    return FrameHandle(m_currentFrame);
}

bool W83DTextureRef::IsBlank() const {
    if (!m_frames.empty())
        return FrameBlank(m_currentFrame);
    return m_blank;
}

void W83DGLColorVertex::Assign(const std::uint8_t* d) {
    float pos[3];
    std::uint32_t colour;
    float uv[2];
    std::memcpy(pos, d, 12);
    std::memcpy(&colour, d + 12, 4);
    std::memcpy(uv, d + 16, 8);
    x = pos[0];
    y = pos[1];
    z = -pos[2];
    r = float((colour >> 16) & 0xFF) / 255.0f;
    g = float((colour >> 8) & 0xFF) / 255.0f;
    b = float(colour & 0xFF) / 255.0f;
    u = uv[0];
    v = uv[1];
}
