/*
 * Checks the fixed tables of the games: language identifiers against the editor's own language
 * indexes, and the limits, skill maps and code ranges in which the games differ. The tables are
 * plain constants, so the tests look at their edges and at sums that must agree.
 */
#include "app/GameConstants.h"

#include <gtest/gtest.h>

TEST(GameConstants, LanguageIdentifiersMapBothWays) {
    struct Case {
        unsigned id;
        int index;
    };
    // The listed languages, their regional variants, and an unknown identifier.
    const Case cases[] = {{1033, 0}, {1031, 1}, {1049, 2}, {3082, 18}, {1028, 22}, {2055, 1}, {3079, 1},
                          {2057, 0}, {3081, 0}, {4105, 0}, {2060, 8},  {3084, 8},  {1050, -1}};
    // Regional variants share the low ten bits with their main language: 2055 is 0x807 and 3079 is
    // 0xC07, so both give index 1 like 1031, which is 0x407. A language that is not listed gives
    // -1.
    for (const Case& c : cases)
        EXPECT_EQ(LanguageIndexFromId(c.id), c.index) << c.id;
    EXPECT_EQ(LanguageIdFromIndex(14, 1033), 2068u);
    // An index without a language, such as -1 or 23, gives back the identifier passed as the
    // second argument.
    EXPECT_EQ(LanguageIdFromIndex(-1, 1031), 1031u);
    EXPECT_EQ(LanguageIdFromIndex(23, 1049), 1049u);
    EXPECT_EQ(GetLanguageInfo(-1).codePage, 1252);
    // An unknown index still yields an entry with a code page, but its locale name is null and
    // must be tested before use.
    EXPECT_EQ(GetLanguageInfo(-1).localeName, nullptr);
    EXPECT_EQ(GetLanguageInfo(12).codePage, 932);
}

TEST(GameConstants, GamesDifferWhereTheirRulesDo) {
    const GameConstantSet& w6 = GameConstantsFor(GameKind::W6);
    const GameConstantSet& w7 = GameConstantsFor(GameKind::W7Gold);
    const GameConstantSet& w8 = GameConstantsFor(GameKind::W8);
    // Comparing addresses shows that both W7 games share one set, so a change for one changes the
    // other.
    EXPECT_EQ(&GameConstantsFor(GameKind::W7Dos), &w7);

    // Skill groups add up to the skill total of each game.
    for (const GameConstantSet* c : {&w6, &w7, &w8}) {
        int total = 0;
        for (const SkillGroup& group : c->skillGroups)
            total += group.count;
        EXPECT_EQ(total, c->skillGroupTotal);
    }
    // The common skill map: first and last entries of each row of the table.
    struct Case {
        const GameConstantSet* game;
        int id;
        int skill;
    };
    const Case cases[] = {{&w6, 11, kNoSkill}, {&w6, 12, 11},       {&w6, 32, 24}, {&w6, 38, 29},
                          {&w6, 39, kNoSkill}, {&w6, 52, kNoSkill}, {&w7, 23, 23}, {&w7, 29, 24},
                          {&w7, 38, 33},       {&w7, 39, kNoSkill}, {&w8, 0, 4},   {&w8, 10, kNoSkill},
                          {&w8, 19, 38},       {&w8, 40, 5},        {&w8, 41, 16}, {&w8, 52, 37}};
    // The map is indexed by common skill id and gives the game's own skill number: id 12 is skill
    // 11 in W6, while id 11 has none there.
    for (const Case& c : cases)
        EXPECT_EQ(c.game->commonSkillMap[std::size_t(c.id)], c.skill) << c.id;

    // Special power codes: attributes, then combat aptitudes, then miscellaneous, then skills.
    EXPECT_LT(w6.attributeCount, w6.specialPowerMiscBase);
    // The last miscellaneous code must lie below the first skill code, or one code would have two
    // meanings.
    EXPECT_LE(w6.specialPowerMiscLast, w6.specialPowerSkillBase - 1);
    EXPECT_LE(w7.specialPowerMiscLast, w7.specialPowerSkillBase - 1);
    EXPECT_EQ(w6.monsterEditorLimits.spellPowerMax, 6);
    EXPECT_EQ(w7.monsterEditorLimits.spellPowerMax, 7);
    EXPECT_EQ(w8.monsterEditorLimits.swingsPerAttack.high, 50);

    EXPECT_EQ(GetGameNameByKind(GameKind::W7Gold), L"Durereda 7 Gold");
    EXPECT_EQ(GetGameShortNameByKind(GameKind::W7Dos), L"W7Dos");
}
