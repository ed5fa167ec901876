/*
 * Runs the commands of the generators page against a fake location editor and checks the stored
 * records instead of the dialogs. Each test builds a MongensPage, which opens a demo location,
 * shows the page and fills it, then calls the page and reads the result from the STS image.
 * Confirmations are answered in advance through the editor's answers, and its messages are counted
 * to see what was reported. Undo and redo are proved by comparing all files of the location before
 * and after.
 */
#include "w8/location/entity_pages/MongensPageController.h"

#include "app/RecordLayout.h"
#include "app/W8EncounterTable.h"
#include "app/W8GameStore.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8MazeFixtures.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/W8EntityClipboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace L = W8StsMongenLayout;

// The demo courtyard has two generators, "crawlers09" and "crawlers10", over encounter table 0.
struct MongensPage {
    // With the default table of -1 one generator is selected once the page is filled, and the
    // delete command below relies on that. Passing 0 selects both, as they use that table.
    explicit MongensPage(const std::string& name, int location = 0, std::int32_t table = -1)
        : editor(name, location), page(editor, table) {
        page.SetVisible(true);
        page.UpdateContents();
    }
    CW8LevelSTS& Sts() { return editor.GetSTS(); }
    // The name comes from the stored record and not from the page's rows, so a test sees what
    // would be saved.
    std::string Name(int index) { return Sts().GetName(Sts().MongenOffset(index), L::kName); }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // The editor must stay declared before the page. Members are constructed in this order, and
    // the page's constructor already takes the editor.
    fixtures::FakeLocationEditor editor;
    MongensPageController page;
};

