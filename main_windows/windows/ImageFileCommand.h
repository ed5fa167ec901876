#pragma once
// The W6/W7 window's Image Editors commands: each opens the image-file editor on one file of the open game
// and, when the file was changed, rebuilds what the program drew from it (item icons, symbols, the message
// font).

class CGameData;
class wxWindow;

// False when id is no image-file command of this game (the other game's files are not offered).
bool IsImageFileCommandAvailable(const CGameData& data, int id);
bool RunImageFileCommand(wxWindow* parent, CGameData& data, int id);
