#include "w7/media/ItemIconStrips.h"

#include "app/GameData.h"
#include "platform/GamePath.h"
#include "w7/media/EgaFormats.h"
#include "w7/media/MediaFiles.h"
#include "w7/media/StoreMedia.h"
#include "w7/media/VgaFormats.h"

#include <algorithm>

std::wstring GetItemIconFontName(const CGameData& data) {
    if (data.IsW8())
        return {};
    return data.IsW6() ? L"\\wfont4.ega" : L"\\vcfont1.vga";
}

bool BuildItemIconStrip(const CGameData& data, int zoom, ItemIconStripImage& out, std::wstring* error) {
    out = ItemIconStripImage{};
    const std::wstring name = GetItemIconFontName(data);
    if (name.empty())
        return MediaFail(error, L"Durereda 8 has no item icon font");
    std::filesystem::path path;
    MediaBytes file;
    if (!vl::ResolveGamePath(vl::WidePath(data.GetGamePath()), name.substr(1), path, error) ||
        !ReadMediaFile(path, file, error))
        return false;
    zoom = std::max(zoom, 1);
    const Palette palette = GetStorePalette(data);
    if (data.IsW6()) {
        out.count = CountEgaFontGlyphs(file, false);
        out.strip = BuildEgaIconStrip(file, 0, 0, zoom, false, palette);
        out.iconWidth = out.iconHeight = 8 * zoom;
    } else {
        VgaFontHeader header;
        if (!ReadVgaFontHeader(file, VgaFontKind::Icons, header, error))
            return false;
        out.count = header.count;
        out.strip = BuildVgaIconStrip(file, 0, 0, zoom, palette);
        out.iconWidth = header.width * zoom;
        out.iconHeight = header.height * zoom;
    }
    if (out.strip.Empty() || out.count <= 0)
        return MediaFail(error, name.substr(1) + L" holds no icons");
    return true;
}
