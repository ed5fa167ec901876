/*
 * Assembles whole synthetic spell overlays for W6 and W7, decodes them into effect records, and
 * writes changed records back into the same bytes. Each emitter puts down one case of the spell
 * switch, and AllForms decides which spell number gets it. LoadSpellCode goes through the cases in
 * both directions, its last argument choosing between reading and writing. The writing test
 * therefore starts from decoded records, changes some fields, writes, and decodes the result
 * afresh. The numbers pushed by the emitters are the ones the tests expect, so the two have to
 * change together.
 */
#include "w7/programs/SpellCode.h"
#include "w7/programs/W7SpellEffect.h"

#include "tests/fixtures/W7ProgramFixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Bytes = std::vector<std::uint8_t>;
using fixtures::Code16;

// Case emitters: each writes the set-up call, one effect form and the jump to the common exit "D".
void Harmful(Code16& c, bool w6, int variant) {
    // Variants change one thing each: 1 scales Power, 2 adds a monster type filter, 3 adds a cloud
    // part, 4 jumps to another exit, and 0 is the plain form.
    fixtures::EmitSetUpCall(c, w6);
    if (variant == 2) { // restricted to monsters of type 5
        c.raw({0x8B, 0x46, 0xFA, 0xD1, 0xE0, 0x8B, 0xD8, 0x8B, 0x9F, 0x00, 0x10});
        c.raw({0x80, 0xBF, 0x20, 0x00, 0x05, 0x74, 0x07, 0xC7, 0x46, 0xF0, 0x01, 0x00, 0xEB, 0x00});
    }
    // The seven arguments are decoded by their place: 3 is the resistance, 6 the damage sides and
    // 2 the damage count. Seven words make the 14 bytes that the cleanup removes.
    c.pushLocal(-2).pushImm(3);
    if (variant == 1)
        c.scaledLocal(3, 0xFC).pushAx(); // Power x 3
    else
        c.pushLocal(-4);
    c.pushImm(6).pushImm(2);
    c.pushLocal(-8).pushLocal(-10); // one creature
    c.call("D").cleanup(14);
    if (variant == 3) {
        // A cloud part (slot 1) before the tail.
        c.raw({0x8B, 0x46, 0xFA, 0xD1, 0xE0, 0x8B, 0xD8, 0x8B, 0x9F, 0x00, 0x10, 0x8A, 0x87,
               0x93, 0x01, 0x2A, 0xE4, 0x89, 0x46, 0xF2, 0x3B, 0x46, 0xF4, 0x7D, 0x10});
        c.fill(33, 0x90);
    }
    c.jmpNear(variant == 4 ? "elsewhere" : "D");
}

// W6 passes two more words in front of the arguments both games share, so a decoder has to know
// the game before it can assign the pushes to fields.
void Baleful(Code16& c, bool w6, int) {
    fixtures::EmitSetUpCall(c, w6);
    if (w6)
        c.pushImm(1).pushImm(9);
    c.pushImm(2).pushImm(3).pushImm(4);  // duration bonus, count, sides
    c.pushImm(0).pushLocal(-6).pushAx(); // ailment; condition = its class value
    c.pushImm(5).pushImm(700);           // resistance, message
    c.pushGlobal(0x1234);                // a group
    // The two sizes allow for two words naming the target. A group takes only one, hence the 2
    // less: W7 pushes 9 words, 18 bytes, and W6 pushes 11, 22 bytes.
    c.call("D").cleanup((w6 ? 24 : 20) - 2);
    c.jmpNear("D");
}

// Emits the call without set-up or final jump, because RandomChance uses it as its second way.
void HarmfulBalefulCall(Code16& c, bool w6) {
    if (w6)
        c.pushImm(1).pushAx();
    c.pushImm(1).pushImm(2).pushLocal(-4); // duration bonus, count, sides = Power
    c.pushImm(0).pushImm(3);               // ailment 3
    // One immediate supplies both damage numbers, as AX still holds 8 at the second push. Writing
    // new sides therefore changes the count as well.
    c.pushImm(8).pushAx();                 // damage 8 d 8
    c.pushLocal(-2).pushLocal(-4);
    c.pushImm(7).pushImm(701);
    // All enemies.
    c.raw({0x83, 0x3E, 1, 2,    3, 0x74, 4,    0xA1, 5,    6, 0x3D, 7,
           8,    0x75, 9, 0xB8, 1, 0,    0xEB, 3,    0xB8, 2, 0,    0x50});
    c.call("D").cleanup(w6 ? 30 : 26);
}

