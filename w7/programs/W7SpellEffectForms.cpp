// The code forms of the spell effects. Every form collects the positions of its operands while matching
// and touches the code only once the whole form has matched; reading never changes a byte.

#include "w7/programs/W7SpellEffect.h"

#include "w7/programs/ProgramFiles.h"
#include "w7/programs/SpellCode.h"

#include "platform/ByteOrder.h"

namespace {

using Pos = std::uint8_t*;

// Where the immediate of a pushed value lies; null when the value was not an immediate.
struct Imm {
    // Stays null when the operand came from a local or a repeated AX. Byte and Word then give 0,
    // so a reader that must keep an old field value has to test this pointer first.
    Pos at = nullptr;
    std::uint8_t Byte() const { return at ? ReadImmByte(at) : 0; }
    std::int16_t Word() const { return at ? ReadImmWord(at) : 0; }
    // A null position makes this a no-op, so a caller can write an operand without asking which
    // shape matched. MatchBaleful counts on this for a duration count that was pushed from AX and
    // has no place of its own.
    void Write(int value) const {
        if (at)
            WriteImmWord(at, value);
    }
};

// Moves up to three monster types between the code and the record, in the direction given by
// write. A slot without a position is skipped: nothing is written for it, and on reading the
// record field keeps its old value.
void TransferMonsterTypes(const MonsterTypeSlot& slot, W7SpellEffect& e, bool write) {
    std::uint8_t* fields[3] = {&e.monsterType1, &e.monsterType2, &e.monsterType3};
    for (int i = 0; i < 3; ++i)
        if (slot.types[i]) {
            if (write)
                *slot.types[i] = *fields[i];
            else
                *fields[i] = *slot.types[i];
        }
}

// The cleanup is the number of argument bytes the caller removes after the call, two for each
// pushed word. Seven pushed words therefore need 14. Giving the right count also confirms that the
// pushes matched before belong to this call.
Pos CallAndCleanup(SpellCodeContext& code, Pos p, int cleanup) {
    return StackCleanup(code, SkipCall(code, p), cleanup);
}

// The filter is optional, so its absence is not a failure: p comes back unchanged and the form bit
// stays clear. The slot holds positions only; the types themselves are moved later, once the rest
// of the form has matched.
Pos OptionalMonsterFilter(SpellCodeContext& code, Pos p, MonsterTypeSlot& slot, std::uint32_t& form) {
    if (Pos r = MonsterTypeFilter(code, p, &slot)) {
        form |= kHasMonsterTypes;
        return r;
    }
    return p;
}

// The damage call (steps from the first pushed argument on). x is the scaling code of the record-value
// shape, null for the plain shape.
Pos MatchDamageCall(W7SpellEffect& e, SpellCodeContext& code, Pos p, bool write, Pos x,
                    const MonsterTypeSlot& types, std::uint32_t form) {
    // Failure is reported by returning p, the start that was handed in, and not null. Callers must
    // compare the result with that same start. Up to the last check neither the code nor the
    // record is changed, so another shape can be tried afterwards.
    Imm resistanceImm, sidesImm, countImm;
    ScaledLocalSlot power, countScaled;
    Pos q = PushLocal(code, p);
    if (!q)
        q = ScaledLocalPlusImmPush(code, p);
    // From here on q may already be null. The steps run on regardless and the result is tested
    // once, after the affects argument, so a matching helper used in such a chain has to accept
    // null and hand null back.
    q = PushImm(code, q, &resistanceImm.at);
    if (Pos r = PushLocal(code, q))
        q = r;
    else if ((q = ScaledLocal(code, q, true, &power)))
        form |= kPowerFactor;
    // The sides come as an immediate, as a bare PUSH AX that repeats the resistance still held in
    // AX, or, in the record-value shape alone, as a pushed local (FF 76). The form bit remembers
    // which, because only the first has an immediate of its own.
    if (Pos r = PushImm(code, q, &sidesImm.at))
        q = r;
    else if (Pos r2 = LonePushAx(code, q)) {
        q = r2;
        form |= kSidesIsResistance;
    } else if (x && code.At(q, {0xFF, 0x76, -1})) {
        q += 3;
        form |= kRecordValueDamage;
    } else {
        q = nullptr;
    }
    if (Pos r = PushImm(code, q, &countImm.at))
        q = r;
    else if (Pos r2 = LonePushAx(code, q)) {
        // A bare PUSH AX here repeats the sides. There is then one value in the code for both,
        // which is why the write branch leaves the count alone in this case.
        q = r2;
        form |= kCountIsSides;
    } else if ((q = ScaledLocal(code, q, true, &countScaled))) {
        form |= kCountIsFactor;
    }
    // The slot starts with the bits gathered so far and AffectsArgument adds its own, so form must
    // be taken back from it before the cleanup size is chosen.
    AffectsSlot affects;
    affects.flags = form;
    q = AffectsArgument(code, q, &affects);
    if (!q)
        return p;
    form = affects.flags;
    // Five words are pushed before the affects argument, which makes 10 bytes. The argument adds
    // one word when all are affected, giving 12, and otherwise two, giving 14.
    q = CallAndCleanup(code, q, (form & kAffectsAll) ? 12 : 14);
    // When scaling code was passed in, the sides must be the pushed record value. A call that
    // matches with an immediate instead is refused, since the offsets from x would not describe
    // its operands.
    if (!q || (x && !(form & kRecordValueDamage)))
        return p;
    e.kind = kEffectHarmful;
    // 0x99 is CWD, the sign extension in front of a division. Code that was converted by an
    // earlier write begins with 0xB9 instead, so it is read and written directly and not converted
    // a second time.
    const bool divisionForm = x && x[0] == 0x99;
    if (write) {
        if (divisionForm) {
            // The record value's division becomes MOV CX, 8; IMUL CX, so that the damage factor gets a
            // place of its own in the code.
            const std::uint8_t scaled[5] = {0xB9, 0x08, 0x00, 0xF7, 0xE9};
            // Five bytes of new code and eight NOPs fill the same 13 bytes, so the offsets 32, 39
            // and 41 from x stay valid. This has to run before the factor is written at x + 1, or
            // the constant 8 would replace it.
            for (int i = 0; i < 13; ++i)
                x[i] = i < 5 ? scaled[i] : 0x90;
        }
        TransferMonsterTypes(types, e, true);
        // Reading folds the power factor into the count, so writing pushes the plain local. With a
        // count of 2 and a factor of 3 the record holds 6, and the code then gets an unscaled
        // power and a count of 6. Keeping the scaling would apply the 3 twice.
        if (form & kPowerFactor)
            WriteScaledLocalAsPushLocal(code, power);
        // Here the record's count is the factor of a scaled local. Writing turns that push into an
        // immediate, so the new count no longer depends on the local.
        if (form & kCountIsFactor)
            WriteScaledLocalAsPushImm(code, countScaled, e.damageCount);
        else if (!(form & kCountIsSides))
            countImm.Write(e.damageCount);
        if (form & kRecordValueDamage) {
            // The sides stand twice in the scaling code. Reading looks only at x + 32, so both
            // places must be written together to keep them equal.
            WriteImmWord(x + 39, e.damageSides);
            WriteImmWord(x + 32, e.damageSides);
            WriteImmWord(x + 1, e.damageFactor);
        } else if (!(form & kSidesIsResistance)) {
            sidesImm.Write(e.damageSides);
        }
        resistanceImm.Write(e.resistance);
    } else {
        e.flags |= form;
        TransferMonsterTypes(types, e, false);
        // The order of the reads matters: the sides may copy the resistance and the count may copy
        // the sides. With a resistance of 4 followed by PUSH AX for both, all three become 4.
        e.resistance = resistanceImm.Byte();
        if (form & kSidesIsResistance)
            e.damageSides = e.resistance;
        else if (form & kRecordValueDamage) {
            e.damageSides = x[32];
            // An unconverted division reads as the factor the conversion will write.
            e.damageFactor = divisionForm ? 8 : x[1];
        } else
            e.damageSides = sidesImm.Byte();
        if (form & kCountIsSides)
            e.damageCount = e.damageSides;
        else if (form & kCountIsFactor)
            e.damageCount = std::uint8_t(countScaled.factor);
        else
            e.damageCount = countImm.Byte();
        // The product is cut to eight bits: 2 times 3 gives 6, but 100 times 3 gives 300 and is
        // kept as 44.
        if (form & kPowerFactor)
            e.damageCount = std::uint8_t(e.damageCount * power.factor);
    }
    TransferAffects(code, affects, e, form, write);
    return q;
}

// Leading constants of the W6 condition calls: the first, then a second or the same value pushed again.
struct LeadingConstants {
    // Positions of the two constants. When repeated is set, second has no position and both pushes
    // share the immediate at first.
    Imm first, second;
    bool repeated = false;
};

// W7 code has no leading constants, so p is returned with nothing recorded. In W6 both words are
// required and a mismatch gives null. They are the reason the W6 cleanups of the condition calls
// are 4 bytes larger than the W7 ones.
Pos MatchLeading(SpellCodeContext& code, Pos p, LeadingConstants& lead, std::uint32_t& durationForm) {
    if (!code.w6)
        return p;
    Pos q = PushImm(code, p, &lead.first.at);
    if (Pos r = PushImm(code, q, &lead.second.at))
        return r;
    if ((q = LonePushAx(code, q))) {
        lead.repeated = true;
        durationForm |= kLeadRepeated;
    }
    return q;
}

// The leading constant a repeated duration bonus came from.
Imm LastLeading(const LeadingConstants& lead) {
    // The question is which immediate last loaded AX. With a repeated lead the second push loaded
    // nothing, so the value still comes from the first constant.
    return lead.repeated ? lead.first : lead.second;
}

} // namespace

