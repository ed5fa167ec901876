// The map painter draws into a picture with every tile of the set a solid colour of its own, so a probe
// pixel tells which tile (or wall picture) landed where.

#include "w7/maps/W7MapPainter.h"
#include "platform/ByteOrder.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "w7/maps/CellPictures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::FixtureEvent;
using Positions = std::vector<std::pair<int, int>>;

// Renders small fixture maps and reads single pixels back. Each tile i is filled with
// TileColour(i), whose first component is the tile index, so a pixel compared with TileColour(n)
// proves that tile n was drawn there. Painting joins such a tile set, a loaded map and a painter
// at style 4. A test edits the map or the painter's public fields, picks event kinds with
// SetKinds, renders a range of quadrants and checks the Probe points. Map and painter live through
// the whole test, so a later render still sees earlier edits unless the test undoes them.
Colour TileColour(int tile) {
    return MakeColour(tile, 200, 100);
}
// The value-initialised colour, expected wherever nothing was drawn, such as a wall strip without
// a wall.
constexpr Colour kBlack{};

// Places the quadrants four to a row in steps of 8 cells, so quadrant 5 starts at (8, 8). Other
// tests rely on quadrant 1 touching quadrant 0 on its east side.
Positions Grid(int quadrants) {
    Positions p;
    for (int q = 0; q < quadrants; ++q)
        p.push_back({(q % 4) * 8, (q / 4) * 8});
    return p;
}

W7MapTileSet ColouredTiles(MediaGame game) {
    W7MapTileSet tiles(game);
    // Solid tiles make the result independent of where inside a symbol the probe falls.
    for (int i = 0; i < tiles.Count(); ++i)
        tiles.SetTile(i, RgbImage(32, 32, TileColour(i)));
    return tiles;
}

W7Map MakeMap(bool w6, int index, const std::vector<FixtureEvent>& events = {}, Positions positions = {}) {
    // An empty list stands for the regular grid: 12 quadrants for W6, 16 for W7.
    if (positions.empty())
        positions = Grid(w6 ? 12 : 16);
    auto a = fixtures::BuildMapPartA(w6, positions);
    auto b = fixtures::BuildMapPartB(w6, events);
    W7Map map(w6 ? W7Layout::W6 : W7Layout::W7);
    std::wstring error;
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot be used in
    // a function that returns a map. The buffers a and b end with this function, so the callers
    // need a map that no longer depends on them.
    EXPECT_TRUE(map.Load(a.data(), b.data(), index, false, &error));
    return map;
}

// Probe points of cell (k, j) of a lone quadrant, DOS style 4 (pitch 30, symbols 28 at +4).
struct Probe {
    // The symbol starts at +4 and is 28 wide, so +18 is its middle: column 2 gives 2 * 30 + 18 =
    // 78.
    static int CentreX(int k) { return k * 30 + 18; }
    // Row 0 of the map is at the bottom of the picture, hence H - 1 - j. With H = 8, row 0 gives y
    // = 228 and row 7 gives y = 18. H is the number of rows in the drawn layout, so a picture of
    // the whole map must pass its own height.
    static int CentreY(int j, int H = 8) { return (H - 1 - j) * 30 + 18; }
    // +3 is the last pixel before the symbol area, inside the wall strip above the cell: row 3
    // gives 4 * 30 + 3 = 123.
    static int NorthWallY(int j, int H = 8) { return (H - 1 - j) * 30 + 3; }
    // The east wall of column k lies in the strip just before column k + 1: column 2 gives 93.
    static int EastWallX(int k) { return (k + 1) * 30 + 3; }
};

// Searches a whole rectangle, for drawings such as digits whose exact pixels the test does not
// want to fix. Contains is asked before At, so a rectangle that reaches over the picture's edge is
// allowed.
bool HasColour(const RgbImage& image, int left, int top, int width, int height, Colour colour) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (image.Contains(x, y) && image.At(x, y) == colour)
                return true;
    return false;
}

