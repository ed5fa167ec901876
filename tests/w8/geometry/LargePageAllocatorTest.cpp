#include "w8/geometry/LargePageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

// Lists growing from the heap into blocks of their own and shrinking back keep their contents; the large
// blocks start on 2 MB boundaries.
TEST(LargePageAllocator, ListsKeepTheirContentsAcrossBlockSizes) {
    for (const std::size_t count : {std::size_t(10), std::size_t(200000), std::size_t(3000001)}) {
        LargeVector<std::int32_t> list;
        for (std::size_t i = 0; i < count; ++i)
            list.push_back(std::int32_t(i * 7));
        if (count * sizeof(std::int32_t) >= (std::size_t(1) << 20)) {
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
