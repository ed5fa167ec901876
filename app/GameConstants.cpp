/*
 * Holds the language list and the constants of each game, and looks both up. W6 and W7 start from
 * a common set and fill in their own values, while W8 starts from an empty set. GameConstantsFor
 * builds all three sets on its first call and hands out references to them, with both W7 kinds
 * sharing one. Language lookups work on the fixed table and fall back to the "<Other>" entry or to
 * a value from the caller.
 */
#include "app/GameConstants.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"

namespace {

// Each index must equal the entry's position, because GetLanguageInfo reads by position and
// LanguageIndexFromId returns the field. The string identifiers cannot be computed from the index:
// 2354 belongs to "<Other>", so entry 4 has 2355.
constexpr LanguageInfo kLanguages[kLanguageCount] = {
    {0, 2350, "English_United Kingdom", 1252, 1033},
    {1, 2351, "German_Germany", 1252, 1031},
    {2, 2352, "Russian_Russia", 1251, 1049},
    {3, 2353, "Polish_Poland", 1250, 1045},
    {4, 2355, "Czech_Czech Republic", 1250, 1029},
    {5, 2356, "Danish_Denmark", 1252, 1030},
    {6, 2357, "Dutch_Netherlands", 1252, 1043},
    {7, 2358, "Finnish_Finland", 1252, 1035},
    {8, 2359, "French_France", 1252, 1036},
    {9, 2360, "Greek_Greece", 1253, 1032},
    {10, 2361, "Hungarian_Hungary", 1250, 1038},
    {11, 2362, "Italian_Italy", 1252, 1040},
    {12, 2363, "Japanese_Japan", 932, 1041},
    {13, 2364, "Korean_Korea", 949, 1042},
    {14, 2365, "Norwegian_Norway", 1252, 2068},
    {15, 2366, "Portuguese_Portugal", 1252, 2070},
    {16, 2367, "Slovak_Slovakia", 1250, 1051},
    {17, 2368, "Slovenian_Slovenia", 1250, 1060},
    {18, 2369, "Spanish_Spain", 1252, 3082},
    {19, 2370, "Swedish_Sweden", 1252, 1053},
    {20, 2371, "Turkish_Turkey", 1254, 1055},
    {21, 2372, "Chinese_People's Republic of China", 936, 2052},
    {22, 2373, "Chinese_Taiwan", 950, 1028},
};
// Kept out of kLanguages so that searches by identifier never find it. It still names a code page,
// so game text can be converted for an unlisted language.
constexpr LanguageInfo kOtherLanguage = {kLanguageOther, 2354, nullptr, 1252, 0};

// Regional variants that read as one of the listed languages.
struct LanguageAlias {
    unsigned languageId;
    int index;
};
// Works one way only: 2055 gives index 1, and index 1 gives back 1031.
constexpr LanguageAlias kLanguageAliases[] = {
    {2055, 1}, {3079, 1}, {2057, 0}, {3081, 0}, {4105, 0}, {2060, 8}, {3084, 8},
};

// Marks a gap in the skill maps below, whose largest real index is 40.
constexpr std::uint8_t N = kNoSkill;

GameConstantSet MakeW6W7Common() {
    GameConstantSet c;
    c.professionCount = 14;
    c.raceCount = 11;
    c.resistanceCount = 14;
    c.attackEffectCount = 8;
    c.attackModeCount = 9;
    c.itemTypeCount = 17;
    c.monsterTypeCount = 28;
    c.attributeCount = 8;
    c.factionCount = 10;
    c.specialPowerMiscBase = 11;
    // The values follow the field order of MonsterEditorLimits. The final 0 is spellPowerMax,
    // which MakeW6 and MakeW7 each replace.
    c.monsterEditorLimits = {{-125, 125}, {0, 255}, {-99, 15}, {1, 4}, {1, 4}, {2, 90}, {0, 251}, 0};
    c.monsterTypeNone = 50;
    c.randomIconFallback = 97;
    c.regenWordIndex = 18;
    c.cursedWordIndex = 19;
    c.oneHandWordIndex = 7;
    c.twoHandWordIndex = 8;
    c.psWordIndex = 1;
    c.wordListIndexBase = 10;
    return c;
}

GameConstantSet MakeW6() {
    GameConstantSet c = MakeW6W7Common();
    c.specialAttackCount = 13;
    c.lootEntryCount = 6;
    c.lootFlagCount = 16;
    c.quadrantCount = 12;
    c.mapEventSlotCount = 144;
    c.wallTypeCount = 4;
    c.quadrantIdCount = 8;
    c.lastDisplayFeatureKind = 15;
    c.mapEventIdCount = 80;
    // One past specialPowerMiscLast (13); in W7 the two are far apart (19 and 49), so neither can
    // be derived from the other.
    c.specialPowerSkillBase = 14;
    c.specialPowerMiscLast = 13;
    c.monsterEditorLimits.spellPowerMax = 6;
    // Each pair is the first skill index and the count. Here the groups join without gaps, 0-9,
    // 10-16, 17-21 and 22-29, and the counts add up to skillGroupTotal.
    c.skillGroups = {{{0, 10}, {10, 7}, {17, 5}, {22, 8}}};
    c.skillGroupTotal = 30;
    // The position is the common identifier, the value this game's skill. Identifier 29 is skill
    // 22 here, 24 in W7 and 20 in W8, so indexes of different games must not be mixed.
    c.commonSkillMap = {0,  1,  2,  3, 4, 5, 6,  7,  8,  9,  10, N,  11, 12, 13, 14, 15, 16,
                        N,  N,  N,  N, N, N, 17, 18, 19, 20, 21, 22, 23, N,  24, N,  25, 26,
                        27, 28, 29, N, N, N, N,  N,  N,  N,  N,  N,  N,  N,  N,  N,  N};
    c.pictureTransparentIndex = 8;
    c.smallIconSize = 8;
    c.lootEntryIconA = 51;
    c.lootEntryIconB = 100;
    c.mapIconPicture = 34;
    c.textIconPicture = 50;
    c.internalTextIconPicture = 121;
    c.spellIconPicture = 34;
    c.monsterIconPicture = 86;
    c.entityListIconPicture = 85;
    c.lootIconPicture = 100;
    c.spellRealmIconPicture = 121;
    c.saveViewerIconA = 51;
    c.saveViewerIconB = 2;
    c.saveViewerIconC = 125;
    c.excludedRandomIconA = 37;
    c.excludedRandomIconB = 38;
    c.specialPowerWordIndex = 19;
    c.skillWordIndex = 9;
    c.wordListOffset = 20;
    c.spellCount = 82;
    return c;
}

GameConstantSet MakeW7() {
    GameConstantSet c = MakeW6W7Common();
    c.specialAttackCount = 12;
    c.lootEntryCount = 8;
    c.lootFlagCount = 18;
    c.quadrantCount = 16;
    c.mapEventSlotCount = 240;
    c.wallTypeCount = 8;
    c.quadrantIdCount = 12;
    c.lastDisplayFeatureKind = 17;
    c.mapEventIdCount = 128;
    c.specialPowerSkillBase = 49;
    c.specialPowerMiscLast = 19;
    c.monsterEditorLimits.spellPowerMax = 7;
    c.skillGroups = {{{0, 10}, {10, 8}, {18, 6}, {24, 10}}};
    c.skillGroupTotal = 34;
    c.commonSkillMap = {0,  1,  2,  3,  4,  5,  6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                        18, 19, 20, 21, 22, 23, N, N, N, N, N,  24, 25, 26, 27, 28, 29, 30,
                        31, 32, 33, N,  N,  N,  N, N, N, N, N,  N,  N,  N,  N,  N,  N};
    c.pictureTransparentIndex = 255;
    c.smallIconSize = 9;
    c.lootEntryIconA = 50;
    c.lootEntryIconB = 115;
    c.mapIconPicture = 124;
    c.textIconPicture = 49;
    c.internalTextIconPicture = 107;
    c.spellIconPicture = 33;
    c.monsterIconPicture = 74;
    c.entityListIconPicture = 84;
    c.lootIconPicture = 99;
    c.spellRealmIconPicture = 127;
    c.saveViewerIconA = 50;
    c.saveViewerIconB = 1;
    c.specialPowerWordIndex = 20;
    c.wordListOffset = 25;
    c.spellCount = 102;
    return c;
}

GameConstantSet MakeW8() {
    GameConstantSet c;
    c.professionCount = 15;
    c.raceCount = 16;
    c.resistanceCount = 6;
    c.specialAttackCount = 32;
    c.attackEffectCount = 16;
    c.attackModeCount = 9;
    c.itemTypeCount = 26;
    c.monsterTypeCount = 33;
    c.attributeCount = 7;
    c.factionCount = 19;
    c.specialPowerMiscBase = 11;
    c.monsterEditorLimits = {{-125, 125}, {0, 255}, {-99, 15}, {1, 50}, {1, 50}, {0, 255}, {0, 255}, 7};
    // These groups are neither in index order nor gapless: the third covers 34-40, the fourth
    // 16-23. Indexes 24-33 lie in no group, and skillGroupTotal (31) is a count, not an upper
    // bound for an index.
    c.skillGroups = {{{0, 10}, {10, 6}, {34, 7}, {16, 8}}};
    c.skillGroupTotal = 31;
    // Identifiers 5 and 6 both give skill 9, so this map cannot be reversed without choosing
    // between them.
    c.commonSkillMap = {4,  0,  1,  3,  2,  9,  9,  8,  6,  14, N,  N,  15, 12, N,  13, 10, 11,
                        7,  38, 39, 40, 34, 36, N,  N,  N,  N,  N,  20, 21, N,  N,  22, 26, 25,
                        27, 24, 19, N,  5,  16, 17, 18, 23, 28, 29, 30, 31, 32, 33, 35, 37};
    c.smallIconSize = 16;
    c.monsterTypeNone = 255;
    c.specialPowerWordIndex = 20;
    c.regenWordIndex = 18;
    c.cursedWordIndex = 19;
    c.oneHandWordIndex = 7;
    c.twoHandWordIndex = 8;
    c.psWordIndex = 1;
    c.wordListOffset = 25;
    c.wordListIndexBase = 10;
    return c;
}

} // namespace

