#pragma once
// What the maze dialogs see of the location the maze is designed for: its game (for textures and other
// locations), its level file (materials, objects, level number) and the material picker the opener brings.
// Without a location the texture previews stay empty and the pickers are off.

#include <functional>

class CW8GameStore;
class CW8LevelPVL;
class wxBitmap;
class wxWindow;

// Picks one of the location's materials: the chosen index, or -1 when cancelled.
using MazeMaterialPicker = std::function<int(wxWindow* owner, int current)>;

struct MazeLocationView {
    CW8GameStore* store = nullptr;
    const CW8LevelPVL* pvl = nullptr;
    MazeMaterialPicker pickMaterial;

    bool IsKnown() const { return store && pvl; }
    int Level() const;
    // The first texture of the location's material, as the location's bitmaps folder holds it; a null
    // bitmap for a negative or unknown index or a texture that cannot be read.
    wxBitmap MaterialTexture(int index) const;
};
