/*
 * Draws one game text with the game's own font and turns the result into a wxBitmap. An empty
 * bitmap means that there was no code, no font or nothing drawn, so callers should test it before
 * use.
 */
#include "w7/editors/windows/GameTextPicture.h"

#include "app/W7TextStore.h"
#include "w7/media/TextFontLoader.h"
#include "w7/media/TextRender.h"

#include <wx/image.h>

#include <cstring>

namespace {

// Every game other than W6 and W7 Gold is drawn as W7 Dos.
MediaGame MediaGameOf(GameKind game) {
    return game == GameKind::W6       ? MediaGame::W6
           : game == GameKind::W7Gold ? MediaGame::W7Gold
                                      : MediaGame::W7Dos;
}

} // namespace

wxBitmap RenderGameTextPicture(const CW7TextStore& store, std::uint16_t code, unsigned flags) {
    if (code == 0 || store.Font().Empty())
        return wxBitmap();
    const GameFont font = GameFontFromTextFont(store.Font());
    const GameTextStyle style{font, MediaGameOf(store.Game()), false};
    const RgbImage image = RenderTextRecord(store, code, flags, style, nullptr);
    if (image.Empty())
        return wxBitmap();
    wxImage converted(image.Width(), image.Height(), false);
    // Both sides hold three bytes per pixel without row padding, so 100 by 20 pixels take 6000
    // bytes. The copy fills the whole image, which is why it was created uncleared.
    std::memcpy(converted.GetData(), image.Rgb().data(), image.Rgb().size());
    return wxBitmap(converted);
}