void HarmfulBaleful(Code16& c, bool w6, int) {
    fixtures::EmitSetUpCall(c, w6);
    HarmfulBalefulCall(c, w6);
    c.jmpNear("D");
}

// Contains two products of the same local: 3 times it is added to the word at 0x1122, and 5 times
// it is pushed. The decoded shielding factor is the pushed one, 5.
void Shielding(Code16& c, bool w6, int) {
    fixtures::EmitSetUpCall(c, w6);
    c.raw({0x8B, 0x46, 0xFA, 0x8B, 0xD0, 0xD1, 0xE0, 0x03, 0xC2, 0x01, 0x06, 0x22, 0x11});
    c.pushImm(1).pushGlobal(0x1122).scaledLocal(5, 0xFA).pushAx().call("D").cleanup(6);
    c.jmpNear("D");
}

void Adventuring(Code16& c, bool w6, int) {
    fixtures::EmitSetUpCall(c, w6);
    c.scaledLocal(100, 0xFA).raw({0x01, 0x06, 0x44, 0x33});
    c.jmpNear("D");
}

void Curative(Code16& c, bool w6, int) {
    fixtures::EmitSetUpCall(c, w6);
    c.raw({0xC7, 0x46, 0xF0, 0x01, 0x00, 0xEB, 0x00});
    c.raw({0xC7, 0x46, 0xF2, 0x05, 0x00, 0x8B, 0x46, 0xF2});
    // Four comparisons of AX with 0 to 3 follow, and each JZ has displacement 0, so either way
    // control reaches the next one.
    for (int i = 0; i < 4; ++i)
        c.raw({0x3D, std::uint8_t(i), 0x00, 0x74, 0x00});
    c.jmpNear("D");
}

// The pushes are bonus 2, sides 8 and Power as the dice count; the 85 NOPs stand for the rest of
// the case up to the tail jump.
void Restorative(Code16& c, bool w6, int) {
    fixtures::EmitSetUpCall(c, w6);
    c.pushImm(2).pushImm(8).pushLocal(-4).call("D").cleanup(6);
    c.fill(85, 0x90);
    c.jmpNear("D");
}

// Draws a number through a call with 100 and compares it with the local at 0xFA. Below it the
// first way, a harmful effect, runs; otherwise JGE leads to the second, and both ways end with
// their own jump to the exit.
void RandomChance(Code16& c, bool w6, int) {
    fixtures::EmitSetUpCall(c, w6);
    c.pushImm(100).call("D").raw({0x59, 0x50, 0x8B, 0x46, 0xFA, 0x8B, 0xC8, 0x58, 0x3B, 0xC1});
    // The label carries the offset of this jump, so two cases of this form in one overlay do not
    // share a name.
    c.jcc(0x7D, "second" + std::to_string(c.here()));
    // A short conditional jump takes two bytes, so going back by 2 gives the offset used in the
    // name above. With the jump at 500, both names are second500.
    std::string second = "second" + std::to_string(c.here() - 2);
    c.pushLocal(-2)
        .pushImm(3)
        .pushLocal(-4)
        .pushImm(6)
        .pushImm(2)
        .pushLocal(-8)
        .pushLocal(-10)
        .call("D")
        .cleanup(14);
    c.jmpNear("D");
    c.label(second);
    HarmfulBalefulCall(c, w6);
    c.jmpNear("D");
}

void Impeding(Code16& c, bool w6, int) {
    fixtures::EmitSetUpCall(c, w6);
    c.pushLocal(-2).pushImm(6).pushLocal(-4).pushLocal(-8).pushLocal(-10).call("D").cleanup(8);
    c.fill(8, 0x90).raw({0xEB, 0x00});
    c.fill(22, 0x90);
    c.jmpNear("D");
}

// Starts with the same check that opens the all-enemies argument, but seven pushed words and a
// call follow it. The short jump then skips two NOPs.
void Summoning(Code16& c, bool w6, int) {
    fixtures::EmitSetUpCall(c, w6);
    c.raw({0x83, 0x3E, 1, 2, 3, 0x74, 4, 0xA1, 5, 6, 0x3D, 7, 8, 0x75, 9});
    c.pushLocal(-2);
    for (int i = 0; i < 6; ++i)
        c.pushImm(i);
    c.call("D").cleanup(14).raw({0xEB, 0x02, 0x90, 0x90});
    c.jmpNear("D");
}

