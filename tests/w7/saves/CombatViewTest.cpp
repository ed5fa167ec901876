// The combat viewer's rows from a synthetic W7 fight.

#include "w7/saves/CombatView.h"
#include "tests/fixtures/W7SaveFixtures.h"
#include "w7/saves/W7SaveFile.h"

#include <gtest/gtest.h>

namespace {

using saves::CombatNotice;
using saves::CombatTone;

// Checks the rows, tones and change flags the combat viewer makes of a fight written byte by byte
// into a fixture. A test pokes the fixture's memory and then calls Fight::Refresh, which loads the
// image into the save and refreshes the view from it; until then the view does not see the poke.
// The stub texts build their numbers into the words, so an expected cell also shows which number
// the view looked up. The lists need a round state of 12 or 13, and the attack columns are
// expected only in 13.
saves::CombatTexts Texts(bool patch10 = false) {
    saves::CombatTexts texts;
    texts.spellName = [](int spell) { return L"Spell" + std::to_wstring(spell); };
    texts.attackActions = {L"Swing", L"Thrust", L"Shoot", L"casts"};
    texts.actions3000 = {L"a0", L"a1", L"parries", L"a3", L"uses", L"special", L"hides", L"guards", L"runs"};
    texts.actions3100 = {L"b0", L"b1"};
    texts.conditionName = [](int k) { return L"Cond" + std::to_wstring(k); };
    texts.monsterAttack = [](const std::uint8_t*, int attack, int number) {
        return L"claws" + std::to_wstring(attack) + L"/" + std::to_wstring(number);
    };
    texts.itemName = [](int item) { return L"Item" + std::to_wstring(item); };
    texts.monsterPicture = [](const std::uint8_t*) { return 7; };
    texts.initiativePatch = patch10;
    return texts;
}

// One view lives as long as the fight, so a second Refresh is compared with the first; the change
// flags depend on that.
struct Fight {
    fixtures::W7FightFixture memory;
    CW7SaveFile save;
    saves::CombatView view;
    saves::CombatTexts texts = Texts();

