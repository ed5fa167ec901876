// The Patch Manager on the demo games, driven through the X server on a 1366 x 768 screen as a user
// would: rows and texts of each game, the buttons, the question before a permanent patch, a revert that
// gives the file back, a write failure with its report, and the record patch marking the items changed.

#include "w7/programs/GameProgramsService.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchDescriptions.h"
#include "w7/programs/windows/DlgW7ViewPatches.h"

#include "app/GameData.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W7CombatGame.h"
#include "tests/fixtures/W7DisplayGame.h"
#include "tests/fixtures/windows/ListRows.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DlgViewDataFileReports.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ToolTipCtrlExt.h"

#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/display.h>
#include <wx/uiaction.h>

#include <sys/stat.h>

#include <iostream>

namespace {

using Dialog = CDlgW7ViewPatches;
using fixtures::DemoGame;
using fixtures::PumpEvents;

// A demo game in its own temporary folder, opened and connected to the game programs for as long
// as the object lives. Tests declare it before the dialog, so the dialog is destroyed while the
// game is still connected.
struct PatchGame {
    std::unique_ptr<CGameData> data;
    std::string folder;
    int kind = kGameW7Dos;

    // The files must exist before the profile is opened, and the profile must be open before the
    // programs are connected to it.
    PatchGame(const std::string& name, DemoGame game) {
        folder = fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), game);
        data = fixtures::OpenGameProfile(name, folder);
        EXPECT_TRUE(ConnectGamePrograms(*data));
        kind = game == DemoGame::W6 ? kGameW6 : game == DemoGame::W7Gold ? kGameW7Gold : kGameW7Dos;
        // Takes and drops the reports that opening the game may have left, so that a test sees
        // just those its own patch causes.
        TakeDataFileReports();
    }
    // Runs before the members are destroyed, so data is still valid here.
    ~PatchGame() { DisconnectGamePrograms(*data); }
    std::string path(const std::string& name) const { return folder + "/" + name; }
};

// Each row carries its patch id as item data; reading it row by row gives the ids in display
// order.
std::vector<int> ShownIds(const Dialog& dialog) {
    std::vector<int> ids;
    for (int item = 0; item < dialog.GetList()->GetItemCount(); ++item)
        ids.push_back(dialog.GetList()->GetItemData(item));
    return ids;
}

// Looks the row up by patch id, so tests do not depend on the order of the list. A failed ASSERT
// leaves only this helper; the calling test goes on.
void ClickRow(Dialog& dialog, int patchId, bool twice = false) {
    CExtListCtrl* list = dialog.GetList();
    const int item = list->FindItemByData(patchId);
    ASSERT_GE(item, 0) << patchId;
    fixtures::ClickListRow(list, item, twice);
}

// Clicks with the simulated mouse and then pumps events, so the button's handler has had its turn
// before the caller checks anything.
void ClickButton(Dialog& dialog, int id) {
    fixtures::SimulatedClick(fixtures::FindControl(&dialog, id));
    PumpEvents(100);
}

// The patch has to be in the list, as the row found is not checked. The tests read column 1 for
// the kind of patch, 2 for its state, 3 for reversibility, 5 for the files and 6 for the error.
std::wstring Cell(Dialog& dialog, int patchId, int column) {
    CExtListCtrl* list = dialog.GetList();
    return list->GetItemText(list->FindItemByData(patchId), column);
}

bool Enabled(Dialog& dialog, int id) {
    return fixtures::FindControl(&dialog, id)->IsEnabled();
}

TEST(PatchManagerOn1366, ShowsThePatchesEachDemoGameCarries) {
    struct Case {
        DemoGame game;
        const char* name;
        std::vector<int> rows;
    };
    // Display order; the record patches 0 and 1 are W7's, 12 is in the W7 DOS base overlay, 14 Gold's.
    const Case cases[] = {
        {DemoGame::W6, "w6", {13}},
        {DemoGame::W7Dos, "w7", {0, 1, 13, 12}},
        {DemoGame::W7Gold, "w7gold", {0, 1, 13, 14}},
    };
    for (const Case& c : cases) {
        PatchGame g(std::string("patch-manager-") + c.name, c.game);
        Dialog dialog(g.kind, nullptr);
        std::vector<int> ids;
        wxRect rect;
        // RunModal returns only when the script closes the dialog, so what can be judged later is
        // copied out while the window is still open.
        fixtures::RunModal(dialog, [&] {
            PumpEvents(300);
            ids = ShownIds(dialog);
            rect = dialog.GetScreenRect();
            EXPECT_FALSE(Enabled(dialog, Dialog::kIdcApply)) << "nothing is selected yet";
            EXPECT_FALSE(Enabled(dialog, Dialog::kIdcRevert));
            EXPECT_EQ(dialog.GetList()->GetColumnTitle(6), L"Error");
            std::cout << "screenshot: "
                      << fixtures::SaveScreenshot(&dialog, std::string("patch-manager-") + c.name) << "\n";
            ClickButton(dialog, vl::kIdcCancel);
        });
        EXPECT_EQ(ids, c.rows) << c.name;
        // The whole window must fit in the area the desktop leaves free, without reaching under a
        // panel.
        EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(rect)) << c.name;
    }
}