struct Painting {
    // The order of the members matters: painter is constructed from tiles, and members are
    // initialised in the order of their declaration. The painter is also given the address of map,
    // so a copied Painting would hold a painter that was set up with the map of the first one.
    W7MapTileSet tiles;
    W7Map map;
    W7MapPainter painter;
    Painting(bool w6, int index, const std::vector<FixtureEvent>& events = {}, Positions positions = {})
        : tiles(ColouredTiles(w6 ? MediaGame::W6 : MediaGame::W7Dos)),
          map(MakeMap(w6, index, events, std::move(positions))), painter(tiles) {
        painter.SetMap(&map, index);
        // Probe and the 30-pixel sums in the tests fit this style. A test that changes the style
        // must work out its own pixel positions.
        painter.SetStyle(4);
    }
    // The end is exclusive, so the default range is quadrant 0 alone. The range stays set on the
    // painter after the call.
    RgbImage Render(int first = 0, int end = 1) {
        painter.SetQuadrantRange(first, end);
        RgbImage out;
        EXPECT_TRUE(painter.Render(out));
        return out;
    }
    // Looks the tile index up in the tile set, so the expectations name a symbol entry and don't
    // depend on where the set keeps its tile.
    int Symbol(int k) const { return tiles.GetSymbol(k); }
};

// The shift is done in 64 bits, because shifting an int by 32 or more is undefined and the mask
// has room for kinds above 31.
std::uint64_t Bit(int k) {
    return std::uint64_t(1) << k;
}
void SetKinds(W7MapPainter& painter, std::uint64_t mask, unsigned options = 0) {
    // The painter takes the mask as two 32-bit halves, low half first: kind 33 would arrive as 0
    // and 2.
    painter.SetOptions(std::uint32_t(mask), std::uint32_t(mask >> 32), options);
}

TEST(W7MapPainter, PictureSizePerGameAndStyle) {
    struct Case {
        MediaGame game;
        int style, side;
    };
    // The side is 8 cells times the pitch plus a margin. DOS style 2 gives 8 * 15 + 4 = 124 and
    // style 4 gives 8 * 30 + 8 = 248, while Gold uses pitches 14 and 28 there, for 116 and 232.
    const Case cases[] = {
        {MediaGame::W7Dos, 1, 68},   {MediaGame::W7Dos, 2, 124}, {MediaGame::W7Dos, 4, 248},
        {MediaGame::W6, 2, 124},     {MediaGame::W7Gold, 1, 68}, {MediaGame::W7Gold, 2, 116},
        {MediaGame::W7Gold, 4, 232},
    };
    for (const Case& c : cases) {
        const bool w6 = c.game == MediaGame::W6;
        W7MapTileSet tiles(c.game);
        W7Map map = MakeMap(w6, 0);
        W7MapPainter painter(tiles);
        painter.SetMap(&map, 0);
        painter.SetQuadrantRange(3, 4);
        RgbImage out;
        EXPECT_FALSE(painter.Render(out)) << "no style yet";
        painter.SetStyle(c.style);
        painter.SetStyle(3); // not a style: the table stays
        ASSERT_TRUE(painter.Render(out));
        EXPECT_EQ(out.Width(), c.side) << int(c.game) << " style " << c.style;
        EXPECT_EQ(out.Height(), c.side) << int(c.game) << " style " << c.style;
    }

    // A Gold map laid out 24 x 16 cells, drawn whole at style 2.
    Positions positions(16, {0, 0});
    // The quadrants not moved here share quadrant 0's place, so they add nothing to the size.
    // Quadrant 2 ends at column 24 and quadrant 3 at row 16.
    positions[1] = {8, 0};
    positions[2] = {16, 0};
    positions[3] = {0, 8};
    W7MapTileSet gold(MediaGame::W7Gold);
    W7Map map = MakeMap(false, 0, {}, positions);
    W7MapPainter painter(gold);
    painter.SetMap(&map, 0);
    // No quadrant range is set on this painter, so the check also covers its initial range, which
    // has to be the whole map.
    painter.SetStyle(2);
    RgbImage out;
    ASSERT_TRUE(painter.Render(out));
    EXPECT_EQ(out.Width(), 24 * 14 + 4);
    EXPECT_EQ(out.Height(), 16 * 14 + 4);
}

