#include "w7/maps/EventsManager.h"

EventsManager::EventsManager(const IW7DescriberContext& context, const W7MapSource* otherMaps)
    : mCopy(context.Layout()), mTree(context, otherMaps) {
    mTree.SetEditable(true);
}

void EventsManager::SetMap(const W7Map& source) {
    mCopy = W7Map(source.Layout());
    mCopy.Load(source.PartA(), source.PartB(), source.MapIndex(), false);
    mActive = {0, 0, 0};
}

void EventsManager::ShowCell(const W7MapCellPos& cell, int selectSlot) {
    mActive = cell;
    mTree.ShowCell(&mCopy, cell, selectSlot);
}

W7MapCellPos EventsManager::CellOfSlot(int slot) const {
    if (slot < 0 || slot >= mCopy.Dims().slots || mCopy.Slots().RawType(slot) == 0)
        return {};
    return mCopy.Slots().Cell(slot);
}

int EventsManager::FreeSlots() const {
    return CountLeadingFreeSlots(mCopy.PartB(), mCopy.Layout());
}

int EventsManager::CellEventCount() const {
    int end = 0;
    const int first = mCopy.FindCellEvents(mActive, end);
    return first < 0 ? 0 : end - first;
}

EventsManager::Buttons EventsManager::GetButtons() const {
    Buttons b;
    const int selected = mTree.SelectedSlot();
    if (selected < 0) {
        b.add = mTree.TopLevel().empty();
        return b;
    }
    const int node = mTree.Selected();
    b.remove = b.modify = b.move = b.copy = b.add = true;
    b.up = mTree.PreviousSibling(node) >= 0;
    b.down = mTree.NextSibling(node) >= 0;
    return b;
}

EventsManager::Result EventsManager::New(int kind) {
    const int selectedNode = mTree.SelectedSlot() >= 0 ? mTree.Selected() : -1;
    const int firstUsed = GetFirstUsedSlot(mCopy.PartB(), mCopy.Layout());
    const int slot = mCopy.AddEvent(mActive, kind, mTree.SelectedSlot());
    if (slot < 0)
        return Result::kFull;
    // The events from the first used slot up to the new one moved one slot towards the free ones: the
    // cell's earlier events and every other event of this map the tree shows in that range.
    mTree.ShiftSlots(firstUsed, slot, -1);
    const int node =
        mTree.InsertEventItem(mCopy, slot, -1, selectedNode >= 0 ? selectedNode : EventTreeModel::kLast);
    mTree.Select(node);
    return Result::kDone;
}

EventsManager::Result EventsManager::Delete() {
    const int slot = mTree.SelectedSlot();
    const int node = mTree.Selected();
    const int firstUsed = GetFirstUsedSlot(mCopy.PartB(), mCopy.Layout());
    if (slot < 0 || !mCopy.DeleteEvent(slot))
        return Result::kFailed;
    // The events before the deleted one moved one slot up into its place.
    mTree.ShiftSlots(firstUsed, slot - 1, +1);
    int next = mTree.NextSibling(node);
    if (next < 0)
        next = mTree.PreviousSibling(node);
    mTree.DeleteItem(node);
    mTree.Select(next);
    return Result::kDone;
}

EventsManager::Result EventsManager::Up() {
    const int slot = mTree.SelectedSlot();
    const int node = mTree.Selected();
    const int previous = slot >= 0 ? mTree.PreviousSibling(node) : -1;
    if (previous < 0 || !mCopy.SwapEvents(slot - 1, slot))
        return Result::kFailed;
    mTree.SetItemSlot(node, slot - 1);
    mTree.SetItemSlot(previous, slot);
    mTree.DeleteItem(previous);
    mTree.InsertEventItem(mCopy, slot, -1, node);
    mTree.Select(node);
    return Result::kDone;
}

EventsManager::Result EventsManager::Down() {
    const int slot = mTree.SelectedSlot();
    const int node = mTree.Selected();
    const int next = slot >= 0 ? mTree.NextSibling(node) : -1;
    if (next < 0 || !mCopy.SwapEvents(slot, slot + 1))
        return Result::kFailed;
    mTree.SetItemSlot(node, slot + 1);
    mTree.SetItemSlot(next, slot);
    mTree.DeleteItem(next);
    const int before = mTree.PreviousSibling(node);
    mTree.InsertEventItem(mCopy, slot, -1, before >= 0 ? before : EventTreeModel::kFirst);
    mTree.Select(node);
    return Result::kDone;
}

EventsManager::Result EventsManager::MoveOrCopy(const W7MapCellPos& target, bool wholeCell, bool copy) {
    const int slot = mTree.SelectedSlot();
    if (slot < 0)
        return Result::kFailed;
    if (copy) {
        const int needed = wholeCell ? CellEventCount() : 1;
        if (needed > FreeSlots())
            return Result::kFull;
    }
    if (mCopy.MoveOrCopyEvents(slot, target, wholeCell, copy) == -1)
        return Result::kFailed;
    ShowCell(wholeCell ? target : mActive);
    return Result::kDone;
}
