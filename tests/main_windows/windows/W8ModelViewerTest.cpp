// The Entity Viewer and the 3D Model Manager as a user reaches them: from the main window of the demo W8
// game.
#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/MainMenuLayout.h"
#include "app/OpenWindowList.h"
#include "app/W8GameStore.h"
#include "main_windows/windows/FakeMainDlg.h"
#include "main_windows/windows/MainWindowBase.h"
#include "main_windows/windows/StoreConnections.h"
#include "render/RenderWindow.h"
#include "render/W83DSettings.h"
#include "render/windows/RenderCanvas.h"
#include "render/windows/RenderWindowGL.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/main_windows/windows/DemoMainWindowTest.h"
#include "tests/render/windows/PixelCompare.h"
#include "ui/windows/DlgContainer.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationLight.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationTriggerCommon.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationTriggerSound.h"
#include "w8/location/windows/DlgW8ModifyLocationObject.h"
#include "w8/materials/windows/DlgW8ModifyMaterial.h"
#include "w8/model_editors/windows/DlgW83DModelViewer.h"
#include "w8/model_editors/windows/DlgW8ModifyAnimObj.h"
#include "w8/model_editors/windows/DlgW8ModifyITMModel.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using fixtures::PumpEvents;
using namespace MainCommand;
namespace fs = std::filesystem;

using fixtures::OpenWindowsOf;

// Every file below a folder with its bytes.
std::map<std::string, std::string> ReadFolder(const std::string& folder) {
    // Keyed by path, so comparing two snapshots with == catches added, removed and altered files
    // alike. Folders themselves are not recorded, so a new empty one makes no difference.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            // Binary mode keeps Windows from translating line ends, so the bytes compared are
            // those on disk.
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

// Returns the first row whose first column equals the text exactly, or -1. Searching for "pike"
// therefore does not stop at "pike_copy".
int RowOfText(CExtListCtrl* list, const std::wstring& text) {
    for (int r = 0; r < list->GetItemCount(); ++r)
        if (list->GetItemText(r, 0) == text)
            return r;
    return -1;
}

// Clears the selection first, so the given row ends up as the only one selected.
void Choose(CExtListCtrl* list, int row) {
    list->UnselectAll();
    list->SelectItem(row);
}

// Starts the W8 demo game for each test. The tests open the same dialog class by one of two menu
// commands, as entity viewer or as model manager, and mostly call its handlers directly while
// scripted callbacks answer the modal dialogs that come up.
class W8ModelViewer : public fixtures::DemoMainWindowTest {
protected:
    void SetUp() override { StartDemoGame("w8-model-viewer-", fixtures::DemoGame::W8); }

    // This declaration hides the base class's Open template, so the call has to name the base
    // class.
    CDlgW83DModelViewer* Open(int command) { return DemoMainWindowTest::Open<CDlgW83DModelViewer>(command); }

    // Opens the selected row's editor, which must come up view-only, and closes it.
    template <class Dialog> void ExpectViewOnly(CDlgW83DModelViewer& viewer, int group) {
        viewer.SelectGroup(group);
        PumpEvents(20);
        ASSERT_GT(viewer.GetList()->GetItemCount(), 0) << group;
        Choose(viewer.GetList(), 0);
        // Both flags start at the failing value, so a dialog that never appears fails both checks
        // after the call.
        bool opened = false, okEnabled = true;
        // Registered before OnViewModify, which does not return until the editor ends. The
        // callback writes to locals of this function, which stay alive throughout that call.
        auto timer = fixtures::WhenModal<Dialog>([&](Dialog& dialog) {
            opened = true;
            okEnabled = fixtures::FindControl(&dialog, vl::kIdcOk)->IsEnabled();
            dialog.EndDialog(vl::kIdcCancel);
        });
        viewer.OnViewModify();
        EXPECT_TRUE(opened) << group;
        EXPECT_FALSE(okEnabled) << group;
    }
};

} // namespace

