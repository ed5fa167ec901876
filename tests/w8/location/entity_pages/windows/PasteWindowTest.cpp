// Copy and paste of dynamic objects and monster groups as a user gives them: a click on a row, the
// editor's Edit menu opened with the mouse and its items chosen with the keys, Ctrl+Z and Ctrl+Y.

#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w8/location/entity_pages/windows/EntityPagesFixture.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/windows/DlgW8LocationMonsters.h"
#include "w8/location/entity_pages/windows/DlgW8LocationObjects.h"

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

using fixtures::PumpEvents;

class PasteWindow : public fixtures::EntityPagesWindowTest {
protected:
    void SetUp() override {
        EntityPagesWindowTest::SetUp();
        // Nothing copied yet: the Edit menu's Paste is greyed.
        GetW8EntityClipboard().Copy(0, 0, {});
    }
    // The level files as they stand, to compare byte for byte.
    std::vector<std::vector<std::uint8_t>> Files() const {
        return {window->GetPVL().Image(), window->GetOCT().Image(), window->GetSTS().Image()};
    }
    // Opens the Edit menu with a click on its button and, once it is up, goes `ups` items up from its
    // bottom (greyed items are passed over) and presses Return. From the bottom the Edit menu holds
    // Rename Location, Paste, Copy Selected, Copy All, Redo and Undo.
    void ChooseFromEditMenu(int ups) {
        wxWindow* button = window->FindWindow(CDlgW8EditLocation::kIdcMenuFirst + 1);
        ASSERT_NE(button, nullptr);
        wxTimer keys;
        keys.Bind(wxEVT_TIMER, [ups](wxTimerEvent&) {
            wxUIActionSimulator input;
            for (int k = 0; k < ups; ++k)
                input.Char(WXK_UP);
            input.Char(WXK_RETURN);
        });
        keys.StartOnce(600);
        fixtures::SimulatedClick(button);
        PumpEvents(300);
    }
    // The row of a list under the pointer, clicked.
    void ClickRow(CExtListCtrl* list, int row) {
        const int rowHeight = list->GetCharHeight() + 8;
        const wxRect area = list->GetScreenRect();
        fixtures::SimulatedClickAt(
            wxPoint(area.x + 30, area.y + rowHeight + 4 + row * rowHeight + rowHeight / 2));
        PumpEvents(100);
    }
};

TEST_F(PasteWindow, ADynamicObjectIsCopiedPastedAndUndoneFromTheEditMenu) {
    Open(0, 5);
    auto* page = Shown<CDlgW8LocationObjects>();
    ASSERT_NE(page, nullptr) << "the dynamic objects tab";
    CExtListCtrl* list = page->GetList();
    ASSERT_EQ(ListNames(list), (std::vector<std::wstring>{L"door", L"crate"}));
    ClickRow(list, 1);
    ASSERT_EQ(page->Objects().SelectedData(), std::vector<std::int32_t>{1});
    ChooseFromEditMenu(2); // Copy Selected
    ASSERT_EQ(GetW8EntityClipboard().GetCopiedCount(kW8KindDynamicObject), 1);
    const auto before = Files();
    ChooseFromEditMenu(2); // Paste 1 Dynamic Object from the courtyard
    ASSERT_EQ(ListNames(list), (std::vector<std::wstring>{L"door", L"crate", L"crate1"}));
    EXPECT_EQ(window->GetPVL().GetObjectCount(kW8KindDynamicObject), 3);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "objects-pasted") << "\n";
    const auto after = Files();

    fixtures::SimulatedKey(list, 'Z', wxMOD_CONTROL);
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"door", L"crate"}));
    EXPECT_EQ(Files(), before) << "undone byte for byte";
    fixtures::SimulatedKey(list, 'Y', wxMOD_CONTROL);
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"door", L"crate", L"crate1"}));
    EXPECT_EQ(Files(), after) << "redone byte for byte";
}

TEST_F(PasteWindow, MonsterGroupsAreCopiedPastedAndUndoneFromTheEditMenu) {
    Open(0, 2);
    auto* page = Shown<CDlgW8LocationMonsters>();
    ASSERT_NE(page, nullptr) << "the Monsters tab";
    CExtListCtrl* groups = page->GetList();
    ASSERT_EQ(groups->GetItemCount(), 2);
    ChooseFromEditMenu(3); // Copy All
    ASSERT_EQ(GetW8EntityClipboard().GetCopiedCount(MonstersPageController::kKind), 2);
    const auto before = Files();
    ChooseFromEditMenu(2); // Paste 2 Location Monster Groups from the courtyard
    ASSERT_EQ(groups->GetItemCount(), 4);
    EXPECT_EQ(window->GetSTS().GroupCount(), 4);
    EXPECT_EQ(window->GetSTS().MonsterCount(), 6);
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), L"4/6");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "monster-groups-pasted") << "\n";
    const auto after = Files();

    // Each group is a step of its own.
    fixtures::SimulatedKey(groups, 'Z', wxMOD_CONTROL);
    EXPECT_EQ(groups->GetItemCount(), 3);
    fixtures::SimulatedKey(groups, 'Z', wxMOD_CONTROL);
    EXPECT_EQ(groups->GetItemCount(), 2);
    EXPECT_EQ(Files(), before) << "undone byte for byte";
    fixtures::SimulatedKey(groups, 'Y', wxMOD_CONTROL);
    fixtures::SimulatedKey(groups, 'Y', wxMOD_CONTROL);
    EXPECT_EQ(groups->GetItemCount(), 4);
    EXPECT_EQ(Files(), after) << "redone byte for byte";
}

} // namespace
