#include "w8/geometry/LargePageAllocator.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::size_t kLargeBlock = std::size_t(1) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t MappedSize(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    if (bytes < kLargeBlock)
        return ::operator new(bytes);
    const std::size_t size = MappedSize(bytes);
    // One huge page more than needed, so the block can start on a boundary; the rest is given back.
    void* mapped =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t end = start + size + kHugePage; end > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, size, MADV_HUGEPAGE); // a hint: without huge pages the block works as well
    return block;
}

void FreeLargeBlock(void* p, std::size_t bytes) {
    if (!p)
        return;
    if (bytes < kLargeBlock)
        ::operator delete(p);
    else
        munmap(p, MappedSize(bytes));
}
