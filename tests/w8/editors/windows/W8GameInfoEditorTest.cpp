// The W8 game information editor on the demo W8 game's tables: a skill check mark kept through a tab
// switch and saved, a race resistance switched to a fifth of an attribute, the import mode only for
// skills with class rows, closing with No leaving the files as they were, and the attribute lists and
// starting-item pickers of the class and race pages.

#include "app/EntityKinds.h"
#include "app/W8GameStore.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w8/editors/windows/W8EditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/editors/windows/DlgW8ModifyGameInfo.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include <functional>
#include <iostream>

namespace {

using Editor = CDlgW8ModifyGameInfo;
using fixtures::Click;
using fixtures::MessageBoxScript;

// Runs the game information editor through its own controls and checks the result in the edit
// controller, the window or the files on disk. A test creates its own game fixture, gives the
// editor the fixture's text helper and hands RunModal a script that works inside the modal loop.
// The helpers below set a control and then send it the event that the editor listens for. Each
// script ends by clicking Cancel, and where edits are still unsaved, the answer to the question
// this raises is set up before the click. DataFile gives the path used to read the raw tables from
// the game's Data folder.
struct InfoEditorGame : w8_editor_tests::W8EditorGame {
    explicit InfoEditorGame(const std::string& name) : W8EditorGame(name) {}
    std::string DataFile(const std::string& file) {
        return vl::WideToUtf8(data->GetGamePath()) + "/Data/" + file;
    }
};

// Clears the old selection first so that the given row is the only one selected. A missing list
// ends just this helper, not the calling test, because a gtest ASSERT returns from the function it
// stands in.
void SelectRow(wxWindow* page, int listId, int row) {
    auto* list = fixtures::FindControl<CExtListCtrl>(page, listId);
    ASSERT_NE(list, nullptr);
    list->UnselectAll();
    list->SelectItem(row);
    // Selecting a row from code does not notify the page, so the event is sent by hand. It carries
    // an empty item, which means that a handler has to ask the list for its selection; the row
    // must therefore be selected before this point.
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, list, wxDataViewItem());
    list->ProcessWindowEvent(event);
}

// Flips the row from whatever state it has, so a caller that needs the outcome reads it back
// afterwards. Check() sends no event in wxWidgets, hence the one sent here, after the mark has
// changed.
void ToggleCheck(wxCheckListBox* list, unsigned row) {
    list->Check(row, !list->IsChecked(row));
    wxCommandEvent event(wxEVT_CHECKLISTBOX, list->GetId());
    event.SetEventObject(list);
    // A check list event carries its row in the int value; without it a handler would see row 0
    // for each toggle.
    event.SetInt(int(row));
    list->ProcessWindowEvent(event);
}

// Page values serve directly as notebook positions, so their order must match the order of the
// tabs. ChangeSelection, unlike SetSelection, sends no page events, which leaves the one below as
// the single notice of the switch.
void SwitchTab(Editor& e, Editor::Page page) {
    auto* tabs = fixtures::FindControl<wxNotebook>(&e, Editor::kIdcTabs);
    tabs->ChangeSelection(std::size_t(page));
    wxBookCtrlEvent event(wxEVT_NOTEBOOK_PAGE_CHANGED, tabs->GetId(), int(page));
    event.SetEventObject(tabs);
    tabs->ProcessWindowEvent(event);
}

TEST(W8GameInfoEditor, ASkillCheckSurvivesATabSwitchAndSaveWritesIt) {
    InfoEditorGame g("w8-gameinfo-editor-save");
    Editor editor;
    editor.SetTextHelper(&g.text);
    // Filled inside the script and compared with the saved file after the window is done. The
    // starting state of the mark is not assumed, so the expected value is read after the toggle.
    bool checked = false;
    fixtures::RunModal(editor, [&]() {
        wxWindow* classes = editor.GetPage(Editor::kPageClasses);
        SwitchTab(editor, Editor::kPageClasses);
        SelectRow(classes, Editor::kIdcClassList, 3);
        auto* list = fixtures::FindControl<wxCheckListBox>(classes, Editor::kIdcSkillList0);
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->GetCount(), 0u);
        ToggleCheck(list, 0);
        checked = list->IsChecked(0);
        // Leaving the page right after the toggle is the point of the test: the mark must still be
        // there on return, before anything has been saved.
        SwitchTab(editor, Editor::kPageSkills);
        // Skills 34 to 40 are not imported.
        wxWindow* skills = editor.GetPage(Editor::kPageSkills);
        SelectRow(skills, Editor::kIdcSkillList, 34);
        EXPECT_FALSE(fixtures::FindControl<wxWindow>(skills, Editor::kIdcImportMode)->IsEnabled());
        // Row 33 is the last one before that range, so the two rows pin its lower edge. Going from
        // 34 to 33 also shows that the disabled control is enabled again.
        SelectRow(skills, Editor::kIdcSkillList, 33);
        EXPECT_TRUE(fixtures::FindControl<wxWindow>(skills, Editor::kIdcImportMode)->IsEnabled());
        SwitchTab(editor, Editor::kPageClasses);
        EXPECT_EQ(list->IsChecked(0), checked);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&editor, "w8-game-info-editor") << "\n";
        // Nothing in this test answers a message box, so OK has to leave no pending changes before
        // Cancel is clicked.
        Click(&editor, vl::kIdcOk);
        EXPECT_FALSE(editor.Edit().HasChanges());
        Click(&editor, vl::kIdcCancel);
    });
    // The first skill of category 0 in the demo tables is skill 0: class 3's flag at (0 x 15 + 3) x 4.
    const std::vector<std::uint8_t> skills = fixtures::ReadFile(g.DataFile("classesskills.vldat"));
    // The full four bytes from offset 12 are compared, so the flag must be stored as exactly 1 or
    // 0.
    EXPECT_EQ(vl::LoadU32(skills.data() + 12), checked ? 1u : 0u);
}

