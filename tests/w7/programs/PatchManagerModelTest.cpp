// The Patch Manager's rules on synthetic W7 DOS programs: which rows are listed and what they say, the
// button rules, and what an apply or revert leaves in the list and in the files.

#include "w7/programs/PatchManagerModel.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchDescriptions.h"
#include "w7/programs/PatchTables.h"

#include "app/DataFileReport.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7DisplayGame.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Model = CPatchManagerModel;

// A patch of our own for the ids the tests need beyond 12 and 13: four bytes in the character-view
// overlay, the third changed.
const std::uint8_t kSiteCodes[4] = {1, 1, 1, 1};
const std::uint8_t kSiteSearch[4] = {0x5A, 0xC3, 0x3C, 0xA5};
const std::uint8_t kSitePatched[4] = {0x5A, 0xC3, 0x99, 0xA5};
// A single step for W7 DOS. kSiteCodes serves both as search mask and as write codes, and being
// all 1 it compares and writes every byte literally: 5A C3 3C A5 becomes 5A C3 99 A5. The 4 is the
// length shared by these arrays and has to change with them.
const PatchStepData kSiteSteps[] = {{kPatchOnW7Dos,
                                     L"\\vpcvw.ovr",
                                     kSiteCodes,
                                     kSiteSearch,
                                     kSiteCodes,
                                     kSitePatched,
                                     4,
                                     {},
                                     {},
                                     0,
                                     nullptr}};

// Wraps the step as the body of whichever id the test wants to replace. The body only points to
// kSiteSteps, which is static, so it can be returned by value.
PatchBodyData SiteBody(int id) {
    return {id, PatchRepeat::Once, kSiteSteps, 1, false};
}

// Builds the executable before or after patch 13. The two forms differ in one byte, 0x73 or 0xEB,
// so a test can compare a patched file as a whole with the true form.
Bytes EntityRemapExecutable(bool patched) {
    fixtures::ProgramImage image(17);
    image.filler(120, {0x2D});
    image.raw({0x2D, 0x02, 0x00, 0x3D, 0x07, 0x00, std::uint8_t(patched ? 0xEB : 0x73), 0x21});
    image.filler(40, {0x2D});
    return image.bytes();
}

// The same idea for the made-up patch: the overlay differs only in the third byte of the site, so
// it can start out as either patched or unpatched.
Bytes SiteOverlay(bool patched) {
    fixtures::ProgramImage image(19);
    image.filler(64, {0x5A});
    image.raw({0x5A, 0xC3, std::uint8_t(patched ? 0x99 : 0x3C), 0xA5});
    image.filler(64, {0x5A});
    return image.bytes();
}

// Sets up a W7 DOS game whose folder holds just the overlay for patch 12 and the executable for
// patch 13. Other supported patches therefore meet a missing file unless a test writes it.
class PatchManagerModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        W7ProgramGame game;
        game.gameFolder = std::wstring(folder.begin(), folder.end());
        game.kind = kGameW7Dos;
        game.exeName = L"\\ds.exe";
        // Passes the engine's report lines on to the shared data file report, from which the
        // model's runs take their errors.
        game.reportSink = [](const ProgramFileReport& line) {
            AddDataFileReport(line.success, line.action, line.file, line.subject, line.error);
        };
        SetPatcherGame(game);
        // The shared report outlives a single test, so it is emptied here and again in TearDown to
        // keep one test's lines out of the next.
        TakeDataFileReports();
        intro = fixtures::BuildIntroOverlay();
        fixtures::WriteFile(path("vbase.ovr"), intro);
        fixtures::WriteFile(path("ds.exe"), EntityRemapExecutable(false));
    }
    void TearDown() override {
        // Overrides are global and are set with pointers to bodies local to a test, so they are
        // removed for every id whether or not this test set one.
        for (int id = 0; id < kPatchCount; ++id)
            SetPatchBodyOverride(id, nullptr);
        DeletePatcher();
        TakeDataFileReports();
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    // Returns the ids in row order, so one comparison checks both which patches are listed and
    // where they stand.
    std::vector<int> Ids(const Model& model) const {
        std::vector<int> ids;
        for (int i = 0; i < model.RowCount(); ++i)
            ids.push_back(model.GetRow(i).id);
        return ids;
    }

    std::string folder;
    Bytes intro;
};

