/*
 * Compares two records of a character field by field and collects the control ids of the values
 * that differ. ComputeSaveChanges takes its offsets from the game's layout and sets a page bit
 * when a block of comparisons has made the id list longer, so moving a comparison in or out of a
 * block changes which tab is marked. The small comparison functions decide what counts as a
 * difference where raw bytes would mislead, such as in a hand that does not attack.
 */
#include "w7/saves/SaveChangeHighlights.h"

#include "platform/ByteOrder.h"
#include "w7/saves/SaveFormats.h"

#include <cstring>
#include <set>

using saves::CharacterLayout;
using saves::SaveCharacterLayout;

namespace {

int S8(const std::uint8_t* r, int offset) {
    return std::int8_t(r[offset]);
}
int S16(const std::uint8_t* r, int offset) {
    return std::int16_t(vl::LoadU16(r + offset));
}
std::uint32_t U32(const std::uint8_t* r, int offset) {
    return vl::LoadU32(r + offset);
}

// Offsets of the hand blocks of a record: dice, attack description, miss-chance modifier and, in W7, the
// initiative modifier and the slain monster type.
struct HandOffsets {
    int dice, description, miss, initiative, slay;
};
// The two hands split handsSize evenly, so hand 1 starts handsSize / 2 bytes after hand 0. A field
// the layout lacks stays kNoField instead of turning into a plausible offset once the base is
// added.
HandOffsets Hand(bool w6, int hand) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    const int base = L.hands + hand * (L.handsSize / 2);
    auto at = [base](int field) { return field == saves::kNoField ? saves::kNoField : base + field; };
    return {at(L.handDice), at(L.handDescription), at(L.handMiss), at(L.handInitiative), at(L.handSlay)};
}

} // namespace

// The any-change bit wins over the bright bit: with both set, a difference is orange whatever its
// direction. Otherwise 5 to 7 gives kGoodGreen, or kRiseGreen with the bright bit.
Colour CompareSaveColour(std::int64_t previous, std::int64_t current, Colour defaultColour, int mode) {
    if (mode & kCompareAnyChange)
        return previous != current ? kChangeOrange : defaultColour;
    if (previous < current)
        return (mode & kCompareBright) ? kRiseGreen : kGoodGreen;
    if (previous > current)
        return (mode & kCompareBright) ? kFallRed : kBadRed;
    return defaultColour;
}

bool SkillsDiffer(const std::uint8_t* a, const std::uint8_t* b, bool w6, int first, int count) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    // A range that starts outside the skill table counts as unchanged, and one running past its
    // end is cut: with 30 skills, first 24 and count 10 compares 6 bytes.
    if (first < 0 || count <= 0 || first >= L.skills)
        return false;
    count = std::min(count, L.skills - first);
    return std::memcmp(a + L.skillBytes + first, b + L.skillBytes + first, std::size_t(count)) != 0;
}

bool AttackFlagsDiffer(int previousAttacks, int currentAttacks, const std::uint8_t* previousDescription,
                       const std::uint8_t* currentDescription) {
    static const std::uint8_t kEmpty[8] = {};
    const std::uint8_t* a = previousAttacks ? previousDescription : kEmpty;
    const std::uint8_t* b = currentAttacks ? currentDescription : kEmpty;
    return std::memcmp(a, b, 8) != 0;
}

bool HandValuesDiffer(int previousAttacks, int currentAttacks, std::int64_t previousValue,
                      std::int64_t currentValue) {
    // The value stored for a hand without attacks is ignored. If only one record attacks, its
    // value is tested against zero: attacks 0 then 2 with values 9 then 5 differ because of the 5,
    // while 9 then 0 do not.
    if (previousAttacks == 0 && currentAttacks == 0)
        return false;
    if (previousAttacks > 0 && currentAttacks > 0)
        return previousValue != currentValue;
    return previousAttacks != 0 ? previousValue != 0 : currentValue != 0;
}

int NormalizeSlay(int slay) {
    // The swap matters when only one record's hand attacks, since HandValuesDiffer then tests that
    // value against zero: a hand that starts attacking with slay 50 gives 0 and no mark.
    return slay == 50 ? 0 : slay == 0 ? 50 : slay;
}

const SkillGroupRange* GetSkillGroupRanges(bool w6) {
    // The ranges adjoin without gaps, covering 30 skills in W6 and 34 in W7, and pair by position
    // with groupIds in ComputeSaveChanges.
    static const SkillGroupRange kW6[4] = {{0, 10}, {10, 7}, {17, 5}, {22, 8}};
    static const SkillGroupRange kW7[4] = {{0, 10}, {10, 8}, {18, 6}, {24, 10}};
    return w6 ? kW6 : kW7;
}