TEST(W8GameInfoEditor, AResistanceBecomesAFifthOfAnAttributeAndNoLeavesTheFilesAlone) {
    InfoEditorGame g("w8-gameinfo-editor-races");
    // The whole file is kept from before the editor opens, so that a change to any byte shows in
    // the comparison at the end.
    const std::vector<std::uint8_t> before = fixtures::ReadFile(g.DataFile("racesresists.vldat"));
    Editor editor;
    editor.SetTextHelper(&g.text);
    fixtures::RunModal(editor, [&]() {
        wxWindow* races = editor.GetPage(Editor::kPageRaces);
        SelectRow(races, Editor::kIdcRaceList, 2);
        // Slot 2 holds no modifier in the demo; give it kind 1, then switch it to the second attribute.
        ASSERT_TRUE(fixtures::Choose(races, Editor::kIdcResistKind0 + 2, 2));
        ASSERT_TRUE(fixtures::Choose(races, Editor::kIdcResistMode0 + 8, 1));
        ASSERT_TRUE(fixtures::Choose(races, Editor::kIdcResistMode0 + 9, 1));
        // The controller is asked for race 2, slot 2 while the window is open: an edit reaches it
        // as soon as the control changes, without OK.
        const W8ResistanceModifier m = editor.Edit().GetResistance(2, 2);
        // The third entry of the kind list, position 2, stores kind 1, so list position and stored
        // kind are not the same number.
        EXPECT_EQ(m.kind, 1);
        // One value holds both the mode and the attribute: here 1002 goes with attribute 2, whose
        // name the row text below must show, as 1000 + 2.
        EXPECT_EQ(m.value, 1002);
        auto* list = fixtures::FindControl<CExtListCtrl>(races, Editor::kIdcRaceList);
        // The row's cell has to follow the edit at once. It is searched rather than compared
        // whole, so other text in the same cell does not matter.
        const std::wstring row = list->GetItemText(2, 9);
        EXPECT_NE(row.find(L"+" + g.text.GetAttributeName(2) + L"/5 " + g.text.GetResistanceName(1)),
                  std::wstring::npos)
            << row;
        // The answer must be in place before Cancel is clicked, because the question comes up
        // inside that click. No drops the edit.
        MessageBoxScript boxes({vl::kIdNo});
        Click(&editor, vl::kIdcCancel);
        EXPECT_EQ(boxes.shown.size(), 1u);
    });
    EXPECT_EQ(fixtures::ReadFile(g.DataFile("racesresists.vldat")), before);
}

TEST(W8GameInfoEditor, ShowsTheGamesPicturesOnTabsRowsAndSkillCategories) {
    InfoEditorGame g("w8-gameinfo-editor-pictures");
    Editor editor;
    editor.SetTextHelper(&g.text);
    fixtures::RunModal(editor, [&]() {
        auto* tabs = fixtures::FindControl<wxNotebook>(&editor, Editor::kIdcTabs);
        ASSERT_TRUE(tabs && tabs->GetImageList());
        EXPECT_EQ(tabs->GetImageList()->GetImageCount(), 3);
        EXPECT_EQ(tabs->GetImageList()->GetSize(), wxSize(18, 18));
        // Tab 0 uses picture 0, tab 1 picture 1 and tab 2 picture 2, so a shifted image list would
        // fail here.
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(tabs->GetPageImage(std::size_t(page)), page);
        // One picture per race and per class, each row showing its own.
        for (auto [page, listId, rows] : {std::tuple{Editor::kPageRaces, int(Editor::kIdcRaceList), 16},
                                          std::tuple{Editor::kPageClasses, int(Editor::kIdcClassList), 15}}) {
            auto* list = fixtures::FindControl<CExtListCtrl>(editor.GetPage(page), listId);
            ASSERT_TRUE(list && list->GetImageList()) << listId;
            // The picture count equals the row count, and the last row must use the last picture,
            // for instance row 15 of the 16 races. An offset between rows and pictures would show
            // there.
            EXPECT_EQ(list->GetImageList()->GetImageCount(), rows);
            EXPECT_EQ(list->GetItemImage(rows - 1), rows - 1);
        }
        wxWindow* classes = editor.GetPage(Editor::kPageClasses);
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ(w8_editor_tests::HolderPixels(classes, Editor::kIdcSkillGroupPicture0 + g).width, 18)
                << g;
        Click(&editor, vl::kIdcCancel);
    });
}

