/*
 * Drives the Location Editor window on the demo game, from the 3D view and the toolbars to saving,
 * building and clearing. A test opens the window, acts through commands, typed text or simulated
 * input, and reads the result from the model, the render layers, the files on disk or the pixels
 * of the 3D view. The window stores its settings when it closes and reads them when it opens, so
 * what a reopened window shows depends on what was shown before. Message boxes and modal dialogs
 * are answered by scripts, which must be in place before the command that brings them up.
 */
#include "w8/location/windows/DlgW8EditLocation.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/TextHelper.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "platform/windows/WxMessageBox.h"
#include "render/RenderWindow.h"
#include "render/W83DRenderItem.h"
#include "render/W83DSettings.h"
#include "render/windows/RenderCanvas.h"
#include "render/windows/RenderWindowGL.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/render/windows/PixelCompare.h"
#include "ui/RegistryBinary.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgW8ModifyText.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/geometry/W8Box.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/windows/DlgW8SelectClasses.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/windows/DlgW8GotoCoords.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/generic/msgdlgg.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using fixtures::MessageBoxScript;
using fixtures::PumpEvents;

using LocationEditorWindow = fixtures::LocationEditorWindowTest;

TEST_F(LocationEditorWindow, ShowsTheLocationInThreeDAndBuildsEachLayerOnce) {
    Open(0);
    ASSERT_NE(window->GetRenderWindow(), nullptr);
    EXPECT_EQ(fixtures::TextOf(window, CDlgW8EditLocation::kIdcLocationIndex), L"0");
    EXPECT_FALSE(window->IsLayerBuilt(15)) << "nothing shown when the window closed last";
    // Everything is hidden and shown twice, so that a layer rebuilt on each showing would count
    // two builds. Hidden layers are kept and shown again, and the count stays at 1.
    window->RunCommand(CDlgW8EditLocation::kCmdHideAll);
    window->RunCommand(CDlgW8EditLocation::kCmdShowAll);
    window->RunCommand(CDlgW8EditLocation::kCmdHideAll);
    window->RunCommand(CDlgW8EditLocation::kCmdShowAll);
    for (int command : CDlgW8EditLocation::ShowCommands()) {
        const int kind = CDlgW8EditLocation::GetLayerKindForCommand(command);
        EXPECT_EQ(window->GetLayerBuildCount(kind), 1) << kind;
        EXPECT_TRUE(window->Model().Settings().IsShown(kind)) << kind;
    }
    EXPECT_FALSE(window->GetRenderWindow()->Layer(15).empty());
    // The 3D View menu shows the check marks of the layers.
    for (const CDlgW8EditLocation::MenuEntry& entry : window->BuildMenu(2))
        if (entry.id && entry.id != CDlgW8EditLocation::kCmdShowAll &&
            entry.id != CDlgW8EditLocation::kCmdHideAll) {
            // Entries without an id and the two commands for all layers stand for no single layer,
            // so their check marks are not looked at.
            EXPECT_TRUE(entry.checked) << entry.id;
        }
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor") << "\n";
}

// The terrain and the objects show the textures of the level's bitmaps folder; a particle system is its
// proxy with a running emitter.
TEST_F(LocationEditorWindow, TerrainObjectsAndParticleSystemsShowTheLevelsTextures) {
    Open(0);
    // The show commands are toggles: a second run hides the layer again. They can be run here
    // without asking because nothing is shown in a newly set up window.
    for (int command : {32944, 32949, 33010}) // terrain, dynamic objects, particle systems
        window->RunCommand(command);
    CRenderWindow* render = window->GetRenderWindow();
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->TextureFolder(), BuildLevelBitmapsPath(0));
    EXPECT_FALSE(render->Layer(15).empty());
    // One item is expected for each particle system the PVL counts as visible, so a missing proxy
    // fails here and not only in the picture.
    ASSERT_EQ(render->Layer(20).size(), std::size_t(window->GetPVL().GetVisibleParticleCount()));
    ASSERT_FALSE(render->Layer(20).empty());
    for (const W83DRenderItem& item : render->Layer(20)) {
        EXPECT_TRUE(item.IsDrawable());
        EXPECT_EQ(item.emitters.size(), 1u);
    }
    for (const W83DRenderItem& item : render->Layer(17))
        EXPECT_TRUE(item.IsDrawable());
    // The crate and the spark fountain beside it, over the grass.
    const W83DRenderItem& crate = render->Layer(17)[1];
    // The indexes follow the demo level's own order: the crate is the second item of layer 17 and
    // the fountain the first of layer 20. A change to the demo data moves the camera elsewhere.
    const W83DRenderItem& sparks = render->Layer(20)[0];
    const vl::Vec3 middle = (crate.center + sparks.position) * 0.5f;
    // Seen from above, so the ground shows its texture.
    const vl::Vec3 eye = middle + vl::Vec3{-1.5f, 2.5f, -3.0f};
    const vl::Vec3 look = vl::Vec3Normalize(middle - eye);
    // The camera takes look, up and right, which must be at right angles. World up crossed with
    // look gives right, and look crossed with right gives up: for look (0, 0, 1) that is right (1,
    // 0, 0) and up (0, 1, 0). A look straight up or down would make the first product zero.
    const vl::Vec3 right = vl::Vec3Normalize(vl::Vec3Cross({0, 1, 0}, look));
    render->SetCameraPosition(eye.x, eye.y, eye.z);
    render->SetCameraOrientation(look, vl::Vec3Cross(look, right), right);
    window->Redraw3D();
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor-textures-particles")
              << "\n";
}

