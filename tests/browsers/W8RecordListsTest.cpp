// The rows of the W8 NPC and spell browsers over the demo W8 game, with record fields set per case.

#include "browsers/W8RecordLists.h"
#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "browsers/EntityNames.h"
#include "browsers/RecordVocabulary.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "tests/browsers/VocabularyGame.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "ui/ListSorting.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the demo W8 game with its vocabulary and entity names. Npc and Spell give views onto the
// store's own records, so a field set through them shows in the next row built for that index, and
// stays set until the test's game goes.
struct W8Game : browser_tests::VocabularyGame {
    W8Game() : VocabularyGame("w8-browser-rows", fixtures::DemoGame::W8) {}
    RecordView Npc(int i) { return RecordView(data->GetW8Npc(i), W8NpcLayout::kFixedSize); }
    RecordView Spell(int i) { return RecordView(data->GetW8Spell(i), W8SpellLayout::kSize); }
    W8BrowserRow NpcRow(int i) {
        W8BrowserRow row;
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
        // failed build the caller still gets the row.
        EXPECT_TRUE(BuildW8NpcListRow(*data, text, i, row));
        return row;
    }
    W8BrowserRow SpellRow(int i) {
        W8BrowserRow row;
        EXPECT_TRUE(BuildW8SpellListRow(*data, text, i, row));
        return row;
    }
    std::wstring Yes() const { return text.GetWord(kWordYes); }
};

// Describes a single unsigned byte at a raw record offset, for bytes that the tests address by
// position and not through a layout field.
constexpr RecordField Byte(std::uint16_t offset) {
    return RecordField{"byte", offset, 1, 1, RecordFieldKind::U8};
}

} // namespace

TEST(W8RecordLists, HeadersFillEveryColumnWithNamedGaps) {
    W8Game g;
    std::vector<std::wstring> npc = W8NpcListHeaders(g.text);
    ASSERT_EQ(npc.size(), 50u);
    EXPECT_EQ(npc[0], L"name");
    EXPECT_EQ(npc[18], L"level");
    // The seven attributes take columns 19 to 25, which is why the next fixed heading is at 26.
    for (int a = 0; a < 7; ++a)
        EXPECT_EQ(npc[std::size_t(19 + a)], g.text.GetAttributeName(a)) << a;
    EXPECT_EQ(npc[26], L"location restrictions");
    EXPECT_EQ(npc[40], L"bt2CF");
    EXPECT_EQ(npc[41], L"flag2CD");
    EXPECT_EQ(npc[49], L"bt04");

    std::vector<std::wstring> spell = W8SpellListHeaders(g.text);
    ASSERT_EQ(spell.size(), 30u);
    EXPECT_EQ(spell[4], L"mana");
    // The class columns do not follow class numbers: column 5 is class 14 and column 8 is class
    // 13.
    EXPECT_EQ(spell[5], g.text.GetClassName(14));
    EXPECT_EQ(spell[8], g.text.GetClassName(13));
    EXPECT_EQ(spell[9], L"target");
    EXPECT_EQ(spell[29], L"internal name 2");

    std::vector<int> npcTypes = W8NpcListSortTypes(), spellTypes = W8SpellListSortTypes();
    EXPECT_EQ(npcTypes[1], kSortItemData);
    EXPECT_EQ(npcTypes[2], kSortText);
    EXPECT_EQ(npcTypes[25], kSortInt);
    EXPECT_EQ(npcTypes[41], kSortText);
    EXPECT_EQ(spellTypes[12], kSortFloat);
    // Columns 13 and 14 show damage and duration as text that does not sort by value, so they go
    // through a callback; CompareW8SpellRows has the rules for them.
    EXPECT_EQ(spellTypes[13], kSortCallback);
    EXPECT_EQ(spellTypes[14], kSortCallback);
    EXPECT_EQ(spellTypes[26], kSortInt);
}

