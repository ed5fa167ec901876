/*
 * Gives the maze dialogs a material's texture as a ready bitmap: the index is checked against the
 * level's material list, the texture is loaded from that level's bitmaps folder, then converted
 * for display.
 */
#include "w8/geometry/windows/MazeLocationView.h"

#include "platform/windows/Bitmaps.h"
#include "render/TextureLookup.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"

#include <wx/bitmap.h>

namespace {
// Location materials are terrain materials: their textures lie in the level's bitmaps folder.
} // namespace

int MazeLocationView::Level() const {
    return pvl ? pvl->GetLevelId() : -1;
}

wxBitmap MazeLocationView::MaterialTexture(int index) const {
    // IsKnown comes first because the size test already dereferences pvl, and the load below uses
    // store.
    if (!IsKnown() || index < 0 || std::size_t(index) >= pvl->Materials().size())
        return wxBitmap();
    FreeImageBitmap texture;
    if (!LoadMaterialTexture(texture, store, kW8KindTerrainMesh, pvl->Materials()[std::size_t(index)],
                             BuildLevelBitmapsPath(Level())) ||
        !texture.HasImage())
        return wxBitmap();
    // GetDisplayPixels is read only after this conversion has prepared the display form.
    texture.ConvertForDisplay(false, vl::Rgb{0, 0, 0});
    return vl::MakeBitmap(texture.GetDisplayPixels());
}