TEST(W7MapPainter, LoneQuadrantIsDrawnAtTheOriginWithGroundAndWalls) {
    Painting p(false, 0);
    // The last argument chooses the side of the cell: true is its north wall, false its east wall.
    p.map.SetCellWallCode({5, 2, 3}, 2, true);  // solid wall, picture 15
    p.map.SetCellWallCode({5, 2, 3}, 3, false); // door, picture 19 (vertical 20)
    p.map.SetCellFlags({5, 4, 4}, 1, true);
    const RgbImage out = p.Render(5, 6);
    ASSERT_EQ(out.Width(), 248);
    // Quadrant 5 lies at (8, 8) in the layout, yet its cell (0, 0) is expected at the place of
    // column 0, row 0: a picture of one quadrant has its own origin. Tile 4 is the plain ground,
    // and flag 1 on cell (4, 4) turns it into tile 2.
    EXPECT_EQ(out.At(Probe::CentreX(0), Probe::CentreY(0)), TileColour(4));
    EXPECT_EQ(out.At(Probe::CentreX(4), Probe::CentreY(4)), TileColour(2));
    EXPECT_EQ(out.At(Probe::CentreX(2), Probe::NorthWallY(3)), TileColour(15));
    EXPECT_EQ(out.At(Probe::EastWallX(2), Probe::CentreY(3)), TileColour(20));
    EXPECT_EQ(out.At(Probe::CentreX(5), Probe::NorthWallY(5)), kBlack); // no wall
}

TEST(W7MapPainter, FeatureHidesEventsAndTheKindOrderPicksTheEventSymbol) {
    const std::vector<FixtureEvent> events = {
        {0, 1, 1, 4},
        {0, 1, 1, 1, 0, 0, 0, 0, 0}, // a fight and a teleporter on one cell
        {0, 3, 3, 4},                // a fight under a display feature
    };
    Painting p(false, 0, events);
    p.map.SetCellTerrain({0, 3, 3}, 3);
    p.map.SetCellFeatureFacing({0, 3, 3}, 2);

    // The fight comes first in the event list, yet the teleporter is shown, so the choice follows
    // the kinds and not the table. On (3, 3) the feature wins over the fight, with its facing 2
    // added to the symbol entry.
    SetKinds(p.painter, Bit(kEventTeleporter) | Bit(kEventFight) | Bit(4));
    RgbImage out = p.Render();
    EXPECT_EQ(out.At(Probe::CentreX(1), Probe::CentreY(1)), TileColour(p.Symbol(kEventTeleporter)));
    EXPECT_EQ(out.At(Probe::CentreX(3), Probe::CentreY(3)), TileColour(p.Symbol(4) + 2));

    // With the feature's bit 4 off the feature no longer covers its cell, and the fight beneath it
    // appears.
    SetKinds(p.painter, Bit(kEventFight));
    out = p.Render();
    EXPECT_EQ(out.At(Probe::CentreX(1), Probe::CentreY(1)), TileColour(p.Symbol(kEventFight)));
    EXPECT_EQ(out.At(Probe::CentreX(3), Probe::CentreY(3)), TileColour(p.Symbol(kEventFight)));

    // With no kind selected, this option still marks a cell that holds events, using the incident
    // symbol whatever the events are.
    SetKinds(p.painter, 0, kPaintAnyEventSymbol);
    out = p.Render();
    EXPECT_EQ(out.At(Probe::CentreX(1), Probe::CentreY(1)), TileColour(p.Symbol(kEventIncident)));

    SetKinds(p.painter, 0);
    out = p.Render();
    EXPECT_EQ(out.At(Probe::CentreX(1), Probe::CentreY(1)), TileColour(4)); // ground only
}