TEST_F(W8ModelViewer, EntityViewerFillsEveryGroupPreviewsAndOpensViewOnlyEditors) {
    // The program connects its store's services (level names among them) at start.
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    // Taken before the viewer opens, so the comparison at the end covers opening it, walking the
    // groups and viewing the editors.
    const auto before = ReadFolder(gameFolder);
    CDlgW83DModelViewer* viewer = Open(kEntityViewer);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetCurrentGroup(), kGroupCubes);
    // The delete button is expected to be absent here, not merely disabled.
    EXPECT_EQ(fixtures::FindControl(viewer, CDlgW83DModelViewer::kIdcDelete), nullptr);
    std::map<int, int> rows;
    // The groups come from the catalogue, so one added to this mode is visited without a change
    // here. The row counts are kept for the checks after the loop.
    for (int group : EntityCatalogue::GroupsOfMode(0)) {
        viewer->SelectGroup(group);
        PumpEvents(30);
        rows[group] = viewer->GetList()->GetItemCount();
        // Only these four groups are checked for a preview; for the others the loop just records
        // the row count.
        const bool previews = group == kGroupDynamicObjects || group == kGroupHalos ||
                              group == kGroupParticles || group == kGroupModelParticles;
        if (rows[group] > 0 && previews) {
            // Nothing was clicked: choosing the group alone must select and preview its first row.
            EXPECT_EQ(viewer->GetPreviewedRow(), 0) << group;
            // Objects and halos draw in their kind's layer, level particle systems in layer 20 and a
            // model's in its model kind's.
            const EntityRow* row = viewer->RowOf(viewer->GetList()->GetFirstSelectedItem());
            // Has to hold before the layer is worked out, since a model's particle system takes
            // its layer from this row's key.
            ASSERT_NE(row, nullptr);
            const int layer = group == kGroupDynamicObjects ? 17
                              : group == kGroupHalos        ? 16
                              : group == kGroupParticles    ? 20
                                                            : row->key.modelKind;
            // Exactly one item also makes the index 0 below valid.
            ASSERT_EQ(viewer->RenderWindow()->GetLayerItems(layer)->size(), 1u) << group;
            // A particle system is previewed with its proxy and its running emitter.
            const bool particles = group == kGroupParticles || group == kGroupModelParticles;
            EXPECT_EQ((*viewer->RenderWindow()->GetLayerItems(layer))[0].emitters.size(), particles ? 1u : 0u)
                << group;
        }
        if (group == kGroupParticles)
            fixtures::SaveScreenshot(viewer, "w8-entity-viewer-particles");
    }
    // The demo locations hold objects, halos, particle systems, lights and terrain materials, and the
    // demo monster has particle systems and materials.
    for (int group : {kGroupDynamicObjects, kGroupHalos, kGroupParticles, kGroupLights, kGroupMaterials,
                      kGroupModelMaterials})
        EXPECT_GT(rows[group], 0) << group;
    // Generator headers open nothing.
    viewer->SelectGroup(kGroupMongenHeaders);
    // The button must be off for this group, whether or not it has rows.
    EXPECT_FALSE(fixtures::FindControl(viewer, CDlgW83DModelViewer::kIdcViewModify)->IsEnabled());

    // The template argument is the dialog class the script waits for, so these calls also check
    // that each group opens its own kind of editor.
    ExpectViewOnly<CDlgW8ModifyLocationObject>(*viewer, kGroupDynamicObjects);
    ExpectViewOnly<CDlgW8ModifyLocationLight>(*viewer, kGroupLights);
    ExpectViewOnly<CDlgW8ModifyMaterial>(*viewer, kGroupMaterials);
    viewer->SelectGroup(kGroupDynamicObjects);
    PumpEvents(30);
    fixtures::SaveScreenshot(viewer, "w8-entity-viewer");
    EXPECT_EQ(ReadFolder(gameFolder), before) << "viewing changes no file";
}

