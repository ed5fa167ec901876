/*
 * Paints one game map into an RGB picture and turns a picture position back into a quadrant and
 * cell. The setters store the map, masks, sizes, quadrant range and party marker; Render then
 * draws cell by cell from south to north, adds horizontal and vertical walls, and finishes with
 * the selection outline. Drawing and hit testing share the same layout size and quadrant
 * positions, so a change to one side must be matched in the other. Cell y counts upward while
 * picture y counts downward. A style and a map must be set before Render, which consumes the party
 * position and item icons when it succeeds.
 */
#include "w7/maps/W7MapPainter.h"

#include "platform/ByteOrder.h"
#include "w7/maps/CellPictures.h"
#include "w7/maps/MapTileGlyphs.h"
#include "w7/maps/W7MapParts.h"

#include <algorithm>
#include <string>

namespace {

// S0..S11: symbol width and height, cell pitch x and y, horizontal wall width, height and two offsets,
// vertical wall width, height and two offsets.
using SizeTable = std::array<int, 12>;
// Rows follow styles 1, 2 and 4 as chosen by SetStyle. Walls are longer than the cell pitch, 34
// against 28 in the last row, so neighbouring walls overlap at the corners. The offsets are
// negative, so code that subtracts them moves a rectangle right or down and widens the picture.
constexpr SizeTable kGoldSizes[3] = {
    {7, 7, 8, 8, 9, 2, -1, -2, 2, 9, -2, -1},
    {13, 13, 14, 14, 17, 3, -2, -2, 3, 17, -2, -2},
    {26, 26, 28, 28, 34, 6, -4, -4, 6, 34, -4, -4},
};
constexpr SizeTable kDosSizes[3] = {
    {7, 7, 8, 8, 9, 2, -1, -2, 2, 9, -2, -1},
    {14, 14, 15, 15, 18, 3, -2, -2, 3, 18, -2, -2},
    {28, 28, 30, 30, 36, 6, -4, -4, 6, 36, -4, -4},
};

// A drawn area beyond this many pixels a side is refused rather than allocated.
constexpr int kMaxPictureSide = 16384;

constexpr Colour kShade = MakeColour(200, 0, 0);
constexpr Colour kNumberRed = MakeColour(255, 0, 0);
constexpr Colour kSelectedOutline = MakeColour(128, 248, 248);

// The cells that spell each quadrant's number.
struct DigitCell {
    std::uint8_t x, y;
};
// The index is the quadrant, and y counts from the bottom, so {3, 6} lies near the top of the
// quadrant. Entry 1, for example, is a stroke at x 4 from y 1 to y 6 with a flag at (3, 5).
const std::vector<DigitCell> kDigits[16] = {
    {{3, 6}, {4, 6}, {5, 5}, {5, 4}, {5, 3}, {5, 2}, {4, 1}, {3, 1}, {2, 5}, {2, 4}, {2, 3}, {2, 2}},
    {{3, 5}, {4, 6}, {4, 5}, {4, 4}, {4, 3}, {4, 2}, {4, 1}},
    {{2, 5}, {3, 6}, {4, 6}, {5, 5}, {5, 4}, {4, 3}, {3, 3}, {2, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}},
    {{4, 6}, {3, 6}, {5, 5}, {2, 5}, {4, 4}, {5, 3}, {5, 2}, {2, 2}, {4, 1}, {3, 1}},
    {{4, 6}, {3, 5}, {2, 4}, {2, 3}, {3, 3}, {4, 3}, {6, 3}, {5, 6}, {5, 5}, {5, 4}, {5, 3}, {5, 2}, {5, 1}},
    {{5, 6}, {4, 6}, {3, 6}, {2, 6}, {2, 5}, {2, 4}, {3, 4}, {4, 4}, {5, 3}, {5, 2}, {4, 1}, {3, 1}, {2, 2}},
    {{4, 6}, {3, 6}, {2, 5}, {2, 4}, {2, 3}, {2, 2}, {3, 1}, {4, 1}, {5, 2}, {5, 3}, {4, 4}, {3, 4}},
    {{2, 6}, {3, 6}, {4, 6}, {5, 6}, {5, 5}, {4, 4}, {3, 3}, {3, 2}, {3, 1}},
    {{4, 6}, {3, 6}, {5, 5}, {2, 5}, {4, 4}, {3, 4}, {5, 3}, {2, 3}, {5, 2}, {2, 2}, {4, 1}, {3, 1}},
    {{3, 1}, {4, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {4, 6}, {3, 6}, {2, 5}, {2, 4}, {3, 3}, {4, 3}},
    {{0, 5},
     {1, 6},
     {1, 5},
     {1, 4},
     {1, 3},
     {1, 2},
     {1, 1},
     {4, 6},
     {5, 6},
     {6, 5},
     {6, 4},
     {6, 3},
     {6, 2},
     {5, 1},
     {4, 1},
     {3, 5},
     {3, 4},
     {3, 3},
     {3, 2}},
    {{1, 5},
     {2, 6},
     {2, 5},
     {2, 4},
     {2, 3},
     {2, 2},
     {2, 1},
     {4, 5},
     {5, 6},
     {5, 5},
     {5, 4},
     {5, 3},
     {5, 2},
     {5, 1}},
    {{0, 5},
     {1, 6},
     {1, 5},
     {1, 4},
     {1, 3},
     {1, 2},
     {1, 1},
     {3, 5},
     {4, 6},
     {5, 6},
     {6, 5},
     {6, 4},
     {5, 3},
     {4, 3},
     {3, 2},
     {3, 1},
     {4, 1},
     {5, 1},
     {6, 1}},
    {{0, 5},
     {1, 6},
     {1, 5},
     {1, 4},
     {1, 3},
     {1, 2},
     {1, 1},
     {5, 6},
     {4, 6},
     {6, 5},
     {3, 5},
     {5, 4},
     {6, 3},
     {6, 2},
     {3, 2},
     {5, 1},
     {4, 1}},
    {{0, 5}, {1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}, {5, 6}, {4, 5}, {3, 4},
     {3, 3}, {4, 3}, {5, 3}, {7, 3}, {6, 6}, {6, 5}, {6, 4}, {6, 3}, {6, 2}, {6, 1}},
    {{0, 5}, {1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}, {6, 6}, {5, 6}, {4, 6},
     {3, 6}, {3, 5}, {3, 4}, {4, 4}, {5, 4}, {6, 3}, {6, 2}, {5, 1}, {4, 1}, {3, 2}},
};

bool IsDigitCell(int q, int x, int y) {
    // The table has 16 entries, so later quadrants simply get no number.
    if (q < 0 || q >= 16)
        return false;
    for (const DigitCell& c : kDigits[q])
        if (c.x == x && c.y == y)
            return true;
    return false;
}

// Event kinds in the order in which one of them gives a cell its symbol, with their raw types.
constexpr std::pair<int, int> kEventSymbolOrder[] = {
    {kEventTeleporter, 1},
    {kEventLadder, 15},
    {kEventFight, 4},
    {kEventHiddenThing, 8},
    {kEventLoot, 3},
    {kEventItemUsage, 19},
    {kEventIncident, 5},
    {kEventActionFork, 12},
    {kEventText, 16},
    {kEventPartyMover, 2},
    {kEventEventManager, 11},
    {kEventNoMonstersZone, 18},
    {kEventManagePortcullis, 21},
    {kEventNegativeEffect, 9},
    {kEventItemEquipCheck, 6},
    {kEventWallChange, 10},
    {kEventQuestionOrTimeCheck, 13},
    {kEventNpcTheft, 14},
    {kEventDisplayFeatureChange, 23},
    {kEventFountain, 25},
    {kEventSkillTest, 22},
    {kEventCheckNpcAlive, 24},
    {kEventDependentText, 17},
};

// Plain division rounds towards zero, which would put pixel -5 in column 0. Here -5 over 28 gives
// -1, so positions left of or above the picture stay outside it.
int FloorDiv(int a, int b) {
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// These three share the symbol variable with real tile numbers. Only kNoSymbol is negative, so the
// "symbol < 0" tests let the other two through, and DrawCell has to return on them before it
// reaches DrawSymbol.
constexpr int kNoSymbol = -1;
constexpr int kCellFinished = 1000;
constexpr int kLinkOnly = 5000;

// One map change record, its fields unpacked.
struct MapChange {
    int map;
    int kind;
    int quadrant;
    int x;
    int y;
    std::uint16_t value;
};

// The caller must keep index below ChangeCount(), since nothing is checked here. The cell byte
// holds x in the upper bits and y in the lower four: 0x35 is x 3, y 5.
MapChange ChangeAt(const std::uint8_t* changes, std::size_t index) {
    using namespace W7MapChangeLayout;
    const RecordView view(changes + index * kSize, kSize);
    const int cell = int(view.GetInt(kCell));
    return {int(view.GetInt(kMap)),
            int(view.GetInt(kKind)),
            int(view.GetInt(kQuadrant)),
            cell >> 4,
            cell & 15,
            std::uint16_t(view.GetInt(kValue))};
}

} // namespace

W7MapPainter::W7MapPainter(const W7MapTileSet& tiles) : m_tiles(tiles) {}

// A null map is accepted: Render then returns false and HitTest returns -1. The index selects
// which change records apply and also influences wall pictures and the symbol for feature code 12.
void W7MapPainter::SetMap(W7Map* map, int mapIndex) {
    m_map = map;
    m_mapIndex = mapIndex;
}

void W7MapPainter::SetOptions(std::uint32_t low, std::uint32_t high, unsigned options) {
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    m_kindMask = std::uint64_t(high) << 32 | low;
    m_options = options;
}

// Styles other than 1, 2 and 4 leave the previous sizes in force. Until one valid style has been
// set, m_hasSizes stays unset and both Render and HitTest refuse to work.
void W7MapPainter::SetStyle(int style) {
    int row = style == 1 ? 0 : style == 2 ? 1 : style == 4 ? 2 : -1;
    if (row < 0)
        return;
    m_sizes = m_tiles.Game() == MediaGame::W7Gold ? kGoldSizes[row] : kDosSizes[row];
    m_hasSizes = true;
    m_style = style;
}

// The range excludes end. A range of exactly one quadrant switches the layout to a plain 8 by 8
// picture with that quadrant at the origin.
void W7MapPainter::SetQuadrantRange(int first, int end) {
    m_firstQuadrant = first;
    m_endQuadrant = end;
}

// A facing outside 0 to 3 keeps the previous direction. Render clears the quadrant after a
// successful picture, so the position has to be given again before the next one.
void W7MapPainter::SetPartyPosition(int q, int x, int y, int extra, int facing) {
    m_partyQ = q;
    m_partyX = x;
    m_partyY = y;
    m_partyExtra = extra;
    // The marker shows the one direction the party faces now, not every one it faced before.
    if (facing >= 0 && facing <= 3)
        m_partyBits = 1 << facing;
}

int W7MapPainter::Symbol(int k) const {
    return m_tiles.GetSymbol(k);
}

// The size is in cells, not pixels. A single quadrant takes precedence over the fixed size, which
// counts only when both of its sides are non-negative, and that in turn over the map's own layout.
void W7MapPainter::GetLayoutSize(int& width, int& height) const {
    if (m_endQuadrant - m_firstQuadrant == 1) {
        width = height = 8;
    } else if (fixedWidth >= 0 && fixedHeight >= 0) {
        width = fixedWidth;
        height = fixedHeight;
    } else if (m_map) {
        width = m_map->LayoutWidth();
        height = m_map->LayoutHeight();
    } else {
        width = height = 0;
    }
}

void W7MapPainter::GetQuadrantDrawPosition(int q, int& qx, int& qy) const {
    qx = qy = 0;
    if (m_endQuadrant - m_firstQuadrant == 1 || !m_map)
        return;
    m_map->GetQuadrantLayoutPosition(q, qx, qy);
    // Shifts the whole layout so that the centre cell lands in column W / 2 and in row H / 2 from
    // the top. With W 10, a quadrant at 8 and centreX 3, the shift is 5 - 11 = -6, which puts the
    // cell at 8 - 6 + 3 = 5. The vertical formula looks different because y runs upward.
    if (centreQuadrant >= 0) {
        int W = 0, H = 0, cx = 0, cy = 0;
        GetLayoutSize(W, H);
        m_map->GetQuadrantLayoutPosition(centreQuadrant, cx, cy);
        qx += W / 2 - (cx + centreX);
        qy += H - H / 2 - (cy + centreY) - 1;
    }
}

// An empty table means everything is explored. Otherwise there is one entry per cell row with x as
// the bit number: quadrant 2, x 3, y 5 is bit 3 of entry 2 * 8 + 5 = 21. Cells past the end of the
// table count as unexplored.
bool W7MapPainter::IsCellExplored(int q, int x, int y) const {
    if (exploredCells.empty())
        return true;
    if (q < 0 || x < 0 || x > 7 || y < 0 || y > 7)
        return false;
    const std::size_t at = std::size_t(q) * 8 + std::size_t(y);
    return at < exploredCells.size() && ((exploredCells[at] >> x) & 1);
}

// A wall shows once the cell on either side of it is explored.
bool W7MapPainter::IsWallSeen(int q, int x, int y, int direction) const {
    if (IsCellExplored(q, x, y))
        return true;
    // Directions run 0 north, 1 east, 2 south, 3 west, here and in the wall and stairs code. A
    // negative quadrant means there is no cell on that side.
    const W7MapCellPos n = GetNeighbourCell(m_map->PartA(), m_map->Layout(), q, x, y, direction);
    return n.quadrant >= 0 && IsCellExplored(n.quadrant, n.x, n.y);
}

// Clamps the requested range to the map's quadrants. The result can be empty with end below first,
// which the callers' loops accept. The map must be set.
void W7MapPainter::GetDrawnQuadrants(int& first, int& end) const {
    first = std::max(m_firstQuadrant, 0);
    end = std::min(m_endQuadrant, m_map->Dims().quadrants);
}

// H - qy - 1 - j flips the upward cell row into a picture row. With the largest Gold sizes and H
// 8, cell (0, 7) of a quadrant at the origin starts at pixel (4, 4), which leaves room for the
// wall on its north and west sides.
W7MapPainter::Rect W7MapPainter::SymbolRect(int qx, int qy, int H, int k, int j) const {
    return {(qx + k) * S(2) - S(10), (H - qy - 1 - j) * S(3) - S(7), S(0), S(1)};
}

std::size_t W7MapPainter::ChangeCount() const {
    // Without a record table the count is zero, so the loops over changes never read through a
    // null pointer.
    return mapChanges ? mapChangeCount : 0;
}

bool W7MapPainter::Render(RgbImage& out) {
    // Stairs left over from the last picture, for instance those aimed at an unexplored cell,
    // would otherwise appear in this one if a cell had the same pixel corner.
    m_pending.clear();
    if (!m_hasSizes || !m_map)
        return false;
    int W = 0, H = 0;
    GetLayoutSize(W, H);
    // Worked out in 64 bits so that a huge layout reaches the limit check without overflowing. For
    // 8 cells at the largest Gold size this is 8 * 28 + 8 = 232. On refusal, out and the party and
    // icon state are left as they were.
    const long long width = (long long)W * S(2) - 2LL * S(7);
    const long long height = (long long)H * S(3) - 2LL * S(10);
    if (width < 0 || height < 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return false;
    out = RgbImage(int(width), int(height));
    m_target = &out;

    // Walls come after the cells because their rectangles reach into the symbol area and ground
    // tiles would cover their edges.
    DrawCells(H);
    DrawWalls(H, false);
    DrawWalls(H, true);

    if (selectedQuadrant >= 0 && selectedQuadrant < m_map->Dims().quadrants) {
        int qx = 0, qy = 0;
        GetQuadrantDrawPosition(selectedQuadrant, qx, qy);
        // y0 is the lower edge and y1 the upper one, hence the min and max in the loops. With H 8
        // and the largest Gold sizes the corners for a quadrant at the origin are (0, 0) and (228,
        // 228). A shifted layout can push the outline off the picture, so the pixels are clipped.
        const int x0 = qx * S(2), y0 = (H - qy) * S(3) - S(7);
        const int x1 = x0 + 8 * S(2) - S(10), y1 = y0 + S(7) - 8 * S(3);
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
            out.SetClipped(x, y0, kSelectedOutline);
            out.SetClipped(x, y1, kSelectedOutline);
        }
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
            out.SetClipped(x0, y, kSelectedOutline);
            out.SetClipped(x1, y, kSelectedOutline);
        }
    }

    // The party position and item icons serve one picture and are dropped here, while style,
    // options and quadrant range carry over to the next call.
    m_target = nullptr;
    itemIconList.clear();
    m_partyQ = -1;
    itemIconCell.quadrant = -1;
    return true;
}

// Rows run south to north and cells west to east. DrawStairs depends on this order to know which
// neighbours in the quadrant are already painted. Within a cell, later layers cover earlier ones:
// contents, shade or number, item icon, party marker.
void W7MapPainter::DrawCells(int H) {
    int first = 0, end = 0;
    GetDrawnQuadrants(first, end);
    const int base = m_map->Layout() == W7Layout::W6 ? 9 : 31;
    for (int q = first; q < end; ++q) {
        int qx = 0, qy = 0;
        GetQuadrantDrawPosition(q, qx, qy);
        for (int j = 0; j < 8; ++j) {
            for (int k = 0; k < 8; ++k) {
                const Rect r = SymbolRect(qx, qy, H, k, j);
                // Exploration gates just the cell's contents; the shade, quadrant number, icon and
                // marker below do not depend on it.
                if (IsCellExplored(q, k, j))
                    DrawCell(q, k, j, r);
                const int landscape = GetCellLandscapeBits(m_map->PartA(), m_map->Layout(), q, k, j);
                if (landscape & m_options & kPaintLandscapeMask) {
                    // Starting odd rows one pixel further right gives a checkerboard, so the
                    // symbol beneath remains visible through the shade.
                    for (int y = 0; y < r.height; ++y)
                        for (int x = y % 2; x < r.width; x += 2)
                            m_target->SetClipped(r.left + x, r.top + y, kShade);
                } else if (showQuadrantNumbers && IsDigitCell(q, k, j)) {
                    m_target->FillRect(r.left, r.top, r.width, r.height, kNumberRed);
                }
                int icon = -1;
                // The single icon cell takes precedence over the list, and within the list the
                // first entry for a cell counts.
                if (itemIconCell.quadrant == q && itemIconCell.x == k && itemIconCell.y == j) {
                    icon = itemIconCell.icon;
                } else {
                    for (const W7MapIconCell& c : itemIconList)
                        if (c.quadrant == q && c.x == k && c.y == j) {
                            icon = c.icon;
                            break;
                        }
                }
                if (icon >= 0 && itemIcon) {
                    if (const RgbImage* picture = itemIcon(icon)) {
                        // The icon is copied at its own size, not stretched to the cell. One
                        // larger than the cell runs into its neighbours, and cells painted later
                        // can cover that part.
                        for (int y = 0; y < picture->Height(); ++y)
                            for (int x = 0; x < picture->Width(); ++x)
                                if (!(picture->At(x, y) == kItemIconMask))
                                    m_target->SetClipped(r.left + x, r.top + y, picture->At(x, y));
                    }
                }
                if (m_partyQ == q && m_partyX == k && m_partyY == j)
                    DrawMarkerSymbols(m_partyBits, base, r);
            }
        }
    }
}

// Gives the feature as it stands after the change records, which are applied for the W7 layout
// alone. Neighbour lookups for stairs go through here too, so both sides see the same state.
void W7MapPainter::Feature(int q, int x, int y, int& code, int& facing) const {
    code = m_map->GetCellTerrain(q, x, y);
    facing = m_map->GetCellFeatureFacing(q, x, y);
    if (m_map->Layout() == W7Layout::W7)
        ApplyFeatureChange(q, x, y, code, facing);
}

// The first matching record decides and the rest are ignored. A value of 0x0502 gives code 5 with
// facing 2; with no match, code and facing keep the values passed in.
void W7MapPainter::ApplyFeatureChange(int q, int x, int y, int& code, int& facing) const {
    const std::size_t count = ChangeCount();
    for (std::size_t i = 0; i < count; ++i) {
        const MapChange r = ChangeAt(mapChanges, i);
        if (r.map != m_mapIndex || r.kind != W7MapChangeLayout::kFeature || r.quadrant != q || r.x != x ||
            r.y != y)
            continue;
        const std::uint16_t value = r.value;
        code = value >> 8;
        // A facing is two bits wide in the map; wider values would pick another kind's symbol.
        facing = value & 3;
        return;
    }
}

// A wall belongs to two cells, so a record on either one can change it. Unlike feature changes,
// the scan runs through the whole table and the last matching record wins.
int W7MapPainter::ApplyWallChanges(int q, int x, int y, int side, int code) const {
    const std::size_t count = ChangeCount();
    if (count == 0)
        return code;
    const W7MapCellPos n = GetNeighbourCell(m_map->PartA(), m_map->Layout(), q, x, y, side);
    auto apply = [&](int kind, std::uint16_t value, int s) {
        // Kind 0 packs four wall codes into one value, with the shifts indexed by side. 0x1234
        // holds 3 for north, 4 for east, 1 for south and 2 for west. Kinds 1 and 2 carry one full
        // signed code for the north or east wall.
        static constexpr int kShift[4] = {4, 0, 12, 8};
        if (kind == 0)
            code = (value >> kShift[s]) & 15;
        else if ((kind == 1 && s == 0) || (kind == 2 && s == 1))
            code = std::int16_t(value);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const MapChange r = ChangeAt(mapChanges, i);
        if (r.map != m_mapIndex || r.kind > W7MapChangeLayout::kEastWall)
            continue;
        if (r.quadrant == q && r.x == x && r.y == y)
            apply(r.kind, r.value, side);
        else if (n.quadrant >= 0 && r.quadrant == n.quadrant && r.x == n.x && r.y == n.y)
            apply(r.kind, r.value, (side + 2) % 4);
    }
    return code;
}

int W7MapPainter::StairsTile(int code) const {
    if (m_map->Layout() == W7Layout::W6)
        return Symbol(code == 1 ? kSymbolW6StairsUp : kSymbolW6StairsDown);
    return code == 1 ? 25 : 26;
}

// The stairs picture goes into the cell they face, not the one that holds the feature. Facing 0
// moves the rectangle up by one pitch, which is a smaller top value.
void W7MapPainter::DrawStairs(const Rect& r, int code, int facing) {
    Rect target = r;
    switch (facing) {
    case 0:
        target.top -= S(3);
        break;
    case 1:
        target.left += S(2);
        break;
    case 2:
        target.top += S(3);
        break;
    default:
        target.left -= S(2);
        break;
    }
    const int tile = StairsTile(code);
    // Cells below and to the left are drawn already; the others take the tile when their turn comes.
    if (facing == 2 || facing == 3)
        DrawSymbol(tile, target);
    else
        m_pending.push_back({target.left, target.top, tile});
}

// Finds stairs in the neighbour that face back to this cell. Looking west (3), the neighbour's
// stairs must face east (1).
int W7MapPainter::GetNeighbourStairsSymbol(int q, int x, int y, int direction) {
    const W7MapCellPos n = GetNeighbourCell(m_map->PartA(), m_map->Layout(), q, x, y, direction);
    if (n.quadrant < 0)
        return kNoSymbol;
    int code = 0, facing = 0;
    Feature(n.quadrant, n.x, n.y, code, facing);
    if ((code == 1 || code == 2) && facing == (direction + 2) % 4)
        return StairsTile(code);
    return kNoSymbol;
}

// First takes stairs deferred by DrawStairs, matched by the pixel corner of the cell, so both must
// compute rectangles from the same pitch. Edge cells then ask their neighbours directly, because a
// neighbour in another quadrant may be drawn later, lie elsewhere in the picture or not be drawn
// at all.
int W7MapPainter::FindStairsSymbol(int q, int x, int y, const Rect& r) {
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->x == r.left && it->y == r.top) {
            // The tile is copied first because erase destroys the entry and invalidates the
            // iterator.
            const int tile = it->tile;
            m_pending.erase(it);
            return tile;
        }
    }
    int found = kNoSymbol;
    if (x == 0)
        found = GetNeighbourStairsSymbol(q, x, y, 3);
    if (found < 0 && x == 7)
        found = GetNeighbourStairsSymbol(q, x, y, 1);
    if (found < 0 && y == 0)
        found = GetNeighbourStairsSymbol(q, x, y, 2);
    if (found < 0 && y == 7)
        found = GetNeighbourStairsSymbol(q, x, y, 0);
    return found;
}

