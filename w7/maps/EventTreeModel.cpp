/*
 * Nodes live in one growing vector and refer to each other by index; a deleted node keeps its
 * place with alive cleared, so an index stays good until Clear. ShowCell builds the top level
 * through InsertEventItem, which adds each event's effects, and Expand later uses the same method
 * for the events below an effect. In edit mode m_copies maps a top-level node to the nodes showing
 * the same slot below effects. Slot numbers must therefore be corrected with ShiftSlots or
 * SetItemSlot before a new event is inserted, because copies are matched to their top-level event
 * by slot.
 */
#include "w7/maps/EventTreeModel.h"

#include "browsers/EntityPickerRows.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/MapEventEffects.h"

#include <algorithm>

namespace {

// An effect's image is this base plus its role: role 2 gives image 50.
constexpr int kEffectImageBase = 48;

} // namespace

EventTreeModel::EventTreeModel(const IW7DescriberContext& context, const W7MapSource* otherMaps)
    : m_context(context), m_otherMaps(otherMaps) {
    Clear();
}

void EventTreeModel::Clear() {
    m_clearing = true;
    m_nodes.clear();
    m_top.clear();
    m_clearing = false;
    m_copies.clear();
    // Entry 0 is reserved, so every effect's index is 1 or more.
    m_effects.assign(1, EventTreeEffect{});
    m_selected = -1;
}

void EventTreeModel::ShowCell(W7Map* map, const W7MapCellPos& cell, int selectSlot) {
    m_map = map;
    m_cell = cell;
    // Indexes from the previous cell mean nothing after this, so callers must not keep node
    // numbers across ShowCell. With a null map the tree simply stays empty.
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
    if (select < 0 && !m_top.empty())
        select = m_top.front();
    m_selected = select;
}

// For a parent node the list lies inside m_nodes, so the reference dies as soon as that vector
// grows.
std::vector<int>& EventTreeModel::SiblingsOf(int parent) {
    return parent < 0 ? m_top : m_nodes[std::size_t(parent)].children;
}

int EventTreeModel::NewNode(EventTreeNode node, int parent, int after) {
    node.parent = parent;
    const int id = int(m_nodes.size());
    m_nodes.push_back(std::move(node));
    // Fetched only after the push_back above, which may have moved the parent node and its child
    // list.
    std::vector<int>& siblings = SiblingsOf(parent);
    auto at = siblings.end();
    if (after == kFirst)
        at = siblings.begin();
    else if (after != kLast) {
        // A sibling that is not in the list puts the new node last instead of failing.
        auto found = std::find(siblings.begin(), siblings.end(), after);
        at = found == siblings.end() ? siblings.end() : found + 1;
    }
    siblings.insert(at, id);
    return id;
}

void EventTreeModel::DescribeInto(EventTreeNode& node, const W7Map& eventMap, int slot, bool prefixed) const {
    const int treeMap = m_map ? m_map->MapIndex() : -1;
    std::wstring text;
    if (prefixed) {
        // Below an effect the event may lie on another cell or map, so its text starts with its
        // position.
        const W7MapCellPos cell = eventMap.Slots().Cell(slot);
        text =
            FormatCellPosition(cell.quadrant, cell.x, cell.y, m_cell, eventMap.MapIndex() == treeMap, true) +
            L" - ";
    }
    node.text = text + DescribeMapEvent(m_context, eventMap.PartA(), eventMap.PartB(), eventMap.MapIndex(),
                                        slot, treeMap, m_cell, false);
    node.image = GetPictureImageIndex(m_context.Game(), eventMap.GetEventKind(slot));
}