// Both render settings of Setup > 3D Settings preview the demo's objects: the Direct3D-style view and the
// one drawn with OpenGL itself show the door alike.
TEST_F(W8ModelViewer, BothRenderSettingsPreviewTheObjects) {
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    // Indexed by render system: frames[0] comes from system 0 and frames[1] from system 1.
    std::vector<std::uint8_t> frames[2];
    for (int system : {0, 1}) {
        // The setting is changed before the viewer opens, and the viewer is destroyed at the end
        // of the pass, so each system gets a new render window.
        SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
        CDlgW83DModelViewer* viewer = Open(kEntityViewer);
        ASSERT_NE(viewer, nullptr);
        viewer->SelectGroup(kGroupDynamicObjects);
        PumpEvents(30);
        CRenderWindow* render = viewer->RenderWindow();
        ASSERT_NE(render, nullptr);
        EXPECT_EQ(render->GetRenderSystem(), system);
        // Compares two truths: system 1 must give a CRenderWindowGL, and system 0 must give
        // something else.
        EXPECT_EQ(dynamic_cast<CRenderWindowGL*>(render) != nullptr, system == 1);
        ASSERT_EQ(render->GetLayerItems(17)->size(), 1u);
        // Draws explicitly, so that the pixels read next belong to a finished frame and do not
        // depend on a paint event having arrived.
        render->Render();
        int width = 0, height = 0;
        ASSERT_TRUE(
            static_cast<CRenderCanvas*>(render->Surface())->ReadPixels(width, height, frames[system]));
        fixtures::SaveScreenshot(viewer, system == 0 ? "w8-entity-viewer-dx" : "w8-entity-viewer-gl");
        viewer->DestroyWindow();
        PumpEvents(50);
    }
    // The settings are not tied to a viewer and outlast this test's windows, so the values of the
    // first pass are set again.
    SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
    // The frames can be compared pixel by pixel only when both have the same size.
    ASSERT_EQ(frames[0].size(), frames[1].size());
    // A pixel takes three bytes, so size / 3 is the pixel count and a further / 50 allows under 2
    // percent to differ. A 300 by 200 frame has 180000 bytes, hence 60000 pixels, of which fewer
    // than 1200 may differ.
    EXPECT_LT(rendertest::DifferentPixels(frames[0], frames[1]), frames[0].size() / 3 / 50);
    // Two empty frames would also be alike, so more than 400 pixels must differ from this one
    // colour. In a frame of 60000 pixels, fewer than 59600 may be near it.
    EXPECT_LT(rendertest::PixelsNear(frames[1], 0x50, 0x60, 0x80, 2), frames[1].size() / 3 - 400)
        << "the object is in view";
}

