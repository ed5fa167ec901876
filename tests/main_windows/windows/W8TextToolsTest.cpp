// The W8 text tools, and the usage views and script-text buttons of the record editors, as a user reaches
// them: from the main window of the demo W8 game.
#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/MainMenuLayout.h"
#include "app/Mp3Player.h"
#include "app/OpenWindowList.h"
#include "app/W8GameStore.h"
#include "app/W8PCVoices.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/UsageViewOpeners.h"
#include "main_windows/windows/DlgMainW8.h"
#include "main_windows/windows/FakeMainDlg.h"
#include "main_windows/windows/MainWindowBase.h"
#include "main_windows/windows/StoreConnections.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W8Fixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/main_windows/windows/DemoMainWindowTest.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgW8ModifyText.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/editors/windows/DlgW8EditEncounterTable.h"
#include "w8/editors/windows/DlgW8EditFact.h"
#include "w8/editors/windows/DlgW8EditItem.h"
#include "w8/editors/windows/DlgW8EditMonster.h"
#include "w8/editors/windows/DlgW8EditSpell.h"
#include "w8/editors/windows/DlgW8ModifyEncounterTableEntry.h"
#include "w8/npc/windows/DlgW8EditNPC.h"
#include "w8/npc/windows/DlgW8ViewEntitiesInNPCScripts.h"
#include "w8/npc/windows/DlgW8ViewMonsterUsage.h"
#include "w8/texttools/windows/DlgW8EditMessageDatabase.h"
#include "w8/texttools/windows/DlgW8EditPCQuotes.h"
#include "w8/texttools/windows/DlgW8EditStringDatabase.h"
#include "w8/texttools/windows/DlgW8EditTextScript.h"
#include "w8/texttools/windows/DlgW8ViewSLF.h"
#include "w8/texttools/windows/MessageMenus.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using fixtures::PumpEvents;
using namespace MainCommand;

using fixtures::OpenWindowsOf;

// Selects one row as a click does, telling the window.
void ClickRow(CExtListCtrl* list, int row) {
    // SelectItem adds to the selection, which is how the archive test marks several rows in a
    // loop. Without clearing first, a row chosen earlier would stay selected beside the new one.
    list->UnselectAll();
    list->SelectItem(row);
    // A wxDataViewCtrl sends no selection event when code changes the selection, so the event is
    // made by hand. Without it the window would not learn of the row, and buttons that follow the
    // selection, such as Play in the quotes editor, would keep their old state.
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, list, wxDataViewItem());
    list->ProcessWindowEvent(event);
}

// Common ground of the tests here: googletest runs SetUpTestSuite once before the first test of a
// suite and SetUp before every test, so every test starts a demo game of its own and reaches its
// data through Store().
class W8TextTools : public fixtures::DemoMainWindowTest {
protected:
    // The dummy driver lets SDL play without a sound device. It has to be set before audio is
    // first opened, and the last argument makes it replace a value already in the environment.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override { StartDemoGame("w8-text-tools-", fixtures::DemoGame::W8); }

    // Dereferences the store pointer without a check, so it may be called only while a W8 game is
    // open, that is, after SetUp.
    CW8GameStore& Store() { return *GetGameData()->GetW8Store(); }
};

} // namespace

