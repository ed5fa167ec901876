/*
 * Checks RecordView, which reads and writes the fields of a raw record through layout constants,
 * and the conversion between markup bytes and percentages. Fixture builders supply the records as
 * byte vectors. A view works directly on those bytes, so a test can write through the view and
 * look at the raw bytes, or the other way round. The vector must therefore outlive its view and
 * must not be resized while the view is in use.
 */
#include "app/W8Records.h"

#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;

W8TextSettings English() {
    return W8TextSettings{};
}

TEST(W8RecordsTest, ReadsTheFieldsOfFixtureRecords) {
    Bytes item = fixtures::W8ItemRecord("Glass Dagger", 4, 1234, 272);
    RecordView view(item.data(), item.size());
    EXPECT_EQ(view.GetText(W8ItemLayout::kName, English()), L"Glass Dagger");
    EXPECT_EQ(view.GetInt(W8ItemLayout::kType), 4);
    EXPECT_EQ(view.GetInt(W8ItemLayout::kPrice), 1234);

    Bytes spell = fixtures::W8SpellRecord("Frost Veil", 2, 9);
    RecordView spellView(spell.data(), spell.size());
    EXPECT_EQ(spellView.GetInt(W8SpellLayout::kMissile), -1); // an int32 at an odd offset
    EXPECT_EQ(spellView.GetInt(W8SpellLayout::kLevel), 2);
    EXPECT_EQ(spellView.GetNarrow(W8SpellLayout::kInternalName1), "int_Frost Veil");

    Bytes npc = fixtures::W8NpcRecord(7, "Ferryman", "ODE", {{5, 2}, {6, 3}});
    RecordView npcView(npc.data(), npc.size());
    EXPECT_EQ(npcView.GetInt(W8NpcLayout::kId), 7);
    EXPECT_EQ(npcView.GetText(W8NpcLayout::kName, English()), L"Ferryman");
    // Group gives a view of one element of a repeated structure, and the stock fields are then
    // addressed from that element's start. Index 1 is the second pair, {6, 3}.
    RecordView stock = npcView.Group(W8NpcLayout::StockField(2), 1);
    EXPECT_EQ(stock.GetInt(W8NpcStockLayout::kItem), 6);
    EXPECT_EQ(stock.GetInt(W8NpcStockLayout::kQuantity), 3);

    Bytes table = fixtures::W8EncounterTableRecord("Marsh", {{4, 70, 3, "a.msf"}, {9, 30, 8, "b.msf"}});
    RecordView tableView(table.data(), table.size());
    // The record grows with its number of entries, so the layout functions take that count, here
    // 2. The index passed to the getter then picks the entry: index 1 is monster 9 with level 8
    // and script b.msf.
    EXPECT_EQ(table.size(), W8EncounterTableLayout::RecordSize(2));
    EXPECT_EQ(tableView.GetInt(W8EncounterTableLayout::Monsters(2), 1), 9);
    EXPECT_EQ(tableView.GetInt(W8EncounterTableLayout::Chances(2), 0), 70);
    EXPECT_EQ(tableView.GetInt(W8EncounterTableLayout::Levels(2), 1), 8);
    EXPECT_EQ(tableView.GetNarrow(W8EncounterTableLayout::ScriptNames(2), 1), "b.msf");
    EXPECT_EQ(tableView.GetInt(W8EncounterTableLayout::Trailer(2)), 0x33);
}

TEST(W8RecordsTest, TextFieldsAtTheirLimits) {
    Bytes item = fixtures::W8ItemRecord("x", 0, 0);
    RecordView view(item.data(), item.size());
    // 24 characters fill the picture name without a terminator; the sound name after it is untouched.
    ASSERT_TRUE(view.SetNarrow(W8ItemLayout::kUsageSound, "bell"));
    // The sound name has to be written before this, so that an overrun by the 30 characters would
    // show up in it.
    ASSERT_TRUE(view.SetNarrow(W8ItemLayout::kImageName, std::string(30, 'p')));
    EXPECT_EQ(view.GetNarrow(W8ItemLayout::kImageName), std::string(24, 'p'));
    EXPECT_EQ(view.GetNarrow(W8ItemLayout::kUsageSound), "bell");
    ASSERT_TRUE(view.SetNarrow(W8ItemLayout::kModelName, std::string(40, 'm')));
    EXPECT_EQ(view.GetNarrow(W8ItemLayout::kModelName), std::string(31, 'm'));

    Bytes fact = fixtures::W8FactRecord(3, "F");
    RecordView factView(fact.data(), fact.size());
    const std::wstring ninetyNine(99, L'q');
    // The text field starts at byte 56 and holds 100 units of 2 bytes, so byte 256 is the first
    // one behind it. The Z placed there would reveal a write that goes too far.
    fact[256] = 'Z';
    ASSERT_TRUE(factView.SetText(W8FactLayout::kAccomplishmentText, ninetyNine + L"zz", English()));
    EXPECT_EQ(factView.GetText(W8FactLayout::kAccomplishmentText, English()), ninetyNine);
    // 101 characters are cut to 99, which fill the field's bytes 0 to 197. The terminator is the
    // last unit, at 198.
    EXPECT_EQ(fact[56 + 198], 0);
    EXPECT_EQ(fact[256], 'Z'); // the next field keeps its text
    // A field of 100 non-zero units reads as all 100.
    for (std::size_t i = 0; i < 200; i += 2)
        fact[56 + i] = 'k';
    // The loop also replaced the terminator, and the Z follows directly, so only the field's own
    // length can stop the read.
    EXPECT_EQ(factView.GetText(W8FactLayout::kAccomplishmentText, English()), std::wstring(100, L'k'));
}