TEST(W7MapPainter, FeatureSymbolsByGameAndCode) {
    struct Case {
        bool w6;
        int map, code, facing;
        int kind;   // the kind bit that shows it
        int symbol; // the symbol entry, or -1 for a fixed tile
        int tile;   // the fixed tile, or the facing added to the entry
    };
    const Case cases[] = {
        {false, 0, 3, 2, 4, 4, 2},
        {false, 0, 4, 1, 3, 3, 1},
        {false, 0, 6, 3, 6, 6, 3},
        {false, 0, 7, 1, 8, 8, 1},
        {false, 0, 8, 0, 1, -1, 30},
        {false, 0, 9, 0, 1, -1, 28},
        {false, 0, 11, 2, 7, 7, 2},
        {false, 22, 12, 0, 10, 10, 0},
        {false, 0, 12, 3, 9, 9, 0},
        {false, 0, 13, 1, 13, 13, 0},
        {false, 0, 14, 0, 2, -1, 29},
        {false, 0, 15, 0, 2, -1, 27},
        {false, 0, 16, 0, 11, 11, 0},
        {false, 0, 17, 0, 12, 12, 0},
        {true, 0, 3, 3, 4, 4, 3},
        {true, 0, 6, 2, 14, 14, 0},
        {true, 0, 7, 1, 15, 15, 1},
        {true, 0, 12, 2, 20, 20, 2},
        {true, 0, 13, 0, 13, 13, 0},
        {true, 0, 14, 0, 2, kSymbolW6FeatureB, 0},
        {true, 0, 15, 0, 2, kSymbolW6FeatureA, 0},
    };
    for (const Case& c : cases) {
        // The map number is part of the case: terrain code 12 shows entry 10 on map 22 but entry 9
        // on map 0.
        Painting p(c.w6, c.map);
        p.map.SetCellTerrain({0, 4, 4}, c.code);
        p.map.SetCellFeatureFacing({0, 4, 4}, c.facing);
        // The row for code 3 with facing 2 expects Symbol(4) + 2. The row for code 8 has symbol -1
        // and expects tile 30 itself.
        const int expected = c.symbol < 0 ? c.tile : p.Symbol(c.symbol) + c.tile;
        SetKinds(p.painter, Bit(c.kind));
        RgbImage out = p.Render();
        EXPECT_EQ(out.At(Probe::CentreX(4), Probe::CentreY(4)), TileColour(expected))
            << c.w6 << " code " << c.code;
        // Turns on bits 0 to 20 except the one of this case. The feature must disappear, which
        // shows that no other bit in that range draws it.
        SetKinds(p.painter, ~Bit(c.kind) & ((std::uint64_t(1) << 21) - 1));
        out = p.Render();
        EXPECT_NE(out.At(Probe::CentreX(4), Probe::CentreY(4)), TileColour(expected))
            << c.w6 << " code " << c.code;
    }
}

TEST(W7MapPainter, StairsAppearInTheNeighbouringQuadrant) {
    for (bool w6 : {false, true}) {
        Painting p(w6, 0);
        p.map.SetCellTerrain({0, 7, 3}, 1); // up, facing east into quadrant 1
        p.map.SetCellFeatureFacing({0, 7, 3}, 1);
        p.map.SetCellTerrain({1, 0, 5}, 2); // down, facing west into quadrant 0
        p.map.SetCellFeatureFacing({1, 0, 5}, 3);
        SetKinds(p.painter, Bit(0));
        // W7 draws stairs with fixed tiles, W6 through symbol entries.
        const int up = w6 ? p.Symbol(kSymbolW6StairsUp) : 25;
        const int down = w6 ? p.Symbol(kSymbolW6StairsDown) : 26;

        RgbImage q1 = p.Render(1, 2);
        // The stairs belong to (7, 3) of quadrant 0 but are drawn on the cell they face, (0, 3) of
        // quadrant 1. This must work even when the quadrant that holds them is not in the picture.
        EXPECT_EQ(q1.At(Probe::CentreX(0), Probe::CentreY(3)), TileColour(up)) << w6;
        // Quadrant 1's own stairs are not drawn on their own cell, as they face west into quadrant
        // 0.
        EXPECT_NE(q1.At(Probe::CentreX(0), Probe::CentreY(5)), TileColour(down)) << w6;
        RgbImage q0 = p.Render(0, 1);
        EXPECT_EQ(q0.At(Probe::CentreX(7), Probe::CentreY(5)), TileColour(down)) << w6;
        EXPECT_NE(q0.At(Probe::CentreX(7), Probe::CentreY(3)), TileColour(up)) << w6;

        // The whole map: quadrant 1 lies right of quadrant 0 in the bottom row of a 32 x 32 (W6 32 x 24)
        // layout.
        const int H = w6 ? 24 : 32;
        // The end 16 is past the 12 quadrants of W6 and still has to mean the whole map.
        RgbImage whole = p.Render(0, 16);
        // Column 8 is column 0 of quadrant 1. Row 3 lies at 28 * 30 + 18 = 858 in the 32-row
        // layout and at 20 * 30 + 18 = 618 in the 24-row one.
        EXPECT_EQ(whole.At(Probe::CentreX(8), Probe::CentreY(3, H)), TileColour(up)) << w6;
        EXPECT_EQ(whole.At(Probe::CentreX(7), Probe::CentreY(5, H)), TileColour(down)) << w6;
    }
}

