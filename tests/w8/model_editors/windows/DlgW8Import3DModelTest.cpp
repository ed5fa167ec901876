/*
 * Drives the model importer window as a user would: files are browsed or imported, list rows and
 * buttons are used, and labels, message boxes, the working model and written files are checked.
 * ImporterGame supplies a demo game and answers the importer's own questions, while
 * MessageBoxScript answers and records message boxes. Set the file name, model name or box answer
 * before the click that needs it, because the question comes up during that click. The window is
 * tested both modeless, where it writes models into the game, and modal, where it hands the model
 * to its caller.
 */
#include "w8/model_editors/windows/DlgW8Import3DModel.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/OpenWindowList.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "render/RenderWindow.h"
#include "render/windows/RenderCanvas.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W8DemoImportSamples.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/render/windows/PixelCompare.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/models/W8MonModel.h"

#include <wx/uiaction.h>

#include <filesystem>

namespace {

using fixtures::Click;
using fixtures::MessageBoxScript;
using fixtures::PumpEvents;
using fixtures::TextOf;

// The demo W8 game as the application's store, and the importer's questions answered by the test.
struct ImporterGame {
    // The constructor publishes this store and the window list through globals, and the prompt
    // lambdas keep a pointer to this object. It must therefore stay in place and outlive the
    // windows a test opens.
    std::unique_ptr<CGameData> data = fixtures::OpenDemoGameStore("w8-importer", fixtures::DemoGame::W8);
    std::string folder;
    COpenWindowList windows;
    CDlgW8Import3DModel::Prompts previous;
    // Read by the prompts at the moment they are asked, so a test can change them between two
    // clicks.
    std::wstring nextFile, nextName = L"demo tower";
    std::vector<std::wstring> filters;
    std::int32_t desiredFaces = 0;

    ImporterGame() {
        folder = vl::WideToUtf8(data->GetW8Store()->Settings().gamePath);
        SetAppGameData(data.get());
        g_pOpenWindowList = &windows;
        CDlgW8Import3DModel::Prompts p;
        // Records the filter it was offered, so a test can see which file kind Browse asks for.
        p.openFile = [this](wxWindow*, const std::wstring&, const std::wstring& filter) {
            filters.push_back(filter);
            return nextFile;
        };
        p.name = [this](wxWindow*, std::wstring& name, int, const std::wstring&) {
            name = nextName;
            return true;
        };
        p.number = [](wxWindow*, std::int32_t& value, std::int32_t, std::int32_t, unsigned) {
            value = 10;
            return true;
        };
        // Leaves the value as it was and reports it as accepted.
        p.decimal = [](wxWindow*, float&, float, float, unsigned) { return true; };
        p.reduction = [this](wxWindow*, FaceReductionParams& params) {
            // Passes on the target the test has set; bKeepGeometry is fixed at 0 for these runs.
            params.nDesiredFaceCount = desiredFaces;
            params.bKeepGeometry = 0;
            return true;
        };
        // SetPrompts returns the prompts it replaces. The destructor puts them back, so later
        // tests do not call lambdas that point to a destroyed object.
        previous = CDlgW8Import3DModel::SetPrompts(p);
    }
    ~ImporterGame() {
        // The destructor body runs before the members are destroyed, so prompts and globals let go
        // of them while they still exist.
        CDlgW8Import3DModel::SetPrompts(previous);
        SetAppGameData(nullptr);
        g_pOpenWindowList = nullptr;
    }
    std::wstring Sample(const std::string& name) const {
        return vl::Utf8ToWide(folder + "/" + fixtures::kW8ImportSamplesFolder + "/" + name);
    }
    void Browse(CDlgW8Import3DModel* dialog, const std::wstring& path) {
        // The path has to be set before the click, since the openFile prompt returns it while the
        // click is being handled.
        nextFile = path;
        Click(dialog, CDlgW8Import3DModel::kIdcBrowse);
        PumpEvents(100);
    }
};

CExtListCtrl* List(CDlgW8Import3DModel* dialog, int id) {
    return fixtures::FindControl<CExtListCtrl>(dialog, id);
}

std::vector<std::int32_t> SelectedRows(CDlgW8Import3DModel* dialog, int id) {
    std::vector<std::int32_t> rows;
    // GetSelectedItems fills the vector passed to it with the selected row numbers.
    List(dialog, id)->GetSelectedItems(rows);
    return rows;
}

// Keys typed into a list, as the user types them.
void KeyInList(CDlgW8Import3DModel* dialog, int id, int key, int modifiers = wxMOD_NONE) {
    // Simulated keys go to whichever window has the focus. The list is focused first and events
    // are pumped so that this takes effect; the second pump lets the window handle the key before
    // the test looks at the result.
    CExtListCtrl* list = List(dialog, id);
    list->SetFocus();
    PumpEvents(60);
    wxUIActionSimulator input;
    input.Char(key, modifiers);
    PumpEvents(200);
}

} // namespace