// Both render settings of Setup > 3D Settings show the location: the Direct3D-style view and the one drawn
// with OpenGL itself draw the ground, the crate and the sparks alike.
TEST_F(LocationEditorWindow, BothRenderSettingsShowTheLocation) {
    std::vector<std::uint8_t> frames[2];
    for (int system : {0, 1}) {
        // The setting is made before Open, so that the window creates its 3D view for this render
        // system.
        SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
        Open(0);
        // Terrain, dynamic objects, particle systems; the window keeps what it showed when last closed.
        for (int command : {32944, 32949, 33010})
            if (!window->Model().Settings().IsShown(CDlgW8EditLocation::GetLayerKindForCommand(command)))
                window->RunCommand(command);
        CRenderWindow* render = window->GetRenderWindow();
        ASSERT_NE(render, nullptr);
        EXPECT_EQ(render->GetRenderSystem(), system);
        // Checks the class as well as the number: system 1 has to be a CRenderWindowGL, and system
        // 0 must not be one.
        EXPECT_EQ(dynamic_cast<CRenderWindowGL*>(render) != nullptr, system == 1);
        const vl::Vec3 middle = render->Layer(17)[1].center;
        const vl::Vec3 eye = middle + vl::Vec3{0, 3.0f, -4.0f};
        const vl::Vec3 look = vl::Vec3Normalize(middle - eye);
        const vl::Vec3 right = vl::Vec3Normalize(vl::Vec3Cross({0, 1, 0}, look));
        render->SetCameraPosition(eye.x, eye.y, eye.z);
        render->SetCameraOrientation(look, vl::Vec3Cross(look, right), right);
        window->Redraw3D();
        int width = 0, height = 0;
        ASSERT_TRUE(
            static_cast<CRenderCanvas*>(render->Surface())->ReadPixels(width, height, frames[system]));
        fixtures::SaveScreenshot(window, system == 0 ? "location-editor-dx" : "location-editor-gl");
        // The window is closed within the loop, so the next round creates its view anew under the
        // other setting.
        Close();
    }
    // The render settings are not the window's own and would carry over, so system 0 is set again.
    SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
    ASSERT_EQ(frames[0].size(), frames[1].size());
    // Three bytes make a pixel, and one pixel in 50 may differ. A frame of 300 by 200 has 180000
    // bytes, or 60000 pixels, so fewer than 1200 may differ.
    EXPECT_LT(rendertest::DifferentPixels(frames[0], frames[1]), frames[0].size() / 3 / 50);
    // Two empty frames would also match. Fewer than half of the pixels may therefore be within 2
    // of this one colour.
    EXPECT_LT(rendertest::PixelsNear(frames[1], 0x50, 0x60, 0x80, 2), frames[1].size() / 3 / 2)
        << "the ground fills the view";
}

