#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/location/entity_pages/windows/DlgW8LocationPhysicalWalls.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationPhysFace.h"
#include "w8/location/entity_pages/windows/EntityPages.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

namespace {

namespace PF = W8OctPhysFaceLayout;
using fixtures::MessageBoxScript;
using fixtures::PumpEvents;

class PhysicalWallsWindow : public fixtures::LocationEditorWindowTest {
protected:
    void SetUp() override {
        RegisterW8EntityPages();
        LocationEditorWindowTest::SetUp();
    }
    int CountSubstance(int value) {
        int n = 0;
        for (const W8OctPhysFace& f : window->GetOCT().GetPhysFaces())
            n += f.U8(PF::kSubstance) == value && !(f.I32(PF::kFlags) & PF::kTriggerPlane) ? 1 : 0;
        return n;
    }
};

TEST_F(PhysicalWallsWindow, FacesBySubstanceAreModifiedDeletedAndTheDeletionUndone) {
    Open(0, 15);
    auto* page = Shown<CDlgW8LocationPhysicalWalls>();
    ASSERT_NE(page, nullptr) << "the Physical Walls tab is shown";
    const std::int32_t total = window->GetOCT().PhysFaceCount();
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), std::to_wstring(total));
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationPhysicalWalls::kIdcSelectionText), L"No Faces");
    EXPECT_FALSE(fixtures::FindControl(page, CDlgW8LocationPhysicalWalls::kIdcModify)->IsEnabled());

    // The stone floors, as the substance menu's "Stone" chooses them; the list shows them.
    const int stone = CountSubstance(3);
    ASSERT_GT(stone, 1);
    page->Walls().SelectBySubstance(3);
    PumpEvents(50);
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationPhysicalWalls::kIdcSelectionText),
              L"Multiple Faces (amount is " + std::to_wstring(stone) + L")");
    ASSERT_TRUE(fixtures::Click(page, CDlgW8LocationPhysicalWalls::kIdcShowList));
    PumpEvents(50);
    CExtListCtrl* list = page->GetList();
    EXPECT_EQ(list->GetItemCount(), stone);
    EXPECT_EQ(list->GetItemText(0, 1), L"Stone / <None>");
    EXPECT_EQ(list->GetItemText(0, 2), L"yes");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "physical-walls-page") << "\n";

    // Modify: the dialog shows their common values; Mud is chosen for all of them.
    {
        auto script =
            fixtures::WhenModal<CDlgW8ModifyLocationPhysFace>([stone](CDlgW8ModifyLocationPhysFace& d) {
                EXPECT_EQ(fixtures::TextOf(&d, CDlgW8ModifyLocationPhysFace::kIdcFaces),
                          L"Multiple Faces (amount is " + std::to_wstring(stone) + L")");
                auto* substance =
                    fixtures::FindControl<wxChoice>(&d, CDlgW8ModifyLocationPhysFace::kIdcSubstance);
                ASSERT_NE(substance, nullptr);
                EXPECT_EQ(substance->GetStringSelection(), L"Stone");
                EXPECT_EQ(fixtures::FindControl<wxCheckBox>(&d, CDlgW8ModifyLocationPhysFace::kIdcWalkable)
                              ->Get3StateValue(),
                          wxCHK_CHECKED);
                fixtures::Choose(&d, CDlgW8ModifyLocationPhysFace::kIdcSubstance,
                                 substance->FindString(L"Mud"));
                ASSERT_TRUE(fixtures::Click(&d, CDlgW8ModifyLocationPhysFace::kIdcAutoSlope));
                EXPECT_FALSE(fixtures::FindControl(&d, CDlgW8ModifyLocationPhysFace::kIdcSlope)->IsEnabled());
                std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "physical-face-dialog") << "\n";
                fixtures::Click(&d, vl::kIdcOk);
            });
        ASSERT_TRUE(fixtures::Click(page, CDlgW8LocationPhysicalWalls::kIdcModify));
    }
    PumpEvents(50);
    EXPECT_EQ(CountSubstance(12), stone);
    EXPECT_EQ(list->GetItemText(0, 1), L"Mud / <None>");

    // Delete them, then undo the deletion.
    page->Walls().SelectBySubstance(12);
    {
        MessageBoxScript boxes({vl::kIdYes});
        ASSERT_TRUE(fixtures::Click(page, CDlgW8LocationPhysicalWalls::kIdcDelete));
    }
    PumpEvents(50);
    EXPECT_EQ(window->GetOCT().PhysFaceCount(), total - stone);
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), std::to_wstring(total - stone));
    EXPECT_EQ(list->GetItemCount(), 0);
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(window->GetOCT().PhysFaceCount(), total);
    EXPECT_EQ(CountSubstance(12), stone);
    EXPECT_EQ(list->GetItemCount(), stone) << "the deleted faces are selected again";
}

} // namespace