std::uint8_t* SkipCall(const SpellCodeContext& code, std::uint8_t* p) {
    // Recognises a near call, E8 with a 16-bit distance, and steps over its three bytes without
    // following it. Null is returned when no call stands here, which lets the result feed straight
    // into the next matching step.
    return code.At(p, {0xE8, -1, -1}) ? p + 3 : nullptr;
}

// Returns p when the form does not match. W7 pushes five words and cleans up 10 bytes; W6 lacks
// the first and cleans up 8, so setUp1 is neither read nor written there.
std::uint8_t* W7SpellEffect::MatchSetUpCall(SpellCodeContext& code, std::uint8_t* p, bool write) {
    Imm i1, i2, i3;
    std::uint32_t form = kHasSetUpCall;
    Pos q = p;
    if (!code.w6)
        q = PushImm(code, q, &i1.at);
    q = PushImm(code, q, &i2.at);
    if (Pos r = PushImm(code, q, &i3.at))
        q = r;
    else if ((q = LonePushAx(code, q)))
        form |= kSetUp3IsSetUp2;
    // This argument and the next may take several shapes but carry nothing the record keeps, so
    // they are stepped over without noting a position.
    if (Pos r = PushLocal(code, q))
        q = r;
    else if (Pos r2 = LonePushAx(code, q))
        q = r2;
    else
        q = PushImm(code, q);
    if (Pos r = PushLocal(code, q))
        q = r;
    else
        q = ConditionalPushImm(code, q);
    q = CallAndCleanup(code, q, code.w6 ? 8 : 10);
    if (!q)
        return p;
    if (write) {
        i1.Write(setUp1);
        // One immediate feeds both arguments when the third repeats the second, and the later
        // write stays. With setUp2 at 4 and setUp3 at 6 the code ends up with 6, and reading it
        // back gives 6 for both.
        i2.Write(setUp2);
        if (form & kSetUp3IsSetUp2)
            i2.Write(setUp3);
        else
            i3.Write(setUp3);
    } else {
        flags |= form;
        if (i1.at)
            setUp1 = i1.Byte();
        setUp2 = i2.Byte();
        setUp3 = (form & kSetUp3IsSetUp2) ? setUp2 : i3.Byte();
    }
    return q;
}

// The kind works as a latch: once a matcher has decided it, the others return their start
// untouched, so several can be called one after another on the same position. Here the plain call
// is tried first and the record-value shape second.
std::uint8_t* W7SpellEffect::MatchHarmful(SpellCodeContext& code, std::uint8_t* p, bool write) {
    if (kind != kEffectUndecoded || !p)
        return p;
    MonsterTypeSlot types;
    std::uint32_t form = 0;
    Pos q = OptionalMonsterFilter(code, p, types, form);
    Pos plain = MatchDamageCall(*this, code, q, write, nullptr, types, form);
    // A different position means success, as MatchDamageCall gives back its own start on failure.
    // It takes form by value and the types as const, so a failed first try leaves nothing behind
    // for the second.
    if (plain != q)
        return plain;
    Pos r = RecordElementPointer(code, q);
    if (!code.At(r, {0x8B, 0x40, -1}))
        return p;
    Pos x = r + 3;
    // The scaling code is 41 bytes long. The last operand is the word at x + 39, which takes bytes
    // 39 and 40, so this one check covers the accesses through x.
    if (!code.Has(x, 41))
        return p;
    Pos result = MatchDamageCall(*this, code, x + 41, write, x, types, form);
    // On failure the inner start x + 41 comes back. It must be turned into p, otherwise the caller
    // would take the skipped scaling code for a match.
    return result == x + 41 ? p : result;
}