SaveChanges ComputeSaveChanges(const std::uint8_t* p, const std::uint8_t* c, bool w6,
                               const SaveChangeContext& context) {
    SaveChanges out;
    if (!p || !c)
        return out;
    const SaveCharacterLayout& L = CharacterLayout(w6);
    std::vector<int>& ids = out.ids;
    auto mark = [&](bool differs, int id) {
        if (differs)
            ids.push_back(id);
    };
    auto bytesDiffer = [&](int offset, int size) {
        return std::memcmp(p + offset, c + offset, std::size_t(size)) != 0;
    };
    auto byteDiffers = [&](int offset) { return p[offset] != c[offset]; };

    mark(byteDiffers(L.race), 1254);
    mark(byteDiffers(L.playerClass), 1256);
    mark(byteDiffers(L.sex), 1255);
    const int points[][2] = {{L.hitPoints, 1109},     {L.stamina, 1153},     {L.load, 1158},
                             {L.hitPoints + 2, 1111}, {L.stamina + 2, 1173}, {L.load + 2, 1174}};
    for (const auto& [offset, id] : points)
        mark(S16(p, offset) != S16(c, offset), id);
    mark(bytesDiffer(L.attributes, 8), 1250);
    // The offset test comes first, so kNoField is never used as an offset in a layout without base
    // resistances.
    mark(bytesDiffer(L.resistances, 14) ||
             (L.baseResistances != saves::kNoField && bytesDiffer(L.baseResistances, 14)),
         1259);
    mark(bytesDiffer(L.unnamed, L.unnamedSize) || bytesDiffer(L.manaPoints, 24), 1257);
    const SkillGroupRange* groups = GetSkillGroupRanges(w6);
    const int groupIds[4] = {1246, 1247, 1248, 1249};
    for (int g = 0; g < 4; ++g)
        mark(SkillsDiffer(p, c, w6, groups[g].first, groups[g].count), groupIds[g]);
    mark(byteDiffers(L.rank), 1168);
    mark(S16(p, L.level) != S16(c, L.level), 1154);
    mark(byteDiffers(L.previousLevel), 1147);
    if (U32(p, L.experience) != U32(c, L.experience)) {
        ids.push_back(1080);
        ids.push_back(1081);
    }
    const int regen = L.regeneration;
    // Only the net of the two signed bytes counts: 3 and 1 turning into 2 and 0 still nets 2 and
    // marks nothing.
    mark(S8(p, regen) - S8(p, regen + 1) != S8(c, regen) - S8(c, regen + 1), 1079);
    mark(S16(p, L.live) != S16(c, L.live), 1150);
    // Only a change of the whole quotient counts: 7299 to 7300 goes from 19 to 20 and marks, 7300
    // to 7400 stays at 20 and does not.
    mark(U32(p, L.age) / 365 != U32(c, L.age) / 365, 1151);
    mark(U32(p, L.kills) != U32(c, L.kills), 1082);
    mark(U32(p, L.gold) != U32(c, L.gold), 1855);
    mark(byteDiffers(L.recovery), 1084);
    mark(byteDiffers(L.recovery + 1), 1085);
    const int conditionIds[10] = {1261, 1262, 1263, 1264, 1265, 1266, 1267, 1268, 1269, 1293};
    for (int i = 0; i < 10; ++i)
        mark(byteDiffers(L.conditions + i), conditionIds[i]);
    mark(byteDiffers(L.state), 1294);

    // Combat Info.
    std::size_t before = ids.size();
    // The total can hold still while its parts move: base 5 to 4 with shield 0 to 1 and the rest
    // unchanged marks 1155 and 1156 but not 3221.
    auto armour = [&](const std::uint8_t* r) {
        return S8(r, L.armour) + S8(r, L.armour + 1) + S8(r, L.armour + 2) + GetSaveLoadCategory(r, w6);
    };
    mark(armour(p) != armour(c), 3221);
    mark(byteDiffers(L.armour), 1155);
    mark(byteDiffers(L.armour + 1), 1156);
    mark(byteDiffers(L.armour + 2), 1157);
    // Without the patch the bonus shifts all five values, so misc going from 0 to -1 alone marks
    // 1162 to 1166 although their stored bytes are unchanged.
    auto bonus = [&](const std::uint8_t* r) {
        return context.antiPenetrationPatch
                   ? 0
                   : S8(r, L.armour + 1) + S8(r, L.armour + 2) + GetSaveLoadCategory(r, w6);
    };
    for (int i = 0; i < 5; ++i)
        mark(S8(p, L.armour + 3 + i) + bonus(p) != S8(c, L.armour + 3 + i) + bonus(c), 1162 + i);
    const int iconIds[9] = {1298, 1306, 1307, 1301, 1302, 1303, 1304, 1305, 1300};
    const int bothP = GetBothHandsItem(p, w6), bothC = GetBothHandsItem(c, w6);
    for (int icon = 0; icon < 9; ++icon) {
        // The slot of an icon depends on the record's own both-hands item, so it is worked out for
        // each record separately.
        const int slotP = GetSlotForIcon(icon, bothP), slotC = GetSlotForIcon(icon, bothC);
        // Icon 8 is compared as soon as either record has an item of type 11 there, so gaining one
        // and losing one both count.
        if (icon == 8 && GetEquippedItemType(p, w6, slotP) != 11 && GetEquippedItemType(c, w6, slotC) != 11)
            continue;
        mark(GetEquippedItem(p, w6, slotP) != GetEquippedItem(c, w6, slotC), iconIds[icon]);
    }
    mark(byteDiffers(L.initiative), 1097);
    mark(byteDiffers(L.missChance), 1284);
    mark(byteDiffers(L.attacks), 1118);
    mark(byteDiffers(L.swings), 1123);

    SaveHandsSummary hp, hc;
    GetSaveHandsSummary(p, w6, context.hands, hp);
    GetSaveHandsSummary(c, w6, context.hands, hc);
    mark(hp.primaryAttacks != hc.primaryAttacks, 1296);
    mark(hp.primarySwings != hc.primarySwings, 1124);
    mark(hp.secondaryAttacks != hc.secondaryAttacks, 1297);
    mark(hp.secondarySwings != hc.secondarySwings, 1125);
    // Both hands compare the same fields, each under its own ids; a value counts only where the hand attacks.
    struct HandIds {
        int flags, item, dice, modes, miss, slay, initiative;
    };
    auto markHand = [&](int hand, int attacksP, int attacksC, bool itemChanged, int missAttacksP,
                        int missAttacksC, const HandIds& id) {
        const HandOffsets h = Hand(w6, hand);
        mark(AttackFlagsDiffer(attacksP, attacksC, p + h.description, c + h.description), id.flags);
        mark(itemChanged, id.item);
        mark(HandValuesDiffer(attacksP, attacksC, U32(p, h.dice), U32(c, h.dice)), id.dice);
        mark(HandValuesDiffer(attacksP, attacksC, GetSaveHandAttackModes(p, w6, hand, hp),
                              GetSaveHandAttackModes(c, w6, hand, hc)),
             id.modes);
        mark(HandValuesDiffer(missAttacksP, missAttacksC, S8(p, h.miss), S8(c, h.miss)), id.miss);
        if (!w6) {
            mark(HandValuesDiffer(attacksP, attacksC, NormalizeSlay(p[h.slay]), NormalizeSlay(c[h.slay])),
                 id.slay);
            mark(HandValuesDiffer(attacksP, attacksC, S8(p, h.initiative), S8(c, h.initiative)),
                 id.initiative);
        }
    };
    // The primary hand's miss chance shows for a ranged weapon as though it made one attack.
    auto rangedOr = [](const SaveHandsSummary& s) {
        // The count becomes 1 when 0x100 is set and 0x20 is clear, even with no attacks, so a
        // changed miss byte still marks 1275.
        return (s.primaryFlags & 0x100) && !(s.primaryFlags & 0x20) ? 1 : s.primaryAttacks;
    };
    markHand(0, hp.primaryAttacks, hc.primaryAttacks,
             hp.primaryItem != hc.primaryItem || hp.primaryCharges != hc.primaryCharges, rangedOr(hp),
             rangedOr(hc), {1258, 1279, 1271, 1273, 1275, 1299, 1277});
    markHand(1, hp.secondaryAttacks, hc.secondaryAttacks,
             hp.secondaryItem != hc.secondaryItem || hp.secondaryCharges != hc.secondaryCharges,
             hp.secondaryAttacks, hc.secondaryAttacks, {1260, 1280, 1272, 1274, 1276, 1308, 1278});
    // This covers the ids added since the count was taken; the mana ids below come after the test
    // and set no page bit.
    if (ids.size() > before)
        out.pages |= kPageCombatInfo;

    const int regenIds[6] = {1152, 1167, 1169, 1170, 1171, 1172};
    for (int i = 0; i < 6; ++i)
        mark(byteDiffers(L.manaRegen + i), regenIds[i]);
    if (context.sameCharacterCount)
        mark(context.previousPartyGold != context.currentPartyGold, 1083);

    before = ids.size();
    // Asked in both directions, so a change reported from only one side still marks the list.
    mark(InventoryListChanged(c, p, false, w6) || InventoryListChanged(p, c, false, w6), 1317);
    mark(InventoryListChanged(c, p, true, w6) || InventoryListChanged(p, c, true, w6), 1318);
    if (ids.size() > before)
        out.pages |= kPageInventory;

    before = ids.size();
    mark(bytesDiffer(L.attitudeBytes, L.attitudes), 1292);
    if (ids.size() > before)
        out.pages |= kPageNpcAttitudes;
    return out;
}

int GetInventoryRowChange(const std::uint8_t* current, const std::uint8_t* previous, int slot, bool w6) {
    const SaveCharacterLayout& L = CharacterLayout(w6);
    if (slot < 0 || slot >= L.inventorySlots)
        return 31;
    // One set for the whole loop lets earlier rows claim their matches first, so the result has to
    // be built up from slot 0: row 3 takes four calls and returns the flags of the last.
    std::set<int> matched;
    int flags = 31;
    for (int s = 0; s <= slot; ++s)
        flags = FindInventoryMatch(current, previous, s, w6, matched);
    return flags;
}