TEST_F(PatchManagerModelTest, RowsFollowTheListOrderWithTheirColumns) {
    Model model(kGameW7Dos);
    model.Load();
    // Display order puts Entity re-mapping (13) and the level-up magic block (36, whose overlay is missing
    // here) before the intro bypass (12); unsupported ids are left out.
    ASSERT_EQ(Ids(model), (std::vector<int>{13, 36, 12}));
    // A file that cannot be read keeps its row and shows the error; only an unsupported patch
    // loses its row.
    EXPECT_EQ(model.GetRow(1).cells[Model::kColumnStatus], L"Read Error");
    EXPECT_EQ(model.GetRow(1).image, Model::kImageError);
    EXPECT_EQ(model.GetRow(1).cells[Model::kColumnError], L"") << "queries add no report lines";
    const Model::Row& remap = model.GetRow(0);
    EXPECT_EQ(remap.cells[Model::kColumnPatch], GetPatchName(13));
    EXPECT_EQ(remap.cells[Model::kColumnType], L"Enhancement");
    // A patch that can be applied shows no status text at all.
    EXPECT_EQ(remap.cells[Model::kColumnStatus], L"");
    EXPECT_EQ(remap.cells[Model::kColumnReversible], L"");
    EXPECT_EQ(remap.cells[Model::kColumnAutomatic], L"Automatic");
    // The engine knows this file as \ds.exe; the column drops the leading backslash.
    EXPECT_EQ(remap.cells[Model::kColumnFiles], L"ds.exe");
    EXPECT_EQ(remap.image, Model::kImageNeutral);
    const Model::Row& intro12 = model.GetRow(2);
    EXPECT_EQ(intro12.cells[Model::kColumnReversible], L"Reversible");
    EXPECT_EQ(intro12.cells[Model::kColumnFiles], L"vbase.ovr");
    EXPECT_EQ(Model::ColumnTitle(Model::kColumnError), L"Error");
    // Description takes a row, not an id: row 2 is patch 12 in this list.
    EXPECT_EQ(model.Description(2, true), BuildPatchDescription(12, true, kGameW7Dos));
    EXPECT_EQ(model.Note(-1), L"");
}

// Patch 16 must not be offered to someone who does not have it, but a game that already carries it
// needs the row in order to revert it.
TEST_F(PatchManagerModelTest, SupersededPatchesAreListedOnlyWhereFoundApplied) {
    PatchBodyData body16 = SiteBody(16);
    SetPatchBodyOverride(16, &body16);
    struct Case {
        bool applied;
        bool listed;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        fixtures::WriteFile(path("vpcvw.ovr"), SiteOverlay(c.applied));
        Model model(kGameW7Dos);
        model.Load();
        EXPECT_EQ(model.FindRow(16) >= 0, c.listed) << c.applied;
    }
    // Found applied, it can be reverted; afterwards the row stays with an empty status.
    Model model(kGameW7Dos);
    // The last case above left the overlay in its patched form, so this model finds patch 16
    // applied.
    model.Load();
    const int row = model.FindRow(16);
    ASSERT_TRUE(model.CanRevert(row));
    EXPECT_EQ(model.Run(row, model.ActionFor(row)).result, kPatchReverted);
    EXPECT_EQ(model.GetRow(row).cells[Model::kColumnStatus], L"");
    // A run updates rows but does not remove them, so the row can still be applied again until the
    // next Load leaves it out.
    EXPECT_TRUE(model.CanApply(row));
    model.Load();
    EXPECT_EQ(model.FindRow(16), -1);
}