TEST(W7MapPainter, WallInverterShowsWhetherTheSideIsOpen) {
    // North group 3; on map 0 wall code 1 is a passage (open), code 2 a solid wall.
    Painting p(false, 0, {{0, 2, 2, 7, 0, 0, 3}});
    SetKinds(p.painter, Bit(kEventWallInverter));
    p.map.SetCellWallCode({0, 2, 2}, 1, true);
    RgbImage out = p.Render();
    // An open side uses the entry's tile plus 4, a closed one the entry itself. The wall is read
    // at each render, so changing it is enough to switch the symbol.
    EXPECT_EQ(out.At(Probe::CentreX(2), Probe::CentreY(2)), TileColour(p.Symbol(kEventWallInverter) + 4));
    p.map.SetCellWallCode({0, 2, 2}, 2, true);
    out = p.Render();
    EXPECT_EQ(out.At(Probe::CentreX(2), Probe::CentreY(2)), TileColour(p.Symbol(kEventWallInverter)));
}

class OtherMaps : public W7MapSource {
public:
    std::vector<std::vector<std::uint8_t>> a, b;
    int MapCount() const override { return int(a.size()); }
    // Hands out pointers into the vectors, so a and b must not be changed while a caller still
    // uses them.
    bool GetMapParts(int map, const std::uint8_t*& partA, const std::uint8_t*& partB) const override {
        if (map < 0 || map >= MapCount())
            return false;
        partA = a[std::size_t(map)].data();
        partB = b[std::size_t(map)].data();
        return true;
    }
};

TEST(W7MapPainter, LinksShowTheirNumberOrTheIconOfAnotherMap) {
    // A one-way teleporter from (0, 1, 1) to (0, 5, 5); map 1 has a ladder down to (0, 3, 3) of map 0.
    const std::uint16_t to = 0 * 64 + 5 * 8 + 5;
    // The target is packed as quadrant * 64 + y * 8 + x, here 45.
    Painting p(false, 0, {{0, 1, 1, 1, 0, 0, to, 0, 0}});
    OtherMaps others;
    // Map 0's copy in the source has no events, so the teleporter link has to come from the
    // painted map itself, and the source contributes the ladder of map 1.
    others.a = {fixtures::BuildMapPartA(false, Grid(16)), fixtures::BuildMapPartA(false, Grid(16))};
    others.b = {fixtures::BuildMapPartB(false, {}),
                fixtures::BuildMapPartB(false, {{2, 4, 4, 15, 0, 0, 0 * 64 + 3 * 8 + 3, 0, 0}})};
    p.map.SetSource(&others);
    // Links worked out before the source was set could not know of map 1's ladder, so they are
    // dropped.
    p.map.InvalidateLinks();

    struct Written {
        int left, top;
        std::wstring text;
        Colour colour;
    };
    std::vector<Written> written;
    p.painter.drawText = [&](RgbImage&, int left, int top, int, int, const std::wstring& text,
                             Colour colour) {
        written.push_back({left, top, text, colour});
    };
    SetKinds(p.painter, Bit(kEventTeleporter), kPaintLinks);
    RgbImage out = p.Render();
    // Two texts for one teleporter: its own cell in green and the target cell in blue, both with
    // the same number so that the ends can be matched. The ladder from map 1 adds no text, just an
    // icon at its target.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].left, 1 * 30 + 4);
    EXPECT_EQ(written[0].colour, MakeColour(0, 255, 0));
    EXPECT_EQ(written[1].left, 5 * 30 + 4);
    EXPECT_EQ(written[1].colour, MakeColour(0, 128, 255));
    EXPECT_EQ(written[0].text, written[1].text);
    EXPECT_EQ(out.At(Probe::CentreX(3), Probe::CentreY(3)), TileColour(p.tiles.LinkIconTile()));

    // The painter's own digits when the owner gives no text drawing.
    p.painter.drawText = nullptr;
    out = p.Render();
    // The box is the symbol area of cell (1, 1), which starts at (34, 184).
    EXPECT_TRUE(HasColour(out, 1 * 30 + 4, (7 - 1) * 30 + 4, 28, 28, MakeColour(0, 255, 0)));

    // Small symbols: no numbers, the teleporter symbol on its cell and nothing on the target.
    p.painter.SetStyle(1);
    written.clear();
    p.painter.drawText = [&](RgbImage&, int left, int top, int, int, const std::wstring& text,
                             Colour colour) {
        written.push_back({left, top, text, colour});
    };
    out = p.Render();
    EXPECT_TRUE(written.empty());
    // Style 1 has a pitch of 8 and a margin of 2, and +3 goes inside the symbol: cell (1, 1) is
    // probed at (13, 53).
    EXPECT_EQ(out.At(1 * 8 + 2 + 3, (7 - 1) * 8 + 2 + 3), TileColour(p.Symbol(kEventTeleporter)));
    EXPECT_EQ(out.At(5 * 8 + 2 + 3, (7 - 5) * 8 + 2 + 3), TileColour(4));
}

