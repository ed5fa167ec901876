// Items' Special Power on synthetic programs: W6 needs its power switch behind the found code, W7 DOS
// gives its switch a new head, three blocks and a completion (also on its own, for a file patched before
// the completion existed), Gold rewrites its switch and case table.

#include "w7/programs/ItemPowerPatch.h"

#include "platform/ByteOrder.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

#include <cstring>

namespace {

using fixtures::Bytes;
using fixtures::Step;

// Word and Dword read operands as signed numbers, because most of the checked values are jump
// distances that can be negative: 0xFF40 reads as -192. Dword widens to 64 bits so that it
// compares directly with differences of file positions.
class ItemPower : public fixtures::SyntheticPatchTest {
protected:
    static int Word(const Bytes& b, std::size_t at) { return std::int16_t(vl::LoadU16(&b[at])); }
    static std::int64_t Dword(const Bytes& b, std::size_t at) { return std::int32_t(vl::LoadU32(&b[at])); }
};

TEST_F(ItemPower, W6NeedsItsSwitchAndMovesTheGameJumps) {
    SetUpGame(kGameW6);
    Step& step = AddStep(kPatchOnW6, L"\\wpcvw.ovr", kW6ItemPowerSearchSize, kW6ItemPowerTemplateSize, {},
                         {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0xC4);
    Install(5, {&step});
    constexpr std::size_t kF = 100;
    Bytes image = Filler(600, 0xC4, 0xC5);
    Plant(image, kF, step, {});
    // The switch has to stand 255 bytes behind the found start. Finding the start alone is not
    // enough for the patch.
    std::memcpy(&image[kF + 255], kW6ItemPowerSwitch, sizeof kW6ItemPowerSwitch);
    // The words at 13 and 36 are distances that must be corrected when their jumps move. The three
    // words at 245 to 249 are changed in place.
    vl::StoreU16(&image[kF + 13], 0x0120);
    vl::StoreU16(&image[kF + 36], 0xFF40);
    image[kF + 20] = 0xEA;
    vl::StoreU16(&image[kF + 245], 0x0300);
    vl::StoreU16(&image[kF + 247], 0x0555);
    vl::StoreU16(&image[kF + 249], 0x0400);

    // Without the switch the found start is not the power code, asked or not.
    Bytes noSwitch = image;
    // Offset 261 is the seventh byte of the switch, so one differing byte is enough to refuse the
    // program.
    noSwitch[kF + 261] = 0x74;
    fixtures::WriteFile(path("wpcvw.ovr"), noSwitch);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagQuery), kPatchPatchError);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("wpcvw.ovr")), noSwitch);

    fixtures::WriteFile(path("wpcvw.ovr"), image);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagApply), kPatchApplied);
    const Bytes r = fixtures::ReadFile(path("wpcvw.ovr"));
    EXPECT_TRUE(std::equal(r.begin() + kF, r.begin() + kF + 9, image.begin() + kF)) << "found start kept";
    EXPECT_EQ(r[kF + 14], 0xEA);
    // The operand moves 12 bytes on, from offset 13 to offset 25, so the distance drops by 12.
    // Both lead to offset 303: 15 + 288 before and 27 + 276 after. The next jump moves 3 bytes and
    // loses 3.
    EXPECT_EQ(Word(r, kF + 25), 0x0120 - 12);
    EXPECT_EQ(Word(r, kF + 39), -0xC0 - 3);
    EXPECT_EQ(r[kF + 66], step.templ[66]);
    // The first two words both become 0x0300 + 12, so the planted 0x0555 is dropped, and the third
    // grows by 4.
    EXPECT_EQ(Word(r, kF + 245), 0x030C);
    EXPECT_EQ(Word(r, kF + 247), 0x030C);
    EXPECT_EQ(Word(r, kF + 249), 0x0404);
    EXPECT_EQ(Bytes(r.begin() + kF + 271, r.begin() + kF + 277), (Bytes{0x58, 0x90, 0x90, 0x90, 0x90, 0x90}));
    ExpectUnchangedOutside(image, r, kF, kF + 277);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wpcvw.ovr")), r);
}

