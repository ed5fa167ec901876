#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/PatchStatus.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/w7/programs/X86Machine.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CodePatchRoutines, WriteCodeAndPadJumpsOverLongRunsOfNops) {
    struct Case {
        int spare;
        std::vector<int> jumps; // each a short jump over that many NOPs
        int plainNops;
    } cases[] = {
        {0, {}, 0},
        {3, {}, 3},
        {4, {}, 4},
        {5, {3}, 0},
        {129, {127}, 0},
        {130, {127}, 1},
        {300, {127, 127, 40}, 0},
    };
    const Bytes templ = {0xAA, 0xBB, 0xCC};
    for (const Case& c : cases) {
        Bytes region(3 + std::size_t(c.spare) + 2, 0x11); // two bytes past the region stay
        EXPECT_EQ(WriteCodeAndPad(region.data(), region.data() + 3 + c.spare, templ.data(), 3),
                  kPatchApplied);
        Bytes expected = templ;
        for (int run : c.jumps) {
            expected.push_back(0xEB);
            expected.push_back(std::uint8_t(run));
            expected.insert(expected.end(), std::size_t(run), 0x90);
        }
        expected.insert(expected.end(), std::size_t(c.plainNops), 0x90);
        expected.insert(expected.end(), 2, 0x11);
        EXPECT_EQ(region, expected) << c.spare;
    }
    // A region shorter than the template gets the template alone.
    Bytes small(4, 0x11);
    WriteCodeAndPad(small.data(), small.data() + 1, templ.data(), 3);
    EXPECT_EQ(small, (Bytes{0xAA, 0xBB, 0xCC, 0x11}));
}

TEST(CodePatchRoutines, Rel16TargetsAndShiftedFields) {
    Bytes file(0x300, 0);
    std::uint8_t templ[8] = {0x90, 0xE8, 0, 0, 0x90, 0x90, 0x90, 0x90};
    // The template goes to 0x200; its CALL at 1 ends at 0x204 and must reach 0x100: -0x104 = 0xFEFC.
    SetRel16Target(0x100, templ, 1, file.data(), file.data() + 0x200);
    EXPECT_EQ(vl::LoadU16(templ + 2), 0xFEFC);
    SetRel16Target(0x250, templ, 1, file.data(), file.data() + 0x200);
    EXPECT_EQ(vl::LoadU16(templ + 2), 0x004C);

    const std::uint8_t found[4] = {0x00, 0x10, 0x35, 0x00};                  // the release uses 0x3510
    std::uint8_t data[8] = {0x00, 0x35, 0x90, 0x00, 0x35, 0xF0, 0xFF, 0x90}; // written for 0x3500
    const int fields[] = {3, 5};
    ShiftRel16Fields(found, 1, data, 0, fields, 2);
    EXPECT_EQ(vl::LoadU16(data + 3), 0x3510);
    EXPECT_EQ(vl::LoadU16(data + 5), 0x0000); // 0xFFF0 + 0x10 wraps
}

TEST(CodePatchRoutines, FindNextRetStaysInsideTheFile) {
    const Bytes code = {0x55, 0x8B, 0xEC, 0xC3, 0x90};
    EXPECT_EQ(FindNextRet(code.data(), code.data() + code.size()), code.data() + 3);
    EXPECT_EQ(FindNextRet(code.data() + 4, code.data() + code.size()), nullptr);
    EXPECT_EQ(FindNextRet(code.data(), code.data() + 3), nullptr);
}

TEST(CodePatchRoutines, LocateOverlayRoutineReadsTheFileOnce) {
    std::string folder = fixtures::MakeTempFolder("locate_routine");
    // PUSH AX / CALL rel16 / POP CX; the call at 0x40 + 1 ends at 0x44 and goes 0x100 further.
    Bytes overlay(0x200, 0x00);
    const Bytes code = {0x50, 0xE8, 0x00, 0x01, 0x59};
    std::copy(code.begin(), code.end(), overlay.begin() + 0x40);
    fixtures::WriteFile(folder + "/vmele.ovr", overlay);
    const std::uint8_t search[5] = {0x50, 0xE8, 0, 0, 0x59};
    const std::uint8_t mask[5] = {1, 1, 0, 0, 1};
    std::uint16_t cache = 0;
    const std::wstring wide(folder.begin(), folder.end());
    EXPECT_EQ(LocateOverlayRoutine(cache, wide, L"\\vmele.ovr", search, mask, 5, 1), 0x144);
    std::remove((folder + "/vmele.ovr").c_str());
    EXPECT_EQ(LocateOverlayRoutine(cache, wide, L"\\vmele.ovr", search, mask, 5, 1), 0x144);
    std::uint16_t fresh = 0;
    EXPECT_EQ(LocateOverlayRoutine(fresh, wide, L"\\vmele.ovr", search, mask, 5, 1), 0);
    EXPECT_EQ(fresh, 0);
}