// The kind table is the outer loop, so its order decides and not the order of the slots. With raw
// types 3 and 15 in one cell and both kinds switched on, the ladder is shown because 15 comes
// earlier in the table.
int W7MapPainter::ChooseEventSymbol(int start, int end) const {
    const W7EventSlots slots = m_map->Slots();
    for (const auto& [kind, raw] : kEventSymbolOrder) {
        if (!HasKind(kind))
            continue;
        for (int s = start; s < end; ++s)
            if (slots.RawType(s) == raw)
                return Symbol(kind);
    }
    return kNoSymbol;
}

int W7MapPainter::DrawRawSevenEvents(int q, int x, int y, int start, int end, const Rect& r) {
    const W7EventSlots slots = m_map->Slots();
    for (int s = start; s < end; ++s) {
        if (slots.RawType(s) != 7)
            continue;
        const int kind = GetMapEventKind(m_map->PartB(), m_map->Layout(), s);
        if ((kind == kEventNoPathAnomalies || kind == kEventSecretButton || kind == kEventLockedDoor) &&
            HasKind(kind))
            return Symbol(kind);
        if (kind == kEventWallInverter && HasKind(kind)) {
            const W7MapCellWalls walls = GetCellWalls(m_map->PartA(), m_map->Layout(), m_mapIndex, q, x, y);
            const int sideWalls[4] = {walls.north, walls.east, walls.south, walls.west};
            const int param = slots.Param(s);
            for (int side = 0; side < 4; ++side) {
                // The parameter has two bits per side, and a side counts when both are set: 0x33
                // marks north and south. Its tile is the base plus the side, plus 4 when the wall
                // there has an open picture, so east and open is base + 5.
                if (((param >> (2 * side)) & 3) != 3)
                    continue;
                const int picture = GetWallPicture(m_map->Layout(), m_mapIndex, sideWalls[side]);
                const int open = IsOpenWallPicture(picture, m_map->Layout()) ? 1 : 0;
                DrawSymbol(Symbol(kEventWallInverter) + 4 * open + side, r);
            }
            // The symbols are already on the picture, possibly several for one cell, so DrawCell
            // must stop instead of drawing one more.
            return kCellFinished;
        }
    }
    return kNoSymbol;
}

