/*
 * Runs the recognisers and writers for small pieces of 16-bit x86 spell code on short byte
 * sequences. A matcher gets the bounds of the buffer and a start address, fills a slot with what
 * it found, and returns the address behind the piece, or null when the bytes do not fit. A writer
 * takes such a slot and re-encodes the piece within the same span, so a successful match on the
 * same buffer has to come first. The jump and call readers instead return the target and move a
 * cursor past the instruction.
 */
#include "w7/programs/SpellCodeMatchers.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The context points into the caller's vector and copies nothing. Writers change that vector
// directly, and resizing it would leave the context dangling.
SpellCodeContext Over(Bytes& bytes) {
    SpellCodeContext code;
    code.begin = bytes.data();
    code.end = bytes.data() + bytes.size();
    return code;
}

TEST(ScaledLocal, ReadsBothFormsAndTheirFactors) {
    // Form A is MOV AX, n and IMUL with the local; form B loads the local and scales it by shifts.
    // In the second case DX keeps x, the shift gives 2x and the ADD 3x; in the third, x is shifted
    // by 3 to 8x and the SUB leaves 7x. The slot ends before the PUSH but takes in NOPs, hence 8
    // in the first case.
    struct Case {
        Bytes bytes;
        bool push;
        int factor;
        std::size_t end; // offset of the slot's end; 0 = no match
    } cases[] = {
        {{0xB8, 0x05, 0x00, 0xF7, 0x6E, 0xFA, 0x90, 0x90, 0x50}, true, 5, 8},
        {{0x8B, 0x46, 0xFA, 0x8B, 0xD0, 0xD1, 0xE0, 0x03, 0xC2, 0x50}, true, 3, 9},
        {{0x8B, 0x46, 0xFA, 0x8B, 0xD0, 0xB1, 0x03, 0xD3, 0xE0, 0x2B, 0xC2, 0x50}, true, 7, 11},
        {{0x8B, 0x46, 0xFA, 0x03, 0xC3}, false, 0, 0},             // 03 that is no ADD AX, DX
        {{0x8B, 0x46, 0xFA, 0xB1, 0x03, 0xD3, 0xE8}, false, 0, 0}, // B1 n without SHL AX, CL
        {{0x8B, 0x46, 0xFA, 0x59}, false, 1, 3},                   // any other byte ends form B
        {{0x8B, 0x46, 0xFA, 0x59}, true, 0, 0},                    // but a push was required
        {{0xB8, 0x05, 0x00, 0xF7}, false, 0, 0},                   // cut off at the end
    };
    for (Case& c : cases) {
        SpellCodeContext code = Over(c.bytes);
        ScaledLocalSlot slot;
        std::uint8_t* after = ScaledLocal(code, c.bytes.data(), c.push, &slot);
        if (!c.end) {
            EXPECT_EQ(after, nullptr);
            continue;
        }
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(slot.factor, c.factor);
        EXPECT_EQ(std::size_t(slot.end - c.bytes.data()), c.end);
    }
}

TEST(ScaledLocal, WritersReencodeInPlaceAndReadBack) {
    Bytes bytes = {0x8B, 0x46, 0xFA, 0x8B, 0xD0, 0xD1, 0xE0, 0x03, 0xC2};
    SpellCodeContext code = Over(bytes);
    ScaledLocalSlot slot;
    ASSERT_NE(ScaledLocal(code, bytes.data(), false, &slot), nullptr);
    // Factor 4 turns the nine bytes of form B into the six of form A. The displacement 0xFA is
    // kept and three NOPs fill the rest.
    ASSERT_TRUE(WriteScaledLocalFactor(code, slot, 4));
    EXPECT_EQ(bytes, (Bytes{0xB8, 0x04, 0x00, 0xF7, 0x6E, 0xFA, 0x90, 0x90, 0x90}));
    ScaledLocalSlot again;
    ASSERT_NE(ScaledLocal(code, bytes.data(), false, &again), nullptr);
    EXPECT_EQ(again.factor, 4);
    // The NOPs count as part of the slot when it is read again, so a later write has the same room
    // as the first.
    EXPECT_EQ(again.end, slot.end);

    Bytes pushed = {0xB8, 0x03, 0x00, 0xF7, 0x6E, 0xF8, 0x50};
    SpellCodeContext pushedCode = Over(pushed);
    ASSERT_NE(ScaledLocal(pushedCode, pushed.data(), true, &slot), nullptr);
    ASSERT_TRUE(WriteScaledLocalAsPushLocal(pushedCode, slot));
    // The new push takes 3 bytes and replaces the multiplication together with its PUSH AX, 7
    // bytes in all. PushLocal then has to skip the four NOPs to reach the next instruction.
    EXPECT_EQ(pushed, (Bytes{0xFF, 0x76, 0xF8, 0x90, 0x90, 0x90, 0x90}));
    EXPECT_EQ(PushLocal(pushedCode, pushed.data()), pushed.data() + pushed.size());

    // A span too short for the form is refused and left as it was.
    Bytes tight = {0x8B, 0x46, 0xFA, 0x50};
    SpellCodeContext tightCode = Over(tight);
    ASSERT_NE(ScaledLocal(tightCode, tight.data(), true, &slot), nullptr);
    EXPECT_FALSE(WriteScaledLocalAsPushImm(tightCode, slot, 9));
    EXPECT_TRUE(tightCode.refused);
    EXPECT_EQ(tight, (Bytes{0x8B, 0x46, 0xFA, 0x50}));
}