    Fight() {
        memory.SetGroup(0, 4, 0, "", "");
        for (int m = 0; m < 4; ++m)
            memory.SetMember(0, m, 5, 20, 20);
        // Group 1 stays empty: the view must list two groups, yet the orcs keep their own index
        // and show as "[2]".
        memory.SetGroup(2, 2, 17, "Orc", "Orcs");
        memory.SetMember(2, 0, 3, 10, 12);
        // With 0 of 12 points this orc still gets a row, but with the tone OutOfFight.
        memory.SetMember(2, 1, 3, 0, 12);
    }
    const saves::CombatView::Result& Refresh() {
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
        // cannot stand in a function that returns one.
        EXPECT_TRUE(save.LoadGameImage(memory.image.data(), memory.image.size()));
        return view.Refresh(&save, texts);
    }
};

TEST(CombatView, NoticesOutsideAFightAndWithoutAGame) {
    saves::CombatView view;
    EXPECT_EQ(view.Refresh(nullptr, Texts()).notice, CombatNotice::NotAttached);
    Fight fight;
    EXPECT_EQ(fight.Refresh().notice, CombatNotice::NotInCombat);
    EXPECT_FALSE(fight.view.Last().listsShown);

    // State 12 counts as a fight; state 3 further down does not.
    fight.memory.SetRound(12, 0, 0, 0);
    EXPECT_EQ(fight.Refresh().notice, CombatNotice::None);
    EXPECT_TRUE(fight.view.Last().listsShown);
    EXPECT_EQ(fight.view.Groups().size(), 2u);
    EXPECT_EQ(fight.view.Party().size(), 4u);
    EXPECT_EQ(fight.view.Monsters().size(), 2u);

    // The game leaves the fight, then the viewer loses it: the lists go and stay gone.
    fight.memory.SetRound(3, 0, 0, 0);
    EXPECT_EQ(fight.Refresh().notice, CombatNotice::NotInCombat);
    EXPECT_TRUE(fight.view.Party().empty());
    EXPECT_EQ(fight.view.Refresh(nullptr, fight.texts).notice, CombatNotice::NotAttached);
    EXPECT_FALSE(fight.view.Last().listsShown);
}

TEST(CombatView, GroupAndMemberTextsColoursAndShading) {
    Fight fight;
    // The counter stands at 5 with group 2 acting. The orc's attack below also has initiative 5,
    // so its row must be marked as acting, in column 4.
    fight.memory.SetRound(13, 5, 2, 0);
    fight.memory.SetGroup(0, 6, 0, "", "");
    for (int m = 0; m < 6; ++m)
        fight.memory.SetMember(0, m, 5, 20, 20);
    std::uint8_t* orc = fight.memory.Member(2, 0);
    orc[24] = 5; // attacks at initiative 5 with attack 0
    orc[28] = 0;
    orc[31] = 0; // at the party's member 1
    orc[32] = 1;
    // The byte holds 253, so the view has to read it as signed and turn the sign to reach "+3".
    orc[39] = std::uint8_t(-3); // to-hit -3 shows +3
    orc[43] = 2;                // a monster that ran away
    // Byte 14 + k belongs to condition k. The 4 comes back in brackets, as in "Cond5 Str 9 (4)".
    orc[14 + 5] = 4;            // condition 5, strength 9
    orc[35] = 9;
    std::uint8_t* group = fight.memory.Group(2);
    // Only the 3 is written. The 4 in the expected "Spell4 (3)" follows from which byte is filled.
    group[396] = 3; // shield of spell 4
    group[402] = 2; // cloud of spell 9 at place 6
    group[408] = 6;
    // Byte 43 has the same value 2 as for the orc, but column 13 words it by side: "Invisible"
    // here, "Ran away!" there.
    fight.memory.Member(0, 2)[43] = 2; // an invisible character
    fight.memory.Member(0, 3)[34] = 1; // unconscious
    fight.Refresh();

    const auto& groups = fight.view.Groups();
    // Fatal, since indexing a shorter list below would read past its end.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].cells[0], L"Adventuring Party");
    EXPECT_EQ(groups[1].cells[0], L"[2] Orcs {id 17}");
    // Both numbers stay 2 although one orc ran away and the other has no points left.
    EXPECT_EQ(groups[1].cells[1], L"2 (2)");
    EXPECT_EQ(groups[1].cells[2], L"Spell4 (3)");
    EXPECT_EQ(groups[1].cells[4], L"Spell9 (2) @ 6");
    EXPECT_EQ(groups[1].picture, 7);

    const auto& party = fight.view.Party();
    ASSERT_EQ(party.size(), 6u);
    EXPECT_FALSE(party[2].shaded);
    EXPECT_TRUE(party[3].shaded);
    EXPECT_EQ(party[2].cells[13], L"Invisible");
    EXPECT_EQ(party[3].tone, CombatTone::Hindered);
    EXPECT_EQ(party[3].cells[15], L"UNCONSCIOUS");

    const auto& monsters = fight.view.Monsters();
    ASSERT_EQ(monsters.size(), 2u);
    EXPECT_EQ(monsters[0].cells[0], L"[2] Orc : <0>");
    EXPECT_EQ(monsters[0].cells[10], L"+3");
    EXPECT_EQ(monsters[0].cells[9], L"");
    EXPECT_EQ(monsters[0].cells[13], L"Ran away!");
    EXPECT_EQ(monsters[0].cells[15], L"Cond5 Str 9 (4)");
    EXPECT_EQ(monsters[0].cells[5], L"5");
    EXPECT_EQ(monsters[0].cells[4], L"claws1/0");
    EXPECT_TRUE(monsters[0].acting);
    EXPECT_EQ(monsters[0].actingColumn, 4);
    EXPECT_TRUE(monsters[0].shaded); // group 2
    EXPECT_EQ(monsters[1].tone, CombatTone::OutOfFight);

    // Unidentified: the strange names, no monster number.
    group[416] = 1;
    fight.Refresh();
    EXPECT_EQ(fight.view.Groups()[1].cells[0], L"[2] strange Orcs");
    EXPECT_EQ(fight.view.Monsters()[0].cells[0], L"[2] strange Orc : <0>");
    EXPECT_FALSE(fight.view.Monsters()[0].identified);
}

TEST(CombatView, SpellTargetsByTheirFlags) {
    struct Case {
        int kind;
        std::uint32_t flags;
        const wchar_t* target;
    };
    // The stub's count is 3 and the power 2: flag 0x4 shows the plain 3, flag 0x2 shows 3 + 2 = 5,
    // and flag 0x1 takes the member from byte 32. Kind 5 stays blank even with flag 0x1 set, so
    // the flags alone do not decide.
    const Case cases[] = {
        {1, 0x4, L"[2] Orcs : 3"},       // a count
        {1, 0x2, L"[2] Orcs : 5"},       // a count raised by the power
        {1, 0x1, L"[2] Orcs : <1>"},     // one member
        {2, 0x8, L"Attacking Monsters"}, // all
        {10, 0x10, L"[2] Orcs"},         // a group
        {3, 0, L"Adventuring Party"},    // its own group
        {8, 0x1, L""},                   // its own group: the caster itself (checked below)
        {5, 0x1, L""},                   // a kind without a target
    };
    for (const Case& c : cases) {
        Fight fight;
        fight.memory.SetRound(13, 9, 0, 0);
        std::uint8_t* caster = fight.memory.Member(0, 1);
        // 5 is below the counter's 9, so the attack is still to come. Once the counter has passed
        // a member's last attack, its columns go blank.
        caster[24] = 5;
        // The 3 picks "casts", the fourth entry of the stub's attackActions.
        caster[30] = 3; // casts spell 12 at power 2
        caster[10] = 12;
        caster[11] = 2;
        caster[31] = 2; // at the orcs, member 1
        caster[32] = 1;
        // Answers true for spell 12 alone, so a view that took the spell number from another byte
        // would get no target.
        fight.texts.spellTarget = [&](int spell, saves::CombatTexts::SpellTarget& target) {
            target.kind = c.kind;
            target.count = 3;
            target.flags = c.flags;
            return spell == 12;
        };
        fight.Refresh();
        const saves::CombatRow& row = fight.view.Party().at(1);
        EXPECT_EQ(row.cells[4], L"casts 'Spell12', Power 2") << c.kind;
        // The caster's name comes from the fixture, so the target is compared with the row's own
        // first column.
        if (c.kind == 8)
            EXPECT_EQ(row.cells[8], row.cells[0]) << "the caster itself";
        else
            EXPECT_EQ(row.cells[8], c.target) << c.kind << " " << c.flags;
    }
}

TEST(CombatView, OnlyChangedRowsAreRewritten) {
    Fight fight;
    fight.memory.SetRound(12, 0, 0, 0);
    fight.Refresh();
    // The first refresh has no earlier rows to compare with, so each one is marked.
    for (const auto& row : fight.view.Party())
        EXPECT_TRUE(row.rewrite);
    // The image is loaded again but holds the same bytes; reloading alone must not count as a
    // change.
    fight.Refresh();
    EXPECT_FALSE(fight.view.Last().partyChanged);
    EXPECT_FALSE(fight.view.Last().groupsChanged);
    fight.memory.SetMember(0, 1, 5, 7, 20);
    fight.Refresh();
    EXPECT_TRUE(fight.view.Last().partyChanged);
    EXPECT_FALSE(fight.view.Last().monstersChanged);
    // partyChanged speaks for the whole list, rewrite for a single row: only member 1 lost points.
    EXPECT_FALSE(fight.view.Party()[0].rewrite);
    EXPECT_TRUE(fight.view.Party()[1].rewrite);
    EXPECT_EQ(fight.view.Party()[1].cells[2], L"7 / 20");
}

TEST(CombatView, ActedMembersAndTheInitiativePatch) {
    struct Case {
        const char* what;
        bool patch;
        int state, initiative, actingGroup;
        std::uint8_t init[4];
        int done;
        const wchar_t* primary;   // column 5
        const wchar_t* secondary; // column 7
    };
    // Attacks 1 and 3 go to column 5, attack 2 to column 7, and zeros are left out: {6, 4, 3, 0}
    // gives "6, 3" and "4". The done count drops attacks from the front, so 1 leaves "3" and "4".
    // The counter only settles whether the last attack is over: at 3 the row goes blank when group
    // 2 is acting, since the party's group 0 has had its turn, but stays whole while group 0 acts.
    const Case cases[] = {
        {"not acted yet", false, 13, 8, 0, {6, 4, 3, 0}, 0, L"6, 3", L"4"},
        {"one attack done", false, 13, 5, 0, {6, 4, 3, 0}, 1, L"3", L"4"},
        {"counter at its last attack, earlier group", false, 13, 3, 2, {6, 4, 3, 0}, 0, L"", L""},
        {"counter at its last attack, later group", false, 13, 3, 0, {6, 4, 3, 0}, 0, L"6, 3", L"4"},
        {"its only attack is past", false, 13, 5, 0, {9, 0, 0, 0}, 0, L"", L""},
        {"no attacks", false, 13, 5, 0, {0, 0, 0, 0}, 0, L"", L""},
        {"one hand under the patch", true, 13, 8, 0, {6, 6, 3, 3}, 1, L"6, 3, 3", L""},
        {"state 12 shows no @ columns", false, 12, 8, 0, {6, 4, 3, 0}, 0, L"", L""},
    };
    for (const Case& c : cases) {
        Fight fight;
        fight.texts = Texts(c.patch);
        fight.memory.SetRound(c.state, c.initiative, c.actingGroup, 0);
        std::uint8_t* member = fight.memory.Member(0, 1);
        for (int k = 0; k < 4; ++k)
            member[24 + k] = c.init[k];
        member[33] = std::uint8_t(c.done);
        member[28] = 1;
        // With 1 in both bytes under the patch, the whole series belongs in column 5: {6, 6, 3, 3}
        // with one done leaves "6, 3, 3". With 1 and 2 it splits over both columns.
        member[29] = c.patch ? 1 : 2;
        fight.Refresh();
        const saves::CombatRow& row = fight.view.Party().at(1);
        EXPECT_EQ(row.cells[5], c.primary) << c.what;
        EXPECT_EQ(row.cells[7], c.secondary) << c.what;
        // A character's weapon attack names its action word; its target is the single member aimed at.
        if (c.state == 13 && *c.primary) {
            // Reached only when column 5 is expected to hold something, as an empty string's first
            // character is zero.
            EXPECT_EQ(row.cells[4], L"Swing") << c.what;
        }
    }
}

} // namespace