// Paints the ground, then settles on one symbol: a feature first, an event if there is no feature
// symbol, and finally a link.
void W7MapPainter::DrawCell(int q, int k, int j, const Rect& r) {
    const int ground = GetCellTile(*m_map, q, k, j);
    if (ground >= 0)
        DrawTile(ground, r);

    int code = 0, f = 0;
    Feature(q, k, j, code, f);
    int symbol = kNoSymbol;
    // A kind that is switched off leaves symbol unset, so an event in the same cell can still be
    // shown instead of the hidden feature.
    auto show = [&](int kind, int tile) {
        if (HasKind(kind))
            symbol = tile;
    };
    auto stairsOrNone = [&](bool stairs) {
        if (!HasKind(0))
            return;
        // Cells with stairs leave symbol unset, since the picture went to a neighbour; their own
        // cell remains free for an event symbol. Cells without a listed feature may be the ones
        // receiving such a picture.
        if (stairs)
            DrawStairs(r, code, f);
        else
            symbol = FindStairsSymbol(q, k, j, r);
    };
    // Stairs, the three symbols of codes 3 to 5 and code 13 are the same in both games.
    switch (code) {
    case 1:
    case 2:
        stairsOrNone(true);
        break;
    case 3:
        show(4, Symbol(4) + f);
        break;
    case 4:
        show(3, Symbol(3) + f);
        break;
    case 5:
        show(5, Symbol(5) + f);
        break;
    case 13:
        show(13, Symbol(13));
        break;
    default:
        break;
    }
    const bool shared = (code >= 1 && code <= 5) || code == 13;
    if (!shared && m_map->Layout() == W7Layout::W6) {
        switch (code) {
        case 6:
            show(14, Symbol(14));
            break;
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
            show(code + 8, Symbol(code + 8) + f);
            break;
        case 14:
            show(2, Symbol(kSymbolW6FeatureB));
            break;
        case 15:
            show(2, Symbol(kSymbolW6FeatureA));
            break;
        default:
            stairsOrNone(false);
            break;
        }
    } else if (!shared) {
        switch (code) {
        case 6:
            show(6, Symbol(6) + f);
            break;
        case 7:
            show(8, Symbol(8) + f);
            break;
        case 8:
            show(1, 30);
            break;
        case 9:
            show(1, 28);
            break;
        case 10:
        case 11:
            show(7, Symbol(7) + f);
            break;
        case 12: {
            // Three maps show code 12 as kind 10 instead of 9, so both the mask bit and the tile
            // depend on the map index.
            const int kind = m_mapIndex == 22 || m_mapIndex == 25 || m_mapIndex == 28 ? 10 : 9;
            show(kind, Symbol(kind));
            break;
        }
        case 14:
            show(2, 29);
            break;
        case 15:
            show(2, 27);
            break;
        case 16:
            show(11, Symbol(11));
            break;
        case 17:
            show(12, Symbol(12));
            break;
        default:
            stairsOrNone(false);
            break;
        }
    }

    const W7MapCellPos cell{q, k, j};
    if (symbol < 0 && (m_kindMask != 0 || (m_options & kPaintAnyEventSymbol))) {
        int end = -1;
        const int start = m_map->FindCellEvents(cell, end);
        if (start >= 0) {
            // This option marks a cell having events with one common symbol and skips the kind
            // mask and the priority table.
            if (m_options & kPaintAnyEventSymbol) {
                symbol = Symbol(kEventIncident);
            } else {
                symbol = ChooseEventSymbol(start, end);
                if (symbol == kNoSymbol)
                    symbol = DrawRawSevenEvents(q, k, j, start, end, r);
                if (symbol == kCellFinished)
                    return;
            }
        }
    }
    int link = -1;
    if ((m_options & kPaintLinks) && (HasKind(kEventTeleporter) || HasKind(kEventLadder))) {
        link = m_map->FindLink(cell);
        // The cell has a link but no symbol of its own, so this marker carries it to the link
        // drawing below.
        if (link >= 0 && symbol < 0)
            symbol = kLinkOnly;
    }
    if (symbol < 0)
        return;
    // A link replaces only a teleporter or ladder symbol, or an otherwise empty cell. Other
    // symbols stay, and the link is not shown there.
    if (link >= 0 &&
        (symbol == Symbol(kEventTeleporter) || symbol == Symbol(kEventLadder) || symbol == kLinkOnly)) {
        const W7MapLink& l = m_map->Links()[std::size_t(link)];
        if (l.kind == 3) {
            if (const RgbImage* icon = m_tiles.GetTile(m_tiles.LinkIconTile()))
                DrawImage(*icon, 0, 0, m_tiles.TileSize(), m_tiles.TileSize(), r, true);
            return;
        }
        // The smallest style has symbols of 7 pixels, too small for a number. There the plain
        // teleporter or ladder symbol is used, and a cell with just a link stays without one.
        if (S(0) > 10) {
            Colour colour = MakeColour(255, 255, 255);
            if (l.kind == 0)
                colour = MakeColour(255, 255, 0);
            else if (l.kind == 1)
                colour = l.fromMap == m_map->MapIndex() && l.from == cell ? MakeColour(0, 255, 0)
                                                                          : MakeColour(0, 128, 255);
            const std::wstring text = std::to_wstring(link);
            if (drawText)
                drawText(*m_target, r.left, r.top, r.width, r.height, text, colour);
            else
                DrawTileText(*m_target, r.left, r.top, r.width, r.height, text, colour);
            return;
        }
        if (symbol == kLinkOnly)
            return;
    }
    DrawSymbol(symbol, r);
}