TEST(W8GameInfoEditor, TheClassAndRacePagesListAttributesAndTakeAPickedStartingItem) {
    InfoEditorGame g("w8-gameinfo-editor-items");
    struct Case {
        Editor::Page page;
        // The ids of a slot's controls lie side by side. Counted from firstItemBox, the second
        // slot has its name box at +2 and its picker button at +3.
        int list, firstItemBox;
        // Reads the second slot back from the controller. The class version takes the class and
        // the slot, both 1 here, while the race version takes the slot alone.
        std::function<int(CW8GameInfoEditController&)> storedSlot1;
    };
    const Case cases[] = {
        {Editor::kPageClasses, Editor::kIdcClassList, Editor::kIdcClassItem0,
         [](CW8GameInfoEditController& edit) { return edit.GetClassStartingItem(1, 1); }},
        {Editor::kPageRaces, Editor::kIdcRaceList, Editor::kIdcRaceItem0,
         [](CW8GameInfoEditController& edit) { return edit.GetFaerieItem(1); }},
    };
    // Each case opens a new editor on the same game, and its edit is dropped at the end, so the
    // second case does not see the first one's item.
    for (const Case& c : cases) {
        Editor editor;
        editor.SetTextHelper(&g.text);
        Editor::Pickers pickers;
        // Answers with item 2 at once and opens no window; returning true tells the editor that a
        // choice was made.
        pickers.item = [](wxWindow*, int& item) {
            item = 2;
            return true;
        };
        editor.SetPickers(pickers);
        fixtures::RunModal(editor, [&]() {
            wxWindow* page = editor.GetPage(c.page);
            SwitchTab(editor, c.page);
            auto* attributes = fixtures::FindControl<CExtListCtrl>(page, Editor::kIdcRequirements);
            ASSERT_NE(attributes, nullptr);
            EXPECT_EQ(attributes->GetItemCount(), kW8InfoAttributeCount);
            EXPECT_EQ(attributes->GetItemText(kW8InfoAttributeCount - 1, 0),
                      g.text.GetAttributeName(kW8InfoAttributeCount - 1));
            SelectRow(page, c.list, 1);
            // The second slot's picker stands after its name box.
            ASSERT_TRUE(Click(page, c.firstItemBox + 3));
            // The picked number must reach the controller before any save, and the name box must
            // show that item's name.
            EXPECT_EQ(c.storedSlot1(editor.Edit()), 2) << c.page;
            EXPECT_EQ(GetDlgItemTextStr(page, c.firstItemBox + 2), GetEntityName(2, kEntityItem)) << c.page;
            MessageBoxScript boxes({vl::kIdNo});
            Click(&editor, vl::kIdcCancel);
        });
    }
}

// On a 1366 x 768 screen under a window manager, over a main window as tall as the screen, each page of
// the editor shows whole with OK and Cancel on the screen.
TEST(W8GameInfoEditorOn1366, EveryPageFitsTheScreen) {
    // The layout result depends on the screen size, so on any other display the test fails here,
    // before a window is opened.
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    InfoEditorGame g("w8-gameinfo-editor-1366");
    // Made with new because wxWidgets deletes top-level windows itself; Destroy at the end of the
    // test starts that.
    auto* main = new wxFrame(nullptr, wxID_ANY, L"main", wxPoint(0, 0), wxSize(1366, 768));
    main->Show();
    // A window manager places a window some time after Show returns, so the test waits before
    // opening the editor over it.
    fixtures::WaitUntilPlaced(main);
    Editor editor(main);
    editor.SetTextHelper(&g.text);
    fixtures::RunModal(editor, [&]() {
        for (Editor::Page page : {Editor::kPageRaces, Editor::kPageClasses, Editor::kPageSkills}) {
            SwitchTab(editor, page);
            // Lets pending size and paint events run after the tab switch, so that the settled
            // layout is what gets checked.
            fixtures::PumpEvents(50);
            // Starts afresh for each page. The window's own problems and those of the page's
            // children go into one list, and comparing it with an empty list prints each problem
            // on failure.
            std::vector<std::string> problems = fixtures::LayoutProblems(&editor);
            fixtures::CheckChildren(editor.GetPage(page), problems);
            EXPECT_EQ(problems, std::vector<std::string>{}) << page;
            std::cout << "screenshot: "
                      << fixtures::SaveScreenshot(&editor, "w8-game-info-editor-1366-" + std::to_string(page))
                      << "\n";
        }
        EXPECT_EQ(editor.GetScroller(), nullptr) << "the content fits without scrolling";
        Click(&editor, vl::kIdcCancel);
    });
    // Destroy puts off deleting a frame until idle time, so the editor, a child of this frame that
    // lives on the stack, is gone first when the scope ends.
    main->Destroy();
}

} // namespace