// The W7 DOS switch: case offsets are file offsets + 0x1000; its 40-word table ends at the head.
class W7ItemPower : public ItemPower {
protected:
    // The three new blocks are laid end to end from case 31: 25 bytes, then the skill block at 325
    // with 61, then the miss chance block at 386 with 33. They end at kS = 419, where the
    // completion starts. kR is the distance byte of the skill block's jump to it.
    static constexpr std::size_t kF = 100, kHead = 700, kTable = kHead - 80, kCase31 = 300, kCase4 = 450;
    static constexpr int kSegment = 0x1000, kRaise = 50, kRandom = 60;
    static constexpr std::size_t kSkill = kCase31 + 25, kMiss = kCase31 + 86, kR = kSkill + 29;
    static constexpr std::size_t kS = kMiss + 33;

    void SetUp() override {
        SetUpGame(kGameW7Dos);
        step = &AddStep(kPatchOnW7Dos, L"\\vpcvw.ovr", kW7ItemPowerSearchSize, kW7ItemPowerBlocksSize, {4, 5},
                        {}, 0xC4);
        // Index 25 + 29 of the blocks is the byte at kR. With 12 the jump leads to kR + 13, the
        // point to which the completion later returns.
        step->templ[25 + 29] = 12; // the skill block's jump before the completion
        Install(5, {step});
        image = Filler(900, 0xC4, 0x2D);
        Plant(image, kF, *step, {});
        vl::StoreU16(&image[kF + 4], std::uint16_t(kHead - (kF + 6)));
        // Each entry starts with a value of its own, so a redirected entry can be told from one
        // that was left alone.
        for (int n = 0; n < 40; ++n)
            vl::StoreU16(&image[kTable + 2 * std::size_t(n)], std::uint16_t(kSegment + 200 + 2 * n));
        vl::StoreU16(&image[kTable], std::uint16_t(kSegment + kF + 6));
        vl::StoreU16(&image[kTable + 2 * 31], std::uint16_t(kSegment + kCase31));
        vl::StoreU16(&image[kTable + 2 * 4], std::uint16_t(kSegment + kCase4));
        std::memcpy(&image[kHead], kW7ItemPowerOldHead, sizeof kW7ItemPowerOldHead);
        image[kCase31 + 14] = 0xF6;
        // The two call distances are counted from the end of their operands: 50 - 318 = -268 from
        // case 31 and 60 - 457 = -397 from case 4. The patch must take both targets from here,
        // because the new blocks call them from other positions.
        vl::StoreU16(&image[kCase31 + 16], std::uint16_t(kRaise - int(kCase31 + 18)));
        vl::StoreU16(&image[kCase4 + 5], std::uint16_t(kRandom - int(kCase4 + 7)));
    }
    // Gives the file position a 16-bit relative operand leads to, counted from the byte behind the
    // operand, so that moved jumps are compared by target and not by distance.
    static std::size_t Target(const Bytes& b, std::size_t operand) {
        return std::size_t(std::ptrdiff_t(operand) + 2 + Word(b, operand));
    }
    Step* step = nullptr;
    Bytes image;
};

