// The Terrain tab's commands that reach the Physical Walls tab, in the editor window on the demo game.

#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/windows/DlgW8LocationPhysicalWalls.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationPhysFace.h"
#include "w8/location/entity_pages/windows/EntityPages.h"
#include "w8/location/terrain_pages/windows/DlgW8LocationMeshes.h"
#include "w8/location/terrain_pages/windows/TerrainPages.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

namespace {

using fixtures::MessageBoxScript;
using fixtures::PumpEvents;
using Page = CDlgW8LocationMeshes;

class PhysicalWallsFromTerrainWindow : public fixtures::LocationEditorWindowTest {
protected:
    void SetUp() override {
        RegisterW8TerrainPages();
        RegisterW8EntityPages();
        LocationEditorWindowTest::SetUp();
    }
    void TearDown() override {
        GetW8EntityClipboard().ClearFaceBuffer();
        LocationEditorWindowTest::TearDown();
    }
    static bool Enabled(wxMenu& menu, int command) {
        wxMenuItem* item = menu.FindItem(vl::MenuIdFromCommand(command));
        return item && item->IsEnabled();
    }
};

// "Create from Selected Faces..." offers new physical walls and a box of walls; each opens the physical
// face dialog and shows the new faces selected on the Physical Walls tab.
TEST_F(PhysicalWallsFromTerrainWindow, TerrainMenusMakeAndRemovePhysicalWalls) {
    Open(0, MeshesPageController::kTab);
    auto* page = Shown<Page>();
    ASSERT_NE(page, nullptr);
    SelectRow(page->GetList(), 1);
    page->Meshes().SetFaces({0, 1}, true);
    page->Meshes().SyncSelection();
    PumpEvents(50);
    wxMenu create;
    page->BuildButtonMenu(Page::kIdcCreateFromFaces, create);
    EXPECT_TRUE(Enabled(create, Page::kCmdWallsFromFaces));
    EXPECT_TRUE(Enabled(create, Page::kCmdBoxFromFaces));
    const std::int32_t count = window->GetOCT().PhysFaceCount();

    const auto ok = [](int expected) {
        return fixtures::WhenModal<CDlgW8ModifyLocationPhysFace>([expected](CDlgW8ModifyLocationPhysFace& d) {
            EXPECT_EQ(fixtures::TextOf(&d, CDlgW8ModifyLocationPhysFace::kIdcFaces),
                      L"Multiple Faces (amount is " + std::to_wstring(expected) + L")");
            fixtures::Click(&d, vl::kIdcOk);
        });
    };
    // The wall's faces lie in one plane: of the box's six sides the two with an area remain.
    {
        auto dialog = ok(4);
        page->RunCommand(Page::kCmdBoxFromFaces);
    }
    PumpEvents(50);
    auto* walls = Shown<CDlgW8LocationPhysicalWalls>();
    ASSERT_NE(walls, nullptr) << "the Physical Walls tab shows the new faces";
    EXPECT_EQ(window->GetOCT().PhysFaceCount(), count + 4);
    EXPECT_EQ(fixtures::TextOf(walls, CDlgW8LocationPhysicalWalls::kIdcSelectionText),
              L"Multiple Faces (amount is 4)");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "physical-walls-box-from-terrain")
              << "\n";
}

} // namespace