// Views the same list row twice, with the level rewritten in between. The second view must open
// the dialog for the new trigger kind, so the kind has to be taken from the level as it is now and
// not from when the list was filled.
TEST_F(W8ModelViewer, TriggersAreViewedReadOnlyOnAPrivateCopy) {
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    CDlgW83DModelViewer* viewer = Open(kEntityViewer);
    ASSERT_NE(viewer, nullptr);
    viewer->SelectGroup(kGroupTriggers);
    PumpEvents(30);
    CExtListCtrl* list = viewer->GetList();
    ASSERT_GT(list->GetItemCount(), 0);
    EXPECT_TRUE(fixtures::FindControl(viewer, CDlgW83DModelViewer::kIdcViewModify)->IsEnabled());
    const auto before = ReadFolder(gameFolder);

    // "View..." opens the common trigger page in a container whose OK is off and whose page edits nothing.
    using Page = CDlgW8ModifyLocationTriggerCommon;
    Choose(list, 0);
    bool opened = false;
    {
        auto timer = fixtures::WhenModal<CDlgContainer>([&](CDlgContainer& container) {
            opened = true;
            // The cast gives null when the container holds another kind of page, which the next
            // check reports.
            auto* page = dynamic_cast<Page*>(container.GetPage());
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->IsViewOnly());
            EXPECT_EQ(container.GetTitle(), L"View Location Trigger");
            EXPECT_FALSE(fixtures::FindControl(&container, vl::kIdcOk)->IsEnabled());
            EXPECT_FALSE(fixtures::FindControl(page, Page::kIdcRename)->IsEnabled());
            EXPECT_FALSE(fixtures::FindControl<wxTextCtrl>(page, Page::kIdcParam1)->IsEditable());
            // Click returns false when the control cannot be clicked, which is what is wanted of
            // this check box.
            EXPECT_FALSE(fixtures::Click(page, Page::kIdcOnce));
            PumpEvents(100);
            fixtures::SaveScreenshot(&container, "w8-entity-viewer-trigger");
            // Sends the command straight to the container instead of clicking the disabled button.
            // This tests that the OK handler itself refuses, so the dialog must still be running
            // afterwards.
            container.SendCommand(vl::kIdcOk);
            EXPECT_TRUE(container.IsRunningModal()) << "OK does nothing in a view-only container";
            // Cancel has to keep working in view-only mode; it is what ends the modal loop here.
            fixtures::Click(&container, vl::kIdcCancel);
        });
        fixtures::Click(viewer, CDlgW83DModelViewer::kIdcViewModify);
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(ReadFolder(gameFolder), before) << "viewing a trigger changes no file";

    // The level file changed after the list was filled: a sound trigger now stands where the row's
    // common trigger was, and the sound trigger dialog opens view-only instead.
    CW8GameStore& store = *GetGameData()->GetW8Store();
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.Load(store, viewer->RowOf(0)->key.level, kW8ReadLooseFirst));
    // Declared outside the loop because it is used after it. The loop condition stops as soon as
    // soundIndex is set, so this still holds the sound trigger found and not a later one.
    W8LocationTrigger sound;
    std::int32_t soundIndex = -1;
    for (std::int32_t i = 0; i < pvl.Triggers().count && soundIndex < 0; ++i) {
        std::size_t size = 0;
        const std::uint8_t* block = pvl.GetTrigger(i, &size);
        // A missing block or one that does not parse is passed over; only a trigger of the sound
        // kind ends the search.
        if (block && sound.ParseCopy(block, size) && sound.GetKind() == W8TriggerLayout::kSound)
            soundIndex = i;
    }
    ASSERT_GE(soundIndex, 0) << "the demo location keeps a sound trigger";
    // Writes the sound trigger over the entity that row 0 refers to. The list is not refilled, so
    // the row keeps its key while the data behind that key changes kind.
    ASSERT_TRUE(pvl.SetTrigger(viewer->RowOf(0)->key.entity, sound, nullptr, nullptr));
    ASSERT_TRUE(pvl.SaveToTemp(store, true));
    // A new snapshot, taken after the test's own write, so the last comparison concerns only what
    // viewing does.
    const auto changed = ReadFolder(gameFolder);
    using Sound = CDlgW8ModifyLocationTriggerSound;
    opened = false;
    {
        auto timer = fixtures::WhenModal<Sound>([&](Sound& dialog) {
            opened = true;
            EXPECT_FALSE(fixtures::FindControl(&dialog, vl::kIdcOk)->IsEnabled());
            EXPECT_FALSE(fixtures::FindControl(&dialog, Sound::kIdcPickSound)->IsEnabled());
            EXPECT_FALSE(fixtures::FindControl<wxTextCtrl>(&dialog, Sound::kIdcVolumeMin)->IsEditable());
            // Playing stays available because it edits nothing, whereas picking another sound and
            // changing the volume are off.
            EXPECT_TRUE(fixtures::FindControl(&dialog, Sound::kIdcPlay)->IsEnabled());
            PumpEvents(50);
            fixtures::SaveScreenshot(&dialog, "w8-entity-viewer-sound-trigger");
            dialog.SendCommand(vl::kIdcOk);
            EXPECT_TRUE(dialog.IsRunningModal());
            fixtures::Click(&dialog, vl::kIdcCancel);
        });
        // Row 0 is still selected from the first half, so the handler acts on the same row again.
        viewer->OnViewModify();
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(ReadFolder(gameFolder), changed);
}

