// The W6/W7 Game Info Viewer on the demo games: its lists, the lower lists following the selected class,
// the help balloons and the features balloon. The texts themselves are tested on the model
// (GameInfoModelTest).

#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/editors/windows/ItemEditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "w7/editors/windows/DlgW7EditGameInfo.h"
#include "w7/editors/windows/DlgW7ModifyClass.h"
#include "w7/editors/windows/DlgW7ModifyRace.h"
#include "w7/editors/windows/DlgW7ViewGameCalculations.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/display.h>

#include <chrono>
#include <iostream>

using Viewer = CDlgW7EditGameInfo;
using item_editor_tests::ItemEditorGame;

namespace {

// Opens a new viewer on the game's data and texts, runs the script in its modal loop and then
// closes it with Cancel. The viewer is destroyed on return, so a test must copy out whatever it
// wants to check later.
void RunViewer(ItemEditorGame& g, const std::function<void(Viewer&)>& script) {
    Viewer viewer;
    viewer.SetSources(g.game.data.get(), &g.game.text);
    fixtures::RunModal(viewer, [&]() {
        script(viewer);
        fixtures::Click(&viewer, vl::kIdcCancel);
    });
}

TEST(GameInfoViewer, ListsEveryClassAndRaceAndFollowsTheSelectedClass) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Gold}) {
        const bool w6 = kind == fixtures::DemoGame::W6;
        ItemEditorGame g(std::string("game-info-viewer-") + fixtures::DemoGameFolderName(kind), kind);
        // The clock starts before the viewer is built, so the printed time covers construction,
        // loading and showing. It is information for the log and no limit is checked against it.
        const auto start = std::chrono::steady_clock::now();
        RunViewer(g, [&](Viewer& v) {
            std::cout
                << "the game information viewer opened in "
                << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
                << " ms\n";
            CExtListCtrl* classes = v.GetList(Viewer::kIdcClasses);
            // An ASSERT and not an EXPECT, because the rows read further down, such as row 4, need
            // a filled list.
            ASSERT_EQ(classes->GetItemCount(), 14);
            EXPECT_EQ(classes->GetListColumnCount(), 18);
            EXPECT_EQ(v.GetList(Viewer::kIdcRaces)->GetItemCount(), 11);
            EXPECT_EQ(v.GetList(Viewer::kIdcResistances)->GetItemCount(), 16);
            EXPECT_EQ(v.GetList(Viewer::kIdcExperience)->GetItemCount(), 17);
            // Nothing has been selected by the script yet: the viewer opens with class 0 selected,
            // and the caption carries that class's name.
            EXPECT_EQ(fixtures::TextOf(&v, Viewer::kIdcExperienceCaption),
                      g.game.text.GetClassName(0) + L" Experience");
            // Favourite skills: W6 class 4 has two, class 0 none; lower case.
            const std::wstring favourites = classes->GetItemText(4, 16);
            EXPECT_NE(favourites.find(L", "), std::wstring::npos) << "two favourites";
            // Comparing the text with its own lower-case form checks the case without depending on
            // the skill names of the demo.
            EXPECT_EQ(favourites, wxString(favourites).Lower().ToStdWstring());
            EXPECT_EQ(classes->GetItemText(0, 16), L"");
            int calculations = 0;
            // The handler must be in place before the button is clicked: the click opens a modal
            // dialog, and it is the handler that closes it. The counter shows afterwards that the
            // dialog opened exactly once.
            auto modal = fixtures::WhenModal<CDlgW7ViewGameCalculations>([&](CDlgW7ViewGameCalculations& d) {
                ++calculations;
                fixtures::Click(&d, vl::kIdcCancel);
            });
            EXPECT_TRUE(fixtures::Click(&v, Viewer::kIdcCalculations));
            EXPECT_EQ(calculations, 1);

            // The script changes the selection and then calls OnClassSelected itself, so the lower
            // lists are refreshed at a known point. With no class selected the captions lose the
            // class name and the experience cells are empty.
            classes->DeselectItem(0);
            v.OnClassSelected();
            EXPECT_EQ(fixtures::TextOf(&v, Viewer::kIdcExperienceCaption), L"Experience");
            EXPECT_EQ(fixtures::TextOf(&v, Viewer::kIdcResistancesCaption), L"Resistances");
            EXPECT_EQ(v.GetList(Viewer::kIdcExperience)->GetItemText(0, 1), L"");
            classes->SelectItem(4);
            v.OnClassSelected();
            EXPECT_EQ(fixtures::TextOf(&v, Viewer::kIdcResistancesCaption),
                      g.game.text.GetClassName(4) + L" Resistances");
            // The first experience row stands for level 2, so row 0 is compared with the stored
            // experience of class 4 at level 2.
            EXPECT_EQ(v.GetList(Viewer::kIdcExperience)->GetItemText(0, 1),
                      std::to_wstring(g.Data().GetClassExperience(4, 2)));
            std::cout << "screenshot: "
                      << fixtures::SaveScreenshot(&v, w6 ? "game-info-viewer-w6" : "game-info-viewer-w7gold")
                      << "\n";
        });
    }
}

