/*
 * Checks on a real menu and real child windows that the helpers change only the item or window
 * they are given, and leave everything as it was when it does not exist.
 */
#include "app/windows/WindowHelpers.h"
#include "tests/fixtures/windows/WindowHarness.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>

TEST(WindowHelpers, MenuItemsGreyByIdOrPosition) {
    wxMenu menu;
    menu.Append(100, "First");
    menu.AppendSeparator();
    menu.Append(101, "Second");
    // Without the fourth argument the number is an item id; with true it is a position.
    SetMenuItemEnabled(&menu, 101, false);
    EXPECT_FALSE(menu.IsEnabled(101));
    SetMenuItemEnabled(&menu, 0, false, true);
    EXPECT_FALSE(menu.IsEnabled(100));
    // Separators count as positions: First is 0, the separator 1, Second 2.
    SetMenuItemEnabled(&menu, 2, true, true);
    EXPECT_TRUE(menu.IsEnabled(101));
    // Items that are not there are left alone.
    SetMenuItemEnabled(&menu, 5, false, true);
    SetMenuItemEnabled(&menu, 999, false);
    SetMenuItemEnabled(nullptr, 100, false);
}

TEST(WindowHelpers, PlaceAndSizeChildWindows) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "helpers", wxPoint(50, 60), wxSize(400, 300));
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    auto* target = new wxPanel(panel, 77, wxPoint(200, 100), wxSize(40, 20));
    auto* moving = new wxPanel(panel, wxID_ANY, wxPoint(10, 10), wxSize(10, 30));
    frame->Show();
    // Gives the window system time to show the frame before positions are read.
    fixtures::PumpEvents(100);

    EXPECT_EQ(GetChildRectInParent(panel, target), wxRect(200, 100, 40, 20));
    EXPECT_EQ(GetChildRectInParent(nullptr, target), wxRect());
    EXPECT_EQ(GetChildRectInParent(panel, nullptr), wxRect());

    // Only the size changes: 40 + 10 = 50 and 20 - 5 = 15, with the corner still at (200, 100).
    GrowWindowBy(panel, target, 10, -5);
    EXPECT_EQ(GetChildRectInParent(panel, target), wxRect(200, 100, 50, 15));

    // Across: 200 + 50/2 = 225, less 10/2 gives 220. Down: 100 + 15/2 = 107 in whole numbers, less
    // 30/2 gives 92.
    CenterWindowOnDlgItem(panel, moving, 77);
    // The centre of the target (225, 107) is the centre of the moved window; its size stays.
    EXPECT_EQ(GetChildRectInParent(panel, moving), wxRect(220, 92, 10, 30));
    CenterWindowOnDlgItem(panel, moving, 12345); // no such item: nothing moves
    EXPECT_EQ(GetChildRectInParent(panel, moving), wxRect(220, 92, 10, 30));

    int calls = 0;
    // CallAfter only queues the call; it is PumpMessages that must run it.
    wxTheApp->CallAfter([&] { ++calls; });
    PumpMessages();
    EXPECT_EQ(calls, 1);
    frame->Destroy();
    fixtures::PumpEvents();
}