// Matches the pushes in order: duration bonus, count and sides, class, power, condition,
// resistance, message and affects. The form bits say where a missing immediate came from, and they
// go into two sets, one for the effect and one for its duration.
std::uint8_t* W7SpellEffect::MatchBaleful(SpellCodeContext& code, std::uint8_t* p, bool write) {
    if (kind != kEffectUndecoded || !p)
        return p;
    MonsterTypeSlot types;
    std::uint32_t form = 0, durationForm = 0;
    LeadingConstants lead;
    Imm bonusImm, countImm, sidesImm, classImm, efficiencyImm, conditionImm, resistanceImm, messageImm;
    ScaledLocalSlot sidesScaled;
    Pos q = OptionalMonsterFilter(code, p, types, form);
    q = MatchLeading(code, q, lead, durationForm);
    // The alternatives of an argument are tried on the same q. The last one assigns q directly, so
    // when none fits q becomes null and the whole form fails further down.
    if (Pos r = PushImm(code, q, &bonusImm.at))
        q = r;
    else if (Pos r2 = PushLocal(code, q)) {
        q = r2;
        durationForm |= kDurBonusPower;
    } else if ((q = LonePushAx(code, q)))
        durationForm |= kDurBonusRepeated;
    if (Pos r = PushImm(code, q, &countImm.at))
        q = r;
    else if (Pos r2 = LonePushAx(code, q)) {
        q = r2;
        durationForm |= kDurCountIsBonus;
    } else if ((q = PushLocal(code, q)))
        durationForm |= kDurCountPower;
    if (Pos r = PushImm(code, q, &sidesImm.at))
        q = r;
    else if (Pos r2 = LonePushAx(code, q)) {
        q = r2;
        durationForm |= kDurSidesIsCount;
    } else if (Pos r3 = PushLocal(code, q)) {
        q = r3;
        durationForm |= kDurSidesPower;
    } else if ((q = ScaledLocal(code, q, true, &sidesScaled)))
        durationForm |= kDurSidesPowerTimes;
    q = PushImm(code, q, &classImm.at);
    // The power is a plain local, a local plus an immediate, or a scaled local plus an immediate.
    // Only the second gives the record an efficiency modifier; the constant of the third is
    // matched but not kept.
    if (Pos r = PushLocal(code, q))
        q = r;
    else if (Pos r2 = LocalPlusImmPush(code, q, &efficiencyImm.at)) {
        q = r2;
        form |= kHasEfficiency;
    } else
        q = ScaledLocalPlusImmPush(code, q);
    if (Pos r = PushImm(code, q, &conditionImm.at))
        q = r;
    else if ((q = LonePushAx(code, q)))
        durationForm |= kConditionIsClass;
    q = PushImm(code, q, &resistanceImm.at);
    q = PushImm(code, q, &messageImm.at);
    AffectsSlot affects;
    affects.flags = form;
    q = AffectsArgument(code, q, &affects);
    if (!q)
        return p;
    form = affects.flags;
    // Eight words and a two-word affects argument make 20 bytes, and the two W6 constants raise
    // this to 24. Affecting all or a group takes one word less, so a W7 group call cleans up 18.
    int cleanup = (code.w6 ? 24 : 20) - ((form & (kAffectsAll | kAffectsGroup)) ? 2 : 0);
    q = CallAndCleanup(code, q, cleanup);
    if (!q)
        return p;
    kind = kEffectBaleful;
    // A repeated duration bonus comes from the last W6 leading constant; W7 has none, and the value is
    // then neither read nor written.
    Imm bonusSource = (durationForm & kDurBonusRepeated) ? (code.w6 ? LastLeading(lead) : Imm()) : bonusImm;
    if (write) {
        TransferMonsterTypes(types, *this, true);
        bonusSource.Write(durationBonus);
        countImm.Write(durationCount);
        // Values that were repeated from AX or taken from a local have no position, so these
        // writes pass them by. Such a value follows its source in the code, whatever the record
        // holds.
        sidesImm.Write(durationSides);
        classImm.Write(conditionClass);
        if (form & kHasEfficiency)
            efficiencyImm.Write(efficiencyModifier);
        conditionImm.Write(condition);
        resistanceImm.Write(resistance);
        messageImm.Write(message);
    } else {
        flags |= form;
        durationFlags |= durationForm;
        TransferMonsterTypes(types, *this, false);
        // Bonus, count and sides must be read in this order, because each may repeat the one
        // before. A bonus of 3 followed by two bare PUSH AX gives 3 for all three. A part that
        // comes from the power local leaves its field unchanged.
        if (bonusSource.at)
            durationBonus = bonusSource.Byte();
        if (countImm.at)
            durationCount = countImm.Byte();
        else if (durationForm & kDurCountIsBonus)
            durationCount = durationBonus;
        if (sidesImm.at)
            durationSides = sidesImm.Byte();
        else if (durationForm & kDurSidesIsCount)
            durationSides = durationCount;
        else if (durationForm & kDurSidesPowerTimes)
            durationSides = std::uint8_t(sidesScaled.factor);
        conditionClass = classImm.Byte();
        // The modifier is read as a signed word, so it can lower the power as well as raise it.
        if (form & kHasEfficiency)
            efficiencyModifier = efficiencyImm.Word();
        condition = (durationForm & kConditionIsClass) ? conditionClass : conditionImm.Byte();
        resistance = resistanceImm.Byte();
        message = messageImm.Word();
    }
    TransferAffects(code, affects, *this, form, write);
    return q;
}