TEST(W8RecordLists, PlainNpcLeavesTraderAndRecruitCellsEmpty) {
    W8Game g;
    ASSERT_EQ(g.data->GetW8NpcCount(), 3);
    RecordView npc = g.Npc(0);
    // Fields behind the trader and recruit columns are set, but the NPC is neither (the demo's ferryman
    // trades; not here).
    npc.SetInt(W8NpcLayout::kTrader, 0);
    npc.SetInt(W8NpcLayout::kBuysAt, 100);
    npc.SetInt(W8NpcLayout::kClass, 2);
    npc.SetInt(W8NpcLayout::kLevel, 9);
    // Slot 0 gets the value 2, which a recruit's row would show as item 1. Here it has to stay
    // hidden.
    npc.SetInt(W8NpcLayout::kFavouriteItems, 2, 0);
    npc.SetInt(W8NpcLayout::kLocationRestrictions, 1);
    W8BrowserRow row = g.NpcRow(0);
    ASSERT_EQ(row.cells.size(), 50u);
    EXPECT_EQ(row.cells[0], L"Ferryman Ode");
    EXPECT_EQ(row.cells[1], L"0");
    EXPECT_EQ(row.cells[2], L""); // loot 0
    EXPECT_EQ(row.cells[3], L""); // no gold
    EXPECT_EQ(row.cells[11], L"ODE");
    for (int c = 6; c <= 10; ++c)
        EXPECT_EQ(row.cells[std::size_t(c)], L"") << c;
    // This range covers prices, class, level, attributes, location restrictions and favourite
    // items, so the values set above must not leak into the row.
    for (int c = 13; c <= 29; ++c)
        EXPECT_EQ(row.cells[std::size_t(c)], L"") << c;
    // A zero threat effect is printed as a number, unlike zero loot or gold, which leave their
    // cells blank.
    EXPECT_EQ(row.cells[30], L"0");
    EXPECT_EQ(row.index, 0);
}

TEST(W8RecordLists, TraderAndRecruitNpcFillTheirCells) {
    W8Game g;
    namespace N = W8NpcLayout;
    RecordView npc = g.Npc(1);
    npc.SetInt(N::kTrader, 1);
    npc.SetInt(N::kRecruitable, 1);
    // Loot is stored one above the table's index: 2 names table 1, and 0 means no loot.
    npc.SetInt(N::kLoot, 2);
    npc.SetInt(N::kDropGold, 75);
    npc.SetInt(N::kBuysAt, 0);
    npc.SetInt(N::kSellsAt, 200);
    npc.SetInt(N::kLevel, 12);
    // Attribute 6 lands in column 19 + 6 = 25.
    npc.SetInt(N::kAttributes, 17, 6);
    // Slot 0 holds 0 and adds nothing to the list. Slots 1 and 2 hold 2 and 4, which read as items
    // 1 and 3.
    npc.SetInt(N::kFavouriteItems, 0, 0);
    npc.SetInt(N::kFavouriteItems, 2, 1);
    npc.SetInt(N::kFavouriteItems, 4, 2);
    npc.SetInt(N::kThreatEffect, -3);
    // The headings of columns 41 and 40 carry these offsets in hex: 717 is 2CD and 719 is 2CF. The
    // first is shown as a yes, the second as its number.
    npc.SetInt(Byte(717), 1);
    npc.SetInt(Byte(719), 33);
    npc.SetInt(N::kBt04, 8);
    // A negative value beyond the range of a signed byte checks both the sign and the width of the
    // field.
    npc.SetInt(N::kSh01, -200);
    W8BrowserRow row = g.NpcRow(1);
    EXPECT_EQ(row.cells[2], L"Crypt Hoard {id 1}");
    EXPECT_EQ(row.cells[3], L"75");
    EXPECT_EQ(row.cells[6], g.Yes());
    EXPECT_EQ(row.cells[7], g.Yes());
    // The expected text uses the same conversion, so this checks which byte feeds which column and
    // not the percentage itself. A price byte of 0 still gets a text when the NPC trades.
    EXPECT_EQ(row.cells[13], vl::FormatW(L"%i%%", MarkupByteToPercent(0)));
    EXPECT_EQ(row.cells[14], vl::FormatW(L"%i%%", MarkupByteToPercent(200)));
    EXPECT_EQ(row.cells[15], g.text.GetClassName(0));
    EXPECT_EQ(row.cells[18], L"12");
    EXPECT_EQ(row.cells[25], L"17");
    // Stored one above the item index; the empty slot in the middle is skipped.
    EXPECT_EQ(row.cells[27], L"Ember Flask {id 1}, Glass Dagger {id 3}");
    EXPECT_EQ(row.cells[28], L"Vey");
    EXPECT_EQ(row.cells[29], L"Vey the Lamplighter");
    EXPECT_EQ(row.cells[30], L"-3");
    EXPECT_EQ(row.cells[38], L"1");
    EXPECT_EQ(row.cells[40], L"33");
    EXPECT_EQ(row.cells[41], g.Yes());
    EXPECT_EQ(row.cells[44], L"-200");
    EXPECT_EQ(row.cells[49], L"8");
}

