// The W8 encounter table editor and its entry dialog on the demo W8 game: entries added as copies and
// changed in the entry dialog, deleting that renumbers the rows and keeps the last entry, nParam typed
// into the working copy, switching tables with the save question, the highlight of one monster, and the
// entry dialog's script name without its suffix.

#include "app/W8GameStore.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w8/editors/windows/W8EditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/editors/windows/DlgW8EditEncounterTable.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <iostream>

namespace {

using Editor = CDlgW8EditEncounterTable;
using Entry = CDlgW8ModifyEncounterTableEntry;
using fixtures::Click;
using fixtures::MessageBoxScript;
using fixtures::TextOf;

// The tests drive the real editor window over a demo game. Run opens it on one table, hands it to
// the test's script and closes it again, while pickers and scripted message boxes answer what a
// user would be asked. Edits stay in the window's working copy until its Apply button is clicked,
// so saved results are read through Stored after Run has returned. The entry dialog's own test
// skips the editor and opens the dialog on a loaded controller.
struct EncounterEditorGame : w8_editor_tests::W8EditorGame {
    explicit EncounterEditorGame(const std::string& name) : W8EditorGame(name) {}

    void Run(int table, int highlight, Editor::Pickers pickers, const std::function<void(Editor&)>& script) {
        Editor editor(nullptr, highlight);
        editor.SetSources(data.get());
        editor.SetPickers(std::move(pickers));
        editor.SetRecord(table);
        editor.SetModalEditor(true);
        fixtures::RunModal(editor, [&]() {
            // Lets the window handle the events of its opening before the script reads or changes
            // a control.
            fixtures::PumpEvents(50);
            script(editor);
            // Edits the script did not apply are dropped here. Without this, Cancel could meet a
            // modified table and raise a save question that nobody answers.
            editor.SetModified(false);
            Click(&editor, vl::kIdcCancel);
        });
    }
    std::vector<std::uint8_t> Stored(int table) {
        CW8GameStore& store = *data->GetW8Store();
        const std::uint8_t* record = store.GetW8EncounterTable(table);
        // The length is asked from the store, because a table's record grows and shrinks with its
        // entries.
        return {record, record + store.GetRecordLength(W8Database::EncounterTables, table)};
    }
};

std::vector<std::wstring> Column(CExtListCtrl* list, int column) {
    std::vector<std::wstring> texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
        texts.push_back(list->GetItemText(row, column));
    return texts;
}

TEST(W8EncounterTableEditor, EntriesAreAddedChangedAndDeletedThroughTheList) {
    EncounterEditorGame g("w8-encounter-editor-entries");
    Editor::Pickers pickers;
    int dialogs = 0;
    // This picker takes the place of the entry dialog. It changes the values through the
    // reference, and returning true accepts them as OK would.
    pickers.entry = [&](wxWindow*, const CW8EncounterEditController&, int entry,
                        W8EncounterEntryValues& values) {
        ++dialogs;
        EXPECT_EQ(entry, 3) << "the new entry is the last";
        values.chance = 3;
        values.level = 9;
        values.script = "Lurk.msf";
        return true;
    };
    g.Run(0, -1, pickers, [&](Editor& e) {
        CExtListCtrl* list = e.GetEntryList();
        EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"Marsh Night");
        EXPECT_EQ(Column(list, 1), (std::vector<std::wstring>{L"70%", L"20%", L"10%"}));
        // With no row selected, Insert copies row 0 and opens the entry dialog on the copy.
        ASSERT_TRUE(e.OnListKey(WXK_INSERT, false));
        EXPECT_EQ(dialogs, 1);
        // The copy of row 0 was changed by the picker before it shows, so the fourth row reads
        // "Lurk.msf" and not "crawl.msf". The empty text belongs to row 1, the one deleted next.
        EXPECT_EQ(Column(list, 4), (std::vector<std::wstring>{L"crawl.msf", L"", L"stalk.msf", L"Lurk.msf"}));
        EXPECT_TRUE(e.IsModified());
        // Deleting row 1 renumbers the rows behind it.
        list->SelectItem(1);
        ASSERT_TRUE(e.OnListKey(WXK_DELETE, false));
        // Each row's data is the index of its entry. After deleting row 1 the old indices would be
        // 0, 2, 3, and later edits through them would reach the wrong entry or none.
        std::vector<std::int32_t> data;
        list->GetAllItemsData(data);
        EXPECT_EQ(data, (std::vector<std::int32_t>{0, 1, 2}));
        EXPECT_EQ(Column(list, 4), (std::vector<std::wstring>{L"crawl.msf", L"stalk.msf", L"Lurk.msf"}));
        fixtures::TypeText(&e, Editor::kIdcNParam, L"-7");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "w8-encounter-table-editor") << "\n";
        // Run drops the modified flag and cancels, so the entries and the typed number reach the
        // store only through this click.
        ASSERT_TRUE(Click(&e, Editor::kIdcApply));
        EXPECT_FALSE(e.IsModified());
    });
    const std::vector<std::uint8_t> stored = g.Stored(0);
    // Three entries, one added and one deleted leave three, and the stored record has exactly the
    // size for that.
    ASSERT_EQ(stored.size(), W8EncounterTableLayout::RecordSize(3));
    RecordView head(stored.data(), stored.size());
    EXPECT_EQ(head.GetInt(W8EncounterTableLayout::kNParam), -7);
    EXPECT_EQ(stored.back(), 0x33);
}

