#include "render/W83DRenderParts.h"

#include "render/W83DTextureManager.h"

#include <cmath>
#include <cstring>
#include <limits>

void W83DTextureRef::Reset() {
    mHandle = 0;
    mBlank = false;
    mFrames.clear();
    mBlanks.clear();
    mFrameCount = 0;
    mCurrentFrame = 0;
    mFrameTime = 0;
    mElapsed = 0;
    mOwner = nullptr;
}

void W83DTextureRef::Release() {
    if (mOwner) {
        if (mHandle)
            mOwner->ReleaseTexture(mHandle);
        else
            for (std::uint32_t h : mFrames)
                if (h)
                    mOwner->ReleaseTexture(h);
    }
    Reset();
}

void W83DTextureRef::Assign(const W83DTextureRef& s) {
    if (this == &s)
        return;
    Release();
    mFrameCount = s.mFrameCount;
    mCurrentFrame = s.mCurrentFrame;
    mOwner = s.mOwner;
    mFrameTime = s.mFrameTime;
    mElapsed = s.mElapsed;
    if (s.mHandle) {
        mHandle = s.mHandle;
        mBlank = s.mBlank;
        if (mOwner)
            mOwner->AddRef(mHandle);
    } else if (!s.mFrames.empty()) {
        mFrames = s.mFrames;
        mBlanks = s.mBlanks;
        if (mOwner)
            for (std::uint32_t h : mFrames)
                if (h)
                    mOwner->AddRef(h);
    } else {
        mBlank = s.mBlank;
    }
}

void W83DTextureRef::SetSingle(W83DTextureManager* owner, std::uint32_t handle, bool blank) {
    Release();
    mOwner = owner;
    mHandle = handle;
    mBlank = blank;
    mFrameCount = handle || blank ? 1 : 0;
}

void W83DTextureRef::AllocFrames(int count, const std::uint32_t* handles, const std::uint8_t* blanks,
                                 W83DTextureManager* owner) {
    if (!IsEmpty() || count < 0)
        return;
    mOwner = owner;
    mFrameCount = count;
    if (count == 0)
        return;
    mFrames.assign(std::size_t(count), 0);
    mBlanks.assign(std::size_t(count), 0);
    if (handles)
        std::memcpy(mFrames.data(), handles, std::size_t(count) * sizeof(std::uint32_t));
    if (blanks)
        std::memcpy(mBlanks.data(), blanks, std::size_t(count));
}

void W83DTextureRef::SetFrameRate(float fps) {
    if (!(fps > 0.0f)) {
        mFrameTime = 0;
        return;
    }
    const double ms = 1000.0 / double(fps);
    mFrameTime = ms < 5.0 ? 5u : ms > 3600000.0 ? 3600000u : std::uint32_t(ms);
}

void W83DTextureRef::AdvanceFrame(std::uint32_t elapsed) {
    if (mFrameCount <= 1 || mFrameTime == 0 || mFrames.empty())
        return;
    const std::uint64_t total = std::uint64_t(mElapsed) + elapsed;
    if (total <= mFrameTime) {
        mElapsed = std::uint32_t(total);
        return;
    }
    const std::uint64_t steps = (total - 1) / mFrameTime;
    mElapsed = std::uint32_t(total - steps * mFrameTime);
    mCurrentFrame = int((std::uint64_t(mCurrentFrame) + steps) % std::uint64_t(mFrameCount));
}

std::uint32_t W83DTextureRef::GetHandle() const {
    if (mHandle)
        return mHandle;
    return FrameHandle(mCurrentFrame);
}

bool W83DTextureRef::IsBlank() const {
    if (!mFrames.empty())
        return FrameBlank(mCurrentFrame);
    return mBlank;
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
