/*
 * Lays out a grid of picture buttons round the game's title picture and turns the commands of the
 * buttons and the menu into editor windows and dialogs. The constructor makes the menu bar and
 * then the controls; the buttons must exist before their pictures are set, because they are looked
 * up by id. A command goes through the window's own cases, then the image file commands, then the
 * base class, and the availability test asks the same three sources. The game data is fetched
 * again at each use, and each use copes with no game being loaded.
 */
#include "main_windows/windows/DlgMainW7.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "main_windows/windows/GameImageLists.h"
#include "main_windows/windows/ImageFileCommand.h"
#include "main_windows/windows/MainWindowPictures.h"
#include "resources/StringIds.h"
#include "ui/ImageViewerLayout.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/SXButton.h"
#include "w7/editors/windows/DlgW7EditGameInfo.h"
#include "w7/editors/windows/DlgW7EditIncident.h"
#include "w7/editors/windows/DlgW7EditItem.h"
#include "w7/editors/windows/DlgW7EditLoot.h"
#include "w7/editors/windows/DlgW7EditMonster.h"
#include "w7/editors/windows/DlgW7EditSpell.h"
#include "w7/editors/windows/DlgW7EditText.h"
#include "w7/editors/windows/DlgW7ListSpells.h"
#include "w7/editors/windows/DlgW7SelectDataToDelete.h"
#include "w7/editors/windows/DlgW7ViewGameCalculations.h"
#include "w7/maps/windows/DlgW7EditMap.h"
#include "w7/media/windows/DlgW7EditPicture.h"
#include "w7/programs/ProgramGame.h"
#include "w7/programs/windows/DlgW7ViewPatches.h"
#include "w7/saves/windows/DlgW7ViewSaveFile.h"

#include <wx/gbsizer.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <chrono>

namespace {

// The caption of the window's n-th button.
std::wstring Caption(int n) {
    // All captions are parts of one string resource, counted from 0, so the numbers used in
    // CreateControls depend on the order of the parts there.
    return LoadResStringPart(kIdsMainW7Buttons, n);
}

// Takes the next random number modulo the number of choices: with {3, 4} and a random 7, 7 % 2 is
// 1 and the result is 4. The list must not be empty, as that would divide by zero.
int Pick(vl::MsvcRand& rand, std::initializer_list<int> choices) {
    return *(choices.begin() + rand.Next() % int(choices.size()));
}

// A missing button, a window of another class or a bitmap that failed to load leaves everything as
// it was, so callers need not check whether the game has the picture.
void SetPicture(wxWindow* window, int id, const wxBitmap& bitmap) {
    auto* button = dynamic_cast<CSXButton*>(window->FindWindow(id));
    if (button && bitmap.IsOk())
        button->SetImageBitmap(bitmap, bitmap.GetWidth(), bitmap.GetHeight());
}

} // namespace

// The menu is built from the kind of the loaded game before the window exists; with no game loaded
// it falls back to the W7 DOS menu.
CDlgMainW7::CDlgMainW7()
    : CMainWindowBase(L"VLMainW7",
                      BuildW7MainMenu(GetGameData() ? GetGameData()->GetGameKind() : GameKind::W7Dos)) {
    CreateMenuBar();
    CreateControls();
}