TEST_F(PatchManagerModelTest, StatusDecidesTextPictureButtonsAndAction) {
    struct Case {
        const char* file; // what vbase.ovr holds
        int status;
        const wchar_t* text;
        int image;
        bool apply, revert;
        Model::Action action;
    };
    Bytes applied = intro;
    // Makes the patched form by hand, without the engine. The code starts at offset 300, so its
    // bytes 7, 9 and 10 are 307, 309 and 310.
    applied[307] = std::uint8_t(applied[307] + 32);
    applied[309] = applied[310] = 0x90;
    // The list shows the shorter Applied where the catalogue's status text is Already Applied.
    // Both error states still allow Apply, so a run can be tried again once the file is in order.
    const Case cases[] = {
        {"unpatched", kPatchCanApply, L"", Model::kImageNeutral, true, false, Model::Action::Apply},
        {"patched", kPatchAlreadyApplied, L"Applied", Model::kImageApplied, false, true,
         Model::Action::Revert},
        {"missing", kPatchReadError, L"Read Error", Model::kImageError, true, false, Model::Action::Apply},
        {"foreign", kPatchPatchError, L"Patch Error", Model::kImageError, true, false, Model::Action::Apply},
    };
    for (const Case& c : cases) {
        const std::string name = c.file;
        // Removing the overlay first clears away what the previous case wrote, and it is all that
        // the missing case needs.
        std::remove(path("vbase.ovr").c_str());
        if (name == "unpatched")
            fixtures::WriteFile(path("vbase.ovr"), intro);
        else if (name == "patched")
            fixtures::WriteFile(path("vbase.ovr"), applied);
        else if (name == "foreign")
            fixtures::WriteFile(path("vbase.ovr"), Bytes(200, 0x11));
        Model model(kGameW7Dos);
        model.Load();
        const int row = model.FindRow(12);
        ASSERT_GE(row, 0) << name;
        EXPECT_EQ(model.GetRow(row).status, c.status) << name;
        EXPECT_EQ(model.GetRow(row).cells[Model::kColumnStatus], c.text) << name;
        EXPECT_EQ(model.GetRow(row).image, c.image) << name;
        EXPECT_EQ(model.CanApply(row), c.apply) << name;
        EXPECT_EQ(model.CanRevert(row), c.revert) << name;
        EXPECT_EQ(model.ActionFor(row), c.action) << name;
        EXPECT_FALSE(model.NeedsQuestion(row)) << "12 is reversible";
    }
    // An index of -1 stands for no selected row, and it must be answered even by a model that was
    // never loaded.
    Model none(kGameW7Dos);
    EXPECT_FALSE(none.CanApply(-1));
    EXPECT_FALSE(none.CanRevert(-1));
    EXPECT_EQ(none.ActionFor(-1), Model::Action::None);
}

TEST_F(PatchManagerModelTest, ApplyAndRevertGiveTheFileBackByteIdentically) {
    Model model(kGameW7Dos);
    model.Load();
    const int row = model.FindRow(12);
    Model::Outcome applied = model.Run(row, model.ActionFor(row));
    EXPECT_EQ(applied.result, kPatchApplied);
    EXPECT_FALSE(applied.failed);
    EXPECT_TRUE(applied.report.empty()) << "a success drops its report unseen";
    EXPECT_TRUE(GetDataFileReports().empty());
    EXPECT_NE(fixtures::ReadFile(path("vbase.ovr")), intro);
    EXPECT_EQ(model.GetRow(row).cells[Model::kColumnStatus], L"Applied");
    EXPECT_FALSE(model.CanApply(row));
    EXPECT_TRUE(model.CanRevert(row));

    // The same call now goes the other way, because the first run changed the row's status and
    // ActionFor follows that status.
    EXPECT_EQ(model.Run(row, model.ActionFor(row)).result, kPatchReverted);
    EXPECT_EQ(fixtures::ReadFile(path("vbase.ovr")), intro);
    EXPECT_EQ(model.GetRow(row).image, Model::kImageNeutral);
    EXPECT_TRUE(model.CanApply(row));
}

TEST_F(PatchManagerModelTest, APermanentPatchIsAskedForAndThenLeftAlone) {
    Model model(kGameW7Dos);
    model.Load();
    const int row = model.FindRow(13);
    ASSERT_TRUE(model.NeedsQuestion(row));
    EXPECT_EQ(model.Question(row), L"The '" + GetPatchName(13) +
                                       L"' Patch is NOT Reversible, which means the change will be "
                                       L"permanent!\n\nDo you still want to apply the Patch?");
    // Run does not ask by itself: it applies a permanent patch at once, so the caller has to check
    // NeedsQuestion and show the text first.
    EXPECT_EQ(model.Run(row, model.ActionFor(row)).result, kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("ds.exe")), EntityRemapExecutable(true));
    // A double click on it now does nothing: its revert is not offered.
    EXPECT_EQ(model.ActionFor(row), Model::Action::None);
    EXPECT_FALSE(model.CanRevert(row));
    // The action None makes Run return without touching the file, and ran tells the caller so.
    EXPECT_FALSE(model.Run(row, model.ActionFor(row)).ran);
}