void HealCaster(Code16& c, bool w6, int) {
    fixtures::EmitSetUpCall(c, w6);
    c.pushLocal(-2)
        .pushImm(3)
        .pushLocal(-4)
        .pushImm(6)
        .pushImm(2)
        .pushLocal(-8)
        .pushLocal(-10)
        .call("D")
        .cleanup(14);
    // No tail: the heal-caster part ends the case.
    c.raw({0x83, 0x7E, 0xF0, 0x00, 0x75, 0x0D});
    c.pushImm(4).pushLocal(-2).call("D").cleanup(4);
    // Copies two globals to locals, then divides the first by 4 with MOV CX, 4, CWD and IDIV CX.
    // That immediate is the heal divisor.
    c.raw({0xA1, 0x10, 0x20, 0x89, 0x46, 0xF2, 0xA1, 0x12, 0x20, 0x89, 0x46, 0xF4,
           0x8B, 0x46, 0xF2, 0xB9, 0x04, 0x00, 0x99, 0xF7, 0xF9, 0x89, 0x46, 0xF6});
    c.jmpNear("D");
}

// Damage from a record value: the element pointer, MOV AX, [BX+SI+d8], then the scaling code X whose
// division (CWD at X) the first write turns into MOV CX, 8; IMUL CX. Sides 10 sit at X+32 and X+39.
void RecordDamage(Code16& c, bool w6, int) {
    fixtures::EmitSetUpCall(c, w6);
    // SI takes the index 0x2C and BX a table entry at twice that index, so the last instruction
    // loads a word from the record at BX + SI - 16.
    c.raw({0xB8, 0x2C, 0x00, 0x8B, 0xF0, 0xD1, 0xE0, 0x8B, 0xD8, 0x8B, 0x9F, 0x00, 0x10, 0x8B, 0x40, 0xF0});
    c.raw({0x99, 0xF7, 0xF9, 0xC1, 0xE0, 0x02, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90}); // X..X+12
    c.fill(19, 0x90).word(10).fill(5, 0x90).word(10);                                      // X+13..X+40
    c.pushLocal(-2).pushImm(4).pushLocal(-4).raw({0xFF, 0x76, 0xF6}).pushImm(3).pushLocal(-8).pushLocal(-10);
    c.call("D").cleanup(14).jmpNear("D");
}

// INT3 bytes in place of a set-up call match none of the forms above.
void Unknown(Code16& c, bool, int) {
    c.raw({0xCC, 0xCC, 0xCC}).jmpNear("D");
}

// Spells 0..13: one case per form; 20 and 35 have code of no known form.
std::vector<fixtures::SpellCase> AllForms() {
    std::vector<fixtures::SpellCase> spells(36);
    spells[0] = {false, Harmful, 0};
    spells[1] = {false, Harmful, 1};
    spells[2] = {false, Harmful, 2};
    spells[3] = {false, Harmful, 3};
    spells[4] = {false, Harmful, 4};
    spells[5] = {false, Baleful, 0};
    spells[6] = {false, HarmfulBaleful, 0};
    spells[7] = {false, Shielding, 0};
    spells[8] = {false, Adventuring, 0};
    spells[9] = {false, Curative, 0};
    spells[10] = {false, Restorative, 0};
    spells[11] = {false, RandomChance, 0};
    spells[12] = {false, Impeding, 0};
    spells[13] = {false, Summoning, 0};
    spells[14] = {false, HealCaster, 0};
    // The heal-caster case still decodes as harmful; the divisor is an extra field on that record.
    spells[15] = {true, nullptr, 0};
    // The true marks a spell without a combat case, so it needs no emitter.
    spells[16] = {false, RecordDamage, 0};
    spells[20] = {false, Unknown, 0};
    spells[28] = {false, Unknown, 0};
    spells[35] = {false, Unknown, 0};
    return spells;
}

struct Decoded {
    Bytes bytes;
    std::array<W7SpellEffect, kSpellEffectSlots> effects;
    std::uint32_t result = 0;
};

// Reads an overlay into fresh records without changing it. The bytes are kept beside the result so
// that a test can compare them or write into them later.
Decoded Decode(bool w6, Bytes bytes) {
    Decoded d;
    d.bytes = std::move(bytes);
    // The context has to point at d.bytes, since the parameter has been moved from by now.
    SpellCodeContext code{d.bytes.data(), d.bytes.data() + d.bytes.size(), w6};
    d.result = LoadSpellCode(code, d.effects.data(), w6 ? 82 : 102, false);
    return d;
}