void CDlgMainW7::CreateControls() {
    using namespace MainCommand;
    auto* panel = new wxPanel(this);
    // Sizes are given in dialog units and converted, so the grid grows with the font of the panel.
    const wxSize cell = panel->ConvertDialogToPixels(wxSize(96, 38));
    const int gap = panel->ConvertDialogToPixels(wxSize(4, 4)).x;
    auto* grid = new wxGridBagSizer(gap, gap);

    m_picture = new CImageViewer(panel, kIdPicture);
    m_picture->m_uFlags = IVF_FITWIDTH | IVF_FITHEIGHT;
    // Three cells wide with the two gaps between them, and two cells high with one gap: with cells
    // of 100 by 40 and a gap of 5 that is 310 by 85. It fills grid row 0 alone, which makes that
    // row double height, and the monster button beside it expands to match.
    m_picture->SetMinSize(wxSize(3 * cell.x + 2 * gap, 2 * cell.y + gap));
    grid->Add(m_picture, wxGBPosition(0, 0), wxGBSpan(1, 3), wxALIGN_CENTER);

    // A button spanning two rows gets the height of two cells plus the gap between them, so it
    // lines up with two single buttons stacked next to it. Any span other than 1 is sized as two
    // rows.
    auto add = [&](int id, const wxString& caption, int command, int row, int column, int rows = 1) {
        CSXButton* button = AddButton(panel, id, caption, command);
        button->SetMinSize(rows == 1 ? cell : wxSize(cell.x, 2 * cell.y + gap));
        grid->Add(button, wxGBPosition(row, column), wxGBSpan(rows, 1), wxEXPAND);
        return button;
    };
    add(kIdMonsterEditor, Caption(0), kMonsterEditor, 0, 3);
    add(kIdItemEditor, Caption(1), kItemEditor, 1, 0);
    add(kIdMapEditor, Caption(2), kMapEditor, 1, 1);
    add(kIdItemList, Caption(3), kItemList, 1, 2);
    // The About button has no caption and takes no caption number, so the numbering goes on with 4
    // at the next button.
    add(kIdAbout, wxString(), kAbout, 1, 3);
    add(kIdTextEditor, Caption(4), kTextEditor, 2, 0);
    add(kIdIncidentEditor, Caption(5), kIncidentEditor, 2, 1);
    add(kIdMonsterList, Caption(6), kMonsterList, 2, 2);
    add(kIdSpellList, Caption(7), kSpellList, 2, 3);
    // This button and the next two cover rows 3 and 4, while the last column fills the same rows
    // with two single buttons.
    add(kIdLootEditor, Caption(8), kLootEditor, 3, 0, 2);
    add(kIdSpellEditor, Caption(9), kW7SpellEditor, 3, 1, 2);
    // The id doubles as the command here. OnCommand has no case for it, so it goes on to the image
    // file commands and the base class.
    add(kIdSave, Caption(10), kIdSave, 3, 2, 2);
    add(kIdSavedFilesViewer, Caption(11), kSaveFilesViewer, 3, 3);
    add(kIdPicEditor, Caption(12), kPictureEditor, 4, 3);

    // The picture sits as far from the buttons as from the top of the window.
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL, 2 * gap);
    panel->SetSizer(outer);
    SetButtonPictures();
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    // Fits the frame to the smallest size the grid needs and also makes that the frame's minimum
    // size.
    SetSizerAndFit(frameSizer);
}

