#pragma once
// Draws a W6/W7 map, or a range of its quadrants, into a new true-colour picture: ground tiles, walls,
// display-feature symbols, event symbols, teleporter and ladder links, and the overlays (landscape bits,
// quadrant numbers, item icons, the party, a selected quadrant). The map editor renders each quadrant
// alone; the saved-game world viewer renders a party-centred window of the explored cells with the walls
// its mapping level reveals. The painter also turns a pixel back into a cell.
//
// Map y grows upward, picture y downward. Pictures come from a W7MapTileSet; texts (link numbers) and
// item icons come from callbacks of the owner, so nothing here needs a window.

#include "media/RgbImage.h"
#include "w7/maps/W7Map.h"
#include "w7/maps/W7MapTileSet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Option flags of W7MapPainter::SetOptions.
inline constexpr unsigned kPaintLandscapeMask = 0x0F;  // shade cells whose landscape bit is set
inline constexpr unsigned kPaintAnyEventSymbol = 0x20; // every cell with events shows the Incident symbol
inline constexpr unsigned kPaintLinks = 0x40;          // teleporter and ladder cells show their link
inline constexpr unsigned kPaintTransparentSymbols = 0x200; // black pixels of symbols are not drawn

struct W7MapIconCell {
    int quadrant = -1;
    int x = 0;
    int y = 0;
    int icon = 0;
};

class W7MapPainter {
public:
    // Writes a text on one line centred in the rectangle, transparent background.
    using TextDrawer = std::function<void(RgbImage& target, int left, int top, int width, int height,
                                          const std::wstring& text, Colour colour)>;
    // The picture of an item icon; null draws nothing.
    using IconSource = std::function<const RgbImage*(int icon)>;

    explicit W7MapPainter(const W7MapTileSet& tiles);

    void SetMap(W7Map* map, int mapIndex);
    void SetOptions(std::uint32_t kindMaskLow, std::uint32_t kindMaskHigh, unsigned options);
    // 1 small, 2 normal, 4 large; any other value keeps the table selected before.
    void SetStyle(int style);
    void SetQuadrantRange(int first, int end);
    // facing 0..3 makes the marker bit 1, 2, 4 or 8; another facing leaves the marker as it was.
    void SetPartyPosition(int q, int x, int y, int extra, int facing);

    // False (out left as it was) when no style is selected.
    bool Render(RgbImage& out);
    // The quadrant under a pixel with the cell's x and y, or -1.
    int HitTest(int px, int py, int& x, int& y) const;
    void GetLayoutSize(int& width, int& height) const;
    void GetQuadrantDrawPosition(int q, int& qx, int& qy) const;

    // Inputs the owner sets directly.
    bool showQuadrantNumbers = false;
    std::vector<W7MapIconCell> itemIconList;
    W7MapIconCell itemIconCell;
    int selectedQuadrant = -1;
    int mappingLevel = -1;
    // Bit x of byte q * 8 + y marks an explored cell; empty = every cell counts as explored.
    std::vector<std::uint8_t> exploredCells;
    int fixedWidth = -1;
    int fixedHeight = -1;
    int centreQuadrant = -1;
    int centreX = 0;
    int centreY = 0;
    // Map change records of a W7 saved game, 6 bytes each: mapChanges holds mapChangeCount of them.
    const std::uint8_t* mapChanges = nullptr;
    std::size_t mapChangeCount = 0;
    TextDrawer drawText;
    IconSource itemIcon;

    int Style() const { return m_style; }
    int MapIndex() const { return m_mapIndex; }
    // Pixels from one cell to the next in the selected style; 0 before a style is selected.
    int CellPitch() const { return m_hasSizes ? S(2) : 0; }
    unsigned Options() const { return m_options; }
    std::uint64_t KindMask() const { return m_kindMask; }
    int PartyMarkerBits() const { return m_partyBits; }
    int PartyQuadrant() const { return m_partyQ; }
    int PartyExtra() const { return m_partyExtra; }

private:
    struct Rect {
        int left, top, width, height;
    };
    struct Pending {
        int x, y, tile;
    };

    bool HasKind(int k) const { return k >= 0 && k < 64 && ((m_kindMask >> k) & 1); }
    int Symbol(int k) const;
    int S(int i) const { return m_sizes[std::size_t(i)]; }
    bool IsCellExplored(int q, int x, int y) const;
    bool IsWallSeen(int q, int x, int y, int direction) const;
    void GetDrawnQuadrants(int& first, int& end) const;
    Rect SymbolRect(int qx, int qy, int H, int k, int j) const;

    void DrawCells(int H);
    void DrawCell(int q, int k, int j, const Rect& r);
    Rect WallRect(int qx, int qy, int H, int k, int j, bool vertical) const;
    void DrawWalls(int H, bool vertical);
    void DrawWall(int code, bool vertical, const Rect& r);
    void DrawTile(int tile, const Rect& r);
    void DrawSymbol(int tile, const Rect& r);
    void DrawImage(const RgbImage& source, int sx, int sy, int sw, int sh, const Rect& r, bool transparent);
    void DrawMarkerSymbols(int bits, int base, const Rect& r);
    void DrawStairs(const Rect& r, int code, int facing);
    int FindStairsSymbol(int q, int x, int y, const Rect& r);
    int GetNeighbourStairsSymbol(int q, int x, int y, int direction);
    int StairsTile(int code) const;
    int ChooseEventSymbol(int start, int end) const;
    int DrawRawSevenEvents(int q, int x, int y, int start, int end, const Rect& r);
    void ApplyFeatureChange(int q, int x, int y, int& code, int& facing) const;
    int ApplyWallChanges(int q, int x, int y, int side, int code) const;
    void Feature(int q, int x, int y, int& code, int& facing) const;
    std::size_t ChangeCount() const;

    const W7MapTileSet& m_tiles;
    W7Map* m_map = nullptr;
    int m_mapIndex = -1;
    std::uint64_t m_kindMask = 0;
    unsigned m_options = 0;
    std::array<int, 12> m_sizes{};
    bool m_hasSizes = false;
    int m_style = 0;
    int m_firstQuadrant = 0;
    int m_endQuadrant = 16;
    int m_partyQ = -1;
    int m_partyX = 0;
    int m_partyY = 0;
    int m_partyExtra = 0;
    int m_partyBits = 0;
    std::vector<Pending> m_pending;
    RgbImage* m_target = nullptr;
};
