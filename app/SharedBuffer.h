#pragma once
// One heap block of bytes shared by copies through a reference count; a holder about to change the bytes
// first makes its own copy while others still share them. The holder does not know the block's size:
// callers keep it beside the holder. Not thread-safe (everything runs on the interface thread).

#include <cstddef>
#include <cstdint>

class SharedBuffer {
public:
    SharedBuffer() = default;
    SharedBuffer(const SharedBuffer& other);
    SharedBuffer& operator=(const SharedBuffer& other);
    ~SharedBuffer() { Release(); }

    std::uint8_t* Data() const { return mData; }
    int RefCount() const { return mRefs ? *mRefs : 0; }

    void Assign(const SharedBuffer& other);
    // Takes a block from malloc with a count of 1, without releasing what was held.
    void Attach(std::uint8_t* block);
    void Reset(std::uint8_t* block);
    void Release();
    // Makes the block writable and at least newSize bytes long, keeping its first keep bytes.
    // False when memory ran out; the held bytes are then unchanged.
    bool Reserve(std::size_t newSize, std::size_t keep);

private:
    std::uint8_t* mData = nullptr;
    int* mRefs = nullptr;
};