TEST(GameInfoViewer, HelpAndFeaturesBalloons) {
    ItemEditorGame g("game-info-balloons", fixtures::DemoGame::W7Dos);
    RunViewer(g, [&](Viewer& v) {
        CToolTipCtrlExt* tips = v.GetToolTips();
        ASSERT_NE(tips, nullptr);
        // The balloon is a popup of the viewer: let the viewer be mapped and on top before it opens one.
        v.Raise();
        fixtures::PumpEvents(100);
        fixtures::Click(&v, Viewer::kIdcMissChanceInfo);
        // On a busy machine the popup can take a while to map.
        for (int wait = 0; wait < 100 && !tips->IsBalloonShown(); ++wait)
            fixtures::PumpEvents(20);
        EXPECT_TRUE(tips->IsBalloonShown());
        // A balloon being visible is not enough: its id must be that of the button clicked, as the
        // same tooltip control also shows the features balloons.
        EXPECT_EQ(tips->GetShownId(), Viewer::kIdcMissChanceInfo);
        // A class with features: its balloon opens after the rest and names the class.
        CGameInfoModel model(g.Data(), g.game.text);
        // The model is built on the same data and texts as the viewer and is asked class by class.
        // The search stops at the first class with a features text; -1 means none was found.
        int withFeatures = -1;
        std::wstring title, text;
        for (int c = 0; c < 14 && withFeatures < 0; ++c)
            if (model.ClassFeaturesTip(c, title, text))
                withFeatures = c;
        // Without such a class the calls below would pass -1, which stands for no class, and the
        // balloon could not be tested.
        ASSERT_GE(withFeatures, 0) << "the demo gives some class a feature";
        // The last argument tells whether the pointer has rested long enough. With false the wait
        // begins and a balloon on show is hidden; with true, in the next call, the features
        // balloon opens.
        v.TrackFeatureTip(withFeatures, -1, false);
        EXPECT_FALSE(tips->IsBalloonShown()) << "the wait hides the help balloon";
        v.TrackFeatureTip(withFeatures, -1, true);
        EXPECT_TRUE(tips->IsBalloonShown());
        EXPECT_EQ(tips->GetShownTitle(),
                  L"Features of class '" + g.game.text.GetClassName(withFeatures) + L"'");
        // Class -1 means the pointer is over no class, which takes the balloon away.
        v.TrackFeatureTip(-1, -1, false);
        EXPECT_FALSE(tips->IsBalloonShown());
    });
}

TEST(GameInfoViewer, ModifyRaceChangesTheStoreOnOkAndRefreshesThatRaceRow) {
    ItemEditorGame g("game-info-modify-race", fixtures::DemoGame::W7Gold);
    W7GameTables& stored = *g.Data().GetGameTables();
    // A full copy of the tables, while "stored" refers to the live ones. Comparing the two later
    // shows whether anything at all was changed.
    const W7GameTables before = stored;
    RunViewer(g, [&](Viewer& v) {
        CExtListCtrl* races = v.GetList(Viewer::kIdcRaces);
        // Sorted by name descending, race 5 is not in row 5.
        races->SortByColumn(0);
        // Sorting by the same column a second time reverses the order, which gives the descending
        // one.
        races->SortByColumn(0);
        // The row is found by the race number kept as its item data, because after sorting the row
        // index says nothing about the race.
        const int row = races->FindItemByData(5);
        ASSERT_GE(row, 0);
        // Every row is deselected first, so that race 5 is the only selection the Modify button
        // can act on.
        for (int r = 0; r < races->GetItemCount(); ++r)
            races->DeselectItem(r);
        races->SelectItem(row);
        {
            // The first round makes a real edit and then cancels. This handler lives in its own
            // block, so it is gone before the one for the OK round is set up.
            auto cancel = fixtures::WhenModal<CDlgW7ModifyRace>([](CDlgW7ModifyRace& d) {
                CDlgW7ModifyRace::Pickers pickers;
                pickers.number = [](wxWindow*, int& value, int, int) {
                    value = -40;
                    return true;
                };
                d.SetPickers(pickers);
                d.EditRow(CDlgW7ModifyRace::kIdcResistances, 0);
                fixtures::Click(&d, vl::kIdcCancel);
            });
            fixtures::Click(&v, Viewer::kIdcModifyRace);
        }
        EXPECT_TRUE(stored == before) << "Cancel changes nothing";
        // Filled inside the modal script, because the dialog and its list are gone by the time the
        // text is compared.
        std::wstring shownInDialog;
        auto ok = fixtures::WhenModal<CDlgW7ModifyRace>([&](CDlgW7ModifyRace& d) {
            CDlgW7ModifyRace::Pickers pickers;
            pickers.number = [](wxWindow*, int& value, int, int) {
                value = -40;
                return true;
            };
            pickers.item = [](wxWindow*, int& item) {
                item = 7;
                return true;
            };
            d.SetPickers(pickers);
            EXPECT_TRUE(IsDlgItemVisible(&d, CDlgW7ModifyRace::kIdcItems)) << "W7 race 5 has items";
            // EditRow does what a double click on the row would do, and asks the pickers set above
            // instead of opening further dialogs.
            d.EditRow(CDlgW7ModifyRace::kIdcResistances, 0);
            shownInDialog = d.GetList(CDlgW7ModifyRace::kIdcResistances)->GetItemText(0, 1);
            d.EditRow(CDlgW7ModifyRace::kIdcItems, 1);
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "modify-race-w7gold") << "\n";
            fixtures::Click(&d, vl::kIdcOk);
        });
        fixtures::Click(&v, Viewer::kIdcModifyRace);
        EXPECT_EQ(shownInDialog, L"-40%");
        EXPECT_EQ(stored.GetRaceResistances(5)[0], -40);
        // The starting items are one array without a race index, so editing row 1 of the items
        // list for race 5 changes element 1 of it.
        EXPECT_EQ(stored.GetRaceStartingItems()[1], 7);
        // The same row index is still used after the dialog has closed: the row is refreshed in
        // place in the sorted list. Column 8 holds the resistances, written as name and
        // percentage.
        EXPECT_NE(races->GetItemText(row, 8).find(g.game.text.GetResistanceName(0) + L" -40%"),
                  std::wstring::npos);
    });
}

