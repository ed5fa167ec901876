// The Game Calculations dialog on the demo games, driven as a user would: the rows of each game, the
// adjustment boxes and spin arrows, and the outputs following the inputs. The formulas themselves are
// tested without a window (GameCalculationsTest).

#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/editors/windows/ItemEditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "w7/editors/windows/DlgW7ViewGameCalculations.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>
#include <wx/display.h>

#include <iostream>

using Dialog = CDlgW7ViewGameCalculations;
using fixtures::TextOf;
using item_editor_tests::ItemEditorGame;

namespace {

// Opens a new dialog on the game's data and texts and runs the script inside its modal loop. A
// failed ASSERT in the script returns from the script alone, so the Cancel click after it still
// closes the dialog.
void RunDialog(ItemEditorGame& g, const std::function<void(Dialog&)>& script) {
    Dialog dialog;
    dialog.SetSources(g.game.data.get(), &g.game.text);
    fixtures::RunModal(dialog, [&]() {
        script(dialog);
        fixtures::Click(&dialog, vl::kIdcCancel);
    });
}

} // namespace

TEST(GameCalculationsDialogOn1366, FollowsTheInputsOfEachGame) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        const bool w6 = kind == fixtures::DemoGame::W6;
        ItemEditorGame g(std::string("game-calculations-") + fixtures::DemoGameFolderName(kind), kind);
        W7GameTables& t = *g.Data().GetGameTables();
        // Race 0 gets 8 and class 0 gets 3 before the dialog opens, so the 8 expected in the first
        // attribute box can only be the race's value, not the class's.
        t.SetRaceLetterValue(0, 0, 8);
        t.SetClassLetterValue(0, 0, 3);
        RunDialog(g, [&](Dialog& d) {
            // These skill point boxes belong to the W7 rules: they must be hidden in W6 and
            // visible in W7.
            EXPECT_EQ(IsDlgItemVisible(&d, Dialog::kIdcFirstGenerationSkillPoints + 1), !w6);
            EXPECT_EQ(IsDlgItemVisible(&d, Dialog::kIdcFirstLevelUpSkillPoints + 2), !w6);
            EXPECT_EQ(TextOf(&d, Dialog::kIdcFirstAttribute), L"8") << "adjusted to the race";
            EXPECT_EQ(TextOf(&d, Dialog::kIdcLevel), L"0");
            EXPECT_FALSE(TextOf(&d, Dialog::kIdcGenerationHitPoints).empty());
            EXPECT_EQ(fixtures::LayoutProblems(&d), std::vector<std::string>{});
            std::cout << "screenshot: "
                      << fixtures::SaveScreenshot(&d, w6 ? "game-calculations-w6" : "game-calculations-w7")
                      << "\n";

            // The race value holds the down arrow; the up arrow spends a bonus point.
            fixtures::SimulatedSpinClick(fixtures::FindControl(&d, Dialog::kIdcFirstAttributeSpin), false);
            EXPECT_EQ(TextOf(&d, Dialog::kIdcFirstAttribute), L"8");
            // The bonus is read after the blocked down click and before the step up. The box
            // counts points given, so going from 8 to 9 raises it by one.
            const int bonus = std::stoi(TextOf(&d, Dialog::kIdcBonus));
            d.Spin(Dialog::kIdcFirstAttributeSpin, true);
            EXPECT_EQ(TextOf(&d, Dialog::kIdcFirstAttribute), L"9");
            EXPECT_EQ(TextOf(&d, Dialog::kIdcBonus), std::to_wstring(bonus + 1));

            // Without the boxes the attributes step down to 1; levels step within 0..100.
            fixtures::Click(&d, Dialog::kIdcAdjustToRace);
            fixtures::Click(&d, Dialog::kIdcAdjustToClass);
            // Ten steps down from 9 would end at -1, so the loop runs into the floor and the box
            // must stop at 1.
            for (int i = 0; i < 10; ++i)
                d.Spin(Dialog::kIdcFirstAttributeSpin, false);
            EXPECT_EQ(TextOf(&d, Dialog::kIdcFirstAttribute), L"1");
            // The level is still 0 here, so this step down tests the lower bound and must leave it
            // unchanged.
            d.Spin(Dialog::kIdcLevelSpin, false);
            EXPECT_EQ(TextOf(&d, Dialog::kIdcLevel), L"0");
            // Nine steps up from level 0 give level 9, which is the 9 in the initiative expected
            // below.
            for (int i = 0; i < 9; ++i)
                d.Spin(Dialog::kIdcLevelSpin, true);
            // Initiative is the level plus the sixth attribute. The attribute boxes have
            // consecutive ids, so the first id + 5 reaches that one.
            EXPECT_EQ(TextOf(&d, Dialog::kIdcInitiative),
                      std::to_wstring(9 + std::stoi(TextOf(&d, Dialog::kIdcFirstAttribute + 5))));

            // Classes 12 and 13 show their armour class with the armour skill.
            fixtures::Choose(&d, Dialog::kIdcClass, 12);
            EXPECT_NE(TextOf(&d, Dialog::kIdcBaseArmourClass).find(L"/10"), std::wstring::npos);
            // Going back to class 0 shows that the "/10" part is removed again when the class
            // changes.
            fixtures::Choose(&d, Dialog::kIdcClass, 0);
            EXPECT_EQ(TextOf(&d, Dialog::kIdcBaseArmourClass).find(L"/10"), std::wstring::npos);
        });
    }
}

TEST(GameCalculationsDialogOn1366, FitsTheScreen) {
    ItemEditorGame g("game-calculations-1366", fixtures::DemoGame::W7Gold);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // The client area leaves out desktop panels, so the display must offer the full 1366x768. The
    // check comes first because a fit on another size would prove nothing.
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    wxRect rect;
    RunDialog(g, [&](Dialog& d) {
        fixtures::PumpEvents(300);
        // The rectangle is copied while the dialog is open, since the dialog no longer exists once
        // RunDialog returns and the fit is checked.
        rect = d.GetScreenRect();
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "game-calculations-1366x768") << "\n";
        const std::wstring before = TextOf(&d, Dialog::kIdcLevel);
        // This clicks the arrow control itself instead of calling Spin, so the path from the
        // control to the level box is tested too.
        fixtures::SimulatedSpinClick(fixtures::FindControl(&d, Dialog::kIdcLevelSpin), true);
        fixtures::PumpEvents(100);
        EXPECT_EQ(TextOf(&d, Dialog::kIdcLevel), L"1") << vl::WideToUtf8(before);
    });
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}