// The courtyard's Bog Crawlers stand on the ground at their model's own size, as the Monster Editor shows
// it: where the first one stands the frame shows it, not the ground behind.
TEST_F(LocationEditorWindow, MonstersStandInTheViewAtTheirModelsSize) {
    Open(0);
    for (int command : {32944, 32946}) // terrain, monsters
        if (!window->Model().Settings().IsShown(CDlgW8EditLocation::GetLayerKindForCommand(command)))
            window->RunCommand(command);
    CRenderWindow* render = window->GetRenderWindow();
    ASSERT_NE(render, nullptr);
    ASSERT_FALSE(render->Layer(44).empty());
    const W83DRenderItem& crawler = render->Layer(44)[0];
    EXPECT_GT(crawler.radius, 0.5f) << "the crawler is about a cell long";
    const vl::Vec3 middle = crawler.center;
    const vl::Vec3 eye = middle + vl::Vec3{1.2f, 1.2f, -1.6f};
    const vl::Vec3 look = vl::Vec3Normalize(middle - eye);
    const vl::Vec3 right = vl::Vec3Normalize(vl::Vec3Cross({0, 1, 0}, look));
    render->SetCameraPosition(eye.x, eye.y, eye.z);
    render->SetCameraOrientation(look, vl::Vec3Cross(look, right), right);
    std::vector<std::uint8_t> frames[2];
    int width = 0, height = 0;
    // Both frames are taken from the same camera: the first with the monsters, the second after
    // the toggle at the end of the round has hidden them. What differs between the frames is thus
    // the monsters. The toggle of the second round shows them again.
    for (std::vector<std::uint8_t>& frame : frames) {
        window->Redraw3D();
        ASSERT_TRUE(static_cast<CRenderCanvas*>(render->Surface())->ReadPixels(width, height, frame));
        if (&frame == &frames[0])
            std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor-crawlers")
                      << "\n";
        window->RunCommand(32946); // the monsters hidden
    }
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    EXPECT_GT(rendertest::DifferentPixels(frames[0], frames[1]), pixels / 10) << "the crawler fills its part";
    // The middle of the frame shows the crawler, not the ground.
    const std::size_t centre = 3 * (std::size_t(height / 2) * std::size_t(width) + std::size_t(width / 2));
    EXPECT_FALSE(rendertest::Near({frames[0][centre], frames[0][centre + 1], frames[0][centre + 2]},
                                  frames[1][centre], frames[1][centre + 1], frames[1][centre + 2]));
}

// The first opening (no settings stored yet) shows the location: the layers it is made of, seen from
// above with the whole level box in view; the 3D view draws it.
TEST_F(LocationEditorWindow, AFirstOpeningShowsTheWholeLocation) {
    // With a stored record the window would take its layers and camera from there, and the view
    // for a first opening would not be tested.
    ASSERT_TRUE(vl::GetRegistry().DeleteValue(GetProfileKey() + L"LocationEditor\\", L"Settings"));
    Open(0);
    CRenderWindow* render = window->GetRenderWindow();
    ASSERT_NE(render, nullptr);
    const W8LocationEditorSettings& s = window->Model().Settings();
    for (int kind : {1, 15, 16, 17, 19, 20, 28, 44})
        EXPECT_TRUE(s.IsShown(kind) && window->IsLayerBuilt(kind)) << kind;
    for (int kind : {13, 14, 18, 21, 22, 23, 27, 32})
        EXPECT_FALSE(s.IsShown(kind)) << "a helper layer: " << kind;
    const W8Box box = window->GetOCT().GetWorldBox();
    const vl::Vec3 centre = (box.min + box.max) * 0.5f;
    const vl::Vec3 toCentre = centre - render->Eye();
    // Half the box's diagonal is the radius of a sphere that holds the whole level. A box of 6 by
    // 2 by 3 has a diagonal of 7 and a radius of 3.5.
    const float radius = 0.5f * vl::Vec3Length(box.max - box.min);
    EXPECT_GT(radius, 1.0f);
    EXPECT_GT(render->Eye().y, box.max.y) << "above the level";
    // The product of two unit vectors is the cosine of the angle between them; above 0.99 means
    // less than about 8 degrees off the middle.
    EXPECT_GT(vl::Vec3Dot(vl::Vec3Normalize(toCentre), render->Direction()), 0.99f)
        << "looking at its middle";
    // The farthest point of the level is at most the distance to its centre plus the radius away.
    // With the centre 20 away and a radius of 3.5, the far plane must lie beyond 23.5, or the far
    // side would be cut off.
    EXPECT_GT(render->FarDistance(), vl::Vec3Length(toCentre) + radius) << "the far side in view";
    // The frame shows more than the background.
    auto* canvas = dynamic_cast<CRenderCanvas*>(window->FindWindow(CDlgW8EditLocation::kIdc3D));
    ASSERT_NE(canvas, nullptr);
    // A frame is drawn right before the pixels are read, so that the read does not depend on an
    // earlier paint.
    render->Render();
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(canvas->ReadPixels(width, height, rgb));
    std::set<std::uint32_t> colours;
    // Packs the three bytes of a pixel into one number, so that 0x12, 0x34, 0x56 becomes 0x123456
    // and the set counts different colours. The bound i + 2 leaves out an incomplete pixel at the
    // end.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        colours.insert(std::uint32_t(rgb[i]) << 16 | std::uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "a drawn location, not an empty view";
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor-first-opening") << "\n";
    // Kept by value before Close, because the render window goes away with its editor window.
    const vl::Vec3 eye = render->Eye();
    Close();
    Open(0);
    ASSERT_NE(window->GetRenderWindow(), nullptr);
    EXPECT_LT(vl::Vec3Length(window->GetRenderWindow()->Eye() - eye), 0.01f)
        << "a later opening keeps the camera";
}

