/*
 * Finds the jump tables of the spell code in a DOS overlay image by searching for masked byte
 * patterns, then hands each spell's case position to the matchers of W7SpellEffect. LoadSpellCode
 * locates the spell switch and the cloud cases before it touches a caller's record, then passes
 * one position through the matchers in a fixed order, each continuing where the last one stopped.
 * SaveSpellCode finds a different switch in the out-of-combat copy and writes three kinds of
 * effect there. Both take a matcher that returns the position it was given as having recognised
 * nothing.
 */
#include "w7/programs/SpellCode.h"

#include "w7/programs/ProgramFiles.h"
#include "w7/programs/W7SpellEffect.h"

#include "platform/ByteOrder.h"

namespace {

using Pos = std::uint8_t*;

constexpr int kAnchorLength = 14;
// ?? bytes are wildcards (mask 0).
const std::uint8_t kSwitchAnchors[3][kAnchorLength] = {
    {0x2B, 0xCA, 0x58, 0x03, 0xC1, 0x89, 0x46, 0x00, 0x8B, 0x46, 0x00, 0xE9, 0x00, 0x00},
    {0x8B, 0x5E, 0x00, 0x03, 0x07, 0x89, 0x46, 0x00, 0x8B, 0x46, 0x00, 0xE9, 0x00, 0x00},
    {0x03, 0x0F, 0x8B, 0xC1, 0x90, 0x89, 0x46, 0x00, 0x8B, 0x46, 0x00, 0xE9, 0x00, 0x00},
};
const std::uint8_t kSwitchAnchorMasks[3][kAnchorLength] = {
    {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0},
    {1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0},
};

// The near jump (E9) sits at index 25 here and at index 19 in the W7 pattern. BuildCloudTable adds
// these numbers to the start of the match, so they must change together with the patterns.
const std::uint8_t kW6CloudAnchor[28] = {0xB8, 0, 0, 0x50, 0xFF, 0x36, 0, 0,    0xE8, 0,    0, 0x83, 0xC4, 0,
                                         0xB8, 0, 0, 0x50, 0xE8, 0,    0, 0x59, 0x8B, 0x46, 0, 0xE9, 0,    0};
const std::uint8_t kW6CloudMask[28] = {1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0,
                                       1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0};
const std::uint8_t kW7CloudAnchor[22] = {0xB8, 0,    0, 0x50, 0xE8, 0,    0,    0x59, 0xB8, 0, 0,
                                         0x50, 0xE8, 0, 0,    0x59, 0x8B, 0x46, 0,    0xE9, 0, 0};
const std::uint8_t kW7CloudMask[22] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0};

// SaveSpellCode relies on the near jump being at index 11 here and at index 9 in the W7 pattern.
const std::uint8_t kW6OutOfCombatAnchor[14] = {0x55, 0x8B, 0xEC, 0x83, 0,    0, 0x57,
                                               0x56, 0x8B, 0x46, 0,    0xE9, 0, 0};
const std::uint8_t kW6OutOfCombatMask[14] = {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 0, 0};
const std::uint8_t kW7OutOfCombatAnchor[22] = {0xB8, 0,    0, 0xE8, 0,    0,    0x8B, 0x46, 0,    0xE9, 0,
                                               0,    0xB8, 0, 0,    0xF7, 0x6E, 0,    0x01, 0x06, 0,    0};
const std::uint8_t kW7OutOfCombatMask[22] = {1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0,
                                             0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0};

// Spells whose code is known to have a form of its own that this program does not decode.
bool IsKnownOther(bool w6, int spell) {
    if (w6)
        return spell == 28 || spell == 54;
    return spell == 35 || spell == 64 || spell == 100;
}

std::int16_t Word(const Pos p) {
    return std::int16_t(vl::LoadU16(p));
}

// A position by offset from the image start, or null outside it.
Pos At(const SpellCodeContext& code, std::ptrdiff_t offset) {
    // The end position itself is refused, unlike in SpellCodeContext::Offset, so a result has at
    // least one byte to read.
    return offset >= 0 && offset < code.end - code.begin ? code.begin + offset : nullptr;
}

// cases[i] is where the code of spell i starts; a spell without a case of its own has the
// commonExit position there.
struct SpellSwitch {
    Pos entry = nullptr;      // just after the anchor's jump
    Pos commonExit = nullptr; // the switch's default case
    std::vector<Pos> cases;
};