TEST(PatchManagerOn1366, TheIntroBypassIsAppliedAndRevertedByteIdentically) {
    PatchGame g("patch-manager-intro", DemoGame::W7Dos);
    const std::vector<std::uint8_t> original = fixtures::ReadFile(g.path("vbase.ovr"));
    Dialog dialog(g.kind, nullptr);
    fixtures::RunModal(dialog, [&] {
        PumpEvents(300);
        ClickRow(dialog, 12);
        // The flag picks the side: true gives the text for the state before the patch, false the
        // one after it.
        EXPECT_EQ(fixtures::TextOf(&dialog, Dialog::kIdcBefore), BuildPatchDescription(12, true, kGameW7Dos));
        EXPECT_EQ(fixtures::TextOf(&dialog, Dialog::kIdcAfter), BuildPatchDescription(12, false, kGameW7Dos));
        EXPECT_TRUE(Enabled(dialog, Dialog::kIdcApply));
        EXPECT_FALSE(Enabled(dialog, Dialog::kIdcRevert));
        EXPECT_EQ(Cell(dialog, 12, 1), L"Modification");
        EXPECT_EQ(Cell(dialog, 12, 3), L"Reversible");
        EXPECT_EQ(Cell(dialog, 12, 5), L"vbase.ovr");

        ClickButton(dialog, Dialog::kIdcApply);
        EXPECT_EQ(Cell(dialog, 12, 2), L"Applied");
        // Image 1 goes with the state Applied; a write error shows image 2.
        EXPECT_EQ(dialog.GetList()->GetItemImage(dialog.GetList()->FindItemByData(12)), 1);
        EXPECT_NE(fixtures::ReadFile(g.path("vbase.ovr")), original);
        // The two buttons swap: what has been applied can only be reverted, and the other way
        // round after the revert.
        EXPECT_FALSE(Enabled(dialog, Dialog::kIdcApply));
        EXPECT_TRUE(Enabled(dialog, Dialog::kIdcRevert));

        ClickButton(dialog, Dialog::kIdcRevert);
        EXPECT_EQ(Cell(dialog, 12, 2), L"");
        // Compares the whole file, so a revert that restored the feature but left a stray byte
        // would fail.
        EXPECT_EQ(fixtures::ReadFile(g.path("vbase.ovr")), original);
        EXPECT_TRUE(Enabled(dialog, Dialog::kIdcApply));
        // A double click does the same as the button that applies.
        ClickRow(dialog, 12, true);
        EXPECT_EQ(Cell(dialog, 12, 2), L"Applied");
        // The two help buttons show their balloons.
        ClickButton(dialog, Dialog::kIdcHelpList);
        EXPECT_EQ(dialog.GetToolTips()->GetShownTitle(), L"Patch List");
        dialog.GetToolTips()->HideTrackingTip(); // the balloon lies over the button beside
        ClickButton(dialog, Dialog::kIdcHelpPatching);
        EXPECT_EQ(dialog.GetToolTips()->GetShownTitle(), L"Patch");
        // rfind with position 0 can match only at the start, so this checks that the text begins
        // with the sentence.
        EXPECT_EQ(dialog.GetToolTips()->GetShownText().rfind(
                      L"Be aware of the following when you are to use the Editor to patch a Game:", 0),
                  0u);
        ClickButton(dialog, vl::kIdcCancel);
    });
    // The double click applied the patch once more after the revert, and closing the window must
    // not undo it.
    EXPECT_NE(fixtures::ReadFile(g.path("vbase.ovr")), original);
}

