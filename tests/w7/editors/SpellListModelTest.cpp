// The rows of the W6/W7 spell list without a window, on the demo games with their game programs: the
// columns of each game, a row per spell, the rows of the possible effects of Random spells, and the two
// orders the list keeps (by id, by damage).

#include "w7/editors/SpellListModel.h"

#include "tests/w7/editors/ProgramTablesGame.h"
#include "ui/ListSorting.h"
#include "w7/programs/GameProgramsService.h"
#include "w7/programs/W7GameTables.h"
#include "w7/programs/W7SpellEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using SpellGame = editor_tests::ProgramTablesGame;

// Makes spell n a Random spell with the given damage dice as its possible effects.
void MakeRandom(W7GameTables& tables, int spell, const std::vector<int>& sides) {
    // Changes a copy of the spell's record and writes it back whole, so the fields not set here
    // keep their values. The lookup is dereferenced unchecked: the spell must have a record in the
    // loaded tables.
    W7SpellEffect effect = *tables.GetSpellEffectRecord(spell);
    effect.kind = kEffectRandom;
    // Old entries go first, so that entry i of the spell is the die sides[i], which the tests rely
    // on when they check effect numbers.
    effect.entries.clear();
    for (int s : sides) {
        W7SpellEffect entry;
        entry.kind = kEffectHarmful;
        entry.damageCount = 1;
        // The cast keeps only the low eight bits, so a side count must stay below 256. With one
        // die per entry, the sides alone tell the entries' damage apart.
        entry.damageSides = std::uint8_t(s);
        effect.entries.push_back(entry);
    }
    tables.SetSpellEffectRecord(spell, effect);
}

TEST(SpellListModel, EachGameHasItsColumnsAndARowPerSpell) {
    struct Case {
        fixtures::DemoGame game;
        std::size_t columns;
        std::size_t rows;
    };
    for (const Case& c : {Case{fixtures::DemoGame::W6, 23, 82}, Case{fixtures::DemoGame::W7Dos, 24, 102}}) {
        SpellGame g(std::string("spell-list-columns-") + fixtures::DemoGameFolderName(c.game), c.game);
        CSpellListModel model(*g.data, g.text);
        EXPECT_EQ(model.Columns().size(), c.columns);
        const std::vector<RecordListRow> rows = model.BuildRows(false);
        ASSERT_EQ(rows.size(), c.rows);
        // PositionOf turns a column id into an index into texts; id 1 is the column showing the
        // spell's number. Without effect rows, row 5 is spell 5.
        EXPECT_EQ(rows[5].texts[std::size_t(model.PositionOf(1))], L"5");
        EXPECT_EQ(rows[5].texts[0], g.text.GetSpellName(5));
        for (const RecordListRow& row : rows)
            EXPECT_EQ(row.texts.size(), c.columns);
    }
}

TEST(SpellListModel, RandomSpellsListTheirEffectsUnderThemInIdOrder) {
    SpellGame g("spell-list-random", fixtures::DemoGame::W7Dos);
    MakeRandom(g.Tables(), 30, {4, 6, 8, 10});
    CSpellListModel model(*g.data, g.text);
    std::vector<RecordListRow> rows = model.BuildRows(true);
    // The 102 spell rows plus the four effects given to spell 30.
    ASSERT_EQ(rows.size(), 106u);
    for (int i = 0; i < 4; ++i) {
        // Spells 0 to 30 fill rows 0 to 30, so the effects start at row 31. Their labels count
        // from 1, while RecordOf and RandomEffectOf count from 0.
        const RecordListRow& row = rows[std::size_t(31 + i)];
        EXPECT_EQ(row.texts[0], g.text.GetSpellName(30) + L" <Effect " + std::to_wstring(i + 1) + L">");
        EXPECT_EQ(row.index, CSpellListModel::RecordOf(30, i));
        EXPECT_EQ(CSpellListModel::RandomEffectOf(row.index), i);
    }
    // Sorting by id, even descending, keeps each effect row next to its spell.
    const int id = model.PositionOf(1);
    // std::sort may reorder rows that compare equal, so the grouping has to come from Compare
    // itself and not from the order BuildRows gave.
    std::sort(rows.begin(), rows.end(),
              [&](const RecordListRow& a, const RecordListRow& b) { return model.Compare(a, b, id, 2) < 0; });
    const auto spell = std::find_if(rows.begin(), rows.end(), [](const RecordListRow& r) {
        return r.index == CSpellListModel::RecordOf(30);
    });
    // Descending order turns the group round: effects 3, 2, 1, 0, then the spell. The loop below
    // therefore steps back from the spell, which is impossible if it stands first.
    ASSERT_NE(spell, rows.begin());
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ((spell - i)->index, CSpellListModel::RecordOf(30, i - 1)) << i;
}

TEST(SpellListModel, DamageSortsEffectsWithoutDamageFirstThenByDice) {
    SpellGame g("spell-list-damage", fixtures::DemoGame::W6);
    MakeRandom(g.Tables(), 20, {12, 4, 8});
    CSpellListModel model(*g.data, g.text);
    std::vector<RecordListRow> rows = model.BuildRows(true);
    const int damage = model.PositionOf(14);
    // Direction 1 is ascending. The stable sort leaves rows of equal damage in the order BuildRows
    // gave them.
    std::stable_sort(rows.begin(), rows.end(), [&](const RecordListRow& a, const RecordListRow& b) {
        return model.Compare(a, b, damage, 1) < 0;
    });
    // Turns true at the first row with a damage text and stays true; from then on an empty damage
    // text fails the check.
    bool damaging = false;
    for (const RecordListRow& row : rows) {
        const bool has = !row.texts[std::size_t(damage)].empty();
        EXPECT_TRUE(has || !damaging) << "a row without damage after a damaging one";
        damaging = damaging || has;
    }
    // Collects only the effect rows of spell 20; the spell's own row is left out by its negative
    // effect number.
    std::vector<int> randomOrder;
    for (const RecordListRow& row : rows)
        if (CSpellListModel::SpellOf(row.index) == 20 && CSpellListModel::RandomEffectOf(row.index) >= 0)
            randomOrder.push_back(CSpellListModel::RandomEffectOf(row.index));
    // The dice were given as d12, d4, d8 for effects 0, 1, 2, so rising damage reads 1, 2, 0.
    EXPECT_EQ(randomOrder, (std::vector<int>{1, 2, 0})) << "d4, d8, d12";
}

TEST(SpellListModel, LinkedSpellsGoBothWays) {
    EXPECT_EQ(CSpellListModel::LinkedSpells(GameKind::W7Dos, 5), std::vector<int>{8});
    EXPECT_EQ(CSpellListModel::LinkedSpells(GameKind::W7Gold, 19), std::vector<int>{12});
    EXPECT_EQ(CSpellListModel::LinkedSpells(GameKind::W6, 13), std::vector<int>{12});
    // Spell 5 has a link in W7 but none in W6: the game kind decides, not the number alone.
    EXPECT_TRUE(CSpellListModel::LinkedSpells(GameKind::W6, 5).empty());
}

} // namespace
