#include "w7/maps/EventTreeModel.h"

#include "browsers/EntityPickerRows.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/MapEventEffects.h"

#include <algorithm>

namespace {

constexpr int kEffectImageBase = 48;

} // namespace

EventTreeModel::EventTreeModel(const IW7DescriberContext& context, const W7MapSource* otherMaps)
    : mContext(context), mOtherMaps(otherMaps) {
    Clear();
}

void EventTreeModel::Clear() {
    mClearing = true;
    mNodes.clear();
    mTop.clear();
    mClearing = false;
    mCopies.clear();
    // Entry 0 is reserved, so every effect's index is 1 or more.
    mEffects.assign(1, EventTreeEffect{});
    mSelected = -1;
}

void EventTreeModel::ShowCell(W7Map* map, const W7MapCellPos& cell, int selectSlot) {
    mMap = map;
    mCell = cell;
    Clear();
    if (!map)
        return;
    int end = 0;
    int select = -1;
    for (int slot = map->FindCellEvents(cell, end); slot >= 0 && slot < end; ++slot) {
        const int node = InsertEventItem(*map, slot, -1, kLast);
        if (slot == selectSlot)
            select = node;
    }
    if (select < 0 && !mTop.empty())
        select = mTop.front();
    mSelected = select;
}

std::vector<int>& EventTreeModel::SiblingsOf(int parent) {
    return parent < 0 ? mTop : mNodes[std::size_t(parent)].children;
}

int EventTreeModel::NewNode(EventTreeNode node, int parent, int after) {
    node.parent = parent;
    const int id = int(mNodes.size());
    mNodes.push_back(std::move(node));
    std::vector<int>& siblings = SiblingsOf(parent);
    auto at = siblings.end();
    if (after == kFirst)
        at = siblings.begin();
    else if (after != kLast) {
        auto found = std::find(siblings.begin(), siblings.end(), after);
        at = found == siblings.end() ? siblings.end() : found + 1;
    }
    siblings.insert(at, id);
    return id;
}

void EventTreeModel::DescribeInto(EventTreeNode& node, const W7Map& eventMap, int slot, bool prefixed) const {
    const int treeMap = mMap ? mMap->MapIndex() : -1;
    std::wstring text;
    if (prefixed) {
        const W7MapCellPos cell = eventMap.Slots().Cell(slot);
        text =
            FormatCellPosition(cell.quadrant, cell.x, cell.y, mCell, eventMap.MapIndex() == treeMap, true) +
            L" - ";
    }
    node.text = text + DescribeMapEvent(mContext, eventMap.PartA(), eventMap.PartB(), eventMap.MapIndex(),
                                        slot, treeMap, mCell, false);
    node.image = GetPictureImageIndex(mContext.Game(), eventMap.GetEventKind(slot));
}

int EventTreeModel::InsertEventItem(const W7Map& eventMap, int slot, int parent, int after) {
    EventTreeNode node;
    node.isEvent = true;
    node.slot = slot;
    DescribeInto(node, eventMap, slot, parent >= 0);
    const int id = NewNode(std::move(node), parent, after);
    InsertEffects(id, eventMap, slot);
    if (!mEditable)
        return id;
    const int treeMap = mMap ? mMap->MapIndex() : -1;
    if (parent < 0) {
        mCopies[id];
        if (const int eventId = eventMap.Slots().EventId(slot))
            AddUnderExpandedEffects(slot, eventId);
    } else if (eventMap.MapIndex() == treeMap) {
        const int top = FindTopLevel(slot);
        if (top >= 0)
            mCopies[top].push_back(id);
    }
    return id;
}

void EventTreeModel::InsertEffects(int node, const W7Map& eventMap, int slot) {
    const int treeMap = mMap ? mMap->MapIndex() : -1;
    const std::vector<MapEventEffect> effects =
        ListMapEventEffects(mContext, eventMap.PartB(), eventMap.MapIndex(), slot, treeMap);
    mNodes[std::size_t(node)].expandable = !effects.empty();
    for (const MapEventEffect& e : effects) {
        EventTreeNode child;
        child.isEvent = false;
        child.effect = int(mEffects.size());
        child.text = e.text;
        child.image = kEffectImageBase + e.role;
        child.expandable = e.role != 0 && e.event != 0;
        const int id = NewNode(std::move(child), node, kLast);
        mEffects.push_back({e.event, e.map, id, false});
    }
}