TEST_F(W8TextTools, InterfaceStringsEditorSearchesEditsAndMovesRoles) {
    auto* editor = Open<CDlgW8EditStringDatabase>(kInterfaceStrings);
    ASSERT_NE(editor, nullptr);
    CExtListCtrl* list = editor->GetList();
    const W8TextList& strings = Store().GetW8Strings();
    // Rows 1, 2 and 3 are used by number below, so the list must hold at least the four strings 0
    // to 3.
    ASSERT_GT(strings.size(), 3u);
    ASSERT_EQ(std::size_t(list->GetItemCount()), strings.size());
    EXPECT_EQ(list->GetItemText(2, 0), L"2");
    // The list shows at most 100 characters of a string. One of exactly 100 appears whole, while
    // one of 101 appears as its first 100 followed by "...".
    EXPECT_EQ(list->GetItemText(2, 1),
              strings.GetText(2).substr(0, 100) + (strings.GetText(2).size() > 100 ? L"..." : L""));
    EXPECT_FALSE(fixtures::SaveScreenshot(editor, "w8-interface-strings-editor").empty());

    // Whole-word search finds the string typed, the next search goes on after it, and the end says so.
    const std::wstring wanted = strings.GetText(3);
    // An empty search text would make the bounds checked below meaningless, so the test stops here
    // if string 3 is blank.
    ASSERT_FALSE(wanted.empty());
    fixtures::TypeText(editor, CDlgW8EditStringDatabase::kIdcSearch, wanted);
    fixtures::FindControl<wxCheckBox>(editor, CDlgW8EditStringDatabase::kIdcWholeWords)->SetValue(true);
    {
        fixtures::MessageBoxScript boxes;
        fixtures::Click(editor, CDlgW8EditStringDatabase::kIdcFind);
        // Row 3 holds the wanted text itself, so a search from the top cannot end beyond it. An
        // earlier row is accepted too, since its text may contain the same words.
        EXPECT_LE(list->GetFirstSelectedItem(), 3);
        EXPECT_GE(list->GetFirstSelectedItem(), 0);
        int found = list->GetFirstSelectedItem();
        // Find Next is pressed until the message box appears. A press that brings up the box sets
        // found to -1, so a selection left over from the previous hit is not taken for a new one.
        while (boxes.shown.empty() && found >= 0) {
            fixtures::Click(editor, CDlgW8EditStringDatabase::kIdcFindNext);
            found = boxes.shown.empty() ? list->GetFirstSelectedItem() : -1;
        }
        // Exactly one box: the successful searches were silent, and the failed one spoke once.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"The specified string not found!");
    }

    // A double click changes the string in the store, which then has unsaved changes.
    auto script = fixtures::WhenModal<CDlgW8ModifyText>([](CDlgW8ModifyText& dialog) {
        // The handler is registered before ModifyRow because that call runs the dialog modally and
        // returns only after EndDialog. The text goes straight into the dialog's member, and
        // closing with OK makes the editor take it.
        dialog.m_strText = L"Renamed string";
        dialog.EndDialog(vl::kIdcOk);
    });
    editor->ModifyRow(1);
    EXPECT_EQ(Store().GetW8Strings().GetText(1), L"Renamed string");
    EXPECT_EQ(list->GetItemText(1, 1), L"Renamed string");
    EXPECT_TRUE(Store().HasUnsavedChanges());

    // A role moved to row 2 shows there, leaves its old row, and Ctrl+N walks the roles.
    W8StringRoleTable& roles = GetGameData()->Services().w8StringRoles;
    // Copied before the command below, which overwrites the table entry. The old row is needed
    // afterwards to check that the role's name has left it.
    const int oldRow = roles[5];
    list->SelectItem(2);
    // The role commands are numbered in sequence, so the first one plus 5 assigns role 5, and it
    // goes to the row selected just before.
    editor->SendCommand(CDlgW8EditStringDatabase::kIdAssignRoleFirst + 5);
    EXPECT_EQ(roles[5], 2);
    EXPECT_EQ(list->GetItemText(2, 2), GetW8StringRoleName(5));
    // The old row can be checked only if it lies within the list and is not row 2. If the role was
    // already on row 2, its name rightly stays there.
    if (oldRow >= 0 && oldRow < list->GetItemCount() && oldRow != 2) {
        EXPECT_NE(list->GetItemText(oldRow, 2), GetW8StringRoleName(5));
    }
    editor->SelectNextRole();
    int next = list->GetFirstSelectedItem();
    // The expected row is worked out separately from the editor. From row 2, the walk takes the
    // first role, in role order, whose row is greater than 2, and falls back to role 0. With roles
    // on rows 1, 7 and 4 the answer is 7, not the nearer 4.
    EXPECT_EQ(next, [&] {
        for (int role = 0; role < kW8StringRoleCount; ++role)
            if (roles[std::size_t(role)] > 2)
                return roles[std::size_t(role)];
        return roles[0];
    }());
}

TEST_F(W8TextTools, PcQuotesEditorEditsPlaysChecksAndAsksBeforeClosing) {
    // Male voice 1, the first personality: the demo's m_aggr10 with four quotes and their sounds.
    auto* editor = Open<CDlgW8EditPCQuotes>(kPcQuotesFirst);
    ASSERT_NE(editor, nullptr);
    CExtListCtrl* list = editor->GetList();
    // Rows 0 to 3 are the four quotes of the message file, and the 31 rows from 4 on are separate
    // sounds that have a number but no text.
    ASSERT_EQ(list->GetItemCount(), 4 + 31);
    EXPECT_EQ(list->GetItemText(0, 1), L"Out of my way!");
    // The row's data holds the quote number, which differs from the row index once the separate
    // sounds begin: row 4 is quote 500, and row 5, used further down, is quote 501.
    EXPECT_EQ(list->GetItemData(4), 500);
    EXPECT_EQ(list->GetItemText(4, 1), L"");
    // No row has been clicked yet, so there is nothing to play, and nothing has been changed, so
    // there is nothing to save.
    EXPECT_FALSE(fixtures::FindControl(editor, CDlgW8EditPCQuotes::kIdcPlay)->IsEnabled());
    EXPECT_FALSE(fixtures::FindControl(editor, CDlgW8EditPCQuotes::kIdcSave)->IsEnabled());
    EXPECT_FALSE(fixtures::SaveScreenshot(editor, "w8-pc-quotes-editor").empty());

    // Play, then Stop: the player tells the window once, and Stop is disabled again.
    ClickRow(list, 0);
    EXPECT_TRUE(fixtures::FindControl(editor, CDlgW8EditPCQuotes::kIdcPlay)->IsEnabled());
    {
        fixtures::MessageBoxScript boxes;
        ASSERT_TRUE(editor->PlaySelected());
        EXPECT_TRUE(fixtures::FindControl(editor, CDlgW8EditPCQuotes::kIdcStop)->IsEnabled());
        fixtures::Click(editor, CDlgW8EditPCQuotes::kIdcStop);
        // Gives the window time to handle the player's notice of the stop before the state of the
        // buttons is checked.
        PumpEvents(50);
        EXPECT_FALSE(GetMP3Player()->IsPlaying());
        EXPECT_FALSE(fixtures::FindControl(editor, CDlgW8EditPCQuotes::kIdcStop)->IsEnabled());
        // A stop asked for by the user must not be reported as a playing error.
        EXPECT_TRUE(boxes.shown.empty());
    }
    // Every separate sound but 500 lacks its file; the empty quote 1 is not checked.
    const std::wstring report = editor->CheckAllSounds();
    // The space after the number matters: without it the search would also match quotes 10 to 19
    // and fail for the wrong reason.
    EXPECT_EQ(report.find(L"Quote 1 "), std::wstring::npos);
    EXPECT_NE(report.find(L"Quote 501 lacks its sound file 'pcs\\m_aggr10\\m_aggr10_501.mp3'"),
              std::wstring::npos);
    EXPECT_EQ(report.find(L"Quote 500 "), std::wstring::npos);

    // A missing sound says so and names the file.
    ClickRow(list, 5);
    {
        fixtures::MessageBoxScript boxes;
        EXPECT_FALSE(editor->PlaySelected());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find(L"m_aggr10_501.mp3"), std::wstring::npos);
    }

    // Modify, save as a loose file, then close without a question.
    auto script = fixtures::WhenModal<CDlgW8ModifyText>([](CDlgW8ModifyText& dialog) {
        dialog.m_strText = L"Stand aside!";
        dialog.EndDialog(vl::kIdcOk);
    });
    editor->ModifyRow(0);
    EXPECT_EQ(list->GetItemText(0, 1), L"Stand aside!");
    // Changing a quote alters the window's list first and enables Save. The file is written only
    // when Save is clicked below.
    EXPECT_TRUE(fixtures::FindControl(editor, CDlgW8EditPCQuotes::kIdcSave)->IsEnabled());
    {
        // The scripted answer to the question about unsaved changes is Cancel, so the close is
        // abandoned and the edit survives for the save that follows.
        fixtures::MessageBoxScript boxes({vl::kIdCancel});
        fixtures::Click(editor, vl::kIdcCancel);
        PumpEvents(20);
        EXPECT_EQ(OpenWindowsOf<CDlgW8EditPCQuotes>().size(), 1u) << "Cancel keeps the window";
    }
    fixtures::Click(editor, CDlgW8EditPCQuotes::kIdcSave);
    PumpEvents(20);
    EXPECT_FALSE(fixtures::FindControl(editor, CDlgW8EditPCQuotes::kIdcSave)->IsEnabled());
    std::vector<std::wstring> quotes;
    // Reads the quotes back through the store, so the check covers the file as written and not
    // just the text still held by the window.
    ASSERT_TRUE(Store().ReadW8MessageFile(GetPCQuotesFilePath(L"m_aggr10"), quotes));
    EXPECT_EQ(quotes.front(), L"Stand aside!");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(gameFolder) / "data" / "quotes" / "pcs" /
                                        "m_aggr10.msg"));
    // The same button that asked a question before now closes the window, because the save left no
    // pending change.
    fixtures::Click(editor, vl::kIdcCancel);
    PumpEvents(50);
    EXPECT_TRUE(OpenWindowsOf<CDlgW8EditPCQuotes>().empty());
}