TEST(W8EncounterTableEditor, TheLastEntryStaysAndSwitchingAsksFirst) {
    EncounterEditorGame g("w8-encounter-editor-last");
    g.Run(1, -1, {}, [&](Editor& e) {
        e.GetEntryList()->SelectItem(0);
        {
            // The inner block ends this scripted answer before the next one is set up, so each box
            // is counted by its own script.
            MessageBoxScript boxes({vl::kIdOk});
            e.DeleteEntry(0);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, L"Unwilling to delete the last Monster!");
        }
        EXPECT_FALSE(e.IsModified());
        // Typing makes the table modified, which is what brings up the question when another table
        // is chosen.
        fixtures::TypeText(&e, Editor::kIdcNParam, L"5");
        MessageBoxScript boxes({vl::kIdCancel});
        fixtures::Choose(&e, Editor::kIdcSelector, 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        // After Cancel the loaded table stays, and the selector must go back to it too. Otherwise
        // it would name one table while the window edits another.
        EXPECT_EQ(e.GetRecord(), 1);
        EXPECT_EQ(TextOf(&e, Editor::kIdcSelector), L"Tower Hall");
    });
}

TEST(W8EncounterTableEditor, AHighlightedMonsterSelectsItsEntriesInTheFirstTableOnly) {
    EncounterEditorGame g("w8-encounter-editor-highlight");
    // The second argument is the monster to highlight, not a row. Monster 1 happens to stand in
    // row 1 of table 0.
    g.Run(0, 1, {}, [&](Editor& e) {
        std::vector<std::int32_t> rows;
        e.GetEntryList()->GetSelectedItems(rows);
        EXPECT_EQ(rows, std::vector<std::int32_t>{1});
        fixtures::Choose(&e, Editor::kIdcSelector, 1);
        EXPECT_EQ(e.GetRecord(), 1);
        // The list still holds the row found in the first table, so it is emptied before the
        // second query.
        rows.clear();
        e.GetEntryList()->GetSelectedItems(rows);
        EXPECT_TRUE(rows.empty());
    });
}

TEST(W8EncounterTableEditor, TheEntryDialogShowsScriptsWithoutTheirSuffixAndStoresThemBack) {
    EncounterEditorGame g("w8-encounter-entry-dialog");
    CW8EncounterEditController table(*g.data);
    table.Load(0);
    struct Case {
        int entry;
        std::wstring shown;
        std::wstring typed;
        std::string stored;
    };
    for (const Case& c : {Case{0, L"crawl", L"Crawl", "Crawl.msf"}, Case{1, L"<none>", L"<NONE>", ""},
                          Case{2, L"stalk", L"stalk", "stalk.msf"}}) {
        Entry dialog(table, c.entry);
        W8EncounterEntryValues values;
        fixtures::RunModal(dialog, [&]() {
            EXPECT_EQ(TextOf(&dialog, Entry::kIdcScript), c.shown);
            // ChangeValue sends no text event, so the dialog has to read the box when OK is
            // clicked.
            fixtures::FindControl<wxTextCtrl>(&dialog, Entry::kIdcScript)->ChangeValue(c.typed);
            // One step up on the level, which is expected one higher afterwards while the chance
            // stays.
            dialog.Spin(1);
            Click(&dialog, vl::kIdcOk);
        });
        EXPECT_EQ(dialog.GetValues().script, c.stored);
        EXPECT_EQ(dialog.GetValues().level, table.GetEntry(c.entry).level + 1);
        EXPECT_EQ(dialog.GetValues().chance, table.GetEntry(c.entry).chance) << "an untouched chance stays";
    }
    // A name too long for its slot is refused and the dialog stays open.
    Entry dialog(table, 0);
    fixtures::RunModal(dialog, [&]() {
        fixtures::FindControl<wxTextCtrl>(&dialog, Entry::kIdcScript)->ChangeValue(std::wstring(60, L's'));
        {
            // The box is answered with OK, which only dismisses the message. The dialog stays
            // open, so the Cancel below is needed to end the modal run.
            MessageBoxScript boxes({vl::kIdOk});
            Click(&dialog, vl::kIdcOk);
            EXPECT_EQ(boxes.shown.size(), 1u);
        }
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "w8-encounter-entry-dialog") << "\n";
        Click(&dialog, vl::kIdcCancel);
    });
}

TEST(W8EncounterTableEditor, EntryAndUsageRowsShowTheirKindsPicture) {
    EncounterEditorGame g("w8-encounter-editor-pictures");
    g.Run(0, -1, {}, [&](Editor& e) {
        EXPECT_FALSE(e.GetIcons().IsEmpty());
        CExtListCtrl* entries = e.GetEntryList();
        ASSERT_TRUE(entries->GetImageList());
        // With an empty list the loop below would check nothing and pass, so at least one entry is
        // required.
        ASSERT_GT(entries->GetItemCount(), 0);
        for (int row = 0; row < entries->GetItemCount(); ++row)
            EXPECT_EQ(entries->GetItemImage(row), GetEntityKindIconIndex(kEntityMonster)) << row;
        auto* usage = fixtures::FindControl<CExtListCtrl>(&e, Editor::kIdcUsage);
        // The control and its image list are tested first, because the loop would otherwise use a
        // null pointer.
        ASSERT_TRUE(usage && usage->GetImageList());
        for (int row = 0; row < usage->GetItemCount(); ++row)
            EXPECT_EQ(usage->GetItemImage(row), GetEntityKindIconIndex(kEntityLocation)) << row;
    });
}

} // namespace
