/*
 * Drives the maze creation dialog and its part texturing dialog through their real windows. In
 * each maze test a prepared generator is handed to the dialog, a callback acts on the controls
 * while the dialog is modal, and the results are read from that same generator, which the dialog
 * changes directly. Size edits make the maze structure stale until it is regenerated or loaded,
 * and the location settings are checked in m_locInfo after OK. Message boxes are recorded by a
 * script object, so refusals can be counted and their texts compared. The last test adds a demo
 * game for textures, pickers and 3D previews.
 */
#include "w8/geometry/windows/DlgW8ParamsGenerateMaze.h"
#include "w8/geometry/windows/DlgW8ParamsGMTexturingInfo.h"
#include "w8/geometry/windows/MazeImageViewer.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/LanguageManager.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/windows/Bitmaps.h"
#include "render/ProxyModels.h"
#include "render/RenderWindow.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ImageViewer.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"

#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <iostream>

namespace {

using fixtures::Click;
using fixtures::FindControl;
using fixtures::MessageBoxScript;
using fixtures::PumpEvents;
using fixtures::TypeText;

// Parts refer to materials by index into this list, so 0 to 2 are valid here.
const std::vector<std::wstring> kMaterials{L"Sky", L"Cobbles", L"Moss"};

// A fixed seed gives the same maze in each run, and the known passage and wall pixels let the
// tests work out where a cell lies in the picture.
void Prepare(CW8LocationMazeGen& gen) {
    gen.m_info = MazeGenInfo();
    gen.m_info.nWidth = 10;
    gen.m_info.nHeight = 8;
    gen.m_info.nSeed = 5;
    gen.m_info.bUseSeed = 1;
    gen.m_info.btPassagePixels = 10;
    gen.m_info.btWallPixels = 4;
    gen.m_locInfo = W8LocMazeGenInfo();
}

// A real click on the preview at picture pixel (x, y), with Ctrl held when asked.
void ClickPreview(CDlgW8ParamsGenerateMaze& dialog, int x, int y, bool ctrl) {
    CMazeImageViewer* preview = dialog.Preview();
    wxUIActionSimulator input;
    if (ctrl) {
        // Ctrl goes down first and the events are pumped, so that the key state has arrived by the
        // time the click is handled.
        input.KeyDown(WXK_CONTROL);
        PumpEvents(60);
    }
    // The picture can be scrolled, so the offset is taken off to get a window position: with a
    // scroll of 10, picture pixel 26 lies at client x 16.
    const wxPoint scroll = preview->GetScrollPosition();
    const wxPoint screen = preview->ClientToScreen(wxPoint(x - scroll.x, y - scroll.y));
    fixtures::SimulatedClickAt(screen);
    // Without the release, Ctrl would stay down and turn later clicks into Ctrl+clicks.
    if (ctrl)
        input.KeyUp(WXK_CONTROL);
    PumpEvents(60);
}

// Reads the pixels of the bitmap on display, so comparisons cover the redraw and not just the maze
// data.
vl::PixelBuffer Shown(CDlgW8ParamsGenerateMaze& dialog) {
    return vl::BitmapPixels(dialog.Preview()->GetBitmap());
}

} // namespace

