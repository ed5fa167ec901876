#pragma once
// The editable working copy of one W6/W7 map: part A (cells, walls, display features, landscape bits,
// quadrant placement and monster sets) and part B (the event table).
//
// Part A, W6 (1346 bytes) / W7 (2768 bytes), q = quadrant:
//   monster sets          0 / 0        8 / 12 sets of 12 monster bytes
//   north walls           96 / 144     W6 2 bits a cell (96 + q*16 + y*2 + x/4), W7 4 bits (144 + q*32 + y*4
//   + x/2) east walls            288 / 656    as the north walls quadrant x, y         480, 492 / 1168, 1184
//   one byte each, in cells display feature       504 / 1200   W6 a nibble (504 + q*32 + y*4 + x/2); W7 6
//   bits of a 48-bit row (q*48 + y*6) feature facing        888 / 1968   2 bits a cell W6 bytes 1080, 1081
//   are kept as they are. landscape planes      W6 1082 (mask 1), 1178 (mask 2); W7 2224, 2352, 2480, 2608
//   (masks 1, 2, 4, 8):
//                         byte + q*8 + y, bit x
//   W6 battle-mask lists  1274 (x) and 1298 (y): per quadrant 15 bits from bit q*15, five 3-bit values;
//                         (0, 0) marks an empty entry
//   quadrant sets, chance 1322, 1334 / 2736, 2752
// Part B, W6 (1740 bytes, 144 slots) / W7 (2896 bytes, 240 slots): nine arrays indexed by slot (Data1, Data2,
// Param 16-bit; RawType, X, Y, Quadrant, EventId, Extra bytes), then the first slot of each quadrant (255:
// none). Free slots come first; occupied slots are sorted by quadrant, x and y, one run per cell.
//
// Values from the file are checked before they index anything: a damaged first-slot table or event cell is
// reported by Load and never read past part B.

#include "app/W7Records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct W7MapCellPos {
    int quadrant = -1;
    int x = 0;
    int y = 0;
    bool operator==(const W7MapCellPos&) const = default;
};

struct W7MapCellWalls {
    int west = 0;
    int north = 0;
    int east = 0;
    int south = 0;
};

// The fields of one event without its cell.
struct W7MapEventRecord {
    std::uint16_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t param = 0;
    std::uint8_t rawType = 0;
    std::uint8_t eventId = 0;
    std::uint8_t extra = 0;
};

struct W7MapLink {
    int fromMap = -1;
    W7MapCellPos from;
    int toMap = -1;
    W7MapCellPos to;
    int kind = 0; // 0 two-way inside the map, 1 one-way inside, 2 to another map, 3 from another map
};

// Numbers of the map event kinds (22..49); 0..20 are the display features.
enum W7MapEventKind : int {
    kEventTeleporter = 22,
    kEventPartyMover,
    kEventLoot,
    kEventFight,
    kEventLadder,
    kEventIncident,
    kEventItemEquipCheck,
    kEventNegativeEffect,
    kEventWallChange,
    kEventEventManager,
    kEventActionFork,
    kEventQuestionOrTimeCheck,
    kEventNpcTheft,
    kEventText,
    kEventNoMonstersZone,
    kEventItemUsage,
    kEventManagePortcullis,
    kEventDisplayFeatureChange,
    kEventFountain,
    kEventNoPathAnomalies,
    kEventSecretButton,
    kEventLockedDoor,
    kEventWallInverter,
    kEventHiddenThing,
    kEventSkillTest,
    kEventCheckNpcAlive,
    kEventDependentText,
    kEventNone
};

// Sizes of one game's map.
struct W7MapDims {
    int quadrants;
    int slots;
    int monsterSets;
    int eventIdBits;
    int partASize;
    int partBSize;
};
const W7MapDims& GetMapDims(W7Layout layout);

// Where the maps of the game are, for the links that come from other maps. Without one a map knows no
// other map, and its links to others count as no link.
class W7MapSource {
public:
    virtual ~W7MapSource() = default;
    virtual int MapCount() const = 0;
    // Both parts of a map; false outside the count.
    virtual bool GetMapParts(int map, const std::uint8_t*& partA, const std::uint8_t*& partB) const = 0;
};

// ----- Cells (free functions over part A, for the saved-game viewers as well) -----