// The parameter is true for W6 and false for W7.
class SpellCodeForms : public ::testing::TestWithParam<bool> {};

TEST_P(SpellCodeForms, EachFormDecodesToItsRecord) {
    const bool w6 = GetParam();
    fixtures::SpellOverlay overlay = fixtures::BuildSpellOverlay(w6, AllForms(), w6 ? 82 : 102);
    const Bytes original = overlay.bytes;
    Decoded d = Decode(w6, overlay.bytes);
    ASSERT_EQ(d.result, 0u);
    EXPECT_EQ(d.bytes, original); // reading never changes a byte
    const auto& e = d.effects;

    EXPECT_EQ(e[0].kind, kEffectHarmful);
    EXPECT_EQ(e[0].resistance, 3);
    EXPECT_EQ(e[0].damageSides, 6);
    EXPECT_EQ(e[0].damageCount, 2);
    EXPECT_EQ(e[0].affectsCount, 1);
    EXPECT_EQ(e[0].flags, std::uint32_t(kHasSetUpCall | kAffectsOne));
    EXPECT_EQ(e[0].setUp2, 12);
    // The set-up call yields 11 here only for W7; for W6 the field reads 0xFF.
    EXPECT_EQ(e[0].setUp1, w6 ? 0xFF : 11);

    EXPECT_EQ(e[1].damageCount, 6); // 2 x the Power factor 3
    // The flag records that the code multiplies Power. The factor is already contained in the
    // count, so it must not be applied again.
    EXPECT_TRUE(e[1].flags & kPowerFactor);
    EXPECT_EQ(e[2].monsterType1, 5);
    EXPECT_TRUE(e[2].flags & kHasMonsterTypes);
    EXPECT_EQ(e[3].cloudSlot, 1);
    EXPECT_EQ(e[3].cloudText, 901);
    EXPECT_EQ(e[3].kind, kEffectHarmful);
    EXPECT_EQ(e[4].kind, kEffectOther); // decoded, but its tail leads elsewhere

    EXPECT_EQ(e[5].kind, kEffectBaleful);
    EXPECT_EQ(e[5].durationBonus, 2);
    // The duration fields follow the order of the pushes in Baleful: 2, 3, 4.
    EXPECT_EQ(e[5].durationCount, 3);
    EXPECT_EQ(e[5].durationSides, 4);
    EXPECT_EQ(e[5].condition, 0);
    EXPECT_TRUE(e[5].durationFlags & kConditionIsClass);
    EXPECT_EQ(e[5].resistance, 5);
    EXPECT_EQ(e[5].message, 700);
    EXPECT_TRUE(e[5].flags & kAffectsGroup);

    EXPECT_EQ(e[6].kind, kEffectHarmfulBaleful);
    EXPECT_EQ(e[6].condition, 3);
    EXPECT_EQ(e[6].damageSides, 8);
    EXPECT_EQ(e[6].damageCount, 8);
    EXPECT_TRUE(e[6].flags & kAffectsAll);
    EXPECT_TRUE(e[6].durationFlags & kDurSidesPower);

    EXPECT_EQ(e[7].kind, kEffectShielding);
    EXPECT_EQ(e[7].shieldingFactor, 5);
    EXPECT_EQ(e[8].kind, kEffectAdventuring);
    EXPECT_EQ(e[8].adventuringFactor, 100);
    EXPECT_EQ(e[9].kind, kEffectCurative);
    EXPECT_TRUE(e[9].flags & kAffectsGroup);
    EXPECT_EQ(e[10].kind, kEffectRestorative);
    EXPECT_EQ(e[10].dice1Bonus, 2);
    EXPECT_EQ(e[10].dice1Sides, 8);
    EXPECT_EQ(e[10].dice1Flags, std::uint32_t(kDicePresent | kDiceCountPower));

    ASSERT_EQ(e[11].kind, kEffectRandom); // a chance branch; its second way ends at the tail
    // The parent record only holds the two ways; their values are in entries, in the order of the
    // code.
    ASSERT_EQ(e[11].EntryCount(), 2);
    EXPECT_EQ(e[11].entries[0].kind, kEffectHarmful);
    EXPECT_EQ(e[11].entries[1].kind, kEffectHarmfulBaleful);

    EXPECT_EQ(e[12].kind, kEffectImpeding);
    EXPECT_EQ(e[12].resistance, 6);
    EXPECT_EQ(e[13].kind, kEffectSummoning);
    EXPECT_EQ(e[14].kind, kEffectHarmful);
    EXPECT_EQ(e[14].healDivisor, 4);
    EXPECT_EQ(e[15].kind, kEffectNonCombat);
    EXPECT_EQ(e[16].kind, kEffectHarmful);
    EXPECT_TRUE(e[16].flags & kRecordValueDamage);
    EXPECT_EQ(e[16].damageSides, 10);
    EXPECT_EQ(e[16].damageFactor, 8);
    EXPECT_EQ(e[16].resistance, 4);
    EXPECT_EQ(e[20].kind, kEffectUndecoded);
    // Spells 20, 28 and 35 hold the same unknown bytes, yet the result depends on number and game:
    // 28 is kEffectOther in W6 and 35 in W7, while the remaining combinations stay undecoded.
    EXPECT_EQ(e[28].kind, w6 ? kEffectOther : kEffectUndecoded);
    EXPECT_EQ(e[35].kind, w6 ? kEffectUndecoded : kEffectOther);
    // The list ends at 35, so a number beyond it has to come out as non-combat.
    EXPECT_EQ(e[40].kind, kEffectNonCombat);

    // Reading twice into fresh records gives equal records.
    Decoded again = Decode(w6, original);
    EXPECT_TRUE(again.effects == d.effects);
}

