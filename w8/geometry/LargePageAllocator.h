#pragma once
// An allocator for large working lists: a block of 1 MB or more gets a mapping of its own, in whole 2 MB
// steps on 2 MB boundaries, and the kernel is asked to back it with huge pages. Filling such a list then
// costs a page fault for every 2 MB instead of one for every 4 KB, which is most of the time a first run
// of a large computation spends otherwise. Smaller blocks come from the ordinary heap.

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