// Real keys, on a 1366 x 768 screen of its own.
TEST(DlgW8Import3DModelOn1366, LoadCleanUpAndCreateModels) {
    ImporterGame game;
    MessageBoxScript boxes;
    // Opened modeless on the heap and not deleted by the test; Escape at the end closes it.
    auto* dialog = new CDlgW8Import3DModel(nullptr, kImportKindObj);
    ASSERT_TRUE(dialog->CreateModeless());
    dialog->Raise();
    PumpEvents(200);
    EXPECT_TRUE(game.windows.Contains(static_cast<wxWindow*>(dialog)));
    EXPECT_EQ(dialog->GetTitle(), L"OBJ (Wavefront) Model Importer");
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcScale), L"1.000000");
    // The create buttons stay off until a model is loaded, and the button for a calling window is
    // hidden because no caller waits here.
    EXPECT_FALSE(IsDlgItemEnabled(dialog, CDlgW8Import3DModel::kIdcCreateMonster));
    EXPECT_FALSE(IsDlgItemVisible(dialog, CDlgW8Import3DModel::kIdcCreateForCaller));
    EXPECT_EQ(dialog->GetScroller(), nullptr) << "the window fits a 1366 x 768 screen";

    // The crate: two materials of its own after the default one, twelve faces.
    game.Browse(dialog, game.Sample("crate.obj"));
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcPath), game.Sample("crate.obj"));
    ASSERT_EQ(List(dialog, CDlgW8Import3DModel::kIdcFrames)->GetItemCount(), 1);
    EXPECT_EQ(List(dialog, CDlgW8Import3DModel::kIdcFrames)->GetItemText(0, 0), L"Base Model");
    // Row 0 is the default material, so the file's own two are rows 1 and 2, and the lid is the
    // last.
    ASSERT_EQ(List(dialog, CDlgW8Import3DModel::kIdcMaterials)->GetItemCount(), 3);
    EXPECT_EQ(List(dialog, CDlgW8Import3DModel::kIdcMaterials)->GetItemText(2, 0), L"lid");
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcCurrentFaces), L"12");
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcInitialFaces), L"12");
    EXPECT_TRUE(IsDlgItemEnabled(dialog, CDlgW8Import3DModel::kIdcCreateMonster));
    EXPECT_GE(dialog->PreviewRefreshCount(), 1);

    // Choosing the lid material selects its two faces.
    KeyInList(dialog, CDlgW8Import3DModel::kIdcMaterials, WXK_END);
    EXPECT_EQ(dialog->Model().SelectedFaces().size(), 2u);
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcSelectionText), L"2 Faces selected");
    for (int id : {2773, 2645, 2646, 2519})
        EXPECT_TRUE(IsDlgItemEnabled(dialog, id)) << id;
    EXPECT_FALSE(fixtures::SaveScreenshot(dialog, "model-importer").empty());

    // Delete them (asked first; the view's delete key asks the same), reduce, and return to the original.
    CRenderWindow* view = dialog->RenderWindow();
    ASSERT_NE(view, nullptr);
    boxes.Answer(vl::kIdNo);
    // The view reports its delete key this way. Answering No must leave all 12 faces.
    view->Notify(0, nullptr, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"Are you really sure you want to delete the selected Faces?");
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcCurrentFaces), L"12");
    boxes.Answer(vl::kIdYes);
    Click(dialog, CDlgW8Import3DModel::kIdcDeleteFaces);
    // Removing the lid's two faces leaves 12 - 2 = 10, while the initial count stays 12 as the
    // number Restore returns to.
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcCurrentFaces), L"10");
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcInitialFaces), L"12");
    EXPECT_TRUE(IsDlgItemEnabled(dialog, CDlgW8Import3DModel::kIdcRestoreFaces));
    game.desiredFaces = 6;
    Click(dialog, CDlgW8Import3DModel::kIdcReduceFaces);
    // Only a drop below 10 is required, not exactly the 6 asked for.
    EXPECT_LT(std::stoi(TextOf(dialog, CDlgW8Import3DModel::kIdcCurrentFaces)), 10);
    // Restoring asks for confirmation as well. Afterwards the model equals the original again, so
    // the button switches off.
    boxes.Answer(vl::kIdYes);
    Click(dialog, CDlgW8Import3DModel::kIdcRestoreFaces);
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcCurrentFaces), L"12");
    EXPECT_FALSE(IsDlgItemEnabled(dialog, CDlgW8Import3DModel::kIdcRestoreFaces));

    // Faces picked in the view enable only the delete button.
    PumpEvents(100);
    EXPECT_FALSE(IsDlgItemEnabled(dialog, CDlgW8Import3DModel::kIdcMirrorU));
    // The crate's faces are 0 to 11, so 99 must be dropped from the selection. The record only
    // points to this vector, which therefore has to live through the Notify call.
    const std::vector<std::int32_t> picked{0, 1, 99};
    W83DSelectionRecord record{nullptr, 47, &picked};
    view->Notify(4, &record, 0);
    EXPECT_EQ(dialog->Model().SelectedFaces(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(IsDlgItemEnabled(dialog, CDlgW8Import3DModel::kIdcDeleteFaces));
    EXPECT_FALSE(IsDlgItemEnabled(dialog, CDlgW8Import3DModel::kIdcMirrorU));

    // A file of another kind is named and changes nothing.
    boxes.shown.clear();
    game.Browse(dialog, game.Sample("crate.mtl"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(L"crate.mtl"), std::wstring::npos);
    // The earlier model and path survive a refused file, so the window never shows a path that
    // does not match its model.
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcPath), game.Sample("crate.obj"));
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcCurrentFaces), L"12");

    // The tower in capitals loads as 3DS whatever the window's kind; Browse then offers 3DS files.
    game.Browse(dialog, game.Sample("TOWER.3DS"));
    // The window was opened for OBJ files; the kind follows the loaded file instead.
    EXPECT_EQ(dialog->Model().FileKind(), kImportKind3ds);
    ASSERT_EQ(List(dialog, CDlgW8Import3DModel::kIdcFrames)->GetItemCount(), 25);
    // This click serves only to record the filter that Browse offers now.
    game.nextFile.clear();
    Click(dialog, CDlgW8Import3DModel::kIdcBrowse);
    EXPECT_NE(game.filters.back().find(L"*.3DS"), std::wstring::npos);

    // One shift-selection of all 25 frames rebuilds the preview once.
    PumpEvents(100);
    // Home may or may not change the selection, so it is allowed at most one refresh. The count
    // taken after it is the base for the shift-selection, which must add exactly one and not one
    // for each of its rows.
    const int refreshes = dialog->PreviewRefreshCount();
    KeyInList(dialog, CDlgW8Import3DModel::kIdcFrames, WXK_HOME);
    const int afterHome = dialog->PreviewRefreshCount();
    KeyInList(dialog, CDlgW8Import3DModel::kIdcFrames, WXK_END, wxMOD_SHIFT);
    EXPECT_EQ(SelectedRows(dialog, CDlgW8Import3DModel::kIdcFrames).size(), 25u);
    EXPECT_EQ(dialog->PreviewRefreshCount(), afterHome + 1);
    EXPECT_LE(afterHome, refreshes + 1);

    // A monster model of the 25 frames at scale 2: written, read back, the working model unchanged.
    const auto positions = dialog->Model().Working().positions;
    fixtures::TypeText(dialog, CDlgW8Import3DModel::kIdcScale, L"2.0");
    boxes.shown.clear();
    Click(dialog, CDlgW8Import3DModel::kIdcCreateMonster);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"The model 'demo tower' was created.");
    EXPECT_EQ(dialog->Model().Working().positions, positions);
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcCurrentFaces), L"12");
    // The file holds the model twice the size (its points in thousandths).
    W8MonModel written;
    // Reads the file from the game's folder, under the name the name prompt supplied.
    ASSERT_TRUE(written.Load(fixtures::ReadFile(game.folder + "/data/monsters/demo tower.mon"), L"demo tower",
                             44, 2));
    const W8MeshBlock& mesh = written.Pao().Meshes()[0];
    // Compares the highest point of the written mesh with that of the working model. Start values
    // far below any point let the first vertex replace them.
    float writtenTop = -1e9f, workingTop = -1e9f;
    for (std::int32_t v = 0; v < mesh.VertexCount(); ++v)
        writtenTop = std::max(writtenTop, mesh.GetVertex(v).y);
    for (std::int32_t v = 0; v < dialog->Model().Working().nVertexCount; ++v)
        workingTop = std::max(workingTop, positions[std::size_t(v)].y);
    // The scale of 2 and the thousandths multiply: a top at 1.5 would be written as 3000. The
    // tolerance of one unit allows for rounding to whole units.
    EXPECT_NEAR(writtenTop, workingTop * 2 * 1000, 1.0f);
    // The same name again asks before overwriting; Cancel stops.
    boxes.shown.clear();
    boxes.Answer(vl::kIdCancel);
    // The missile is created under the same name without a question, so a monster model of that
    // name does not count as a clash for it. The monster button does ask, and after Cancel no
    // third box reports a created model.
    Click(dialog, CDlgW8Import3DModel::kIdcCreateMissile);
    Click(dialog, CDlgW8Import3DModel::kIdcCreateMonster);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, L"The model 'demo tower' was created.");
    EXPECT_EQ(boxes.shown[1].text.substr(0, 40), L"A Model under the specified name already");

    // A scale that is no positive number is refused before anything is written.
    boxes.shown.clear();
    // A name not used so far keeps the overwrite question out of this check; the one box must be
    // about the scale.
    game.nextName = L"flat tower";
    fixtures::TypeText(dialog, CDlgW8Import3DModel::kIdcScale, L"0");
    Click(dialog, CDlgW8Import3DModel::kIdcCreateItem);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"The import scale must be a number greater than 0.");
    // A valid scale again, so that the next refusals can come only from the missing frames.
    fixtures::TypeText(dialog, CDlgW8Import3DModel::kIdcScale, L"1");

    // Without a frame: the item button says nothing, the monster button asks for frames.
    List(dialog, CDlgW8Import3DModel::kIdcFrames)->UnselectAll();
    boxes.shown.clear();
    // The item button returns silently, whereas the spell button pressed next shows the message.
    // Clearing the boxes before the first click makes the difference visible.
    Click(dialog, CDlgW8Import3DModel::kIdcCreateItem);
    EXPECT_TRUE(boxes.shown.empty());
    Click(dialog, CDlgW8Import3DModel::kIdcCreateSpell);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"You must select Frames(s) to perform this action.");

    // Escape closes the window, which leaves the open-window list.
    fixtures::PressKey(dialog, WXK_ESCAPE);
    PumpEvents(50);
    EXPECT_FALSE(game.windows.Contains(static_cast<wxWindow*>(dialog)));
}