// Joins the duration and condition arguments with damage dice in a single call. There is no
// monster filter in this form, and its duration count must be an immediate.
std::uint8_t* W7SpellEffect::MatchHarmfulBaleful(SpellCodeContext& code, std::uint8_t* p, bool write) {
    if (kind != kEffectUndecoded || !p)
        return p;
    std::uint32_t form = 0, durationForm = 0;
    LeadingConstants lead;
    Imm bonusImm, countImm, classImm, conditionImm, sidesImm, damageCountImm, resistanceImm, messageImm;
    ScaledLocalSlot bonusScaled, sidesScaled;
    Pos q = MatchLeading(code, p, lead, durationForm);
    if (Pos r = PushImm(code, q, &bonusImm.at))
        q = r;
    else if (Pos r2 = PushLocal(code, q)) {
        q = r2;
        durationForm |= kDurBonusPower;
    } else if ((q = ScaledLocal(code, q, true, &bonusScaled)))
        durationForm |= kDurBonusPowerTimes;
    q = PushImm(code, q, &countImm.at);
    if (Pos r = PushLocal(code, q)) {
        q = r;
        durationForm |= kDurSidesPower;
    } else if ((q = ScaledLocal(code, q, true, &sidesScaled)))
        durationForm |= kDurSidesPowerTimes;
    q = PushImm(code, q, &classImm.at);
    q = PushImm(code, q, &conditionImm.at);
    // The dice follow the condition directly, so a bare PUSH AX for the sides repeats the
    // condition, and one for the count repeats the sides.
    if (Pos r = PushImm(code, q, &sidesImm.at))
        q = r;
    else if ((q = LonePushAx(code, q)))
        form |= kSidesIsCondition;
    if (Pos r = PushImm(code, q, &damageCountImm.at))
        q = r;
    else if ((q = LonePushAx(code, q)))
        form |= kCountIsSides;
    if (Pos r = PushLocal(code, q))
        q = r;
    else
        q = ScaledLocalPlusImmPush(code, q);
    q = PushLocal(code, q);
    q = PushImm(code, q, &resistanceImm.at);
    q = PushImm(code, q, &messageImm.at);
    AffectsSlot affects;
    affects.flags = form;
    q = AffectsArgument(code, q, &affects);
    // Eleven words and a two-word affects argument make 26 bytes, with 4 more for the W6
    // constants. The size does not vary with who is affected, unlike in MatchBaleful.
    q = CallAndCleanup(code, q, code.w6 ? 30 : 26);
    if (!q)
        return p;
    form = affects.flags;
    kind = kEffectHarmfulBaleful;
    if (write) {
        bonusImm.Write(durationBonus);
        countImm.Write(durationCount);
        classImm.Write(conditionClass);
        conditionImm.Write(condition);
        if (!(form & kSidesIsCondition))
            sidesImm.Write(damageSides);
        if (!(form & kCountIsSides))
            damageCountImm.Write(damageCount);
        resistanceImm.Write(resistance);
        messageImm.Write(message);
    } else {
        flags |= form;
        durationFlags |= durationForm;
        if (bonusImm.at)
            durationBonus = bonusImm.Byte();
        else if (durationForm & kDurBonusPowerTimes)
            durationBonus = std::uint8_t(bonusScaled.factor);
        durationCount = countImm.Byte();
        if (durationForm & kDurSidesPowerTimes)
            durationSides = std::uint8_t(sidesScaled.factor);
        conditionClass = classImm.Byte();
        condition = conditionImm.Byte();
        // The condition must be read before the sides and the sides before the count, since each
        // may be a copy of the one before it.
        damageSides = (form & kSidesIsCondition) ? condition : sidesImm.Byte();
        damageCount = (form & kCountIsSides) ? damageSides : damageCountImm.Byte();
        resistance = resistanceImm.Byte();
        message = messageImm.Word();
    }
    TransferAffects(code, affects, *this, form, write);
    return q;
}

namespace {

// PUSH word [BP+d8] and six immediates, the call and its cleanup.
Pos SevenArgumentCall(SpellCodeContext& code, Pos p) {
    // One local and six immediates are seven words, hence the cleanup of 14. No positions are
    // kept, as the callers need only the end of the call.
    Pos q = PushLocal(code, p);
    for (int i = 0; i < 6; ++i)
        q = PushImm(code, q);
    return CallAndCleanup(code, q, 14);
}

} // namespace

// Takes no write switch because none of the operands is kept; a match sets the kind alone. After
// the global test comes either one seven-argument call or a choice between two.
std::uint8_t* W7SpellEffect::MatchSummoning(SpellCodeContext& code, std::uint8_t* p) {
    if (kind != kEffectUndecoded || !p)
        return p;
    Pos q = GlobalTest(code, p);
    // A local pushed straight after the test begins the single call. Otherwise a helper call and a
    // test of its result choose between two such calls, and the first ends with a short jump over
    // the second.
    if (q && !PushLocal(code, q)) {
        q = SkipCall(code, PushImm(code, q));
        if (!code.At(q, {0x59, 0x85, 0xC0, 0x75, -1}))
            return p;
        q = SevenArgumentCall(code, q + 5);
        if (!code.At(q, {0xEB, -1}))
            return p;
        q += 2;
    }
    q = SevenArgumentCall(code, q);
    if (!q)
        return p;
    // The call must be followed by a jump, short or near. The result is the target of that jump
    // and not the byte after it, so matching goes on where control really continues.
    Pos cursor = q;
    Pos target = JumpShort(code, cursor);
    if (!target)
        target = JumpNear(code, cursor);
    if (!target)
        return p;
    kind = kEffectSummoning;
    return target;
}

// Tries three shapes in turn. The first keeps its resistance inside the called routine, the second
// has none, and the third pushes it as an argument. The fixed distances used for the end are
// checked through Offset, which can give null.
std::uint8_t* W7SpellEffect::MatchImpeding(SpellCodeContext& code, std::uint8_t* p, bool write) {
    if (kind != kEffectUndecoded || !p)
        return p;
    Imm resistanceImm;
    AffectsSlot affects;
    std::uint32_t form = 0;
    Pos end = nullptr;
    Pos q = PushLocal(code, PushLocal(code, PushImm(code, p)));
    if (q && (q = AffectsArgument(code, q, &affects))) {
        // The first shape reached its call: the shape is decided.
        Pos cursor = q;
        Pos routine = CallNear(code, cursor);
        end = StackCleanup(code, cursor, 10);
        if (!routine || !end)
            return p;
        // The resistance is an immediate inside the called routine, at a distance that differs
        // between W6 and W7. Writing it changes the routine itself and so holds for other calls of
        // it too. If no push is found there, the form still matches but has no resistance.
        if (PushImm(code, code.Offset(routine, code.w6 ? 208 : 142), &resistanceImm.at))
            form |= kImpedingResistance;
        form |= affects.flags;
    } else if ((q = LocalRecordPointer(code, PushImm(code, p)))) {
        if (code.At(q, {0x8A, 0x87, -1, -1}))
            q += 4;
        if (code.At(q, {0x2A, 0xE4}))
            q += 2;
        if (code.At(q, {0x50}))
            ++q;
        q = CallAndCleanup(code, ScaledLocal(code, q, true), 6);
        end = code.Offset(q, 15);
        if (!end)
            return p;
        form |= kAffectsGroup;
        // The first shape may have left positions in the slot before it failed. Clearing it keeps
        // TransferAffects from working on them.
        affects = AffectsSlot();
    } else {
        affects = AffectsSlot();
        q = PushLocal(code, p);
        q = PushImm(code, q, &resistanceImm.at);
        q = AffectsArgument(code, PushLocal(code, q), &affects);
        q = CallAndCleanup(code, q, 8);
        Pos cursor = code.Offset(q, 8);
        // The shape goes on 8 bytes after the cleanup with a short jump, and its end lies 22 bytes
        // past the target. Any missing step leaves end null.
        Pos target = cursor ? JumpShort(code, cursor) : nullptr;
        end = code.Offset(target, 22);
        if (!end)
            return p;
        form |= kImpedingResistance | affects.flags;
    }
    kind = kEffectImpeding;
    if (write) {
        if (form & kImpedingResistance)
            resistanceImm.Write(resistance);
    } else {
        flags |= form;
        if (form & kImpedingResistance)
            resistance = resistanceImm.Byte();
    }
    TransferAffects(code, affects, *this, form, write);
    return end;
}