// The wall north of cell (k, j) of a quadrant drawn at (qx, qy), or east of it when vertical; k or j of -1
// stands for the quadrant's west column or south row edge.
W7MapPainter::Rect W7MapPainter::WallRect(int qx, int qy, int H, int k, int j, bool vertical) const {
    if (vertical)
        return {(qx + 1 + k) * S(2), (H - qy - 1 - j) * S(3) + S(11) - S(7), S(8), S(9)};
    // At the largest Gold size with H 8, the north wall of cell (0, 7) is 34 by 6 pixels at (0,
    // 0), while the symbol starts at (4, 4), so the two overlap by two pixels.
    return {(qx + k) * S(2) + S(6) - S(10), (H - qy - 1 - j) * S(3), S(4), S(5)};
}

// One kind of walls of every drawn quadrant: first the outer edge (the south walls of its first row, or the
// west walls of its first column), then the north (or east) wall of each cell.
void W7MapPainter::DrawWalls(int H, bool vertical) {
    int first = 0, end = 0;
    GetDrawnQuadrants(first, end);
    const std::uint8_t* a = m_map->PartA();
    const W7Layout layout = m_map->Layout();
    const int edgeSide = vertical ? 3 : 2, cellSide = vertical ? 1 : 0;
    for (int q = first; q < end; ++q) {
        int qx = 0, qy = 0;
        GetQuadrantDrawPosition(q, qx, qy);
        for (int i = 0; i < 8; ++i) {
            const int x = vertical ? 0 : i, y = vertical ? i : 0;
            if (!IsWallSeen(q, x, y, edgeSide))
                continue;
            const W7MapCellWalls walls = GetCellWalls(a, layout, m_mapIndex, q, x, y);
            const int code = ApplyWallChanges(q, x, y, edgeSide, vertical ? walls.west : walls.south);
            // Moves one cell back, to column -1 or row -1. Where two quadrants touch in the
            // layout, this is the same rectangle as the other quadrant's east or north wall, and
            // whichever is drawn later goes on top.
            DrawWall(code, vertical, WallRect(qx, qy, H, x - int(vertical), y - int(!vertical), vertical));
        }
        for (int j = 0; j < 8; ++j) {
            for (int k = 0; k < 8; ++k) {
                if (!IsWallSeen(q, k, j, cellSide))
                    continue;
                const int code =
                    ApplyWallChanges(q, k, j, cellSide, GetCellWallCode(a, layout, q, k, j, !vertical));
                DrawWall(code, vertical, WallRect(qx, qy, H, k, j, vertical));
            }
        }
    }
}