TEST(DlgW8Import3DModel, AnimatedModelsTakeAtMost250Frames) {
    ImporterGame game;
    MessageBoxScript boxes;
    const std::string samples = fixtures::MakeTempFolder("importer-frames");
    fixtures::WriteW8DemoTower3ds(samples, "long.3ds", 250);
    auto* dialog = new CDlgW8Import3DModel(nullptr, kImportKind3ds);
    ASSERT_TRUE(dialog->CreateModeless());
    // The answer must be ready before ImportFile, which asks during loading because there are more
    // than 100 frames.
    boxes.Answer(vl::kIdYes); // load all 251 frames
    dialog->ImportFile(vl::Utf8ToWide(samples + "/long.3ds"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.substr(0, 40), L"There are more than 100 Frames in this m");
    CExtListCtrl* frames = List(dialog, CDlgW8Import3DModel::kIdcFrames);
    ASSERT_EQ(frames->GetItemCount(), 251);
    // All 251 rows are one more than the limit, so the creation is refused with the count in the
    // message.
    frames->SelectAll();
    boxes.shown.clear();
    Click(dialog, CDlgW8Import3DModel::kIdcCreateMonster);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              L"The maximum amount of Frames you can use for a single W8 Animated Model is "
              L"250.\nCurrently 251 Frames are selected.");
    // Rows count from 0, so 250 is the last one. Exactly 250 frames remain, which is the limit
    // itself and must be accepted.
    frames->DeselectItem(250);
    game.nextName = L"long tower";
    Click(dialog, CDlgW8Import3DModel::kIdcCreateMonster);
    // The boxes were not cleared after the refusal, so the success message is the second one.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, L"The model 'long tower' was created.");
    dialog->DestroyWindow();
    PumpEvents(20);
}