// Follows the anchor's jump to the dispatch code at t. The table of spellCount words ends exactly
// where t begins, so a wrong spellCount shifts every case. On false the result may be partly
// filled.
bool FindSpellSwitch(const SpellCodeContext& code, int spellCount, SpellSwitch& result) {
    Pos after = nullptr;
    for (int choice = 0; choice < (code.w6 ? 3 : 1) && !after; ++choice)
        after = FindBytes(code.begin, code.end, kSwitchAnchors[choice], kSwitchAnchorMasks[choice],
                          kAnchorLength, true);
    if (!after)
        return false;
    // The search returned the position past the pattern, so the two bytes before it are the jump's
    // distance, which counts from that same position.
    Pos t = At(code, (after - code.begin) + Word(after - 2));
    if (!code.Has(t, 5) || t - code.begin < 2 * std::ptrdiff_t(spellCount))
        return false;
    // The byte at t + 4 is taken as an unsigned distance from t + 5, so the default case can lie
    // only forward of the dispatch code.
    Pos d = code.Offset(t, 5 + t[4]);
    if (!d || d - code.begin < 2)
        return false;
    const int base = Word(d - 2);
    Pos table = t - 2 * spellCount;
    result.entry = after;
    result.commonExit = d;
    result.cases.clear();
    for (int i = 0; i < spellCount; ++i) {
        // Table words are addresses in the code's own numbering, and base is the table's address
        // in it, so only the difference matters: with base 0x1200, a word 0x1000 puts the case
        // 0x200 bytes before the table.
        Pos c = At(code, (table - code.begin) + Word(table + 2 * i) - base);
        if (!c)
            return false;
        result.cases.push_back(c);
    }
    return true;
}

bool BuildCloudTable(const SpellCodeContext& code, CloudTable& clouds) {
    clouds.entries.clear();
    if (code.w6) {
        Pos anchor = FindBytes(code.begin, code.end, kW6CloudAnchor, kW6CloudMask, 28, false);
        if (!anchor)
            return false;
        Pos cursor = anchor + 25;
        Pos t = JumpNear(code, cursor);
        if (!t)
            return false;
        // W6 has a chain of tests instead of a table: three near jumps 8 bytes apart, then a short
        // jz at 27. The order of the entries is the order of the tests.
        for (int offset : {5, 13, 21}) {
            Pos jump = code.Offset(t, offset);
            Pos target = jump ? JumpNear(code, jump) : nullptr;
            if (!target)
                return false;
            clouds.entries.push_back(target);
        }
        Pos jz = code.Offset(t, 27);
        Pos target = jz ? JumpIf(code, jz, kJz) : nullptr;
        if (!target)
            return false;
        clouds.entries.push_back(target);
        return true;
    }
    Pos anchor = FindBytes(code.begin, code.end, kW7CloudAnchor, kW7CloudMask, 22, false);
    std::vector<const std::uint8_t*> cases;
    if (!anchor || !ResolveSwitchJumpTable(code.begin, code.end, anchor + 19, cases, nullptr))
        return false;
    for (const std::uint8_t* c : cases)
        clouds.entries.push_back(const_cast<Pos>(c));
    return true;
}

} // namespace

// Returns 0 even when a write was refused, so a writing caller must also look at code.refused.
std::uint32_t LoadSpellCode(SpellCodeContext& code, W7SpellEffect* effects, int spellCount, bool write) {
    if (spellCount < 0 || spellCount > kSpellEffectSlots)
        return kSpellCodeMissing;
    SpellSwitch spells;
    if (!FindSpellSwitch(code, spellCount, spells))
        return kSpellCodeMissing;
    W7SpellEffect probe;
    // Only a test: the probe's findings are dropped, and reading changes nothing.
    if (probe.MatchSetUpCall(code, spells.entry, false) == spells.entry)
        return kSpellCodeMissing;
    CloudTable clouds;
    if (!BuildCloudTable(code, clouds))
        return kSpellCodeMissing;
    for (int i = 0; i < spellCount; ++i) {
        W7SpellEffect& effect = effects[i];
        Pos p = spells.cases[std::size_t(i)];
        if (p == spells.commonExit) {
            effect.kind = kEffectNonCombat;
            continue;
        }
        // Writing keeps the edited fields and resets only the kind, which the matchers then
        // establish again; reading starts from an empty record.
        if (write)
            effect.kind = kEffectUndecoded;
        else
            effect = W7SpellEffect();
        // Each call gets the position the one before it returned, so the order here is the order
        // in which the parts must follow each other in the code.
        p = effect.MatchSetUpCall(code, p, write);
        p = effect.MatchHarmful(code, p, write);
        p = effect.MatchBaleful(code, p, write);
        p = effect.MatchHarmfulBaleful(code, p, write);
        p = effect.MatchSummoning(code, p);
        p = effect.MatchImpeding(code, p, write);
        p = effect.MatchRestorative(code, p, i, write);
        p = effect.MatchRandom(code, p, write);
        if (effect.kind == kEffectUndecoded) {
            // These forms are alternatives for the same position: each is tried only if the one
            // before it left p where it was.
            if (effect.MatchShielding(code, p, write) == p && effect.MatchAdventuring(code, p, write) == p &&
                effect.MatchCurative(code, p) == p)
                effect.MatchBeneficial(code, p);
            // The list counts only for a spell that no matcher recognised; a listed spell that
            // does match keeps its kind.
            if (effect.kind == kEffectUndecoded && IsKnownOther(code.w6, i))
                effect.kind = kEffectOther;
            continue;
        }
        p = effect.MatchCloud(code, p, clouds, write);
        if (effect.MatchHealCaster(code, p, write) != p)
            continue;
        effect.CheckTail(code, p, spells.commonExit);
    }
    return 0;
}