TEST(MongensPage, EveryCommandIsUndoneAndRedoneExactly) {
    // Each command checks its own direct effect and returns the outcome. The loop at the end of
    // the test does the part they share, undoing and redoing while comparing files.
    const std::vector<std::pair<const char*, std::function<bool(MongensPage&)>>> commands = {
        {"modify",
         [](MongensPage& p) {
             p.page.SetEditGenerator([](MongensPageController::Record& record, std::int32_t index) {
                 MonGenForm::ApplyFlags(record, {false, true, false, false, false, true});
                 // Returning the comparison ties acceptance of the edit to the index passed in:
                 // the edited generator's own here, and -1 for a copy, which has no place in the
                 // list yet.
                 return index == 0;
             });
             return p.page.ModifyGenerator(0) && p.Sts().GetField(p.Sts().MongenOffset(0), L::kFlags) == 0x0A;
         }},
        {"delete",
         [](MongensPage& p) {
             p.editor.answers = {vl::kIdYes};
             return p.page.DeleteSelectedGenerators(true) == 1 && p.Sts().MongenCount() == 1;
         }},
        {"move",
         [](MongensPage& p) {
             p.page.BeginTransform(kTransformMove);
             p.page.MoveSelection({500, 0, 250});
             p.page.EndTransform(kTransformMove);
             return p.page.GetEntityPosition(0).z == 250;
         }},
        {"copy with the dialog",
         [](MongensPage& p) {
             p.page.SetEditGenerator(
                 [](MongensPageController::Record&, std::int32_t index) { return index == -1; });
             return p.page.CopyGenerator(0, 0, true) == 2;
         }},
        {"paste both",
         [](MongensPage& p) {
             // The location has generators 0 and 1 only, so the 9 is skipped and the paste ends
             // with 2 + 2 = 4.
             GetW8EntityClipboard().Copy(0, MongensPageController::kKind, {0, 1, 9});
             p.page.PasteFromClipboard();
             return p.Sts().MongenCount() == 4;
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // Every command starts on a new fixture in a folder of its own, so its result does not
        // depend on the commands before it.
        MongensPage p(std::string("mongens-step-") + name);
        ASSERT_EQ(p.page.Rows().size(), 2u);
        const auto before = p.editor.Files();
        const std::size_t steps = p.editor.model->Undo().GetStepCount();
        ASSERT_TRUE(command(p));
        const auto after = p.editor.Files();
        // A command that changed nothing would pass the undo check trivially, so the files have to
        // differ first.
        ASSERT_NE(before, after);
        // The loop goes back to the position before the command instead of undoing once, because a
        // command may record more than one step.
        while (p.editor.model->Undo().GetPosition() > steps)
            ASSERT_TRUE(p.Replay(true));
        EXPECT_EQ(p.editor.Files(), before);
        while (p.editor.model->Undo().CanRedo())
            ASSERT_TRUE(p.Replay(false));
        EXPECT_EQ(p.editor.Files(), after);
    }
}

TEST(MongensPage, CopiedNamesAreRaisedPastTheTakenOnes) {
    MongensPage p("mongens-names");
    EXPECT_EQ(p.page.CopyGenerator(0, 0, false), 2);
    EXPECT_EQ(p.Name(2), "crawlers11") << "09 and 10 are taken";
    // A name that cannot be raised within 31 characters is refused with a message.
    std::vector<std::uint8_t> record(p.Sts().Image().begin() + std::ptrdiff_t(p.Sts().MongenOffset(0)),
                                     p.Sts().Image().begin() +
                                         std::ptrdiff_t(p.Sts().MongenOffset(0) + L::kSize));
    // 22 letters and nine nines are exactly 31 characters. Raising the number would give
    // 1000000000, ten digits and 32 characters in all, so no valid name is left.
    RecordView(record.data(), record.size()).SetNarrow(L::kName, std::string(22, 'x') + "999999999");
    // The record is written straight into the STS, bypassing the page, and the snapshot is taken
    // after it. The refused copy is then compared with the files as they are with the long name.
    ASSERT_TRUE(p.Sts().SetMongen(0, record));
    const auto before = p.editor.Files();
    EXPECT_EQ(p.page.CopyGenerator(0, 0, false), -1) << p.Name(p.Sts().MongenCount() - 1);
    EXPECT_EQ(p.editor.Files(), before);
    EXPECT_EQ(p.editor.messages.size(), 1u);
    // Names are unique without regard to case.
    EXPECT_FALSE(MonGenForm::CheckName(p.Sts(), L"CRAWLERS10", 0));
    // The last argument is the index of the generator being named, whose own name does not count
    // as taken. crawlers10 belongs to generator 1, so it is free for 1 but not for 0. An empty
    // name is refused in either case.
    EXPECT_TRUE(MonGenForm::CheckName(p.Sts(), L"crawlers10", 1));
    EXPECT_FALSE(MonGenForm::CheckName(p.Sts(), L"", 1));
}

TEST(MongensPage, TheBoxesSetTheirBitsAndKeepTheGamesOthers) {
    MonGenForm::Record record = MonGenForm::DefaultRecord();
    RecordView(record.data(), record.size()).SetInt(L::kFlags, std::int32_t(0x7FFF00C2));
    MonGenForm::ApplyFlags(record, {true, false, true, false, true, false});
    // Traced on the low byte: C2 has the bits 80, 40 and 02. The bit 02 belongs to a box that is
    // off and is cleared, 80 and 40 belong to no box and stay, and the three boxes that are on add
    // 25, giving E5. The upper half 7FFF is untouched.
    EXPECT_EQ(RecordView(record.data(), record.size()).GetInt(L::kFlags), 0x7FFF00C0 | 0x25);
    const MonGenForm::Flags flags = MonGenForm::ReadFlags(MonGenForm::DefaultRecord());
    EXPECT_TRUE(flags.defaultChance);
    EXPECT_FALSE(flags.flag1) << "Flag1 of a new generator is clear";
}

TEST(MongensPage, PossibleMonstersAndTheTableSelection) {
    MongensPage p("mongens-table", 0, 0);
    EXPECT_EQ(p.page.SelectedRows(), (std::vector<int>{0, 1})) << "both generators use table 0";
    ASSERT_EQ(p.page.MonsterRows().size(), 3u) << "the distinct monsters of table 0";
    EXPECT_EQ(p.page.MonsterRows()[0].data, 0);
    // The data of a row is the monster's index in the game and not the row number: the third row
    // carries 3.
    EXPECT_EQ(p.page.MonsterRows()[2].data, 3);
    p.page.OnListSelectionChanged({});
    EXPECT_TRUE(p.page.MonsterRows().empty());
    EXPECT_EQ(p.page.SelectedTable(), 0) << "the table editor opens table 0 with nothing selected";
}

TEST(MongensPage, GeneralParametersSplitOverTheHeadAndTheLevelRecord) {
    MongensPage p("mongens-general");
    // A head field changes the location itself and marks its model as modified. The level fields
    // below belong to a separate record with its own changed flag, which SavePageData clears once
    // the record is written.
    p.page.SetHeadValue(MongenHeadField::P2, 77);
    EXPECT_EQ(p.page.GetHeadValue(MongenHeadField::P2), 77);
    EXPECT_TRUE(p.editor.model->IsModified());
    p.page.SetLevelValue(MongenLevelField::MaxLimit, 12);
    p.page.SetLevelValue(MongenLevelField::F1, 1.5);
    EXPECT_EQ(p.page.GetLevelValue(MongenLevelField::MaxLimit), 12);
    EXPECT_EQ(p.page.GetLevelValue(MongenLevelField::F1), 1.5);
    EXPECT_EQ(p.Sts().GetField(p.Sts().ChunkOffset(5), W8StsMongenSettingsLayout::kMaxSpawnedGroups), 12)
        << "the head keeps a copy of the maximum";
    // A refill keeps what was typed; the location's save writes it.
    p.page.SetReload();
    p.page.UpdateContents();
    EXPECT_EQ(p.page.GetLevelValue(MongenLevelField::MaxLimit), 12);
    EXPECT_TRUE(p.page.IsLevelRecordChanged());
    EXPECT_TRUE(p.page.SavePageData());
    EXPECT_FALSE(p.page.IsLevelRecordChanged());
    // The path is read with back(), which needs a non-empty list.
    ASSERT_FALSE(p.editor.store->Reports().empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(p.editor.store->Reports().back().path)));
}

TEST(MongensPage, AFailedWriteOfTheLevelRecordKeepsItChanged) {
    MongensPage p("mongens-write-fails");
    p.page.SetLevelValue(MongenLevelField::LifeSpan, 30);
    // The first save succeeds and serves to learn the path of the file, which the lines below then
    // block.
    ASSERT_TRUE(p.page.SavePageData());
    const std::filesystem::path written(p.editor.store->Reports().back().path);
    std::filesystem::remove(written);
    // The inner folder keeps the outer one from being empty, so it cannot simply be removed to
    // make room for the file.
    std::filesystem::create_directories(written / "blocked"); // a folder where the file goes
    // A new value is needed to mark the record as changed again, as the save above cleared the
    // mark.
    p.page.SetLevelValue(MongenLevelField::LifeSpan, 31);
    EXPECT_FALSE(p.page.SavePageData());
    EXPECT_TRUE(p.page.IsLevelRecordChanged()) << "the next save writes it again";
    EXPECT_EQ(p.editor.messages.size(), 1u);
}

struct MazeGenerators {
    explicit MazeGenerators(const std::string& name) : p(name) {
        fixtures::PrepareSmallMaze(maze);
        // The generator is seeded after the maze has been prepared, so both fixtures of a
        // comparison start drawing from the same state.
        maze.m_rand.Seed(3);
        maze.m_locInfo.nMonsterGenerators = 3;
        maze.m_locInfo.nMonsterLevelMin = 0;
        maze.m_locInfo.nMonsterLevelMax = 10;
    }
    MongensPage p;
    CW8LocationMazeGen maze;
};

TEST(MongensPage, MazeGeneratorsFollowTheSeedAndStopWithoutSuitableTables) {
    // Two separate editors get the same maze and seed. Equal files show that the choice of tables
    // and places depends on nothing but these.
    MazeGenerators a("maze-mongens-a"), b("maze-mongens-b");
    const auto before = a.p.editor.Files();
    EXPECT_EQ(a.p.page.AddMazeEntities(a.maze), -1);
    b.p.page.AddMazeEntities(b.maze);
    // The two demo generators plus the three asked for; the new ones follow the old, so the first
    // of them is at index 2.
    ASSERT_EQ(a.p.Sts().MongenCount(), 5);
    EXPECT_EQ(a.p.editor.Files(), b.p.editor.Files());
    EXPECT_EQ(a.p.Name(2), a.maze.MakeObjectName("MazeMonGen", 0));
    const std::size_t at = a.p.Sts().MongenOffset(2);
    EXPECT_EQ(a.p.Sts().GetField(at, L::kFlags), 8);
    EXPECT_EQ(a.p.Sts().GetField(at, L::kChance), 25);
    EXPECT_EQ(a.p.Sts().GetField(at, L::kFrequency), 120);
    // One undo removes all three generators, so they were recorded as a single step.
    ASSERT_TRUE(a.p.Replay(true));
    EXPECT_EQ(a.p.editor.Files(), before);

    MazeGenerators none("maze-mongens-none");
    // No encounter table of the demo game falls into this range. The call still returns -1,
    // exactly as when it adds generators, so only the unchanged count of 2 shows the difference.
    none.maze.m_locInfo.nMonsterLevelMin = 200;
    none.maze.m_locInfo.nMonsterLevelMax = 250;
    EXPECT_EQ(none.p.page.AddMazeEntities(none.maze), -1);
    EXPECT_EQ(none.p.Sts().MongenCount(), 2);
}

} // namespace