namespace {

// Collects one dice roll before the record is touched. Bonus and sides lie either in a pushed
// immediate or, for the fixed layouts, in a plain word of the code; where both exist, reading
// prefers the word.
struct RestoreDice {
    Imm bonus, sides;
    Pos bonusWord = nullptr;
    Pos sidesWord = nullptr;
    std::uint32_t diceFlags = 0;
    std::uint32_t affects = 0;
    int count = 1;
};

// The conditional call block that begins the heal-caster part; null when it is not there.
Pos ConditionalCallBlock(SpellCodeContext& code, Pos p) {
    Pos q = p;
    if (code.At(q, {0x89, 0x46, -1}))
        q += 3;
    if (code.At(q, {0x83, 0x7E, -1, -1}))
        q += 4;
    else if (code.At(q, {0x83, 0x3E, -1, -1, -1}))
        q += 5;
    else
        return nullptr;
    // The jump passes over the call when the compared value is not the one tested for. Its target
    // is kept so that the end of the block can be checked against it.
    Pos join = JumpIf(code, q, kJnz);
    if (!join)
        return nullptr;
    q = PushImm(code, q);
    if (code.At(q, {0xFF, 0x76, -1}))
        q += 3;
    else if (code.At(q, {0xFF, 0x36, -1, -1}))
        q += 4;
    else
        return nullptr;
    q = CallAndCleanup(code, q, 4);
    // The block counts only if the jump lands exactly behind the cleanup; otherwise the skipped
    // part holds more than this one call.
    return q && q == join ? q : nullptr;
}

// One dice call of the first restorative shape; fills dice and returns where the form goes on.
Pos DiceCall(SpellCodeContext& code, Pos p, RestoreDice& dice) {
    Pos q = p;
    Pos join = nullptr;
    // A leading comparison with JNZ makes the roll conditional. Where it jumps is then where the
    // form goes on, and the roll is taken as one for the caster.
    if (code.At(q, {0x83, 0x3E, -1, -1, -1, 0x75, -1})) {
        q += 5;
        join = JumpIf(code, q, kJnz);
        if (!join)
            return nullptr;
    }
    if (code.At(q, {0xC7, 0x46, -1, -1, -1}))
        q += 5;
    if (Pos r = PushImm(code, q, &dice.bonus.at))
        q = r;
    else if ((q = PushLocal(code, q)))
        dice.diceFlags |= kDiceBonusPower;
    q = PushImm(code, q, &dice.sides.at);
    ScaledLocalSlot count;
    if (Pos r = PushLocal(code, q)) {
        q = r;
        dice.diceFlags |= kDiceCountPower;
    } else if ((q = ScaledLocal(code, q, true, &count))) {
        dice.diceFlags |= kDiceCountTimes;
        dice.count = count.factor;
    }
    q = CallAndCleanup(code, q, 6);
    if (!q)
        return nullptr;
    dice.diceFlags |= kDicePresent;
    if (join) {
        dice.affects = kAffectsCaster;
        return join;
    }
    // The byte at offset 34 is read next, so 35 bytes must be there. It tells apart the code that
    // follows the roll, and each variant has its own length to skip: 87, 58 or 85 bytes.
    if (!code.Has(q, 35))
        return nullptr;
    if (q[34] == 0x2E) {
        dice.affects = kAffectsCaster;
        return code.Offset(q, 87);
    }
    if (q[34] == 0xD8) {
        dice.affects = kAffectsCaster;
        return code.Offset(q, 58);
    }
    dice.affects = kAffectsOne;
    return code.Offset(q, 85);
}

// One dice call from a record value (second restorative shape).
Pos RecordDiceCall(SpellCodeContext& code, Pos p, RestoreDice& dice) {
    Pos q = RecordElementPointer(code, p);
    if (!code.At(q, {0xFF, 0x70, -1}))
        return nullptr;
    Imm first;
    q = PushImm(code, q + 3, &first.at);
    if (Pos r = PushImm(code, q, &dice.bonus.at))
        q = r;
    else if (Pos r2 = LonePushAx(code, q)) {
        q = r2;
        // PUSH AX repeats the constant pushed before it, so the bonus has its place in that first
        // immediate. Writing the bonus therefore changes both arguments.
        dice.bonus = first;
    } else if ((q = PushLocal(code, q)))
        dice.diceFlags |= kDiceBonusPower;
    q = PushImm(code, q, &dice.sides.at);
    q = PushLocal(code, q);
    // Five words have been pushed, but 6 bytes remove only the last three. The record value and
    // the first constant stay on the stack after this call.
    q = CallAndCleanup(code, q, 6);
    if (!q)
        return nullptr;
    dice.diceFlags |= kDicePresent | kDiceCountPower;
    dice.affects = kAffectsCaster;
    return q;
}

// Does nothing for dice that were not found, so it can be called for both rolls. Writing covers
// bonus and sides only; the count is read from the form and has no place here to be written to.
void TransferDice(const RestoreDice& dice, std::uint8_t& count, std::uint8_t& sides, std::uint8_t& bonus,
                  std::uint32_t& diceFlags, bool write) {
    if (!(dice.diceFlags & kDicePresent))
        return;
    if (write) {
        if (!(dice.diceFlags & kDiceBonusPower)) {
            dice.bonus.Write(bonus);
            if (dice.bonusWord)
                WriteImmWord(dice.bonusWord, bonus);
        }
        dice.sides.Write(sides);
        if (dice.sidesWord)
            WriteImmWord(dice.sidesWord, sides);
        return;
    }
    diceFlags |= dice.diceFlags;
    // A bonus taken from the power local has no number in the code, so the field is left as it
    // was. The count is the factor of a scaled local, or 1 when there is none.
    if (!(dice.diceFlags & kDiceBonusPower))
        bonus = dice.bonusWord ? dice.bonusWord[0] : dice.bonus.Byte();
    sides = dice.sidesWord ? dice.sidesWord[0] : dice.sides.Byte();
    count = std::uint8_t((dice.diceFlags & kDiceCountTimes) ? dice.count : 1);
}

} // namespace