// The 3D view keeps the keys: Ctrl+Z and Ctrl+Y undo and redo while it has the focus, and a pick in it
// (which shows the picked entity's page) leaves the focus with it, so the camera keys go on working.
TEST_F(LocationEditorWindow, TheThreeDViewKeepsTheKeys) {
    Open(0);
    auto* canvas = window->FindWindow(CDlgW8EditLocation::kIdc3D);
    ASSERT_NE(canvas, nullptr);
    W8LocationUndoStore& undo = window->Model().Undo();
    const std::vector<std::uint8_t> before = window->GetSTS().Image();
    // The change has to lie between BeginStep and EndStep to become a step that can be undone. The
    // level number is just a value that alters the STS image.
    ASSERT_TRUE(undo.BeginStep(0, -1, 0));
    window->GetSTS().SetLevelId(4321);
    ASSERT_TRUE(undo.EndStep());
    ASSERT_TRUE(undo.CanUndo());
    fixtures::SimulatedClick(canvas);
    // The focus is set outright here, since this part is about the keys; whether a click leaves
    // the focus in the view is checked at the end.
    canvas->SetFocus();
    PumpEvents(100);
    ASSERT_EQ(wxWindow::FindFocus(), canvas);
    fixtures::SimulatedKey(canvas, 'Z', wxMOD_CONTROL);
    EXPECT_EQ(window->GetSTS().Image(), before) << "Ctrl+Z in the 3D view";
    EXPECT_TRUE(undo.CanRedo());
    fixtures::SimulatedKey(canvas, 'Y', wxMOD_CONTROL);
    EXPECT_NE(window->GetSTS().Image(), before) << "Ctrl+Y in the 3D view";
    EXPECT_EQ(wxWindow::FindFocus(), canvas);

    // A click in the view picks what lies under the pointer (the terrain seen from above).
    window->RunCommand(CDlgW8EditLocation::kCmdHideAll);
    window->RunCommand(32944); // Show Terrain
    CRenderWindow* render = window->GetRenderWindow();
    const W8Box box = window->GetOCT().GetWorldBox();
    const vl::Vec3 centre = (box.min + box.max) * 0.5f;
    render->SetCameraPosition(centre.x, box.max.y + 20, centre.z);
    // The axes are given outright: looking straight down, the product of world up and look is zero
    // and would give no right axis.
    render->SetCameraOrientation({0, -1, 0}, {0, 0, 1}, {1, 0, 0});
    window->Redraw3D();
    PumpEvents(100);
    fixtures::SimulatedClick(canvas);
    PumpEvents(200);
    EXPECT_EQ(wxWindow::FindFocus(), canvas) << "the focus after a pick";
}

TEST_F(LocationEditorWindow, SettingsSurviveARestartAndAShortRecordIsIgnored) {
    Open();
    // One setting of each sort is changed: a layer, the gizmo mode, an option bit and a number
    // typed into an edit.
    window->RunCommand(32944); // Show Terrain
    window->RunCommand(33195); // move gizmo in world axes
    window->RunCommand(CDlgW8EditLocation::kCmdAnimation);
    fixtures::TypeText(window, CDlgW8EditLocation::kIdcMoveStep, L"2.5");
    Close();
    Open();
    // The reference belongs to the open window and must not be used after Close, which is why the
    // checks further down ask the new window for its settings.
    const W8LocationEditorSettings& s = window->Model().Settings();
    EXPECT_TRUE(s.IsShown(15));
    EXPECT_TRUE(window->IsLayerBuilt(15));
    EXPECT_EQ(s.gizmoMode, 2);
    EXPECT_TRUE(s.options & W8LocationEditorSettings::kAnimation);
    // 2.5 has an exact float value, so it must come back from the text and the stored record
    // without a tolerance.
    EXPECT_EQ(s.moveStep, 2.5f);
    Close();
    // A record one byte short is a record of some other program: the defaults are used.
    const std::vector<std::uint8_t> shortRecord(143, 0xFF);
    ASSERT_TRUE(WriteRegBinary(L"LocationEditor\\", L"Settings", shortRecord.data(), shortRecord.size()));
    Open();
    // A refused record gives the plain defaults with the terrain hidden, unlike a first opening
    // without a record, which shows it.
    EXPECT_FALSE(window->Model().Settings().IsShown(15));
    EXPECT_EQ(window->Model().Settings().gizmoMode, 0);
}

