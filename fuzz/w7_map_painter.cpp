// Draws maps made of arbitrary bytes: both parts of a W6 or W7 map, the painter's style, options, range,
// centring, explored cells, mapping level and saved map changes all come from the input. Whatever the
// bytes, drawing stays inside the picture and the tile set, and the hit test answers for any pixel.

#include "w7/maps/W7MapPainter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    int Signed() { return std::int8_t(Byte()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const std::uint8_t head = in.Byte();
    const MediaGame game = head % 3 == 0   ? MediaGame::W6
                           : head % 3 == 1 ? MediaGame::W7Dos
                                           : MediaGame::W7Gold;
    const W7Layout layout = IsW6(game) ? W7Layout::W6 : W7Layout::W7;
    const W7MapDims& dims = GetMapDims(layout);
    static const W7MapTileSet kTiles[3] = {W7MapTileSet(MediaGame::W6), W7MapTileSet(MediaGame::W7Dos),
                                           W7MapTileSet(MediaGame::W7Gold)};

    // The settings first, so that short inputs still vary them; the map parts take what is left.
    const int mapIndex = in.Byte() % 40 - 2;
    const int styles[] = {1, 2, 4, 3};
    const int style = styles[in.Byte() % 4];
    const std::uint32_t low = std::uint32_t(in.Byte()) * 0x01010101u ^ in.Byte();
    const std::uint32_t high = std::uint32_t(in.Byte()) << 8 | in.Byte();
    const unsigned options = unsigned(in.Byte()) | unsigned(in.Byte() & 3) << 8;
    const int first = in.Signed() % 18, end = in.Signed() % 18;
    const std::uint8_t extras = in.Byte();

    std::vector<std::uint8_t> a(std::size_t(dims.partASize)), b(std::size_t(dims.partBSize));
    for (auto& byte : a)
        byte = in.Byte();
    for (auto& byte : b)
        byte = in.Byte();
    std::vector<std::uint8_t> changes;
    while (in.at < in.size && changes.size() < 600)
        changes.push_back(in.Byte());

    W7Map map(layout);
    map.Load(a.data(), b.data(), mapIndex, false);
    W7MapPainter painter(kTiles[int(game)]);
    painter.SetMap(&map, mapIndex);
    painter.SetStyle(style);
    painter.SetOptions(low, high, options);
    painter.SetQuadrantRange(first, end);
    painter.showQuadrantNumbers = extras & 1;
    painter.selectedQuadrant = (extras >> 1) % 20 - 2;
    painter.SetPartyPosition(extras % 17, extras % 9, (extras >> 3) % 9, 0, extras % 6);
    painter.itemIconList = {{extras % 16, extras % 8, (extras >> 2) % 8, extras}};
    if (extras & 2) {
        painter.exploredCells.assign(changes.begin(), changes.begin() + std::ptrdiff_t(changes.size() / 2));
        painter.mappingLevel = extras % 40 - 1;
    }
    if (extras & 4) {
        painter.fixedWidth = extras % 30;
        painter.fixedHeight = (extras >> 3) % 30;
        painter.centreQuadrant = extras % 17;
        painter.centreX = extras % 9;
        painter.centreY = (extras >> 4) % 9;
    }
    painter.mapChanges = changes.data();
    painter.mapChangeCount = changes.size() / 6;

    RgbImage out;
    if (painter.Render(out)) {
        int x = 0, y = 0;
        painter.HitTest(out.Width() / 2, out.Height() / 2, x, y);
        painter.HitTest(-1, out.Height() + 5, x, y);
    }
    return 0;
}
