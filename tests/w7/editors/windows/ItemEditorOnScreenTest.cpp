// The item editor on a 1366 x 768 screen, driven through the X server: it fits the screen, and its spin
// buttons step both ways from the mouse and from the keyboard.

#include "platform/Registry.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/KeyboardCheck.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/editors/windows/ItemEditorGame.h"
#include "ui/WindowPlacement.h"
#include "ui/windows/DlgModifyNumber.h"
#include "w7/editors/windows/DlgW7EditItem.h"
#include "w7/editors/windows/DlgW7SelectItemPower.h"

#include <gtest/gtest.h>
#include <wx/display.h>

#include <iostream>
#include <set>

using Editor = CDlgW7EditItem;
using fixtures::FindControl;
using fixtures::SimulatedKey;
using fixtures::SimulatedSpinClick;
using fixtures::TextOf;
using item_editor_tests::ItemEditorGame;

// The checks on the editor's position and on the texts run after the modal loop. The script only
// collects them, because it ends by closing the window it reads from.
TEST(ItemEditorOn1366, FitsTheScreenAndItsSpinButtonsStepBothWays) {
    ItemEditorGame g("item-editor-1366", fixtures::DemoGame::W7Dos);
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text);
    editor.SetRecord(1);
    editor.SetModalEditor(true);
    // The client area leaves out any panel of the desktop, so the next check also stops the test
    // on a display where something takes room from the 1366 x 768.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    wxRect rect;
    std::vector<std::wstring> shown;
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(300);
        rect = editor.GetScreenRect();
        // The selectors at the top are on the screen.
        EXPECT_TRUE(screen.Contains(FindControl(&editor, Editor::kIdcNameMask)->GetScreenRect()));
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&editor, "item-editor-1366x768") << "\n";
        for (int spin : {Editor::kIdcRegenSpin, Editor::kIdcArmorClassSpin, Editor::kIdcToHitSpin,
                         Editor::kIdcInitiativeSpin}) {
            wxWindow* button = FindControl(&editor, spin);
            // Two clicks on the lower arrow take each stored value from 0 to -2. Three fields then
            // read "-2", while armor class, shown with its sign turned, reads "+2".
            SimulatedSpinClick(button, false);
            SimulatedSpinClick(button, false);
        }
        for (int edit :
             {Editor::kIdcRegen, Editor::kIdcArmorClass, Editor::kIdcToHit, Editor::kIdcInitiative})
            shown.push_back(TextOf(&editor, edit));
        // The up key in the field itself steps the value as the upper arrow does: to hit goes from
        // -2 to -1, which becomes the fifth text in the list.
        SimulatedKey(FindControl(&editor, Editor::kIdcToHit), WXK_UP);
        shown.push_back(TextOf(&editor, Editor::kIdcToHit));
        // The steps left unapplied changes, so the modified flag is cleared to let Cancel close
        // the editor with nothing left to ask about.
        editor.SetModified(false);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    // The demo item starts at 0 everywhere; armor class is shown the other way round from how it is stored.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"-2", L"+2", L"-2", L"-2", L"-1"}));
}

// The editor starts on item 3, so ending on item 1 shows both that the search ran and that it did
// not merely go on from the current item.
TEST(ItemEditorOn1366, EnterInTheNameMaskRunsFind) {
    ItemEditorGame g("item-editor-enter", fixtures::DemoGame::W7Dos);
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text);
    editor.SetRecord(3);
    editor.SetModalEditor(true);
    int found = -1;
    bool stillOpen = false;
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(300);
        wxWindow* mask = FindControl(&editor, Editor::kIdcNameMask);
        // The simulator types into whatever window has the focus, so the mask gets a real click
        // first.
        fixtures::SimulatedClick(mask);
        wxUIActionSimulator input;
        input.Text("oak");
        fixtures::PumpEvents(100);
        SimulatedKey(mask, WXK_RETURN);
        found = editor.GetRecord();
        // Enter in a dialog commonly presses its default button. This has to be read before the
        // Cancel below, which ends the dialog in any case.
        stillOpen = !editor.HasEnded();
        editor.SetModified(false);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    EXPECT_EQ(found, 1) << "the demo's first item with \"oak\" in its name";
    EXPECT_TRUE(stillOpen);
}

