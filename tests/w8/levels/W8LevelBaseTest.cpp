/*
 * Tests the loading and saving that the kinds of level files share. Load reads the loose file or
 * the archive, SaveToTemp writes a temporary file beside the target, and Commit puts it in the
 * target's place. The modified mark goes only when the commit succeeds, so a failed save can be
 * repeated. The last tests cover the sky fallback, damaged files and the switching of the RLK
 * table.
 */
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/w8/levels/LevelTestUtil.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelRLK.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"

namespace {

using namespace leveltest;
namespace fs = std::filesystem;

// A file kind that names its file after the level's sky, as the sky file does, and accepts any bytes.
class SkyNamedFile : public CW8LevelBase {
public:
    SkyNamedFile() { m_useSkyName = true; }
    int GetKind() const override { return kW8LevelLvl; }
    const wchar_t* GetExtension() const override { return L".lvl"; }

protected:
    bool Parse() override { return true; }
};

using LevelBaseTest = LevelGame;

// A level read without its terrain would lose it if written: it is refused, and the file stays.
TEST_F(LevelBaseTest, ALevelReadForItsRecordsAloneIsNotSaved) {
    const Bytes file = fixtures::PvlFile(fixtures::SmallPvlSpec());
    fixtures::WriteFile(Loose("arnika/arnika2.pvl").string(), file);
    CW8LevelPVL pvl;
    pvl.SetRecordsOnly(true);
    ASSERT_TRUE(pvl.Load(*store, 0, kW8ReadLooseFirst));
    // The edit is needed: an unmodified object would report success without writing, and the
    // refusal would not show.
    pvl.SetUnderwater(1);
    // The refusal comes with the temporary write already, not just with the commit, and the edit
    // stays marked.
    for (bool commitNow : {false, true}) {
        EXPECT_FALSE(pvl.SaveToTemp(*store, commitNow));
        EXPECT_NE(pvl.Error().find(L"cannot be saved"), std::wstring::npos);
        EXPECT_TRUE(pvl.IsModified());
    }
    EXPECT_FALSE(fs::exists(Loose("arnika/arnika2.pvl.temp")));
    EXPECT_EQ(fixtures::ReadFile(Loose("arnika/arnika2.pvl").string()), file);
}

TEST_F(LevelBaseTest, UneditedFilesOfEveryKindWriteBackTheSameBytes) {
    CW8LevelSTS sts;
    CW8LevelWPT wpt;
    CW8LevelRLK rlk;
    const struct {
        CW8LevelBase* file;
        Bytes bytes;
        const char* loose;
    } cases[] = {{&sts, fixtures::W8StsFile(SmallSts()), "arnika/arnika2.sts"},
                 {&wpt, SmallWpt(), "arnika/arnika2.wpt"},
                 {&rlk, SmallRlk(), "arnika/arnika2.rlk"}};
    for (const auto& c : cases) {
        // No loose file exists yet, so this reads the archive's copy, which the same builders
        // produced.
        ASSERT_TRUE(c.file->Load(*store, 0, kW8ReadLooseFirst)) << c.loose;
        EXPECT_FALSE(c.file->IsModified());
        // Unmodified: nothing is written, and the commit has nothing to do.
        EXPECT_TRUE(c.file->SaveToTemp(*store, false));
        EXPECT_TRUE(c.file->Commit(*store));
        EXPECT_FALSE(fs::exists(Loose(c.loose)));
        // Marks the file without changing it, so any difference in the bytes would come from
        // reading and writing alone.
        c.file->SetModified();
        ASSERT_TRUE(c.file->SaveToTemp(*store, true)) << c.loose;
        EXPECT_EQ(fixtures::ReadFile(Loose(c.loose).string()), c.bytes) << c.loose;
        EXPECT_FALSE(c.file->IsModified());
    }
}

TEST_F(LevelBaseTest, CommitReplacesTheTargetOnlyAfterAllTemporaryFilesWereWritten) {
    CW8LevelWPT wpt;
    ASSERT_TRUE(wpt.Load(*store, 0, kW8ReadArchive));
    EXPECT_EQ(wpt.GetPath(), L"arnika\\arnika2.wpt");
    // Written after the load as a marker: as long as these three bytes are there, the target has
    // not been replaced.
    fixtures::WriteFile(Loose("arnika/arnika2.wpt").string(), Bytes{1, 2, 3});
    ASSERT_TRUE(wpt.MoveWayPoint(1, {5, 0, 0}));
    ASSERT_TRUE(wpt.SaveToTemp(*store, false));
    ASSERT_TRUE(wpt.MoveWayPoint(1, {5, 0, 0}));
    ASSERT_TRUE(wpt.SaveToTemp(*store, false)); // the same temporary file again
    EXPECT_TRUE(wpt.IsSavedToTemp());
    EXPECT_EQ(fixtures::ReadFile(Loose("arnika/arnika2.wpt").string()), (Bytes{1, 2, 3}));
    EXPECT_EQ(fixtures::ReadFile(Loose("arnika/arnika2.wpt.temp").string()), wpt.Image());
    ASSERT_TRUE(wpt.Commit(*store));
    EXPECT_EQ(fixtures::ReadFile(Loose("arnika/arnika2.wpt").string()), wpt.Image());
    EXPECT_FALSE(fs::exists(Loose("arnika/arnika2.wpt.temp")));
    ASSERT_FALSE(wpt.Reports().empty());
    EXPECT_TRUE(wpt.Reports().back().ok);
    EXPECT_EQ(fs::path(wpt.Reports().back().path), Loose("arnika/arnika2.wpt"));
    EXPECT_FALSE(wpt.IsModified());
    EXPECT_FALSE(wpt.IsSavedToTemp());
}

TEST_F(LevelBaseTest, FailedCommitLeavesTheOldFileWholeAndTheObjectModified) {
    CW8LevelWPT wpt;
    ASSERT_TRUE(wpt.Load(*store, 0, kW8ReadArchive));
    fixtures::WriteFile(Loose("arnika/arnika2.wpt").string(), Bytes{1, 2, 3});
    ASSERT_TRUE(wpt.MoveWayPoint(2, {0, 1, 0}));
    ASSERT_TRUE(wpt.SaveToTemp(*store, false));
    // Taking the temporary file away makes the commit fail.
    fs::remove(Loose("arnika/arnika2.wpt.temp"));
    EXPECT_FALSE(wpt.Commit(*store));
    EXPECT_EQ(fixtures::ReadFile(Loose("arnika/arnika2.wpt").string()), (Bytes{1, 2, 3}));
    EXPECT_TRUE(wpt.IsModified());
    // The edit stays marked but the temporary file no longer counts as written, so the next save
    // writes it again instead of committing a file that is gone.
    EXPECT_FALSE(wpt.IsSavedToTemp());
    ASSERT_FALSE(wpt.Reports().empty());
    EXPECT_FALSE(wpt.Reports().back().ok);
    // The next save writes and commits again.
    EXPECT_TRUE(wpt.SaveToTemp(*store, true));
    EXPECT_EQ(fixtures::ReadFile(Loose("arnika/arnika2.wpt").string()), wpt.Image());
}

TEST_F(LevelBaseTest, SaveAsOutsideTheCatalogueChangesNothing) {
    CW8LevelRLK rlk;
    ASSERT_TRUE(rlk.Load(*store, 0, kW8ReadArchive));
    // Level 56 has no path in the catalogue; the refusal must come before the object takes over
    // the new number or path.
    EXPECT_FALSE(rlk.SaveAs(*store, 56, true));
    EXPECT_EQ(rlk.GetLevelId(), 0);
    EXPECT_EQ(rlk.GetPath(), L"arnika\\arnika2.rlk");
    EXPECT_FALSE(rlk.IsModified());
    // A copy under another level is written although nothing was edited.
    ASSERT_TRUE(rlk.SaveAs(*store, 1, true));
    EXPECT_EQ(fixtures::ReadFile(Loose("ascension/ascension.rlk").string()), SmallRlk());
}

TEST_F(LevelBaseTest, MissingSkyFallsBackToTheTestSkyAndSavesThere) {
    SkyNamedFile sky;
    // The sky of level 0 is RapaxSky, which the archive lacks, so the object becomes level 777
    // with the test sky.
    ASSERT_TRUE(sky.Load(*store, 0, kW8ReadLooseFirst));
    EXPECT_EQ(sky.GetLevelId(), 777);
    EXPECT_EQ(sky.GetPath(), L"test\\DefaultSky.lvl");
    sky.SetModified();
    // The save follows the level that was really read, so no RapaxSky file appears for level 0.
    ASSERT_TRUE(sky.SaveToTemp(*store, true));
    EXPECT_TRUE(fs::exists(Loose("test/DefaultSky.lvl")));
    EXPECT_FALSE(fs::exists(Loose("arnika/RapaxSky.lvl")));

    // A level without a sky does not fall back.
    SkyNamedFile none;
    // Level 2 has an empty sky path, so there is no missing file that the test sky could replace.
    EXPECT_FALSE(none.Load(*store, 2, kW8ReadLooseFirst));
    EXPECT_TRUE(none.IsEmpty());
    // A missing file of another kind is simply absent.
    CW8LevelWPT wpt;
    EXPECT_FALSE(wpt.Load(*store, 1, kW8ReadLooseFirst));
}

TEST_F(LevelBaseTest, DamagedFilesAreRefusedAndLeaveTheObjectEmpty) {
    fixtures::WriteFile(Loose("arnika/arnika2.wpt").string(),
                        fixtures::ByteBuilder().u32(0).u32(0).i32(5).i32(0).take());
    CW8LevelWPT wpt;
    // A loose file that exists but is damaged ends the load; the archive's copy does not step in
    // unless it is asked for, as below.
    EXPECT_FALSE(wpt.Load(*store, 0, kW8ReadLooseFirst));
    EXPECT_TRUE(wpt.IsEmpty());
    EXPECT_FALSE(wpt.Error().empty());
    // The archive's copy is sound.
    EXPECT_TRUE(wpt.Load(*store, 0, kW8ReadArchive));
    // The object held a good file before this; a refused buffer empties it instead of keeping the
    // old content.
    EXPECT_FALSE(wpt.SetBuffer(Bytes{1, 2}));
    EXPECT_TRUE(wpt.IsEmpty());
}

TEST_F(LevelBaseTest, RlkSwitchesBetweenTheEmptyTableAndTheArchiveTable) {
    CW8LevelRLK rlk;
    ASSERT_TRUE(rlk.Load(*store, 0, kW8ReadLooseFirst));
    EXPECT_TRUE(rlk.IsEnabled());
    EXPECT_FALSE(rlk.IsEmpty());
    rlk.Disable();
    rlk.Enable(*store);
    EXPECT_EQ(rlk.BuildFileBytes(), SmallRlk()); // the held table, no reload
    rlk.Disable();
    // A disabled table is saved as an entry count of zero, four bytes in all.
    ASSERT_TRUE(rlk.SaveToTemp(*store, true));
    EXPECT_EQ(fixtures::ReadFile(Loose("arnika/arnika2.rlk").string()), (Bytes{0, 0, 0, 0}));

    CW8LevelRLK again;
    // The file with count zero reads as disabled, so disabling it again changes nothing and sets
    // no mark.
    ASSERT_TRUE(again.Load(*store, 0, kW8ReadLooseFirst));
    EXPECT_FALSE(again.IsEnabled());
    again.Disable();
    EXPECT_FALSE(again.IsModified());
    // This object never held a table, so enabling takes the one from the archive.
    again.Enable(*store);
    EXPECT_TRUE(again.IsEnabled());
    EXPECT_TRUE(again.IsModified());
    EXPECT_EQ(again.BuildFileBytes(), SmallRlk());

    // In the second case two entries of 6 bytes need 12, but only 4 + 4 + 2 = 10 follow the count,
    // which itself takes the first 4 bytes.
    const std::pair<Bytes, const wchar_t*> damaged[] = {
        {fixtures::ByteBuilder().i32(-1).take(), L"RLK file: the entry count -1 is negative"},
        {fixtures::ByteBuilder().i32(2).i32(1).i32(2).i16(3).take(),
         L"RLK file: 2 entries at 0x4 need at least 12 bytes, but only 10 remain"},
        {Bytes{1, 0}, L"RLK file: a 32-bit value of 4 bytes at 0x0 ends past the end of the data at 0x2"}};
    for (const auto& [bytes, message] : damaged) {
        CW8LevelRLK bad;
        bad.Attach({}, 0);
        EXPECT_FALSE(bad.SetBuffer(bytes));
        EXPECT_TRUE(bad.IsEmpty());
        EXPECT_EQ(bad.Error(), message);
    }
}

} // namespace