// The block runs at CS:0x1000 with the character records in a data segment of their own and BP framing
// the game's variables on the stack.
constexpr std::uint32_t kCode = 0x1000, kData = 0x10000, kStack = 0x20000, kFrame = 0x100;

void LoadCapBlock(X86Machine& m, const Bytes& block) {
    m.Write(kCode, block);
    m.Set(X86Machine::kDS, kData / 16);
    m.Set(X86Machine::kSS, kStack / 16);
    m.Set(X86Machine::kSP, 0xFFF0);
    m.Set(X86Machine::kBP, kFrame);
}

TEST(CodePatchRoutines, StatCapBlockCapsAttributesAndSkillsOfTheIndexedCharacter) {
    StatCapLayout layout;
    layout.recordSize = 584;
    layout.attributeDisplacement = 0x0170;
    layout.indexDisplacement = 0xFA;
    Bytes out(kStatCapBlockSize);
    std::uint8_t* cursor = out.data();
    ASSERT_TRUE(EmitStatCapCode(cursor, out.data() + out.size(), 0, true, layout));
    EXPECT_EQ(cursor, out.data() + kStatCapBlockSize);

    X86Machine m(16, 0x30000);
    LoadCapBlock(m, out);
    m.Write(kStack + kFrame - 6, {2, 0}); // character 2 in [BP-6]
    const std::uint32_t record = kData + 2 * 584 + 0x170;
    const std::int8_t values[] = {25,  20,  18, -5,  100,  21, 7,  19,   // attributes
                                  101, 100, 50, 127, -100, 0,  99, 120}; // the first skills
    for (int i = 0; i < 16; ++i)
        m.Write(record + std::uint32_t(i), {std::uint8_t(values[i])});
    m.Write(record + 41, {120}); // the last skill
    m.Write(record + 42, {120}); // the byte after the last skill is not touched
    m.Write(record - 1, {120});
    ASSERT_TRUE(m.Run(kCode, kCode + kStatCapBlockSize));
    const std::int8_t capped[] = {20, 20, 18, -5, 20, 20, 7, 19, 100, 100, 50, 100, -100, 0, 99, 100};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(std::int8_t(m.Byte(record + std::uint32_t(i))), capped[i]) << i;
    EXPECT_EQ(m.Byte(record + 41), 100);
    EXPECT_EQ(m.Byte(record + 42), 120);
    EXPECT_EQ(m.Byte(record - 1), 120);
    EXPECT_EQ(m.Get(X86Machine::kBX), 2u * 584);

    // Without the index load BX must address the record already.
    Bytes shorter(44);
    cursor = shorter.data();
    ASSERT_TRUE(EmitStatCapCode(cursor, shorter.data() + 44, 0, false, layout));
    X86Machine n(16, 0x30000);
    LoadCapBlock(n, shorter);
    n.Set(X86Machine::kBX, 584);
    n.Write(kData + 584 + 0x170, {30});
    ASSERT_TRUE(n.Run(kCode, kCode + 44));
    EXPECT_EQ(n.Byte(kData + 584 + 0x170), 20);
    EXPECT_EQ(n.Get(X86Machine::kBX), 584u);
}

TEST(CodePatchRoutines, StatCapBlockNeedsItsRoomBeforeTheReserve) {
    StatCapLayout layout;
    Bytes out(100, 0x11);
    std::uint8_t* cursor = out.data();
    EXPECT_TRUE(EmitStatCapCode(cursor, out.data() + 100, 48, true, layout)); // exactly 52 left
    cursor = out.data();
    EXPECT_FALSE(EmitStatCapCode(cursor, out.data() + 100, 49, true, layout));
    EXPECT_EQ(cursor, out.data());
    EXPECT_TRUE(EmitStatCapCode(cursor, out.data() + 100, 56, false, layout)); // 44 without the load
}

} // namespace