inline int GetMapCellCode(const W7MapCellPos& cell) {
    return cell.quadrant * 64 + cell.y * 8 + cell.x;
}
W7MapCellPos DecodeMapCellCode(std::uint16_t value);
bool IsValidMapCell(const W7MapCellPos& cell, W7Layout layout);
void GetQuadrantPosition(const std::uint8_t* partA, W7Layout layout, int quadrant, int& x, int& y);
W7MapCellPos GetNeighbourCell(const std::uint8_t* partA, W7Layout layout, int q, int x, int y, int direction);
int GetCellWallCode(const std::uint8_t* partA, W7Layout layout, int q, int x, int y, bool north);
W7MapCellWalls GetCellWalls(const std::uint8_t* partA, W7Layout layout, int mapIndex, int q, int x, int y,
                            int* missing = nullptr);
int ComputeEdgeWall(const std::uint8_t* partA, W7Layout layout, int mapIndex, int q, int x, int y, int a,
                    int b, int c);
int GetCellLandscapeBits(const std::uint8_t* partA, W7Layout layout, int q, int x, int y);
bool IsW6BattleMaskCell(const std::uint8_t* partA, int q, int x, int y);
void GetW6BattleMaskLists(const std::uint8_t* partA, int q, std::uint16_t& xList, std::uint16_t& yList);

// ----- Event table (free functions over part B) -----

int GetFirstUsedSlot(const std::uint8_t* partB, W7Layout layout);
int CountLeadingFreeSlots(const std::uint8_t* partB, W7Layout layout);
void MoveEventSlots(std::uint8_t* partB, W7Layout layout, int to, int from, int count);
void ClearEventSlot(std::uint8_t* partB, W7Layout layout, int slot);
int GetMapEventKind(const std::uint8_t* partB, W7Layout layout, int slot);
int GetMapEventRawType(int kind);
bool IsMapKindAvailable(int number, W7Layout layout);
std::wstring GetMapEventKindName(int kind, W7Layout layout);
// Checks the order rules and the first-slot table; false with the first broken rule.
bool CheckEventTable(const std::uint8_t* partB, W7Layout layout, std::wstring* error = nullptr);

// Reading and writing the slot arrays.
struct W7EventSlots {
    std::uint8_t* partB;
    W7Layout layout;
    int Slots() const { return GetMapDims(layout).slots; }
    std::uint16_t Data1(int s) const;
    std::uint16_t Data2(int s) const;
    std::uint16_t Param(int s) const;
    std::uint8_t RawType(int s) const;
    std::uint8_t X(int s) const;
    std::uint8_t Y(int s) const;
    std::uint8_t Quadrant(int s) const;
    std::uint8_t EventId(int s) const;
    std::uint8_t Extra(int s) const;
    std::uint8_t FirstSlot(int q) const;
    void SetData1(int s, std::uint16_t v);
    void SetData2(int s, std::uint16_t v);
    void SetParam(int s, std::uint16_t v);
    void SetRawType(int s, std::uint8_t v);
    void SetX(int s, std::uint8_t v);
    void SetY(int s, std::uint8_t v);
    void SetQuadrant(int s, std::uint8_t v);
    void SetEventId(int s, std::uint8_t v);
    void SetExtra(int s, std::uint8_t v);
    void SetFirstSlot(int q, std::uint8_t v);
    W7MapEventRecord Read(int s) const;
    void Write(int s, const W7MapEventRecord& record, const W7MapCellPos& cell);
    W7MapCellPos Cell(int s) const { return {Quadrant(s), X(s), Y(s)}; }
};

class W7Map {
public:
    explicit W7Map(W7Layout layout = W7Layout::W7);

    // Copies the game's part sizes; false with a message when part B's first-slot table or event cells are
    // damaged (the copy is kept so the map can be shown; the event operations stay within part B).
    bool Load(const std::uint8_t* partA, const std::uint8_t* partB, int mapIndex, bool modified,
              std::wstring* error = nullptr);
    void SetSource(const W7MapSource* source) { m_source = source; }

