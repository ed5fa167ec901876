/*
 * Keeps the table of pictures the map painter draws from, addressed by tile index. The constructor
 * fills the table with pictures drawn in code: grounds first, then wall pairs, stairs, party
 * arrows, features, events and the link icon. For W7, LoadGameMapPicture decodes a picture file
 * and hands its frames to SetGameFrames, which overwrites the tiles at the front of the table, so
 * whatever lies behind them keeps its drawn picture. Fixed numbers place the front tiles, while
 * GetMapSymbol places the symbols for the layout, so both must agree with the numbering the
 * painter uses.
 */
#include "w7/maps/W7MapTileSet.h"

#include "w7/maps/CellPictures.h"
#include "w7/maps/MapTileGlyphs.h"
#include "w7/maps/W7Map.h"
#include "w7/media/PicFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Wall tiles keep this size whatever TileSize gives; only the length of the stroke inside them
// follows the style.
constexpr int kWallTileSize = 32;
constexpr Colour kBlack{};

// A repeatable speckle, so the stand-ins look the same on every run.
bool Speckle(int x, int y, int seed) {
    // Mixing the seed in gives each ground its own pattern from the same coordinates.
    std::uint32_t h =
        std::uint32_t(x * 73856093) ^ std::uint32_t(y * 19349663) ^ std::uint32_t(seed * 83492791);
    // Only the low three bits are tested at the end, so the shifts fold the higher bits down into
    // them. One of their eight values counts as a spot, which colours roughly one pixel in eight.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 7) == 0;
}

RgbImage Ground(int size, Colour base, Colour spot, int seed) {
    RgbImage t(size, size, base);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (Speckle(x, y, seed))
                t.Set(x, y, spot);
    return t;
}

// A ground tile drawn as solid rock: a frame of bricks.
RgbImage Rock(int size, Colour base, Colour joint) {
    RgbImage t(size, size, base);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (y % 4 == 3 || (x + (y / 4 % 2) * 3) % 6 == 5)
                t.Set(x, y, joint);
    return t;
}

// Solid, Door and Secret cover the whole length and differ only in colour; Passage and Dotted
// leave gaps.
enum class WallLook { Solid, Door, Passage, Dotted, Secret };

// The pair's first tile holds the horizontal wall, the second the vertical one; open looks leave black
// gaps that the painter does not draw.
void DrawWallStroke(RgbImage& t, bool vertical, int length, WallLook look, Colour colour, Colour accent) {
    for (int along = 0; along < length; ++along) {
        for (int across = 0; across < 3; ++across) {
            Colour c = colour;
            bool draw = true;
            // Both outer parts are length / 3 rounded down, so a remainder widens the middle:
            // length 16 gives the middle 5 to 10, with 5 pixels on either side.
            const bool middle = along >= length / 3 && along < length - length / 3;
            switch (look) {
            case WallLook::Solid:
                break;
            case WallLook::Door:
                if (middle)
                    c = accent;
                break;
            case WallLook::Passage:
                // Only a post of three pixels stays at each end; a length of 6 or less would leave
                // no opening.
                draw = along < 3 || along >= length - 3;
                break;
            case WallLook::Dotted:
                // Two pixels on, two off, with the centre line left out, so the wall becomes two
                // parallel dashed lines.
                draw = along % 4 < 2 && across != 1;
                break;
            case WallLook::Secret:
                // The wall stays solid and gets accent dots on every second pixel of its centre
                // line, in the middle part only.
                if (middle && across == 1 && along % 2 == 0)
                    c = accent;
                break;
            }
            if (!draw)
                continue;
            // A vertical stroke takes columns 14 to 16 and a horizontal one rows 0 to 2. Code that
            // cuts the wall out of the tile has to read from these places.
            if (vertical)
                t.SetClipped(14 + across, along, c);
            else
                t.SetClipped(along, across, c);
        }
    }
}

