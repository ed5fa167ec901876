// "Select Data to delete" driven by control id: its six rows start checked, and OK hands over exactly the
// rows left checked; Cancel in the command clears nothing.

#include "app/GameData.h"
#include "platform/MessageBox.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/editors/windows/DlgW7SelectDataToDelete.h"

#include <gtest/gtest.h>

#include <iostream>

using Dialog = CDlgW7SelectDataToDelete;

TEST(SelectDataToDelete, OkHandsOverTheRowsLeftChecked) {
    Dialog dialog;
    std::vector<std::wstring> rows;
    fixtures::RunModal(dialog, [&]() {
        CExtListCtrl* list = dialog.GetList();
        ASSERT_EQ(list->GetItemCount(), 6);
        for (int row = 0; row < list->GetItemCount(); ++row) {
            rows.push_back(list->GetItemText(row, 0));
            EXPECT_EQ(list->GetCheckState(row), CExtListCtrl::kStateChecked) << row;
        }
        // Rows 0 and 2, Items and Incidents, are unticked, which leaves Monsters, Loots, Maps and
        // Text.
        list->ToggleCheck(0);
        list->ToggleCheck(2);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "select-data-to-delete") << "\n";
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(rows,
              (std::vector<std::wstring>{L"Items", L"Monsters", L"Incidents", L"Loots", L"Maps", L"Text"}));
    // The codes are not row numbers: the checked rows 1, 3, 4 and 5 come out as 2, 4, 9 and 10, in
    // row order.
    EXPECT_EQ(dialog.GetChoice().Codes(), (std::vector<int>{2, 4, 9, 10}));
    EXPECT_EQ(dialog.GetChoice().JoinedLabels(), L"Monsters, Loots, Maps, Text");
}

TEST(SelectDataToDelete, CancelInTheCommandAsksNothingAndClearsNothing) {
    auto data = fixtures::OpenDemoGameStore("select-data-cancel", fixtures::DemoGame::W7Dos);
    int boxes = 0;
    // The handler captures the local counter by reference, so the previous one has to be put back
    // before the test returns.
    vl::MessageBoxHandler previous =
        vl::SetMessageBoxHandler([&](const std::wstring&, const std::wstring&, unsigned) {
            ++boxes;
            // Answering Yes lets a confirmation, if one came up, go ahead, so the check for
            // unsaved changes would notice the clearing too.
            return vl::kIdYes;
        });
    // Armed before the command runs, because the command opens the dialog itself and the test
    // cannot click anything until it returns.
    auto script = fixtures::WhenModal<Dialog>([](Dialog& d) { fixtures::Click(&d, vl::kIdcCancel); });
    RunClearGameDataCommand(nullptr, *data);
    vl::SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, 0);
    EXPECT_FALSE(data->HasUnsavedChanges());
}