// Follows one model through its states. pike starts with "yes" in both columns; its saved copy has
// "yes" only under "Custom", and deleting the copy removes the row. Deleting pike's own custom
// file then empties "Custom" but keeps the row. The steps build on each other, so their order
// matters.
TEST_F(W8ModelViewer, ModelManagerSavesAndDeletesACustomModel) {
    CDlgW83DModelViewer* manager = Open(kModelManager);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCurrentGroup(), kGroupItemModels);
    CExtListCtrl* list = manager->GetList();
    const int pike = RowOfText(list, L"pike");
    ASSERT_GE(pike, 0);
    EXPECT_EQ(list->GetItemText(pike, 1), L"yes");
    EXPECT_EQ(list->GetItemText(pike, 2), L"yes");
    PumpEvents(30);
    fixtures::SaveScreenshot(manager, "w8-model-manager");

    // "Save As..." under a new name appends its row with only "Custom" set.
    using M = CDlgW8ModifyITMModel;
    // Starts from the default prompts and replaces only the one that asks for the model name, so
    // no name dialog waits for a user. Returning true accepts the name.
    M::Prompts prompts = M::DefaultPrompts();
    prompts.modelName = [](wxWindow*, std::wstring& name) {
        name = L"pike_copy";
        return true;
    };
    // SetPrompts hands back the prompts it replaces. They are shared by the whole dialog class, so
    // they are put back after the save to keep the fixed name out of later uses.
    const M::Prompts saved = M::SetPrompts(prompts);
    {
        // Answers the one message box of the save with Yes. The braces end the script here, before
        // the deletion below sets up its own answers.
        fixtures::MessageBoxScript boxes({vl::kIdYes});
        Choose(list, pike);
        auto timer = fixtures::WhenModal<M>([](M& dialog) { dialog.SendCommand(vl::kIdcOk); });
        manager->OnViewModify();
    }
    M::SetPrompts(saved);
    const fs::path copy = fs::path(gameFolder) / "data" / "items3d" / "pike_copy.itm";
    ASSERT_TRUE(fs::exists(copy));
    // Looked up in the list that is already open, so the manager must have added the row by
    // itself.
    const int added = RowOfText(list, L"pike_copy");
    ASSERT_GE(added, 0);
    EXPECT_EQ(list->GetItemText(added, 1), L"");
    EXPECT_EQ(list->GetItemText(added, 2), L"yes");
    // The deletion below relies on this: OnDelete is called with no further selection and acts on
    // the new row.
    EXPECT_TRUE(list->IsItemSelected(added));

    // Deleting the loose-only copy removes its row; its textures are the archive pike's, so all are spared.
    {
        // Yes answers the first box, the question, and OK closes the second, the report. That is
        // why the report is read from shown[1], after the count has been checked.
        fixtures::MessageBoxScript boxes({vl::kIdYes, vl::kIdOk});
        manager->OnDelete();
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_NE(boxes.shown[1].text.find(L"Deleted '"), std::wstring::npos);
        EXPECT_NE(boxes.shown[1].text.find(L"Spared '"), std::wstring::npos);
    }
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(RowOfText(list, L"pike_copy"), -1);

    // Deleting the custom copy of an archived model keeps its row, with "Custom" emptied.
    Choose(list, RowOfText(list, L"pike"));
    {
        fixtures::MessageBoxScript boxes({vl::kIdYes, vl::kIdOk});
        manager->OnDelete();
    }
    // Only the loose file goes. The archive must still exist, as it is now what keeps pike in the
    // list.
    EXPECT_FALSE(fs::exists(fs::path(gameFolder) / "data" / "items3d" / "pike.itm"));
    ASSERT_GE(RowOfText(list, L"pike"), 0);
    // The row is looked up again instead of reusing the old index, because rows may have moved
    // since the copy was added and removed.
    EXPECT_EQ(list->GetItemText(RowOfText(list, L"pike"), 2), L"");
    EXPECT_TRUE(fs::exists(fs::path(gameFolder) / "data" / "data.slf"));
}

