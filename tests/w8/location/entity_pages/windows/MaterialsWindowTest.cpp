/*
 * Drives the Materials page and the material dialog of a location editor opened on test data, then
 * compares the level's material records and the page's rows with what was typed. A command that
 * opens a modal dialog does not return until the dialog ends, so a test first arms a script for
 * the coming dialog and then runs the command or presses the key. Dialogs opened from inside a
 * dialog are scripted in the same way, nested in the outer script. The results are read after the
 * command returns, from the level data and from the list, and Undo is checked against both.
 */
#include "app/W8GameStore.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "ui/windows/CtrlRGB.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/FileImport.h"
#include "ui/windows/ImageViewer.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/entity_pages/windows/DlgW8LocationMaterials.h"
#include "w8/location/entity_pages/windows/EntityPages.h"
#include "w8/materials/windows/DlgW8ModifyMaterial.h"
#include "w8/materials/windows/DlgW8SelectTexture.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/notebook.h>

namespace {

namespace L = W8MaterialLayout;
using D = CDlgW8ModifyMaterial;
using fixtures::MessageBoxScript;
using fixtures::PumpEvents;

// Opens the editor with its entity pages in place. The tests find rows by name, so they do not
// depend on the order in which the page lists its materials.
class MaterialsWindow : public fixtures::LocationEditorWindowTest {
protected:
    void SetUp() override {
        // The page types are registered before the base fixture sets up, so that they are known by
        // the time a test opens the editor.
        RegisterW8EntityPages();
        LocationEditorWindowTest::SetUp();
    }
    // Tab 8 is the Materials page. The result can be null when another page is showing, so the
    // callers assert on it before they use it.
    CDlgW8LocationMaterials* OpenMaterials() {
        Open(0, 8);
        return Shown<CDlgW8LocationMaterials>();
    }
    // Compares column 0 exactly, case included, and returns the first match. It gives -1 for a
    // name that is not listed and for an empty list.
    int RowNamed(CExtListCtrl* list, const std::wstring& name) {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row, 0) == name)
                return row;
        return -1;
    }
};

// Follows one edit the whole way: page selection, dialog, texture picker, stored record, list row
// and back through Undo. The slot 2 texture is the value traced at each stage.
TEST_F(MaterialsWindow, TheMaterialDialogEditsTheSelectedMaterialWithUndo) {
    CDlgW8LocationMaterials* page = OpenMaterials();
    ASSERT_NE(page, nullptr) << "the Materials tab is shown";
    CExtListCtrl* list = page->GetList();
    const int grass = RowNamed(list, L"grass");
    ASSERT_GE(grass, 0);
    EXPECT_EQ(list->GetItemText(grass, 3), L"64/64");
    SelectRow(list, grass);
    EXPECT_TRUE(page->GetPreview()->HasPicture()) << "the selected material's texture is shown";
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "materials-page") << "\n";

    // The returned handle owns the timer that waits for the dialog, so it is kept in a local until
    // the command below has returned.
    auto script = fixtures::WhenModal<D>([](D& dialog) {
        EXPECT_EQ(fixtures::TextOf(&dialog, D::kIdcName), L"grass");
        EXPECT_EQ(fixtures::TextOf(&dialog, D::kIdcTexture1), L"grass.tga");
        EXPECT_TRUE(dialog.GetPreview()->HasPicture());
        // The existing textures of the location, through the picker: crate in slot 2.
        auto pick = fixtures::WhenModal<CDlgW8SelectTexture>([](CDlgW8SelectTexture& picker) {
            CExtListCtrl* names = picker.GetList();
            for (int row = 0; row < names->GetItemCount(); ++row)
                if (names->GetItemText(row, 0) == L"crate.tga")
                    names->SelectItem(row);
            fixtures::Click(&picker, vl::kIdcOk);
        });
        // Slots count from 0 here, so 1 is the slot shown in the kIdcTexture2 field. The picker's
        // script above must be armed first, because this call opens the picker and waits for it.
        dialog.RunTextureCommand(1, D::kCmdExistingTexture);
        EXPECT_EQ(fixtures::TextOf(&dialog, D::kIdcTexture2), L"crate.tga");
        // 0.5 has an exact binary form, which is why the stored float can be compared for equality
        // below.
        fixtures::TypeText(&dialog, D::kIdcAlpha, L"0.5");
        CheckDlgButton(&dialog, D::kIdcGlass, true);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "material-dialog") << "\n";
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    page->RunCommand(W8LocationMaterialsPage::kCmdModify);
    const W8Material* material = window->GetPVL().GetMaterial(window->GetPVL().FindMaterialByName("grass"));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetText(L::kTextures, 1), "crate.tga");
    EXPECT_EQ(material->GetFloat(L::kAlpha), 0.5f);
    // The Glass box is bit 0x80 of the flags. The mask leaves the material's other flags out of
    // the comparison.
    EXPECT_EQ(material->GetInt(L::kFlags) & 0x80, 0x80);
    // Column 1 joins the names of the filled slots in slot order, so the second texture shows up
    // after a comma.
    EXPECT_EQ(list->GetItemText(grass, 1), L"grass.tga, crate.tga");
    EXPECT_TRUE(window->Model().IsModified());

    // One Undo is enough to empty slot 2, although alpha and Glass were changed after it: OK
    // stores the whole dialog as a single step.
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    // The material and its row are looked up again, so that nothing rests on the earlier pointer
    // or row number outliving the undo.
    material = window->GetPVL().GetMaterial(window->GetPVL().FindMaterialByName("grass"));
    EXPECT_EQ(material->GetText(L::kTextures, 1), "");
    EXPECT_EQ(list->GetItemText(RowNamed(list, L"grass"), 1), L"grass.tga");
}