void W7MapPainter::DrawWall(int code, bool vertical, const Rect& r) {
    // The mapping level may alter the code, so it is applied before the picture is chosen. A
    // negative picture means there is nothing to draw.
    code = ApplyMappingLevel(code, mappingLevel);
    const int picture = GetWallPicture(m_map->Layout(), m_mapIndex, code);
    if (picture < 0)
        return;
    // Wall tiles come in pairs: the horizontal picture first and the vertical one right after it.
    // Open pictures are drawn with black left out, so the cells behind them show through.
    const RgbImage* tile = m_tiles.GetTile(picture + (vertical ? 1 : 0));
    if (!tile)
        return;
    const int length = m_tiles.WallTileLength(), thick = W7MapTileSet::kWallTileThickness;
    const bool open = IsOpenWallPicture(picture, m_map->Layout());
    if (vertical)
        DrawImage(*tile, 14, 0, thick, length, r, open);
    else
        DrawImage(*tile, 0, 0, length, thick, r, open);
}

void W7MapPainter::DrawTile(int tile, const Rect& r) {
    // Ground is drawn opaque, so its black pixels replace what was there. A tile that is not
    // available leaves the area untouched.
    if (const RgbImage* picture = m_tiles.GetTile(tile))
        DrawImage(*picture, 0, 0, m_tiles.TileSize(), m_tiles.TileSize(), r, false);
}