// Real pointer and keys, on a 1366 x 768 screen of its own.
TEST(DlgW8ParamsGenerateMazeOn1366, PreviewClicksStructureChangesAndCreate) {
    CW8LocationMazeGen gen;
    Prepare(gen);
    MessageBoxScript boxes;
    // The dialog works on gen itself, so gen has to outlive it and can be inspected while the
    // dialog is open.
    CDlgW8ParamsGenerateMaze window(gen, kMaterials);
    const int result = fixtures::RunModal(window, [&] {
        CDlgW8ParamsGenerateMaze* dialog = &window;
        dialog->Raise();
        PumpEvents(200);
        // The dialog opens on a fresh maze of the stored parameters.
        EXPECT_EQ(fixtures::TextOf(dialog, 1150), L"10");
        // Ten passages of 10 pixels and the eleven walls around them, 4 pixels each: 144.
        EXPECT_EQ(Shown(*dialog).width, 10 * 10 + 11 * 4);
        // The whole dialog fits a 1366 x 768 screen.
        EXPECT_EQ(dialog->GetScroller(), nullptr);
        fixtures::SaveScreenshot(dialog, "maze-creation");

        // Cell (1, 1) spans pixels 18..27: a click near its east wall opens that wall.
        const vl::PixelBuffer before = Shown(*dialog);
        // The walls are part of the cell's value, so opening one has to change it. Cell 1 starts
        // at 4 + 14 = 18, and x = 26 is one pixel short of its last column.
        const std::int32_t cell = gen.GetCell(1, 1);
        ClickPreview(*dialog, 26, 22, false);
        EXPECT_NE(gen.GetCell(1, 1), cell);
        EXPECT_NE(Shown(*dialog).rgb, before.rgb);

        // Ctrl+click on the Physical Walls page marks nothing; on the Lights page the cell turns green.
        ClickPreview(*dialog, 22, 22, true);
        EXPECT_TRUE(gen.PreferredSet(MAZE_FEATURE_LIGHT)->empty());
        FindControl<wxNotebook>(dialog, CDlgW8ParamsGenerateMaze::kIdcTabs)->SetSelection(2);
        PumpEvents(60);
        EXPECT_EQ(dialog->Model().Page(), 2);
        // Marking a cell as preferred must leave the walls alone, so the cells are kept for
        // comparison.
        const auto unmarked = gen.Cells();
        ClickPreview(*dialog, 22, 22, true);
        EXPECT_EQ(gen.Cells(), unmarked);
        EXPECT_EQ(*gen.PreferredSet(MAZE_FEATURE_LIGHT), (MazeCellSet{{1, 1}}));
        // Pixel (22, 22) is near the middle of the cell, clear of the walls, and shows the mark's
        // colour.
        EXPECT_EQ(Shown(*dialog).Get(22, 22), (vl::Rgb{0, 200, 0}));

        // A size change blocks clicks until the maze is generated again.
        TypeText(dialog, 1150, L"12");
        // The width field now says 12 while the maze still has 10 columns. The blocked click must
        // raise one message and leave the cells as they are.
        const auto cells = gen.Cells();
        ClickPreview(*dialog, 40, 40, false);
        ASSERT_EQ(boxes.shown.size(), 1u);
        // Just the opening words are compared, so the rest of the message may change freely.
        EXPECT_EQ(boxes.shown[0].text.substr(0, 25), L"Maze Structure parameters");
        EXPECT_EQ(gen.Cells(), cells);
        Click(dialog, CDlgW8ParamsGenerateMaze::kIdcRegenerate);
        EXPECT_EQ(gen.m_info.nWidth, 12);
        // The same click is accepted now: the message count stays at 1.
        ClickPreview(*dialog, 40, 40, false);
        EXPECT_EQ(boxes.shown.size(), 1u);

        // A part on a material the location lacks blocks Create.
        MazePartTexturing part = dialog->Model().Part(MAZE_PART_WALLS);
        // Index 9 is beyond the three names in kMaterials. The part is set through the model,
        // which takes it; the check comes at OK.
        part.nMaterial[2] = 9;
        dialog->Model().SetPart(MAZE_PART_WALLS, part);
        Click(dialog, vl::kIdcOk);
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1].text.substr(0, 20), L"One of the Texturing");
        EXPECT_FALSE(dialog->HasEnded());
        // 2 is the last valid index, so the next OK can pass.
        part.nMaterial[2] = 2;
        dialog->Model().SetPart(MAZE_PART_WALLS, part);

        TypeText(dialog, 1159, L"7.5");
        Click(dialog, 3008); // no ceiling
        Click(dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    // The wall height and the ceiling choice were only entered in controls; after OK they are
    // found in the generator.
    EXPECT_EQ(gen.m_locInfo.fWallHeight, 7.5f);
    EXPECT_EQ(gen.m_locInfo.bCreateCeiling, 0);
    EXPECT_EQ(gen.m_info.nWidth, 12);
}

TEST(DlgW8ParamsGenerateMaze, SaveAndLoadThroughTheFileDialogs) {
    const std::filesystem::path path =
        std::filesystem::path(fixtures::MakeTempFolder("maze-files")) / "first.vlmaze";
    // Records the save flag of each request, which proves both the number and the order of the
    // file dialogs.
    std::vector<bool> asked;
    // The asker belongs to the class, not to one dialog, and this one refers to local variables.
    // The previous one is therefore kept and put back before the test ends.
    auto previous = CDlgW8ParamsGenerateMaze::SetFileAsker(
        [&](bool save, const std::wstring&, const std::wstring& filters, const std::wstring& extension,
            const std::wstring&) {
            asked.push_back(save);
            EXPECT_EQ(extension, L"vlmaze");
            EXPECT_NE(filters.find(L"*.VLMAZE"), std::wstring::npos);
            return path.wstring();
        });
    CW8LocationMazeGen gen;
    Prepare(gen);
    MessageBoxScript boxes;
    std::vector<std::uint16_t> saved;
    CDlgW8ParamsGenerateMaze window(gen, kMaterials);
    fixtures::RunModal(window, [&] {
        CDlgW8ParamsGenerateMaze* dialog = &window;
        TypeText(dialog, 1157, L"8");
        Click(dialog, CDlgW8ParamsGenerateMaze::kIdcSaveMaze);
        ASSERT_TRUE(std::filesystem::exists(path));
        // Taken right after saving, as the reference for the load further down.
        saved = gen.Cells();
        // Another maze and other sizes, then the saved one again: the structure is clean at once.
        TypeText(dialog, 1162, L"77");
        Click(dialog, CDlgW8ParamsGenerateMaze::kIdcRegenerate);
        TypeText(dialog, 1157, L"3");
        // This edit is not followed by a regenerate, so the structure is stale when the load
        // starts. Loading has to bring back the height of 8 and clear that state.
        TypeText(dialog, 1151, L"20");
        Click(dialog, CDlgW8ParamsGenerateMaze::kIdcLoadMaze);
        EXPECT_EQ(gen.Cells(), saved);
        EXPECT_EQ(fixtures::TextOf(dialog, 1151), L"8");
        EXPECT_FALSE(dialog->Model().StructureChanged());
        Click(dialog, vl::kIdcOk);
    });
    CDlgW8ParamsGenerateMaze::SetFileAsker(previous);
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    EXPECT_TRUE(boxes.shown.empty());
    // The field held 3 just before the load, so 8 shows that the file carries the passage width as
    // well as the cells.
    EXPECT_EQ(gen.m_locInfo.fPassageWidth, 8.0f);
}

// The dialog's texts come from the string table: in German every group, option, button and choice is German.
TEST(DlgW8ParamsGenerateMaze, InGermanItsTextsAreGerman) {
    CLanguageManager german;
    // 1031 is the Windows language id for German. The language is set before the dialog is built.
    ASSERT_TRUE(german.SetLanguage(1031, {}));
    CW8LocationMazeGen gen;
    Prepare(gen);
    MessageBoxScript boxes;
    CDlgW8ParamsGenerateMaze window(gen, kMaterials);
    fixtures::RunModal(window, [&] {
        CDlgW8ParamsGenerateMaze* dialog = &window;
        EXPECT_EQ(dialog->GetTitle(), L"Labyrinth erstellen");
        EXPECT_EQ(fixtures::TextOf(dialog, 3009), L"Physische Wände erzeugen");
        EXPECT_EQ(fixtures::TextOf(dialog, 3020), L"Labyrinth an den Koordinaten (0, 0, 0) erzeugen");
        // The ampersand marks the keyboard shortcut letter and is part of the label text.
        EXPECT_EQ(fixtures::TextOf(dialog, 3005), L"Neu &erzeugen");
        EXPECT_EQ(fixtures::TextOf(dialog, vl::kIdcOk), L"Erstellen");
        EXPECT_EQ(fixtures::TextOf(dialog, CDlgW8ParamsGenerateMaze::kIdcSaveMaze),
                  L"Labyrinth speichern...");
        // wxItemContainer is a base of the list-like controls beside wxWindow, so a dynamic_cast
        // is needed to reach it from the window pointer. It yields null for other controls.
        auto* heights = dynamic_cast<wxItemContainer*>(FindControl(dialog, 3035));
        ASSERT_NE(heights, nullptr);
        ASSERT_EQ(heights->GetCount(), 3u);
        EXPECT_EQ(heights->GetString(1), L"In der Luft");
        // The longer German texts still leave the dialog narrower than a 1280 wide screen.
        EXPECT_LE(dialog->GetSizer()->GetMinSize().x, 1280);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(dialog, "maze-creation-german") << "\n";
        Click(dialog, vl::kIdcCancel);
    });
    // The dialog is never given this manager, so the language works through shared state. It is
    // dropped here because other tests compare English texts.
    german.Unload();
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(DlgW8ParamsGMTexturingInfo, ChancesAndFittedMultipliers) {
    MessageBoxScript boxes;
    MazePartTexturing part;
    // The fit value is a set of bits: 2 fits the vertical multiplier and 1 the horizontal one. A
    // fitted multiplier is worked out, so its field is disabled.
    part.btFit = 2;
    CDlgW8ParamsGMTexturingInfo dialog(part, MAZE_PART_WALLS, kMaterials);
    const int result = fixtures::RunModal(dialog, [&] {
        EXPECT_EQ(fixtures::TextOf(&dialog, CDlgW8ParamsGMTexturingInfo::kIdcPartName), L"Walls");
        // A new part uses material 1 in its first slot, the second name in kMaterials.
        EXPECT_EQ(fixtures::TextOf(&dialog, CDlgW8ParamsGMTexturingInfo::kIdcMaterial1), L"Cobbles");
        EXPECT_TRUE(FindControl(&dialog, CDlgW8ParamsGMTexturingInfo::kIdcMultiplierH)->IsEnabled());
        EXPECT_FALSE(FindControl(&dialog, CDlgW8ParamsGMTexturingInfo::kIdcMultiplierV)->IsEnabled());
        fixtures::SaveScreenshot(&dialog, "maze-part-texturing");
        // Three times 50 gives 150, which OK has to refuse.
        for (int id : {CDlgW8ParamsGMTexturingInfo::kIdcChance1, CDlgW8ParamsGMTexturingInfo::kIdcChance2,
                       CDlgW8ParamsGMTexturingInfo::kIdcChance3})
            TypeText(&dialog, id, L"50");
        Click(&dialog, vl::kIdcOk);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"The sum of chances is not 100.");
        // 356 would become 100 if cut down to the 8 bits of btChance (356 - 256). The sum must
        // therefore be checked before the values are narrowed.
        TypeText(&dialog, CDlgW8ParamsGMTexturingInfo::kIdcChance1, L"356");
        TypeText(&dialog, CDlgW8ParamsGMTexturingInfo::kIdcChance2, L"0");
        TypeText(&dialog, CDlgW8ParamsGMTexturingInfo::kIdcChance3, L"0");
        Click(&dialog, vl::kIdcOk);
        EXPECT_EQ(boxes.shown.size(), 2u);
        // The third chance is still 0 from the step before, so 80 + 20 reaches exactly 100.
        TypeText(&dialog, CDlgW8ParamsGMTexturingInfo::kIdcChance1, L"80");
        TypeText(&dialog, CDlgW8ParamsGMTexturingInfo::kIdcChance2, L"20");
        Click(&dialog, CDlgW8ParamsGMTexturingInfo::kIdcFitH);
        EXPECT_FALSE(FindControl(&dialog, CDlgW8ParamsGMTexturingInfo::kIdcMultiplierH)->IsEnabled());
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(dialog.Model().Result().btChance, (std::array<std::uint8_t, 3>{80, 20, 0}));
    // Clicking the horizontal fit added bit 1 to the initial 2.
    EXPECT_EQ(dialog.Model().Result().btFit, 3);
}

// On the demo game's courtyard: the part textures, the material picker of the part dialog, the door
// picker and the 3D preview of the door and of the demo chest pair.
TEST(DlgW8ParamsGenerateMaze, ObjectPreviewsPartTexturesAndPickers) {
    auto data = fixtures::OpenDemoGameStore("maze-previews", fixtures::DemoGame::W8);
    // The store belongs to data, so this reference is good only as long as data lives.
    CW8GameStore& store = *data->GetW8Store();
    // The door picker lists the locations of the application's game.
    SetAppGameData(data.get());
    // The application gets a bare pointer to data. The destructor resets it even when an ASSERT
    // leaves the test early, and since restore is declared after data it runs before data is
    // destroyed.
    struct Restore {
        ~Restore() { SetAppGameData(nullptr); }
    } restore;
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.Load(store, 0, kW8ReadLooseFirst));
    // The material picker below answers 1, so a second material has to exist.
    ASSERT_GE(pvl.Materials().size(), 2u);
    // Kept in the order of the level's materials, so that an index means the same in both lists.
    std::vector<std::wstring> names;
    for (const W8Material& m : pvl.Materials())
        names.push_back(vl::AnsiToWide(m.GetText(W8MaterialLayout::kName)));
    const std::string chests = fixtures::MakeTempFolder("maze-chest");
    // The model takes the chest as file paths, so the two generated models are written to disk
    // first.
    for (const wchar_t* file : {L"mazechestwooden_BODY.VLOBJ", L"mazechestwooden_LID.VLOBJ"}) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(BuildProgramModelFile(file, bytes));
        fixtures::WriteFile(chests + "/" + vl::WideToUtf8(file), bytes);
    }

    CW8LocationMazeGen gen;
    Prepare(gen);
    MessageBoxScript boxes;
    CDlgW8ParamsGenerateMaze window(gen, names);
    // The flag picks the half of the chest: false for the body, true for the lid.
    window.Model().SetChestPath(false, vl::Utf8ToWide(chests + "/mazechestwooden_BODY.VLOBJ"));
    window.Model().SetChestPath(true, vl::Utf8ToWide(chests + "/mazechestwooden_LID.VLOBJ"));
    window.Model().SetDoor(0, 0);
    std::vector<int> picks;
    MazeLocationView location;
    location.store = &store;
    location.pvl = &pvl;
    // Takes the place of the material picker: it notes the current material and answers with index
    // 1.
    location.pickMaterial = [&](wxWindow*, int current) {
        picks.push_back(current);
        return 1;
    };
    window.SetLocation(location);
    const int result = fixtures::RunModal(window, [&] {
        CDlgW8ParamsGenerateMaze* dialog = &window;
        // The first part is selected: its two first materials are shown.
        EXPECT_TRUE(dialog->TexturePreview(0)->GetBitmap().IsOk());
        // No 3D preview is built until a page that needs one is opened. The counter then tells
        // when a rebuild happens.
        EXPECT_EQ(dialog->Preview3DBuilds(), 0);

        // The part dialog picks material 1 for the first slot and shows its texture.
        auto modal = fixtures::WhenModal<CDlgW8ParamsGMTexturingInfo>([&](CDlgW8ParamsGMTexturingInfo& part) {
            EXPECT_TRUE(FindControl(&part, CDlgW8ParamsGMTexturingInfo::kIdcPick1)->IsEnabled());
            EXPECT_TRUE(part.TexturePreview(0)->GetBitmap().IsOk());
            Click(&part, CDlgW8ParamsGMTexturingInfo::kIdcPick1);
            EXPECT_EQ(fixtures::TextOf(&part, CDlgW8ParamsGMTexturingInfo::kIdcMaterial1), names[1]);
            Click(&part, vl::kIdcOk);
        });
        // Activating the row opens the part dialog, which the handler prepared above operates and
        // closes.
        auto* parts = FindControl<wxListCtrl>(dialog, CDlgW8ParamsGenerateMaze::kIdcParts);
        wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, parts->GetId());
        activate.m_itemIndex = 0;
        activate.SetEventObject(parts);
        // ProcessEvent returns after the part dialog has closed, so the picks and the model can be
        // checked on the next lines.
        parts->GetEventHandler()->ProcessEvent(activate);
        EXPECT_EQ(picks.size(), 1u);
        EXPECT_EQ(dialog->Model().Part(0).nMaterial[0], 1);

        // The Doors page shows the courtyard's door, fitted to the doorway; the picker keeps it.
        auto* tabs = FindControl<wxNotebook>(dialog, CDlgW8ParamsGenerateMaze::kIdcTabs);
        tabs->SetSelection(CDlgW8ParamsGenerateMaze::kPageDoors);
        PumpEvents(60);
        EXPECT_EQ(dialog->Preview3DBuilds(), 1);
        ASSERT_NE(dialog->RenderWindow(), nullptr);
        // Layer 17 holds the door as a single item; the chest further down uses layer 47.
        EXPECT_EQ(dialog->RenderWindow()->GetLayerItems(17)->size(), 1u);
        EXPECT_NE(fixtures::TextOf(dialog, CDlgW8ParamsGenerateMaze::kIdcDoorCaption).find(L" / door"),
                  std::wstring::npos)
            << vl::WideToUtf8(fixtures::TextOf(dialog, CDlgW8ParamsGenerateMaze::kIdcDoorCaption));
        // The picker is locked until door generation is switched on, although a door is already
        // set and shown.
        EXPECT_FALSE(FindControl(dialog, CDlgW8ParamsGenerateMaze::kIdcDoorPicker)->IsEnabled());
        Click(dialog, 3043); // "Generate Doors in Doorways"
        EXPECT_TRUE(FindControl(dialog, CDlgW8ParamsGenerateMaze::kIdcDoorPicker)->IsEnabled());
        auto picker = fixtures::WhenModal<CDlgW8SelectLocationEntity>([&](CDlgW8SelectLocationEntity& p) {
            // If OK is disabled the picker is cancelled instead, so that a failed expectation does
            // not leave the modal dialog open and the test waiting.
            const bool chosen = FindControl(&p, vl::kIdcOk)->IsEnabled();
            EXPECT_TRUE(chosen) << "the door is selected at first";
            Click(&p, chosen ? vl::kIdcOk : vl::kIdcCancel);
        });
        Click(dialog, CDlgW8ParamsGenerateMaze::kIdcDoorPicker);
        EXPECT_EQ(dialog->Model().GetDoor(), (std::pair<std::int32_t, std::int32_t>{0, 0}));
        // Confirming the picker rebuilds the preview even though the same door was chosen.
        EXPECT_EQ(dialog->Preview3DBuilds(), 2);

        // The Loots page shows the chest: body and lid.
        tabs->SetSelection(CDlgW8ParamsGenerateMaze::kPageLoots);
        PumpEvents(60);
        EXPECT_EQ(dialog->Preview3DBuilds(), 3);
        EXPECT_EQ(dialog->RenderWindow()->GetLayerItems(47)->size(), 2u);
        EXPECT_TRUE(FindControl(dialog, CDlgW8ParamsGenerateMaze::kIdcPreview3D)->IsShown());
        fixtures::SaveScreenshot(dialog, "maze-creation-chest");
        // The first page has no 3D object, so the preview window is hidden again.
        tabs->SetSelection(0);
        PumpEvents(60);
        EXPECT_FALSE(FindControl(dialog, CDlgW8ParamsGenerateMaze::kIdcPreview3D)->IsShown());
        Click(dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    // The material chosen in the nested dialog has travelled from the part dialog through the
    // model into the generator.
    EXPECT_EQ(gen.m_locInfo.parts[0].nMaterial[0], 1);
    EXPECT_EQ(gen.m_locInfo.nDoorObject, 0);
    EXPECT_TRUE(boxes.shown.empty());
}
