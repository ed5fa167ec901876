/*
 * Checks a bounds-checked reader and a growing writer against byte buffers that a builder
 * assembles in memory. The reader tests walk a cursor over known bytes and compare the values, the
 * offsets in the error text and the failure state that stays set. The writer test goes the other
 * way and compares the written bytes with the builder's.
 */
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

using vl::ByteCursor;

TEST(ByteCursor, ReadsLittleAndBigEndianValues) {
    // The fields take 1 + 2 + 4 + 2 + 4 = 13 bytes without padding, so the u16 starts at odd
    // offset 1.
    auto bytes = fixtures::ByteBuilder().u8(0xFE).u16(0x1234).u32(0xDEADBEEF).u16be(0xABCD).f32(1.5f).take();
    ByteCursor cursor(bytes.data(), bytes.size(), L"test.bin");
    std::int8_t i8;
    std::uint16_t u16, be16;
    std::uint32_t u32;
    float f;
    ASSERT_TRUE(cursor.ReadI8(i8) && cursor.ReadU16(u16) && cursor.ReadU32(u32) && cursor.ReadU16BE(be16) &&
                cursor.ReadF32(f));
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(be16, 0xABCD);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(cursor.Remaining(), 0u);
}

TEST(ByteCursor, RefusesAReadPastTheEndAndNamesThePlace) {
    auto bytes = fixtures::ByteBuilder().u16(7).u8(1).take();
    ByteCursor cursor(bytes.data(), bytes.size(), L"msg.hdr");
    std::uint16_t first;
    std::uint32_t second = 99;
    ASSERT_TRUE(cursor.ReadU16(first));
    EXPECT_FALSE(cursor.ReadU32(second));
    EXPECT_EQ(second, 99u);
    // The text must hold 0x2, where the refused read began, and 0x3, the length of the buffer.
    EXPECT_NE(cursor.Error().find(L"msg.hdr"), std::wstring::npos);
    EXPECT_NE(cursor.Error().find(L"0x2"), std::wstring::npos);
    EXPECT_NE(cursor.Error().find(L"0x3"), std::wstring::npos);
    // The first failure sticks: later reads fail even when they would fit.
    std::uint8_t byte;
    EXPECT_FALSE(cursor.ReadU8(byte));
}

TEST(ByteCursor, SubCursorCannotReadItsNeighbourAndReportsOuterOffsets) {
    auto bytes = fixtures::ByteBuilder().u32(1).u32(2).u32(3).take();
    ByteCursor cursor(bytes.data(), bytes.size(), L"f");
    ByteCursor entry;
    ASSERT_TRUE(cursor.Skip(4));
    ASSERT_TRUE(cursor.Sub(4, entry, L"entry"));
    std::uint32_t value;
    ASSERT_TRUE(entry.ReadU32(value));
    EXPECT_EQ(value, 2u);
    EXPECT_FALSE(entry.ReadU8(*reinterpret_cast<std::uint8_t*>(&value)));
    // The entry covers bytes 4 to 7. Its own offset 4 is reported as 4 + 4 = 8, the place in the
    // outer data.
    EXPECT_NE(entry.Error().find(L"0x8"), std::wstring::npos);
    EXPECT_TRUE(cursor.ReadU32(value));
    EXPECT_EQ(value, 3u);
}

TEST(ByteCursor, CheckCountRefusesCountsTheDataCannotHold) {
    std::vector<std::uint8_t> bytes(100);
    ByteCursor cursor(bytes.data(), bytes.size());
    EXPECT_TRUE(cursor.CheckCount(10, 10, L"entries"));
    // A fresh cursor for each refusal, because a failure sticks. 11 * 10 = 110 exceeds the 100
    // bytes.
    EXPECT_FALSE(ByteCursor(bytes.data(), bytes.size()).CheckCount(11, 10, L"entries"));
    EXPECT_FALSE(ByteCursor(bytes.data(), bytes.size()).CheckCount(UINT64_MAX, 8, L"entries"));
    EXPECT_FALSE(cursor.Seek(101));
}

TEST(ByteWriter, PatchesReservedValuesAndPadsFixedText) {
    vl::ByteWriter writer;
    std::size_t at = writer.ReserveU32();
    writer.FixedText("abcdef", 4);
    writer.FixedText("x", 3);
    writer.U16BE(0x0102);
    // 4 reserved + 4 + 3 text + 2 = 13.
    writer.PatchU32(at, writer.Size());
    auto expected = fixtures::ByteBuilder().u32(13).text("abcd", 4).text("x", 3).u16be(0x0102).take();
    EXPECT_EQ(writer.Bytes(), expected);
}