TEST_F(PatchManagerModelTest, AFailedRunShowsOnlyItsOwnErrorsAndKeepsEarlierReportLines) {
    // Puts a line into the shared report before the run, to prove that the model neither shows it
    // as its own error nor throws it away.
    AddDataFileReport(false, kReportActionWrite, L"\\scenario.dbs", L"Items", L"an earlier failure");
    Model model(kGameW7Dos);
    model.Load();
    // The model loads while the file is still writable, so the row starts out as normal and the
    // failure comes from the run alone.
    const int row = model.FindRow(12);
    ::chmod(path("vbase.ovr").c_str(), 0444);
    Model::Outcome outcome = model.Run(row, Model::Action::Apply);
    ::chmod(path("vbase.ovr").c_str(), 0644);
    EXPECT_EQ(outcome.result, kPatchWriteError);
    EXPECT_TRUE(outcome.failed);
    ASSERT_EQ(outcome.report.size(), 1u);
    EXPECT_EQ(outcome.report[0].file, L"vbase.ovr");
    EXPECT_FALSE(outcome.report[0].error.empty()) << "a write failure says why";
    EXPECT_EQ(fixtures::ReadFile(path("vbase.ovr")), intro);
    const Model::Row& shown = model.GetRow(row);
    EXPECT_EQ(shown.cells[Model::kColumnStatus], L"Write Error");
    EXPECT_EQ(shown.image, Model::kImageError);
    // The column joins the reason and the file name, so the user can see which file refused the
    // change.
    EXPECT_EQ(shown.cells[Model::kColumnError], outcome.report[0].error + L" (vbase.ovr)");
    EXPECT_EQ(shown.cells[Model::kColumnError].find(L"earlier"), std::wstring::npos);
    EXPECT_EQ(model.GetRow(model.FindRow(13)).cells[Model::kColumnError], L"");
    ASSERT_EQ(GetDataFileReports().size(), 1u) << "lines from before the run stay for their own report";
    EXPECT_EQ(GetDataFileReports()[0].error, L"an earlier failure");
    // The stored failure does not hide the files from the next question.
    EXPECT_FALSE(IsPatchApplied(12));
    // After a bare ApplyPatch the engine would still answer with the stored write error. A run
    // through the model has to clear it, so that the file is looked at again.
    EXPECT_EQ(GetPatchStatus(12), kPatchCanApply);
}

TEST_F(PatchManagerModelTest, EveryOtherRowIsAskedAgainAfterARun) {
    Model model(kGameW7Dos);
    model.Load();
    // Another program changes the executable while the Manager is open.
    fixtures::WriteFile(path("ds.exe"), EntityRemapExecutable(true));
    // The run is for patch 12, but it makes the model query the other rows too, which brings the
    // outside change to ds.exe into row 13. Row 12 is left out of that: a fresh query would turn
    // its Applied result into Already Applied.
    model.Run(model.FindRow(12), Model::Action::Apply);
    EXPECT_EQ(model.GetRow(model.FindRow(13)).cells[Model::kColumnStatus], L"Applied");
    // The acted row shows its run's own result.
    EXPECT_EQ(model.GetRow(model.FindRow(12)).status, kPatchApplied);
}

TEST_F(PatchManagerModelTest, TheIconFontPatchReloadsTheIconsOnlyWhenItChangedTheFont) {
    fixtures::W7DisplayGame display;
    // Has to come before Load: without this setup the game has no row for patch 25.
    display.Install25();
    display.WriteImages(folder, display.Images());
    int reloads = 0;
    // Hands the model a callback that only counts, in place of a real reload of the icons.
    Model model(kGameW7Dos, [&] { ++reloads; });
    model.Load();
    const int row = model.FindRow(25);
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.Run(row, Model::Action::Apply).result, kPatchApplied);
    EXPECT_EQ(reloads, 1);
    // Apply is passed directly because ActionFor would no longer choose it for an applied row. The
    // run finds the font already patched and changes nothing, so the count has to stay at 1.
    EXPECT_EQ(model.Run(row, Model::Action::Apply).result, kPatchAlreadyApplied);
    EXPECT_EQ(reloads, 1);
}

TEST_F(PatchManagerModelTest, AGameWithEveryPatchUnsupportedGivesAnEmptyList) {
    // Without a patcher every id is unsupported, and unsupported ids get no row.
    DeletePatcher();
    Model model(kGameW7Dos);
    model.Load();
    EXPECT_EQ(model.RowCount(), 0);
    // Row 0 does not exist in an empty list, so the button rule has to check the upper end of the
    // range as well as -1.
    EXPECT_FALSE(model.CanApply(0));
}

} // namespace
