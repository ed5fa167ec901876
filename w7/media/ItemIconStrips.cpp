/*
 * Builds the strips that item picture lists are cut from, either from the game's icon font or from
 * 128 separate bitmaps. Each builder clears out first, finds its files through ResolveGamePath and
 * sets the cell size and count along with the strip. The result is meant for use only when true is
 * returned.
 */
#include "w7/media/ItemIconStrips.h"

#include "app/GameData.h"
#include "media/MediaFiles.h"
#include "platform/GamePath.h"
#include "w7/media/BmpFile.h"
#include "w7/media/EgaFormats.h"
#include "w7/media/StoreMedia.h"
#include "w7/media/VgaFormats.h"

#include <algorithm>

std::wstring GetItemIconFontName(const CGameData& data) {
    if (data.IsW8())
        return {};
    return data.IsW6() ? L"\\wfont4.ega" : L"\\vcfont1.vga";
}

bool BuildItemIconStrip(const CGameData& data, int zoom, int margin, ItemIconStripImage& out,
                        std::wstring* error) {
    out = ItemIconStripImage{};
    const std::wstring name = GetItemIconFontName(data);
    if (name.empty())
        return MediaFail(error, L"Durereda 8 has no item icon font");
    std::filesystem::path path;
    MediaBytes file;
    // substr(1) drops the leading backslash, and the file is read only once its path has resolved.
    if (!vl::ResolveGamePath(vl::WidePath(data.GetGamePath()), name.substr(1), path, error) ||
        !ReadMediaFile(path, file, error))
        return false;
    // Clamped before both the drawing and the cell arithmetic, so the two use the same values:
    // zoom 2 and margin 1 give W6 cells of 8 * 2 + 2 * 1 = 18 pixels.
    zoom = std::max(zoom, 1);
    margin = std::max(margin, 0);
    const Palette palette = GetStorePalette(data);
    if (data.IsW6()) {
        out.count = CountEgaFontGlyphs(file, false);
        out.strip = BuildEgaIconStrip(file, margin, margin, zoom, false, palette);
        out.iconWidth = out.iconHeight = 8 * zoom + 2 * margin;
    } else {
        VgaFontHeader header;
        if (!ReadVgaFontHeader(file, VgaFontKind::Icons, header, error))
            return false;
        out.count = header.count;
        out.strip = BuildVgaIconStrip(file, margin, margin, zoom, palette);
        out.iconWidth = header.width * zoom + 2 * margin;
        out.iconHeight = header.height * zoom + 2 * margin;
    }
    // Checked after the fields are set, so on this failure out can still hold a cell size.
    if (out.strip.Empty() || out.count <= 0)
        return MediaFail(error, name.substr(1) + L" holds no icons");
    return true;
}

bool BuildGoldItemBitmapStrip(const CGameData& data, ItemIconStripImage& out, std::wstring* error) {
    out = ItemIconStripImage{};
    // The strip is 128 * 26 = 3328 pixels wide and starts as mask colour. It stays local until the
    // last bitmap is in, so an unreadable one leaves out empty.
    RgbImage strip(kGoldItemBitmapCount * kGoldItemBitmapCell, kGoldItemBitmapCell, kGoldItemBitmapMask);
    for (int i = 0; i < kGoldItemBitmapCount; ++i) {
        const std::wstring name = L"RES\\BITS\\ITEMS\\" + std::to_wstring(i) + L".bmp";
        std::filesystem::path path;
        RgbImage picture;
        if (!vl::ResolveGamePath(vl::WidePath(data.GetGamePath()), name, path, error))
            return false;
        if (!LoadBitmapFile(path, picture))
            return MediaFail(error, name + L" cannot be read");
        // Its last column and row fall into the next cell or outside, as the game's own lists have them.
        strip.Blit(picture, 1 + kGoldItemBitmapCell * i, 1);
    }
    out.strip = std::move(strip);
    out.iconWidth = out.iconHeight = kGoldItemBitmapCell;
    out.count = kGoldItemBitmapCount;
    return true;
}