// Overwrites the slots first and first + 1, so the table must already be long enough for both; the
// index is not checked here.
void AddWallPair(std::vector<RgbImage>& tiles, int first, int length, WallLook look, Colour colour,
                 Colour accent) {
    RgbImage h(kWallTileSize, kWallTileSize);
    RgbImage v(kWallTileSize, kWallTileSize);
    DrawWallStroke(h, false, length, look, colour, accent);
    DrawWallStroke(v, true, length, look, colour, accent);
    tiles[std::size_t(first)] = std::move(h);
    tiles[std::size_t(first) + 1] = std::move(v);
}

// A filled triangle pointing in a direction (0 north, 1 east, 2 south, 3 west) inside the tile.
void Arrow(RgbImage& t, int facing, Colour colour) {
    const int n = t.Width();
    const int half = n / 2;
    for (int depth = 0; depth < half - 1; ++depth) {
        // The row widens by one pixel on both sides per step. With an even width the centre lies
        // between two pixels, so the right end is one less: for 16, depth 0 draws nothing, depth 1
        // draws 7 to 8 and depth 6 draws 2 to 13. An odd width of 15 starts with the single pixel
        // 7.
        const int from = half - depth, to = half + depth - (n % 2 ? 0 : 1);
        const int line = 1 + depth;
        for (int w = from; w <= to; ++w) {
            // The line number counts from the edge pointed at, so the tip lies near that edge and
            // the base ends just before the middle of the tile.
            switch (facing & 3) {
            case 0:
                t.SetClipped(w, line, colour);
                break;
            case 1:
                t.SetClipped(n - 1 - line, w, colour);
                break;
            case 2:
                t.SetClipped(w, n - 1 - line, colour);
                break;
            default:
                t.SetClipped(line, w, colour);
                break;
            }
        }
    }
}

// A bar along the side a feature faces.
void FacingBar(RgbImage& t, int facing, Colour colour) {
    const int n = t.Width();
    // The bar is two pixels thick and stops three short of the corners, so bars of neighbouring
    // sides stay apart.
    for (int i = 3; i < n - 3; ++i) {
        switch (facing & 3) {
        case 0:
            t.Set(i, 0, colour), t.Set(i, 1, colour);
            break;
        case 1:
            t.Set(n - 1, i, colour), t.Set(n - 2, i, colour);
            break;
        case 2:
            t.Set(i, n - 1, colour), t.Set(i, n - 2, colour);
            break;
        default:
            t.Set(0, i, colour), t.Set(1, i, colour);
            break;
        }
    }
}

// The halves are whole numbers, so an odd remainder puts the spare pixel to the right of the glyph
// or below it.
void CentredGlyph(RgbImage& t, wchar_t ch, Colour colour) {
    DrawTileGlyph(t, (t.Width() - kTileGlyphWidth) / 2, (t.Height() - kTileGlyphHeight) / 2, ch, colour);
}

// A display feature: a framed square with its letter, and the facing bar when it faces.
RgbImage Feature(int size, wchar_t letter, Colour colour, int facing) {
    RgbImage t(size, size);
    // The frame is inset by two pixels, which keeps the two outermost lines free for the facing
    // bar.
    for (int i = 2; i < size - 2; ++i) {
        t.Set(i, 2, colour);
        t.Set(i, size - 3, colour);
        t.Set(2, i, colour);
        t.Set(size - 3, i, colour);
    }
    CentredGlyph(t, letter, colour);
    // A negative facing means no bar. It has to be caught here, because FacingBar masks with 3 and
    // would turn -1 into 3, a bar on the west side.
    if (facing >= 0)
        FacingBar(t, facing, MakeColour(255, 255, 255));
    return t;
}