// Chooses a picture for the viewer and the buttons from the loaded game, with different picture
// numbers for W6, W7 Gold and W7 DOS. Without a game nothing is set and the buttons keep their
// captions only.
void CDlgMainW7::SetButtonPictures() {
    CGameData* data = GetGameData();
    if (!data)
        return;
    CW7PictureSource pictures(*data);
    // One generator, seeded from the clock, serves all the picks below, so the random pictures can
    // differ each time the window is opened.
    vl::MsvcRand rand(std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    const Colour face = ButtonFaceColour();
    const bool w6 = data->IsW6();
    const bool gold = data->IsW7Gold();

    wxBitmap game = w6 ? pictures.W6TitleScreen() : pictures.Picture(63, 0, 2, kPictureBackground);
    if (game.IsOk())
        m_picture->SetBitmap(game);

    // The buttons are children of the same panel as the picture, so that panel is where they are
    // looked up.
    wxWindow* panel = m_picture->GetParent();
    SetPicture(panel, kIdItemList,
               w6 ? pictures.Picture(7, Pick(rand, {3, 4}), 1, face) : pictures.Picture(4, 2, 1, face));
    SetPicture(panel, kIdLootEditor,
               w6 ? pictures.Picture(7, Pick(rand, {0, 1, 2}), 1, face)
                  : pictures.LootChest(Pick(rand, {1, 2, 3}), face));
    SetPicture(panel, kIdSpellEditor,
               w6 ? pictures.Picture(4, Pick(rand, {1, 2, 4, 5, 10, 11}), 1, face)
                  : pictures.Picture(9, Pick(rand, {2, 3, 37, 38, 39, 42, 46, 55}), 1, face));
    // W6 is tested before Gold, so the last branch is reached only by a game that is neither, the
    // DOS edition of W7.
    SetPicture(panel, kIdSave,
               w6     ? pictures.Picture(55, Pick(rand, {0, 1, 2, 3}), 1, face)
               : gold ? pictures.Picture(55, 0, 1, face)
                      : pictures.Composite(70, {0, 4}, face));
    SetPicture(panel, kIdIncidentEditor,
               w6 ? pictures.Picture(53, 17, 1, face) : pictures.Picture(68, Pick(rand, {0, 1, 2}), 1, face));
    SetPicture(panel, kIdPicEditor,
               w6     ? pictures.Picture(2, 1, 1, face)
               : gold ? pictures.Picture(7, 1, 2, face)
                      : pictures.PictureFile(L"video10.pic", 4, 1, face));
    SetPicture(panel, kIdSavedFilesViewer,
               w6 ? pictures.Picture(1, 2, 1, face) : pictures.Picture(11, 1, 1, face));
    SetPicture(panel, kIdMonsterEditor, pictures.RandomMonster(rand, face));
    // The About button carries a picture only; the program's own help sign stands in for the game's.
    if (auto* about = dynamic_cast<CSXButton*>(panel->FindWindow(kIdAbout)))
        about->SetImageBitmap(MakeShellIcon(ShellIcon::Help), 32, 32);
}

// An id with its own case in OnCommand must be listed here too, and the two sets agree now. The
// game data is tested before it is dereferenced for the image file commands.
bool CDlgMainW7::IsCommandAvailable(int id) const {
    return id == MainCommand::kW7CheckAndFix || id == MainCommand::kItemEditor ||
           id == MainCommand::kLootEditor || id == MainCommand::kMonsterEditor ||
           id == MainCommand::kW7SpellEditor || id == MainCommand::kIncidentEditor ||
           id == MainCommand::kTextEditor || id == MainCommand::kClearGameData ||
           id == MainCommand::kSpellList || id == MainCommand::kGameInfo ||
           id == MainCommand::kGameCalculations || id == MainCommand::kPatches ||
           id == MainCommand::kMapEditor || id == MainCommand::kSaveFilesViewer ||
           id == MainCommand::kPictureEditor || id == MainCommand::kPicFilesEditor ||
           (GetGameData() && IsImageFileCommandAvailable(*GetGameData(), id)) ||
           CMainWindowBase::IsCommandAvailable(id);
}

// Returns true once a command is dealt with; other ids get the answer of the base class.
bool CDlgMainW7::OnCommand(int id) {
    switch (id) {
    case MainCommand::kW7CheckAndFix:
        RunCheckAndFix();
        return true;
    case MainCommand::kItemEditor:
        // Each use opens another editor on item 0; it deletes itself when closed.
        OpenItemEditor(nullptr);
        return true;
    case MainCommand::kMapEditor:
        // Modeless at the map last chosen; it deletes itself when closed.
        OpenMapEditor(nullptr);
        return true;
    case MainCommand::kLootEditor:
        OpenLootEditor(nullptr);
        return true;
    case MainCommand::kMonsterEditor:
        OpenMonsterEditor(nullptr);
        return true;
    case MainCommand::kW7SpellEditor:
        OpenSpellEditor(nullptr);
        return true;
    case MainCommand::kIncidentEditor:
        OpenIncidentEditor(nullptr);
        return true;
    case MainCommand::kTextEditor:
        // Every use opens another editor; each deletes itself when closed.
        OpenTextEditor(nullptr);
        return true;
    case MainCommand::kPictureEditor:
    case MainCommand::kPicFilesEditor:
        // Both open the picture editor of the game; each use another one, deleted when closed.
        OpenPictureEditor(nullptr);
        return true;
    case MainCommand::kSpellList:
        // Every use opens another list; each deletes itself when closed.
        (new CDlgW7ListSpells(nullptr))->CreateModeless();
        return true;
    case MainCommand::kGameInfo:
        RunGameInfoViewer(this);
        return true;
    case MainCommand::kGameCalculations:
        RunGameCalculationsDialog(this);
        return true;
    case MainCommand::kClearGameData:
        // Without a game nothing happens, yet the command still counts as handled and does not go
        // on to the base class.
        if (CGameData* data = GetGameData())
            RunClearGameDataCommand(this, *data);
        return true;
    case MainCommand::kPatches:
        OpenPatchManager();
        return true;
    case MainCommand::kSaveFilesViewer:
        // Every use opens one more viewer; each deletes itself when closed.
        OpenSaveFileViewer(this);
        return true;
    default:
        // RunImageFileCommand returns false for a command it does not take, and that id then falls
        // through to the base class.
        if (CGameData* data = GetGameData(); data && RunImageFileCommand(this, *data, id))
            return true;
        break;
    }
    return CMainWindowBase::OnCommand(id);
}

// Passes the patch dialog the kind of the loaded game, asking for W6 first, then Gold, with DOS as
// the remainder. The callback keeps the plain data pointer, so the game must stay loaded while the
// dialog is open; the dialog is modal and ends with this method.
void CDlgMainW7::OpenPatchManager() {
    CGameData* data = GetGameData();
    if (!data)
        return;
    const int kind = data->IsW6() ? kGameW6 : data->IsW7Gold() ? kGameW7Gold : kGameW7Dos;
    CDlgW7ViewPatches dialog(kind, this, [data] { ReloadGameIconLists(*data); });
    dialog.DoModal();
}