// First tries the two shapes built from dice calls, then fixed layouts chosen by spell index. The
// index matters only for the layouts, where the operands are found by distance and not by
// following the pushes.
std::uint8_t* W7SpellEffect::MatchRestorative(SpellCodeContext& code, std::uint8_t* p, int spellIndex,
                                              bool write) {
    if (kind != kEffectUndecoded || !p)
        return p;
    RestoreDice dice[2];
    Pos end = nullptr;
    bool callShape = false;
    if (Pos next = DiceCall(code, p, dice[0])) {
        end = next;
        callShape = true;
        if (Pos second = DiceCall(code, next, dice[1]))
            end = second;
        else
            dice[1] = RestoreDice();
    } else if (Pos afterFirst = RecordDiceCall(code, p, dice[0] = RestoreDice())) {
        // The second record roll starts 80 bytes after the first. If it is missing, callShape
        // stays false and the fixed layouts are tried, which is why the dice are cleared again
        // below.
        Pos next = code.Offset(afterFirst, 80);
        end = RecordDiceCall(code, next, dice[1]);
        callShape = end != nullptr;
    }
    if (!callShape) {
        dice[0] = dice[1] = RestoreDice();
        if (!code.Has(p, 16))
            return p;
        // The byte at offset 15 tells two openings apart. The short one puts the base at 31, the
        // long one at 47 with 11 added to the later distances. For spell 12 the sides push is thus
        // at p + 81 or p + 108.
        const bool shortForm = p[15] == 0xA1;
        Pos b = code.Offset(p, shortForm ? 31 : 47);
        const int c = shortForm ? 0 : 11;
        RestoreDice& d = dice[0];
        switch (spellIndex) {
        case 12:
        case 19: {
            if (!MovLocal(code, b))
                return p;
            Pos sidesPush = code.Offset(b, 50 + c);
            // The push is an anchor as well as an operand: if it does not stand at the computed
            // distance, the layout is a different one and nothing is taken from it.
            if (!PushImm(code, sidesPush, &d.sides.at))
                return p;
            if (spellIndex == 12) {
                d.diceFlags = kDiceBonusPower | kDiceCountPower | kDiceCountTimes;
                d.count = 2;
                d.affects = kAffectsOne;
            } else {
                d.diceFlags = kDiceCountPower;
                d.bonusWord = code.Offset(b, 15);
                d.affects = kAffectsGroup;
            }
            end = code.Offset(sidesPush, 146);
            break;
        }
        case 78:
        case 88: {
            Pos powerPush = code.Offset(b, 54 + c);
            if (!PushLocal(code, powerPush))
                return p;
            if (spellIndex == 78) {
                d.diceFlags = kDiceBonusPower | kDiceCountPower;
                d.sidesWord = code.Offset(b, 10);
                d.affects = kAffectsOne;
            } else {
                d.diceFlags = kDiceCountPower;
                d.bonusWord = code.Offset(b, 16);
                d.sidesWord = code.Offset(b, 1);
                d.affects = kAffectsGroup;
            }
            end = code.Offset(powerPush, 161);
            break;
        }
        default:
            return p;
        }
        // The word positions come from distances alone, so room for two bytes is checked before
        // they are read or written.
        if (!end || (d.bonusWord && !code.Has(d.bonusWord, 2)) || (d.sidesWord && !code.Has(d.sidesWord, 2)))
            return p;
        // Without this bit TransferDice would skip the roll.
        d.diceFlags |= kDicePresent;
    } else if (Pos block = ConditionalCallBlock(code, end)) {
        end = block;
    }
    if (!end)
        return p;
    kind = kEffectRestorative;
    if (!write)
        flags |= dice[0].affects;
    TransferDice(dice[0], dice1Count, dice1Sides, dice1Bonus, dice1Flags, write);
    TransferDice(dice[1], dice2Count, dice2Sides, dice2Bonus, dice2Flags, write);
    return end;
}