// Cases are written as they are met, so a false return can leave earlier ones already changed in
// the image.
bool SaveSpellCode(SpellCodeContext& code, const W7SpellEffect* effects) {
    std::vector<int> values;
    std::vector<Pos> positions;
    if (code.w6) {
        Pos m = FindBytes(code.begin, code.end, kW6OutOfCombatAnchor, kW6OutOfCombatMask, 14, false);
        Pos cursor = m ? m + 11 : nullptr;
        Pos t = cursor ? JumpNear(code, cursor) : nullptr;
        if (!code.Has(t, 12))
            return false;
        int count = Word(t + 10) - 1;
        // Before t lie count values, count targets and one more word. A stored 21 gives count 20,
        // with the values at t - 82 and the targets at t - 42.
        std::ptrdiff_t valuesAt = (t - code.begin) - 4 * std::ptrdiff_t(count) - 2;
        if (count < 0 || valuesAt < 0)
            return false;
        Pos valueTable = code.begin + valuesAt;
        Pos targetTable = t - 2 * count - 2;
        const int ref = Word(t + 7);
        for (int i = 0; i < count; ++i) {
            values.push_back(Word(valueTable + 2 * i));
            positions.push_back(At(code, valuesAt + Word(targetTable + 2 * i) - ref));
        }
    } else {
        Pos m = FindBytes(code.begin, code.end, kW7OutOfCombatAnchor, kW7OutOfCombatMask, 22, false);
        Pos cursor = m ? m + 9 : nullptr;
        Pos t = cursor ? JumpNear(code, cursor) : nullptr;
        if (!code.Has(t, 6) || t - code.begin < 2)
            return false;
        int count = Word(t + 1) - 1;
        // In W7 the tables follow the dispatch code: count values, count targets, then one extra
        // word, which the + 2 covers.
        if (count < 0 || !code.Has(t + 6, 4 * std::ptrdiff_t(count) + 2))
            return false;
        Pos valueTable = t + 6;
        Pos targetTable = valueTable + 2 * count;
        const int w = Word(targetTable + 2 * count);
        Pos shortJump = t - 2;
        Pos s = JumpShort(code, shortJump);
        if (!s)
            return false;
        // The extra word w is the address of s, where the short jump before t leads, and this
        // gives the address of the value table. With w 0x1500 and s 0x300 bytes before the table,
        // ref is 0x1800.
        const std::ptrdiff_t ref = w - (s - valueTable);
        for (int i = 0; i < count; ++i) {
            values.push_back(Word(valueTable + 2 * i));
            positions.push_back(At(code, (valueTable - code.begin) + Word(targetTable + 2 * i) - ref));
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Case values outside the records have nothing to write.
        if (values[i] < 0 || values[i] >= kSpellEffectSlots)
            continue;
        // The matcher works on a copy because the caller's records are const and the kind has to
        // be reset before matching.
        W7SpellEffect scratch = effects[values[i]];
        std::uint32_t stored = scratch.kind;
        if (stored != kEffectShielding && stored != kEffectAdventuring && stored != kEffectRestorative)
            continue;
        Pos p = positions[i];
        if (!p)
            return false;
        scratch.kind = kEffectUndecoded;
        Pos after = stored == kEffectShielding ? scratch.MatchShielding(code, p, true)
                    : stored == kEffectAdventuring
                        ? scratch.MatchAdventuring(code, p, true)
                        : scratch.MatchRestorative(code, p, values[i] & 0xFF, true);
        if (after == p || code.refused)
            return false;
    }
    return true;
}