std::wstring GetGameNameByKind(GameKind kind) {
    return LoadResStringPart(kIdsGameNames, int(kind));
}
std::wstring GetGameShortNameByKind(GameKind kind) {
    // The short names follow the four full ones, so W8 (3) reads part 7. The order of GameKind
    // must match the order of the parts, and a further kind would shift this 4.
    return LoadResStringPart(kIdsGameNames, 4 + int(kind));
}

const LanguageInfo& GetLanguageInfo(int index) {
    if (index < 0 || index >= kLanguageCount)
        return kOtherLanguage;
    return kLanguages[index];
}

int LanguageIndexFromId(unsigned languageId) {
    for (const LanguageInfo& language : kLanguages)
        if (language.languageId == languageId)
            return language.index;
    // Variants are tried after the exact identifiers: 3079 is not in the list and gives 1 here.
    // The 0 of "<Other>" is in neither table and ends as kLanguageOther.
    for (const LanguageAlias& alias : kLanguageAliases)
        if (alias.languageId == languageId)
            return alias.index;
    return kLanguageOther;
}

unsigned LanguageIdFromIndex(int index, unsigned identifierInUse) {
    // "<Other>" has no identifier of its own, so the caller's current one is kept.
    if (index < 0 || index >= kLanguageCount)
        return identifierInUse;
    return kLanguages[index].languageId;
}

const GameConstantSet& GameConstantsFor(GameKind kind) {
    // Built once and never changed, so callers may keep the returned reference.
    static const GameConstantSet w6 = MakeW6();
    static const GameConstantSet w7 = MakeW7();
    static const GameConstantSet w8 = MakeW8();
    switch (kind) {
    case GameKind::W6:
        return w6;
    case GameKind::W7Dos:
    case GameKind::W7Gold:
        return w7;
    case GameKind::W8:
        break;
    }
    return w8;
}
