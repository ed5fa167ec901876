// The incident reaction dialog: action, item and script slot of one reaction, driven by control id.

#include "app/EntityKinds.h"
#include "browsers/windows/DlgW7ModifyIncidentAction.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using dialog_tests::OpenGame;
using fixtures::Choose;
using fixtures::Click;
using fixtures::RunModal;
using fixtures::TextOf;
using fixtures::TypeText;

namespace {

using Reaction = CDlgW7ModifyIncidentAction;
using Bytes = std::array<std::uint8_t, Reaction::kReactionSize>;

// A store whose only service names items "Item<index>".
struct ItemNames {
    ItemNames() {
        // Any item number gets a name without a record behind it, so 300 reads as Item300. Other
        // kinds return false and stay unnamed.
        store.Services().entityNames = [](int index, EntityKind kind, std::wstring& name) {
            if (kind != kEntityItem)
                return false;
            name = L"Item" + std::to_wstring(index);
            return true;
        };
        store.ConnectServices();
    }
    CGameData store;
};

// Chooses the entry of an action code in the action list.
bool ChooseAction(Reaction& dialog, int action) {
    // Looks the entry up by its data, because its position in the list need not equal the action
    // code. A missing code gives false and leaves the selection alone.
    int entry = FindComboItemByData(&dialog, Reaction::kIdcAction, action);
    return entry >= 0 && Choose(&dialog, Reaction::kIdcAction, entry);
}

} // namespace

TEST(IncidentReactionDialog, ActionsClearWhatTheyDoNotUseAndTheSlotStaysInRange) {
    OpenGame game(fixtures::DemoGame::W7Dos);
    ItemNames names;
    // The bytes AA and BB are markers that show whether the dialog keeps the two bytes it does not
    // edit; only action 0 clears them.
    const Bytes start = {5, 0, 0xAA, 0xBB, 3, 2}; // item 5, action 3, slot 2

    struct Case {
        int action;
        const wchar_t* slot;
        Bytes expected;
    } cases[] = {
        {0, L"7", {0, 0, 0, 0, 0, 0}},         // no action: nothing is left
        {6, L"4", {0, 0, 0xAA, 0xBB, 6, 4}},   // its item means nothing, the slot stays
        {3, L"25", {5, 0, 0xAA, 0xBB, 3, 19}}, // twenty slots: 25 is refused, then the last one given
        {9, L"-3", {5, 0, 0xAA, 0xBB, 9, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Reaction dialog;
        dialog.SetTextHelper(&game.text);
        dialog.SetAction(start.data());
        bool chosen = false, itemShown = false, refused = false;
        std::wstring name, slot;
        fixtures::MessageBoxScript boxes;
        // The callback runs while the dialog is open, so texts and visibility are copied out here
        // and checked after it has closed.
        RunModal(dialog, [&]() {
            // Read before the action changes, so it is the name of item 5 in each case, even where
            // the action then drops the item.
            name = TextOf(&dialog, Reaction::kIdcItemName);
            chosen = ChooseAction(dialog, c.action);
            itemShown = IsDlgItemVisible(&dialog, Reaction::kIdcItemName) &&
                        IsDlgItemVisible(&dialog, Reaction::kIdcPickItem);
            TypeText(&dialog, Reaction::kIdcSlot, c.slot);
            slot = TextOf(&dialog, Reaction::kIdcSlot);
            Click(&dialog, vl::kIdcOk);
            // A refused OK leaves the dialog open. The slot is then typed again with the expected
            // value and OK is clicked a second time, since the modal run has to end before the
            // results can be checked.
            refused = !dialog.HasEnded();
            if (refused) {
                TypeText(&dialog, Reaction::kIdcSlot, std::to_wstring(c.expected[5]));
                Click(&dialog, vl::kIdcOk);
            }
        });
        // A refusal shows exactly one message box, and an accepted slot shows none.
        EXPECT_EQ(refused, boxes.shown.size() == 1u);
        EXPECT_EQ(refused, c.action == 3 || c.action == 9) << "only 0 to 19 are slots";
        if (refused) {
            EXPECT_EQ(boxes.shown[0].text, L"\"" + std::wstring(c.slot) +
                                               L"\" is not accepted: give a whole number from 0 to 19.");
        }
        ASSERT_TRUE(chosen);
        EXPECT_EQ(name, GetEntityName(5, kEntityItem));
        EXPECT_EQ(itemShown, c.action == 3 || c.action == 9);
        EXPECT_EQ(dialog.GetAction(), c.expected);
        if (c.action == 3) {
            EXPECT_EQ(slot, L"25") << "the user's text is refused, not rewritten";
        }
    }
}

TEST(IncidentReactionDialog, PickedItemIsStoredAndTheSpinStopsAtTheLastSlot) {
    OpenGame game(fixtures::DemoGame::W6);
    ItemNames names;
    // Slot 18 is one below the last, so the first of the three spins reaches 19 and the other two
    // must not move it.
    const Bytes start = {5, 0, 0, 0, 1, 18};
    Reaction dialog;
    dialog.SetTextHelper(&game.text);
    dialog.SetAction(start.data());
    int offered = -1, opened = -1;
    // The first tool gets the current item by reference and returns true to accept its change; the
    // second opens the editor for an item.
    dialog.SetItemTools(
        [&](wxWindow*, int& item) {
            offered = item;
            item = 300;
            return true;
        },
        [&](wxWindow*, int item) { opened = item; });
    std::wstring shownAction, name, slot;
    RunModal(dialog, [&]() {
        shownAction = GetComboItemText(&dialog, Reaction::kIdcAction, -1);
        fixtures::SaveScreenshot(&dialog, "incident-reaction");
        Click(&dialog, Reaction::kIdcPickItem);
        name = TextOf(&dialog, Reaction::kIdcItemName);
        // Opening after the pick shows that the editor gets the new item 300 and not the 5 the
        // dialog started with.
        Click(&dialog, Reaction::kIdcOpenItem);
        for (int i = 0; i < 3; ++i)
            dialog.Spin(1);
        slot = TextOf(&dialog, Reaction::kIdcSlot);
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(shownAction, game.text.GetIncidentActionName(1));
    EXPECT_EQ(offered, 5);
    EXPECT_EQ(opened, 300);
    EXPECT_EQ(name, GetEntityName(300, kEntityItem));
    EXPECT_EQ(slot, L"19");
    // The item is stored low byte first: 300 is 1 x 256 + 44, so the bytes are 44 and 1.
    EXPECT_EQ(dialog.GetAction(), (Bytes{300 & 0xFF, 300 >> 8, 0, 0, 1, 19}));

    // A cancelled pick keeps the item.
    Reaction cancelled;
    cancelled.SetTextHelper(&game.text);
    cancelled.SetAction(start.data());
    cancelled.SetItemTools(
        [](wxWindow*, int& item) {
            // The number is changed on purpose before false is returned: the dialog has to ignore
            // 77 and keep item 5.
            item = 77;
            return false;
        },
        nullptr);
    RunModal(cancelled, [&]() {
        Click(&cancelled, Reaction::kIdcPickItem);
        Click(&cancelled, Reaction::kIdcOpenItem); // no editor to open: nothing happens
        Click(&cancelled, vl::kIdcOk);
    });
    // Comparing the whole array shows that a cancelled pick followed by OK changes none of the
    // bytes.
    EXPECT_EQ(cancelled.GetAction(), start);
}
