// The W6/W7 Loot Editor's window driven by control id on the demo games: which controls each row and game
// shows, how typing and the kind lists reach the controller, Apply and Discard, the traps, the lists of what
// the loot contains and who gives it, and the record commands. The rules themselves are tested on the
// controller (LootEditControllerTest).

#include "app/RecordNameFiles.h"
#include "browsers/windows/EditorOpeners.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/editors/windows/ItemEditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListComboCtrl.h"
#include "w7/editors/windows/DlgW7EditLoot.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/display.h>

#include <chrono>
#include <iostream>

using fixtures::Click;
using fixtures::TextOf;
using fixtures::TypeText;
using item_editor_tests::ItemEditorGame;
using Editor = CDlgW7EditLoot;

namespace {

// Adds a store for record names to the item editor demo game, which the editor takes alongside the
// game data and text. The tests here share one path: make a game under its own folder name, drive
// the window through RunEditor, then compare what the window shows with the bytes StoredLoot reads
// back. Edits reach those bytes only when Apply accepts them, so a snapshot taken earlier tells a
// pending edit from a stored one.
struct LootEditorGame : ItemEditorGame {
    CRecordNameFiles names;
    LootEditorGame(const std::string& name, fixtures::DemoGame kind) : ItemEditorGame(name, kind) {}
    // Returns a copy, so a snapshot keeps its values when the editor later stores the record. The
    // length comes from the game's own record size, which lets one helper serve both W6 and W7.
    std::vector<std::uint8_t> StoredLoot(int loot) {
        const std::uint8_t* record = Data().GetLootRecord(loot);
        return std::vector<std::uint8_t>(record, record + Data().GetRecordSize(W7Table::Loot));
    }
};

// Runs the script while the modal window is open, then closes the window and returns. A failed
// ASSERT in a script leaves only the script's lambda, so the two closing steps still run and the
// window does not stay open. Tests that open no picker leave the pickers at their default.
void RunEditor(LootEditorGame& g, int loot, const std::function<void(Editor&)>& script,
               Editor::Pickers pickers = {}) {
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text, &g.names);
    editor.SetPickers(std::move(pickers));
    editor.SetRecord(loot);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        script(editor);
        // A script may end with edits pending. Clearing the mark lets Cancel close the window
        // without a question about unsaved changes.
        editor.SetModified(false);
        Click(&editor, vl::kIdcCancel);
    });
}

// The kind lists have consecutive ids, one for each row counted from 0. The result is a list
// position, and the tests compare it directly with the loot kind values, so the order of the list
// must match those values.
int KindShown(wxWindow* editor, int row) {
    return fixtures::FindControl<wxChoice>(editor, Editor::kIdcFirstKind + row)->GetSelection();
}

