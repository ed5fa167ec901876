#include "w7/programs/CodePatchRoutines.h"
#include "w7/programs/PatchStatus.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CodePatchRoutines, WriteCodeAndPadJumpsOverLongRunsOfNops)
{
    struct Case {
        int spare;
        std::vector<int> jumps;  // each a short jump over that many NOPs
        int plainNops;
    } cases[] = {
        {0, {}, 0}, {3, {}, 3}, {4, {}, 4}, {5, {3}, 0}, {129, {127}, 0}, {130, {127}, 1}, {300, {127, 127, 40}, 0},
    };
    const Bytes templ = {0xAA, 0xBB, 0xCC};
    for (const Case& c : cases) {
        Bytes region(3 + std::size_t(c.spare) + 2, 0x11);  // two bytes past the region stay
        EXPECT_EQ(WriteCodeAndPad(region.data(), region.data() + 3 + c.spare, templ.data(), 3), kPatchApplied);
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

TEST(CodePatchRoutines, Rel16TargetsAndShiftedFields)
{
    Bytes file(0x300, 0);
    std::uint8_t templ[8] = {0x90, 0xE8, 0, 0, 0x90, 0x90, 0x90, 0x90};
    // The template goes to 0x200; its CALL at 1 ends at 0x204 and must reach 0x100: -0x104 = 0xFEFC.
    SetRel16Target(0x100, templ, 1, file.data(), file.data() + 0x200);
    EXPECT_EQ(vl::LoadU16(templ + 2), 0xFEFC);
    SetRel16Target(0x250, templ, 1, file.data(), file.data() + 0x200);
    EXPECT_EQ(vl::LoadU16(templ + 2), 0x004C);

    const std::uint8_t found[4] = {0x00, 0x10, 0x35, 0x00};  // the release uses 0x3510
    std::uint8_t data[8] = {0x00, 0x35, 0x90, 0x00, 0x35, 0xF0, 0xFF, 0x90};  // written for 0x3500
    const int fields[] = {3, 5};
    ShiftRel16Fields(found, 1, data, 0, fields, 2);
    EXPECT_EQ(vl::LoadU16(data + 3), 0x3510);
    EXPECT_EQ(vl::LoadU16(data + 5), 0x0000);  // 0xFFF0 + 0x10 wraps
}

TEST(CodePatchRoutines, FindNextRetStaysInsideTheFile)
{
    const Bytes code = {0x55, 0x8B, 0xEC, 0xC3, 0x90};
    EXPECT_EQ(FindNextRet(code.data(), code.data() + code.size()), code.data() + 3);
    EXPECT_EQ(FindNextRet(code.data() + 4, code.data() + code.size()), nullptr);
    EXPECT_EQ(FindNextRet(code.data(), code.data() + 3), nullptr);
}

TEST(CodePatchRoutines, LocateOverlayRoutineReadsTheFileOnce)
{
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

// Runs the cap block on a tiny 16-bit machine that knows exactly the instructions the block uses.
struct Machine {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0x100;
    Bytes memory = Bytes(0x4000, 0);

    bool Run(const Bytes& code)
    {
        std::size_t ip = 0;
        for (int steps = 0; ip < code.size(); ++steps) {
            if (steps > 10000)
                return false;
            const std::uint8_t* p = code.data() + ip;
            auto imm16 = [&](int at) { return std::uint16_t(p[at] | (p[at + 1] << 8)); };
            auto ah = [&] { return std::int8_t(ax >> 8); };
            switch (p[0]) {
            case 0xB8: ax = imm16(1); ip += 3; break;
            case 0xF7: {  // MUL word [BP+d8]
                std::uint32_t product = std::uint32_t(ax) * (memory[bp + p[2]] | (memory[bp + p[2] + 1] << 8));
                ax = std::uint16_t(product);
                dx = std::uint16_t(product >> 16);
                ip += 3;
                break;
            }
            case 0x8B: bx = ax; ip += 2; break;
            case 0xB4: ax = std::uint16_t((ax & 0xFF) | (p[1] << 8)); ip += 2; break;
            case 0x33: cx = 0; ip += 2; break;
            case 0x90: ip += 1; break;
            case 0x41: ++cx; ip += 1; break;
            case 0x43: ++bx; ip += 1; break;
            case 0x38: {  // CMP [BX+d16], AH then the JLE behind it
                std::int8_t value = std::int8_t(memory[std::uint16_t(bx + imm16(2))]);
                ip += 4;
                if (code[ip] != 0x7E)
                    return false;
                ip += 2 + ((value <= ah()) ? code[ip + 1] : 0);
                break;
            }
            case 0x88: memory[std::uint16_t(bx + imm16(2))] = std::uint8_t(ah()); ip += 4; break;
            case 0x83: {
                if (p[1] == 0xF9) {  // CMP CX, imm8 then JL
                    bool less = std::int16_t(cx) < std::int8_t(p[2]);
                    ip += 3;
                    if (code[ip] != 0x7C)
                        return false;
                    ip += 2;
                    if (less)
                        ip = std::size_t(std::ptrdiff_t(ip) + std::int8_t(code[ip - 1]));
                } else if (p[1] == 0xEB) {
                    bx = std::uint16_t(bx - p[2]);
                    ip += 3;
                } else {
                    return false;
                }
                break;
            }
            default: return false;
            }
        }
        return ip == code.size();
    }
};

TEST(CodePatchRoutines, StatCapBlockCapsAttributesAndSkillsOfTheIndexedCharacter)
{
    StatCapLayout layout;
    layout.recordSize = 584;
    layout.attributeDisplacement = 0x0170;
    layout.indexDisplacement = 0xFA;
    Bytes out(kStatCapBlockSize);
    std::uint8_t* cursor = out.data();
    ASSERT_TRUE(EmitStatCapCode(cursor, out.data() + out.size(), 0, true, layout));
    EXPECT_EQ(cursor, out.data() + kStatCapBlockSize);

    Machine m;
    m.memory[0x100 + 0xFA] = 2;  // character 2
    const int record = 2 * 584 + 0x170;
    const std::int8_t values[] = {25, 20, 18, -5, 100, 21, 7, 19,       // attributes
                                  101, 100, 50, 127, -100, 0, 99, 120};  // the first skills
    for (int i = 0; i < 16; ++i)
        m.memory[std::size_t(record + i)] = std::uint8_t(values[i]);
    m.memory[std::size_t(record + 42)] = 120;  // the byte after the last skill is not touched
    m.memory[std::size_t(record - 1)] = 120;
    ASSERT_TRUE(m.Run(out));
    const std::int8_t capped[] = {20, 20, 18, -5, 20, 20, 7, 19, 100, 100, 50, 100, -100, 0, 99, 100};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(std::int8_t(m.memory[std::size_t(record + i)]), capped[i]) << i;
    EXPECT_EQ(m.memory[std::size_t(record + 42)], 120);
    EXPECT_EQ(m.memory[std::size_t(record - 1)], 120);
    EXPECT_EQ(m.bx, 2 * 584);

    // Without the index load BX must address the record already.
    Bytes shorter(44);
    cursor = shorter.data();
    ASSERT_TRUE(EmitStatCapCode(cursor, shorter.data() + 44, 0, false, layout));
    Machine n;
    n.bx = 584;
    n.memory[std::size_t(584 + 0x170)] = 30;
    ASSERT_TRUE(n.Run(shorter));
    EXPECT_EQ(n.memory[std::size_t(584 + 0x170)], 20);
    EXPECT_EQ(n.bx, 584);
}

TEST(CodePatchRoutines, StatCapBlockNeedsItsRoomBeforeTheReserve)
{
    StatCapLayout layout;
    Bytes out(100, 0x11);
    std::uint8_t* cursor = out.data();
    EXPECT_TRUE(EmitStatCapCode(cursor, out.data() + 100, 48, true, layout));  // exactly 52 left
    cursor = out.data();
    EXPECT_FALSE(EmitStatCapCode(cursor, out.data() + 100, 49, true, layout));
    EXPECT_EQ(cursor, out.data());
    EXPECT_TRUE(EmitStatCapCode(cursor, out.data() + 100, 56, false, layout));  // 44 without the load
}

} // namespace
