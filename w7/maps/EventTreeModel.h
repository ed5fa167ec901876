#pragma once
// The content of the event tree of one map cell, without its window: the cell's events in slot order, below
// each event its effects (the event IDs it switches, on this map or another), and below an expanded effect
// the events that carry that ID, each with its own effects again. The tree window mirrors the nodes.
//
// In edit mode the model keeps the shown slots in step with the map: every top-level event knows the
// copies of itself shown below effects elsewhere in the tree, so renumbering, editing and deleting an event
// reach its copies too.

#include "w7/maps/DescriberContext.h"
#include "w7/maps/W7Map.h"

#include <map>
#include <string>
#include <vector>

struct EventTreeNode {
    int parent = -1; // -1 for a top-level event
    bool isEvent = true;
    int slot = -1;  // events
    int effect = 0; // effects: the index in the effect list (1 and above)
    std::wstring text;
    int image = -1;
    bool expandable = false; // shows an expander before its children are known
    bool open = false;       // shown expanded
    bool alive = true;
    std::vector<int> children;
};

struct EventTreeEffect {
    int eventId = -1;
    int map = -1;
    int node = -1; // -1 once the node is deleted
    bool expanded = false;
};

class EventTreeModel {
public:
    static constexpr int kFirst = -1; // insert before every sibling
    static constexpr int kLast = -2;  // insert after every sibling

    // otherMaps gives the stored maps whose events effects on other maps lead to; null: none are shown.
    EventTreeModel(const IW7DescriberContext& context, const W7MapSource* otherMaps);

    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }

    // Shows the cell's events; selects the node of selectSlot, else the first event (nothing when empty).
    void ShowCell(W7Map* map, const W7MapCellPos& cell, int selectSlot);
    void Clear();

    // Inserts an event node with its effect nodes below parent (-1: top level) after the sibling `after`
    // (a node, kFirst or kLast). eventMap is the map the slot belongs to.
    int InsertEventItem(const W7Map& eventMap, int slot, int parent, int after);
    // Lists the events carrying an effect's ID below it, once. True when it did so now.
    bool Expand(int effectNode);
    // Sets the slot of a top-level node and of every copy of it.
    void SetItemSlot(int node, int slot);
    // Adds delta to the slot of every shown event of the tree's map whose slot lies in first..last (after
    // the table moved those events by one).
    void ShiftSlots(int first, int last, int delta);
    // Deletes the node and what lies below it, with its copies when it is a top-level event.
    void DeleteItem(int node);
    // After the event of a top-level node was edited: text and effects anew, copies kept in step with its
    // event ID.
    void UpdateEdited(int node);

    const EventTreeNode& Node(int node) const { return m_nodes[std::size_t(node)]; }
    EventTreeNode& Node(int node) { return m_nodes[std::size_t(node)]; }
    bool IsNode(int node) const {
        return node >= 0 && node < int(m_nodes.size()) && m_nodes[std::size_t(node)].alive;
    }
    const std::vector<int>& TopLevel() const { return m_top; }
    const std::vector<EventTreeEffect>& Effects() const { return m_effects; }
    const std::vector<int>& CopiesOf(int node) const;
    int PreviousSibling(int node) const;
    int NextSibling(int node) const;

    int Selected() const { return m_selected; }
    void Select(int node) { m_selected = IsNode(node) ? node : -1; }
    // The slot of the selected node when it is a top-level event, else -1.
    int SelectedSlot() const;
    int FindTopLevel(int slot) const;

    W7Map* GetMap() const { return m_map; }
    const W7MapCellPos& ActiveCell() const { return m_cell; }
    // The map an event node's slot belongs to: the shown map, or another map loaded into scratch. Null for
    // an effect node or a map that cannot be read. editable tells whether its dialog may change it.
    W7Map* EventMapOf(int node, W7Map& scratch, bool& editable) const;

private:
    int MapOfNode(int node) const;
    int NewNode(EventTreeNode node, int parent, int after);
    std::vector<int>& SiblingsOf(int parent);
    void InsertEffects(int node, const W7Map& eventMap, int slot);
    void DescribeInto(EventTreeNode& node, const W7Map& eventMap, int slot, bool prefixed) const;
    void AddUnderExpandedEffects(int slot, int eventId);
    void RewriteFromMap(int node);
    void RemoveCopy(int node);
    bool LoadMap(int mapIndex, W7Map& scratch) const;

    const IW7DescriberContext& m_context;
    const W7MapSource* m_otherMaps;
    bool m_editable = false;
    bool m_clearing = false;
    W7Map* m_map = nullptr;
    W7MapCellPos m_cell;
    std::vector<EventTreeNode> m_nodes;
    std::vector<int> m_top;
    std::vector<EventTreeEffect> m_effects;
    std::map<int, std::vector<int>> m_copies;
    int m_selected = -1;
};
