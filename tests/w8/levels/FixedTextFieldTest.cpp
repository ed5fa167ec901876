/*
 * Checks text kept in byte fields of fixed size, where a zero byte ends the text unless the text
 * fills the whole field.
 */
#include "w8/levels/FixedTextField.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

TEST(FixedTextFieldTest, ReadStopsAtTerminatorOrFieldEnd) {
    const std::array<std::uint8_t, 6> terminated = {'a', 'b', 0, 'x', 'y', 0};
    EXPECT_EQ(ReadFixedText(terminated.data(), terminated.size()), "ab");
    // Three characters fill all three bytes, so no terminator is left and only the size ends the
    // read.
    const std::array<std::uint8_t, 3> full = {'a', 'b', 'c'};
    EXPECT_EQ(ReadFixedText(full.data(), full.size()), "abc");
    EXPECT_EQ(ReadFixedText(nullptr, 4), "");
}

TEST(FixedTextFieldTest, WholeWriteLeavesFieldAloneWhenTooLong) {
    std::array<std::uint8_t, 5> field = {'o', 'l', 'd', 0, 'q'};
    // Five bytes and the terminator need six.
    EXPECT_FALSE(WriteFixedTextWhole(field.data(), field.size(), "abcde"));
    EXPECT_EQ(field, (std::array<std::uint8_t, 5>{'o', 'l', 'd', 0, 'q'}));
    EXPECT_TRUE(WriteFixedTextWhole(field.data(), field.size(), "abcd"));
    EXPECT_EQ(field, (std::array<std::uint8_t, 5>{'a', 'b', 'c', 'd', 0}));
    // Writing "z" over "abcd" must leave four zeros behind it, so no byte of the older text stays
    // in the field.
    EXPECT_TRUE(WriteFixedTextWhole(field.data(), field.size(), "z"));
    EXPECT_EQ(field, (std::array<std::uint8_t, 5>{'z', 0, 0, 0, 0}));
    // Even an empty text needs one byte for its terminator.
    EXPECT_FALSE(WriteFixedTextWhole(field.data(), 0, ""));

    // The plain write cuts instead.
    EXPECT_FALSE(WriteFixedText(field.data(), field.size(), "abcdefg"));
    EXPECT_EQ(ReadFixedText(field.data(), field.size()), "abcd");
}