void W7MapPainter::DrawSymbol(int tile, const Rect& r) {
    if (const RgbImage* picture = m_tiles.GetTile(tile))
        DrawImage(*picture, 0, 0, m_tiles.TileSize(), m_tiles.TileSize(), r,
                  (m_options & kPaintTransparentSymbols) != 0);
}

// One tile per set bit, in direction order: with base 31, facing 2 arrives as bits 4 and draws
// tile 33.
void W7MapPainter::DrawMarkerSymbols(int bits, int base, const Rect& r) {
    for (int i = 0; i < 4; ++i)
        if (bits & (1 << i))
            DrawSymbol(base + i, r);
}

// Stretches the source rectangle onto the target rectangle by nearest pixel; source pixels outside the
// picture are left out, and with transparent set so are black ones.
void W7MapPainter::DrawImage(const RgbImage& source, int sx, int sy, int sw, int sh, const Rect& r,
                             bool transparent) {
    if (r.width <= 0 || r.height <= 0 || sw <= 0 || sh <= 0)
        return;
    RgbImage& target = *m_target;
    const Colour black{};
    // The loops are clipped to the target, but source positions are still measured from the
    // unclipped corner, so a picture cut off at the border keeps its scale. Shrinking 28 pixels to
    // 14, offset 5 reads source pixel 10. m_target is set only while Render runs.
    const int x0 = std::max(r.left, 0), x1 = std::min(r.left + r.width, target.Width());
    const int y0 = std::max(r.top, 0), y1 = std::min(r.top + r.height, target.Height());
    for (int y = y0; y < y1; ++y) {
        const int srcY = sy + (y - r.top) * sh / r.height;
        if (srcY < 0 || srcY >= source.Height())
            continue;
        for (int x = x0; x < x1; ++x) {
            const int srcX = sx + (x - r.left) * sw / r.width;
            if (srcX < 0 || srcX >= source.Width())
                continue;
            const Colour c = source.At(srcX, srcY);
            if (transparent && c == black)
                continue;
            target.Set(x, y, c);
        }
    }
}

