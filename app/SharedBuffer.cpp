#include "app/SharedBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

SharedBuffer::SharedBuffer(const SharedBuffer& other)
    : mData(other.mData), mBlock(other.mBlock), mRefs(other.mRefs) {
    if (mRefs)
        ++*mRefs;
}

SharedBuffer& SharedBuffer::operator=(const SharedBuffer& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

void SharedBuffer::Assign(const SharedBuffer& other) {
    if (this == &other)
        return;
    // Taking the other's reference first keeps the block alive when both already share it.
    if (other.mRefs)
        ++*other.mRefs;
    Release();
    mData = other.mData;
    mBlock = other.mBlock;
    mRefs = other.mRefs;
}

void SharedBuffer::ShareSlice(const SharedBuffer& whole, std::size_t offset) {
    Assign(whole);
    if (mData)
        mData += offset;
}

void SharedBuffer::Attach(std::uint8_t* block) {
    if (!block) {
        mData = mBlock = nullptr;
        mRefs = nullptr;
        return;
    }
    mData = mBlock = block;
    mRefs = new int(1);
}

void SharedBuffer::Reset(std::uint8_t* block) {
    Release();
    Attach(block);
}

void SharedBuffer::Release() {
    if (mRefs && --*mRefs == 0) {
        delete mRefs;
        std::free(mBlock);
    }
    mData = mBlock = nullptr;
    mRefs = nullptr;
}

bool SharedBuffer::Reserve(std::size_t newSize, std::size_t keep) {
    if (!mData) {
        auto* block = static_cast<std::uint8_t*>(std::malloc(newSize ? newSize : 1));
        if (!block)
            return false;
        Attach(block);
        return true;
    }
    // A shared block, or a slice of one, is copied: others may still see it, and realloc moves whole blocks.
    if (*mRefs > 1 || mData != mBlock) {
        auto* block = static_cast<std::uint8_t*>(std::malloc(newSize ? newSize : 1));
        if (!block)
            return false;
        std::memcpy(block, mData, std::min(keep, newSize));
        Release();
        Attach(block);
        return true;
    }
    if (keep < newSize) {
        auto* block = static_cast<std::uint8_t*>(std::realloc(mBlock, newSize));
        if (!block)
            return false;
        mData = mBlock = block;
    }
    return true;
}