// Each of the four radio buttons is chosen in turn and the whole dialog is measured again after
// each, since a chooser can be cut or covered under one choice and fit under another. The radio's
// id goes in front of a problem to tell which choice showed it.
TEST(ItemEditorOn1366, TheSpecialPowerPickerShowsItsChoosersWhole) {
    ItemEditorGame g("item-power-1366", fixtures::DemoGame::W7Dos);
    CDlgW7SelectSpecialPower dialog;
    dialog.SetGame(GameKind::W7Dos);
    dialog.SetTextHelper(&g.game.text);
    dialog.SetCode(0);
    std::vector<std::string> problems;
    fixtures::RunModal(dialog, [&]() {
        fixtures::PumpEvents(200);
        for (int radio : {CDlgW7SelectSpecialPower::kIdcAttribute, CDlgW7SelectSpecialPower::kIdcSkill,
                          CDlgW7SelectSpecialPower::kIdcCombat, CDlgW7SelectSpecialPower::kIdcMisc}) {
            fixtures::SimulatedClick(FindControl(&dialog, radio), 0.1, 0.5);
            for (const std::string& problem : fixtures::LayoutProblems(&dialog))
                problems.push_back(std::to_string(radio) + ": " + problem);
        }
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "special-power-picker") << "\n";
        dialog.SendCommand(vl::kIdcCancel);
    });
    EXPECT_EQ(problems, std::vector<std::string>{});
}

// The button in the editor opens the number dialog inside the editor's own modal loop. The watcher
// types into that dialog twice, first a weight that is refused and then one that is taken, and the
// editor's weight text is read once the dialog is gone.
TEST(ItemEditorOn1366, TheWeightIsTypedInPoundsAndWhatCannotBeStoredIsRefused) {
    ItemEditorGame g("item-weight-1366", fixtures::DemoGame::W7Dos);
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text);
    editor.SetRecord(1);
    editor.SetModalEditor(true);
    // Collects the message boxes shown while it lives, so it has to exist before the refused entry
    // raises one.
    fixtures::MessageBoxScript boxes;
    std::wstring offered, shownAfter;
    bool refusedStaysOpen = false;
    auto typeAndEnter = [](CDlgModifyNumber& d, const char* text) {
        auto* edit = FindControl<wxTextCtrl>(&d, CDlgModifyNumber::kIdcValue);
        edit->SetFocus();
        // The field opens with "0.8" in it. Selecting everything makes the typed text replace that
        // number instead of joining it.
        edit->SelectAll();
        wxUIActionSimulator input;
        input.Text(text);
        fixtures::PumpEvents(100);
        SimulatedKey(edit, WXK_RETURN);
    };
    // The watcher is set up before the click that opens the dialog and is kept in a variable so
    // that it is still there when the dialog appears.
    auto watch = fixtures::WhenModal<CDlgModifyNumber>([&](CDlgModifyNumber& d) {
        fixtures::PumpEvents(200);
        offered = TextOf(&d, CDlgModifyNumber::kIdcValue);
        typeAndEnter(d, "1.55");
        // The second entry needs the dialog that the first one left open, so this is read between
        // the two.
        refusedStaysOpen = !d.HasEnded();
        typeAndEnter(d, "1.5");
    });
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(300);
        fixtures::SimulatedClick(FindControl(&editor, Editor::kIdcEditWeight));
        // Gives the number dialog time to open, run its script and close before the weight text is
        // read.
        fixtures::PumpEvents(300);
        shownAfter = TextOf(&editor, Editor::kIdcWeight);
        editor.SetModified(false);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    EXPECT_EQ(offered, L"0.8");
    EXPECT_TRUE(refusedStaysOpen);
    // One box belongs to 1.55 and none to 1.5. The check stops the test here, because the next
    // line reads the first box.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(L"1.55"), std::wstring::npos);
    EXPECT_EQ(shownAfter, L"1.5 lbs");
}

