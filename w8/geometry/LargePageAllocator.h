#pragma once
// An allocator for large working lists and pictures: blocks of 64 KB or more come from memory the kernel is
// asked to back with huge pages (2 MB). Filling such a list then costs a page fault for every 2 MB instead
// of one for every 4 KB, which is most of the time a first run of a large computation spends otherwise.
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
