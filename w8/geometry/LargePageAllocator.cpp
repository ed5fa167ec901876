#include "w8/geometry/LargePageAllocator.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

constexpr std::size_t kLargeBlock = std::size_t(64) << 10;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kChunk = std::size_t(8) << 20; // shared by the blocks up to half its size
constexpr std::size_t kBlockAlign = 4096;            // blocks of a chunk start on a page of their own
constexpr std::size_t kKeptBytes = std::size_t(32) << 20;

std::size_t MappedSize(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// A mapping of whole huge pages on a huge page boundary (backed by huge pages where the system does so
// unasked; see the header for why they are not asked for).
void* MapHugePages(std::size_t size) {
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
    return reinterpret_cast<void*>(aligned);
}

// The blocks up to half a chunk are cut one after the other from the current chunk, so a picture of 1 MB
// takes half a huge page, not a whole one; a chunk goes back when its last block does (the current one
// starts over instead). Larger blocks get mappings of their own. Up to 32 MB of those given back are kept
// for the next request of the same size: a list made again then finds its memory already backed.
class LargeBlocks {
public:
    void* Allocate(std::size_t bytes) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (bytes > kChunk / 2)
            return AllocateOwn(MappedSize(bytes));
        const std::size_t size = (bytes + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
        if (!m_current || m_current->used + size > kChunk) {
            const auto begin = reinterpret_cast<std::uintptr_t>(MapHugePages(kChunk));
            auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), begin,
                                       [](std::uintptr_t a, const Chunk& c) { return a < c.begin; });
            m_current = &*m_chunks.insert(it, {begin, 0, 0});
        }
        void* block = reinterpret_cast<void*>(m_current->begin + m_current->used);
        m_current->used += size;
        ++m_current->live;
        return block;
    }
    void Free(void* p, std::size_t bytes) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (bytes > kChunk / 2) {
            FreeOwn(p, MappedSize(bytes));
            return;
        }
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), at,
                                   [](std::uintptr_t a, const Chunk& c) { return a < c.begin; });
        if (it == m_chunks.begin())
            return;
        Chunk& chunk = *--it;
        if (--chunk.live > 0)
            return;
        if (&chunk == m_current) {
            chunk.used = 0;
            return;
        }
        munmap(reinterpret_cast<void*>(chunk.begin), kChunk);
        const std::uintptr_t current = m_current ? m_current->begin : 0;
        m_chunks.erase(it);
        m_current = nullptr;
        for (Chunk& c : m_chunks)
            if (c.begin == current)
                m_current = &c;
    }

private:
    struct Chunk {
        std::uintptr_t begin;
        std::size_t used, live;
    };
    void* AllocateOwn(std::size_t size) {
        for (std::size_t i = m_kept.size(); i-- > 0;)
            if (m_kept[i].size == size) {
                void* block = m_kept[i].block;
                m_kept.erase(m_kept.begin() + std::ptrdiff_t(i));
                m_keptBytes -= size;
                return block;
            }
        return MapHugePages(size);
    }
    void FreeOwn(void* block, std::size_t size) {
        if (m_keptBytes + size > kKeptBytes) {
            munmap(block, size);
            return;
        }
        m_kept.push_back({block, size});
        m_keptBytes += size;
    }
    struct Kept {
        void* block;
        std::size_t size;
    };
    std::mutex m_lock;
    std::vector<Chunk> m_chunks; // by address
    Chunk* m_current = nullptr;
    std::vector<Kept> m_kept;
    std::size_t m_keptBytes = 0;
};

LargeBlocks& Blocks() {
    static LargeBlocks* blocks = new LargeBlocks; // never destroyed: lists kept on threads outlive statics
    return *blocks;
}

} // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    if (bytes < kLargeBlock)
        return ::operator new(bytes);
    return Blocks().Allocate(bytes);
}

void FreeLargeBlock(void* p, std::size_t bytes) {
    if (!p)
        return;
    if (bytes < kLargeBlock)
        ::operator delete(p);
    else
        Blocks().Free(p, bytes);
}