// The small number dialogs the editor opens, "Modify number" for the weight and "Select Entity by ID" for
// the record to show, are wide enough for their whole titles beside the frame's buttons, and stay so when
// the window manager has framed them and when they are opened again.
struct NumberDialogCase {
    // Control id of the editor's button that opens the dialog. The suite's name function also
    // tells the cases apart by it.
    int button;
    // The title the dialog must carry, compared in full for both openings.
    const wchar_t* title;
    // Used twice: as part of the demo game's name and as the name of the screenshot.
    const char* shot;
};

// The fixture holds no state of its own. Game and editor are built in the test body, so one case
// leaves nothing in them for the next.
class ItemEditorNumberDialogOn1366 : public ::testing::TestWithParam<NumberDialogCase> {};

TEST_P(ItemEditorNumberDialogOn1366, ShowsItsWholeTitleAlsoWhenOpenedAgain) {
    const NumberDialogCase c = GetParam();
    ItemEditorGame g(std::string("item-") + c.shot, fixtures::DemoGame::W7Dos);
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text);
    editor.SetRecord(1);
    editor.SetModalEditor(true);
    std::vector<std::wstring> titles;
    std::vector<std::string> problems;
    std::string shot;
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(300);
        // The editor stays open across both rounds, so the second dialog opens from the same
        // window, with whatever the first one left behind.
        for (int opening = 1; opening <= 2; ++opening) {
            auto watch = fixtures::WhenModal<CDlgModifyNumber>([&](CDlgModifyNumber& d) {
                // Title and layout are examined after the window manager has placed the dialog,
                // since framing it can still change its geometry.
                fixtures::WaitUntilPlaced(&d);
                titles.push_back(d.GetTitle().ToStdWstring());
                for (const std::string& problem : fixtures::LayoutProblems(&d))
                    problems.push_back("opening " + std::to_string(opening) + ": " + problem);
                if (opening == 1)
                    shot = fixtures::SaveFramedScreenshot(&d, c.shot);
                // Leaving with Cancel keeps the weight and the shown record as they were, so the
                // second round starts from the same state as the first.
                d.SendCommand(vl::kIdcCancel);
            });
            fixtures::SimulatedClick(FindControl(&editor, c.button));
            fixtures::PumpEvents(300);
        }
        editor.SetModified(false);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
    // Two equal titles also prove that the dialog opened in both rounds, because a round without
    // one would leave the list short.
    EXPECT_EQ(titles, (std::vector<std::wstring>{c.title, c.title}));
    EXPECT_EQ(problems, std::vector<std::string>{});
    std::cout << "screenshot: " << shot << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Titles, ItemEditorNumberDialogOn1366,
    ::testing::Values(NumberDialogCase{Editor::kIdcEditWeight, L"Modify number", "modify-number-title"},
                      NumberDialogCase{Editor::kIdcPickId, L"Select Entity by ID", "select-by-id-title"}),
    [](const ::testing::TestParamInfo<NumberDialogCase>& info) {
        // GoogleTest needs a distinct name for each case. With a third button this would give
        // "SelectById" a second time, so a new case needs its own branch here.
        return info.param.button == Editor::kIdcEditWeight ? "ModifyNumber" : "SelectById";
    });