TEST(W8RecordsTest, FieldsOutsideTheRecordAreRefused) {
    Bytes shortRecord(137, 0); // price ends at 138
    RecordView view(shortRecord.data(), shortRecord.size());
    // The last byte of the price is missing, so the write is refused as a whole, and reading the
    // field gives 0.
    EXPECT_FALSE(view.SetInt(W8ItemLayout::kPrice, 5));
    EXPECT_EQ(view.GetInt(W8ItemLayout::kPrice), 0);
    EXPECT_TRUE(view.SetInt(W8ItemLayout::kCurio, 5));
    // The second argument is an element index. The check covers the element asked for, not just
    // the start of the field.
    EXPECT_FALSE(view.Holds(W8ItemLayout::kEffectChances, 16));
    EXPECT_TRUE(view.Holds(W8ItemLayout::kEffectChances, 15));
    const Bytes readOnly(700, 0);
    RecordView constant(readOnly.data(), readOnly.size());
    // The view was made from const bytes, so it refuses writes even where the field fits.
    EXPECT_FALSE(constant.SetInt(W8MonsterLayout::kType, 1));
    // Attacks start at 231 and take 34 bytes each, so number 3 would begin at 333. The 700 bytes
    // are not what rules it out; the valid indexes end at 2.
    EXPECT_FALSE(constant.Group(W8MonsterLayout::kAttacks, 3).IsValid());

    Bytes monster = fixtures::W8MonsterRecord("m", 0);
    RecordView monsterView(monster.data(), monster.size());
    ASSERT_TRUE(monsterView.Group(W8MonsterLayout::kAttacks, 2).SetInt(W8MonsterAttackLayout::kMissile, -3));
    // Attack 2 starts 2 * 34 = 68 bytes into the attacks, and the missile is at 29 within it. The
    // cast restores the sign of the single stored byte.
    EXPECT_EQ(std::int8_t(monster[231 + 68 + 29]), -3);
    ASSERT_TRUE(monsterView.Group(W8MonsterLayout::kLoot, 7)
                    .SetDice(W8MonsterLootLayout::kAmount, DiceValue{-2, 3, 6}));
    EXPECT_EQ(monsterView.Group(W8MonsterLayout::kLoot, 7).GetDice(W8MonsterLootLayout::kAmount),
              (DiceValue{-2, 3, 6}));
    // Loot entries take 10 bytes, so entry 7 starts at 499 + 70. The amount is 6 bytes in, and its
    // second number, the 3, follows 2 bytes later at byte 577.
    EXPECT_EQ(monster[499 + 70 + 6 + 2], 3);
}

TEST(W8RecordsTest, MarkupCodesAndPercentages) {
    struct Case {
        int code;
        int percent;
    } toPercent[] = {{0, 50}, {1, 50}, {127, 100}, {128, 100}, {254, 199}, {255, 200}};
    for (const Case& c : toPercent)
        EXPECT_EQ(MarkupByteToPercent(std::uint8_t(c.code)), c.percent) << c.code;
    // The same struct read the other way: the percentage goes in and the code is expected, so {2,
    // 51} means that 51 gives 2. Where two codes share a percentage one must be chosen: 100 gives
    // 128, although 127 also reads as 100.
    Case toCode[] = {{0, 50}, {2, 51}, {64, 75}, {128, 100}, {129, 101}, {192, 150}, {254, 199}, {255, 200}};
    for (const Case& c : toCode)
        EXPECT_EQ(PercentToMarkupByte(c.percent), c.code) << c.percent;
    // 256 codes share 151 percentages, so going from code to percentage and back may change the
    // code: 1 reads as 50, which is written as 0. Only this direction has to be exact, and it is
    // checked for the full range.
    for (int percent = 50; percent <= 200; ++percent)
        EXPECT_EQ(MarkupByteToPercent(PercentToMarkupByte(percent)), percent);
}

} // namespace