TEST(W7MapPainter, AutomapShowsOnlyExploredCellsAndTheirWalls) {
    Painting p(false, 0);
    p.map.SetCellWallCode({0, 1, 1}, 2, true); // north of the explored cell
    p.map.SetCellWallCode({0, 1, 0}, 2, true); // its south wall
    p.map.SetCellWallCode({0, 5, 5}, 2, true); // between two unexplored cells
    p.map.SetCellFlags({0, 3, 3}, 1, true);
    p.painter.exploredCells.assign(128, 0);
    // The table has one bit per cell: 16 quadrants of 8 bytes. Byte 1 of quadrant 0 with bit 1
    // marks cell (1, 1) as explored.
    p.painter.exploredCells[0 * 8 + 1] = 1 << 1;
    SetKinds(p.painter, 0, 1);
    RgbImage out = p.Render();
    EXPECT_EQ(out.At(Probe::CentreX(1), Probe::CentreY(1)), TileColour(4));
    EXPECT_EQ(out.At(Probe::CentreX(2), Probe::CentreY(2)), kBlack);
    EXPECT_EQ(out.At(Probe::CentreX(1), Probe::NorthWallY(1)), TileColour(15));
    // This wall is stored with the unexplored cell (1, 0). It is shown because it borders the
    // explored cell, so one explored side is enough.
    EXPECT_EQ(out.At(Probe::CentreX(1), Probe::NorthWallY(0)), TileColour(15));
    EXPECT_EQ(out.At(Probe::CentreX(5), Probe::NorthWallY(5)), kBlack);
    // The landscape shading stays on an unexplored cell, every second pixel.
    const int left = 3 * 30 + 4, top = (7 - 3) * 30 + 4;
    // The shading is a checkerboard over the symbol area: offsets (0, 0) and (1, 1) are coloured,
    // (1, 0) stays black.
    EXPECT_EQ(out.At(left, top), MakeColour(200, 0, 0));
    EXPECT_EQ(out.At(left + 1, top), kBlack);
    EXPECT_EQ(out.At(left + 1, top + 1), MakeColour(200, 0, 0));

    // Mapping levels: 15 shows every wall as a plain wall, 5 shows none.
    p.painter.exploredCells.clear();
    // Wall code 3 is a door, normally tile 19, so level 15 can be seen to replace it with the
    // plain wall 15.
    p.map.SetCellWallCode({0, 1, 1}, 3, true);
    p.painter.mappingLevel = 15;
    out = p.Render();
    EXPECT_EQ(out.At(Probe::CentreX(1), Probe::NorthWallY(1)), TileColour(15));
    p.painter.mappingLevel = 5;
    out = p.Render();
    EXPECT_EQ(out.At(Probe::CentreX(1), Probe::NorthWallY(1)), kBlack);
    // At -1 the level has no effect and the door gets its own picture back.
    p.painter.mappingLevel = -1;
    out = p.Render();
    EXPECT_EQ(out.At(Probe::CentreX(1), Probe::NorthWallY(1)), TileColour(19));
}

// Builds one six-byte record: map, kind, the cell with x in the high and y in the low four bits,
// quadrant, and a 16-bit value. Cell (2, 2) is stored as 0x22.
std::vector<std::uint8_t> Change(int map, int kind, int x, int y, int q, std::uint16_t value) {
    std::vector<std::uint8_t> r = {
        std::uint8_t(map), std::uint8_t(kind), std::uint8_t(x << 4 | y), std::uint8_t(q), 0, 0};
    vl::StoreU16(r.data() + 4, value);
    return r;
}