TEST_F(W8TextTools, LevelMessagesEditorAddsAndSavesAndPicksInSelectMode) {
    auto* editor = Open<CDlgW8EditMessageDatabase>(kLevelMessagesFirst);
    ASSERT_NE(editor, nullptr);
    CExtListCtrl* list = editor->GetList();
    // The demo file holds messages 0 to 2, so the one added below becomes number 3.
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(2, 1), L"The lamps are lit.");
    // None makes sense only when a message is being picked for something else. Opened from the
    // menu, the window hides it; the select mode further down shows it.
    EXPECT_FALSE(fixtures::FindControl(editor, CDlgW8EditMessageDatabase::kIdcNone)->IsShown());
    EXPECT_FALSE(fixtures::FindControl(editor, CDlgW8EditMessageDatabase::kIdcSave)->IsEnabled());
    EXPECT_FALSE(fixtures::SaveScreenshot(editor, "w8-level-messages-editor").empty());
    auto script = fixtures::WhenModal<CDlgW8ModifyText>([](CDlgW8ModifyText& dialog) {
        dialog.m_strText = L"A cart rolls by.";
        dialog.EndDialog(vl::kIdcOk);
    });
    editor->AddMessage();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(3, 0), L"3");
    // The new message is appended at the end and selected, so the user sees it even in a long
    // list.
    EXPECT_EQ(list->GetFirstSelectedItem(), 3);
    ASSERT_TRUE(fixtures::FindControl(editor, CDlgW8EditMessageDatabase::kIdcSave)->IsEnabled());
    fixtures::Click(editor, CDlgW8EditMessageDatabase::kIdcSave);
    PumpEvents(20);
    EXPECT_FALSE(fixtures::FindControl(editor, CDlgW8EditMessageDatabase::kIdcSave)->IsEnabled());
    fixtures::Click(editor, vl::kIdcCancel);
    PumpEvents(50);
    EXPECT_TRUE(OpenWindowsOf<CDlgW8EditMessageDatabase>().empty());

    // Select mode: the preselected message, a double click's choice, and None.
    int message = 2;
    {
        auto pick = fixtures::WhenModal<CDlgW8EditMessageDatabase>([](CDlgW8EditMessageDatabase& dialog) {
            EXPECT_TRUE(fixtures::FindControl(&dialog, CDlgW8EditMessageDatabase::kIdcNone)->IsShown());
            EXPECT_EQ(dialog.GetList()->GetFirstSelectedItem(), 2);
            EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "w8-select-level-message").empty());
            // Row 3 exists here only because the message added above was saved: the dialog loads
            // the messages anew, and an unsaved addition would have been lost with the first
            // window.
            ClickRow(dialog.GetList(), 3);
            fixtures::Click(&dialog, CDlgW8EditMessageDatabase::kIdcSelect);
        });
        // The message number goes in and out through the same variable: 2 on entry preselects row
        // 2, and 3 comes back after the choice. The handler must be registered first, as the call
        // returns only when the dialog closes.
        ASSERT_TRUE(SelectLevelMessage(0, message, main));
        EXPECT_EQ(message, 3);
    }
    {
        message = 77; // not listed: row 0 is selected
        auto pick = fixtures::WhenModal<CDlgW8EditMessageDatabase>([](CDlgW8EditMessageDatabase& dialog) {
            EXPECT_EQ(dialog.GetList()->GetFirstSelectedItem(), 0);
            fixtures::Click(&dialog, CDlgW8EditMessageDatabase::kIdcNone);
        });
        // None counts as a choice, so the call still returns true and replaces the unlisted 77
        // with -1.
        ASSERT_TRUE(SelectLevelMessage(0, message, main));
        EXPECT_EQ(message, -1);
    }
}

