/*
 * Connects the loaded game to the shared pickers through callbacks. One callback builds a picture
 * strip whenever an item image list is cut, another draws single item icons from the natural-size
 * list, and a codec pair converts strings in both directions. The strip and codec callbacks hold
 * data by reference and ask it for the game kind or language when they run, not when they are
 * installed.
 */
#include "w7/editors/windows/W7PickerSources.h"

#include "app/GameData.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/ItemImageLists.h"
#include "media/Palette.h"
#include "platform/windows/Bitmaps.h"
#include "w7/media/CharacterTables.h"
#include "w7/media/ItemIconStrips.h"

namespace {

// The zoom and margin of the icon font's pictures in lists A and B of each game; W7 Gold makes its list B
// from its own large bitmaps instead.
struct ItemIconLook {
    int zoom, margin;
};
ItemIconLook LookOf(const CGameData& data, int list) {
    if (list == kNaturalItemIcons)
        return {1, 0};
    if (data.IsW6())
        return list == 0 ? ItemIconLook{2, 0} : ItemIconLook{3, 1};
    if (data.IsW7Gold())
        return {1, 1};
    return list == 0 ? ItemIconLook{1, 2} : ItemIconLook{2, 1};
}

} // namespace

void InstallW7ItemImageLists(CGameData& data) {
    SetItemIconStripSource([&data](int list, ItemIconStrip& strip) {
        ItemIconStripImage image;
        Colour mask = kItemIconMask;
        // Only list 1 of W7 Gold takes this branch, and its bitmaps bring their own mask colour.
        // If either builder fails, the callback returns false before it has touched strip.
        if (list == 1 && data.IsW7Gold()) {
            if (!BuildGoldItemBitmapStrip(data, image))
                return false;
            mask = kGoldItemBitmapMask;
        } else {
            const ItemIconLook look = LookOf(data, list);
            if (!BuildItemIconStrip(data, look.zoom, look.margin, image))
                return false;
        }
        strip.pixels = vl::PixelBuffer(image.strip.Width(), image.strip.Height());
        strip.pixels.rgb = image.strip.Rgb();
        strip.iconWidth = image.iconWidth;
        strip.iconHeight = image.iconHeight;
        strip.mask = vl::Rgb{mask.r, mask.g, mask.b};
        return true;
    });
    // Must follow the registration above, since this first build already goes through the new
    // source.
    UpdateItemImageLists();
    data.Services().itemIcon = [](int picture) {
        // The list is looked up at every call instead of being kept, so icons come from the
        // current list after a rebuild. Without a list, or with a picture past its end, the result
        // is an empty bitmap.
        CImageList* list = GetNaturalItemIconList();
        return list && picture < list->GetImageCount() ? list->GetBitmap(picture) : wxBitmap();
    };
}

void InstallW7GameStringCodec(CGameData& data) {
    GameStringCodec codec;
    codec.toText = [&data](const std::string& stored) {
        return GameStringToText(stored, data.GetGameLanguage());
    };
    // The table gives the font position of the German letters; the game stores their high-byte form.
    codec.toStored = [&data](const std::wstring& text) {
        const int language = data.GetGameLanguage();
        std::string stored = WideToGameString(text, language);
        // Replaces byte for byte, so the length from WideToGameString stays the same. It has to
        // run after that conversion, because it works on font positions and not on characters.
        for (char& c : stored)
            c = char(GermanGlyphToHighByte(std::uint8_t(c), language));
        return stored;
    };
    data.Services().gameStringCodec = std::move(codec);
}

void InstallW7PickerSources(CGameData& data) {
    InstallW7ItemImageLists(data);
    InstallW7GameStringCodec(data);
}

void UninstallW7PickerSources() {
    // Clears the strip source only; the icon and codec callbacks remain in the services of the
    // data they were installed into.
    SetItemIconStripSource(nullptr);
}
