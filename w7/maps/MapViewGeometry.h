#pragma once
// Where the map view places each quadrant's picture and which cell lies under a pixel. The view shows a
// map quadrant by quadrant: in the compact layout at the quadrants' layout positions, otherwise at their
// stored positions on a plane of 240 x 240 cells (with room for a quadrant beyond its edge). Map y grows
// upward, pixel y downward. Pixels are client pixels: the picture position less the scroll offsets.

#include "w7/maps/W7Map.h"

// Options of the map view.
inline constexpr unsigned kViewQuadrantMode = 0x01;   // a press picks a quadrant, dragging moves it
inline constexpr unsigned kViewPaintMode = 0x02;      // both buttons paint on cells
inline constexpr unsigned kViewActiveCell = 0x04;     // a click makes a cell the outlined active cell
inline constexpr unsigned kViewClickMode = 0x08;      // clicks and hovering are reported
inline constexpr unsigned kViewSmall = 0x10;          // small style
inline constexpr unsigned kViewNumbers = 0x20;        // quadrant numbers drawn in every quadrant
inline constexpr unsigned kViewCompact = 0x40;        // quadrants at their layout positions
inline constexpr unsigned kViewLarge = 0x100;         // large style, two-pixel outlines
inline constexpr unsigned kViewMarkedCell = 0x200;    // the marked cell is outlined
inline constexpr unsigned kViewQuadrantEdges = 0x400; // a line along each quadrant's left and top edge

struct MapViewPoint {
    int x = 0;
    int y = 0;
    bool operator==(const MapViewPoint&) const = default;
};

struct MapViewRect {
    int left = 0;
    int top = 0;
    int right = 0; // exclusive
    int bottom = 0;
    bool operator==(const MapViewRect&) const = default;
};

// The painter style of the options: 1 small, 4 large, else 2.
int MapViewStyle(unsigned options);

class MapViewGeometry {
public:
    // pitch: the painter's cell pitch in the chosen style.
    void Setup(const W7Map& map, unsigned options, int pitch);

    int Pitch() const { return m_pitch; }
    int QuadrantSize() const { return 8 * m_pitch; }
    int AreaWidth() const { return m_areaWidth; }
    int AreaHeight() const { return m_areaHeight; }
    int PictureWidth() const { return m_pictureWidth; }
    int PictureHeight() const { return m_pictureHeight; }
    unsigned Options() const { return m_options; }

    // Client pixel of the quadrant's top-left corner.
    MapViewPoint QuadrantOrigin(const W7Map& map, int q, MapViewPoint scroll) const;
    MapViewRect QuadrantRect(const W7Map& map, int q, MapViewPoint scroll) const;
    // The first quadrant whose picture holds the pixel; quadrant -1 between quadrants.
    W7MapCellPos HitTestCell(const W7Map& map, MapViewPoint pixel, MapViewPoint scroll) const;
    // The outline of a cell inside its quadrant's picture (inclusive corners, as drawn).
    MapViewRect CellOutline(MapViewPoint origin, const W7MapCellPos& cell) const;
    MapViewRect CellRect(const W7Map& map, const W7MapCellPos& cell, MapViewPoint scroll) const;
    MapViewPoint CellCentre(MapViewPoint origin, const W7MapCellPos& cell) const;

    // A quadrant drag: the pointer moved to pixel, having grabbed the quadrant at offset (dragOffset, as
    // taken at the press: origin.x - px, py - origin.y). True with the new stored position when the drag
    // reached at least one cell pitch; positions stay within the plane.
    bool DragStep(const W7Map& map, int q, MapViewPoint pixel, MapViewPoint dragOffset, MapViewPoint scroll,
                  int& newX, int& newY) const;

    // The scroll offsets that show a quadrant of the given origin in a client of (width, height): a
    // quadrant beyond the right or bottom edge is brought in with half the spare room beyond it.
    MapViewPoint ScrollToShow(MapViewPoint origin, MapViewPoint scroll, int clientWidth,
                              int clientHeight) const;

private:
    unsigned m_options = 0;
    int m_pitch = 1;
    int m_areaWidth = 0;
    int m_areaHeight = 0;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};

// How far to scroll so that rect lies inside the visible rectangle: zero when it does already.
MapViewPoint ScrollRectIntoView(const MapViewRect& rect, const MapViewRect& visible);
