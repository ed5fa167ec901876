#include "main_windows/windows/ImageFileCommand.h"

#include "app/GameData.h"
#include "app/MainMenuLayout.h"
#include "browsers/windows/ItemImageLists.h"
#include "main_windows/windows/GameImageLists.h"
#include "w7/media/windows/DlgW7EditPicFile.h"

namespace {

const ImageFileCommand* CommandOf(const CGameData& data, int id, const wchar_t** file, int* kind) {
    const ImageFileCommand* command = data.IsW6W7() ? FindImageFileCommand(id) : nullptr;
    if (!command)
        return nullptr;
    *file = data.IsW6() ? command->w6File : command->w7File;
    *kind = data.IsW6() ? command->w6Kind : command->w7Kind;
    return *file ? command : nullptr;
}

} // namespace

bool IsImageFileCommandAvailable(const CGameData& data, int id) {
    const wchar_t* file = nullptr;
    int kind = 0;
    return CommandOf(data, id, &file, &kind) != nullptr;
}

bool RunImageFileCommand(wxWindow* parent, CGameData& data, int id) {
    const wchar_t* file = nullptr;
    int kind = 0;
    const ImageFileCommand* command = CommandOf(data, id, &file, &kind);
    if (!command)
        return false;
    // The fonts are drawn in two colours: the game's ink on black.
    const int ink = data.IsW6() ? 1 : 84;
    if (!RunImageFileEditor(parent, kind, 0, file, command->scale, command->fontColours, ink, 0))
        return true;
    switch (id) {
    case 32787: // item icons
    case 32797: // hand icons
        UpdateItemImageLists();
        break;
    case 32796: // condition icons: also the symbols of the lists
        UpdateItemImageLists();
        ReloadGameIconLists(data);
        break;
    case 32815: // W6 miscellaneous icons 1: the symbols and the message font's marks
        ReloadGameIconLists(data);
        data.ReloadTextFonts();
        break;
    case 32792: // message fonts
    case 32816:
    case 32971:
        data.ReloadTextFonts();
        break;
    default:
        break;
    }
    return true;
}