    W7Layout Layout() const { return m_layout; }
    const W7MapDims& Dims() const { return GetMapDims(m_layout); }
    std::uint8_t* PartA() { return m_partA.data(); }
    std::uint8_t* PartB() { return m_partB.data(); }
    const std::uint8_t* PartA() const { return m_partA.data(); }
    const std::uint8_t* PartB() const { return m_partB.data(); }
    int MapIndex() const { return m_mapIndex; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool AreLinksDirty() const { return m_linksDirty; }

    // ----- Quadrant layout -----
    void RebuildQuadrantLayout();
    void GetQuadrantLayoutPosition(int q, int& x, int& y) const;
    int LayoutWidth() const { return m_layoutWidth; }
    int LayoutHeight() const { return m_layoutHeight; }
    int RawWidth() const { return m_rawWidth; }
    int RawHeight() const { return m_rawHeight; }

    // ----- Cells -----
    int GetCellTerrain(int q, int x, int y) const;
    int GetCellFeatureFacing(int q, int x, int y) const;
    int GetQuadrantMonsterSet(int q, int which) const;
    const std::uint8_t* GetQuadrantSetMonsters(int q, int which) const;
    int GetQuadrantChance(int q) const;
    void SetCellWallCode(const W7MapCellPos& cell, int code, bool north);
    void SetCellTerrain(const W7MapCellPos& cell, int code);
    void SetCellFeatureFacing(const W7MapCellPos& cell, int facing);
    void SetCellFlags(const W7MapCellPos& cell, int mask, bool set);
    void SetW6BattleMaskCell(int q, int x, int y, bool set);
    void SetQuadrantPosition(int q, int x, int y);
    void SetQuadrantMonsterSet(int q, int which, int set);
    void SetQuadrantSetMonster(int q, int which, int position, int monster);
    void SetQuadrantChance(int q, int chance);

    // ----- Events -----
    W7EventSlots Slots() { return {m_partB.data(), m_layout}; }
    W7EventSlots Slots() const { return {const_cast<std::uint8_t*>(m_partB.data()), m_layout}; }
    int FindCellEvents(const W7MapCellPos& cell, int& end) const;
    int FindInsertPosition(const W7MapCellPos& cell, int hint) const;
    int AddEvent(const W7MapCellPos& cell, int kind, int hint = -1);
    // False (nothing changed) for a free slot or one outside the table.
    bool DeleteEvent(int slot);
    // Exchanges two events of one cell; false for free slots or slots on different cells.
    bool SwapEvents(int a, int b);
    // -1 when nothing was placed; moves onto the source cell itself, and copies of a whole cell onto
    // itself, are refused.
    int MoveOrCopyEvents(int slot, const W7MapCellPos& target, bool wholeCell, bool copy);
    int GetEventKind(int slot) const;
    void ApplyKindDefaults(int slot, int kind);

    void SetEventData1(int slot, std::uint16_t value);
    void SetEventData2(int slot, std::uint16_t value);
    void SetEventParam(int slot, std::uint16_t value);
    void SetEventRawType(int slot, std::uint8_t value);
    void SetEventX(int slot, std::uint8_t value);
    void SetEventY(int slot, std::uint8_t value);
    void SetEventQuadrant(int slot, std::uint8_t value);
    void SetEventID(int slot, std::uint8_t value);
    void SetEventExtra(int slot, std::uint8_t value);

    // ----- Links -----
    void RecomputeLinks();
    void InvalidateLinks();
    const std::vector<W7MapLink>& Links();
    int FindLink(const W7MapCellPos& cell);
    // The other end of the cell's link: the cell, and in map the map it lies on (this map or another one
    // the caller opens). False for a cell without a link.
    bool GetLinkTarget(const W7MapCellPos& cell, W7MapCellPos& out, int& map);

private:
    bool ValidSlot(int slot) const { return slot >= 0 && slot < Dims().slots; }
    bool ValidQuadrant(int q) const { return q >= 0 && q < Dims().quadrants; }
    bool ValidCell(int q, int x, int y) const {
        return ValidQuadrant(q) && x >= 0 && x < 8 && y >= 0 && y < 8;
    }
    bool IsLinkRaw(int slot) const;
    void TouchLinksIfLink(int slot);
    bool KnownMap(int map) const;

    W7Layout m_layout;
    std::array<std::uint8_t, 2768> m_partA{};
    std::array<std::uint8_t, 2896> m_partB{};
    int m_mapIndex = 0;
    std::array<std::uint8_t, 16> m_layoutX{};
    std::array<std::uint8_t, 16> m_layoutY{};
    int m_layoutWidth = 0;
    int m_layoutHeight = 0;
    int m_rawWidth = 0;
    int m_rawHeight = 0;
    bool m_modified = false;
    std::vector<W7MapLink> m_links;
    bool m_linksDirty = false;
    const W7MapSource* m_source = nullptr;
};
