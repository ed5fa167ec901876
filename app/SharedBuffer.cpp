/*
 * Manages the life of a counted byte block that comes from malloc or from an adopted vector.
 * Attach and Adopt start a count of 1, copies raise it, and the Release that reaches zero calls
 * Free.
 */
#include "app/SharedBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

SharedBuffer::SharedBuffer(const SharedBuffer& other) : m_data(other.m_data), m_shared(other.m_shared) {
    if (m_shared)
        ++m_shared->refs;
}

SharedBuffer& SharedBuffer::operator=(const SharedBuffer& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

void SharedBuffer::Attach(std::uint8_t* block) {
    if (!block) {
        m_data = nullptr;
        m_shared = nullptr;
        return;
    }
    m_shared = new Shared;
    m_shared->block = block;
    m_data = block;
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
    // The new block is complete before Release, so the old one is still held if new throws.
    auto* shared = new Shared;
    shared->adopted = std::move(bytes);
    shared->block = shared->adopted.data();
    shared->fromVector = true;
    Release();
    m_shared = shared;
    m_data = shared->block;
}

void SharedBuffer::Free() {
    // An adopted vector frees its own bytes when Shared is deleted.
    if (!m_shared->fromVector)
        std::free(m_shared->block);
    delete m_shared;
}

bool SharedBuffer::Reserve(std::size_t newSize, std::size_t keep) {
    if (!m_data) {
        // malloc(0) may return null, which would look like a lack of memory.
        auto* block = static_cast<std::uint8_t*>(std::malloc(newSize ? newSize : 1));
        if (!block)
            return false;
        Attach(block);
        return true;
    }
    // A shared block, or a slice of one, is copied: others may still see it, and realloc moves whole blocks
    // (from malloc: an adopted vector's bytes are copied too).
    if (m_shared->refs > 1 || m_data != m_shared->block || m_shared->fromVector) {
        auto* block = static_cast<std::uint8_t*>(std::malloc(newSize ? newSize : 1));
        if (!block)
            return false;
        std::memcpy(block, m_data, std::min(keep, newSize));
        Release();
        Attach(block);
        return true;
    }
    // keep is taken as the length already there; if it covers newSize, nothing needs to grow.
    if (keep < newSize) {
        auto* block = static_cast<std::uint8_t*>(std::realloc(m_shared->block, newSize));
        if (!block)
            return false;
        // realloc may move the block, so both pointers follow it.
        m_data = m_shared->block = block;
    }
    return true;
}