// Decodes an effect that picks one of several others. It finds the start of each case, either from
// a chance branch or from a jump table in a called routine, and then runs the direct effect
// matchers on each start.
std::uint8_t* W7SpellEffect::MatchRandom(SpellCodeContext& code, std::uint8_t* p, bool write) {
    if (kind != kEffectUndecoded || !p)
        return p;
    constexpr int kMaxEntries = 10;
    std::vector<Pos> cases;
    Pos result = nullptr;
    std::uint32_t form = 0;
    AffectsSlot affects;
    Pos resistanceAt = nullptr;

    // A chance branch: random(n) compared with a scaled local; both ways are effects of their own.
    Pos q = SkipCall(code, PushImm(code, p));
    if (code.At(q, {0x59, 0x50}) && (q = ScaledLocal(code, q + 2, false)) &&
        code.At(q, {0x8B, 0xC8, 0x58, 0x3B, 0xC1})) {
        q += 5;
        Pos other = JumpIf(code, q, kJge);
        if (other) {
            // JGE leaves when the random number has reached the scaled local. Entry 0 is therefore
            // the effect below that limit and entry 1 the one at or above it.
            cases = {q, other};
            result = q;
        }
    }
    if (cases.empty()) {
        affects.flags = 0;
        q = AffectsArgument(code, PushLocal(code, PushLocal(code, p)), &affects);
        Pos cursor = q;
        Pos routine = q ? CallNear(code, cursor) : nullptr;
        // The place after the cleanup is kept as the result. The cases found below lie inside the
        // called routine, from which control returns to this call.
        result = StackCleanup(code, cursor, 8);
        if (!routine || !result)
            return p;
        Pos r = nullptr;
        if (code.w6) {
            // W6 reaches the random call at a fixed distance in the routine. The W7 opening is
            // matched step by step instead, and any difference ends the attempt.
            r = code.Offset(routine, 73);
        } else {
            r = SkipCall(code, code.At(routine, {0xB8, -1, -1}) ? routine + 3 : nullptr);
            if (!code.At(r, {0x8D, 0x46, -1, 0x50, 0x8D, 0x46, -1, 0x50}))
                return p;
            r = CallAndCleanup(code, PushLocal(code, PushLocal(code, r + 8)), 8);
            if (!code.At(r, {0x8B, 0x46, -1, 0x89, 0x46, -1, 0xE9, -1, -1}))
                return p;
            r = RecordElementPointer(code, r + 9);
            if (!code.At(r, {0x80, 0x78, -1, -1, 0x72, -1, 0xE9, -1, -1}))
                return p;
            r += 9;
        }
        r = SkipCall(code, PushImm(code, r));
        if (!code.At(r, {0x59, 0x50}))
            return p;
        r = LocalRecordPointer(code, r + 2);
        if (!code.At(r, {0x8A, 0x87, -1,   -1,   0x2A, 0xE4, 0x8B, 0xC8, 0x2B, 0x46, -1,
                         0x8B, 0xC8, 0x58, 0x3B, 0xC1, 0x7F, -1,   0xE9, -1,   -1}))
            return p;
        // The resistance is not an immediate but the displacement in MOV AL,[BX+d16]: it selects
        // which byte of the record is compared. With the W7 bias of 154, resistance 2 stands in
        // the code as 156; in W6 it is 150.
        resistanceAt = r + 2;
        r = SkipCall(code, PushImm(code, r + 21));
        if (!code.At(r, {0x59}))
            return p;
        std::vector<const std::uint8_t*> found;
        // The table must give between one and ten cases. Its search starts behind the POP CX that
        // was just checked.
        if (!ResolveSwitchJumpTable(code.begin, code.end, r + 1, found, nullptr) || found.empty() ||
            int(found.size()) > kMaxEntries)
            return p;
        for (const std::uint8_t* c : found)
            cases.push_back(const_cast<Pos>(c));
        form = kRandomResistance | kRandomTargets | affects.flags;
    }
    // Writing goes through the record's own entries; a code with more cases than it has is not this form.
    if (write && int(cases.size()) > EntryCount())
        return p;
    kind = kEffectRandom;
    const int resistanceBias = code.w6 ? 148 : 154;
    if (write) {
        if ((form & kRandomResistance) && resistanceAt)
            WriteImmWord(resistanceAt, resistance + resistanceBias);
    } else {
        flags |= form;
        if ((form & kRandomResistance) && resistanceAt)
            resistance = std::uint8_t(ReadImmWord(resistanceAt) - resistanceBias);
        // Reading starts with fresh entries, one per case. Writing keeps the existing ones, as
        // they hold the values to be written.
        entries.assign(cases.size(), W7SpellEffect());
    }
    if (form & kRandomTargets)
        TransferAffects(code, affects, *this, form, write);
    Pos branchEnd = nullptr;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        W7SpellEffect& entry = entries[i];
        // The kind is reset on writing too, because the matchers refuse an effect that is already
        // decided. The first one that fits sets it again and the following calls then do nothing.
        entry.kind = kEffectUndecoded;
        if (form & kRandomTargets)
            entry.flags |= kParentTargets;
        entry.MatchHarmful(code, cases[i], write);
        entry.MatchBaleful(code, cases[i], write);
        Pos after = entry.MatchHarmfulBaleful(code, cases[i], write);
        if (i == 1)
            branchEnd = after;
    }
    return (form & kRandomResistance) ? result : branchEnd;
}

std::uint8_t* W7SpellEffect::MatchShielding(SpellCodeContext& code, std::uint8_t* p, bool write) {
    if (kind != kEffectUndecoded || !p)
        return p;
    ScaledLocalSlot factor;
    Pos end = nullptr;
    Pos q = PushImm(code, p);
    if (code.At(q, {0xA1, -1, -1, 0xD1, 0xE0, 0x8B, 0xD8, 0x8B, 0x9F, -1, -1, 0x8A, 0x87, -1, -1, 0x2A, 0xE4,
                    0x50})) {
        // The 18 bytes end in a PUSH AX, so with the immediate and the scaled local three words
        // are pushed, which makes 6 bytes to clean up.
        q = CallAndCleanup(code, ScaledLocal(code, q + 18, true, &factor), 6);
        end = code.Offset(q, 16);
    } else {
        q = ScaledLocal(code, p, false);
        if (!code.At(q, {0x01, 0x06, -1, -1}))
            return p;
        q = PushImm(code, q + 4);
        if (!code.At(q, {0xFF, 0x36, -1, -1}))
            return p;
        // The scaled local occurs twice in this shape. The factor is taken from the pushed one;
        // the one added to memory before it is matched without noting its place.
        end = CallAndCleanup(code, ScaledLocal(code, q + 4, true, &factor), 6);
    }
    if (!end)
        return p;
    kind = kEffectShielding;
    if (write)
        WriteScaledLocalFactor(code, factor, shieldingFactor);
    else
        shieldingFactor = std::uint8_t(factor.factor);
    return end;
}

// Matches a scaled local added to a word in memory (01 06). The factor is the single operand and
// is rewritten in place.
std::uint8_t* W7SpellEffect::MatchAdventuring(SpellCodeContext& code, std::uint8_t* p, bool write) {
    if (kind != kEffectUndecoded || !p)
        return p;
    ScaledLocalSlot factor;
    Pos q = ScaledLocal(code, p, false, &factor);
    if (!code.At(q, {0x01, 0x06, -1, -1}))
        return p;
    kind = kEffectAdventuring;
    if (write)
        WriteScaledLocalFactor(code, factor, adventuringFactor);
    else
        adventuringFactor = factor.factor;
    return q + 4;
}