// An event: a disc of the kind's colour with its letter cut out in black.
RgbImage EventDisc(int size, wchar_t letter, Colour colour) {
    RgbImage t(size, size);
    const double r = size / 2.0 - 0.5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distances run from the true centre, which is 7.5 for size 16. With radius 7.5 the
            // pixel (0, 7) gives 56.5 against 56.25 and stays out, so even sizes leave the border
            // lines empty, while an odd size touches each edge in one pixel.
            const double dx = x - (size - 1) / 2.0, dy = y - (size - 1) / 2.0;
            if (dx * dx + dy * dy <= r * r)
                t.Set(x, y, colour);
        }
    // Black matters here: when the painter leaves out the black pixels of symbols, the ground
    // shows through the letter.
    CentredGlyph(t, letter, kBlack);
    return t;
}

RgbImage Stairs(int size, bool up) {
    RgbImage t(size, size);
    const Colour step = up ? MakeColour(230, 230, 230) : MakeColour(150, 150, 150);
    for (int y = 1; y < size - 1; ++y) {
        // Each stair takes three rows, the third left blank as a gap. For size 16 the widths from
        // top to bottom are 14, 12, 10, 8, 6 for stairs up and 4, 6, 8, 10, 12 for stairs down,
        // all starting at column 1.
        const int stair = (y - 1) / 3;
        const int width = up ? size - 2 - 2 * stair : 4 + 2 * stair;
        if ((y - 1) % 3 == 2)
            continue;
        for (int x = 1; x < 1 + width && x < size - 1; ++x)
            t.Set(x, y, step);
    }
    return t;
}

RgbImage Party(int size, int facing) {
    RgbImage t(size, size);
    Arrow(t, facing, MakeColour(255, 230, 0));
    return t;
}

// The Wall Inverter on one side: a double bar on that side, green where the wall is open, orange where it
// is solid.
RgbImage Inverter(int size, int side, bool open) {
    RgbImage t(size, size);
    const Colour c = open ? MakeColour(0, 220, 120) : MakeColour(255, 140, 0);
    FacingBar(t, side, c);
    for (int i = 4; i < size - 4; ++i) {
        switch (side) {
        case 0:
            t.Set(i, 3, c);
            break;
        case 1:
            t.Set(size - 4, i, c);
            break;
        case 2:
            t.Set(i, size - 4, c);
            break;
        default:
            t.Set(3, i, c);
            break;
        }
    }
    return t;
}

// The link from another map: a box with an arrow coming in from the left.
RgbImage LinkIcon(int size) {
    RgbImage t(size, size);
    const Colour frame = MakeColour(255, 255, 255), arrow = MakeColour(255, 64, 255);
    // The frame has a top, a bottom and a right side but no left one, so the arrow can enter
    // there.
    for (int i = size / 3; i < size - 1; ++i) {
        t.Set(i, 1, frame);
        t.Set(i, size - 2, frame);
    }
    for (int i = 1; i < size - 1; ++i)
        t.Set(size - 2, i, frame);
    const int mid = size / 2;
    for (int x = 1; x < size - 4; ++x)
        t.Set(x, mid, arrow);
    // The head spreads back from the tip at size - 5. For size 16 the shaft ends at (11, 8) and
    // the head adds (10, 7), (10, 9), (9, 6) and (9, 10).
    for (int d = 1; d < 3; ++d) {
        t.Set(size - 5 - d, mid - d, arrow);
        t.Set(size - 5 - d, mid + d, arrow);
    }
    return t;
}

// One row of the tables below; kind is the number GetMapSymbol turns into a tile index.
struct KindLook {
    int kind;
    wchar_t letter;
    Colour colour;
};

