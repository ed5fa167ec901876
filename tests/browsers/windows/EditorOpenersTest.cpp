/*
 * Checks how a double-clicked list row leads to an item editor. The test registers an opener that
 * records item numbers, fills three rows and asks OpenEntityFromList to open them. A row's data
 * gives its first item, and a picked choice is added to it. Rows without an item, rows outside the
 * list and a disconnected store open nothing.
 */
#include "browsers/windows/EditorOpeners.h"
#include "app/GameData.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ListComboCtrl.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

TEST(EditorOpeners, ADoubleClickedRowOpensTheItemItsChoicePointsAt) {
    std::vector<int> opened;
    CGameData store;
    store.Services().editorOpeners[kEntityItem] = [&](int item, wxWindow*, int, int) {
        opened.push_back(item);
    };
    store.ConnectServices();
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"rows");
    auto* list = new CListComboCtrl(frame, 10);
    list->InsertColumn(0, L"item");
    for (int row = 0; row < 3; ++row)
        list->InsertItem(row, L"row");
    list->SetItemData(0, 20);
    list->SetItemData(1, kNoItemRow);
    list->SetItemData(2, 40);
    ListComboChoices choices;
    choices.texts = {L"first", L"second", L"third"};
    choices.images = {-1, -1, -1};
    ASSERT_TRUE(list->AddRowButton(2, choices));
    // Row 2 starts at item 40, so its choice 2 opens item 40 + 2 = 42.
    ASSERT_TRUE(list->PickRowChoice(2, 2));

    EXPECT_TRUE(OpenEntityFromList(frame, *list, 0));
    EXPECT_FALSE(OpenEntityFromList(frame, *list, 1)) << "the row of no item";
    EXPECT_TRUE(OpenEntityFromList(frame, *list, 2));
    EXPECT_FALSE(OpenEntityFromList(frame, *list, -1));
    EXPECT_FALSE(OpenEntityFromList(frame, *list, 3));
    EXPECT_EQ(opened, (std::vector<int>{20, 42}));
    store.DisconnectServices();
    EXPECT_FALSE(OpenEntityFromList(frame, *list, 0)) << "no editor once the store is disconnected";
    frame->Destroy();
}

} // namespace