TEST_F(W8TextTools, ArchiveViewerListsAnArchiveAndExtractsBelowTheGameFolder) {
    auto* viewer = Open<CDlgW8ViewSLF>(kRummageArchive);
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(fixtures::FindControl(viewer, CDlgW8ViewSLF::kIdcChooseFolder)->IsEnabled());
    namespace fs = std::filesystem;
    const fs::path game(gameFolder);
    // Another archive, with two hostile names beside a good one.
    const fs::path archive = game / "extra.slf";
    {
        // The first two names would lead out of the target folder, one by climbing up and one by
        // starting at the root. The other two test mixed letter case, a subfolder and an entry of
        // zero bytes.
        const auto bytes = fixtures::BuildSlf(
            {{"..\\x", {1}}, {"/x", {2}}, {"Docs\\Read.me", {'o', 'k'}}, {"docs\\empty.txt", {}}});
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadArchive reads it.
        std::ofstream(archive, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ASSERT_TRUE(viewer->LoadArchive(archive.wstring()));
    CExtListCtrl* list = viewer->GetList();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(fixtures::TextOf(viewer, CDlgW8ViewSLF::kIdcFileCount), L"4");
    EXPECT_FALSE(fixtures::SaveScreenshot(viewer, "w8-archive-viewer").empty());
    {
        fixtures::MessageBoxScript boxes;
        // With nothing selected the call does no work and returns the message as text, which lets
        // the test compare it directly.
        EXPECT_EQ(viewer->ExtractSelected(), L"No files selected!");
    }
    // Sorted by size, the rows still extract their own entries.
    list->SortByColumn(4);
    // Selects every row, the two refused names included, so the count in the result has both
    // successes and failures to report.
    for (int row = 0; row < list->GetItemCount(); ++row)
        list->SelectItem(row);
    {
        fixtures::MessageBoxScript boxes;
        const std::wstring message = viewer->ExtractSelected();
        // Only the text before the first line break is compared. The two entries under docs
        // succeed and the two names leading outside fail, hence 2 out of 4.
        EXPECT_EQ(message.substr(0, message.find(L'\n')),
                  L"2 out of 4 selected file(s) were successfully extracted!");
    }
    // Extraction goes to a folder named after the archive, so files from different archives do not
    // mix.
    const fs::path unpacked = game / "UNPACKED_DATA" / "extra.slf";
    // The entry was stored as "Docs\Read.me": the backslash becomes a folder level, and the name
    // is written in lower case, which matters on a file system that tells case apart.
    EXPECT_TRUE(fs::exists(unpacked / "docs" / "read.me"));
    // file_size throws if the file is missing, so this also proves that an entry without data
    // still creates a file.
    EXPECT_EQ(fs::file_size(unpacked / "docs" / "empty.txt"), 0u);
    // From the archive's own folder, "..\x" would land here, one level up. The next check looks
    // one level higher still.
    EXPECT_FALSE(fs::exists(game / "UNPACKED_DATA" / "x"));
    EXPECT_FALSE(fs::exists(game / "x"));
    // A file that is no archive says so and empties the list.
    {
        fixtures::MessageBoxScript boxes;
        EXPECT_FALSE(viewer->LoadArchive((game / "data" / "messages" / "marsh.msg").wstring()));
        ASSERT_EQ(boxes.shown.size(), 1u);
        // The four rows of the previous archive must go, or the user could extract entries that do
        // not belong to the path now shown.
        EXPECT_EQ(list->GetItemCount(), 0);
    }
    // The game's own data archive.
    ASSERT_TRUE(viewer->LoadArchive((game / "data" / "data.slf").wstring()));
    EXPECT_GT(list->GetItemCount(), 10);
}

TEST_F(W8TextTools, LevelMessagesOfferEachFolderOnceAndNameAMissingFile) {
    // Levels sharing a folder share its messages file: the menu offers it once, through the first one.
    std::vector<int> offered;
    std::set<std::wstring> names;
    // The result is indexed by level, and an empty text marks a level that the menu leaves out.
    const std::vector<std::wstring> texts = W8LevelMessageMenuTexts();
    for (std::size_t level = 0; level < texts.size(); ++level)
        if (!texts[level].empty()) {
            offered.push_back(int(level));
            // insert reports false in second when the text is already in the set, which catches
            // two levels offered under the same name.
            EXPECT_TRUE(names.insert(texts[level]).second) << "repeated: " << texts[level];
        }
    // A gap is a level left out. Level 3, for example, is missing because it shares its folder
    // with an earlier level that already offers the file.
    EXPECT_EQ(offered, (std::vector<int>{0,  1,  2,  4,  5,  7,  8,  10, 16, 17, 21, 22, 24,
                                         25, 27, 29, 35, 36, 39, 40, 41, 42, 43, 44, 45, 46}));
    // A menu command is the first one plus the level number, without closing the gaps. Level 1
    // therefore has its item at +1, while nothing sits at +3.
    EXPECT_NE(main->GetMenuBar()->FindItem(vl::MenuIdFromCommand(kLevelMessagesFirst + 1)), nullptr);
    EXPECT_EQ(main->GetMenuBar()->FindItem(vl::MenuIdFromCommand(kLevelMessagesFirst + 3)), nullptr)
        << "the second bayjin level";

    // The demo has no messages of the ascension: the editor opens empty and says which file it lacks.
    fixtures::MessageBoxScript boxes;
    // The box script is already in place because the message appears while the window is still
    // opening.
    auto* editor = Open<CDlgW8EditMessageDatabase>(kLevelMessagesFirst + 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetList()->GetItemCount(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(L"messages\\ascension.msg"), std::wstring::npos)
        << boxes.shown[0].text;
    EXPECT_FALSE(fixtures::SaveScreenshot(editor, "w8-level-messages-missing-file").empty());
    fixtures::Click(editor, vl::kIdcCancel);
    PumpEvents(50);
    // A file the game has opens without a word.
    auto* arnika = Open<CDlgW8EditMessageDatabase>(kLevelMessagesFirst);
    ASSERT_NE(arnika, nullptr);
    // The script goes on collecting boxes, so a count still at 1 means that this second opening
    // added none.
    EXPECT_EQ(boxes.shown.size(), 1u);
    fixtures::Click(arnika, vl::kIdcCancel);
    PumpEvents(50);
}

TEST_F(W8TextTools, ArchiveViewerOpensATypedPathOnEnterOrWhenTheFieldIsLeft) {
    auto* viewer = Open<CDlgW8ViewSLF>(kRummageArchive);
    ASSERT_NE(viewer, nullptr);
    namespace fs = std::filesystem;
    const fs::path game(gameFolder);
    auto* path = fixtures::FindControl<wxTextCtrl>(viewer, CDlgW8ViewSLF::kIdcArchivePath);
    ASSERT_NE(path, nullptr);
    ASSERT_TRUE(path->IsEditable());
    CExtListCtrl* list = viewer->GetList();

    ASSERT_TRUE(
        fixtures::TypeText(viewer, CDlgW8ViewSLF::kIdcArchivePath, (game / "data" / "data.slf").wstring()));
    // The typed text alone is not the request to open; Enter is a separate event. It is built by
    // hand with the field as its source and handed to the field's own handlers.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, CDlgW8ViewSLF::kIdcArchivePath);
    enter.SetEventObject(path);
    path->GetEventHandler()->ProcessEvent(enter);
    // Kept for the end of the test, where loading the same archive again must give the same number
    // of rows.
    const int archiveRows = list->GetItemCount();
    EXPECT_GT(archiveRows, 10) << "Enter opens the typed archive";

    // Leaving the field opens what was typed; a file that is no archive says so once, however often the
    // field is left afterwards.
    const auto leave = [path] {
        // Sends the focus loss directly instead of moving the real focus, so the field can be left
        // twice in a row without being entered in between.
        wxFocusEvent left(wxEVT_KILL_FOCUS, CDlgW8ViewSLF::kIdcArchivePath);
        left.SetEventObject(path);
        path->GetEventHandler()->ProcessEvent(left);
    };
    fixtures::MessageBoxScript boxes;
    ASSERT_TRUE(fixtures::TypeText(viewer, CDlgW8ViewSLF::kIdcArchivePath,
                                   (game / "data" / "messages" / "marsh.msg").wstring()));
    leave();
    // The text has not changed since the failed attempt, so leaving again must not try the file
    // again. A failed path has to be remembered just like one that opened.
    leave();
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(list->GetItemCount(), 0);
    ASSERT_TRUE(
        fixtures::TypeText(viewer, CDlgW8ViewSLF::kIdcArchivePath, (game / "data" / "data.slf").wstring()));
    // This archive was opened earlier, but another path has been tried since, so it must be loaded
    // again. The emptied list and the file count both have to recover.
    leave();
    EXPECT_EQ(list->GetItemCount(), archiveRows);
    EXPECT_EQ(fixtures::TextOf(viewer, CDlgW8ViewSLF::kIdcFileCount), std::to_wstring(archiveRows));
}

TEST_F(W8TextTools, SpellEditorEditsItsScriptTextAndTakesTheNewName) {
    CStoreConnections connections;
    // Links the store to the windows for the length of the test. Disconnect comes last, after the
    // editor has been destroyed.
    connections.Connect(*GetGameData());
    namespace fs = std::filesystem;
    ASSERT_TRUE(main->RunCommand(kW8SpellEditor));
    PumpEvents(100);
    auto editors = OpenWindowsOf<CDlgW8EditSpell>();
    ASSERT_EQ(editors.size(), 1u);
    CDlgW8EditSpell* spell = editors.front();
    // The field shows the script's name without the .mls extension, which appears in the editor's
    // title and in the file name.
    ASSERT_EQ(fixtures::TextOf(spell, CDlgW8EditSpell::kIdcScript), L"cinder");
    ASSERT_TRUE(fixtures::FindControl(spell, CDlgW8EditSpell::kIdcEditScript)->IsEnabled());

    // The editor shows the archive's text; it is changed, saved under a new name, and the spell takes it.
    fixtures::MessageBoxScript boxes({vl::kIdYes});
    auto script = fixtures::WhenModal<CDlgW8EditTextScript>([](CDlgW8EditTextScript& editor) {
        auto* text = fixtures::FindControl<wxTextCtrl>(&editor, CDlgW8EditTextScript::kIdcText);
        EXPECT_EQ(text->GetValue().ToStdWstring(), L"TARGET1 cinder\r\nscalefactor 1\r\n");
        EXPECT_NE(editor.GetTitle().ToStdWstring().find(L"cinder.mls]"), std::wstring::npos);
        // Appending to a wxTextCtrl raises its text event, which is how the editor learns of the
        // change and puts the asterisk in its title.
        text->AppendText(L"scalefactor 2\r\n");
        PumpEvents(20);
        EXPECT_NE(editor.GetTitle().ToStdWstring().find(L" *]"), std::wstring::npos);
        EXPECT_FALSE(fixtures::SaveScreenshot(&editor, "w8-text-script-editor").empty());
        EXPECT_FALSE(editor.SaveAs(L"CINDER")) << "the same name in other letters saves nothing";
        // The name is given with a capital letter, but both the file and the spell's field end up
        // with "cinder2".
        EXPECT_TRUE(editor.SaveAs(L"Cinder2"));
        fixtures::Click(&editor, CDlgW8EditTextScript::kIdcClose);
    });
    // The click returns only after the script editor has closed, so the field can be checked right
    // after it.
    fixtures::Click(spell, CDlgW8EditSpell::kIdcEditScript);
    PumpEvents(50);
    EXPECT_EQ(fixtures::TextOf(spell, CDlgW8EditSpell::kIdcScript), L"cinder2");
    EXPECT_TRUE(spell->IsModified());
    const fs::path saved = fs::path(gameFolder) / "data" / "spells" / "cinder2.mls";
    ASSERT_TRUE(fs::exists(saved));
    // The size shows that line ends are kept as typed: 16 + 15 + 15 = 46 bytes. With bare line
    // feeds it would be 43, and with doubled carriage returns 49.
    EXPECT_EQ(fs::file_size(saved),
              std::string("TARGET1 cinder\r\nscalefactor 1\r\nscalefactor 2\r\n").size());
    ASSERT_FALSE(boxes.shown.empty());
    // The last box is the question whether the spell should take the new script; the scripted Yes
    // is why its field changed.
    EXPECT_NE(boxes.shown.back().text.find(L"with the current"), std::wstring::npos);
    // The spell now counts as modified because of its new script name. The flag is cleared so that
    // the window can go without a pending change.
    spell->SetModified(false);
    spell->DestroyWindow();
    PumpEvents(20);
    connections.Disconnect(GetGameData());
}

TEST_F(W8TextTools, MonsterEditorShowsWhereTheMonsterIsUsedAndEditsItsScriptText) {
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    // The location editor is heavy; what a location row opens is caught here.
    struct Opened {
        // The -1 defaults cannot be mistaken for the expected 0, 12 and 0, so the checks below
        // fail if the opener is never called.
        int level = -1, value = -1, kind = -1;
    } opened;
    // Replaces the registered opener with one that only notes its arguments. It writes into a
    // local of this test, so it must not be called after the test has ended.
    GetGameData()->Services().editorOpeners[kOpenerW8Location] = [&opened](int level, wxWindow*, int value,
                                                                           int kind) {
        opened = {level, value, kind};
    };
    using E = CDlgW8EditMonster;
    ASSERT_TRUE(main->RunCommand(kMonsterEditor));
    PumpEvents(100);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>().front();
    ASSERT_TRUE(fixtures::FindControl(editor, E::kIdcUsage)->IsEnabled());

    // The Bog Crawler leads its own pack in the courtyard and comes with the "Marsh Night" table.
    auto usage = fixtures::WhenModal<CDlgW8ViewMonsterUsage>([&](CDlgW8ViewMonsterUsage& view) {
        EXPECT_EQ(view.GetTitle().ToStdWstring(),
                  L"Monster 'Bog Crawler {id 0}' is used in following places:");
        CExtListCtrl* places = view.GetLocations();
        CExtListCtrl* tables = view.GetTables();
        ASSERT_EQ(places->GetItemCount(), 1);
        EXPECT_EQ(places->GetItemText(0, 1), L"Normal group of 2 specimens");
        ASSERT_EQ(tables->GetItemCount(), 1);
        EXPECT_EQ(tables->GetItemText(0, 1), L"70%");
        EXPECT_NE(tables->GetItemText(0, 0).find(L"Marsh Night"), std::wstring::npos);
        EXPECT_FALSE(fixtures::SaveScreenshot(&view, "w8-monster-usage").empty());
        // Goes through the opener replaced above. The values it noted are checked after the view
        // has closed.
        view.OpenLocationRow(0);
        // The encounter table opens on top of the usage view while that is still modal, so its
        // handler is registered from inside this one.
        auto table = fixtures::WhenModal<CDlgW8EditEncounterTable>([](CDlgW8EditEncounterTable& t) {
            EXPECT_EQ(t.GetRecord(), 0);
            fixtures::Click(&t, vl::kIdcCancel);
        });
        places->SelectItem(0);
        tables->SelectItem(0);
        // Stands for a double click on the table row. The event carries the selected item, so the
        // row has to be selected first.
        wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, tables, tables->GetSelection());
        tables->ProcessWindowEvent(activated);
        fixtures::Click(&view, CDlgW8ViewMonsterUsage::kIdcClose);
    });
    fixtures::Click(editor, E::kIdcUsage);
    PumpEvents(50);
    EXPECT_EQ(opened.level, 0);
    EXPECT_EQ(opened.kind, 12) << "a monster group, shown on the monsters page";
    EXPECT_EQ(opened.value, 0) << "the group's place in the file";

    // The model script's text: edited, saved under a new name, and taken by the monster.
    ASSERT_EQ(fixtures::TextOf(editor, E::kIdcModelScript), L"crawler");
    ASSERT_TRUE(fixtures::FindControl(editor, E::kIdcEditScriptText)->IsEnabled());
    fixtures::MessageBoxScript boxes({vl::kIdYes});
    auto script = fixtures::WhenModal<CDlgW8EditTextScript>([](CDlgW8EditTextScript& text) {
        auto* edit = fixtures::FindControl<wxTextCtrl>(&text, CDlgW8EditTextScript::kIdcText);
        // The 13 characters are the 12 of "IDLE crawler" and the carriage return after them, so
        // the check also covers the line end.
        EXPECT_EQ(edit->GetValue().ToStdWstring().substr(0, 13), L"IDLE crawler\r");
        edit->AppendText(L"scalefactor 2\r\n");
        EXPECT_TRUE(text.SaveAs(L"crawler2"));
        fixtures::Click(&text, CDlgW8EditTextScript::kIdcClose);
    });
    fixtures::Click(editor, E::kIdcEditScriptText);
    PumpEvents(50);
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcModelScript), L"crawler2");
    EXPECT_TRUE(editor->IsModified());
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_NE(boxes.shown.back().text.find(L"current Monster?"), std::wstring::npos);
    editor->SetModified(false);
    editor->DestroyWindow();
    PumpEvents(20);
    connections.Disconnect(GetGameData());
}

