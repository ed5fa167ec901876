/*
 * Each command changes the map copy first and touches the tree only when that succeeded, so a
 * refused command leaves both as they were. New and Delete renumber the shown events that the
 * table moved, then insert or remove one node. Up and Down swap two neighbouring slots and rebuild
 * only the neighbour's node, while MoveOrCopy builds the whole tree anew. The commands act on the
 * tree's selected top-level event, so ShowCell has to run before them.
 */
#include "w7/maps/EventsManager.h"

EventsManager::EventsManager(const IW7DescriberContext& context, const W7MapSource* otherMaps)
    : m_copy(context.Layout()), m_tree(context, otherMaps) {
    m_tree.SetEditable(true);
}

// The tree still shows the nodes of the earlier content until ShowCell is called.
void EventsManager::SetMap(const W7Map& source) {
    m_copy = W7Map(source.Layout());
    m_copy.Load(source.PartA(), source.PartB(), source.MapIndex(), false);
    m_active = {0, 0, 0};
}

void EventsManager::ShowCell(const W7MapCellPos& cell, int selectSlot) {
    m_active = cell;
    m_tree.ShowCell(&m_copy, cell, selectSlot);
}

W7MapCellPos EventsManager::CellOfSlot(int slot) const {
    if (slot < 0 || slot >= m_copy.Dims().slots || m_copy.Slots().RawType(slot) == 0)
        return {};
    return m_copy.Slots().Cell(slot);
}

int EventsManager::FreeSlots() const {
    return CountLeadingFreeSlots(m_copy.PartB(), m_copy.Layout());
}

int EventsManager::CellEventCount() const {
    int end = 0;
    const int first = m_copy.FindCellEvents(m_active, end);
    // end is one past the last event: first 50 and end 53 make 3 events.
    return first < 0 ? 0 : end - first;
}

EventsManager::Buttons EventsManager::GetButtons() const {
    Buttons b;
    const int selected = m_tree.SelectedSlot();
    if (selected < 0) {
        // Without a selected event, adding is offered only in an empty cell, where there is no
        // event to insert after.
        b.add = m_tree.TopLevel().empty();
        return b;
    }
    const int node = m_tree.Selected();
    b.remove = b.modify = b.move = b.copy = b.add = true;
    b.up = m_tree.PreviousSibling(node) >= 0;
    b.down = m_tree.NextSibling(node) >= 0;
    return b;
}

EventsManager::Result EventsManager::New(int kind) {
    const int selectedNode = m_tree.SelectedSlot() >= 0 ? m_tree.Selected() : -1;
    // Read before AddEvent, which changes where the used slots begin.
    const int firstUsed = GetFirstUsedSlot(m_copy.PartB(), m_copy.Layout());
    const int slot = m_copy.AddEvent(m_active, kind, m_tree.SelectedSlot());
    if (slot < 0)
        return Result::kFull;
    // The events from the first used slot up to the new one moved one slot towards the free ones: the
    // cell's earlier events and every other event of this map the tree shows in that range.
    m_tree.ShiftSlots(firstUsed, slot, -1);
    const int node =
        m_tree.InsertEventItem(m_copy, slot, -1, selectedNode >= 0 ? selectedNode : EventTreeModel::kLast);
    m_tree.Select(node);
    return Result::kDone;
}

EventsManager::Result EventsManager::Delete() {
    const int slot = m_tree.SelectedSlot();
    const int node = m_tree.Selected();
    const int firstUsed = GetFirstUsedSlot(m_copy.PartB(), m_copy.Layout());
    if (slot < 0 || !m_copy.DeleteEvent(slot))
        return Result::kFailed;
    // The events before the deleted one moved one slot up into its place.
    m_tree.ShiftSlots(firstUsed, slot - 1, +1);
    // The neighbour is looked up while the node is still in the sibling list; a deleted node has
    // none.
    int next = m_tree.NextSibling(node);
    if (next < 0)
        next = m_tree.PreviousSibling(node);
    m_tree.DeleteItem(node);
    m_tree.Select(next);
    return Result::kDone;
}

EventsManager::Result EventsManager::Up() {
    const int slot = m_tree.SelectedSlot();
    const int node = m_tree.Selected();
    const int previous = slot >= 0 ? m_tree.PreviousSibling(node) : -1;
    if (previous < 0 || !m_copy.SwapEvents(slot - 1, slot))
        return Result::kFailed;
    // With A at 10 and the selected B at 11, B becomes 10 and A becomes 11. A's node and copies
    // are then removed and inserted again after B, which puts A in slot order below expanded
    // effects too, while B's node and selection survive.
    m_tree.SetItemSlot(node, slot - 1);
    m_tree.SetItemSlot(previous, slot);
    m_tree.DeleteItem(previous);
    m_tree.InsertEventItem(m_copy, slot, -1, node);
    m_tree.Select(node);
    return Result::kDone;
}

EventsManager::Result EventsManager::Down() {
    const int slot = m_tree.SelectedSlot();
    const int node = m_tree.Selected();
    const int next = slot >= 0 ? m_tree.NextSibling(node) : -1;
    if (next < 0 || !m_copy.SwapEvents(slot, slot + 1))
        return Result::kFailed;
    m_tree.SetItemSlot(node, slot + 1);
    m_tree.SetItemSlot(next, slot);
    m_tree.DeleteItem(next);
    // The next event now belongs directly before the selected one, so it goes after whatever
    // precedes that, or first when nothing does.
    const int before = m_tree.PreviousSibling(node);
    m_tree.InsertEventItem(m_copy, slot, -1, before >= 0 ? before : EventTreeModel::kFirst);
    m_tree.Select(node);
    return Result::kDone;
}

EventsManager::Result EventsManager::MoveOrCopy(const W7MapCellPos& target, bool wholeCell, bool copy) {
    const int slot = m_tree.SelectedSlot();
    if (slot < 0)
        return Result::kFailed;
    if (copy) {
        // Only copying takes up free slots, so a move skips this check. It runs before any change,
        // so a copy of several events is never left half done.
        const int needed = wholeCell ? CellEventCount() : 1;
        if (needed > FreeSlots())
            return Result::kFull;
    }
    if (m_copy.MoveOrCopyEvents(slot, target, wholeCell, copy) == -1)
        return Result::kFailed;
    // Slots may have changed anywhere in the table, so the tree is rebuilt, and its first event
    // becomes selected.
    ShowCell(wholeCell ? target : m_active);
    return Result::kDone;
}