// The Dynamic Object dialog the viewer opens previews the courtyard's door with the textures the viewer
// finds for it (the wood of the level's bitmaps), not the missing-texture checker.
TEST_F(W8ModelViewer, TheObjectDialogPreviewsTheDoorWithTheViewersTextures) {
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    CDlgW83DModelViewer* viewer = Open(kEntityViewer);
    ASSERT_NE(viewer, nullptr);
    viewer->SelectGroup(kGroupDynamicObjects);
    PumpEvents(30);
    // The pixel checks below rest on the first row being the wooden door.
    ASSERT_EQ(viewer->GetList()->GetItemText(0, 0), L"door");
    Choose(viewer->GetList(), 0);
    PumpEvents(30);
    // Kept to compare with the dialog's preview, which must use the very same folder.
    const std::wstring folder = viewer->RenderWindow()->TextureFolder();
    EXPECT_FALSE(folder.empty());
    // Pixels of the crate wood's browns (red above green above blue), which the grey and magenta of the
    // checker are not.
    const auto woodPixels = [](CRenderWindow& render) {
        // Renders before reading, so every call measures a new frame. That lets the wait further
        // down poll with it.
        render.Render();
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgb;
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this lambda
        // returns a count.
        EXPECT_TRUE(static_cast<CRenderCanvas*>(render.Surface())->ReadPixels(width, height, rgb));
        std::size_t wood = 0;
        // Each channel must exceed the next by more than 10. (120, 80, 40) counts, as 120 > 90 and
        // 80 > 50. Grey (128, 128, 128) fails the first test, and magenta (255, 0, 255) fails the
        // second, as 0 is not above 265. The sums are done in int, so adding 10 to a byte does not
        // wrap.
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            wood += rgb[i] > rgb[i + 1] + 10 && rgb[i + 1] > rgb[i + 2] + 10 ? 1 : 0;
        return wood;
    };
    // The viewer's own preview is checked first, so a failure in the dialog alone points to how
    // the dialog gets its textures.
    EXPECT_GT(woodPixels(*viewer->RenderWindow()), 500u);
    bool opened = false;
    auto timer = fixtures::WhenModal<CDlgW8ModifyLocationObject>([&](CDlgW8ModifyLocationObject& dialog) {
        opened = true;
        fixtures::WaitUntilPlaced(&dialog);
        // Turns to the model's tab before its page is asked for, since the preview canvas draws
        // only once it is on the screen.
        dialog.GetTabs()->SetSelection(1);
        PumpEvents(50);
        auto* page = dynamic_cast<CDlgW8ModifyAnimObj*>(dialog.GetModelPage());
        // A missing page or preview is recorded with ADD_FAILURE instead of an ASSERT, so the
        // callback still reaches EndDialog and the modal loop ends.
        if (page && page->RenderWindow()) {
            EXPECT_EQ(page->RenderWindow()->TextureFolder(), folder);
            // The page's canvas draws once it is on the screen.
            EXPECT_TRUE(fixtures::WaitFor([&] { return woodPixels(*page->RenderWindow()) > 500u; }));
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "dynamic-object-preview")
                      << "\n";
        } else {
            ADD_FAILURE() << "the 3D Object page with its preview";
        }
        dialog.EndDialog(vl::kIdcCancel);
    });
    viewer->OnViewModify();
    EXPECT_TRUE(opened);
}