// Decodes, edits, writes and decodes again. Records that were not edited are written too, which is
// why the code of spell 1 changes although nobody touched its values: count 2 with Power x 3
// becomes count 6 with plain Power.
TEST_P(SpellCodeForms, WrittenValuesReadBackAndThePowerFactorIsFolded) {
    const bool w6 = GetParam();
    Decoded d = Decode(w6, fixtures::BuildSpellOverlay(w6, AllForms(), w6 ? 82 : 102).bytes);
    ASSERT_EQ(d.result, 0u);
    auto edited = d.effects;
    edited[0].resistance = 9;
    edited[0].damageSides = 10;
    edited[0].damageCount = 4;
    edited[2].monsterType1 = 7;
    edited[3].damageCount = 5;
    edited[5].durationSides = 12;
    edited[5].message = 1234;
    edited[6].damageSides = 20; // count follows it: one pushed value
    edited[7].shieldingFactor = 9;
    // 300 does not fit in one byte, so this also shows that the factor is written as a 16-bit
    // immediate.
    edited[8].adventuringFactor = 300;
    edited[10].dice1Sides = 12;
    edited[11].entries[0].resistance = 2;
    edited[12].resistance = 1;
    edited[14].healDivisor = 10;
    edited[16].damageSides = 14;
    // 5 is no power of two, so the record value needs a real multiplication and a changed shift
    // would not do.
    edited[16].damageFactor = 5;
    // The context covers d.bytes, so the write changes the buffer decoded above, while d.effects
    // keeps the old values for the comparison at the end.
    SpellCodeContext code{d.bytes.data(), d.bytes.data() + d.bytes.size(), w6};
    auto written = edited;
    ASSERT_EQ(LoadSpellCode(code, written.data(), w6 ? 82 : 102, true), 0u);
    EXPECT_FALSE(code.refused);

    // Decoding a copy into new records makes sure the values come from the written code and not
    // from the edited array.
    Decoded reread = Decode(w6, d.bytes);
    EXPECT_EQ(reread.effects[0].resistance, 9);
    EXPECT_EQ(reread.effects[0].damageSides, 10);
    EXPECT_EQ(reread.effects[0].damageCount, 4);
    // Spell 1's Power x 3 became a plain Power push, with the whole count in the immediate.
    EXPECT_EQ(reread.effects[1].damageCount, 6);
    EXPECT_FALSE(reread.effects[1].flags & kPowerFactor);
    EXPECT_EQ(reread.effects[2].monsterType1, 7);
    EXPECT_EQ(reread.effects[3].damageCount, 5);
    EXPECT_EQ(reread.effects[5].durationSides, 12);
    EXPECT_EQ(reread.effects[5].message, 1234);
    EXPECT_EQ(reread.effects[6].damageSides, 20);
    EXPECT_EQ(reread.effects[6].damageCount, 20);
    EXPECT_EQ(reread.effects[7].shieldingFactor, 9);
    EXPECT_EQ(reread.effects[8].adventuringFactor, 300);
    EXPECT_EQ(reread.effects[10].dice1Sides, 12);
    EXPECT_EQ(reread.effects[11].entries[0].resistance, 2);
    EXPECT_EQ(reread.effects[12].resistance, 1);
    EXPECT_EQ(reread.effects[14].healDivisor, 10);
    EXPECT_EQ(reread.effects[16].damageSides, 14);
    EXPECT_EQ(reread.effects[16].damageFactor, 5);
    // Everything else is as before.
    for (int i : {4, 9, 13, 15, 20})
        EXPECT_TRUE(reread.effects[std::size_t(i)] == d.effects[std::size_t(i)]) << i;
}