TEST(W7MapPainter, SavedMapChangesOfThisMapAreShown) {
    Painting p(false, 2);
    std::vector<std::uint8_t> changes;
    auto add = [&](std::vector<std::uint8_t> r) { changes.insert(changes.end(), r.begin(), r.end()); };
    add(Change(1, 5, 6, 6, 0, 3 << 8 | 2)); // another map: ignored
    // For kind 5 the high byte of the value is the feature and the low byte its facing, so the
    // symbol is Symbol(4) + 1.
    add(Change(2, 5, 2, 2, 0, 3 << 8 | 1)); // feature 3 facing east
    add(Change(2, 1, 4, 4, 0, 2));          // north wall of (4, 4)
    // Kind 0 has its wall code in the top four bits. Code 3 is a door, so tile 19 is expected on
    // the north side of (6, 4).
    add(Change(2, 0, 6, 5, 0, 3 << 12));    // south wall of (6, 5) = north wall of (6, 4)
    add(Change(2, 2, 1, 6, 0, 3));          // east wall of (1, 6)
    // The pointer is taken after the last add, because growing the vector may move its bytes. The
    // count is in records, here 30 / 6 = 5.
    p.painter.mapChanges = changes.data();
    p.painter.mapChangeCount = changes.size() / 6;
    SetKinds(p.painter, Bit(4));
    RgbImage out = p.Render();
    EXPECT_EQ(out.At(Probe::CentreX(2), Probe::CentreY(2)), TileColour(p.Symbol(4) + 1));
    EXPECT_EQ(out.At(Probe::CentreX(6), Probe::CentreY(6)), TileColour(4));
    EXPECT_EQ(out.At(Probe::CentreX(4), Probe::NorthWallY(4)), TileColour(15));
    EXPECT_EQ(out.At(Probe::CentreX(6), Probe::NorthWallY(4)), TileColour(19));
    EXPECT_EQ(out.At(Probe::EastWallX(1), Probe::CentreY(6)), TileColour(20));
}

TEST(W7MapPainter, HitTestFindsCellsAndRefusesGaps) {
    Positions positions(16, {0, 0});
    // Quadrants 2 to 15 stay at (0, 0) on top of quadrant 0, so the hit at (2, 0) below also shows
    // that the lowest number wins where quadrants overlap.
    positions[1] = {12, 0}; // four empty columns between quadrants 0 and 1
    Painting p(false, 0, {}, positions);
    p.painter.SetQuadrantRange(0, 16);
    ASSERT_EQ(p.map.LayoutWidth(), 20);
    int x = -1, y = -1;
    // Column 13 minus quadrant 1's start at 12 is x = 1. Picture row 1 counted from the top is y =
    // 6.
    EXPECT_EQ(p.painter.HitTest(13 * 30 + 5, (8 - 1 - 6) * 30 + 5, x, y), 1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(p.painter.HitTest(2 * 30 + 5, 7 * 30 + 5, x, y), 0);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(p.painter.HitTest(9 * 30 + 5, 100, x, y), -1);  // between the quadrants
    // Integer division rounds towards zero, so -5 / 30 is 0. Without a separate check for negative
    // positions this would count as column 0.
    EXPECT_EQ(p.painter.HitTest(-5, 100, x, y), -1);          // left of the picture
    EXPECT_EQ(p.painter.HitTest(20 * 30 + 5, 100, x, y), -1); // right of the layout
    EXPECT_EQ(p.painter.HitTest(100, -3, x, y), -1);          // above the top row

    // A picture of one quadrant answers for that quadrant.
    p.painter.SetQuadrantRange(7, 8);
    EXPECT_EQ(p.painter.HitTest(3 * 30 + 5, 5, x, y), 7);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 7);
}

TEST(W7MapPainter, CentringPlacesTheChosenCellInTheMiddle) {
    Painting p(false, 0);
    p.painter.fixedWidth = 9;
    p.painter.fixedHeight = 9;
    p.painter.centreQuadrant = 5; // at (8, 8) of the grid
    p.painter.centreX = 2;
    p.painter.centreY = 3;
    p.painter.SetQuadrantRange(0, 16);
    int qx = 0, qy = 0;
    // The middle of a 9 x 9 picture is cell 4, so the quadrant must be drawn at 4 - 2 = 2 and 4 -
    // 3 = 1, wherever it lies in the layout.
    p.painter.GetQuadrantDrawPosition(5, qx, qy);
    EXPECT_EQ(qx + 2, 4);
    EXPECT_EQ(qy + 3, 4);
    int x = 0, y = 0;
    EXPECT_EQ(p.painter.HitTest(4 * 30 + 5, 4 * 30 + 5, x, y), 5);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
}

