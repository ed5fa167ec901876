#include "app/SharedBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

SharedBuffer::SharedBuffer(const SharedBuffer& other) : mData(other.mData), mShared(other.mShared) {
    if (mShared)
        ++mShared->refs;
}

SharedBuffer& SharedBuffer::operator=(const SharedBuffer& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

void SharedBuffer::Attach(std::uint8_t* block) {
    if (!block) {
        mData = nullptr;
        mShared = nullptr;
        return;
    }
    mShared = new Shared;
    mShared->block = block;
    mData = block;
}

void SharedBuffer::Reset(std::uint8_t* block) {
    Release();
    Attach(block);
}

void SharedBuffer::Adopt(std::vector<std::uint8_t>&& bytes) {
    if (bytes.empty()) {
        Release(); // no bytes: nothing held, as after Attach(nullptr)
        return;
    }
    auto* shared = new Shared;
    shared->adopted = std::move(bytes);
    shared->block = shared->adopted.data();
    shared->fromVector = true;
    Release();
    mShared = shared;
    mData = shared->block;
}

void SharedBuffer::Free() {
    if (!mShared->fromVector)
        std::free(mShared->block);
    delete mShared;
}

bool SharedBuffer::Reserve(std::size_t newSize, std::size_t keep) {
    if (!mData) {
        auto* block = static_cast<std::uint8_t*>(std::malloc(newSize ? newSize : 1));
        if (!block)
            return false;
        Attach(block);
        return true;
    }
    // A shared block, or a slice of one, is copied: others may still see it, and realloc moves whole blocks
    // (from malloc: an adopted vector's bytes are copied too).
    if (mShared->refs > 1 || mData != mShared->block || mShared->fromVector) {
        auto* block = static_cast<std::uint8_t*>(std::malloc(newSize ? newSize : 1));
        if (!block)
            return false;
        std::memcpy(block, mData, std::min(keep, newSize));
        Release();
        Attach(block);
        return true;
    }
    if (keep < newSize) {
        auto* block = static_cast<std::uint8_t*>(std::realloc(mShared->block, newSize));
        if (!block)
            return false;
        mData = mShared->block = block;
    }
    return true;
}