// A placement stored on a larger screen, where only the caption of the editor can still be reached on
// this one, comes back wholly inside the work area.
TEST(ItemEditorOn1366, AStoredPlacementComesBackInsideTheWorkArea) {
    ItemEditorGame g("item-editor-placement", fixtures::DemoGame::W7Dos);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    struct Case {
        const char* name;
        int left, top;
    };
    // The stored window is 800 x 600, so on the 1366 x 768 screen the first case reaches right to
    // 2100, the second reaches down to 1340, and the third shows just its last 100 pixels, from 0
    // to 100.
    const Case cases[] = {
        {"right edge of a wider screen", 1300, 100},
        {"below a taller screen's fold", 200, 740},
        {"left of the screen", -700, 80},
    };
    for (const Case& c : cases) {
        WindowPlacement stored;
        // The four numbers are the edges left, top, right and bottom, not a position and a size.
        stored.normal = {c.left, c.top, c.left + 800, c.top + 600};
        // The placement is saved under the editor's own key before the window is created, as
        // creating it is the step that reads the placement back.
        ASSERT_TRUE(SaveWindowPlacement(L"Game7EditItem", stored));
        // A modeless wxWidgets window is made on the heap and ended with Destroy, which deletes it
        // later from the event loop. The events pumped after Destroy let that happen before the
        // next case saves its placement.
        auto* editor = new Editor();
        editor->SetSources(g.game.data.get(), &g.game.text);
        editor->SetRecord(1);
        ASSERT_TRUE(editor->CreateModeless()) << c.name;
        fixtures::PumpEvents(200);
        const wxRect rect = editor->GetScreenRect();
        editor->SetModified(false);
        editor->Destroy();
        fixtures::PumpEvents(50);
        EXPECT_TRUE(screen.Contains(rect))
            << c.name << ": " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    }
    // Without this the last placement would stay in the registry and decide where the next editor
    // opens.
    vl::GetRegistry().DeleteKey(PlacementKey(L"Game7EditItem"));
}

// The quantity label takes the text the item's kind of charges gives ("Charges for spell/invoke", "Found
// quantity", ...): every text shows whole, beside the quantity field and not under it, in both games.
TEST(ItemEditorOn1366, TheChargesLabelShowsWholeOnEveryItem) {
    for (fixtures::DemoGame game : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        ItemEditorGame g(std::string("item-charges-label-") + fixtures::DemoGameFolderName(game), game);
        Editor editor;
        editor.SetSources(g.game.data.get(), &g.game.text);
        editor.SetRecord(0);
        editor.SetModalEditor(true);
        std::set<std::wstring> labels;
        std::vector<std::string> problems;
        fixtures::RunModal(editor, [&]() {
            fixtures::PumpEvents(200);
            for (int item = 0; item < g.game.data->GetItemCount(); ++item) {
                // Nothing is edited in this loop, so switching from item to item has no unapplied
                // changes to deal with.
                editor.SwitchRecord(item);
                fixtures::PumpEvents(30);
                auto* label = FindControl<wxStaticText>(&editor, Editor::kIdcQuantityLabel);
                // An item can leave the label blank, and then there is no text that could be cut
                // or covered.
                if (label->GetLabel().empty())
                    continue;
                labels.insert(label->GetLabel().ToStdWstring());
                // The label fails either way: when its own text is cut, or when its rectangle
                // reaches into that of the quantity field.
                if (fixtures::IsCut(label) ||
                    label->GetRect().Intersects(FindControl(&editor, Editor::kIdcQuantity)->GetRect()))
                    problems.push_back(fixtures::DescribeControl(label) + " on item " + std::to_string(item));
            }
            editor.SetModified(false);
            fixtures::Click(&editor, vl::kIdcCancel);
        });
        // Were every label blank, the loop would skip all items and report no problem. This makes
        // sure that at least one text was measured.
        EXPECT_FALSE(labels.empty()) << fixtures::DemoGameFolderName(game);
        EXPECT_EQ(problems, std::vector<std::string>{}) << fixtures::DemoGameFolderName(game);
    }
}

TEST(ItemEditorOn1366, TabGoesRoundEveryControl) {
    ItemEditorGame g("item-editor-tab", fixtures::DemoGame::W7Gold);
    // The tab check brings its own script, and the generic lambda passes it on whatever its type
    // is. RunEditor opens item 1 for it and closes the editor again without saving.
    EXPECT_EQ(fixtures::EditorTabProblems<Editor>([&](auto script) { g.RunEditor<Editor>(1, script); }),
              std::vector<std::string>{});
}
