/*
 * These tests operate the landscape texturing dialog and its condition dialog through their real
 * controls, with scripted answers to the message boxes. The list shows one row for each texturing
 * condition, and a row's item data is the index of its condition in the model. Edits change the
 * model's rules at once, while the file is written on OK or when the question on Cancel is
 * answered so. Each test first points the settings to a fresh folder, because the dialogs load
 * their rules from there when created.
 */
#include "w8/location/terrain_pages/windows/DlgW8TexturingLandscape.h"

#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w8/location/terrain_pages/TerrainToolsFixture.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "w8/levels/W8LevelPVL.h"

#include <wx/choice.h>

#include <cmath>
#include <cstdlib>

using fixtures::Click;
using fixtures::MessageBoxScript;
using fixtures::TextOf;
using fixtures::TypeText;
using D = CDlgW8TexturingLandscape;

namespace {
// The variable holds for the whole process and replaces the value of an earlier test, so this has
// to run before the dialog or model of the test is created.
void UseEmptySettingsFolder(const std::string& name) {
    setenv("VORLANE_CONFIG_HOME", fixtures::MakeTempFolder(name).c_str(), 1);
}

// Returns the condition index stored with each row, in row order.
std::vector<std::int32_t> RowData(CExtListCtrl& list) {
    std::vector<std::int32_t> data;
    list.GetAllItemsData(data);
    return data;
}
} // namespace

TEST(LandscapeTexturingDialog, DefaultRulesEditedAndTheQuestionOnCancel) {
    UseEmptySettingsFolder("landscape-dialog");
    TerrainToolsFixture t("landscape-dialog-level");
    CDlgW8TexturingLandscape dialog(nullptr, L"", &t.editor.GetPVL());
    // Cancel at the question keeps the dialog open; No closes it unsaved.
    MessageBoxScript boxes({vl::kIdCancel, vl::kIdNo});
    W8TexturingCondition edited;
    // Stands in for the modal condition dialog, which would otherwise wait for input. Returning
    // true accepts the change, and the copy lets the test see which condition was opened.
    dialog.editCondition = [&](W8TexturingCondition& c) {
        c.fHeightTo = 42;
        edited = c;
        return true;
    };
    const int result = fixtures::RunModal(dialog, [&] {
        CExtListCtrl& list = *dialog.GetList();
        ASSERT_EQ(list.GetItemCount(), 5);
        EXPECT_EQ(list.GetItemText(2, 0), L"Ground");
        EXPECT_EQ(list.GetListColumnCount(), 12);
        EXPECT_TRUE(IsDlgButtonChecked(&dialog, D::kIdcShiftVertices));
        // The first click clears the box and disables the distance field; the second sets it
        // again, so the later steps start from the default state.
        Click(&dialog, D::kIdcShiftVertices);
        EXPECT_FALSE(IsDlgItemEnabled(&dialog, D::kIdcMaxDistance));
        Click(&dialog, D::kIdcShiftVertices);
        EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "landscape-texturing").empty());
        // Deleting the second row: the rows after it name their conditions one lower.
        list.SelectItem(1);
        Click(&dialog, D::kIdcDelete);
        // Rows 2, 3 and 4 move up and their data drops to 1, 2 and 3. Left at the old numbers,
        // they would name the wrong condition or one past the end.
        EXPECT_EQ(RowData(list), (std::vector<std::int32_t>{0, 1, 2, 3}));
        EXPECT_EQ(list.GetItemText(1, 0), L"Ground");
        // Add New copies the selected condition and opens it.
        list.SelectItem(1);
        Click(&dialog, D::kIdcAddNew);
        EXPECT_EQ(list.GetItemCount(), 5);
        EXPECT_EQ(edited.GetName(), u"Ground");
        // The copy is appended as row 4, and the 42 set by the callback shows in its third column
        // with two decimals.
        EXPECT_EQ(list.GetItemText(4, 2), L"42.00");
        // Takes the first scripted answer, Cancel, so the dialog stays open. The next click takes
        // No and ends it.
        Click(&dialog, vl::kIdcCancel);
        EXPECT_FALSE(dialog.HasEnded());
        Click(&dialog, vl::kIdcCancel);
    });
    EXPECT_EQ(result, vl::kIdcCancel);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, L"Save Texturing Info to the file?");
    // Five conditions less the deleted one plus the copy. The model keeps these edits even though
    // they were not saved.
    EXPECT_EQ(dialog.Model().Rules().conditions.size(), 5u);
    EXPECT_FALSE(std::filesystem::exists(dialog.Model().Rules().strPath)) << "No saves nothing";
}