// Runs the same loot in both games, so each check on a control that differs takes its expected
// value from w6, while the other checks must hold for both.
TEST(LootEditor, ShowsEachRowAsItsKindAndOnlyTheControlsOfItsGame) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        const bool w6 = kind == fixtures::DemoGame::W6;
        LootEditorGame g(std::string("loot-editor-show-") + fixtures::DemoGameFolderName(kind), kind);
        RunEditor(g, 1, [&](Editor& e) {
            EXPECT_EQ(TextOf(&e, Editor::kIdcRecordId), L"1");
            // The selector lists the loot in record order, so its position is the record number.
            EXPECT_EQ(fixtures::FindControl<wxComboBox>(&e, Editor::kIdcSelector)->GetSelection(), 1);
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply)) << "loading marks nothing modified";
            // The demo's loot 1: gold, an item, an advanced item after 11 days, experience.
            EXPECT_EQ((std::vector<int>{KindShown(&e, 0), KindShown(&e, 1), KindShown(&e, 2),
                                        KindShown(&e, 3), KindShown(&e, 4)}),
                      (std::vector<int>{1, 2, 3, 4, 0}));
            EXPECT_TRUE(IsDlgItemVisible(&e, Editor::MinimumId(0)) &&
                        IsDlgItemVisible(&e, Editor::MaximumId(0)));
            EXPECT_FALSE(IsDlgItemVisible(&e, Editor::ItemNameId(0)));
            // An item row is the opposite of a gold row: it shows the item name and hides the
            // minimum and maximum.
            EXPECT_TRUE(IsDlgItemVisible(&e, Editor::ItemNameId(1)) &&
                        !IsDlgItemVisible(&e, Editor::MinimumId(1)));
            // The chance box has two meanings: row 2 holds an advanced item, so the label turns to
            // a delay in days and the percent sign is hidden, while row 1, a plain item, keeps the
            // chance.
            EXPECT_EQ(TextOf(&e, Editor::kIdcFirstChanceLabel + 2), L"Delay (days):");
            EXPECT_EQ(TextOf(&e, Editor::kIdcFirstChance + 2), L"11");
            EXPECT_FALSE(IsDlgItemVisible(&e, Editor::kIdcFirstPercent + 2));
            EXPECT_EQ(TextOf(&e, Editor::kIdcFirstChanceLabel + 1), L"Chance:");
            EXPECT_TRUE(IsDlgItemVisible(&e, Editor::kIdcFirstExperience + 3));
            EXPECT_EQ(TextOf(&e, Editor::kIdcFirstExperience + 3), L"250");
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcFirstChance + 4)) << "no entry, no chance";
            // These controls belong to W7 only: the kind lists and labels of entries 7 and 8,
            // which are rows 6 and 7 counted from 0, and the trap level and explode controls. The
            // chest box below is the reverse and shows only in W6.
            for (int id :
                 {Editor::kIdcFirstKind + 6, Editor::kIdcFirstKind + 7, int(Editor::kIdcEntry7Label),
                  int(Editor::kIdcEntry8Label), int(Editor::kIdcTrapLevel), int(Editor::kIdcExplode)})
                EXPECT_EQ(IsDlgItemVisible(&e, id), !w6) << id;
            EXPECT_EQ(IsDlgItemVisible(&e, Editor::kIdcChest), w6);
            auto* traps = fixtures::FindControl<wxCheckListBox>(&e, Editor::kIdcTraps);
            EXPECT_EQ(int(traps->GetCount()), w6 ? 16 : 18);
            // Checks a clear box between two checked ones, so a list that is shifted by one would
            // fail.
            EXPECT_TRUE(traps->IsChecked(0) && !traps->IsChecked(1) && traps->IsChecked(2));
            auto* contains = fixtures::FindControl<CListComboCtrl>(&e, Editor::kIdcContains);
            // Four rows for the four entries in use: the empty fifth entry adds none.
            ASSERT_EQ(contains->GetItemCount(), 4);
            EXPECT_EQ(contains->GetItemText(2, 1), L"Delay 11");
            EXPECT_TRUE(contains->HasRowButton(2)) << "the advanced items are a range of two";
            EXPECT_GT(fixtures::FindControl<CExtListCtrl>(&e, Editor::kIdcUsers)->GetItemCount(), 0)
                << "demo monsters drop this loot";
            // The items the loot gives show their names whole beside the drop-down arrows.
            EXPECT_EQ(fixtures::LayoutProblems(&e), std::vector<std::string>{});
            std::cout << "screenshot: "
                      << fixtures::SaveScreenshot(&e, w6 ? "loot-editor-w6" : "loot-editor-w7") << "\n";
        });
    }
}