TEST(GameInfoViewer, ModifyClassReachesTheStoreOnOkAndRefreshesTheClassRow) {
    ItemEditorGame g("game-info-modify-class", fixtures::DemoGame::W7Dos);
    W7GameTables& stored = *g.Data().GetGameTables();
    RunViewer(g, [&](Viewer& v) {
        CExtListCtrl* classes = v.GetList(Viewer::kIdcClasses);
        for (int r = 0; r < classes->GetItemCount(); ++r)
            classes->DeselectItem(r);
        // The class is looked up by its number in the item data, so the test does not depend on
        // the order of the rows.
        classes->SelectItem(classes->FindItemByData(1));
        auto script = fixtures::WhenModal<CDlgW7ModifyClass>([&](CDlgW7ModifyClass& d) {
            CDlgW7ModifyClass::Pickers pickers;
            // The answers are used up in order: 0 for the attribute, 42 for the resistance, 300
            // for the experience. Exactly three number edits may follow, since front() on an empty
            // vector is undefined.
            std::vector<int> answers{0, 42, 300};
            // The lambda owns its copy of the answers and is mutable so that it can remove them.
            // Each answer is clamped to the limits the dialog passes, as a real number box would
            // do.
            pickers.number = [answers](wxWindow*, int& value, int minimum, int maximum) mutable {
                value = std::clamp(answers.front(), minimum, maximum);
                answers.erase(answers.begin());
                return true;
            };
            // The dice come back with a count of 0. The text and the stored value checked below
            // both have a count of 1, so the dialog raises it.
            pickers.dice = [](wxWindow*, DiceValue& dice, bool) {
                dice = DiceValue{2, 0, 6};
                return true;
            };
            d.SetPickers(pickers);
            d.EditRow(CDlgW7ModifyClass::kIdcAttributes, 2);      // requirement 0: an empty cell
            d.EditRow(CDlgW7ModifyClass::kIdcBaseResistances, 3); // 42 is kept as 40
            EXPECT_EQ(d.GetList(CDlgW7ModifyClass::kIdcAttributes)->GetItemText(2, 1), L"");
            EXPECT_EQ(d.GetList(CDlgW7ModifyClass::kIdcBaseResistances)->GetItemText(3, 1), L"40%");
            d.EditRow(CDlgW7ModifyClass::kIdcExperience, 0); // 300, or the lowest it may be
            fixtures::Click(&d, CDlgW7ModifyClass::kIdcEditLevelHitPoints);
            // One six-sided die plus 2 ranges from 1 + 2 = 3 to 6 + 2 = 8.
            EXPECT_EQ(fixtures::TextOf(&d, CDlgW7ModifyClass::kIdcLevelHitPoints), L"1d6+2 (3 to 8)");
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "modify-class-w7") << "\n";
            fixtures::Click(&d, vl::kIdcOk);
        });
        fixtures::Click(&v, Viewer::kIdcModifyClass);
        // The store is read after the dialog has closed with OK. Class 1, attribute 2 is the row
        // edited first, and its empty cell stands for the value 0.
        EXPECT_EQ(stored.GetClassLetterValue(1, 2), 0);
        EXPECT_EQ(stored.GetClassBaseResistance(5, 3), 40) << "class 5 shares the row of class 1";
        EXPECT_EQ(stored.GetClassLevelHitPoints(1), (DiceValue{2, 1, 6}));
        // Row 0 of the experience list is level 2, so the 300 typed there must come back for class
        // 1 at level 2.
        EXPECT_EQ(g.Data().GetClassExperience(1, 2), 300);
        // Column 3 of the class list shows the attribute edited as row 2 in the dialog. A
        // requirement of 0 is shown as an empty cell here too.
        EXPECT_EQ(classes->GetItemText(classes->FindItemByData(1), 3), L"")
            << "the class row shows the change";
    });
}