// The node is linked in before any copies are sought: the nested InsertEventItem calls for copies
// find their top-level event with FindTopLevel, which must already see it.
int EventTreeModel::InsertEventItem(const W7Map& eventMap, int slot, int parent, int after) {
    EventTreeNode node;
    node.isEvent = true;
    node.slot = slot;
    DescribeInto(node, eventMap, slot, parent >= 0);
    const int id = NewNode(std::move(node), parent, after);
    InsertEffects(id, eventMap, slot);
    if (!m_editable)
        return id;
    const int treeMap = m_map ? m_map->MapIndex() : -1;
    if (parent < 0) {
        // Creates an empty copy list, so a top-level event has an entry even while no copy is
        // shown.
        m_copies[id];
        if (const int eventId = eventMap.Slots().EventId(slot))
            AddUnderExpandedEffects(slot, eventId);
    } else if (eventMap.MapIndex() == treeMap) {
        // Only events of the active cell have a top-level node; an event from elsewhere on the map
        // is shown without being recorded as a copy.
        const int top = FindTopLevel(slot);
        if (top >= 0)
            m_copies[top].push_back(id);
    }
    return id;
}

void EventTreeModel::InsertEffects(int node, const W7Map& eventMap, int slot) {
    const int treeMap = m_map ? m_map->MapIndex() : -1;
    const std::vector<MapEventEffect> effects =
        ListMapEventEffects(m_context, eventMap.PartB(), eventMap.MapIndex(), slot, treeMap);
    m_nodes[std::size_t(node)].expandable = !effects.empty();
    for (const MapEventEffect& e : effects) {
        EventTreeNode child;
        child.isEvent = false;
        // The index the entry gets from the push_back at the end of this pass; nothing may be
        // added to m_effects in between.
        child.effect = int(m_effects.size());
        child.text = e.text;
        child.image = kEffectImageBase + e.role;
        // An effect with role 0 or event ID 0 gets no expander, and Expand refuses it.
        child.expandable = e.role != 0 && e.event != 0;
        const int id = NewNode(std::move(child), node, kLast);
        m_effects.push_back({e.event, e.map, id, false});
    }
}

bool EventTreeModel::LoadMap(int mapIndex, W7Map& scratch) const {
    if (m_map && mapIndex == m_map->MapIndex()) {
        // The shown map is copied from memory, so edits not yet stored are seen; other maps come
        // from the stored parts.
        scratch = *m_map;
        return true;
    }
    const std::uint8_t* a = nullptr;
    const std::uint8_t* b = nullptr;
    if (!m_otherMaps || !m_otherMaps->GetMapParts(mapIndex, a, b))
        return false;
    scratch = W7Map(m_context.Layout());
    // A damaged table still lists its readable slots; its events open read-only anyway.
    scratch.Load(a, b, mapIndex, false);
    return true;
}

bool EventTreeModel::Expand(int effectNode) {
    if (!IsNode(effectNode))
        return false;
    EventTreeNode& node = m_nodes[std::size_t(effectNode)];
    if (node.isEvent || node.parent < 0 || !node.children.empty())
        return false;
    EventTreeEffect& effect = m_effects[std::size_t(node.effect)];
    if (effect.expanded || !node.expandable)
        return false;
    effect.expanded = true;
    const bool own = m_map && effect.map == m_map->MapIndex();
    W7Map scratch(m_context.Layout());
    if (!own && !LoadMap(effect.map, scratch))
        return false;
    const W7Map& eventMap = own ? *m_map : scratch;
    // Copied because inserting events adds nodes and effects, which may move both vectors and
    // leave node and effect dangling. From here on the node is reached by its index.
    const int eventId = effect.eventId;
    // Slots are visited in ascending order, and AddUnderExpandedEffects relies on the children
    // staying sorted that way. A raw type of 0 marks a free slot, whose ID is ignored.
    for (int slot = 0; slot < eventMap.Dims().slots; ++slot)
        if (eventMap.Slots().RawType(slot) != 0 && eventMap.Slots().EventId(slot) == eventId)
            InsertEventItem(eventMap, slot, effectNode, kLast);
    // When no event carries the ID, the expander goes away.
    m_nodes[std::size_t(effectNode)].expandable = !m_nodes[std::size_t(effectNode)].children.empty();
    return true;
}

