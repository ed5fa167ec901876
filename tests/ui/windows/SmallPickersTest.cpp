// The small pickers, driven by control id as a user would.

#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgW7SelectCell.h"

#include <gtest/gtest.h>

using fixtures::Click;
using fixtures::RunModal;
using fixtures::TextOf;
using fixtures::TypeText;

// The target fields start out equal to the source cell, so pressing OK at once asks for a move or
// copy onto the same cell. A copy is accepted there, while a move must be given another target
// first.
TEST(CellPicker, MovingOntoTheSourceCellIsRefusedCopyingIsNot) {
    for (bool copy : {false, true}) {
        CDlgW7SelectCell dialog(nullptr, copy);
        dialog.SetGame(GameKind::W7Dos);
        dialog.m_nSourceQuadrant = 3;
        dialog.m_nSourceX = 4;
        dialog.m_nSourceY = 5;
        std::wstring target, source, check;
        // Stays false for a copy, whose dialog has already ended before the off-map step is
        // reached.
        bool stayedOpen = false, refusedOffTheMap = false;
        fixtures::MessageBoxScript boxes;
        int result = RunModal(dialog, [&]() {
            source = TextOf(&dialog, CDlgW7SelectCell::kIdcSourceQuadrant) + L"," +
                     TextOf(&dialog, CDlgW7SelectCell::kIdcSourceX) + L"," +
                     TextOf(&dialog, CDlgW7SelectCell::kIdcSourceY);
            target = TextOf(&dialog, CDlgW7SelectCell::kIdcTargetQuadrant) + L"," +
                     TextOf(&dialog, CDlgW7SelectCell::kIdcTargetX) + L"," +
                     TextOf(&dialog, CDlgW7SelectCell::kIdcTargetY);
            check = TextOf(&dialog, CDlgW7SelectCell::kIdcAllEvents);
            // A single click has to leave m_bAllEvents at 1, so the box starts out unchecked.
            Click(&dialog, CDlgW7SelectCell::kIdcAllEvents);
            Click(&dialog, vl::kIdcOk);
            stayedOpen = !dialog.HasEnded();
            if (stayedOpen) {
                // A cell off the map is refused with the range, and the dialog waits for a good one.
                TypeText(&dialog, CDlgW7SelectCell::kIdcTargetY, L"-2");
                Click(&dialog, vl::kIdcOk);
                refusedOffTheMap = !dialog.HasEnded();
                // Row 2 is on the map and differs from the source row 5, so both reasons for
                // refusal are gone and OK ends the dialog.
                TypeText(&dialog, CDlgW7SelectCell::kIdcTargetY, L"2");
                Click(&dialog, vl::kIdcOk);
            }
        });
        // Names the loop pass in a failure message, since both passes share the same expectations.
        SCOPED_TRACE(copy ? "copy" : "move");
        EXPECT_EQ(result, vl::kIdcOk);
        EXPECT_EQ(source, L"3,4,5");
        EXPECT_EQ(target, L"3,4,5");
        EXPECT_EQ(check,
                  copy ? L"Copy &all events from the source cell" : L"Move &all events from the source cell");
        EXPECT_EQ(stayedOpen, !copy);
        EXPECT_EQ(dialog.m_nTargetQuadrant, 3);
        EXPECT_EQ(dialog.m_nTargetX, 4);
        EXPECT_EQ(dialog.m_nTargetY, copy ? 5 : 2);
        EXPECT_EQ(refusedOffTheMap, !copy);
        // A move is refused twice but shows only one box, so one of the two refusals happens
        // without a message.
        EXPECT_EQ(boxes.shown.size(), copy ? 0u : 1u);
        EXPECT_EQ(dialog.m_bAllEvents, 1);
    }
}

TEST(CellPicker, SpinsStopAtTheGamesQuadrantsAndTheMapEdge) {
    // Pairs each game with the last quadrant its spin may reach; the cell limits are the same for
    // all three.
    struct Case {
        GameKind game;
        const wchar_t* lastQuadrant;
    } cases[] = {{GameKind::W6, L"11"}, {GameKind::W7Dos, L"15"}, {GameKind::W7Gold, L"15"}};
    for (const Case& c : cases) {
        CDlgW7SelectCell dialog;
        dialog.SetGame(c.game);
        dialog.m_nSourceQuadrant = 10;
        dialog.m_nSourceX = 6;
        dialog.m_nSourceY = 1;
        std::wstring quadrant, x, y;
        RunModal(dialog, [&]() {
            // Eight steps overshoot every limit. From 10 the quadrant would reach 18 but stops at
            // 11 or 15, X would go from 6 to 14 but stops at 7, and Y would go from 1 to -7 but
            // stops at 0.
            for (int i = 0; i < 8; ++i) {
                dialog.Spin(CDlgW7SelectCell::kIdcTargetQuadrant, 1);
                dialog.Spin(CDlgW7SelectCell::kIdcTargetX, 1);
                dialog.Spin(CDlgW7SelectCell::kIdcTargetY, -1);
            }
            quadrant = TextOf(&dialog, CDlgW7SelectCell::kIdcTargetQuadrant);
            x = TextOf(&dialog, CDlgW7SelectCell::kIdcTargetX);
            y = TextOf(&dialog, CDlgW7SelectCell::kIdcTargetY);
            Click(&dialog, vl::kIdcCancel);
        });
        EXPECT_EQ(quadrant, c.lastQuadrant);
        EXPECT_EQ(x, L"7");
        EXPECT_EQ(y, L"0");
        // The source cell was only copied into the target fields as a starting point; the target
        // members are written on OK alone, so they still hold -1.
        EXPECT_EQ(dialog.m_nTargetQuadrant, -1); // Cancel keeps the starting target
    }
}