bool EventTreeModel::LoadMap(int mapIndex, W7Map& scratch) const {
    if (mMap && mapIndex == mMap->MapIndex()) {
        scratch = *mMap;
        return true;
    }
    const std::uint8_t* a = nullptr;
    const std::uint8_t* b = nullptr;
    if (!mOtherMaps || !mOtherMaps->GetMapParts(mapIndex, a, b))
        return false;
    scratch = W7Map(mContext.Layout());
    // A damaged table still lists its readable slots; its events open read-only anyway.
    scratch.Load(a, b, mapIndex, false);
    return true;
}

bool EventTreeModel::Expand(int effectNode) {
    if (!IsNode(effectNode))
        return false;
    EventTreeNode& node = mNodes[std::size_t(effectNode)];
    if (node.isEvent || node.parent < 0 || !node.children.empty())
        return false;
    EventTreeEffect& effect = mEffects[std::size_t(node.effect)];
    if (effect.expanded || !node.expandable)
        return false;
    effect.expanded = true;
    const bool own = mMap && effect.map == mMap->MapIndex();
    W7Map scratch(mContext.Layout());
    if (!own && !LoadMap(effect.map, scratch))
        return false;
    const W7Map& eventMap = own ? *mMap : scratch;
    const int eventId = effect.eventId;
    for (int slot = 0; slot < eventMap.Dims().slots; ++slot)
        if (eventMap.Slots().RawType(slot) != 0 && eventMap.Slots().EventId(slot) == eventId)
            InsertEventItem(eventMap, slot, effectNode, kLast);
    mNodes[std::size_t(effectNode)].expandable = !mNodes[std::size_t(effectNode)].children.empty();
    return true;
}

void EventTreeModel::AddUnderExpandedEffects(int slot, int eventId) {
    if (!mMap)
        return;
    const int treeMap = mMap->MapIndex();
    for (std::size_t i = 1; i < mEffects.size(); ++i) {
        const EventTreeEffect effect = mEffects[i];
        if (effect.node < 0 || !effect.expanded || effect.eventId != eventId || effect.map != treeMap)
            continue;
        const std::vector<int> children = mNodes[std::size_t(effect.node)].children;
        int after = kLast;
        bool present = false;
        for (std::size_t c = 0; c < children.size(); ++c) {
            const int childSlot = mNodes[std::size_t(children[c])].slot;
            if (childSlot == slot) {
                present = true;
                break;
            }
            if (childSlot > slot) {
                after = c == 0 ? kFirst : children[c - 1];
                break;
            }
        }
        if (!present)
            InsertEventItem(*mMap, slot, effect.node, after);
    }
}

void EventTreeModel::SetItemSlot(int node, int slot) {
    if (!IsNode(node))
        return;
    mNodes[std::size_t(node)].slot = slot;
    auto copies = mCopies.find(node);
    if (copies != mCopies.end())
        for (int copy : copies->second)
            mNodes[std::size_t(copy)].slot = slot;
}

int EventTreeModel::MapOfNode(int node) const {
    const int parent = mNodes[std::size_t(node)].parent;
    if (parent < 0)
        return mMap ? mMap->MapIndex() : -1;
    return mEffects[std::size_t(mNodes[std::size_t(parent)].effect)].map;
}

void EventTreeModel::ShiftSlots(int first, int last, int delta) {
    if (!mMap)
        return;
    for (std::size_t i = 0; i < mNodes.size(); ++i) {
        EventTreeNode& n = mNodes[i];
        if (n.alive && n.isEvent && n.slot >= first && n.slot <= last &&
            MapOfNode(int(i)) == mMap->MapIndex())
            n.slot += delta;
    }
}

void EventTreeModel::RemoveCopy(int node) {
    for (auto& [top, copies] : mCopies)
        copies.erase(std::remove(copies.begin(), copies.end(), node), copies.end());
}

