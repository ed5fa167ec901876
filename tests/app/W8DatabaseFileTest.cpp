/*
 * Builds small database files in memory and checks that W8DatabaseFile finds their records,
 * refuses damaged input and keeps the rest intact when a record is added or resized. A file starts
 * with a count, or with a block number, that many blocks of 256 bytes and then the count; spell
 * and missile files carry 4 more bytes before the records. Load comes first and decides the
 * layout, and Record, Append and Replace then work on the loaded bytes. Two tests load the changed
 * bytes again to prove that they still form a valid file.
 */
#include "app/W8DatabaseFile.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;

// Reads four bytes with the lowest first, so 03 00 01 00 gives 0x00010003. The offset must leave
// four bytes before the end.
std::uint32_t At32(const Bytes& bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

// Reports a failed load but still returns the file, because a gtest ASSERT cannot be used in a
// function that returns a value.
W8DatabaseFile Loaded(W8Database id, const Bytes& bytes) {
    W8DatabaseFile file(id);
    std::wstring error;
    EXPECT_TRUE(file.Load(bytes, error)) << error;
    return file;
}

TEST(W8DatabaseFileTest, FindsRecordsBehindPrefixesAndHeaders) {
    using fixtures::W8Database;
    // The 3 asks for three blocks before the count; -1 below means no block number at all, and
    // true adds the 4 bytes after the count.
    const Bytes loot =
        W8Database({fixtures::W8LootTableRecord("A", {{0, 1}}), fixtures::W8LootTableRecord("B", {})}, 3);
    const Bytes spells =
        W8Database({fixtures::W8SpellRecord("a", 1, 1), fixtures::W8SpellRecord("b", 2, 2)}, -1, true);
    const Bytes missiles =
        W8Database({fixtures::W8MissileRecord("a", 1), fixtures::W8MissileRecord("b", 1)}, -1, true);
    const Bytes encounters = W8Database({fixtures::W8EncounterTableRecord("E", {{1, 70, 2, "x.msf"}})}, 0);
    struct Case {
        ::W8Database id;
        const Bytes* bytes;
        int record;
        std::size_t offset;
        std::size_t length;
    } cases[] = {
        {::W8Database::ItemTables, &loot, 0, 3 * 256 + 8, 480}, // count at 772
        {::W8Database::ItemTables, &loot, 1, 3 * 256 + 8 + 480, 480},
        {::W8Database::Spells, &spells, 0, 8, 704},
        {::W8Database::Spells, &spells, 1, 712, 704},
        {::W8Database::Missiles, &missiles, 1, 750, 742},
        {::W8Database::EncounterTables, &encounters, 0, 8, 265 + 69},
    };
    for (const Case& c : cases) {
        W8DatabaseFile file = Loaded(c.id, *c.bytes);
        // The comparison counts as 1 for the encounter tables, which hold one record where the
        // others hold two.
        EXPECT_EQ(file.Count(), 2 - (c.id == ::W8Database::EncounterTables));
        EXPECT_EQ(file.Record(c.record) - file.Bytes().data(), std::ptrdiff_t(c.offset));
        EXPECT_EQ(file.RecordLength(c.record), c.length);
        EXPECT_EQ(file.Record(-1), nullptr);
        EXPECT_EQ(file.Record(file.Count()), nullptr);
        EXPECT_EQ(file.Bytes(), *c.bytes); // nothing changes by loading
    }
}

TEST(W8DatabaseFileTest, TakesTheRecordSizeFromTheFile) {
    // Items of 272 bytes and 2 bytes that no record claims.
    Bytes bytes = fixtures::W8Database(
        {fixtures::W8ItemRecord("a", 0, 1, 272), fixtures::W8ItemRecord("b", 0, 1, 272)});
    bytes.push_back(0xEE);
    bytes.push_back(0xEF);
    // The file has 4 + 2 * 272 + 2 = 550 bytes, and 546 / 2 gives 273, one more than the records
    // were built with.
    W8DatabaseFile items = Loaded(W8Database::Items, bytes);
    EXPECT_EQ(items.RecordSize(), 273u); // (length - 4) / count, as the game's files imply
    W8DatabaseFile facts =
        Loaded(W8Database::Facts, fixtures::W8Database({fixtures::W8FactRecord(0, "A", 480)}));
    EXPECT_EQ(facts.RecordSize(), 480u);
    EXPECT_EQ(facts.Append(Bytes(480).data(), 480), 1);
    EXPECT_EQ(facts.Bytes().size(), 4u + 2 * 480);
    // The size found at loading binds later appends: 472 bytes do not fit a table of 480.
    EXPECT_EQ(facts.Append(Bytes(472).data(), 472), -1);
}

TEST(W8DatabaseFileTest, DamagedFilesStayOutOfTheStore) {
    using fixtures::W8Database;
    Bytes negative = W8Database({fixtures::W8MonsterRecord("a", 0)});
    negative[0] = 0xFF;
    negative[1] = 0xFF;
    // One item of 268 bytes, 4 less than the items accepted above.
    Bytes shortItems = W8Database({Bytes(268, 0)});
    Bytes spellsPastEnd = W8Database({fixtures::W8SpellRecord("a", 1, 1)}, -1, true);
    spellsPastEnd[0] = 2;
    Bytes blocksPastEnd = W8Database({fixtures::W8LootTableRecord("a", {})}, 1);
    // 200 blocks would need 51200 bytes, far more than the file has.
    blocksPastEnd[0] = 200;
    Bytes npcStockPastEnd = W8Database({fixtures::W8NpcRecord(0, "a", "A", {{1, 1}})});
    // The number of stock entries is at offset 777 of an NPC record; it now claims two where one
    // is present.
    npcStockPastEnd[4 + 777] = 2;
    Bytes npcNegativeStock = W8Database({fixtures::W8NpcRecord(0, "a", "A", {})});
    // Offset 780 is the highest byte of that 4-byte number, so 0x80 makes it negative.
    npcNegativeStock[4 + 780] = 0x80;
    Bytes npcCountTooHigh = W8Database({fixtures::W8NpcRecord(0, "a", "A", {})});
    npcCountTooHigh[0] = 2;
    Bytes encounterPastEnd = W8Database({fixtures::W8EncounterTableRecord("e", {{1, 1, 1, ""}})}, 0);
    encounterPastEnd[8 + 263] = 2;
    // The last two cases end inside a number: two bytes where a count needs four, and one byte of
    // count after a block number of 0.
    struct Case {
        ::W8Database id;
        Bytes bytes;
    } cases[] = {
        {::W8Database::Monsters, negative},    {::W8Database::Items, shortItems},
        {::W8Database::Spells, spellsPastEnd}, {::W8Database::ItemTables, blocksPastEnd},
        {::W8Database::Npcs, npcStockPastEnd}, {::W8Database::Npcs, npcNegativeStock},
        {::W8Database::Npcs, npcCountTooHigh}, {::W8Database::EncounterTables, encounterPastEnd},
        {::W8Database::Facts, Bytes{1, 0}},    {::W8Database::EncounterTables, Bytes{0, 0, 0, 0, 1}},
    };
    int n = 0;
    for (Case& c : cases) {
        W8DatabaseFile file(c.id);
        std::wstring error;
        EXPECT_FALSE(file.Load(c.bytes, error)) << "case " << n;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(file.IsDamaged());
        EXPECT_EQ(file.Count(), 0);
        // 704 bytes are exactly one spell, so for the spell file the refusal cannot come from the
        // length.
        EXPECT_EQ(file.Append(Bytes(704).data(), 704), -1);
        ++n;
    }
    // A count of 0 is an empty table, not a damaged one.
    W8DatabaseFile empty = Loaded(W8Database::Monsters, W8Database({}));
    EXPECT_FALSE(empty.IsDamaged());
    EXPECT_EQ(empty.Count(), 0);
}

TEST(W8DatabaseFileTest, AppendsGrowByOneRecordAndCountInAll32Bits) {
    // Spells of 2 records: (length - 4) / 2 would be 706; the file must grow by exactly 704.
    Bytes spells = fixtures::W8Database(
        {fixtures::W8SpellRecord("a", 1, 1), fixtures::W8SpellRecord("b", 1, 1)}, -1, true);
    spells[2] = 1; // high half of the count field, which the count ignores and appends carry
    W8DatabaseFile file = Loaded(W8Database::Spells, spells);
    ASSERT_EQ(file.Count(), 2);
    EXPECT_EQ(file.Append(Bytes(704, 9).data(), 704), 2);
    EXPECT_EQ(file.Bytes().size(), spells.size() + 704);
    // The low half went from 2 to 3 and the 1 in the high half is still there.
    EXPECT_EQ(At32(file.Bytes(), 0), 0x00010003u);
    EXPECT_EQ(At32(file.Bytes(), 4), 0xCAFEF00Du);
    EXPECT_EQ(file.Record(2)[0], 9);
    EXPECT_EQ(file.Append(Bytes(706).data(), 706), -1);

    // Loading the grown file gives the same records back.
    W8DatabaseFile again = Loaded(W8Database::Spells, file.Bytes());
    EXPECT_EQ(again.Count(), 3);
}

TEST(W8DatabaseFileTest, VariableRecordsResizeAndMoveTheRecordsAfterThem) {
    Bytes npcs = fixtures::W8Database(
        {fixtures::W8NpcRecord(0, "a", "A", {{1, 1}}), fixtures::W8NpcRecord(1, "b", "B", {})});
    W8DatabaseFile file = Loaded(W8Database::Npcs, npcs);
    // Kept as an offset, since a pointer from before the resize says nothing about where the
    // record is afterwards.
    const std::ptrdiff_t secondBefore = file.Record(1) - file.Bytes().data();
    Bytes grown = fixtures::W8NpcRecord(0, "a", "A", {{1, 1}, {2, 2}, {3, 3}});
    ASSERT_TRUE(file.Replace(0, grown.data(), grown.size()));
    // Each stock entry takes 6 bytes, so going from one to three moves the next record by 12.
    EXPECT_EQ(file.Record(1) - file.Bytes().data(), secondBefore + 12);
    EXPECT_EQ(file.Count(), 2);
    EXPECT_EQ(file.Bytes()[0], 2);
    EXPECT_EQ(Bytes(file.Record(1), file.Record(1) + 781), fixtures::W8NpcRecord(1, "b", "B", {}));
    // A record whose own length disagrees with its size is refused.
    EXPECT_FALSE(file.Replace(1, grown.data(), grown.size() - 6));

    Bytes tables =
        fixtures::W8Database({fixtures::W8EncounterTableRecord("x", {{1, 70, 1, ""}, {2, 30, 1, ""}}),
                              fixtures::W8EncounterTableRecord("y", {{3, 100, 1, ""}})},
                             2);
    W8DatabaseFile encounters = Loaded(W8Database::EncounterTables, tables);
    Bytes smaller = fixtures::W8EncounterTableRecord("x", {{1, 100, 1, ""}});
    ASSERT_TRUE(encounters.Replace(0, smaller.data(), smaller.size()));
    // One entry less makes the table 69 bytes shorter.
    EXPECT_EQ(encounters.Bytes().size(), tables.size() - 69);
    EXPECT_EQ(Bytes(encounters.Record(1), encounters.Record(1) + encounters.RecordLength(1)),
              fixtures::W8EncounterTableRecord("y", {{3, 100, 1, ""}}));
    EXPECT_EQ(encounters.Append(smaller.data(), smaller.size()), 2);
    EXPECT_EQ(Loaded(W8Database::EncounterTables, encounters.Bytes()).Count(), 3);
}

} // namespace
