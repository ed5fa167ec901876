/*
 * Converts between the bytes an item record stores and the values the editor's controls show.
 * Nothing here keeps state between calls; StoreResistanceSlots alone writes through a pointer, and
 * the rest return or hand back values. The decode functions turn a stored value into a list
 * position for display, and their encode partners rebuild it from the user's choice.
 */
#include "w7/editors/ItemEditRules.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <algorithm>

int ClampItemResistancePercent(GameKind game, int percent) {
    return std::clamp(percent, 0, game == GameKind::W6 ? 125 : 150);
}

std::uint8_t EncodeResistanceSlot(int entry, int percent) {
    // Clamping to 150 first keeps the tens at 15 or less, so they fit the low four bits. Entry 3
    // at 57 percent gives 5 | (2 << 4) = 0x25, which decodes as entry 3 at 50 percent.
    const int tens = ClampItemResistancePercent(GameKind::W7Dos, percent) / 10;
    if (entry < 1 || entry > 16 || tens == 0)
        return 0;
    return std::uint8_t(tens | ((entry - 1) << 4));
}

void DecodeResistanceSlot(std::uint8_t slot, int& entry, int& percent) {
    percent = (slot & 0x0F) * 10;
    entry = percent == 0 ? 0 : (slot >> 4) + 1;
}

void StoreResistanceSlots(std::uint8_t* slots, std::uint8_t first, std::uint8_t second) {
    slots[0] = first != 0 ? first : second;
    slots[1] = first != 0 ? second : 0;
}

int GetSpecialPowerLastMisc(GameKind game) {
    return game == GameKind::W6 ? 13 : 19;
}

int GetSpecialPowerSkillBase(GameKind game) {
    return game == GameKind::W6 ? 14 : 49;
}

// The code ranges follow one another: 1 to 8 attributes, 9 and 10 combat aptitudes, from 11
// miscellaneous, from the skill base skills. In W7 code 52 is therefore skill 3, and code 30 is
// miscellaneous with index -1.
SpecialPowerChoice DecodeSpecialPower(GameKind game, int code) {
    const int attributes = kSpecialPowerAttributeCount;
    const int skillBase = GetSpecialPowerSkillBase(game);
    SpecialPowerChoice choice;
    if (code <= 0)
        return choice;
    if (code <= attributes) {
        choice.group = SpecialPowerGroup::Attribute;
        choice.listIndex = code - 1;
    } else if (code < kSpecialPowerFirstMisc) {
        choice.group = SpecialPowerGroup::CombatAptitude;
        choice.listIndex = code - attributes - 1;
    } else if (code < skillBase) {
        choice.group = SpecialPowerGroup::Miscellaneous;
        // Codes between the last miscellaneous power and the skills name nothing the list offers.
        choice.listIndex = code <= GetSpecialPowerLastMisc(game) ? code - kSpecialPowerFirstMisc : -1;
    } else {
        choice.group = SpecialPowerGroup::Skill;
        choice.skill = code - skillBase;
    }
    return choice;
}

int EncodeSpecialPower(GameKind game, const SpecialPowerChoice& choice, int current) {
    int code = 0;
    switch (choice.group) {
    case SpecialPowerGroup::None:
        return 0;
    case SpecialPowerGroup::Skill:
        code = GetSpecialPowerSkillBase(game) + choice.skill;
        break;
    case SpecialPowerGroup::Attribute:
        code = choice.listIndex + 1;
        break;
    case SpecialPowerGroup::CombatAptitude:
        code = choice.listIndex + kSpecialPowerAttributeCount + 1;
        break;
    case SpecialPowerGroup::Miscellaneous:
        code = choice.listIndex + kSpecialPowerFirstMisc;
        break;
    }
    // With no list entry, the code computed above is meaningless, so the stored one survives
    // opening and confirming the choice.
    if (choice.group != SpecialPowerGroup::Skill && choice.listIndex < 0)
        return current;
    return code & 0xFF;
}

std::wstring FormatCurioText(int curio, const std::wstring& assaySkill) {
    // Both divisions round up, and the clamp keeps at least 1 for a curio of 0. A curio of 7 shows
    // 35, 3 and 4.
    const int identify = std::clamp((curio + 2) / 3, 1, 5000);
    const int recharge = std::clamp((curio + 1) / 2, 1, 5000);
    return vl::FormatW(LoadResString(kIdsCurio), assaySkill.c_str(), curio * 5, identify, recharge);
}

int StoreSignedByte(int typed) {
    // A typed 200 becomes -56, and 300 becomes 44.
    return int(std::int8_t(std::uint8_t(typed & 0xFF)));
}