void EventTreeModel::DeleteItem(int node) {
    if (!IsNode(node))
        return;
    // Children first, as the tree window deletes them.
    const std::vector<int> children = mNodes[std::size_t(node)].children;
    for (int child : children)
        DeleteItem(child);
    EventTreeNode& n = mNodes[std::size_t(node)];
    n.alive = false;
    std::vector<int>& siblings = SiblingsOf(n.parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    if (mSelected == node)
        mSelected = -1;
    if (mClearing || !mEditable)
        return;
    if (!n.isEvent) {
        mEffects[std::size_t(n.effect)].node = -1;
    } else if (n.parent >= 0) {
        RemoveCopy(node);
    } else {
        auto copies = mCopies.find(node);
        if (copies == mCopies.end())
            return;
        const std::vector<int> list = copies->second;
        mCopies.erase(copies);
        for (int copy : list)
            DeleteItem(copy);
    }
}

void EventTreeModel::RewriteFromMap(int node) {
    if (!mMap || !IsNode(node))
        return;
    const std::vector<int> children = mNodes[std::size_t(node)].children;
    for (int child : children)
        DeleteItem(child);
    const int slot = mNodes[std::size_t(node)].slot;
    DescribeInto(mNodes[std::size_t(node)], *mMap, slot, mNodes[std::size_t(node)].parent >= 0);
    InsertEffects(node, *mMap, slot);
}

void EventTreeModel::UpdateEdited(int node) {
    if (!mMap || !IsNode(node))
        return;
    RewriteFromMap(node);
    if (!mEditable || mNodes[std::size_t(node)].parent >= 0)
        return;
    const int slot = mNodes[std::size_t(node)].slot;
    const int eventId = mMap->Slots().EventId(slot);
    const std::vector<int> copies = CopiesOf(node);
    for (int copy : copies) {
        if (!IsNode(copy))
            continue;
        const EventTreeNode& c = mNodes[std::size_t(copy)];
        const int effect = mNodes[std::size_t(c.parent)].effect;
        if (mEffects[std::size_t(effect)].eventId == eventId)
            RewriteFromMap(copy);
        else
            DeleteItem(copy);
    }
    if (eventId != 0)
        AddUnderExpandedEffects(slot, eventId);
}

const std::vector<int>& EventTreeModel::CopiesOf(int node) const {
    static const std::vector<int> none;
    auto found = mCopies.find(node);
    return found == mCopies.end() ? none : found->second;
}

int EventTreeModel::PreviousSibling(int node) const {
    if (!IsNode(node))
        return -1;
    const std::vector<int>& siblings = mNodes[std::size_t(node)].parent < 0
                                           ? mTop
                                           : mNodes[std::size_t(mNodes[std::size_t(node)].parent)].children;
    auto at = std::find(siblings.begin(), siblings.end(), node);
    return at == siblings.end() || at == siblings.begin() ? -1 : *(at - 1);
}

int EventTreeModel::NextSibling(int node) const {
    if (!IsNode(node))
        return -1;
    const std::vector<int>& siblings = mNodes[std::size_t(node)].parent < 0
                                           ? mTop
                                           : mNodes[std::size_t(mNodes[std::size_t(node)].parent)].children;
    auto at = std::find(siblings.begin(), siblings.end(), node);
    return at == siblings.end() || at + 1 == siblings.end() ? -1 : *(at + 1);
}

int EventTreeModel::SelectedSlot() const {
    return IsNode(mSelected) && mNodes[std::size_t(mSelected)].parent < 0
               ? mNodes[std::size_t(mSelected)].slot
               : -1;
}

int EventTreeModel::FindTopLevel(int slot) const {
    for (int node : mTop)
        if (mNodes[std::size_t(node)].slot == slot)
            return node;
    return -1;
}

W7Map* EventTreeModel::EventMapOf(int node, W7Map& scratch, bool& editable) const {
    editable = false;
    if (!IsNode(node) || !mNodes[std::size_t(node)].isEvent || !mMap)
        return nullptr;
    const int parent = mNodes[std::size_t(node)].parent;
    if (parent < 0) {
        editable = mEditable;
        return mMap;
    }
    const int mapIndex = mEffects[std::size_t(mNodes[std::size_t(parent)].effect)].map;
    // Events shown below effects open read-only, from a copy even on this map.
    if (!LoadMap(mapIndex, scratch))
        return nullptr;
    return &scratch;
}