TEST_F(W8TextTools, EncounterEntryEditsItsBehaviourScriptText) {
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    using E = CDlgW8EditEncounterTable;
    using Entry = CDlgW8ModifyEncounterTableEntry;
    ASSERT_TRUE(main->RunCommand(kEncounterTableEditor));
    PumpEvents(100);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>().front();
    // The command sent below modifies the selected entry, so a row has to be selected before it.
    editor->GetEntryList()->SelectItem(0);
    {
        auto entry = fixtures::WhenModal<Entry>([](Entry& d) {
            ASSERT_TRUE(fixtures::FindControl(&d, Entry::kIdcEditScript)->IsEnabled());
            // The entry's own script is in no archive: the editor says so and nothing changes.
            {
                // The inner scope limits the script to this one click, so the count covers just
                // the message about the missing script.
                fixtures::MessageBoxScript boxes;
                fixtures::Click(&d, Entry::kIdcEditScript);
                PumpEvents(50);
                ASSERT_EQ(boxes.shown.size(), 1u);
                EXPECT_EQ(boxes.shown[0].text, L"Script file not found!");
            }
            EXPECT_EQ(fixtures::TextOf(&d, Entry::kIdcScript), L"crawl");
            // The loose script the picker would give: edited and saved, so the entry keeps its name.
            SetDlgItemTextStr(&d, Entry::kIdcScript, L"lamp");
            auto script = fixtures::WhenModal<CDlgW8EditTextScript>([](CDlgW8EditTextScript& text) {
                auto* edit = fixtures::FindControl<wxTextCtrl>(&text, CDlgW8EditTextScript::kIdcText);
                EXPECT_EQ(edit->GetValue().ToStdWstring(), L"wander\r\n");
                edit->AppendText(L"rest\r\n");
                // Save writes under the present name, unlike SaveAs in the tests above, so the
                // entry has no new name to take.
                fixtures::Click(&text, CDlgW8EditTextScript::kIdcSave);
                fixtures::Click(&text, CDlgW8EditTextScript::kIdcClose);
            });
            fixtures::Click(&d, Entry::kIdcEditScript);
            PumpEvents(50);
            EXPECT_EQ(fixtures::TextOf(&d, Entry::kIdcScript), L"lamp");
            // OK carries the changed field into the entry. The list row checked below shows the
            // result.
            fixtures::Click(&d, vl::kIdcOk);
        });
        editor->SendCommand(E::kIdcModifyEntry);
    }
    // The field holds the bare name, while the list shows it with its extension.
    EXPECT_EQ(editor->GetEntryList()->GetItemText(0, 4), L"lamp.msf");
    namespace fs = std::filesystem;
    // Binary mode keeps the carriage returns, so the comparison sees the bytes exactly as they
    // were saved.
    std::ifstream saved(fs::path(gameFolder) / "data" / "monsters" / "scripts" / "lamp.msf",
                        std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "wander\r\nrest\r\n");
    editor->SetModified(false);
    editor->DestroyWindow();
    PumpEvents(20);
    connections.Disconnect(GetGameData());
}