// Reads how much is added to the local before the subtraction. Two INC CX give 2, an ADD CX, 5
// sets the count to 5 even after an INC, and in the third form the immediate 0xFFFD, which is -3,
// gives 3. A count of -1 marks bytes that must not match.
TEST(PowerPlusCount, AddSetsTheCountAndIncAddsOne) {
    struct Case {
        Bytes bytes;
        int count;
    } cases[] = {
        {{0x8B, 0x4E, 0xF6, 0x41, 0x41, 0x2B, 0xC1, 0x50}, 2},
        {{0xB8, 0x00, 0x00, 0x8B, 0x4E, 0xF6, 0x41, 0x83, 0xC1, 0x05, 0x2B, 0xC1, 0x50}, 5},
        {{0xB8, 0xFD, 0xFF, 0x2B, 0x46, 0xF6, 0x50, 0x90}, 3},
        {{0x8B, 0x4E, 0xF6, 0x42, 0x2B, 0xC1, 0x50}, -1},
    };
    for (Case& c : cases) {
        SpellCodeContext code = Over(c.bytes);
        PowerPlusCountSlot slot;
        std::uint8_t* after = PowerPlusCount(code, c.bytes.data(), &slot);
        if (c.count < 0) {
            EXPECT_EQ(after, nullptr);
            continue;
        }
        ASSERT_EQ(after, c.bytes.data() + c.bytes.size());
        EXPECT_EQ(slot.count, c.count);
        EXPECT_EQ(slot.displacement, 0xF6);
    }
}

// The buffer holds a JNZ at 0, a CALL at 4 and a short jump at 7. Targets count from the end of
// the instruction: 2 + 2 = 4 for the JNZ and 7 - 4 = 3 for the CALL, while 9 - 128 lies before the
// buffer.
TEST(ControlFlow, ReadersMoveOnlyOnTheirOpcode) {
    Bytes bytes = {0x75, 0x02, 0x90, 0x90, 0xE8, 0xFC, 0xFF, 0xEB, 0x80};
    SpellCodeContext code = Over(bytes);
    std::uint8_t* cursor = bytes.data();
    EXPECT_EQ(JumpIf(code, cursor, kJz), nullptr);
    // A failed read leaves the cursor in place, so a caller can try another form at the same
    // address.
    EXPECT_EQ(cursor, bytes.data());
    EXPECT_EQ(JumpIf(code, cursor, kJnz), bytes.data() + 4);
    EXPECT_EQ(cursor, bytes.data() + 2);
    cursor = bytes.data() + 4;
    EXPECT_EQ(CallNear(code, cursor), bytes.data() + 3);
    // A short jump that leaves the image has no target.
    cursor = bytes.data() + 7;
    EXPECT_EQ(JumpShort(code, cursor), nullptr);
    EXPECT_EQ(StackCleanup(code, bytes.data(), 2), nullptr);
}

// The pushes alone decide the flags: two locals mean one creature, a single local or a global
// means a group. The small numbers in the last case are arbitrary operands, since only the opcodes
// and the shape of the code matter there.
TEST(AffectsArgument, TellsWhomTheEffectStrikes) {
    struct Case {
        Bytes bytes;
        std::uint32_t flags;
        std::size_t length;
    } cases[] = {
        {{0xFF, 0x76, 0xF8, 0xFF, 0x76, 0xF6}, 0x1, 6},
        {{0xFF, 0x76, 0xF8, 0x90}, 0x10, 4}, // no second argument: a group
        {{0xFF, 0x36, 0x34, 0x12}, 0x10, 4},
        {{0xB8, 0xFD, 0xFF, 0x50, 0xFF, 0x36, 0x34, 0x12}, 0x4, 8},
        {{0x83, 0x3E, 1, 2,    3, 0x74, 4,    0xA1, 5,    6, 0x3D, 7,
          8,    0x75, 9, 0xB8, 1, 0,    0xEB, 3,    0xB8, 2, 0,    0x50},
         0x8,
         24},
    };
    for (Case& c : cases) {
        SpellCodeContext code = Over(c.bytes);
        AffectsSlot slot;
        std::uint8_t* after = AffectsArgument(code, c.bytes.data(), &slot);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(slot.flags, c.flags);
        EXPECT_EQ(std::size_t(after - c.bytes.data()), c.length);
    }
}

TEST(MonsterTypeFilter, FindsOneTwoOrThreeTypes) {
    // Loads a pointer from a table indexed by the local at 0xFA. The type comparisons appended
    // below read the byte at offset 0x20 from it.
    const Bytes pointer = {0x8B, 0x46, 0xFA, 0xD1, 0xE0, 0x8B, 0xD8, 0x8B, 0x9F, 0x00, 0x10};
    Bytes one = pointer;
    one.insert(one.end(),
               {0x80, 0xBF, 0x20, 0x00, 0x05, 0x74, 0x07, 0xC7, 0x46, 0xF0, 0x01, 0x00, 0xEB, 0x00});
    Bytes two = pointer;
    two.insert(two.end(), {0x80, 0xBF, 0x20, 0x00, 0x05, 0x74, 0x07, 0x80, 0xBF, 0x20, 0x00, 0x06, 0x74, 0x00,
                           0xC7, 0x46, 0xF0, 0x01, 0x00});
    for (Bytes* bytes : {&one, &two}) {
        SpellCodeContext code = Over(*bytes);
        MonsterTypeSlot slot;
        ASSERT_EQ(MonsterTypeFilter(code, bytes->data(), &slot), bytes->data() + bytes->size());
        // The slot holds addresses inside the code, not copies, and an entry without a comparison
        // stays null.
        EXPECT_EQ(*slot.types[0], 5);
        EXPECT_EQ(slot.types[2], nullptr);
    }
    SpellCodeContext code = Over(two);
    MonsterTypeSlot slot;
    MonsterTypeFilter(code, two.data(), &slot);
    EXPECT_EQ(*slot.types[1], 6);
}

} // namespace
