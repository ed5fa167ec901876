/*
 * Edits encounter table records and checks that the values of each entry stay together. A record
 * is a header of 264 bytes, several arrays with one element per entry, and a last byte, so adding
 * or removing an entry shifts the arrays behind the first and moves that last byte. A table can be
 * changed only when it owns its record. Removal stops at one entry and duplication at 250.
 */
#include "app/W8EncounterTable.h"

#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;
using Entry = fixtures::W8EncounterEntry;

// The values differ in every column, so an entry mixed with its neighbour shows up.
const std::vector<Entry> kThree = {{11, 70, 3, "a.msf"}, {22, 20, 4, "b.msf"}, {33, 10, 5, "c.msf"}};

// Callers also pass temporary records, so the table must keep its own copy of the bytes.
W8EncounterTable Owned(const Bytes& record) {
    return W8EncounterTable(record.data(), record.size(), true);
}

void ExpectEntry(const W8EncounterTable& table, int i, const Entry& entry) {
    EXPECT_EQ(table.GetMonster(i), entry.monster) << i;
    EXPECT_EQ(table.GetChance(i), entry.chance) << i;
    EXPECT_EQ(table.GetLevel(i), entry.level) << i;
    EXPECT_EQ(table.GetScriptName(i), entry.script) << i;
}

TEST(W8EncounterTableTest, DuplicatingAppendsACopyAtTheEnd) {
    const Bytes record = fixtures::W8EncounterTableRecord("T", kThree);
    W8EncounterTable table = Owned(record);
    EXPECT_EQ(table.DuplicateEntry(0), 3);
    ASSERT_EQ(table.GetEntryCount(), 4);
    EXPECT_EQ(table.RecordSize(), record.size() + 69);
    for (int i = 0; i < 3; ++i)
        ExpectEntry(table, i, kThree[std::size_t(i)]);
    ExpectEntry(table, 3, kThree[0]);
    EXPECT_EQ(table.GetExtraValue(3), table.GetExtraValue(0));
    EXPECT_EQ(table.Record()[table.RecordSize() - 1], 0x33); // the trailer stays last
    // The result is the record the fixture builds for the same entries.
    std::vector<Entry> four = kThree;
    four.push_back(kThree[0]);
    Bytes expected = fixtures::W8EncounterTableRecord("T", four);
    // With four entries, 3 * 4 = 12 bytes of other values come before the extra values, which puts
    // that of entry 3 at 264 + 12 + 3 = 279.
    expected[264 + 3 * 4 + 3] = 0; // the fixture numbers extra values by position
    EXPECT_EQ(Bytes(table.Record(), table.Record() + table.RecordSize()), expected);
}

TEST(W8EncounterTableTest, RemovingClosesTheGapInEveryArray) {
    W8EncounterTable table = Owned(fixtures::W8EncounterTableRecord("T", kThree));
    ASSERT_TRUE(table.RemoveEntry(1));
    ASSERT_EQ(table.GetEntryCount(), 2);
    ExpectEntry(table, 0, kThree[0]);
    ExpectEntry(table, 1, kThree[2]);
    // The fixture gave entry 2 the extra value 2, and it must move down with the entry.
    EXPECT_EQ(table.GetExtraValue(1), 2);
    EXPECT_EQ(table.Record()[table.RecordSize() - 1], 0x33);
    ASSERT_TRUE(table.RemoveEntry(1)); // the last entry only lowers the count
    ExpectEntry(table, 0, kThree[0]);
    EXPECT_FALSE(table.RemoveEntry(0)); // a table keeps one entry
    EXPECT_EQ(table.GetEntryCount(), 1);
}

TEST(W8EncounterTableTest, LimitsAndBorrowedRecords) {
    std::vector<Entry> full(250, Entry{1, 3, 1, "x.msf"});
    W8EncounterTable big = Owned(fixtures::W8EncounterTableRecord("Full", full));
    EXPECT_EQ(big.DuplicateEntry(0), -1);
    EXPECT_EQ(big.GetEntryCount(), 250);
    W8EncounterTable almost =
        Owned(fixtures::W8EncounterTableRecord("Almost", std::vector<Entry>(249, Entry{1, 3, 1, ""})));
    // 249 entries leave room for just one more; the next copy would be the 251st.
    EXPECT_EQ(almost.DuplicateEntry(248), 249);
    EXPECT_EQ(almost.DuplicateEntry(0), -1);

    const Bytes record = fixtures::W8EncounterTableRecord("T", kThree);
    // The last argument false lends the record: reading works, changing is refused.
    W8EncounterTable borrowed(record.data(), record.size(), false);
    EXPECT_EQ(borrowed.GetMonster(2), 33);
    EXPECT_FALSE(borrowed.SetLevel(0, 9));
    EXPECT_EQ(borrowed.DuplicateEntry(0), -1);
    EXPECT_FALSE(borrowed.RemoveEntry(0));
    EXPECT_EQ(borrowed.GetMonster(3), 0); // outside the table

    W8EncounterTable empty;
    EXPECT_EQ(empty.GetEntryCount(), 0);
    EXPECT_FALSE(empty.Attach(record.data(), record.size() - 1, true)); // the record does not fit

    W8EncounterTable edited = Owned(record);
    // A name takes 64 bytes with its closing zero, so 80 characters are cut to 63 and the next
    // entry's name is untouched.
    ASSERT_TRUE(edited.SetScriptName(1, std::string(80, 's')));
    EXPECT_EQ(edited.GetScriptName(1), std::string(63, 's'));
    EXPECT_EQ(edited.GetScriptName(2), "c.msf");
}

} // namespace
