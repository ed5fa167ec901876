#include "app/SharedBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

std::uint8_t* Block(const char* text) {
    auto* block = static_cast<std::uint8_t*>(std::malloc(std::strlen(text)));
    std::memcpy(block, text, std::strlen(text));
    return block;
}

} // namespace

TEST(SharedBuffer, ReservingInACopyLeavesTheOriginalUnchanged) {
    SharedBuffer first;
    first.Attach(Block("abcd"));
    SharedBuffer second(first);
    EXPECT_EQ(first.RefCount(), 2);
    ASSERT_TRUE(second.Reserve(8, 4));
    EXPECT_NE(first.Data(), second.Data());
    second.Data()[0] = 'X';
    EXPECT_EQ(std::memcmp(first.Data(), "abcd", 4), 0);
    EXPECT_EQ(std::memcmp(second.Data(), "Xbcd", 4), 0);
    EXPECT_EQ(first.RefCount(), 1);
    EXPECT_EQ(second.RefCount(), 1);
}

TEST(SharedBuffer, ReservingLessThanKeptChangesNothingForASoleOwner) {
    SharedBuffer buffer;
    buffer.Attach(Block("abcd"));
    std::uint8_t* before = buffer.Data();
    ASSERT_TRUE(buffer.Reserve(2, 4));
    EXPECT_EQ(buffer.Data(), before);
}

TEST(SharedBuffer, TheLastOfThreeHoldersFreesTheBlock) {
    // Under the address sanitizer a second free or a leak fails this test.
    SharedBuffer a;
    a.Attach(Block("xyz"));
    {
        SharedBuffer b(a), c;
        c = b;
        c = c;
        EXPECT_EQ(a.RefCount(), 3);
        a.Release();
        EXPECT_EQ(b.RefCount(), 2);
    }
    EXPECT_EQ(a.Data(), nullptr);
}

TEST(SharedBuffer, ASliceThatChangesCopiesOnlyItsOwnPartOut) {
    // Copied out whether the block is still shared or the slice is its last holder (a slice cannot be
    // grown in place).
    SharedBuffer whole;
    whole.Attach(Block("abcdefgh"));
    SharedBuffer left, right;
    left.ShareSlice(whole, 0);
    right.ShareSlice(whole, 4);
    whole.Release();
    EXPECT_EQ(std::memcmp(right.Data(), "efgh", 4), 0);
    EXPECT_EQ(left.RefCount(), 2);
    ASSERT_TRUE(right.Reserve(6, 4));
    right.Data()[4] = 'i';
    EXPECT_EQ(std::memcmp(left.Data(), "abcdefgh", 8), 0);
    EXPECT_EQ(std::memcmp(right.Data(), "efghi", 5), 0);
    EXPECT_EQ(left.RefCount(), 1);
    left.ShareSlice(left, 2);
    EXPECT_EQ(std::memcmp(left.Data(), "cd", 2), 0);
    ASSERT_TRUE(left.Reserve(3, 2));
    left.Data()[2] = 'z';
    EXPECT_EQ(std::memcmp(left.Data(), "cdz", 3), 0);
    EXPECT_EQ(left.RefCount(), 1);
}

TEST(SharedBuffer, AnAdoptedVectorIsSharedWithoutACopyAndCopiedOutBeforeItGrows) {
    std::vector<std::uint8_t> bytes = {'a', 'b', 'c', 'd'};
    const std::uint8_t* first = bytes.data();
    SharedBuffer whole;
    whole.Adopt(std::move(bytes));
    EXPECT_EQ(whole.Data(), first);
    SharedBuffer slice;
    slice.ShareSlice(whole, 2);
    whole.Release();
    EXPECT_EQ(slice.RefCount(), 1);
    // The last holder of a whole adopted vector cannot grow it in place either: it gets a block of its own.
    whole.Adopt(std::vector<std::uint8_t>{'x', 'y'});
    ASSERT_TRUE(whole.Reserve(3, 2));
    whole.Data()[2] = 'z';
    EXPECT_EQ(std::memcmp(whole.Data(), "xyz", 3), 0);
    ASSERT_TRUE(slice.Reserve(3, 2));
    slice.Data()[2] = 'e';
    EXPECT_EQ(std::memcmp(slice.Data(), "cde", 3), 0);
    // An empty vector leaves nothing held.
    whole.Adopt({});
    EXPECT_EQ(whole.Data(), nullptr);
    EXPECT_EQ(whole.RefCount(), 0);
}
