#pragma once
// One heap block of bytes shared by copies through a reference count; a holder about to change the bytes
// first makes its own copy while others still share them. A holder may also see only a part of a block
// (a slice, see ShareSlice): many small buffers cut from one block cost one allocation. The holder does
// not know its size: callers keep it beside the holder. Not thread-safe (everything runs on the interface
// thread).

#include <cstddef>
#include <cstdint>
#include <vector>

class SharedBuffer {
public:
    SharedBuffer() = default;
    SharedBuffer(const SharedBuffer& other);
    SharedBuffer& operator=(const SharedBuffer& other);
    ~SharedBuffer() { Release(); }

    std::uint8_t* Data() const { return m_data; }
    int RefCount() const { return m_shared ? m_shared->refs : 0; }

    void Assign(const SharedBuffer& other) {
        if (this == &other)
            return;
        // Taking the other's reference first keeps the block alive when both already share it.
        if (other.m_shared)
            ++other.m_shared->refs;
        Release();
        m_data = other.m_data;
        m_shared = other.m_shared;
    }
    // Takes a block from malloc with a count of 1, without releasing what was held.
    void Attach(std::uint8_t* block);
    void Reset(std::uint8_t* block);
    // Takes over the bytes of a vector without copying them, with a count of 1, releasing what was held.
    void Adopt(std::vector<std::uint8_t>&& bytes);
    void Release() {
        if (m_shared && --m_shared->refs == 0)
            Free();
        m_data = nullptr;
        m_shared = nullptr;
    }
    // Shares the block held by whole, seeing it from offset on (whole must hold a block).
    void ShareSlice(const SharedBuffer& whole, std::size_t offset) {
        Assign(whole);
        if (m_data)
            m_data += offset;
    }
    // Makes the block writable and at least newSize bytes long, keeping its first keep bytes.
    // False when memory ran out; the held bytes are then unchanged.
    bool Reserve(std::size_t newSize, std::size_t keep);

private:
    void Free(); // of the last holder
    // What the holders of one block share; a holder is just the two pointers, so it stays small inside the
    // records that keep one.
    struct Shared {
        std::uint8_t* block = nullptr;     // the block from malloc, or the adopted vector's bytes
        std::vector<std::uint8_t> adopted; // holds the block when it came from a vector
        int refs = 1;
        bool fromVector = false;
    };
    std::uint8_t* m_data = nullptr; // the first byte this holder sees
    Shared* m_shared = nullptr;
};