TEST(W7MapPainter, OverlaysAndTheirResetAfterOneRender) {
    Painting p(false, 0);
    p.painter.showQuadrantNumbers = true;
    p.painter.selectedQuadrant = 0;
    p.painter.SetPartyPosition(0, 6, 6, 0, 1);
    RgbImage icon(4, 4, MakeColour(9, 9, 9));
    icon.Set(3, 3, kItemIconMask);
    // Null is returned for numbers other than 7, so the list entry with 3 has no picture to draw.
    p.painter.itemIcon = [&](int n) { return n == 7 ? &icon : nullptr; };
    p.painter.itemIconList = {{0, 0, 6, 3}, {0, 0, 7, 7}};
    p.painter.itemIconCell = {0, 0, 7, 7};
    RgbImage out = p.Render();
    // Quadrant 0's digit covers (3, 6) and not (0, 0).
    EXPECT_EQ(out.At(Probe::CentreX(3), Probe::CentreY(6)), MakeColour(255, 0, 0));
    EXPECT_EQ(out.At(Probe::CentreX(0), Probe::CentreY(0)), TileColour(4));
    EXPECT_EQ(out.At(Probe::CentreX(6), Probe::CentreY(6)), TileColour(32)); // party facing east
    // The icon sits at the cell's top-left corner (4, 4), under the walls of the quadrant's border.
    EXPECT_EQ(out.At(4 + 2, 4 + 2), MakeColour(9, 9, 9));
    EXPECT_EQ(out.At(4 + 3, 4 + 3), TileColour(4)); // the icon's mask colour is not drawn
    EXPECT_EQ(out.At(0, 120), MakeColour(128, 248, 248));
    // Party and item icons last for one render, so a caller has to set them again before each
    // picture.
    EXPECT_EQ(p.painter.PartyQuadrant(), -1);
    EXPECT_TRUE(p.painter.itemIconList.empty());

    out = p.Render();
    EXPECT_EQ(out.At(Probe::CentreX(6), Probe::CentreY(6)), TileColour(4));
    // Turning south replaces the east marker; a facing outside 0..3 keeps it.
    p.painter.SetPartyPosition(0, 6, 6, 0, 2);
    p.painter.SetPartyPosition(0, 6, 6, 0, 7);
    // The marker is a bit per facing: south is 1 << 2 = 4. East's bit 2 is not left in it, and the
    // facing 7 changed nothing.
    EXPECT_EQ(p.painter.PartyMarkerBits(), 4);
    EXPECT_EQ(out.At(4 + 2, 4 + 2), TileColour(4));

    // Transparent symbols keep the ground under their black pixels.
    W7MapTileSet tiles(MediaGame::W7Dos);
    // The party picture is black but for one pixel. Style 2 symbols are 14 pixels wide, so its
    // pixels map one to one and a single pixel can be probed.
    RgbImage party(14, 14);
    party.Set(7, 7, MakeColour(1, 1, 1));
    // Tile 31 is the party facing north; the facing is added to it, which is why facing east gave
    // tile 32 above.
    tiles.SetTile(31, party);
    tiles.SetTile(4, RgbImage(14, 14, MakeColour(50, 60, 70)));
    W7MapPainter painter(tiles);
    painter.SetMap(&p.map, 0);
    painter.SetStyle(2);
    painter.SetQuadrantRange(0, 1);
    painter.SetOptions(0, 0, kPaintTransparentSymbols);
    // Cell (0, 7) is the top-left one, so its symbol starts at the margin (2, 2).
    painter.SetPartyPosition(0, 0, 7, 0, 0);
    ASSERT_TRUE(painter.Render(out));
    EXPECT_EQ(out.At(2 + 1, 2 + 1), MakeColour(50, 60, 70));
    EXPECT_EQ(out.At(2 + 7, 2 + 7), MakeColour(1, 1, 1));
}

} // namespace
