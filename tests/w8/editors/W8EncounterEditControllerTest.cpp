// The W8 encounter table editor's rules on the demo W8 game: script names shown without a real ".msf"
// and stored with it, the 1 to 250 entries of a table, values outside the offered lists kept until the
// user picks another, and Apply storing a table whose length changed while the later tables stay whole.

#include "w8/editors/W8EncounterEditController.h"

#include "app/W8GameStore.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

namespace {

// The controller tests each open their own demo store under a different name, so edits in one do
// not reach another. The fixture owns the game data and the controller is built on a reference to
// it, so declare the fixture first: locals are destroyed in reverse order and the data then
// outlives the controller.
struct EncounterGame {
    std::unique_ptr<CGameData> data;
    explicit EncounterGame(const std::string& name)
        : data(fixtures::OpenDemoGameStore(name, fixtures::DemoGame::W8)) {}
    CW8GameStore& Store() { return *data->GetW8Store(); }
    // Returns a copy of the bytes, so a snapshot stays valid for comparison after Apply has moved
    // or resized records. The length is asked per table because it varies with the number of
    // entries.
    std::vector<std::uint8_t> Stored(int table) {
        const std::uint8_t* record = Store().GetW8EncounterTable(table);
        return {record, record + Store().GetRecordLength(W8Database::EncounterTables, table)};
    }
};

TEST(W8EncounterScript, OnlyARealSuffixIsCutAndTheCaseIsKept) {
    struct Case {
        std::string stored;
        bool cut;
        std::wstring shown;
    };
    // "crawlmsf" lacks the dot and "ab" is shorter than the suffix, so both come back whole even
    // with cutting on.
    for (const Case& c : {Case{"crawl.msf", true, L"crawl"}, Case{"Crawl.MSF", true, L"Crawl"},
                          Case{"crawlmsf", true, L"crawlmsf"}, Case{"ab", true, L"ab"}, Case{"", true, L""},
                          Case{"crawl.msf", false, L"crawl.msf"}})
        EXPECT_EQ(ShowW8EncounterScript(c.stored, c.cut), c.shown) << c.stored;

    struct Back {
        std::wstring shown;
        bool ok;
        std::string stored;
    };
    // The stored form must fit 64 bytes with its terminator: 59 characters plus ".msf" make 63 and
    // pass, 60 make 64 and fail. A refused name leaves the output string untouched, and an empty
    // one gets no suffix.
    for (const Back& b : {Back{L"", true, ""}, Back{L"Guard", true, "Guard.msf"},
                          Back{std::wstring(59, L'g'), true, std::string(59, 'g') + ".msf"},
                          Back{std::wstring(60, L'g'), false, "kept"}}) {
        std::string stored = "kept";
        EXPECT_EQ(StoreW8EncounterScript(b.shown, 1252, stored), b.ok) << b.shown.size();
        EXPECT_EQ(stored, b.stored);
    }
}

TEST(W8EncounterEditController, TablesKeepOneTo250EntriesAndRowsFollowTheirEntries) {
    EncounterGame g("w8-encounter-entries");
    CW8EncounterEditController edit(*g.data);
    // Table 1 has a single entry, the smallest size allowed, so the refused delete must also leave
    // the modified flag clear.
    edit.Load(1);
    ASSERT_EQ(edit.GetEntryCount(), 1);
    EXPECT_FALSE(edit.DeleteEntry(0)) << "the last entry stays";
    EXPECT_FALSE(edit.IsModified());

    edit.Load(0);
    // Taken before the delete, because removing row 1 moves this entry from row 2 to row 1.
    const W8EncounterEntryValues third = edit.GetEntry(2);
    // A negative row copies row 0 as the last entry.
    EXPECT_EQ(edit.AddEntry(-1), 3);
    EXPECT_EQ(edit.GetEntry(3).script, "crawl.msf");
    ASSERT_TRUE(edit.DeleteEntry(1));
    EXPECT_EQ(edit.GetEntryCount(), 3);
    EXPECT_EQ(edit.GetEntry(1).script, third.script);
    EXPECT_EQ(edit.GetEntry(1).level, third.level);
    EXPECT_EQ(edit.GetWorkingCopy().size(), W8EncounterTableLayout::RecordSize(3));
    EXPECT_EQ(edit.GetWorkingCopy().back(), 0x33) << "the trailer stays last";

    // The assertion also ends the loop: if AddEntry failed early, the count would stop growing and
    // the loop would never finish.
    while (edit.GetEntryCount() < W8EncounterTable::kMaxEntries)
        ASSERT_GE(edit.AddEntry(0), 0);
    EXPECT_EQ(edit.AddEntry(0), -1);
    EXPECT_EQ(edit.GetEntryCount(), 250);
}

TEST(W8EncounterEditController, ValuesOutsideTheOfferedListsStayUntilPicked) {
    EncounterGame g("w8-encounter-values");
    CW8EncounterEditController edit(*g.data);
    edit.Load(0);
    // The third entry's chance, 10, is not one the dialog offers.
    W8EncounterEntryValues values = edit.GetEntry(2);
    ASSERT_EQ(values.chance, 10);
    // Level 101 and extra value 3 lie just past what is accepted; 100 and 2 are taken further
    // down. SetEntry still returns true, but skips such values instead of failing.
    values.level = 101;
    values.extraValue = 3;
    ASSERT_TRUE(edit.SetEntry(2, values));
    EXPECT_FALSE(edit.IsModified()) << "nothing the lists offer changed";
    values.chance = 7;
    values.level = 100;
    values.extraValue = 2;
    values.monster = 3;
    values.script = "";
    ASSERT_TRUE(edit.SetEntry(2, values));
    const W8EncounterEntryValues stored = edit.GetEntry(2);
    // std::tie compares the four fields in one step.
    EXPECT_EQ(std::tie(stored.chance, stored.level, stored.extraValue, stored.monster),
              std::tie(values.chance, values.level, values.extraValue, values.monster));
    EXPECT_EQ(stored.script, "");
    values.script = std::string(64, 's');
    EXPECT_FALSE(edit.SetEntry(2, values)) << "no room for the terminator";
    // The view writes straight into the store's monster record, and index 2 is the third level
    // counting from zero.
    RecordView monster(g.Store().GetMonster(1), g.Store().GetRecordLength(W8Database::Monsters, 1));
    monster.SetInt(W8MonsterLayout::kLevels, 17, 2);
    EXPECT_EQ(edit.DefaultLevelOf(1), 17) << "the third of the monster's four levels";
}

TEST(W8EncounterEditController, ApplyStoresALongerTableAndTheNextTableMovesWhole) {
    EncounterGame g("w8-encounter-apply");
    // The baseline must be read before Apply, which shifts table 1 when table 0 grows from three
    // entries to four.
    const std::vector<std::uint8_t> second = g.Stored(1);
    CW8EncounterEditController edit(*g.data);
    edit.Load(0);
    ASSERT_TRUE(edit.SetName("Marsh Dawn"));
    edit.SetNParam(-12);
    ASSERT_EQ(edit.AddEntry(1), 3);
    ASSERT_TRUE(edit.Apply());
    EXPECT_FALSE(edit.IsModified());
    EXPECT_EQ(g.Stored(0), edit.GetWorkingCopy());
    EXPECT_EQ(g.Stored(1), second);
    EXPECT_EQ(edit.GetNames()[0], L"Marsh Dawn");
    EXPECT_TRUE(g.Store().IsDirty(W8DirtyFlag::EncounterTables));
    EXPECT_FALSE(edit.SetName(std::string(256, 'n')));

    // Recreate takes the other table whole; the index stays.
    ASSERT_TRUE(edit.RecreateFrom(1));
    EXPECT_EQ(edit.GetRecord(), 0);
    EXPECT_EQ(edit.GetWorkingCopy(), second);
    // The copied table sits only in the working copy until the next Apply, so the edit counts as
    // unsaved.
    EXPECT_TRUE(edit.IsModified());
}

} // namespace