TEST(W8RecordLists, SpellCellsFollowTheirRules) {
    W8Game g;
    namespace S = W8SpellLayout;
    struct Case {
        int power, range, base, perLevel;
        std::wstring power_text, range_text, duration;
    };
    // Power 0 and 1 have texts of their own, 3 reads as level 1, and 7 and -1 are out of range.
    // Range -1 stands for splash or ring. A zero part of the duration is left out, and two zeros
    // give an empty cell.
    const Case cases[] = {
        {0, -1, 3, 2, L"Default (select from 1 to 7)", L"Splash/Ring", L"3 + 2 per Power Level"},
        {1, 0, 3, 0, L"Default with Auto Recast option", g.text.GetAttackRangeName(0), L"3"},
        {3, 2, 0, 2, L"Power Level 1", g.text.GetAttackRangeName(2), L"2 per Power Level"},
        {7, 1, 0, 0, L"<N/A>", g.text.GetAttackRangeName(1), L""},
        {-1, 1, 0, 0, L"<N/A>", g.text.GetAttackRangeName(1), L""},
    };
    for (const Case& c : cases) {
        // The cases share spell 0, and each sets all four fields again, so nothing carries over
        // from the case before.
        RecordView spell = g.Spell(0);
        spell.SetInt(S::kPowerSelection, c.power);
        spell.SetInt(S::kRange, c.range);
        spell.SetInt(S::kBaseDuration, c.base);
        spell.SetInt(S::kDurationPerPowerLevel, c.perLevel);
        W8BrowserRow row = g.SpellRow(0);
        EXPECT_EQ(row.cells[10], c.power_text) << c.power;
        EXPECT_EQ(row.cells[11], c.range_text) << c.range;
        EXPECT_EQ(row.cells[14], c.duration) << c.base << " " << c.perLevel;
    }

    RecordView spell = g.Spell(1);
    spell.SetInt(S::kSphere, 3);
    // Target 10 and usage time 3 each get a remark added after the helper's word; usage time 4
    // gets another one, checked at the end.
    spell.SetInt(S::kTarget, 10);
    spell.SetInt(S::kMissile, 1);
    spell.SetInt(S::kHasProjectile, 0);
    spell.SetInt(S::kBt226, 77);
    // 1.5 and 0.25 are exact in binary, so the texts with four decimals hold no rounding.
    spell.SetFloat(S::kF228, 1.5f);
    spell.SetFloat(S::kRadius, 0.25f);
    spell.SetInt(S::kMage, 1);
    spell.SetInt(Byte(584), 1);
    spell.SetInt(S::kUsable, 3);
    W8BrowserRow row = g.SpellRow(1);
    EXPECT_EQ(row.cells[0], L"Frost Veil");
    // The row's picture is the number of the spell's sphere.
    EXPECT_EQ(row.image, 3);
    EXPECT_EQ(row.cells[2], g.text.GetRealmName(3));
    EXPECT_EQ(row.cells[3], L"2");
    EXPECT_EQ(row.cells[4], L"9");
    EXPECT_EQ(row.cells[5], g.Yes());
    EXPECT_EQ(row.cells[6], L"");
    EXPECT_EQ(row.cells[9], g.text.GetSpellTargetName(10) + L" (traps/locks)");
    EXPECT_EQ(row.cells[12], L"0.2500");
    EXPECT_EQ(row.cells[15], g.text.GetSpellUsageTimeName(3) + L" (NPC interaction)");
    EXPECT_EQ(row.cells[16], g.Yes());
    EXPECT_EQ(row.cells[20], L""); // a missile without the flag does not count
    EXPECT_EQ(row.cells[26], L"77");
    EXPECT_EQ(row.cells[27], L"1.5000");

    spell.SetInt(S::kHasProjectile, 1);
    // Unlike loot, a missile is stored as the index itself: 1 names missile 1.
    EXPECT_EQ(g.SpellRow(1).cells[20], L"Sling Stone {id 1}");
    // A number with no missile behind it still fills the cell, with a placeholder and the number,
    // so a bad reference stays visible.
    spell.SetInt(S::kMissile, 9);
    EXPECT_EQ(g.SpellRow(1).cells[20], L"<Invalid Entity> {id 9}");
    EXPECT_EQ(GetW8SpellUsageText(g.text, 4), g.text.GetSpellUsageTimeName(4) + L" (traps/locks)");
}