// Letters repeat, for example N for kinds 17 to 20, so the colour tells such features apart. The
// table serves both games.
constexpr KindLook kFeatureLooks[] = {
    {3, L'D', MakeColour(200, 140, 60)},   {4, L'B', MakeColour(160, 200, 255)},
    {5, L'G', MakeColour(120, 255, 120)},  {6, L'O', MakeColour(150, 150, 255)},
    {7, L'L', MakeColour(255, 200, 0)},    {8, L'C', MakeColour(220, 160, 40)},
    {9, L'S', MakeColour(220, 220, 220)},  {10, L'E', MakeColour(255, 240, 200)},
    {11, L'E', MakeColour(160, 80, 40)},   {12, L'P', MakeColour(180, 120, 255)},
    {13, L'A', MakeColour(255, 120, 120)}, {14, L'P', MakeColour(200, 200, 120)},
    {15, L'P', MakeColour(170, 170, 200)}, {16, L'K', MakeColour(140, 140, 140)},
    {17, L'N', MakeColour(200, 160, 120)}, {18, L'N', MakeColour(80, 120, 255)},
    {19, L'N', MakeColour(255, 60, 60)},   {20, L'N', MakeColour(240, 240, 240)},
};

// Each kind listed here needs a symbol in both layouts, because BuildStandIns uses the index
// without a test. The Wall Inverter is absent since it takes eight tiles, which are drawn
// separately.
constexpr KindLook kEventLooks[] = {
    {kEventTeleporter, L'T', MakeColour(0, 200, 255)},
    {kEventPartyMover, L'M', MakeColour(120, 200, 255)},
    {kEventLoot, L'$', MakeColour(255, 215, 0)},
    {kEventFight, L'F', MakeColour(255, 60, 60)},
    {kEventLadder, L'H', MakeColour(200, 150, 90)},
    {kEventIncident, L'I', MakeColour(255, 160, 0)},
    {kEventItemEquipCheck, L'E', MakeColour(180, 255, 180)},
    {kEventNegativeEffect, L'N', MakeColour(190, 0, 190)},
    {kEventWallChange, L'W', MakeColour(170, 170, 170)},
    {kEventEventManager, L'G', MakeColour(255, 255, 120)},
    {kEventActionFork, L'A', MakeColour(255, 130, 200)},
    {kEventQuestionOrTimeCheck, L'Q', MakeColour(140, 255, 255)},
    {kEventNpcTheft, L'X', MakeColour(255, 100, 0)},
    {kEventText, L'!', MakeColour(255, 255, 255)},
    {kEventNoMonstersZone, L'Z', MakeColour(100, 255, 100)},
    {kEventItemUsage, L'U', MakeColour(200, 255, 0)},
    {kEventManagePortcullis, L'P', MakeColour(200, 200, 255)},
    {kEventDisplayFeatureChange, L'D', MakeColour(255, 200, 150)},
    {kEventFountain, L'O', MakeColour(60, 120, 255)},
    {kEventNoPathAnomalies, L'-', MakeColour(160, 160, 255)},
    {kEventSecretButton, L'B', MakeColour(230, 230, 150)},
    {kEventLockedDoor, L'K', MakeColour(210, 120, 60)},
    {kEventHiddenThing, L'?', MakeColour(255, 180, 255)},
    {kEventSkillTest, L'*', MakeColour(120, 255, 200)},
    {kEventCheckNpcAlive, L'C', MakeColour(255, 140, 140)},
    {kEventDependentText, L'+', MakeColour(230, 230, 230)},
};

} // namespace

W7MapTileSet::W7MapTileSet(MediaGame game) : m_game(game) {
    BuildStandIns();
}

// Null for an index outside the table. SetTile and SetGameFrames assign into the same element, so
// a pointer fetched earlier shows the new picture afterwards.
const RgbImage* W7MapTileSet::GetTile(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return &m_tiles[std::size_t(index)];
}

// An index outside the table changes nothing and gives false. The picture's size is not compared
// with TileSize.
bool W7MapTileSet::SetTile(int index, RgbImage picture) {
    if (index < 0 || index >= Count())
        return false;
    m_tiles[std::size_t(index)] = std::move(picture);
    return true;
}

int W7MapTileSet::GetSymbol(int k) const {
    return GetMapSymbol(Layout(), k);
}

int W7MapTileSet::LinkIconTile() const {
    return GetMapLinkIconTile(Layout());
}