// These forms have no operands to edit, so there is no write switch: a match sets the kind and who
// is affected, and returns the end of the recognised opening.
std::uint8_t* W7SpellEffect::MatchCurative(SpellCodeContext& code, std::uint8_t* p) {
    if (kind != kEffectUndecoded || !p)
        return p;
    Pos q = p;
    std::uint32_t affects = kAffectsOne;
    // Storing a constant in a local and jumping at once is the start of a counted loop, here taken
    // as going over the group.
    if (code.At(p, {0xC7, 0x46, -1, -1, -1, 0xEB, -1})) {
        q = p + 7;
        affects = kAffectsGroup;
    }
    static const std::initializer_list<int> kShapes[4] = {
        {0xB8, 0x2C, 0x00, 0xF7, 0x6E, -1, 0x8B, 0xF0, 0x8B, 0x46, -1,   0xD1,
         0xE0, 0x8B, 0xD8, 0x8B, 0x9F, -1, -1,   0x8A, 0x40, -1,   0x2A, 0xE4},
        {0x83, 0x7E, -1,   0x00, 0x75, -1,   0xB8, -1, -1,   0xF7, 0x6E, -1,   0x50, 0xB8, -1, -1,   0xF7,
         0x6E, -1,   0x8B, 0xD8, 0x8A, 0x87, -1,   -1, 0x2A, 0xE4, 0x8B, 0xD0, 0xB9, -1,   -1, 0x2B, 0xC8},
        {0x83, 0x7E, -1,   0x00, 0x74, -1,   0xE9, -1,   -1, 0xB8, 0x2C,
         0x00, 0xF7, 0x6E, -1,   0x8B, 0xF0, 0x8B, 0x46, -1, 0xD1, 0xE0},
        {0xC7, 0x46, -1,   -1, -1,   0x8B, 0x46, -1,   0x3D, -1,   -1, 0x74, -1,   0x3D,
         -1,   -1,   0x74, -1, 0x3D, -1,   -1,   0x74, -1,   0x3D, -1, -1,   0x74, -1},
    };
    for (const auto& shape : kShapes)
        if (code.At(q, shape)) {
            kind = kEffectCurative;
            flags |= affects;
            return q + shape.size();
        }
    return p;
}

std::uint8_t* W7SpellEffect::MatchBeneficial(SpellCodeContext& code, std::uint8_t* p) {
    if (kind != kEffectUndecoded || !p)
        return p;
    if (code.At(p, {0xB8, -1, -1,   0xF7, 0x2E, -1,   -1,   0x8B, 0xF0, 0xA1,
                    -1,   -1, 0xD1, 0xE0, 0x8B, 0xD8, 0x8B, 0x9F, -1,   -1})) {
        kind = kEffectBeneficial;
        flags |= kAffectsCaster;
        return p + 20;
    }
    Pos q = p;
    std::uint32_t affects = 0;
    if (code.At(q, {0x83, 0x7E, -1, -1, 0x75, -1})) {
        q += 4;
        // Matching continues at the target of the jump, not behind it, so the skipped code is not
        // examined.
        q = JumpIf(code, q, kJnz);
    }
    // Computes (v - 1) / n + 1, which rounds a positive quotient up: 7 with n = 3 gives 3, and 6
    // gives 2.
    if (code.At(q, {0x8B, 0x46, -1, 0x48, 0xB9, -1, -1, 0x99, 0xF7, 0xF9, 0x40, 0x89, 0x46, -1})) {
        q += 14;
        affects = kAffectsOne;
    }
    if (code.At(q, {0xC7, 0x46, -1, -1, -1})) {
        q += 5;
        // A short jump after the store marks the loop over the group and replaces the single
        // target noted above. A store without the jump leaves the earlier choice alone.
        if (code.At(q, {0xEB, -1})) {
            q += 2;
            affects = kAffectsGroup;
        }
    }
    Pos end = RecordElementPointer(code, q);
    if (!end && code.At(q, {0xB8, -1, -1, 0x50}))
        end = RecordElementPointer(code, q + 4);
    if (!end)
        return p;
    kind = kEffectBeneficial;
    flags |= affects;
    return end;
}

std::uint8_t* W7SpellEffect::MatchCloud(SpellCodeContext& code, std::uint8_t* p, const CloudTable& clouds,
                                        bool write) {
    if (!code.At(p, {0x8B, 0x46, -1,   0xD1, 0xE0, 0x8B, 0xD8, 0x8B, 0x9F, -1, -1,   0x8A, 0x87,
                     -1,   -1,   0x2A, 0xE4, 0x89, 0x46, -1,   0x3B, 0x46, -1, 0x7D, -1}))
        return p;
    // The displacement of the table byte names the cloud slot: 405 gives slot 3. Values outside
    // the table are refused before it is indexed.
    int slot = int(vl::LoadU16(p + 13)) - 402;
    Pos resume = code.Offset(p, 58);
    if (slot < 0 || slot >= int(clouds.entries.size()) || !resume)
        return p;
    Imm text;
    Pos q = PushImm(code, PushImm(code, clouds.entries[std::size_t(slot)]), &text.at);
    q = CallAndCleanup(code, q, 4);
    if (!q)
        return p;
    if (!write) {
        flags |= kHasCloud;
        cloudSlot = std::uint8_t(slot);
        cloudText = text.Word();
    }
    // The cloud routine repeats the spell's own call; it receives the same values.
    if (kind <= kEffectHarmfulBaleful) {
        // Matching runs on a copy with its kind reset, since the matchers skip a decided effect.
        // On writing, the copy carries this effect's values into the cloud routine; on reading it
        // is dropped, so nothing read there replaces the spell's own values.
        W7SpellEffect copy = *this;
        copy.kind = kEffectUndecoded;
        if (kind == kEffectHarmful)
            copy.MatchHarmful(code, q, write);
        else if (kind == kEffectBaleful)
            copy.MatchBaleful(code, q, write);
        else
            copy.MatchHarmfulBaleful(code, q, write);
    }
    return resume;
}

// Works independently of the kind: it neither tests nor sets it, so it can add to an effect that
// is already decided.
std::uint8_t* W7SpellEffect::MatchHealCaster(SpellCodeContext& code, std::uint8_t* p, bool write) {
    Pos q = ConditionalCallBlock(code, p);
    if (!code.At(q, {0xA1, -1,   -1, 0x89, 0x46, -1, 0xA1, -1,   -1,   0x89, 0x46, -1,
                     0x8B, 0x46, -1, 0xB9, -1,   -1, 0x99, 0xF7, 0xF9, 0x89, 0x46, -1}))
        return p;
    // Offset 16 is the immediate of MOV CX, the divisor of the IDIV that follows. The value
    // written must not be zero, because IDIV faults on a zero divisor.
    Imm divisor{q + 16};
    if (write) {
        divisor.Write(healDivisor);
    } else {
        healDivisor = divisor.Byte();
        flags |= kHasHealCaster;
    }
    return q + 24;
}

// Belongs after the matchers, with p where they stopped. Unless a near jump to the common exit
// stands exactly there, some code was left over and the effect becomes kEffectOther. Only the kind
// changes; values already read stay in the record.
void W7SpellEffect::CheckTail(SpellCodeContext& code, std::uint8_t* p, const std::uint8_t* commonExit) {
    Pos cursor = p;
    Pos target = JumpNear(code, cursor);
    if (!target || target != commonExit)
        kind = kEffectOther;
}