TEST(W8RecordLists, SpellDurationAndDamageCompareByValue) {
    W8Game g;
    namespace S = W8SpellLayout;
    // 3 + 7 x 2 = 17 against 20 + 0: the text sorts the other way round.
    g.Spell(0).SetInt(S::kBaseDuration, 3);
    g.Spell(0).SetInt(S::kDurationPerPowerLevel, 2);
    g.Spell(1).SetInt(S::kBaseDuration, 20);
    // Spell 2 reaches 17 from its base alone, the same total as spell 0, so the two compare as
    // equal despite their different texts.
    g.Spell(2).SetInt(S::kBaseDuration, 17);
    EXPECT_EQ(CompareW8SpellRows(*g.data, 0, 1, 14, kSortAscending), -1);
    EXPECT_EQ(CompareW8SpellRows(*g.data, 0, 1, 14, kSortDescending), 1);
    EXPECT_EQ(CompareW8SpellRows(*g.data, 0, 2, 14, kSortAscending), 0);

    DiceValue small, large;
    small.count = 1, small.sides = 4;
    large.count = 2, large.sides = 6;
    g.Spell(0).SetDice(S::kDamage, large);
    g.Spell(1).SetDice(S::kDamage, small);
    // Spell 0 has 2d6 and spell 1 has 1d4, so ascending order puts spell 0 after spell 1;
    // descending order flips the sign.
    EXPECT_EQ(CompareW8SpellRows(*g.data, 0, 1, 13, kSortAscending), 1);
    EXPECT_EQ(CompareW8SpellRows(*g.data, 0, 1, 13, kSortDescending), -1);
    // Other columns and missing spells are left to the list.
    EXPECT_EQ(CompareW8SpellRows(*g.data, 0, 1, 3, kSortAscending), 0);
    EXPECT_EQ(CompareW8SpellRows(*g.data, 0, 99, 14, kSortAscending), 0);
}

TEST(W8RecordLists, StatusTextCountsAndNamesTheSelection) {
    // Without a label the text ends after the count. With one, a second sentence names the
    // selected entity, using the other form of the kind name.
    EXPECT_EQ(W8BrowserStatusText(0, kEntityNpc, nullptr),
              L"0 " + GetEntityKindName(kEntityNpc, true) + L".");
    std::wstring label = L"Frost Veil";
    EXPECT_EQ(W8BrowserStatusText(3, kEntitySpell, &label),
              L"3 " + GetEntityKindName(kEntitySpell, true) + L".    First selected " +
                  GetEntityKindName(kEntitySpell, false) + L"'s name is 'Frost Veil'.");
}
