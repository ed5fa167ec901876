#pragma once
// An allocator for large working lists and pictures: blocks of 64 KB or more come from mappings of whole
// 2 MB pages, on 2 MB boundaries, so that a system that backs programs' memory with huge pages (2 MB) can
// back them so, and a list filled again finds its memory already backed. Huge pages are not asked for:
// where the system gives them only on request (the usual setting), a request makes every first touch of
// a 2 MB page wait while the kernel compacts memory to free one, and on a machine whose memory is
// fragmented (any that has run a while) that took longer than the page faults it saved (300 decoded
// pictures: about 1.5 s of CPU with the request, 1.0 s without).
// Blocks up to 4 MB share mappings of 8 MB, cut one after the other; larger ones get mappings of their own,
// and up to 32 MB of those given back are kept for reuse by requests of the same size. Smaller blocks come
// from the ordinary heap.

#include <cstddef>
#include <new>
#include <vector>

void* AllocateLargeBlock(std::size_t bytes);     // throws std::bad_alloc
void FreeLargeBlock(void* p, std::size_t bytes); // bytes as given to AllocateLargeBlock

template <typename T> struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() = default;
    template <typename U> LargePageAllocator(const LargePageAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }
    template <typename U> bool operator==(const LargePageAllocator<U>&) const noexcept { return true; }
};

template <typename T> using LargeVector = std::vector<T, LargePageAllocator<T>>;
