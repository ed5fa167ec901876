// Spin buttons driven through the X server (pointer clicks on the arrows, keys in the fields), as a user
// steps numbers.
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyDieRoll.h"
#include "ui/windows/DlgW7SelectCell.h"

#include <wx/spinbutt.h>

#include <gtest/gtest.h>

#include <iostream>

using fixtures::FindControl;
using fixtures::RunModal;
using fixtures::SimulatedKey;
using fixtures::SimulatedSpinClick;
using fixtures::TextOf;

TEST(SpinButtonsOn1366, DieRollArrowsStepBothWaysAndTheResultFollows) {
    // The members are modifier, rolls and sides in that order, so this die reads 2d5+1. Its range
    // is 2 * 1 + 1 = 3 to 2 * 5 + 1 = 11.
    DiceValue die{1, 2, 5};
    CDlgModifyDieRoll dialog;
    dialog.SetDie(&die);
    std::vector<std::wstring> results;
    int modifierPosition = 0, rollsMinimum = 1;
    RunModal(dialog, [&]() {
        // Gives the window time to appear, since the clicks below are aimed at arrows on the
        // screen.
        fixtures::PumpEvents(200);
        auto* modifier = FindControl(&dialog, CDlgModifyDieRoll::kIdcModifierSpin);
        auto* rolls = FindControl(&dialog, CDlgModifyDieRoll::kIdcRollsSpin);
        results.push_back(TextOf(&dialog, CDlgModifyDieRoll::kIdcResult));
        // The second argument is the direction, false for down. Two steps take the modifier from 1
        // through 0 to -1, giving 2d5-1.
        SimulatedSpinClick(modifier, false);
        SimulatedSpinClick(modifier, false);
        results.push_back(TextOf(&dialog, CDlgModifyDieRoll::kIdcResult));
        // Back at 0 the modifier disappears from the text, leaving 2d5 (2 to 10).
        SimulatedSpinClick(modifier, true);
        results.push_back(TextOf(&dialog, CDlgModifyDieRoll::kIdcResult));
        // The button keeps a position of its own; it must agree with the field after passing below
        // zero.
        modifierPosition =
            FindControl<wxSpinButton>(&dialog, CDlgModifyDieRoll::kIdcModifierSpin)->GetValue();
        // Down from the smallest number of rolls does nothing; up still works.
        for (int i = 0; i < 3; ++i)
            SimulatedSpinClick(rolls, false);
        // From 2 the three clicks give 1, 0 and again 0.
        results.push_back(TextOf(&dialog, CDlgModifyDieRoll::kIdcRolls));
        rollsMinimum = FindControl<wxSpinButton>(&dialog, CDlgModifyDieRoll::kIdcRollsSpin)->GetValue();
        // One click up must show 1 roll at once, so the extra click at the bottom was not stored
        // up.
        SimulatedSpinClick(rolls, true);
        results.push_back(TextOf(&dialog, CDlgModifyDieRoll::kIdcResult));
        // Up and Down in a field step it like the arrows.
        auto* sides = FindControl(&dialog, CDlgModifyDieRoll::kIdcSides);
        // The sides go 5, 6, 7 and back to 6, so the result ends at 1d6.
        SimulatedKey(sides, WXK_UP);
        SimulatedKey(sides, WXK_UP);
        SimulatedKey(sides, WXK_DOWN);
        results.push_back(TextOf(&dialog, CDlgModifyDieRoll::kIdcResult));
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "die-roll-dialog") << "\n";
        dialog.SendCommand(vl::kIdcOk);
    });
    const std::vector<std::wstring> expected = {L"2d5+1 (3 to 11)", L"2d5-1 (1 to 9)", L"2d5 (2 to 10)", L"0",
                                                L"1d5 (1 to 5)",    L"1d6 (1 to 6)"};
    EXPECT_EQ(results, expected);
    EXPECT_EQ(modifierPosition, 0);
    EXPECT_EQ(rollsMinimum, 0);
    // OK writes the edited values back through the pointer given to SetDie.
    EXPECT_EQ(die, (DiceValue{0, 1, 6}));
}

TEST(SpinButtonsOn1366, TargetCellStopsAtItsLimits) {
    CDlgW7SelectCell dialog(nullptr, false);
    dialog.SetGame(GameKind::W7Dos);
    dialog.m_nSourceQuadrant = 0;
    dialog.m_nSourceX = 0;
    // Y starts one above its lower limit, so a single Down key reaches 0.
    dialog.m_nSourceY = 1;
    std::vector<std::wstring> shown;
    RunModal(dialog, [&]() {
        fixtures::PumpEvents(200);
        auto* x = FindControl(&dialog, CDlgW7SelectCell::kIdcXSpin);
        // X is already 0 and has to stay there. If the button had slipped to -1 unseen, the two
        // clicks up that follow would show 1 instead of 2.
        SimulatedSpinClick(x, false);
        shown.push_back(TextOf(&dialog, CDlgW7SelectCell::kIdcTargetX));
        SimulatedSpinClick(x, true);
        SimulatedSpinClick(x, true);
        shown.push_back(TextOf(&dialog, CDlgW7SelectCell::kIdcTargetX));
        SimulatedKey(FindControl(&dialog, CDlgW7SelectCell::kIdcTargetY), WXK_DOWN);
        shown.push_back(TextOf(&dialog, CDlgW7SelectCell::kIdcTargetY));
        dialog.SendCommand(vl::kIdcCancel);
    });
    // The entries are X after the click down, X after two clicks up, and Y after the Down key.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"0", L"2", L"0"}));
}