TEST_F(W7ItemPower, ANewHeadThreeBlocksAndTheCompletion) {
    fixtures::WriteFile(path("vpcvw.ovr"), image);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagApply), kPatchApplied);
    const Bytes r = fixtures::ReadFile(path("vpcvw.ovr"));
    // The new head starts 2 bytes before the old one, so the jump to it becomes 594 - 2 = 592.
    // Those 2 bytes were table entry 39, which leaves entry 38 as the last one.
    EXPECT_EQ(Word(r, kF + 4), int(kHead - (kF + 6)) - 2);
    EXPECT_EQ(Bytes(r.begin() + kHead - 2, r.begin() + kHead + 9),
              Bytes(std::begin(kW7ItemPowerNewHead), std::end(kW7ItemPowerNewHead)));
    auto entry = [&](int n) { return int(vl::LoadU16(&r[kTable + 2 * std::size_t(n)])) - kSegment; };
    EXPECT_EQ(entry(9), int(kCase31));
    EXPECT_EQ(entry(38), int(kSkill));
    EXPECT_EQ(entry(10), int(kMiss));
    // Entries 12 to 37 all take the target of entry 11, among them entry 31, whose old code now
    // holds the new blocks.
    for (int n = 12; n <= 37; ++n)
        EXPECT_EQ(entry(n), entry(11)) << n;
    for (std::size_t local : {kCase31 + 5, kSkill + 51, kMiss + 5})
        EXPECT_EQ(r[local], 0xF6);
    EXPECT_EQ(r[kSkill + 10], 10);
    const std::size_t exit = kHead + 16;
    // Each block ends with a jump to the same exit, 16 bytes behind the old start of the head.
    EXPECT_EQ(Target(r, kCase31 + 23), exit);
    EXPECT_EQ(Target(r, kSkill + 59), exit);
    EXPECT_EQ(Target(r, kMiss + 31), exit);
    EXPECT_EQ(Target(r, kSkill + 53), std::size_t(kRaise));
    EXPECT_EQ(Target(r, kMiss + 11), std::size_t(kRandom));
    // The completion: the skill block jumps to POP ES / POP DI / JMP back behind the miss chance block.
    EXPECT_EQ(kR + 1 + r[kR], kS);
    EXPECT_EQ(Bytes(r.begin() + kS, r.begin() + kS + 3), (Bytes{0x07, 0x5F, 0xEB}));
    EXPECT_EQ(std::ptrdiff_t(kS) + 4 + std::int8_t(r[kS + 3]), std::ptrdiff_t(kR) + 13);
    EXPECT_TRUE(
        std::all_of(r.begin() + kS + 4, r.begin() + kTable, [](std::uint8_t b) { return b == 0x90; }));
    ExpectUnchangedOutside(image, r, kF + 4, kHead + 9);
    EXPECT_TRUE(std::equal(r.begin() + kF + 6, r.begin() + kCase31, image.begin() + kF + 6));
    EXPECT_EQ(ApplyPatch(5, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vpcvw.ovr")), r);

    // Patched before the completion existed: a query offers it, applying writes only the completion.
    Bytes uncompleted = r;
    uncompleted[kR] = 12;
    // The bytes behind the blocks are set to something other than NOP, so the final comparison
    // also shows that the completion fills the room up to the table again.
    std::fill(uncompleted.begin() + kS, uncompleted.begin() + kTable, std::uint8_t(0x33));
    fixtures::WriteFile(path("vpcvw.ovr"), uncompleted);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vpcvw.ovr")), r);
}

TEST_F(W7ItemPower, ASwitchOfNeitherFormOrCasesOutsideTheRoomWriteNothing) {
    // Each case damages one value. Case 31 at 560 leaves only 60 bytes before the table at 620,
    // while the blocks take 119. The high byte 0x7F turns the call distance into 0x7F73, which
    // leads to 33084 in a file of 900 bytes.
    struct Case {
        const char* what;
        std::size_t at;
        int value;
    } cases[] = {
        {"a head of neither form", kHead + 4, 0x27},
        {"case 31 behind the table", kTable + 2 * 31, kSegment + int(kTable) - 60},
        {"a call outside the file", kCase4 + 6, 0x7F},
    };
    for (const Case& c : cases) {
        Bytes bad = image;
        // Table entries are whole words, while the other two cases change a single byte of an
        // instruction.
        if (c.at >= kTable && c.at < kHead)
            vl::StoreU16(&bad[c.at], std::uint16_t(c.value));
        else
            bad[c.at] = std::uint8_t(c.value);
        fixtures::WriteFile(path("vpcvw.ovr"), bad);
        EXPECT_EQ(ApplyPatch(5, kPatchFlagApply), kPatchPatchError) << c.what;
        EXPECT_EQ(fixtures::ReadFile(path("vpcvw.ovr")), bad) << c.what;
    }
}

TEST_F(ItemPower, GoldRewritesItsSwitchAndCaseTable) {
    SetUpGame(kGameW7Gold);
    Step& code = AddStep(kPatchOnGold, nullptr, kGoldItemPowerSearchSize, kGoldItemPowerTemplateSize,
                         {11, 12, 13, 14, 19, 20, 21, 22}, {5, 6, 7, 8, 24, 25, 26}, 0xC4);
    Step& before = AddStep(kPatchOnGold, nullptr, kGoldItemPowerBeforeSize, 0, {}, {}, 0xC6);
    Step& head = AddStep(kPatchOnGold, nullptr, kGoldItemPowerTableHeadSize, 0, {}, {}, 0xC8);
    // The case table at kR holds 19 dwords, 76 bytes, followed by 40 bytes up to kQ, where the
    // switch ends. kE is the code in front of the table that the new code jumps to, and kJ1 and
    // kV12 are targets outside the switch.
    constexpr std::size_t kP = 200, kR = 457, kQ = kR + 116, kE = kR - 37, kJ1 = 100, kV12 = 80;
    vl::StoreU32(&before.search[10], std::uint32_t(int(kV12) - int(kP - 17))); // P - 21
    vl::StoreU32(&before.search[3], 0x00401000 + 375);                         // P - 28: V24 + 375
    vl::StoreU32(&head.search[21], 0x00400000 + std::uint32_t(kQ - 40));       // R - 11
    vl::StoreU32(&head.search[10], 0x00002000);                                // R - 22
    Install(5, {&code, &before, &head});
    Bytes image = Filler(700, 0xC4, 0xC6);
    Plant(image, kP - kGoldItemPowerBeforeSize, before, {});
    Plant(image, kP, code, {});
    // Both distances count from the end of their 4-byte operands: 100 - 215 = -115 back to kJ1 and
    // 573 - 223 = 350 on to kQ.
    vl::StoreU32(&image[kP + 11], std::uint32_t(int(kJ1) - int(kP + 15)));
    vl::StoreU32(&image[kP + 19], std::uint32_t(kQ - (kP + 23)));
    Plant(image, kR - kGoldItemPowerTableHeadSize, head, {});
    for (int n = 0; n < 19; ++n)
        vl::StoreU32(&image[kR + 4 * std::size_t(n)], 0x00402000 + 0x10 * std::uint32_t(n));
    fixtures::WriteFile(path("ds.exe"), image);

    Bytes wrongBefore = image;
    // Flipping one bit of the byte directly before the found code must be enough to refuse the
    // program, even for a query.
    wrongBefore[kP - 1] ^= 1;
    fixtures::WriteFile(path("ds.exe"), wrongBefore);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagQuery), kPatchPatchError);
    fixtures::WriteFile(path("ds.exe"), image);

    EXPECT_EQ(ApplyPatch(5, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagApply), kPatchApplied);
    const Bytes r = fixtures::ReadFile(path("ds.exe"));
    const std::int64_t v24 = 0x00401000;
    EXPECT_EQ(Dword(r, kP + 5), std::int64_t(kQ) - std::int64_t(kP + 9));
    // This operand is an absolute address and not a distance: file position kP + 30 plus
    // 0x00400000, the same offset the table head was planted with.
    EXPECT_EQ(Dword(r, kP + 24), 0x00400000 + std::int64_t(kP + 30));
    EXPECT_EQ(r[kP + 51], image[kP + 8]);
    EXPECT_EQ(Dword(r, kP + 54), std::int64_t(kJ1) - std::int64_t(kP + 58));
    EXPECT_EQ(Dword(r, kP + 62), std::int64_t(kQ) - std::int64_t(kP + 66));
    EXPECT_EQ(Dword(r, kP + 88), v24 + 352);
    EXPECT_EQ(Dword(r, kP + 108), v24 + 582);
    EXPECT_EQ(Dword(r, kP + 133), v24 + 582);
    EXPECT_EQ(Dword(r, kP + 117), std::int64_t(kV12) - std::int64_t(kP + 121));
    EXPECT_EQ(kP + 99 + r[kP + 98], kE);
    EXPECT_EQ(kP + 139 + r[kP + 138], kE);
    EXPECT_TRUE(std::all_of(r.begin() + kP + 140, r.begin() + kE, [](std::uint8_t b) { return b == 0x90; }));
    // The value found at kR - 22 is lowered by the length of the rewritten range, kQ - kP = 373,
    // giving 8192 - 373 = 7819.
    EXPECT_EQ(Dword(r, kR - 22), 0x2000 - std::int64_t(kQ - kP));
    // Entries 10 to 18 all take the value of entry 9, 0x00402000 + 0x90.
    for (int n = 10; n <= 18; ++n)
        EXPECT_EQ(Dword(r, kR + 4 * std::size_t(n)), 0x00402090) << n;
    EXPECT_TRUE(std::all_of(r.begin() + kQ - 9, r.begin() + kQ, [](std::uint8_t b) { return b == 18; }));
    ExpectUnchangedOutside(image, r, kP, kQ);
    EXPECT_EQ(ApplyPatch(5, kPatchFlagQuery), kPatchAlreadyApplied);
}

} // namespace