// Runs the dialog directly on a copy of a material, without the page, once in each restricted
// mode. The mode is set before DoModal, and the result is read from the dialog rather than from
// the level.
TEST_F(MaterialsWindow, TexturesOnlyAndViewOnlyModesLockWhatTheyShould) {
    ASSERT_NE(OpenMaterials(), nullptr);
    // Taken by value: both dialogs start from the same material, and the first one's result is
    // compared with it.
    const W8Material grass = *window->GetPVL().GetMaterial(window->GetPVL().FindMaterialByName("grass"));
    {
        D dialog(window, window->GetGameStore());
        dialog.SetMaterial(grass, L"arnika\\bitmaps\\", CW8GameStore::kLevelsArchive);
        dialog.Form().SetTexturesOnly(true);
        auto script = fixtures::WhenModal<D>([](D& shown) {
            EXPECT_FALSE(shown.GetSwatch(0)->IsEnabled());
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(&shown, D::kIdcAlpha)->IsEnabled());
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(&shown, D::kIdcNameButton)->IsEnabled());
            EXPECT_TRUE(fixtures::FindControl<wxWindow>(&shown, D::kIdcTexture4)->IsEnabled());
            // A texture name typed into a slot is taken at once and reloads the preview.
            fixtures::TypeText(&shown, D::kIdcTexture1, L"");
            // Slot 1 held the only texture, so emptying it leaves no picture. Slot 4 alone then
            // brings one back, which shows that the preview does not depend on slot 1.
            EXPECT_FALSE(shown.GetPreview()->HasPicture());
            fixtures::TypeText(&shown, D::kIdcTexture4, L"glow.tga");
            EXPECT_TRUE(shown.GetPreview()->HasPicture());
            fixtures::Click(&shown, vl::kIdcOk);
        });
        ASSERT_EQ(dialog.DoModal(), vl::kIdcOk);
        // Only slot 4 holds a texture: both factors -1; the rest as it was.
        EXPECT_EQ(dialog.GetMaterial().GetFloat(L::kF01), -1.0f);
        EXPECT_EQ(dialog.GetMaterial().GetFloat(L::kF02), -1.0f);
        EXPECT_EQ(dialog.GetMaterial().GetColour(L::kDiffuse), grass.GetColour(L::kDiffuse));
        EXPECT_EQ(dialog.GetMaterial().GetText(L::kName), "grass");
    }
    {
        D dialog(window, window->GetGameStore());
        dialog.SetMaterial(grass, L"arnika\\bitmaps\\", CW8GameStore::kLevelsArchive);
        dialog.Form().SetViewOnly(true);
        auto script = fixtures::WhenModal<D>([](D& shown) {
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(&shown, vl::kIdcOk)->IsEnabled());
            // A picture from disk would be copied into the game: a dialog that only shows refuses it.
            int asked = 0;
            const ImportFileChooser previous = SetImportFileChooser([&asked] {
                ++asked;
                return std::wstring(L"/nonexistent/picture.tga");
            });
            shown.RunTextureCommand(0, D::kCmdTextureFromDisk);
            SetImportFileChooser(previous);
            EXPECT_EQ(asked, 0);
            fixtures::Click(&shown, vl::kIdcCancel);
        });
        EXPECT_EQ(dialog.DoModal(), vl::kIdcCancel);
    }
}