// Gives an event that is new, or has a new ID, its place below the effects already expanded for
// that ID. Effects not yet expanded need nothing, since Expand will find the event itself.
void EventTreeModel::AddUnderExpandedEffects(int slot, int eventId) {
    if (!m_map)
        return;
    const int treeMap = m_map->MapIndex();
    for (std::size_t i = 1; i < m_effects.size(); ++i) {
        // Effect and child list are copied, and the loop counts by index, because InsertEventItem
        // appends to both vectors. The effects it appends are unexpanded, so the loop passes over
        // them and ends.
        const EventTreeEffect effect = m_effects[i];
        if (effect.node < 0 || !effect.expanded || effect.eventId != eventId || effect.map != treeMap)
            continue;
        const std::vector<int> children = m_nodes[std::size_t(effect.node)].children;
        int after = kLast;
        bool present = false;
        for (std::size_t c = 0; c < children.size(); ++c) {
            const int childSlot = m_nodes[std::size_t(children[c])].slot;
            if (childSlot == slot) {
                present = true;
                break;
            }
            // The first child with a higher slot marks the place. With children at slots 4 and 9,
            // slot 7 goes after the child at 4, slot 2 goes first, and slot 12 meets no higher
            // slot and goes last.
            if (childSlot > slot) {
                after = c == 0 ? kFirst : children[c - 1];
                break;
            }
        }
        if (!present)
            InsertEventItem(*m_map, slot, effect.node, after);
    }
}

void EventTreeModel::SetItemSlot(int node, int slot) {
    if (!IsNode(node))
        return;
    m_nodes[std::size_t(node)].slot = slot;
    auto copies = m_copies.find(node);
    if (copies != m_copies.end())
        for (int copy : copies->second)
            m_nodes[std::size_t(copy)].slot = slot;
}

// Valid for event nodes only: the parent of a nested event is an effect, whose entry names the
// map.
int EventTreeModel::MapOfNode(int node) const {
    const int parent = m_nodes[std::size_t(node)].parent;
    if (parent < 0)
        return m_map ? m_map->MapIndex() : -1;
    return m_effects[std::size_t(m_nodes[std::size_t(parent)].effect)].map;
}

void EventTreeModel::ShiftSlots(int first, int last, int delta) {
    if (!m_map)
        return;
    // Walks all nodes rather than the copy lists, so events of other cells shown below effects are
    // renumbered too. A range with first above last changes nothing.
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        EventTreeNode& n = m_nodes[i];
        if (n.alive && n.isEvent && n.slot >= first && n.slot <= last &&
            MapOfNode(int(i)) == m_map->MapIndex())
            n.slot += delta;
    }
}

void EventTreeModel::RemoveCopy(int node) {
    for (auto& [top, copies] : m_copies)
        copies.erase(std::remove(copies.begin(), copies.end(), node), copies.end());
}