// Follows one record through a refused Apply, an accepted Apply and a Discard. Comparing the whole
// record, not just the edited fields, also catches a write to a byte that should have stayed
// alone.
TEST(LootEditor, TypingAndApplyStoreExactlyTheEditedEntryAndDiscardRestores) {
    LootEditorGame g("loot-editor-apply", fixtures::DemoGame::W7Dos);
    const std::vector<std::uint8_t> before = g.StoredLoot(2);
    RunEditor(g, 2, [&](Editor& e) {
        // The first entry of the demo's loot 2 is gold: the minimum typed above the maximum is swapped.
        ASSERT_TRUE(TypeText(&e, Editor::MinimumId(0), L"500"));
        ASSERT_TRUE(TypeText(&e, Editor::MaximumId(0), L"200"));
        EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply));
        // The window answers 1 to the query while it holds edits that are not yet applied.
        EXPECT_EQ(vl::SendAppMessage(&e, vl::kWmAppQueryUnsaved), 1);
        // A chance past the top is refused when applied, with the range; the text stays to be mended.
        ASSERT_TRUE(TypeText(&e, Editor::kIdcFirstChance, L"250"));
        EXPECT_EQ(TextOf(&e, Editor::kIdcFirstChance), L"250");
        EXPECT_EQ(g.StoredLoot(2), before) << "nothing is stored before Apply";
        {
            // The box script lives only in this block, so the count of one message covers just
            // this Apply.
            fixtures::MessageBoxScript boxes;
            ASSERT_TRUE(Click(&e, Editor::kIdcApply));
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply)) << "nothing applied";
            ASSERT_EQ(boxes.shown.size(), 1u);
            // With a start position of 0, rfind can match only at the beginning, so this is a test
            // for a prefix. The upper limit that ends the message is left out of the comparison.
            EXPECT_EQ(
                boxes.shown[0].text.rfind(L"\"250\" is not accepted: give a whole number from 0 to ", 0), 0u)
                << boxes.shown[0].text;
        }
        // The gold amounts were acceptable, yet they are not stored either: one refused field
        // holds back the whole Apply.
        EXPECT_EQ(g.StoredLoot(2), before);
        ASSERT_TRUE(TypeText(&e, Editor::kIdcFirstChance, L"100"));
        ASSERT_TRUE(Click(&e, Editor::kIdcApply));
        EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply));
        // The expected record starts as the old one, so every byte not named here, such as byte 4,
        // must be unchanged. Amounts are two bytes with the low one first: 500 is 0x01F4, giving
        // 0xF4 in byte 0 and 1 in byte 1. Bytes 2 and 3 hold the smaller amount, 200, and byte 5
        // the chance.
        std::vector<std::uint8_t> expected = before;
        expected[0] = 500 & 0xFF;
        expected[1] = 500 >> 8;
        expected[2] = 200;
        expected[3] = 0;
        expected[5] = 100;
        EXPECT_EQ(g.StoredLoot(2), expected);
        // After Apply the window shows the amounts in order, so the minimum box, where 500 was
        // typed, now reads 200.
        EXPECT_EQ(TextOf(&e, Editor::MinimumId(0)), L"200");
        EXPECT_EQ(fixtures::FindControl<CListComboCtrl>(&e, Editor::kIdcContains)->GetItemText(0, 0),
                  L"200-500 gp");

        // A kind chosen and undone by Discard.
        ASSERT_TRUE(fixtures::Choose(&e, Editor::kIdcFirstKind + 1, kLootAdvancedItem));
        // The label follows the kind as soon as it is chosen, before any Apply.
        EXPECT_EQ(TextOf(&e, Editor::kIdcFirstChanceLabel + 1), L"Delay (days):");
        ASSERT_TRUE(TypeText(&e, Editor::kIdcFirstChance + 1, L"12"));
        // Typing alone leaves the text as it is; the snap comes on leaving the edit, which is
        // called here directly. The delays seen in these tests lie five days apart, 6, 11 and 16,
        // so 12 goes back to 11 and one step up gives 16.
        e.LeaveEdit(Editor::kIdcFirstChance + 1);
        EXPECT_EQ(TextOf(&e, Editor::kIdcFirstChance + 1), L"11") << "the delay snaps when the edit is left";
        e.Spin(Editor::kIdcFirstChanceSpin + 1, 1);
        EXPECT_EQ(TextOf(&e, Editor::kIdcFirstChance + 1), L"16");
        // Discard must bring back the row's kind and its label as well as clear the modified mark.
        ASSERT_TRUE(Click(&e, Editor::kIdcDiscard));
        EXPECT_EQ(KindShown(&e, 1), kLootItem);
        EXPECT_EQ(TextOf(&e, Editor::kIdcFirstChanceLabel + 1), L"Chance:");
        EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply));
    });
    // An entry takes six bytes, so byte 6 is the first byte of the second entry, the row whose
    // kind was changed and discarded.
    EXPECT_EQ(g.StoredLoot(2)[6], before[6]) << "the discarded row stays as stored";
}

