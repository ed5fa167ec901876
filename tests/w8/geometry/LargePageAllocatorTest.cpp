#include "w8/geometry/LargePageAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

// Lists growing from the heap into shared and then own blocks and shrinking back keep their contents; the
// blocks of huge pages start on a page, those of their own on a 2 MB boundary.
TEST(LargePageAllocator, ListsKeepTheirContentsAcrossBlockSizes) {
    for (const std::size_t count : {std::size_t(10), std::size_t(200000), std::size_t(3000001)}) {
        LargeVector<std::int32_t> list;
        for (std::size_t i = 0; i < count; ++i)
            list.push_back(std::int32_t(i * 7));
        const std::size_t bytes = list.capacity() * sizeof(std::int32_t);
        if (bytes >= (std::size_t(64) << 10)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.data()) % 4096, 0u) << count;
        }
        if (bytes > (std::size_t(4) << 20)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.data()) % (std::size_t(2) << 20), 0u) << count;
        }
        LargeVector<std::int32_t> copy = list;
        list.resize(5);
        list.shrink_to_fit();
        ASSERT_EQ(copy.size(), count);
        for (std::size_t i = 0; i < count; i += 997)
            ASSERT_EQ(copy[i], std::int32_t(i * 7)) << count;
        EXPECT_EQ(list.back(), 28);
        copy.assign(count, 3);
        EXPECT_EQ(std::accumulate(copy.begin(), copy.end(), std::int64_t(0)),
                  std::int64_t(3) * std::int64_t(count));
    }
}

// Blocks sharing mappings never overlap, however they come and go: pictures of 1 MB over several mappings,
// every other one given back and made again, each keeping its own contents.
TEST(LargePageAllocator, SharedBlocksKeepTheirContentsAsOthersComeAndGo) {
    constexpr std::size_t kPicture = std::size_t(1) << 20;
    std::vector<LargeVector<std::uint8_t>> pictures;
    for (int i = 0; i < 20; ++i)
        pictures.emplace_back(kPicture, std::uint8_t(i));
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = std::size_t(round % 2); i < pictures.size(); i += 2) {
            LargeVector<std::uint8_t>().swap(pictures[i]); // given back first, so its room is met again
            pictures[i].assign(kPicture / std::size_t(round + 1), std::uint8_t(100 + i));
        }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const LargeVector<std::uint8_t>& p = pictures[i];
        ASSERT_FALSE(p.empty());
        const std::uint8_t want = p.front();
        EXPECT_EQ(std::count(p.begin(), p.end(), want), std::ptrdiff_t(p.size())) << i;
        EXPECT_TRUE(want == std::uint8_t(i) || want == std::uint8_t(100 + i)) << i;
    }
}