void EventTreeModel::DeleteItem(int node) {
    if (!IsNode(node))
        return;
    // Children first, as the tree window deletes them.
    const std::vector<int> children = m_nodes[std::size_t(node)].children;
    // Works on a copy of the list, since each call removes the child from the original. No node is
    // added during deletion, so references into m_nodes hold.
    for (int child : children)
        DeleteItem(child);
    EventTreeNode& n = m_nodes[std::size_t(node)];
    n.alive = false;
    std::vector<int>& siblings = SiblingsOf(n.parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    if (m_selected == node)
        m_selected = -1;
    if (m_clearing || !m_editable)
        return;
    if (!n.isEvent) {
        // AddUnderExpandedEffects skips entries without a node; the entry itself stays so that
        // later indexes do not shift.
        m_effects[std::size_t(n.effect)].node = -1;
    } else if (n.parent >= 0) {
        RemoveCopy(node);
    } else {
        auto copies = m_copies.find(node);
        if (copies == m_copies.end())
            return;
        // The list is taken out of the map first, because deleting a copy edits the lists in
        // m_copies. One copy can lie below another and be gone already when its turn comes; IsNode
        // then ends the call.
        const std::vector<int> list = copies->second;
        m_copies.erase(copies);
        for (int copy : list)
            DeleteItem(copy);
    }
}

// Keeps the node and its index, so copy lists and selection still fit, but rebuilds everything
// below it; effects that were expanded there are closed again. The node's slot must belong to the
// shown map.
void EventTreeModel::RewriteFromMap(int node) {
    if (!m_map || !IsNode(node))
        return;
    const std::vector<int> children = m_nodes[std::size_t(node)].children;
    for (int child : children)
        DeleteItem(child);
    const int slot = m_nodes[std::size_t(node)].slot;
    DescribeInto(m_nodes[std::size_t(node)], *m_map, slot, m_nodes[std::size_t(node)].parent >= 0);
    InsertEffects(node, *m_map, slot);
}

void EventTreeModel::UpdateEdited(int node) {
    if (!m_map || !IsNode(node))
        return;
    RewriteFromMap(node);
    if (!m_editable || m_nodes[std::size_t(node)].parent >= 0)
        return;
    const int slot = m_nodes[std::size_t(node)].slot;
    const int eventId = m_map->Slots().EventId(slot);
    // Copied because the loop changes the list. It is read after the rewrite above, which has
    // already dropped copies lying below this node.
    const std::vector<int> copies = CopiesOf(node);
    for (int copy : copies) {
        // Rewriting or deleting an earlier copy may have removed this one from below it.
        if (!IsNode(copy))
            continue;
        const EventTreeNode& c = m_nodes[std::size_t(copy)];
        const int effect = m_nodes[std::size_t(c.parent)].effect;
        // If the ID changes from 3 to 5, a copy below an effect for 3 is deleted, and the call
        // after the loop adds one below each expanded effect for 5. Copies that still match are
        // found there and not doubled.
        if (m_effects[std::size_t(effect)].eventId == eventId)
            RewriteFromMap(copy);
        else
            DeleteItem(copy);
    }
    if (eventId != 0)
        AddUnderExpandedEffects(slot, eventId);
}

// The reference follows the live list, so code that deletes or rewrites nodes while looping needs
// its own copy.
const std::vector<int>& EventTreeModel::CopiesOf(int node) const {
    static const std::vector<int> none;
    auto found = m_copies.find(node);
    return found == m_copies.end() ? none : found->second;
}

int EventTreeModel::PreviousSibling(int node) const {
    if (!IsNode(node))
        return -1;
    const std::vector<int>& siblings = m_nodes[std::size_t(node)].parent < 0
                                           ? m_top
                                           : m_nodes[std::size_t(m_nodes[std::size_t(node)].parent)].children;
    auto at = std::find(siblings.begin(), siblings.end(), node);
    return at == siblings.end() || at == siblings.begin() ? -1 : *(at - 1);
}

int EventTreeModel::NextSibling(int node) const {
    if (!IsNode(node))
        return -1;
    const std::vector<int>& siblings = m_nodes[std::size_t(node)].parent < 0
                                           ? m_top
                                           : m_nodes[std::size_t(m_nodes[std::size_t(node)].parent)].children;
    auto at = std::find(siblings.begin(), siblings.end(), node);
    return at == siblings.end() || at + 1 == siblings.end() ? -1 : *(at + 1);
}

// Gives -1 for effects and for events below them, which keeps the manager's commands to the cell's
// own events.
int EventTreeModel::SelectedSlot() const {
    return IsNode(m_selected) && m_nodes[std::size_t(m_selected)].parent < 0
               ? m_nodes[std::size_t(m_selected)].slot
               : -1;
}

int EventTreeModel::FindTopLevel(int slot) const {
    for (int node : m_top)
        if (m_nodes[std::size_t(node)].slot == slot)
            return node;
    return -1;
}

// For a nested event the result points into scratch, which must outlive its use.
W7Map* EventTreeModel::EventMapOf(int node, W7Map& scratch, bool& editable) const {
    editable = false;
    if (!IsNode(node) || !m_nodes[std::size_t(node)].isEvent || !m_map)
        return nullptr;
    const int parent = m_nodes[std::size_t(node)].parent;
    if (parent < 0) {
        editable = m_editable;
        return m_map;
    }
    const int mapIndex = m_effects[std::size_t(m_nodes[std::size_t(parent)].effect)].map;
    // Events shown below effects open read-only, from a copy even on this map.
    if (!LoadMap(mapIndex, scratch))
        return nullptr;
    return &scratch;
}