// Edits a trap, an item and the trap level together, to show that they are stored together or not
// at all.
TEST(LootEditor, TrapsEnableTheirLevelAndTheItemPickerFillsTheRow) {
    LootEditorGame g("loot-editor-traps", fixtures::DemoGame::W7Dos);
    Editor::Pickers pickers;
    // Stands in for the item selection dialog: it checks which kind is asked for, hands back item
    // 7 through the reference and returns true for a choice that was made.
    pickers.entity = [](wxWindow*, EntityKind kind, int& index, bool) {
        EXPECT_EQ(kind, kEntityItem);
        index = 7;
        return true;
    };
    const std::vector<std::uint8_t> stored3 = g.StoredLoot(3);
    RunEditor(
        g, 3,
        [&](Editor& e) {
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcTrapLevel)) << "no trap guards loot 3";
            auto* traps = fixtures::FindControl<wxCheckListBox>(&e, Editor::kIdcTraps);
            traps->Check(4, true);
            // Checking a box from code sends no event in wxWidgets, so the test builds the one a
            // user's click would send. It carries the number of the box, and without it the editor
            // would not learn of the change.
            wxCommandEvent checked(wxEVT_CHECKLISTBOX, Editor::kIdcTraps);
            checked.SetEventObject(traps);
            checked.SetInt(4);
            traps->GetEventHandler()->ProcessEvent(checked);
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcTrapLevel));
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcExplode));
            // Row 1 is the second entry, so the picked item must later turn up at byte 6 of the
            // record.
            ASSERT_TRUE(Click(&e, Editor::ItemPickId(1)));
            EXPECT_EQ(TextOf(&e, Editor::ItemNameId(1)), GetEntityName(7, kEntityItem));
            // A level past the top is refused on Apply with the range, and nothing is applied.
            fixtures::MessageBoxScript boxes;
            ASSERT_TRUE(TypeText(&e, Editor::kIdcTrapLevel, L"70"));
            EXPECT_EQ(TextOf(&e, Editor::kIdcTrapLevel), L"70");
            ASSERT_TRUE(Click(&e, Editor::kIdcApply));
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, L"\"70\" is not accepted: give a whole number from 0 to 50.");
            EXPECT_EQ(g.StoredLoot(3)[6], stored3[6]) << "nothing applied";
            // 50 is the top of the range the message gave, so this also checks that the limit
            // itself is accepted.
            ASSERT_TRUE(TypeText(&e, Editor::kIdcTrapLevel, L"50"));
            ASSERT_TRUE(Click(&e, Editor::kIdcApply));
        },
        pickers);
    const std::vector<std::uint8_t> stored = g.StoredLoot(3);
    EXPECT_EQ(stored[6], 7) << "the picked first item";
    // Eight entries of six bytes fill the first 48 bytes, so the comparison starts at the part
    // that follows them. Box 4 is bit 4 of the trap flags, 1 << 4 = 0x10, and the level of 50
    // comes after the four flag bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(stored.begin() + 48, stored.end()),
              (std::vector<std::uint8_t>{0x10, 0, 0, 0, 50, 1}));
}

// The window opens on loot 0 while the picker chooses loot 1, so the comparison at the end shows
// that the copy comes from the picked record and not from the one on screen.
TEST(LootEditor, CreateNewAppendsANamedCopyAndRenameNamesOnlyTheLoot) {
    LootEditorGame g("loot-editor-create", fixtures::DemoGame::W7Dos);
    // Read before the new record exists: records count from 0, so the old count is the number the
    // appended one gets.
    const int count = g.Data().GetLootCount();
    Editor::Pickers pickers;
    pickers.entity = [](wxWindow*, EntityKind kind, int& index, bool cloneTitle) {
        EXPECT_EQ(kind, kEntityLoot);
        EXPECT_TRUE(cloneTitle);
        index = 1;
        return true;
    };
    // Collects each name the prompt starts with. Comparing the whole list after the window closes
    // checks the text and also that the name was asked for just once.
    std::vector<std::wstring> offered;
    pickers.name = [&](wxWindow*, std::wstring& name, int maxLength) {
        offered.push_back(name);
        EXPECT_EQ(maxLength, 56);
        name = L"Dragon Hoard";
        return true;
    };
    RunEditor(
        g, 0,
        [&](Editor& e) {
            ASSERT_TRUE(Click(&e, Editor::kIdcCreateNew));
            EXPECT_EQ(e.GetRecord(), count);
            EXPECT_EQ(TextOf(&e, Editor::kIdcRecordId), std::to_wstring(count));
            auto* selector = fixtures::FindControl<wxComboBox>(&e, Editor::kIdcSelector);
            ASSERT_EQ(int(selector->GetCount()), count + 1);
            EXPECT_EQ(selector->GetString(unsigned(count)), L"Dragon Hoard");
            // The new record and its name are already stored, so there is nothing left to apply.
            EXPECT_FALSE(e.IsModified());
        },
        pickers);
    EXPECT_EQ(offered, std::vector<std::wstring>{L"<new loot>"});
    EXPECT_EQ(g.names.GetLootName(count), L"Dragon Hoard");
    // The copy matches loot 1 byte for byte even though it has a new name, because the name is
    // kept in the name store and not in the loot record.
    EXPECT_EQ(g.StoredLoot(count), g.StoredLoot(1));
}