int W7MapTileSet::SetGameFrames(const std::vector<RgbImage>& frames) {
    if (IsW6(m_game))
        return 0;
    int taken = 0;
    // The frame number is the tile index, and frames from kW7GameMapFrames on are ignored.
    for (std::size_t i = 0; i < frames.size() && i < std::size_t(kW7GameMapFrames); ++i) {
        // An empty frame keeps the tile that is there, yet later frames still go to their own
        // index.
        if (frames[i].Empty())
            continue;
        m_tiles[i] = frames[i];
        ++taken;
    }
    // Counts the frames taken by this call alone. It is not the highest index: frames 0, 1 and 3
    // with an empty 2 give 3.
    m_gameFrames = taken;
    return taken;
}

// False for W6 and when no frame could be rendered, both leaving the set as it was. It is also
// false when all frames are empty; the tiles then stay too, but the frame count becomes 0.
bool W7MapTileSet::LoadGameMapPicture(const MediaBytes& file, const Palette& palette) {
    if (IsW6(m_game))
        return false;
    std::vector<RgbImage> frames;
    // The frame-table layout renders at half size below zoom 2; the tiled layout's zoom 1 is natural size.
    const int zoom = GetPictureFileKind(file, m_game) == kPicW7 ? 2 : 1;
    if (RenderPicFileFrames(file, m_game, frames, zoom, 0, kW7GameMapFrames, kBlack, palette) <= 0)
        return false;
    return SetGameFrames(frames) > 0;
}

