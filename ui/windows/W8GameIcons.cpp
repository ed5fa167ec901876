/*
 * Builds strips of icon cells from an installed reader and remembers them in one cache for the
 * whole program. ReadW8GameIcons takes cells from the cache or the reader, checks their shape and
 * draws badges into the gaps; the image list and bitmap functions build on its result, with
 * kW8IconMask as the background. Replacing the reader empties the cache.
 */
#include "ui/windows/W8GameIcons.h"

#include "ui/windows/SharedImageLists.h"

#include <wx/artprov.h>
#include <wx/statbmp.h>

#include <map>
#include <utility>

namespace {

struct IconCache {
    W8GameIconReader reader;
    // Lists are built each time a window opens; the game's files are read once per set of icons.
    std::map<std::wstring, W8GameIconCells> read;
};

IconCache& Cache() {
    static IconCache cache;
    return cache;
}

// Holds what the reader's result depends on, for example "16x16/6316160|a.sti#0" for the
// background 96, 96, 128. The badge letters are left out because badges are never cached.
std::wstring CacheKey(const std::vector<W8GameIcon>& icons, int width, int height, vl::Rgb background) {
    std::wstring key = std::to_wstring(width) + L'x' + std::to_wstring(height) + L'/' +
                       std::to_wstring((background.r << 16) | (background.g << 8) | background.b);
    for (const W8GameIcon& icon : icons)
        key += L'|' + icon.file + L'#' + std::to_wstring(icon.frame);
    return key;
}

const vl::Rgb kBadgeMask{255, 0, 255};

void PasteBadge(vl::PixelBuffer& strip, int left, int width, int height, const std::wstring& label,
                int index) {
    // The badge is a centred square of the shorter side: in a 32 x 16 cell it is 16 wide and
    // starts 8 pixels in.
    const int size = std::min(width, height);
    const vl::PixelBuffer badge = DrawBadgeIcon(label, index, size);
    const int x0 = left + (width - size) / 2, y0 = (height - size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (badge.Get(x, y) != kBadgeMask)
                strip.Set(x0 + x, y0 + y, badge.Get(x, y));
}

void Recolour(vl::PixelBuffer& pixels, W8IconRecolour recolour, vl::Rgb key) {
    if (recolour == W8IconRecolour::None)
        return;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const vl::Rgb c = pixels.Get(x, y);
            // Background pixels must keep the exact key colour, or they would no longer turn
            // transparent.
            if (c == key)
                continue;
            // The colour (200, 40, 10) becomes (200, 200, 10) with RedIntoGreen and (10, 40, 200)
            // with the swap.
            pixels.Set(x, y,
                       recolour == W8IconRecolour::RedIntoGreen ? vl::Rgb{c.r, c.r, c.b}
                                                                : vl::Rgb{c.b, c.g, c.r});
        }
}

} // namespace

void SetW8GameIconReader(W8GameIconReader reader) {
    IconCache& cache = Cache();
    cache.reader = std::move(reader);
    // A result stays cached even if pictures were missing from it, so a new reader has to start
    // with an empty cache.
    cache.read.clear();
}

W8GameIconCells ReadW8GameIcons(const std::vector<W8GameIcon>& icons, int width, int height,
                                vl::Rgb background) {
    IconCache& cache = Cache();
    W8GameIconCells cells;
    if (cache.reader) {
        const std::wstring key = CacheKey(icons, width, height, background);
        auto it = cache.read.find(key);
        if (it == cache.read.end())
            it = cache.read.emplace(key, cache.reader(icons, width, height, background)).first;
        // This is a copy, so the badges pasted below do not get into the cache.
        cells = it->second;
    }
    // Three icons in 16 x 16 cells need a 48 x 16 strip and three drawn flags. Any other shape,
    // including the empty cells left when there is no reader, is replaced by a blank strip in
    // which every icon gets a badge.
    if (cells.cellWidth <= 0 || cells.cellHeight <= 0 || cells.drawn.size() != icons.size() ||
        cells.strip.width != cells.cellWidth * int(icons.size()) || cells.strip.height != cells.cellHeight) {
        cells.cellWidth = width > 0 ? width : 16;
        cells.cellHeight = height > 0 ? height : 16;
        cells.strip = vl::PixelBuffer(cells.cellWidth * int(icons.size()), cells.cellHeight, background);
        cells.drawn.assign(icons.size(), false);
    }
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (!cells.drawn[i])
            PasteBadge(cells.strip, int(i) * cells.cellWidth, cells.cellWidth, cells.cellHeight,
                       icons[i].badge, int(i));
    return cells;
}

bool AddW8StiIconsToImageList(CImageList& list, const std::vector<W8GameIcon>& icons, int width, int height) {
    const W8GameIconCells cells = ReadW8GameIcons(icons, width, height, kW8IconMask);
    // The list takes the size of the cells, since the requested width and height may be -1.
    return list.Create(cells.cellWidth, cells.cellHeight) &&
           list.AddStrip(cells.strip, kW8IconMask) == int(icons.size());
}

wxBitmap LoadW8StiIcon(const W8GameIcon& icon, int width, int height, W8IconRecolour recolour) {
    W8GameIconCells cells = ReadW8GameIcons({icon}, width, height, kW8IconMask);
    // A badge keeps its own colours; only a picture from the game is recoloured.
    if (cells.drawn[0])
        Recolour(cells.strip, recolour, kW8IconMask);
    return vl::MakeMaskedBitmap(cells.strip, kW8IconMask);
}

wxWindow* MakeNoteIcon(wxWindow* parent, int id) {
    return new wxStaticBitmap(parent, id,
                              wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_OTHER, wxSize(16, 16)));
}