TEST_F(LocationEditorWindow, ANudgeWithStepZeroMovesByTheLeastStep) {
    Open(0);
    fixtures::TypeText(window, CDlgW8EditLocation::kIdcMoveStep, L"0");
    // The button raises a step of 0 to 0.01 before it moves anything, and the raised value goes to
    // both the edit and the settings.
    fixtures::Click(window, 2216);
    EXPECT_EQ(fixtures::TextOf(window, CDlgW8EditLocation::kIdcMoveStep), L"0.01");
    EXPECT_FLOAT_EQ(window->Model().Settings().moveStep, 0.01f);
}

TEST_F(LocationEditorWindow, ApplyWritesTheChangedFilesAndAFailureKeepsTheOldOnes) {
    Open(0);
    const fs::path sts = fs::path(folder) / "levels" / "arnika" / "arnika2.sts";
    const fs::path pvl = fs::path(folder) / "levels" / "arnika" / "arnika2.pvl";
    // Only the STS is changed in this first part, so only its file may appear on disk; the PVL
    // file must stay absent.
    ASSERT_TRUE(window->Model().GetSTS().DeleteItem(0));
    window->SetModified(true);
    {
        MessageBoxScript boxes({vl::kIdYes});
        window->RunCommand(CDlgW8EditLocation::kCmdApply);
    }
    EXPECT_TRUE(fs::exists(sts));
    EXPECT_FALSE(fs::exists(pvl));
    EXPECT_FALSE(window->Model().IsModified());

    // The second part changes both files. These bytes show later whether the STS was written
    // although the PVL could not be.
    const auto before = fixtures::ReadFile(sts.string());
    std::vector<std::uint8_t> removed;
    ASSERT_TRUE(window->Model().GetSTS().DeleteMonsterGroup(0, removed));
    ASSERT_TRUE(window->Model().GetPVL().DeleteLight(0, nullptr));
    window->SetModified(true);
    // A folder at the PVL's own path makes writing that file fail. The folder inside it keeps it
    // from being removed as an empty one.
    fs::create_directories(pvl / "blocker");
    MessageBoxScript boxes({vl::kIdYes});
    window->RunCommand(CDlgW8EditLocation::kCmdApply);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_NE(boxes.shown.back().text.find(L"arnika2.pvl"), std::wstring::npos);
    // Apply goes for all files or none: the STS has a deleted monster group to save, yet its file
    // keeps the old bytes when the PVL fails.
    EXPECT_EQ(fixtures::ReadFile(sts.string()), before);
    // The mark stays set, so the changes can still be applied later and closing still asks about
    // them.
    EXPECT_TRUE(window->Model().IsModified());
    // Closing asks; Cancel keeps the window and its changes.
    boxes.Answer(vl::kIdCancel);
    window->RunCommand(vl::kIdcCancel);
    PumpEvents(20);
    EXPECT_TRUE(window->IsShown());
    boxes.Answer(vl::kIdNo);
}

// A location whose PVL is cut in half is not opened: the message names the file and its fault, and the
// editor has nothing of it to save or undo.
TEST_F(LocationEditorWindow, ADamagedLevelFileIsNamedAndTheLocationIsNotOpened) {
    const fs::path pvl = fs::path(folder) / "levels" / "arnika" / "arnika2.pvl";
    {
        // Serves just to supply a sound set of files, of which the second is the PVL. It is gone
        // again before the editor window opens.
        fixtures::FakeLocationEditor files("damaged-pvl-source");
        auto half = files.Files()[1];
        half.resize(half.size() / 2);
        fs::create_directories(pvl.parent_path());
        fixtures::WriteFile(pvl.string(), half);
    }
    const auto before = fixtures::ReadFile(pvl.string());
    MessageBoxScript boxes;
    Open(0);
    ASSERT_FALSE(boxes.shown.empty());
    const std::wstring text = boxes.shown.front().text;
    EXPECT_NE(text.find(L"arnika2.pvl"), std::wstring::npos) << vl::WideToUtf8(text);
    EXPECT_NE(text.find(L"damaged"), std::wstring::npos);
    // The window ends up on something other than location 0, so nothing of the cut file counts as
    // loaded.
    EXPECT_NE(window->Model().GetLocation(), 0);
    EXPECT_FALSE(fixtures::FindControl<wxWindow>(window, CDlgW8EditLocation::kIdcUndo)->IsEnabled());
    // Apply must leave the cut file as it is; a save after the refused load would replace it with
    // other data.
    window->RunCommand(CDlgW8EditLocation::kCmdApply);
    EXPECT_EQ(fixtures::ReadFile(pvl.string()), before);
    // The message as the user sees it.
    wxGenericMessageDialog shown(window, text, L"Vorlane", vl::WxMessageBoxStyle(boxes.shown.front().style));
    std::string screenshot;
    // ShowModal returns only when the dialog ends, so the picture and the EndModal are queued
    // beforehand and run inside its loop. The captured locals are still alive then, because
    // ShowModal has not returned.
    wxTheApp->CallAfter([&] {
        screenshot = fixtures::SaveScreenshot(&shown, "location-damaged-pvl");
        shown.EndModal(wxID_OK);
    });
    shown.ShowModal();
    std::cout << "screenshot: " << screenshot << "\n";
}

