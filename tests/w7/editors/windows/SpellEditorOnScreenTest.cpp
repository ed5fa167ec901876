// The spell editor's typed numbers driven through the X server: a typing error is refused when the user
// leaves the field, with a message naming the range; the field keeps the focus and the stored spell stays.

#include "platform/MessageBox.h"
#include "platform/windows/WxMessageBox.h"
#include "tests/fixtures/windows/KeyboardCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/editors/windows/ItemEditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "w7/editors/windows/DlgW7EditSpell.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <iostream>

using Editor = CDlgW7EditSpell;
using fixtures::FindControl;
using fixtures::SimulatedKey;
using fixtures::TextOf;
using item_editor_tests::ItemEditorGame;

namespace {

// Clicks the field, replaces its text by typing and leaves it with Tab.
void TypeAndLeave(wxWindow* edit, const char* text) {
    fixtures::SimulatedClick(edit);
    edit->SetFocus();
    static_cast<wxTextCtrl*>(edit)->SelectAll();
    wxUIActionSimulator input;
    input.Text(text);
    fixtures::PumpEvents(100);
    SimulatedKey(edit, WXK_TAB);
    fixtures::PumpEvents(200);
}

} // namespace

TEST(SpellEditorOn1366, ATypingErrorIsRefusedWhenTheFieldIsLeftAndTheFieldKeepsTheFocus) {
    ItemEditorGame g("spell-typed-1366", fixtures::DemoGame::W7Dos);
    W7GameTables& tables = *g.Data().GetGameTables();
    const std::uint8_t levelBefore = tables.GetSpellEntry(6)[1];
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text);
    editor.SetRecord(6);
    editor.SetModalEditor(true);
    fixtures::MessageBoxScript boxes;
    std::vector<std::wstring> shownTexts;
    bool focusKept = false, focusMovedOn = false, nothingStored = false, closedByEscape = false;
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(300);
        wxWindow* level = FindControl(&editor, Editor::kIdcLevel);
        for (const char* typed : {"abc", "9"}) {
            TypeAndLeave(level, typed);
            shownTexts.push_back(TextOf(&editor, Editor::kIdcLevel));
        }
        focusKept = wxWindow::FindFocus() == level;
        nothingStored = !editor.IsModified() && tables.GetSpellEntry(6)[1] == levelBefore;
        TypeAndLeave(level, "3");
        focusMovedOn = wxWindow::FindFocus() != level;
        fixtures::Click(&editor, Editor::kIdcApply);
        editor.SetModified(false);
        // Escape discards a typing error without a word.
        level->SetFocus();
        SetDlgItemTextStr(&editor, Editor::kIdcLevel, L"abc");
        SimulatedKey(level, WXK_ESCAPE);
        fixtures::PumpEvents(300);
        closedByEscape = editor.HasEnded();
        if (!closedByEscape)
            fixtures::Click(&editor, vl::kIdcCancel);
    });
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(shownTexts, (std::vector<std::wstring>{L"abc", L"9"})) << "the user's text stays to be mended";
    EXPECT_TRUE(focusKept);
    EXPECT_TRUE(nothingStored);
    EXPECT_TRUE(focusMovedOn) << "a good number lets the user move on";
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, L"\"abc\" is not accepted: give a whole number from 1 to 7.");
    EXPECT_EQ(boxes.shown[1].text, L"\"9\" is not accepted: give a whole number from 1 to 7.");
    EXPECT_EQ(tables.GetSpellEntry(6)[1], 3);
}

// The refusal as the user sees it: the real message box over the editor, saved as a picture of the screen.
TEST(SpellEditorOn1366, TheRefusalMessageAsShown) {
    ItemEditorGame g("spell-refusal-1366", fixtures::DemoGame::W7Dos);
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text);
    editor.SetRecord(6);
    editor.SetModalEditor(true);
    const vl::MessageBoxHandler previous = vl::SetMessageBoxHandler({});
    vl::InstallWxMessageBox();
    const std::string path = fixtures::ScreenshotFolder() + "/number-field-refusal.png";
    bool saved = false;
    wxTimer shot;
    shot.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The message box is the toolkit's own window: the picture is taken from the screen (the first
        // read of the screen in this program, which gives its current pixels).
        const wxSize size = wxGetDisplaySize();
        wxBitmap bitmap(size);
        {
            wxScreenDC screen;
            wxMemoryDC memory(bitmap);
            memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        saved = bitmap.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(300);
        shot.StartOnce(1500);
        TypeAndLeave(FindControl(&editor, Editor::kIdcLevel), "abc");
        fixtures::PumpEvents(300);
        SetDlgItemTextStr(&editor, Editor::kIdcLevel, L"1");
        editor.SetModified(false);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    vl::SetMessageBoxHandler(previous);
    EXPECT_TRUE(saved);
    std::cout << "screenshot: " << path << "\n";
}

TEST(SpellEditorOn1366, TabGoesRoundEveryControl) {
    ItemEditorGame g("spell-editor-tab", fixtures::DemoGame::W7Dos);
    EXPECT_EQ(fixtures::EditorTabProblems<CDlgW7EditSpell>(
                  [&](auto script) { g.RunEditor<CDlgW7EditSpell>(6, script); }),
              std::vector<std::string>{});
}