TEST_F(W8TextTools, ItemAndFactEditorsListTheirNpcScriptHits) {
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    ASSERT_TRUE(main->RunCommand(kItemEditor));
    PumpEvents(100);
    ASSERT_EQ(OpenWindowsOf<CDlgW8EditItem>().size(), 1u);
    CDlgW8EditItem* items = OpenWindowsOf<CDlgW8EditItem>().front();
    ASSERT_TRUE(fixtures::FindControl(items, CDlgW8EditItem::kIdcAllItemsInNpcScripts)->IsEnabled());
    // Every item: the ferryman's Give Item in block 1 of his NPC script; a double click opens him there.
    auto view = fixtures::WhenModal<CDlgW8ViewEntitiesInNPCScripts>([](CDlgW8ViewEntitiesInNPCScripts& v) {
        EXPECT_EQ(v.GetTitle().ToStdWstring(), L"Instance(s) of 'All Items' found in all NPCs' scripts");
        CExtListCtrl* list = v.GetList();
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 0), L"Ferryman Ode {id 0}");
        EXPECT_EQ(list->GetItemText(0, 3), L"NPC");
        EXPECT_EQ(list->GetItemText(0, 4), L"1");
        EXPECT_EQ(list->GetColumnTitle(2), L"Command");
        EXPECT_FALSE(fixtures::SaveScreenshot(&v, "w8-entities-in-npc-scripts").empty());
        auto npc = fixtures::WhenModal<CDlgW8EditNPC>([](CDlgW8EditNPC& editor) {
            // Lets the NPC editor finish opening and turn to the script page before its record and
            // page are checked.
            PumpEvents(50);
            EXPECT_EQ(editor.GetRecord(), 0);
            EXPECT_EQ(editor.GetTabs()->GetSelection(), 4) << "the NPC script page";
            fixtures::Click(&editor, vl::kIdcCancel);
        });
        list->SelectItem(0);
        wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, list->GetSelection());
        list->ProcessWindowEvent(activated);
        // Closing the view ends its modal loop. Until then the click that opened it does not
        // return.
        fixtures::Click(&v, CDlgW8ViewEntitiesInNPCScripts::kIdcClose);
    });
    fixtures::Click(items, CDlgW8EditItem::kIdcAllItemsInNpcScripts);
    PumpEvents(50);
    items->DestroyWindow();

    // The first fact is met twice; the search for it names it in the title.
    ASSERT_TRUE(main->RunCommand(kFactEditor));
    PumpEvents(100);
    ASSERT_EQ(OpenWindowsOf<CDlgW8EditFact>().size(), 1u);
    CDlgW8EditFact* facts = OpenWindowsOf<CDlgW8EditFact>().front();
    auto factView =
        fixtures::WhenModal<CDlgW8ViewEntitiesInNPCScripts>([](CDlgW8ViewEntitiesInNPCScripts& v) {
            EXPECT_NE(v.GetTitle().ToStdWstring().find(L"MET_THE_FERRYMAN"), std::wstring::npos);
            // The search covers the record the editor opens with, since no other fact has been
            // chosen.
            EXPECT_EQ(v.GetList()->GetItemCount(), 2);
            fixtures::Click(&v, CDlgW8ViewEntitiesInNPCScripts::kIdcClose);
        });
    fixtures::Click(facts, CDlgW8EditFact::kIdcFactInNpcScripts);
    PumpEvents(50);
    facts->DestroyWindow();
    PumpEvents(20);
    connections.Disconnect(GetGameData());
}