TEST_F(LocationEditorWindow, BuildCommandsWriteTheirLogAndStartTheHistoryAgain) {
    Open(0);
    ASSERT_TRUE(window->GetUndoStore().BeginStep(10, 0, 19));
    window->Model().GetPVL().DeleteLight(0, nullptr);
    ASSERT_TRUE(window->GetUndoStore().EndStep());
    EXPECT_TRUE(fixtures::FindControl<wxWindow>(window, CDlgW8EditLocation::kIdcUndo)->IsEnabled() ||
                window->GetUndoStore().CanUndo());
    // A rebuild empties the history: the deleted light, which could be undone up to here, can no
    // longer be brought back by Undo.
    window->RunCommand(CDlgW8EditLocation::kCmdRebuildOctree);
    EXPECT_FALSE(window->GetUndoStore().CanUndo());
    ASSERT_FALSE(window->Model().Log().empty());
    EXPECT_EQ(window->Model().Log().front().text, L"Rebuilding OCTree...");
    {
        MessageBoxScript boxes;
        // With no step left the command changes nothing and reports it in the status text.
        window->RunCommand(CDlgW8EditLocation::kCmdUndo);
    }
    EXPECT_EQ(fixtures::TextOf(window, CDlgW8EditLocation::kIdcStatus), L"There is no action to Undo!");
    // Questions answered with anything but Yes change nothing.
    const std::size_t lines = window->Model().Log().size();
    MessageBoxScript boxes({vl::kIdNo});
    window->RunCommand(CDlgW8EditLocation::kCmdRebuildAll);
    // A rebuild writes lines to the log, so an unchanged line count shows that it did not start.
    EXPECT_EQ(window->Model().Log().size(), lines);
}