void W7MapTileSet::BuildStandIns() {
    const W7Layout layout = Layout();
    const int s = TileSize();
    const int length = WallTileLength();
    // The table gets its full length first, because the steps below write by index and do not
    // append. A slot that none of them fills stays a blank square.
    m_tiles.assign(std::size_t(GetMapTileCount(layout)), RgbImage(s, s));
    auto at = [this](int i) -> RgbImage& { return m_tiles[std::size_t(i)]; };
    auto symbol = [&](int k) { return GetMapSymbol(layout, k); };
    const Colour grey = MakeColour(176, 176, 176), brown = MakeColour(150, 95, 40);

    if (layout == W7Layout::W6) {
        at(0) = Ground(s, MakeColour(30, 60, 150), MakeColour(70, 110, 210), 0);
        at(1) = Ground(s, MakeColour(85, 85, 85), MakeColour(110, 110, 110), 1);
        at(2) = Rock(s, MakeColour(60, 60, 60), MakeColour(35, 35, 35));
        // Pairs advance by two: 3, 5 and 7 fill tiles 3 to 8, and the four party arrows follow at
        // 9 to 12 in the order of facing.
        AddWallPair(m_tiles, 3, length, WallLook::Door, grey, brown);
        AddWallPair(m_tiles, 5, length, WallLook::Solid, grey, grey);
        AddWallPair(m_tiles, 7, length, WallLook::Secret, grey, MakeColour(255, 255, 255));
        for (int f = 0; f < 4; ++f)
            at(9 + f) = Party(s, f);
        at(symbol(kSymbolW6StairsUp)) = Stairs(s, true);
        at(symbol(kSymbolW6StairsDown)) = Stairs(s, false);
        at(symbol(kSymbolW6FeatureA)) = Feature(s, L'F', MakeColour(60, 160, 255), -1);
        at(symbol(kSymbolW6FeatureB)) = Feature(s, L'W', MakeColour(60, 220, 160), -1);
    } else {
        const Colour grounds[9][2] = {{MakeColour(40, 110, 40), MakeColour(60, 140, 50)},
                                      {MakeColour(30, 60, 160), MakeColour(60, 100, 200)},
                                      {MakeColour(50, 50, 70), MakeColour(70, 70, 90)},
                                      {MakeColour(110, 80, 40), MakeColour(140, 100, 60)},
                                      {MakeColour(90, 90, 90), MakeColour(120, 120, 120)},
                                      {MakeColour(180, 160, 90), MakeColour(200, 180, 110)},
                                      {MakeColour(60, 60, 60), MakeColour(40, 40, 40)},
                                      {MakeColour(70, 50, 30), MakeColour(50, 35, 20)},
                                      {MakeColour(20, 70, 20), MakeColour(10, 45, 10)}};
        // Grounds 6 to 8 are drawn as rock, the others as speckled floor with their own index as
        // the seed.
        for (int i = 0; i < 9; ++i)
            at(i) =
                i >= 6 ? Rock(s, grounds[i][0], grounds[i][1]) : Ground(s, grounds[i][0], grounds[i][1], i);
        // Eight pairs fill tiles 9 to 24, directly after the nine grounds and before the stairs at
        // 25.
        AddWallPair(m_tiles, 9, length, WallLook::Solid, brown, brown);
        AddWallPair(m_tiles, 11, length, WallLook::Passage, brown, brown);
        AddWallPair(m_tiles, 13, length, WallLook::Dotted, grey, grey);
        AddWallPair(m_tiles, 15, length, WallLook::Solid, grey, grey);
        AddWallPair(m_tiles, 17, length, WallLook::Passage, grey, grey);
        AddWallPair(m_tiles, 19, length, WallLook::Door, grey, brown);
        AddWallPair(m_tiles, 21, length, WallLook::Secret, grey, MakeColour(255, 255, 255));
        AddWallPair(m_tiles, 23, length, WallLook::Solid, MakeColour(30, 120, 30), MakeColour(30, 120, 30));
        at(25) = Stairs(s, true);
        at(26) = Stairs(s, false);
        at(27) = Feature(s, L'F', MakeColour(60, 160, 255), -1);
        at(29) = Feature(s, L'F', MakeColour(30, 90, 200), -1);
        at(28) = Feature(s, L'W', MakeColour(60, 220, 160), -1);
        at(30) = Feature(s, L'W', MakeColour(30, 150, 100), -1);
        for (int f = 0; f < 4; ++f)
            at(31 + f) = Party(s, f);
        // These two pairs lie among the symbols, so their place comes from the layout; each still
        // needs two slots in a row.
        AddWallPair(m_tiles, symbol(kSymbolW7WallSeven), length, WallLook::Secret, MakeColour(120, 120, 200),
                    MakeColour(255, 255, 255));
        AddWallPair(m_tiles, symbol(kSymbolW7WallFive), length, WallLook::Dotted, MakeColour(120, 120, 200),
                    MakeColour(120, 120, 200));
    }

    // Features that face get four tiles, the others one; only the kinds this game has a symbol for.
    for (const KindLook& look : kFeatureLooks) {
        const int first = symbol(look.kind);
        // Zero can mean "no symbol" because tile 0 is a ground in both layouts.
        if (first <= 0)
            continue;
        const int k = look.kind;
        // This choice must match the room the layout leaves for each kind. Drawing four tiles for
        // a kind with a single slot would overwrite the three tiles behind it. Kinds 6 to 8 face
        // in W7 but not in W6, and kinds 15 to 20 the other way round.
        const bool faces =
            layout == W7Layout::W6 ? (k >= 3 && k <= 5) || (k >= 15 && k <= 20) : k >= 3 && k <= 8;
        if (faces) {
            for (int f = 0; f < 4; ++f)
                at(first + f) = Feature(s, look.letter, look.colour, f);
        } else {
            at(first) = Feature(s, look.letter, look.colour, -1);
        }
    }
    for (const KindLook& look : kEventLooks)
        at(symbol(look.kind)) = EventDisc(s, look.letter, look.colour);
    // The four solid sides come first and the four open ones after them, so an open wall on side 1
    // is the symbol's first tile plus 5.
    for (int open = 0; open < 2; ++open)
        for (int side = 0; side < 4; ++side)
            at(symbol(kEventWallInverter) + 4 * open + side) = Inverter(s, side, open != 0);
    at(GetMapLinkIconTile(layout)) = LinkIcon(s);
}
