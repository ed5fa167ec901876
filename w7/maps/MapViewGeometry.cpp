/*
 * Converts between map cells and client pixels for the map view. Setup fixes the options, pitch
 * and picture size that the other members read, so it must run first, and again when one of these
 * or the map's layout changes. Hit testing, cell rectangles and dragging all start from
 * QuadrantOrigin, which turns the upward map y into a downward pixel y. Scroll offsets are passed
 * in and new ones handed back, not stored here.
 */
#include "w7/maps/MapViewGeometry.h"

#include <algorithm>

namespace {
// The plane of stored positions, and the picture that holds a quadrant beyond its edge.
constexpr int kPlaneCells = 240;
// The 8 cells beyond the plane hold a quadrant stored at position 240.
constexpr int kPlanePictureCells = 248;
} // namespace

int MapViewStyle(unsigned options) {
    if (options & kViewSmall)
        return 1;
    return (options & kViewLarge) ? 4 : 2;
}

void MapViewGeometry::Setup(const W7Map& map, unsigned options, int pitch) {
    m_options = options;
    // HitTestCell and DragStep divide by the pitch, so it must not be 0.
    m_pitch = std::max(1, pitch);
    if (options & kViewCompact) {
        m_areaWidth = map.LayoutWidth();
        m_areaHeight = map.LayoutHeight();
        m_pictureWidth = m_areaWidth * m_pitch;
        m_pictureHeight = m_areaHeight * m_pitch;
    } else {
        m_areaWidth = m_areaHeight = kPlaneCells;
        m_pictureWidth = m_pictureHeight = kPlanePictureCells * m_pitch;
    }
}

MapViewPoint MapViewGeometry::QuadrantOrigin(const W7Map& map, int q, MapViewPoint scroll) const {
    int x = 0, y = 0;
    if (m_options & kViewCompact) {
        map.GetQuadrantLayoutPosition(q, x, y);
        // The layout y is the quadrant's bottom edge: in an area 16 cells high, y 0 puts the top
        // at 8.
        y = m_areaHeight - y - 8;
    } else {
        GetQuadrantPosition(map.PartA(), map.Layout(), q, x, y);
        // A stored y of 0 puts the top at cell 240 and the bottom at 248, the picture's full
        // height.
        y = m_areaHeight - y;
    }
    return {x * m_pitch - scroll.x, y * m_pitch - scroll.y};
}

MapViewRect MapViewGeometry::QuadrantRect(const W7Map& map, int q, MapViewPoint scroll) const {
    const MapViewPoint o = QuadrantOrigin(map, q, scroll);
    return {o.x, o.y, o.x + QuadrantSize(), o.y + QuadrantSize()};
}

W7MapCellPos MapViewGeometry::HitTestCell(const W7Map& map, MapViewPoint pixel, MapViewPoint scroll) const {
    const int size = QuadrantSize();
    for (int q = 0; q < map.Dims().quadrants; ++q) {
        const MapViewPoint o = QuadrantOrigin(map, q, scroll);
        // Rows count from the bottom. The 1 taken off keeps the topmost pixel in row 7: at pitch
        // 10, (80 - 0 - 1) / 10 = 7, where 80 / 10 would give 8.
        if (pixel.x >= o.x && pixel.x < o.x + size && pixel.y >= o.y && pixel.y < o.y + size)
            return {q, (pixel.x - o.x) / m_pitch, (o.y + size - pixel.y - 1) / m_pitch};
    }
    return {};
}

MapViewRect MapViewGeometry::CellOutline(MapViewPoint origin, const W7MapCellPos& cell) const {
    const bool large = (m_options & kViewLarge) != 0;
    // At pitch 16 the outline runs from offset 1 to 15 within the cell, in the large style from 4
    // to 16.
    const int inset = large ? 4 : 1, shrink = large ? 4 : 2;
    const int x = origin.x + cell.x * m_pitch + inset;
    const int y = origin.y + QuadrantSize() + inset - (cell.y + 1) * m_pitch;
    return {x, y, x + m_pitch - shrink, y + m_pitch - shrink};
}

MapViewRect MapViewGeometry::CellRect(const W7Map& map, const W7MapCellPos& cell, MapViewPoint scroll) const {
    const MapViewPoint o = QuadrantOrigin(map, cell.quadrant, scroll);
    const int x = o.x + cell.x * m_pitch, y = o.y + QuadrantSize() - (cell.y + 1) * m_pitch;
    return {x, y, x + m_pitch, y + m_pitch};
}

MapViewPoint MapViewGeometry::CellCentre(MapViewPoint origin, const W7MapCellPos& cell) const {
    return {origin.x + m_pitch / 2 + cell.x * m_pitch,
            origin.y + QuadrantSize() - cell.y * m_pitch - m_pitch / 2};
}

bool MapViewGeometry::DragStep(const W7Map& map, int q, MapViewPoint pixel, MapViewPoint dragOffset,
                               MapViewPoint scroll, int& newX, int& newY) const {
    if (q < 0 || q >= map.Dims().quadrants)
        return false;
    const MapViewPoint o = QuadrantOrigin(map, q, scroll);
    // Measured from where the quadrant stands now, so once the caller has stored the new position,
    // leftover pixels still count: at pitch 10 a move of 25 pixels gives 2 cells and leaves 5.
    const int dx = (pixel.x + dragOffset.x - o.x) / m_pitch;
    const int dy = (o.y + dragOffset.y - pixel.y) / m_pitch;
    if (dx == 0 && dy == 0)
        return false;
    int x = 0, y = 0;
    GetQuadrantPosition(map.PartA(), map.Layout(), q, x, y);
    newX = std::clamp(x + dx, 0, m_areaWidth);
    newY = std::clamp(y + dy, 0, m_areaHeight);
    return newX != x || newY != y;
}

MapViewPoint MapViewGeometry::ScrollToShow(MapViewPoint origin, MapViewPoint scroll, int clientWidth,
                                           int clientHeight) const {
    const int vw = std::min(clientWidth, m_pictureWidth), vh = std::min(clientHeight, m_pictureHeight);
    const int l = vw - QuadrantSize(), m = vh - QuadrantSize();
    MapViewPoint result = scroll;
    // Half the spare room ends up beyond the quadrant: client width 300 and size 80 give l = 220,
    // so an origin at 260 scrolls by 150 and lands at 110.
    if (origin.x > l)
        result.x = scroll.x + origin.x - l + l / 2;
    if (origin.y > m)
        result.y = scroll.y + origin.y - m + m / 2;
    return result;
}

MapViewPoint ScrollRectIntoView(const MapViewRect& rect, const MapViewRect& visible) {
    MapViewPoint d;
    // A rectangle sticking out on both sides is aligned at its left or top edge.
    if (rect.left < visible.left)
        d.x = rect.left - visible.left;
    else if (rect.right > visible.right)
        d.x = rect.right - visible.right;
    if (rect.top < visible.top)
        d.y = rect.top - visible.top;
    else if (rect.bottom > visible.bottom)
        d.y = rect.bottom - visible.bottom;
    return d;
}