TEST_F(LocationEditorWindow, ClearLocationAsksForTheKindsAndKeepsOneWayPointMeshAndMaterialInUse) {
    Open(0);
    // With a single way point from the start, the count of 1 below would prove nothing.
    ASSERT_GT(window->Model().GetWPT().WayPointCount(), 1);
    auto script = fixtures::WhenModal<CDlgW8SelectClasses>([](CDlgW8SelectClasses& dialog) {
        // Only way points and terrain meshes stay checked.
        CExtListCtrl* list = dialog.GetList();
        // A row's item data is its layer kind, here 27 for way points and 15 for terrain meshes.
        // Going by kind keeps the script independent of the order of the rows.
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemData(row) != 27 && list->GetItemData(row) != 15)
                list->SetCheckState(row, CExtListCtrl::kStateUnchecked);
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    MessageBoxScript boxes({vl::kIdYes});
    window->RunCommand(CDlgW8EditLocation::kCmdClearLocation);
    // All way points were chosen for clearing, yet one is left, and so is one mesh: the location
    // does not go down to none of either.
    EXPECT_EQ(window->Model().GetWPT().WayPointCount(), 1);
    EXPECT_EQ(window->Model().GetPVL().GetMeshCount(), 1);
    EXPECT_GT(window->Model().GetSTS().ItemCount(), 0) << "items were not chosen";
    EXPECT_TRUE(window->Model().IsModified());
    EXPECT_EQ(window->Model().Log().back().text, L"Clearing Location data is finished.");
}

TEST_F(LocationEditorWindow, ToolsFindUnusedTexturesAndExportTheTerrain) {
    Open(0);
    for (int id : {CDlgW8EditLocation::kCmdFindUnusedTextures, CDlgW8EditLocation::kCmdExportTerrain}) {
        // Stays false when the command is missing from the menu as well as when it is greyed out,
        // so both cases fail.
        bool enabled = false;
        for (const CDlgW8EditLocation::MenuEntry& entry : window->BuildMenu(6))
            enabled = enabled || (entry.id == id && entry.enabled);
        EXPECT_TRUE(enabled) << id;
    }
    const fs::path bitmaps = fs::path(folder) / "levels" / "arnika" / "bitmaps";
    for (const char* name : {"grass.tga", "sky.tga", "stray.tga", "old.dds"})
        fixtures::WriteFile((bitmaps / name).string(), std::vector<std::uint8_t>{'x'});
    {
        // No keeps every file; Yes deletes the two no level of the folder uses.
        MessageBoxScript boxes({vl::kIdNo, vl::kIdYes});
        window->RunCommand(CDlgW8EditLocation::kCmdFindUnusedTextures);
        EXPECT_TRUE(fs::exists(bitmaps / "stray.tga"));
        window->RunCommand(CDlgW8EditLocation::kCmdFindUnusedTextures);
        // Three boxes in two runs: the question each time and one more message. The question is
        // thus asked anew in the second run.
        ASSERT_EQ(boxes.shown.size(), 3u);
        // The names are listed in alphabetical order, old.dds first, although it was written last.
        EXPECT_NE(boxes.shown[0].text.find(L"old.dds\nstray.tga"), std::wstring::npos)
            << vl::WideToUtf8(boxes.shown[0].text);
        EXPECT_EQ(boxes.shown[0].text.find(L"grass.tga"), std::wstring::npos);
        for (const char* name : {"stray.tga", "old.dds"})
            EXPECT_FALSE(fs::exists(bitmaps / name)) << name;
        for (const char* name : {"grass.tga", "sky.tga"})
            EXPECT_TRUE(fs::exists(bitmaps / name)) << name;
    }

    const fs::path obj = fs::path(fixtures::MakeTempFolder("location-terrain-export")) / "yard.obj";
    int asked = 0;
    // Stands in for the file dialog: the first call returns an empty path, which counts as
    // cancelled, and the second the real one. The lambda holds references to locals of this test,
    // so the previous asker must be put back before they go.
    auto previous = CDlgW8EditLocation::SetExportPathAsker([&](wxWindow*) {
        ++asked;
        return asked == 1 ? std::wstring() : obj.wstring();
    });
    MessageBoxScript boxes;
    window->RunCommand(CDlgW8EditLocation::kCmdExportTerrain); // cancelled
    EXPECT_FALSE(fs::exists(obj));
    window->RunCommand(CDlgW8EditLocation::kCmdExportTerrain);
    CDlgW8EditLocation::SetExportPathAsker(previous);
    EXPECT_EQ(asked, 2);
    // The question about v comes before the path is asked for, so the cancelled export shows its
    // box too.
    ASSERT_EQ(boxes.shown.size(), 2u) << "each export first asks whether to mirror v";
    EXPECT_NE(boxes.shown[0].text.find(L"mirror V"), std::wstring::npos);
    const std::vector<std::uint8_t> text = fixtures::ReadFile(obj.string());
    std::size_t faces = 0;
    for (std::int32_t i = 0; i < window->Model().GetPVL().GetMeshCount(); ++i)
        faces += std::size_t(window->Model().GetPVL().GetTerrainMesh(i)->FaceCount());
    const std::string written(text.begin(), text.end());
    std::size_t lines = 0;
    // An OBJ file has one line starting with "f " per face. The line break in the search keeps
    // other text with an f out of the count, and going on from at + 1 finds the next line: "\nf 1
    // 2 3\nf 1 3 4" gives 2.
    for (std::size_t at = written.find("\nf "); at != std::string::npos; at = written.find("\nf ", at + 1))
        ++lines;
    EXPECT_EQ(lines, faces);
    EXPECT_FALSE(window->Model().IsModified()) << "neither command changes the location";
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor-tools") << "\n";
}

TEST_F(LocationEditorWindow, OneWindowPerLocation) {
    Open(0);
    // This must return at once: a second modal editor would wait here for a user.
    RunW8LocationEditorModal(0, nullptr, -1, -1); // brings the open window forward and returns
    EXPECT_EQ(CDlgW8EditLocation::FindWindowOfLocation(0), window);
    // A second window on the same location takes the next one, and says why.
    MessageBoxScript boxes;
    auto* second = new CDlgW8EditLocation(nullptr, 0);
    ASSERT_TRUE(second->CreateModeless());
    PumpEvents(100);
    EXPECT_EQ(second->GetLocation(), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(L"open in another Location Editor window"), std::wstring::npos);
    // The window was made with new and is ended through DestroyWindow, not delete. wxWidgets may
    // put off the deletion, so events are pumped before the test ends.
    second->DestroyWindow();
    PumpEvents(50);
}

TEST_F(LocationEditorWindow, ToolbarsMirrorTheChecksAndTheOptionsMoveTheCameraAndRenameTheLocation) {
    // The level names, as the main window's store connections give them.
    GetTextHelper()->LoadStringArrays(*GetGameData());
    GetTextHelper()->SetLevelNumberLookup(GetLevelGameNumber);
    Open(0);
    wxToolBar* view = window->GetToolbar(false);
    wxToolBar* options = window->GetToolbar(true);
    window->RunCommand(CDlgW8EditLocation::kCmdHideAll);
    for (int command : CDlgW8EditLocation::ShowCommands())
        EXPECT_FALSE(view->GetToolState(vl::MenuIdFromCommand(command))) << command;
    // A toolbar button is its menu command.
    wxCommandEvent click(wxEVT_TOOL, vl::MenuIdFromCommand(32944));
    click.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(window->Model().Settings().IsShown(15));
    EXPECT_TRUE(view->GetToolState(vl::MenuIdFromCommand(32944)));
    // The state is read first and compared afterwards, so the test does not depend on whether
    // animation starts on or off.
    const bool animated = options->GetToolState(vl::MenuIdFromCommand(CDlgW8EditLocation::kCmdAnimation));
    window->RunCommand(CDlgW8EditLocation::kCmdAnimation);
    EXPECT_NE(options->GetToolState(vl::MenuIdFromCommand(CDlgW8EditLocation::kCmdAnimation)), animated);

    ASSERT_NE(window->GetRenderWindow(), nullptr);
    auto coordinates = fixtures::WhenModal<CDlgW8GotoCoords>([](CDlgW8GotoCoords& d) {
        // Beyond the limit: refused with the range, and OK waits for a good number.
        fixtures::TypeText(&d, CDlgW8GotoCoords::kIdcX, L"7000");
        fixtures::TypeText(&d, CDlgW8GotoCoords::kIdcY, L"12"); // the second box is the ground's depth
        {
            // The script lives in its own block, so it covers just the refused click; the accepted
            // one below needs no answer.
            MessageBoxScript boxes;
            fixtures::Click(&d, vl::kIdcOk);
            EXPECT_FALSE(d.HasEnded());
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, L"\"7000\" is not accepted: give a number from -5000 to 5000.");
        }
        // The limit itself is allowed: 5000 passes where 7000 did not. The second box still holds
        // the 12 typed before the refusal.
        fixtures::TypeText(&d, CDlgW8GotoCoords::kIdcX, L"5000");
        fixtures::Click(&d, vl::kIdcOk);
    });
    window->RunCommand(CDlgW8EditLocation::kCmdGoToCoordinates);
    EXPECT_FLOAT_EQ(window->GetRenderWindow()->Eye().x, 5000.0f);
    // The second number goes to z, as y is the height.
    EXPECT_FLOAT_EQ(window->GetRenderWindow()->Eye().z, 12.0f);

    EXPECT_FALSE(fixtures::TextOf(window, CDlgW8EditLocation::kIdcLocationName).empty());
    auto rename = fixtures::WhenModal<CDlgW8ModifyText>([](CDlgW8ModifyText& d) {
        fixtures::TypeText(&d, CDlgW8ModifyText::kIdcText, L"Sunken Yard");
        fixtures::Click(&d, vl::kIdcOk);
    });
    fixtures::Click(window, CDlgW8EditLocation::kIdcRenameLocation);
    EXPECT_EQ(fixtures::TextOf(window, CDlgW8EditLocation::kIdcLocationName), L"Sunken Yard");
    // The new name has to reach the text helper as well, not just the label in this window.
    EXPECT_EQ(GetTextHelper()->GetLevelName(0), L"Sunken Yard");
}

class LocationEditorWindowOn1366 : public LocationEditorWindow {};

TEST_F(LocationEditorWindowOn1366, FitsTheScreen) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0);
    // All layers are switched on first, so the size is checked with the window in full use.
    window->RunCommand(CDlgW8EditLocation::kCmdShowAll);
    const wxRect area = wxDisplay(0u).GetClientArea();
    // The whole window with its frame has to lie inside the client area, so a window that is small
    // enough but placed partly outside fails too.
    EXPECT_TRUE(area.Contains(window->GetScreenRect()))
        << window->GetScreenRect().GetWidth() << "x" << window->GetScreenRect().GetHeight();
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor-1366") << "\n";
}

} // namespace