TEST(LandscapeTexturingDialog, TheSelectedConditionShowsItsTexture) {
    UseEmptySettingsFolder("landscape-preview");
    TerrainToolsFixture t("landscape-preview-level");
    const CW8LevelPVL& pvl = t.editor.GetPVL();
    std::int32_t textured = -1, bare = -1;
    // Keeps the last material of each kind and skips index 0. A level without a bare material
    // leaves that index at -1, which is handled below.
    for (std::int32_t i = 1; i < std::int32_t(pvl.Materials().size()); ++i)
        (pvl.Materials()[std::size_t(i)].HasAnyTexture() ? textured : bare) = i;
    ASSERT_GE(textured, 0);
    CDlgW8TexturingLandscape dialog(nullptr, L"", &pvl, t.editor.GetGameStore());
    // Conditions 0 and 1 use a textured material and one without a texture (or none at all).
    dialog.Model().Rules().conditions[0].nMaterial = textured;
    dialog.Model().Rules().conditions[1].nMaterial = bare >= 0 ? bare : 999;
    MessageBoxScript boxes({vl::kIdNo});
    fixtures::RunModal(dialog, [&] {
        CExtListCtrl& list = *dialog.GetList();
        const auto select = [&](int row) {
            // Clears the earlier selection, so one row at most is selected; a negative row leaves
            // none.
            list.UnselectAll();
            if (row >= 0)
                list.SelectItem(row);
            // A wxDataViewCtrl sends no event for a selection made from code, so the event is sent
            // by hand. It carries no item, which means the dialog has to read the selection from
            // the list.
            wxDataViewEvent changed(wxEVT_DATAVIEW_SELECTION_CHANGED, &list, wxDataViewItem());
            list.ProcessWindowEvent(changed);
            return dialog.GetPreview()->HasPicture();
        };
        EXPECT_FALSE(dialog.GetPreview()->HasPicture()) << "no row is selected at first";
        EXPECT_TRUE(select(0));
        EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "landscape-texturing-preview").empty());
        EXPECT_FALSE(select(1));
        EXPECT_TRUE(select(0));
        EXPECT_FALSE(select(-1)) << "deselecting clears the preview";
        Click(&dialog, vl::kIdcCancel);
    });
}

TEST(LandscapeTexturingDialog, OkSavesAndACleanSetClosesWithoutAQuestion) {
    UseEmptySettingsFolder("landscape-dialog-ok");
    {
        // Created without a level, so saving and loading the rules must not depend on one. The
        // inner scope destroys this dialog before the second one reads the saved file.
        CDlgW8TexturingLandscape dialog(nullptr, L"", nullptr);
        MessageBoxScript boxes;
        fixtures::RunModal(dialog, [&] {
            TypeText(&dialog, D::kIdcMaxDistance, L"1.5");
            Click(&dialog, vl::kIdcOk);
        });
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_TRUE(std::filesystem::exists(dialog.Model().Rules().strPath));
    }
    CDlgW8TexturingLandscape dialog(nullptr, L"", nullptr);
    MessageBoxScript boxes;
    const int result = fixtures::RunModal(dialog, [&] {
        // The typed 1.5 comes back from the file and is shown with six decimals. Nothing is edited
        // afterwards, so Cancel closes without asking.
        EXPECT_EQ(TextOf(&dialog, D::kIdcMaxDistance), L"1.500000");
        Click(&dialog, vl::kIdcCancel);
    });
    EXPECT_EQ(result, vl::kIdcCancel);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(LandscapeTexturingDialog, TheConditionDialogStoresTheRotationWithItsSineAndCosine) {
    UseEmptySettingsFolder("landscape-condition");
    TerrainToolsFixture t("landscape-condition-level");
    W8LandscapeTexturingModel model(&t.editor.GetPVL(), L"");
    CDlgW8ModifyTexturingCondition dialog(nullptr, model, &t.editor.GetPVL());
    // Index 2 is the default condition named Ground. It is set before the dialog runs, so that the
    // controls show it when it opens.
    dialog.SetCondition(model.Rules().conditions[2]);
    using C = CDlgW8ModifyTexturingCondition;
    const int result = fixtures::RunModal(dialog, [&] {
        EXPECT_EQ(TextOf(&dialog, C::kIdcName), L"Ground");
        EXPECT_EQ(fixtures::FindControl<wxChoice>(&dialog, C::kIdcMethod)->GetSelection(), 2);
        TypeText(&dialog, C::kIdcRotation, L"90");
        TypeText(&dialog, C::kIdcHeightFrom, L"-7.5");
        fixtures::Choose(&dialog, C::kIdcMethod, 3);
        EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "texturing-condition").empty());
        Click(&dialog, vl::kIdcOk);
    });
    ASSERT_EQ(result, vl::kIdcOk);
    const W8TexturingCondition& c = dialog.Condition();
    EXPECT_FLOAT_EQ(c.fRotation, 90.0f);
    // The rotation is entered in degrees, and its sine and cosine are stored with it: 90 gives 1
    // and 0. The cosine needs a tolerance because a right angle in radians is not exact in
    // floating point.
    EXPECT_NEAR(c.fRotationSin, 1.0f, 1e-6f);
    EXPECT_NEAR(c.fRotationCos, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.fHeightFrom, -7.5f);
    EXPECT_EQ(c.nMethod, 3);
}
