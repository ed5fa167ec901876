#include "w7/editors/windows/W7PickerSources.h"

#include "app/GameData.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/ItemImageLists.h"
#include "platform/windows/Bitmaps.h"
#include "w7/media/CharacterTables.h"
#include "w7/media/ItemIconStrips.h"
#include "w7/media/Palette.h"

void InstallW7ItemImageLists(CGameData& data) {
    SetItemIconStripSource([&data](int zoom, ItemIconStrip& strip) {
        ItemIconStripImage image;
        if (!BuildItemIconStrip(data, zoom, image))
            return false;
        strip.pixels = vl::PixelBuffer(image.strip.Width(), image.strip.Height());
        strip.pixels.rgb = image.strip.Rgb();
        strip.iconWidth = image.iconWidth;
        strip.iconHeight = image.iconHeight;
        strip.mask = vl::Rgb{kItemIconMask.r, kItemIconMask.g, kItemIconMask.b};
        return true;
    });
    UpdateItemImageLists();
    data.Services().itemIcon = [](int picture) {
        CImageList* list = GetItemImageList(0);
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
    SetItemIconStripSource(nullptr);
}
