#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/location/entity_pages/windows/DlgW8LocationLights.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationLight.h"
#include "w8/location/entity_pages/windows/EntityPages.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/notebook.h>

namespace {

using fixtures::MessageBoxScript;
using fixtures::PumpEvents;

class EntityPagesWindow : public fixtures::LocationEditorWindowTest {
protected:
    void SetUp() override {
        RegisterW8EntityPages();
        LocationEditorWindowTest::SetUp();
    }
    // The page window of the tab shown now.
    template <class View> View* Shown() {
        auto* tabs = fixtures::FindControl<wxNotebook>(window, CDlgW8EditLocation::kIdcTabs);
        return tabs ? dynamic_cast<View*>(tabs->GetCurrentPage()) : nullptr;
    }
    // Selects a row as a click does: the list tells the page.
    void SelectRow(CExtListCtrl* list, int row) {
        list->UnselectAll();
        list->SelectItem(row);
        wxDataViewEvent changed(wxEVT_DATAVIEW_SELECTION_CHANGED, list, wxDataViewItem());
        list->ProcessWindowEvent(changed);
        PumpEvents(50);
    }
    std::vector<std::wstring> ListNames(CExtListCtrl* list) {
        std::vector<std::wstring> names;
        for (int row = 0; row < list->GetItemCount(); ++row)
            names.push_back(list->GetItemText(row, 0));
        return names;
    }
};

TEST_F(EntityPagesWindow, LightsPageEditsThroughItsDialogAndUndoes) {
    Open(0, 13);
    auto* page = Shown<CDlgW8LocationLights>();
    ASSERT_NE(page, nullptr) << "the requested tab is shown";
    CExtListCtrl* list = page->GetList();
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"lamp1", L"flicker", L"Sun"}));
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), L"3");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "lights-page") << "\n";

    // Modify lamp1 in the entry dialog: a new intensity, OK.
    SelectRow(list, 0);
    auto script = fixtures::WhenModal<CDlgW8ModifyLocationLight>([](CDlgW8ModifyLocationLight& dialog) {
        EXPECT_EQ(fixtures::TextOf(&dialog, CDlgW8ModifyLocationLight::kIdcName), L"lamp1");
        EXPECT_FALSE(
            fixtures::FindControl<wxWindow>(&dialog, CDlgW8ModifyLocationLight::kIdcMobile)->IsEnabled())
            << "a light without animation has no frames to edit";
        fixtures::TypeText(&dialog, CDlgW8ModifyLocationLight::kIdcIntensity, L"6.5");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "light-dialog") << "\n";
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    page->RunCommand(CDlgW8LocationLights::kCmdModify);
    EXPECT_FLOAT_EQ(window->GetPVL().GetLight(0)->GetIntensity(), 6.5f);
    EXPECT_EQ(list->GetItemText(0, 5), L"6.5");
    EXPECT_TRUE(window->Model().IsModified());

    // The sun cannot be deleted; flicker can, and Undo brings it back.
    {
        MessageBoxScript boxes({vl::kIdYes});
        SelectRow(list, 2);
        page->RunCommand(CDlgW8LocationLights::kCmdDelete);
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1].text, L"Light Sources that serve as the Sun cannot be deleted!");
    }
    {
        MessageBoxScript boxes({vl::kIdYes});
        SelectRow(list, 1);
        page->RunCommand(CDlgW8LocationLights::kCmdDelete);
    }
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"lamp1", L"Sun"}));
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"lamp1", L"flicker", L"Sun"}));
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), L"3");
}

TEST_F(EntityPagesWindow, LightsCopiedInOneLocationArePastedInTheOther) {
    Open(1, 13);
    auto* page = Shown<CDlgW8LocationLights>();
    ASSERT_NE(page, nullptr);
    SelectRow(page->GetList(), 0);
    window->RunCommand(CDlgW8EditLocation::kCmdCopySelected);
    Close();
    Open(0, 13);
    page = Shown<CDlgW8LocationLights>();
    ASSERT_NE(page, nullptr);
    bool pasteEnabled = false;
    for (const CDlgW8EditLocation::MenuEntry& entry : window->BuildMenu(1))
        if (entry.id == CDlgW8EditLocation::kCmdPaste)
            pasteEnabled = entry.enabled;
    EXPECT_TRUE(pasteEnabled);
    window->RunCommand(CDlgW8EditLocation::kCmdPaste);
    EXPECT_EQ(ListNames(page->GetList()).back(), L"torch");
}

// The pointer and the keys, as a user drives the page on a small screen.
class EntityPagesWindowOn1366 : public EntityPagesWindow {};

TEST_F(EntityPagesWindowOn1366, LightsPageByPointerAndKeys) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0, 13);
    auto* page = Shown<CDlgW8LocationLights>();
    ASSERT_NE(page, nullptr);
    CExtListCtrl* list = page->GetList();
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(window->GetScreenRect()));
    // The sun's row: the frame selector steps through its three frames.
    const int rowHeight = list->GetCharHeight() + 8;
    const wxRect area = list->GetScreenRect();
    const int headerHeight = rowHeight + 4;
    fixtures::SimulatedClickAt(wxPoint(area.x + 30, area.y + headerHeight + rowHeight * 2 + rowHeight / 2));
    PumpEvents(100);
    ASSERT_EQ(page->SelectedRow(), 2);
    EXPECT_TRUE(fixtures::FindControl<wxWindow>(page, CDlgW8LocationLights::kIdcFrameSpin)->IsEnabled());
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationLights::kIdcFrame), L"All (3)");
    fixtures::SimulatedSpinClick(fixtures::FindControl<wxWindow>(page, CDlgW8LocationLights::kIdcFrameSpin),
                                 true);
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationLights::kIdcFrame), L"1");
    EXPECT_EQ(window->Model().SelectionCaps(), 0x3E3) << "a moving light turns in 3D";

    // Delete on lamp1's row asks, and deletes on Yes; Ctrl+Z in the page brings it back.
    fixtures::SimulatedClickAt(wxPoint(area.x + 30, area.y + headerHeight + rowHeight / 2));
    ASSERT_EQ(page->SelectedRow(), 0);
    {
        MessageBoxScript boxes({vl::kIdYes});
        fixtures::SimulatedKey(list, WXK_DELETE);
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"flicker", L"Sun"}));
    fixtures::SimulatedKey(list, 'Z', wxMOD_CONTROL);
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"lamp1", L"flicker", L"Sun"}));
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "lights-page-1366") << "\n";
}

} // namespace