TEST(PatchManagerOn1366, APermanentPatchIsAppliedOnlyAfterYes) {
    PatchGame g("patch-manager-permanent", DemoGame::W7Gold);
    const std::vector<std::uint8_t> original = fixtures::ReadFile(g.path("wizard.exe"));
    // The answers are used up in this order: Cancel and No in the loop below, Yes for the click
    // after it.
    fixtures::MessageBoxScript answers({vl::kIdCancel, vl::kIdNo, vl::kIdYes});
    Dialog dialog(g.kind, nullptr);
    fixtures::RunModal(dialog, [&] {
        PumpEvents(300);
        ClickRow(dialog, 13);
        for (int attempt = 0; attempt < 2; ++attempt) {
            ClickButton(dialog, Dialog::kIdcApply);
            // Neither Cancel nor No may change the file or leave a state in the row.
            EXPECT_EQ(fixtures::ReadFile(g.path("wizard.exe")), original) << attempt;
            EXPECT_EQ(Cell(dialog, 13, 2), L"");
        }
        ClickButton(dialog, Dialog::kIdcApply);
        EXPECT_EQ(Cell(dialog, 13, 2), L"Applied");
        EXPECT_FALSE(Enabled(dialog, Dialog::kIdcRevert)) << "not reversible";
        // Double-clicking the applied permanent patch does nothing and asks nothing.
        const std::vector<std::uint8_t> patched = fixtures::ReadFile(g.path("wizard.exe"));
        // The script has no fourth answer, and the count of three below proves that no further
        // question came up.
        ClickRow(dialog, 13, true);
        EXPECT_EQ(fixtures::ReadFile(g.path("wizard.exe")), patched);
        ClickButton(dialog, vl::kIdcCancel);
    });
    ASSERT_EQ(answers.shown.size(), 3u);
    EXPECT_EQ(answers.shown[0].text, L"The '" + GetPatchName(13) +
                                         L"' Patch is NOT Reversible, which means the change will be "
                                         L"permanent!\n\nDo you still want to apply the Patch?");
    // The style packs several choices into one number; the masks pick out the set of buttons and
    // the default button.
    EXPECT_EQ(answers.shown[0].style & vl::kMbButtonMask, unsigned(vl::kMbYesNoCancel));
    EXPECT_EQ(answers.shown[0].style & vl::kMbDefButtonMask, unsigned(vl::kMbDefButton2))
        << "No is the default";
    EXPECT_NE(fixtures::ReadFile(g.path("wizard.exe")), original);
}

TEST(PatchManagerOn1366, AReadOnlyProgramGivesWriteErrorAndTheReport) {
    PatchGame g("patch-manager-readonly", DemoGame::W7Dos);
    const std::vector<std::uint8_t> original = fixtures::ReadFile(g.path("vbase.ovr"));
    ::chmod(g.path("vbase.ovr").c_str(), 0444);
    std::vector<DataFileReportEntry> reported;
    // Set up before the dialog runs, because the report opens as a modal window during the Apply
    // click. It has to be closed from here, or the click would wait for a user. The entries are
    // copied first, as the report window is gone when they are checked.
    auto closeReport = fixtures::WhenModal<CDlgViewDataFileReports>([&](CDlgViewDataFileReports& report) {
        reported = report.m_entries;
        fixtures::SaveScreenshot(&report, "patch-manager-write-error-report");
        report.EndDialog(vl::kIdcCancel);
    });
    Dialog dialog(g.kind, nullptr);
    fixtures::RunModal(dialog, [&] {
        PumpEvents(300);
        ClickRow(dialog, 12);
        ClickButton(dialog, Dialog::kIdcApply);
        PumpEvents(300);
        EXPECT_EQ(Cell(dialog, 12, 2), L"Write Error");
        EXPECT_EQ(dialog.GetList()->GetItemImage(dialog.GetList()->FindItemByData(12)), 2);
        EXPECT_NE(Cell(dialog, 12, 6).find(L"(vbase.ovr)"), std::wstring::npos) << Cell(dialog, 12, 6);
        // The error stays with the failed patch; the row of patch 13 must remain empty.
        EXPECT_EQ(Cell(dialog, 13, 6), L"");
        EXPECT_TRUE(Enabled(dialog, Dialog::kIdcApply)) << "a failed patch can be tried again";
        ClickButton(dialog, vl::kIdcCancel);
    });
    ::chmod(g.path("vbase.ovr").c_str(), 0644);
    // Must be an ASSERT: the lines below index the first entry.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].status, 0);
    EXPECT_EQ(reported[0].file, L"vbase.ovr");
    // The failed write must leave the file as it was, not cut short or half patched.
    EXPECT_EQ(fixtures::ReadFile(g.path("vbase.ovr")), original);
}

TEST(PatchManagerOn1366, WeaponsDoubleDamageMarksTheItemsChanged) {
    PatchGame g("patch-manager-items", DemoGame::W7Dos);
    // Makes the last check mean something: the game starts without changes, so those found at the
    // end come from the patch.
    ASSERT_FALSE(g.data->HasUnsavedChanges());
    // This patch asks before it is applied too; the single Yes lets it through, and the count
    // below shows that it asked once.
    fixtures::MessageBoxScript answers({vl::kIdYes});
    Dialog dialog(g.kind, nullptr);
    fixtures::RunModal(dialog, [&] {
        PumpEvents(300);
        ClickRow(dialog, 0);
        ClickButton(dialog, Dialog::kIdcApply);
        EXPECT_EQ(Cell(dialog, 0, 2), L"Applied");
        ClickButton(dialog, vl::kIdcCancel);
    });
    EXPECT_EQ(answers.shown.size(), 1u);
    // The patch reaches beyond the program file: it alters item records held in memory, which
    // still have to be saved.
    EXPECT_TRUE(g.data->HasUnsavedChanges()) << "the items wait for the next save";
}