// Adds nothing to its base. The separate suite name lets these tests be chosen for a run on a
// 1366x768 screen, which they assert first.
class MaterialsWindowOn1366 : public MaterialsWindow {};

TEST_F(MaterialsWindowOn1366, MaterialsPageByPointerAndKeys) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    CDlgW8LocationMaterials* page = OpenMaterials();
    ASSERT_NE(page, nullptr);
    CExtListCtrl* list = page->GetList();
    const int rows = list->GetItemCount();
    // A click on the grass row, then Insert: a new material from grass, renamed in the dialog.
    const int grass = RowNamed(list, L"grass");
    // The row height is estimated from the font, and the click skips the header and aims at the
    // middle of the row. With a character height of 16 a row is 24 high, and row 2 is clicked at
    // 24 + 4 + 48 + 12 = 88 below the top of the list.
    const int rowHeight = list->GetCharHeight() + 8;
    const wxRect area = list->GetScreenRect();
    fixtures::SimulatedClickAt(
        wxPoint(area.x + 30, area.y + rowHeight + 4 + rowHeight * grass + rowHeight / 2));
    PumpEvents(100);
    // Confirms that the estimated point hit the grass row, since the new material is made from the
    // selected one.
    ASSERT_EQ(page->SelectedRow(), grass);
    auto script = fixtures::WhenModal<D>([](D& dialog) {
        EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(dialog.GetScreenRect()));
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "material-dialog-1366") << "\n";
        {
            // OK with the template's name: taken in this location.
            MessageBoxScript boxes({vl::kIdOk});
            fixtures::Click(&dialog, vl::kIdcOk);
            EXPECT_EQ(boxes.shown.size(), 1u);
        }
        auto naming = fixtures::WhenModal<CDlgModifyName>([](CDlgModifyName& name) {
            fixtures::TypeText(&name, CDlgModifyName::kIdcName, L"meadow");
            fixtures::Click(&name, vl::kIdcOk);
        });
        // Opens the naming dialog scripted just above. The material dialog is still open after the
        // refused OK, so the same dialog goes on with the new name.
        fixtures::Click(&dialog, D::kIdcNameButton);
        EXPECT_EQ(fixtures::TextOf(&dialog, D::kIdcName), L"meadow");
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    fixtures::SimulatedKey(list, WXK_INSERT);
    PumpEvents(100);
    ASSERT_EQ(list->GetItemCount(), rows + 1);
    EXPECT_EQ(list->GetItemText(page->SelectedRow(), 0), L"meadow");
    EXPECT_EQ(list->GetItemText(page->SelectedRow(), 2), L"") << "no mesh uses it yet";
    // Delete on it asks and deletes; Ctrl+Z brings it back.
    {
        MessageBoxScript boxes({vl::kIdYes});
        fixtures::SimulatedKey(list, WXK_DELETE);
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    EXPECT_EQ(list->GetItemCount(), rows);
    // Takes back the deletion only. The count returns to rows + 1, so the earlier insertion is a
    // separate step and still stands.
    fixtures::SimulatedKey(list, 'Z', wxMOD_CONTROL);
    EXPECT_EQ(list->GetItemCount(), rows + 1);
    EXPECT_GE(RowNamed(list, L"meadow"), 0);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "materials-page-1366") << "\n";
}

} // namespace