INSTANTIATE_TEST_SUITE_P(W6AndW7, SpellCodeForms, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "W6" : "W7"; });

// The last argument makes the overlay offer only the third anchor. W6 must find its switch through
// it, whereas W7 has to report the code as missing and leave the record undecoded.
TEST(SpellCode, FindsTheW6SwitchByItsThirdAnchorAndRefusesAMissingOne) {
    std::vector<fixtures::SpellCase> spells(1);
    spells[0] = {false, Harmful, 0};
    Decoded d = Decode(true, fixtures::BuildSpellOverlay(true, spells, 82, true).bytes);
    EXPECT_EQ(d.result, 0u);
    EXPECT_EQ(d.effects[0].kind, kEffectHarmful);
    // W7 has only the first anchor.
    Decoded w7 = Decode(false, fixtures::BuildSpellOverlay(false, spells, 102, true).bytes);
    EXPECT_EQ(w7.result, kSpellCodeMissing);
    EXPECT_EQ(w7.effects[0].kind, kEffectUndecoded);
    // A cut overlay: whatever is left is refused without reading past its end.
    Bytes overlay = fixtures::BuildSpellOverlay(false, spells, 102).bytes;
    // The copy is exactly as long as the cut, so its end is also the end of the buffer. Even 40
    // missing bytes have to be reported, not only a large gap.
    for (std::size_t keep : {std::size_t(80), overlay.size() / 2, overlay.size() - 40})
        EXPECT_EQ(Decode(false, Bytes(overlay.begin(), overlay.begin() + std::ptrdiff_t(keep))).result,
                  kSpellCodeMissing);
}

// Out-of-combat code repeats the shielding factor of some spells. Saving has to update these
// copies, pass over kinds it does not carry there, and report failure when a case does not have
// the form its record calls for.
TEST(SpellCode, OutOfCombatCopiesReceiveShieldingValues) {
    for (bool w6 : {true, false}) {
        Bytes overlay = fixtures::BuildOutOfCombatOverlay(w6, {{7, 3}, {50, 4}});
        // Only spells 7 and 50 have a case in this overlay, with factors 3 and 4.
        std::array<W7SpellEffect, kSpellEffectSlots> effects;
        effects[7].kind = kEffectShielding;
        effects[7].shieldingFactor = 11;
        effects[50].kind = kEffectCurative; // skipped
        SpellCodeContext code{overlay.data(), overlay.data() + overlay.size(), w6};
        ASSERT_TRUE(SaveSpellCode(code, effects.data())) << w6;
        W7SpellEffect reread;
        // Find the first case again and read its factor.
        bool found = false;
        for (std::size_t i = 0; i + 13 < overlay.size() && !found; ++i) {
            // Recognises the case by its leading product: loading and scaling the local take 3 + 2
            // + 2 + 2 = 9 bytes, then 01 06 adds AX to a global. The save must leave this start as
            // it is, or the search finds nothing.
            if (overlay[i] == 0x8B && overlay[i + 1] == 0x46 && overlay[i + 9] == 0x01 &&
                overlay[i + 10] == 0x06) {
                reread.MatchShielding(code, overlay.data() + i, false);
                found = true;
            }
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(reread.shieldingFactor, 11);
        // A restorative spell whose case has another form: refused.
        effects[50].kind = kEffectRestorative;
        // Starts from a new overlay, because the first save has already written to the other one.
        Bytes again = fixtures::BuildOutOfCombatOverlay(w6, {{7, 3}, {50, 4}});
        SpellCodeContext againCode{again.data(), again.data() + again.size(), w6};
        EXPECT_FALSE(SaveSpellCode(againCode, effects.data()));
    }
}

} // namespace