namespace {

// Adds nothing to the fixture. The new name makes a separate googletest suite, which can be picked
// by a filter and runs the inherited set-up.
class W8TextToolsOn1366 : public W8TextTools {};

} // namespace

// Enter in a Find field finds, through the keys a user presses; the window stays open.
TEST_F(W8TextToolsOn1366, EnterInEveryFindFieldFinds) {
    auto* strings = Open<CDlgW8EditStringDatabase>(kInterfaceStrings);
    ASSERT_NE(strings, nullptr);
    // The keys that follow are simulated as a user's, so the window has to be in place before they
    // are sent.
    fixtures::WaitUntilPlaced(strings);
    const std::wstring wanted = Store().GetW8Strings().GetText(3);
    {
        fixtures::MessageBoxScript boxes;
        fixtures::SimulatedEntry(fixtures::FindControl(strings, CDlgW8EditStringDatabase::kIdcSearch),
                                 wxString(wanted).ToUTF8().data());
        // No box means that the search found something.
        EXPECT_TRUE(boxes.shown.empty());
    }
    const int found = strings->GetList()->GetFirstSelectedItem();
    // Whole words is not ticked here, so a row before 3 is also right if its text contains the
    // wanted one anywhere.
    EXPECT_TRUE(found >= 0 && found <= 3 &&
                Store().GetW8Strings().GetText(std::size_t(found)).find(wanted) != std::wstring::npos)
        << found;
    // Enter must reach the search and not a default button that would close the window.
    EXPECT_TRUE(strings->IsShown());
    strings->DestroyWindow();
    PumpEvents(20);

    ASSERT_TRUE(main->RunCommand(kFactEditor));
    PumpEvents(100);
    ASSERT_EQ(OpenWindowsOf<CDlgW8EditFact>().size(), 1u);
    CDlgW8EditFact* facts = OpenWindowsOf<CDlgW8EditFact>().front();
    fixtures::WaitUntilPlaced(facts);
    fixtures::SimulatedEntry(fixtures::FindControl(facts, CDlgW8EditFact::kIdcNameMask), "lens");
    // The mask is typed in small letters and matches the end of the name, so the search ignores
    // case and looks inside names.
    EXPECT_EQ(facts->GetRecord(), 2) << "FOUND_THE_LENS";
    EXPECT_TRUE(facts->IsShown());
    facts->DestroyWindow();
    PumpEvents(20);
}