// The level-up magic of a class shows as the program's table holds it: level, first school and its skill.
TEST(GameInfoViewer, TheClassDialogShowsTheStoredLevelUpMagic) {
    ItemEditorGame g("modify-class-magic", fixtures::DemoGame::W7Dos);
    W7GameTables& stored = *g.Data().GetGameTables();
    // The table is present only when this flag is set, so the test stops here before writing bytes
    // into it.
    ASSERT_NE(stored.hasClassLevelUpMagic, 0);
    // Rows of 14 bytes, one per class: the level, two schools, their skills, two attributes, the interval.
    for (auto [row, value] : {std::pair{0, 5}, {1, 2}, {3, 29}, {7, 3}})
        stored.classLevelUpMagic[std::size_t(14 * row + 4)] = std::uint8_t(value);
    // The four bytes written above lie at 14 * row + 4, that is at 4, 18, 46 and 102, which makes
    // them the values of class 4, the one this dialog opens on. They are set before the dialog
    // loads its sources.
    CDlgW7ModifyClass dialog(4);
    dialog.SetSources(g.game.data.get(), &g.game.text);
    fixtures::RunModal(dialog, [&]() {
        EXPECT_EQ(fixtures::TextOf(&dialog, CDlgW7ModifyClass::kIdcMagicLevel), L"5");
        EXPECT_EQ(fixtures::TextOf(&dialog, CDlgW7ModifyClass::kIdcMagicSkill1),
                  g.game.text.GetSkillName(29));
        auto* school = dynamic_cast<wxChoice*>(dialog.FindWindow(CDlgW7ModifyClass::kIdcMagicSchool1));
        ASSERT_NE(school, nullptr);
        // The stored school number is the selection index itself: 2 selects entry 2.
        EXPECT_EQ(school->GetSelection(), 2);
        auto* interval = dynamic_cast<wxChoice*>(dialog.FindWindow(CDlgW7ModifyClass::kIdcMagicInterval));
        ASSERT_NE(interval, nullptr);
        // The interval is stored as 3 and selects entry 2, so the choice begins at an interval of
        // 1.
        EXPECT_EQ(interval->GetSelection(), 2);
        fixtures::Click(&dialog, vl::kIdcCancel);
    });
}

TEST(GameInfoViewerOn1366, TheClassDialogFitsTheScreen) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W7Gold, fixtures::DemoGame::W7Dos}) {
        const std::string name = fixtures::DemoGameFolderName(kind);
        ItemEditorGame g("modify-class-1366-" + name, kind);
        CDlgW7ModifyClass dialog(4);
        dialog.SetSources(g.game.data.get(), &g.game.text);
        wxRect rect;
        // Position and layout problems are collected while the dialog is open and checked after it
        // has closed, as neither can be asked of a closed window.
        std::vector<std::string> problems;
        fixtures::RunModal(dialog, [&]() {
            // Pending events are handled first, so that the window has been placed and laid out
            // before it is measured.
            fixtures::PumpEvents(200);
            rect = dialog.GetScreenRect();
            problems = fixtures::LayoutProblems(&dialog);
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "modify-class-1366x768-" + name)
                      << "\n";
            fixtures::Click(&dialog, vl::kIdcCancel);
        });
        // The client area leaves out desktop panels, so a dialog reaching under a panel fails as
        // well.
        const wxRect screen = wxDisplay(0u).GetClientArea();
        EXPECT_TRUE(screen.Contains(rect))
            << name << ": " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        EXPECT_EQ(problems, std::vector<std::string>{}) << name;
    }
}

TEST(GameInfoViewerOn1366, FitsTheScreen) {
    ItemEditorGame g("game-info-1366", fixtures::DemoGame::W7Dos);
    wxRect rect;
    RunViewer(g, [&](Viewer& v) {
        fixtures::PumpEvents(200);
        // Copied out because the viewer is destroyed when RunViewer returns, before the rectangle
        // is compared with the screen.
        rect = v.GetScreenRect();
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&v, "game-info-viewer-1366x768") << "\n";
    });
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

} // namespace