// Inverts the cell layout by pitch alone, so wall pixels count towards a cell too. Returns -1 with
// x and y at zero when no quadrant is hit.
int W7MapPainter::HitTest(int px, int py, int& x, int& y) const {
    x = y = 0;
    if (!m_hasSizes || !m_map)
        return -1;
    int W = 0, H = 0;
    GetLayoutSize(W, H);
    const int col = FloorDiv(px, S(2));
    // Rows are counted from the bottom starting at 1, hence the "qy < row" test and the extra - 1
    // for y. With H 8 and a pitch of 28, pixel (30, 200) gives column 1 and row 8 - 7 = 1, which
    // is cell (1, 0) of a quadrant at the origin.
    const int row = H - FloorDiv(py, S(3));
    const int quadrants = m_map->Dims().quadrants;
    // A picture of one quadrant answers for that quadrant alone.
    const bool single = m_endQuadrant - m_firstQuadrant == 1;
    const int first = single ? m_firstQuadrant : 0;
    const int end = single ? m_firstQuadrant + 1 : quadrants;
    for (int q = std::max(first, 0); q < std::min(end, quadrants); ++q) {
        int qx = 0, qy = 0;
        GetQuadrantDrawPosition(q, qx, qy);
        if (qx <= col && col < qx + 8 && qy < row && row <= qy + 8) {
            x = col - qx;
            y = row - qy - 1;
            return q;
        }
    }
    return -1;
}
