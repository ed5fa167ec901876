#pragma once
// The rules of the map editor's events manager without its window: its own copy of the editor's map, the
// active cell, and the commands on the active cell's events (New, Delete, Up, Down, Move, Copy), each
// keeping the event tree of the cell in step with the slots the command shifted.

#include "w7/maps/EventTreeModel.h"
#include "w7/maps/W7Map.h"

class EventsManager {
public:
    EventsManager(const IW7DescriberContext& context, const W7MapSource* otherMaps);

    // Copies the editor's map (unmodified); the active cell is quadrant 0, (0, 0).
    void SetMap(const W7Map& source);
    W7Map& Map() { return m_copy; }
    const W7Map& Map() const { return m_copy; }
    EventTreeModel& Tree() { return m_tree; }
    const EventTreeModel& Tree() const { return m_tree; }

    const W7MapCellPos& ActiveCell() const { return m_active; }
    // Makes the cell active and shows its events, selecting selectSlot when it lies there.
    void ShowCell(const W7MapCellPos& cell, int selectSlot = -1);
    // The cell of a slot in the copy; quadrant -1 for a free slot or one outside the table.
    W7MapCellPos CellOfSlot(int slot) const;

    int FreeSlots() const;
    int CellEventCount() const;

    struct Buttons {
        bool up = false, down = false, remove = false, modify = false, move = false, copy = false,
             add = false;
    };
    Buttons GetButtons() const;

    enum class Result { kDone, kFull, kFailed };
    // A new event of the kind on the active cell after the selected event; kFull when no slot is free.
    Result New(int kind);
    Result Delete();
    Result Up();
    Result Down();
    // Moves or copies the selected event (or all the cell's events) to target. A copy that does not fit
    // the free slots is refused whole (kFull). When the whole cell went, the target becomes the active
    // cell. targetQuadrant tells the quadrant to redraw besides the active one.
    Result MoveOrCopy(const W7MapCellPos& target, bool wholeCell, bool copy);

private:
    W7Map m_copy;
    EventTreeModel m_tree;
    W7MapCellPos m_active{0, 0, 0};
};
