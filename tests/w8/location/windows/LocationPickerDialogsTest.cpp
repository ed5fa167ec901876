/*
 * Runs the material, texture, item appearance, model particle and mesh face pickers as modal
 * dialogs, mostly with simulated mouse clicks on their lists. Each test fills a picker with
 * fixture data and a current choice, checks the row it opens on, changes the choice and reads the
 * result after RunModal returns. The mesh face picker instead writes its result into the vector it
 * was given. A last test opens all five in turn, checks that they fit the screen and confirms that
 * OK without changes returns the choice they started with.
 */
#include "w8/location/windows/DlgW8SelectItemAppearance.h"
#include "w8/location/windows/DlgW8SelectMONParticle.h"
#include "w8/location/windows/DlgW8SelectMaterial.h"
#include "w8/location/windows/DlgW8SelectMeshFace.h"
#include "w8/materials/windows/DlgW8SelectTexture.h"

#include "platform/CodePage.h"
#include "tests/fixtures/W8DemoModels.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/ListRows.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/W8LevelPVL.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <iostream>
#include <map>

namespace {

using fixtures::PumpEvents;
using fixtures::RunModal;

// Gives every pixel of the demo texture the same colour, whatever the arguments, since the tests
// look at the picture's size and presence and not at its content.
std::array<std::uint8_t, 4> Red(int, int, int, int) {
    return {200, 40, 40, 255};
}

using fixtures::ClickListRow;

// Each material's texture is its own name with .tga added, so the row of a material can be
// recognised by either column: row 2 is moss with moss.tga.
std::vector<W8Material> Materials() {
    std::vector<W8Material> materials(3);
    const char* names[] = {"stone", "glass", "moss"};
    for (std::size_t i = 0; i < materials.size(); ++i) {
        materials[i].SetText(W8MaterialLayout::kName, names[i]);
        materials[i].SetText(W8MaterialLayout::kTextures, 0, std::string(names[i]) + ".tga");
    }
    return materials;
}

// Offers three textures with the material ids 3, 7 and 9, the second being current, so the picker
// should open on row 1. The counter is kept by pointer and must outlive the picker, whose loader
// adds to it.
void SetUpTextures(CDlgW8SelectTexture& picker, int* loads) {
    picker.SetTextureMap(L"", 7,
                         {{L"a.tga", {3, L"ash"}}, {L"b.tga", {7, L"brick"}}, {L"c.tga", {9, L"clay"}}});
    picker.SetLoader([loads](const std::wstring& name, FreeImageBitmap& bitmap) {
        // Counted before the failure case below, so an attempt on c.tga shows up in the total as
        // well.
        ++*loads;
        if (name == L"c.tga")
            return false; // a texture that cannot be read
        return bitmap.LoadFromMemory(fixtures::DemoTga(256, 128, false, Red), name);
    });
    picker.ShowNone(true);
}

void SetUpModels(CDlgW8SelectMONParticle& picker) {
    // Built once, on the first call, and shared by every picker. Being static, the map can be used
    // by the loader below without a capture and is still there when a picker calls it after this
    // function has returned.
    static const std::map<std::wstring, std::vector<std::uint8_t>> files = [] {
        fixtures::DemoShape quad;
        quad.AddQuad({0, 0, 0}, 0.5f, 1);
        const auto pao =
            fixtures::DemoPaoBytes({quad.points}, quad, {{"default", ""}, {"skin", "skin.tga"}}, 24);
        const auto sparks = fixtures::DemoParticleRecord("sparks", {0, 0, 0}, "spark.tga", 1, 1);
        const auto smoke = fixtures::DemoParticleRecord("smoke", {0, 0, 0}, "smoke.tga", 1, 1);
        // The number of systems is what sets the files apart: one in cinder, two in fire and none
        // in plain, which the tree is expected to leave out.
        return std::map<std::wstring, std::vector<std::uint8_t>>{
            {L"cinder.mon", fixtures::DemoMonBytes({sparks}, pao)},
            {L"fire.mon", fixtures::DemoMonBytes({sparks, smoke}, pao)},
            {L"plain.mon", fixtures::DemoMonBytes({}, pao)}};
    }();
    std::vector<std::wstring> names;
    // The map is sorted by name, so the picker receives cinder, fire, plain in this order.
    for (const auto& [name, bytes] : files)
        names.push_back(name);
    picker.SetFiles(names, [](const std::wstring& name, std::vector<std::uint8_t>& bytes) {
        bytes = files.at(name);
        return true;
    });
}

TEST(LocationPickerDialogsOn1366, TheMaterialPickerStartsOnTheFirstRowAndReturnsTheClickedMaterial) {
    const std::vector<W8Material> materials = Materials();
    CDlgW8SelectMaterial picker(nullptr);
    // The -1 stands for no current material.
    picker.SetMaterials(materials.data(), 3, -1);
    const int result = RunModal(picker, [&] {
        CExtListCtrl* list = picker.GetList();
        EXPECT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetFirstSelectedItem(), 0) << "no current material: the first row";
        EXPECT_EQ(list->GetItemText(2, 2), L"moss.tga");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&picker, "material-picker") << "\n";
        ClickListRow(list, 2, true); // a double-click acts as OK
        if (!picker.HasEnded())
            picker.EndDialog(vl::kIdcCancel);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(picker.GetIndex(), 2);
}

TEST(LocationPickerDialogsOn1366, TheTexturePickerPreviewsEachClickedRowAndReturnsItsMaterialId) {
    int loads = 0;
    CDlgW8SelectTexture picker(nullptr);
    SetUpTextures(picker, &loads);
    const int result = RunModal(picker, [&] {
        CExtListCtrl* list = picker.GetList();
        EXPECT_TRUE(picker.IsInitialized());
        EXPECT_EQ(list->GetFirstSelectedItem(), 1) << "the current material id's row";
        EXPECT_EQ(list->GetItemText(1, 3), L"256/128");
        EXPECT_TRUE(picker.GetPreview()->HasPicture());
        ClickListRow(list, 0);
        EXPECT_EQ(list->GetItemText(0, 3), L"256/128");
        // Remembered so that the next check counts only the click on c.tga: one attempt to load
        // it, not several, even though it fails.
        const int before = loads;
        ClickListRow(list, 2);
        EXPECT_EQ(loads, before + 1);
        EXPECT_EQ(list->GetItemText(2, 3), L"") << "a texture that cannot be read leaves the cell";
        EXPECT_TRUE(picker.GetPreview()->HasPicture()) << "and the preview";
        // Leaves the unreadable texture again, so that OK returns a.tga and its id 3.
        ClickListRow(list, 0);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&picker, "texture-picker") << "\n";
        fixtures::Click(&picker, vl::kIdcOk);
        if (!picker.HasEnded())
            picker.EndDialog(vl::kIdcCancel);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(picker.GetTextureName(), L"a.tga");
    EXPECT_EQ(picker.GetValue(), 3);

    CDlgW8SelectTexture none(nullptr);
    SetUpTextures(none, &loads);
    // The script presses nothing after None, so that button has to close the picker by itself.
    RunModal(none, [&] { fixtures::Click(&none, CDlgW8SelectTexture::kIdcNone); });
    EXPECT_EQ(none.GetTextureName(), L"");
    EXPECT_EQ(none.GetValue(), -1) << "None keeps the value";
}

TEST(LocationPickerDialogsOn1366, TheItemAppearancePickerOpensOnTheCurrentAppearance) {
    struct Case {
        std::int32_t current;
        int clicked; // -1: OK as it opened
        std::int32_t result;
    };
    // The list has 145 rows, 0 to 144. A current value of 37 is kept, 500 lies beyond the last row
    // and falls back to 0, and a click on row 1 replaces 0 with 1.
    for (const Case& c : {Case{37, -1, 37}, Case{500, -1, 0}, Case{0, 1, 1}}) {
        CDlgW8SelectItemAppearance picker(nullptr);
        picker.m_nAppearance = c.current;
        RunModal(picker, [&] {
            CExtListCtrl* list = picker.GetList();
            EXPECT_EQ(list->GetItemCount(), 145);
            EXPECT_FALSE(list->GetItemText(37, 3).empty()) << "a projectile weapon";
            if (c.clicked >= 0)
                ClickListRow(list, c.clicked);
            if (c.current == 37)
                std::cout << "screenshot: " << fixtures::SaveScreenshot(&picker, "item-appearance-picker")
                          << "\n";
            fixtures::Click(&picker, vl::kIdcOk);
        });
        EXPECT_EQ(picker.m_nAppearance, c.result) << c.current;
    }
}

TEST(LocationPickerDialogsOn1366, TheModelParticlePickerSelectsTheGivenSystemAndReturnsTheClickedOne) {
    CDlgW8SelectMONParticle picker(nullptr);
    // Index 1 is the second system of fire.mon, counted from zero, which makes smoke the expected
    // selection.
    picker.Init(45, L"FIRE.MON", 1); // the file's name in other letter case
    SetUpModels(picker);
    picker.ShowNone(true);
    const int result = RunModal(picker, [&] {
        wxTreeCtrl* tree = picker.GetTree();
        EXPECT_EQ(tree->GetCount(), 5u) << "two files with systems, three systems";
        ASSERT_TRUE(tree->GetSelection().IsOk());
        EXPECT_EQ(tree->GetItemText(tree->GetSelection()), L"smoke (smoke.tga)");
        EXPECT_TRUE(fixtures::FindControl<wxWindow>(&picker, vl::kIdcOk)->IsEnabled());
        wxTreeItemIdValue cookie;
        const wxTreeItemId cinder = tree->GetFirstChild(tree->GetRootItem(), cookie);
        EXPECT_EQ(tree->GetItemText(cinder), L"cinder.mon");
        // The systems of cinder.mon need a place on the screen before they can be clicked, so the
        // branch is opened and the pending events are handled before any rectangle is asked for.
        tree->Expand(cinder);
        PumpEvents(60);
        wxRect rect;
        // With true the rectangle covers only the item's text, so its centre lies on the label and
        // the click misses the expand button. The call fails for an item that is not visible,
        // hence the ASSERT.
        ASSERT_TRUE(tree->GetBoundingRect(cinder, rect, true));
        fixtures::SimulatedClickAt(
            tree->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        EXPECT_FALSE(fixtures::FindControl<wxWindow>(&picker, vl::kIdcOk)->IsEnabled())
            << "a file is no choice";
        wxTreeItemIdValue inner;
        // The same steps for the first system below the file; picking it must enable OK again.
        ASSERT_TRUE(tree->GetBoundingRect(tree->GetFirstChild(cinder, inner), rect, true));
        fixtures::SimulatedClickAt(
            tree->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        EXPECT_TRUE(fixtures::FindControl<wxWindow>(&picker, vl::kIdcOk)->IsEnabled());
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&picker, "model-particle-picker") << "\n";
        fixtures::Click(&picker, vl::kIdcOk);
        if (!picker.HasEnded())
            picker.EndDialog(vl::kIdcCancel);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    // Both results have moved away from the initial fire.mon and 1, which shows that they come
    // from the click.
    EXPECT_EQ(picker.GetModelName(), L"cinder.mon");
    EXPECT_EQ(picker.GetIndex(), 0);

    CDlgW8SelectMONParticle none(nullptr);
    none.Init(45, L"fire.mon", 0);
    SetUpModels(none);
    none.ShowNone(true);
    RunModal(none, [&] { fixtures::Click(&none, CDlgW8SelectMONParticle::kIdcNone); });
    EXPECT_EQ(none.GetModelName(), L"");
    EXPECT_EQ(none.GetIndex(), -1);
}

TEST(LocationPickerDialogsOn1366, TheMeshFacePickerReturnsTheSelectedFacesInListOrder) {
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.Attach(fixtures::PvlFile(fixtures::SmallPvlSpec()), 4));
    ASSERT_TRUE(pvl.SetBuffer(pvl.Image()));
    const W8LevelMesh* mesh = pvl.GetTerrainMesh(0);
    ASSERT_TRUE(mesh);
    // The faces given below go up to index 5, so the mesh needs at least six.
    ASSERT_GE(mesh->FaceCount(), 6);
    // Deliberately out of order: the picker should select these rows and report them in list
    // order, as 1, 3, 5. It keeps the address of this vector and OK replaces its content.
    std::vector<std::int32_t> faces = {5, 1, 3};
    CDlgW8SelectMeshFace picker(nullptr);
    picker.Init(&pvl, mesh, &faces);
    const int result = RunModal(picker, [&] {
        CExtListCtrl* list = picker.GetList();
        EXPECT_EQ(list->GetItemCount(), mesh->FaceCount());
        std::vector<std::int32_t> selected;
        list->GetSelectedItemsData(selected);
        EXPECT_EQ(selected, (std::vector<std::int32_t>{1, 3, 5}));
        // The third column should show the name of the face's material, so the expected text is
        // looked up in the level by way of the mesh.
        const W8Material* material = pvl.GetMaterial(mesh->GetFaceMaterial(2));
        ASSERT_TRUE(material);
        EXPECT_EQ(list->GetItemText(2, 2), vl::AnsiToWide(material->GetText(W8MaterialLayout::kName)));
        // Nothing selected: OK is ignored and the faces stay as given.
        list->UnselectAll();
        fixtures::Click(&picker, vl::kIdcOk);
        EXPECT_FALSE(picker.HasEnded());
        // Clicked 4, then 0 added with Ctrl: returned as 0, 4.
        ClickListRow(list, 4);
        wxUIActionSimulator input;
        // Ctrl is held during the click so that row 0 joins row 4 instead of replacing it. It has
        // to be released afterwards, or it would also affect later clicks and keys.
        input.KeyDown(WXK_CONTROL);
        ClickListRow(list, 0);
        input.KeyUp(WXK_CONTROL);
        PumpEvents(60);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&picker, "mesh-face-picker") << "\n";
        fixtures::Click(&picker, vl::kIdcOk);
        if (!picker.HasEnded())
            picker.EndDialog(vl::kIdcCancel);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(faces, (std::vector<std::int32_t>{0, 4}));
}

TEST(LocationPickerDialogsOn1366, EachPickerFitsTheScreen) {
    // The client area leaves out the space taken by a taskbar, so this holds only on a 1366 x 768
    // screen with nothing docked. Without that size the fit checks below would prove nothing.
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    const wxRect area = wxDisplay(0u).GetClientArea();
    const std::vector<W8Material> materials = Materials();
    int loads = 0;
    CDlgW8SelectMaterial material(nullptr);
    material.SetMaterials(materials.data(), 3, 1);
    CDlgW8SelectTexture texture(nullptr);
    SetUpTextures(texture, &loads);
    CDlgW8SelectItemAppearance appearance(nullptr);
    // The last of the 145 rows, so the picker has to reach the very end of its list to show the
    // current choice.
    appearance.m_nAppearance = 144;
    CDlgW8SelectMONParticle particle(nullptr);
    particle.Init(45, L"Fire.MON", 0);
    SetUpModels(particle);
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.Attach(fixtures::PvlFile(fixtures::SmallPvlSpec()), 4));
    ASSERT_TRUE(pvl.SetBuffer(pvl.Image()));
    std::vector<std::int32_t> faces = {2};
    CDlgW8SelectMeshFace meshFaces(nullptr);
    meshFaces.Init(&pvl, pvl.GetTerrainMesh(0), &faces);
    // The pickers share only the base class CDialog here, which is enough to open them, measure
    // them and press OK. The template id keeps the names of their screenshots apart.
    for (CDialog* picker :
         std::initializer_list<CDialog*>{&material, &texture, &appearance, &particle, &meshFaces}) {
        RunModal(*picker, [&] {
            EXPECT_TRUE(area.Contains(picker->GetScreenRect())) << picker->GetTitle();
            EXPECT_EQ(fixtures::LayoutProblems(picker), std::vector<std::string>()) << picker->GetTitle();
            fixtures::SaveScreenshot(picker, "picker-1366-" + std::to_string(picker->GetTemplateId()));
            fixtures::Click(picker, vl::kIdcOk);
        });
    }
    // From here on each result must equal the choice set before opening: nothing was clicked but
    // OK.
    EXPECT_EQ(material.GetIndex(), 1);
    EXPECT_EQ(texture.GetValue(), 7);
    EXPECT_EQ(appearance.m_nAppearance, 144);
    // Set as Fire.MON above but returned in the spelling of the file list.
    EXPECT_EQ(particle.GetModelName(), L"fire.mon");
    EXPECT_EQ(faces, std::vector<std::int32_t>{2});
}

} // namespace