// Replaces the openers with ones that only note what they were asked to open, so no other editor
// window appears.
TEST(LootEditor, ItsListsOpenTheEditorsOfWhatTheyShow) {
    LootEditorGame g("loot-editor-openers", fixtures::DemoGame::W7Dos);
    std::vector<std::pair<int, int>> opened;
    std::map<int, EditorOpener>& openers = g.Data().Services().editorOpeners;
    // Each opener keeps its own copy of kind, since the loop variable changes, but shares the one
    // list of calls.
    for (int kind : {int(kEntityMonster), int(kEntityIncident), int(kOpenerW7MapAtEvent)})
        openers[kind] = [&opened, kind](int index, wxWindow*, int, int) { opened.push_back({kind, index}); };
    RunEditor(g, 1, [&](Editor& e) {
        auto* users = fixtures::FindControl<CExtListCtrl>(&e, Editor::kIdcUsers);
        // At least two rows are needed, or the first and the last row would be the same one.
        ASSERT_GT(users->GetItemCount(), 1);
        e.OpenUserOfRow(0);
        e.OpenUserOfRow(users->GetItemCount() - 1);
    });
    // The openers refer to the local list, so they are taken out of the game's services before
    // that list goes away.
    for (int kind : {int(kEntityMonster), int(kEntityIncident), int(kOpenerW7MapAtEvent)})
        openers.erase(kind);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], (std::pair<int, int>{kEntityMonster, 1}));
    EXPECT_EQ(opened[1].first, int(kEntityIncident)) << "incidents follow the monsters";
}

// Needs a first display with a usable area of exactly 1366 x 768 and stops at once on any other,
// because the check that the window fits would mean nothing there.
TEST(LootEditorOn1366, FitsTheScreenAndItsSpinsStepFromTheMouse) {
    LootEditorGame g("loot-editor-1366", fixtures::DemoGame::W7Dos);
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text, &g.names);
    editor.SetRecord(1);
    editor.SetModalEditor(true);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    wxRect rect;
    // These are filled while the window is open and checked after it has closed.
    std::wstring chance, delay;
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(300);
        rect = editor.GetScreenRect();
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&editor, "loot-editor-1366x768") << "\n";
        // Row 1 is a chance, where a step up ends at 51. Row 2 is a delay, where one step down
        // goes from 11 to 6.
        fixtures::SimulatedSpinClick(fixtures::FindControl(&editor, Editor::kIdcFirstChanceSpin + 1), true);
        fixtures::SimulatedSpinClick(fixtures::FindControl(&editor, Editor::kIdcFirstChanceSpin + 2), false);
        chance = TextOf(&editor, Editor::kIdcFirstChance + 1);
        delay = TextOf(&editor, Editor::kIdcFirstChance + 2);
        // Switching loot with the editor's own selector takes under the time the log shows.
        const auto start = std::chrono::steady_clock::now();
        // The spin clicks left edits pending, so the mark is cleared before switching to avoid the
        // question about unsaved changes.
        editor.SetModified(false);
        fixtures::Choose(&editor, Editor::kIdcSelector, 2);
        // The time is only logged, so a slow machine cannot fail the test.
        std::cout
            << "switching loot took "
            << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
            << " ms\n";
        editor.SetModified(false);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_EQ(chance, L"51");
    EXPECT_EQ(delay, L"6");
}

} // namespace