// Browsing to an OBJ file with polygons of more than four corners shows the model and says how many
// faces were left out.
TEST(DlgW8Import3DModel, AnObjImportSaysWhichFacesWereLeftOut) {
    ImporterGame game;
    MessageBoxScript boxes;
    const std::string samples = fixtures::MakeTempFolder("importer-polygons");
    // The first face is a triangle and is kept; the second has five corners and is left out, so
    // one face reaches the model.
    fixtures::WriteText(samples + "/fan.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0.5 1.5 0\n"
                                              "f 1 2 3\nf 1 2 3 4 5\n");
    auto* dialog = new CDlgW8Import3DModel(nullptr, kImportKindObj);
    ASSERT_TRUE(dialog->CreateModeless());
    game.Browse(dialog, vl::Utf8ToWide(samples + "/fan.obj"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"1 faces of the file were left out: 1 with more than four corners.");
    // Leaving out a face does not make the import fail: the path is set and the rest of the model
    // is usable.
    EXPECT_EQ(TextOf(dialog, CDlgW8Import3DModel::kIdcPath), vl::Utf8ToWide(samples + "/fan.obj"));
    EXPECT_EQ(dialog->Model().Working().faces.size(), 1u);
    dialog->DestroyWindow();
    PumpEvents(20);
}

TEST(DlgW8Import3DModel, ModalUseHandsBackTheScaledModelAndFrames) {
    ImporterGame game;
    MessageBoxScript boxes;
    CDlgW8Import3DModel window(nullptr, kImportKindObj);
    // Set before the window runs, as it decides that the caller's button replaces the create
    // buttons and that the window stays out of the open-window list.
    window.SetModal(true);
    window.SetCreateKind(15);
    std::vector<vl::Vec3> unscaled;
    // RunModal returns only when the window closes, so the script does its work inside the lambda
    // and passes results out through captured variables.
    const int result = fixtures::RunModal(window, [&] {
        EXPECT_FALSE(IsDlgItemVisible(&window, CDlgW8Import3DModel::kIdcCreateMonster));
        EXPECT_TRUE(IsDlgItemVisible(&window, CDlgW8Import3DModel::kIdcCreateForCaller));
        EXPECT_EQ(TextOf(&window, CDlgW8Import3DModel::kIdcCreateForCaller).substr(0, 13), L"Create a New ");
        // The fixed text with its last space is 13 characters long, so anything longer shows that
        // a name for the create kind follows it.
        EXPECT_GT(TextOf(&window, CDlgW8Import3DModel::kIdcCreateForCaller).size(), 13u);
        EXPECT_FALSE(game.windows.Contains(static_cast<wxWindow*>(&window)));
        window.ImportFile(game.Sample("crate.obj"));
        // Copied before the create click, because in modal use that click scales the working model
        // itself.
        unscaled = window.Model().Working().positions;
        fixtures::TypeText(&window, CDlgW8Import3DModel::kIdcScale, L"2");
        Click(&window, CDlgW8Import3DModel::kIdcCreateForCaller);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(window.ChosenFrames(), (std::vector<std::int32_t>{0}));
    ASSERT_EQ(window.Model().Working().positions.size(), unscaled.size());
    for (std::size_t i = 0; i < unscaled.size(); ++i)
        EXPECT_EQ(window.Model().Working().positions[i].y, unscaled[i].y * 2);
    EXPECT_TRUE(boxes.shown.empty());
}

// What the services lend other windows (the location's meshes page): the importer run modally on the file
// kind, handing back the working model and its first chosen frame, or nothing when cancelled.
TEST(DlgW8Import3DModel, TheLentImporterHandsTheModelAndFrameToItsCaller) {
    ImporterGame game;
    MessageBoxScript boxes;
    GameDataServices services;
    // Fills in services.w8ModelImporter, the function other windows call without knowing the
    // dialog class.
    InstallModelImporter(services);
    ASSERT_TRUE(services.w8ModelImporter);
    W8Model model;
    std::int32_t frame = -1;
    std::wstring title;
    {
        // The script must exist before the importer is called, since that call does not return
        // until the modal window closes. The block ends its life before the second script is set
        // up.
        auto script = fixtures::WhenModal<CDlgW8Import3DModel>([&](CDlgW8Import3DModel& window) {
            // Taken while the window is open; the importer owns it and the test cannot reach it
            // afterwards.
            title = window.GetTitle().ToStdWstring();
            EXPECT_TRUE(IsDlgItemVisible(&window, CDlgW8Import3DModel::kIdcCreateForCaller));
            window.ImportFile(game.Sample("crate.obj"));
            Click(&window, CDlgW8Import3DModel::kIdcCreateForCaller);
        });
        EXPECT_TRUE(services.w8ModelImporter(nullptr, kImportKindObj, 15, model, frame));
    }
    EXPECT_EQ(title, L"OBJ (Wavefront) Model Importer");
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(model.faces.size(), 12u) << "the crate";

    W8Model untouched;
    // Set back to -1 so that an unwanted write during the cancelled run would show; crate.obj gave
    // 0 before.
    frame = -1;
    {
        auto script = fixtures::WhenModal<CDlgW8Import3DModel>([&](CDlgW8Import3DModel& window) {
            // A model is loaded before cancelling, to show that even then nothing reaches the
            // caller.
            window.ImportFile(game.Sample("crate.obj"));
            Click(&window, vl::kIdcCancel);
        });
        EXPECT_FALSE(services.w8ModelImporter(nullptr, kImportKindObj, 15, untouched, frame));
    }
    EXPECT_TRUE(untouched.faces.empty());
    EXPECT_EQ(frame, -1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(DlgW8Import3DModel, TheMaterialButtonsUseTheProgramsMaterialEditor) {
    ImporterGame game;
    MessageBoxScript boxes;
    CDlgW8Import3DModel window(nullptr, kImportKindObj);
    window.SetModal(true);
    // Without the program's material editor the two buttons stay off.
    fixtures::RunModal(window, [&] {
        // At this point no material editor has been lent to the store.
        EXPECT_FALSE(IsDlgItemEnabled(&window, CDlgW8Import3DModel::kIdcModifyMaterial));
        EXPECT_FALSE(IsDlgItemEnabled(&window, CDlgW8Import3DModel::kIdcModifyTexture));
        window.EndDialog(vl::kIdcCancel);
    });

    // The editor lent through the store: it renames the material and, in its texture mode, names a
    // texture.
    std::vector<bool> modes;
    // Stands in for the material editor: it notes its mode and changes one text of the material it
    // is given, so the test can see which materials took the change.
    game.data->Services().w8MaterialEditor = [&](wxWindow*, W8Material& material, const std::wstring&,
                                                 const std::wstring& archive, bool texturesOnly) {
        EXPECT_TRUE(archive.empty()) << "the model's textures lie on disk";
        modes.push_back(texturesOnly);
        if (texturesOnly)
            material.SetText(W8MaterialLayout::kTextures, 0, "moss.tga");
        else
            material.SetText(W8MaterialLayout::kName, "edited");
        return true;
    };
    // A second window, made after the editor was lent, so its buttons can be enabled.
    CDlgW8Import3DModel edited(nullptr, kImportKindObj);
    edited.SetModal(true);
    fixtures::RunModal(edited, [&] {
        edited.ImportFile(game.Sample("crate.obj"));
        CExtListCtrl* list = List(&edited, CDlgW8Import3DModel::kIdcMaterials);
        // A reference into the working model, so the checks below see the edits. The default
        // material is copied instead, to compare its bytes later.
        const auto& materials = edited.Model().Working().materials;
        const W8Material defaults = materials[0];
        ASSERT_TRUE(IsDlgItemEnabled(&edited, CDlgW8Import3DModel::kIdcModifyMaterial));
        // Two rows: one material at a time.
        list->SelectItem(1);
        // SelectItem adds to the selection, so rows 1 and 2 are both selected and the click is
        // refused with a message.
        list->SelectItem(2);
        Click(&edited, CDlgW8Import3DModel::kIdcModifyMaterial);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"For this operation a single Material should be selected.");
        // The texture of all three rows goes to materials 1 and 2, never to the default material 0.
        list->SelectAll();
        // The editor opens once for the whole selection, and its texture is then given to the
        // selected materials other than 0.
        Click(&edited, CDlgW8Import3DModel::kIdcModifyTexture);
        EXPECT_EQ(materials[1].GetText(W8MaterialLayout::kTextures, 0), "moss.tga");
        EXPECT_EQ(materials[2].GetText(W8MaterialLayout::kTextures, 0), "moss.tga");
        EXPECT_TRUE(materials[0].Bytes() == defaults.Bytes());
        // The list must show the new texture too, not only the model.
        EXPECT_EQ(list->GetItemText(1, 1).substr(0, 8), L"moss.tga");
        // One row: Modify Material and a double click edit it; the default material is never edited.
        list->UnselectAll();
        list->SelectItem(2);
        Click(&edited, CDlgW8Import3DModel::kIdcModifyMaterial);
        EXPECT_EQ(materials[2].GetText(W8MaterialLayout::kName), "edited");
        EXPECT_EQ(list->GetItemText(2, 0), L"edited");
        list->UnselectAll();
        list->SelectItem(0);
        // With only the default material selected the click must not reach the editor, which the
        // list of modes confirms after the window closes.
        Click(&edited, CDlgW8Import3DModel::kIdcModifyMaterial);
        edited.EndDialog(vl::kIdcCancel);
    });
    // Two calls in all: true for the texture button and false for the edit of material 2. The
    // refused click on two rows added none.
    EXPECT_EQ(modes, (std::vector<bool>{true, false})) << "material 0 opened no editor";
    // The lent lambda refers to local variables of this test, so it is taken out of the store
    // before they go.
    game.data->Services().w8MaterialEditor = nullptr;
}

// The demo's MilkShape sample, a swinging blade, stands framed in the preview as it opens, and stays drawn
// through its frames.
TEST(DlgW8Import3DModel, TheDemoBladeIsFramedAndDrawn) {
    ImporterGame game;
    MessageBoxScript boxes;
    auto* dialog = new CDlgW8Import3DModel(nullptr, kImportKindMilkShape);
    ASSERT_TRUE(dialog->CreateModeless());
    PumpEvents(200);
    game.Browse(dialog, game.Sample("blade.ms3d"));
    EXPECT_TRUE(boxes.shown.empty());
    CExtListCtrl* frames = List(dialog, CDlgW8Import3DModel::kIdcFrames);
    ASSERT_EQ(frames->GetItemCount(), 9) << "the bind pose and eight frames";
    CRenderWindow* render = dialog->RenderWindow();
    ASSERT_NE(render, nullptr);
    // The first row, one in the middle and the last of the nine, so a blade that leaves the view
    // during its swing would be noticed.
    for (int frame : {0, 4, 8}) {
        SCOPED_TRACE(frame);
        // A click on the frame's row: the list tells the window, which refreshes the preview.
        const int refreshes = dialog->PreviewRefreshCount();
        frames->UnselectAll();
        frames->SelectItem(frame);
        // The selection event is sent by hand so that the window's handler runs for the row just
        // selected.
        wxDataViewEvent changed(wxEVT_DATAVIEW_SELECTION_CHANGED, frames, wxDataViewItem());
        frames->ProcessWindowEvent(changed);
        PumpEvents(100);
        EXPECT_GT(dialog->PreviewRefreshCount(), refreshes);
        // Draws the frame now, so that ReadPixels gets the picture of the selected row.
        render->Render();
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(static_cast<CRenderCanvas*>(render->Surface())->ReadPixels(width, height, rgb));
        // Counts pixels within 2 of the background colour; the others are taken as the drawn
        // model. With 120000 pixels and 117000 of background, 3000 would remain and pass the limit
        // of 2000.
        const std::size_t background = rendertest::PixelsNear(rgb, 0x50, 0x60, 0x80, 2);
        EXPECT_GT(std::size_t(width) * std::size_t(height) - background, 2000u) << "the blade in view";
        if (frame == 0)
            std::cout << "screenshot: " << fixtures::SaveScreenshot(dialog, "ms3d-importer-blade") << "\n";
    }
    dialog->DestroyWindow();
    PumpEvents(50);
}