// Clicks the row of a patch that cannot be reverted, checks its files and applies it (the question
// before is answered by the caller's script): the row shows Applied with its green image and neither
// button stays enabled. Saves a screenshot and closes the window.
void ApplyPermanentPatch(Dialog& dialog, int id, const std::wstring& files, const std::string& screenshot) {
    fixtures::RunModal(dialog, [&] {
        PumpEvents(300);
        ClickRow(dialog, id);
        // Checked before Apply, so a wrong list of files shows up even if the patch itself
        // succeeds.
        EXPECT_EQ(Cell(dialog, id, 5), files);
        EXPECT_TRUE(Enabled(dialog, Dialog::kIdcApply));
        ClickButton(dialog, Dialog::kIdcApply);
        // The caller's script must hold a Yes, or the patch would not be applied and this check
        // would fail.
        EXPECT_EQ(Cell(dialog, id, 2), L"Applied");
        EXPECT_EQ(dialog.GetList()->GetItemImage(dialog.GetList()->FindItemByData(id)), 1);
        EXPECT_FALSE(Enabled(dialog, Dialog::kIdcApply));
        EXPECT_FALSE(Enabled(dialog, Dialog::kIdcRevert)) << "not reversible";
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, screenshot) << "\n";
        ClickButton(dialog, vl::kIdcCancel);
    });
}

// A code body on the demo game: Diseased Condition, with its tables and its code in the melee and combat
// overlays, is applied through the window after the question and cannot be reverted.
TEST(PatchManagerOn1366, DiseasedConditionIsAppliedOnItsOverlays) {
    // The synthetic overlays replace the demo game's own files in the same folder, so the window
    // works on code the installed tables can match.
    PatchGame g("patch-manager-diseased", DemoGame::W7Dos);
    fixtures::W7CombatGame combat;
    combat.gameFolder = g.folder;
    combat.InstallLocators();
    combat.InstallSharedSteps();
    combat.Install26();
    // Only the two overlays that patch 26 changes are written, the same two the Files column has
    // to name.
    combat.WriteImages(0, {"vmele.ovr", "vmexe.ovr"});
    fixtures::MessageBoxScript answers({vl::kIdYes});
    Dialog dialog(g.kind, nullptr);
    ApplyPermanentPatch(dialog, 26, L"vmexe.ovr, vmele.ovr", "patch-manager-diseased-condition");
    // The installed tables are shared by the whole process, so they are removed before the next
    // test can meet them.
    fixtures::W7CombatGame::Uninstall();
    EXPECT_EQ(answers.shown.size(), 1u);
    const std::vector<std::uint8_t> mele = fixtures::ReadFile(g.path("vmele.ovr"));
    EXPECT_EQ(mele[combat.kAilmentRoutine], combat.ailmentLoop->search[0]);
    // Both overlays are checked, as one of them could be patched and the other missed.
    EXPECT_NE(fixtures::ReadFile(g.path("vmexe.ovr")), combat.exe);
}

// Character Display on the demo game, with its tables and its code in the view, level-up and the
// executable: applied through the window after the question, it writes its icons into the game's font.
TEST(PatchManagerOn1366, CharacterDisplayIsAppliedWithItsIcons) {
    PatchGame g("patch-manager-display", DemoGame::W7Dos);
    fixtures::W7DisplayGame display;
    display.Install25();
    // Kept after writing as the originals: the checks at the end compare the patched files with
    // them.
    const std::map<std::string, std::vector<std::uint8_t>> images = display.Images();
    fixtures::W7DisplayGame::WriteImages(g.folder, images);
    fixtures::MessageBoxScript answers({vl::kIdYes});
    Dialog dialog(g.kind, nullptr);
    ApplyPermanentPatch(dialog, 25, L"vpcvw.ovr, vpclv.ovr, ds.exe, vcfont2.vga",
                        "patch-manager-character-display");
    // Stands before the ASSERT below, which would otherwise leave the test with the tables still
    // installed.
    fixtures::W7DisplayGame::Uninstall();
    EXPECT_EQ(answers.shown.size(), 1u);
    const std::vector<std::uint8_t> font = fixtures::ReadFile(g.path("vcfont2.vga"));
    // The font must grow by exactly the size of the icons. An ASSERT, because the next line reads
    // a byte that a missing or empty file would not have.
    ASSERT_EQ(font.size(), images.at("vcfont2.vga").size() + kVgaConditionGlyphSize);
    EXPECT_EQ(font[5], 13);
    EXPECT_NE(fixtures::ReadFile(g.path("vpcvw.ovr")), images.at("vpcvw.ovr"));
}

} // namespace
