/*
 * Mirrors an EventTreeModel in a tree window and passes the user's actions back to it. Items carry
 * node numbers, and m_items maps those numbers back to items. Opening, closing and selecting are
 * recorded in the model, so Rebuild can throw all items away and restore the same view from it.
 * While m_rebuilding is set, the expand, collapse and selection handlers ignore the events that
 * the rebuild itself causes.
 */
#include "w7/maps/windows/EventTreeCtrl.h"

#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"
#include "resources/StringIds.h"
#include "ui/windows/DlgW7SelectCell.h"
#include "w7/maps/windows/MapEventDialogFactory.h"
#include "w7/maps/windows/MapPictureList.h"

namespace {

// Ties an item to its model node by number. The tree control owns this object and deletes it with
// the item.
class NodeData : public wxTreeItemData {
public:
    explicit NodeData(int node) : node(node) {}
    int node;
};

// The event dialogs end with the framework's OK or with the dialog base's.
bool IsOk(int result) {
    return result == wxID_OK || result == vl::kIdcOk;
}

} // namespace

CEventTreeCtrl::CEventTreeCtrl(wxWindow* parent, int id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN) {
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CEventTreeCtrl::OnExpanding, this);
    Bind(wxEVT_TREE_ITEM_EXPANDED, &CEventTreeCtrl::OnExpandedOrCollapsed, this);
    Bind(wxEVT_TREE_ITEM_COLLAPSED, &CEventTreeCtrl::OnExpandedOrCollapsed, this);
    Bind(wxEVT_TREE_SEL_CHANGED, &CEventTreeCtrl::OnSelChanged, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CEventTreeCtrl::OnActivated, this);
    Bind(wxEVT_TREE_KEY_DOWN, &CEventTreeCtrl::OnKeyDown, this);
}

void CEventTreeCtrl::SetModel(EventTreeModel* model, W7Layout layout) {
    m_model = model;
    // SetImageList does not take ownership, so the picture list must outlive its use by this
    // window.
    SetImageList(GetMapPictureList(layout).Get());
    Rebuild();
}

// Adds a node and, recursively, the children the model has already listed.
void CEventTreeCtrl::AddNode(const wxTreeItemId& parent, int node) {
    const EventTreeNode& n = m_model->Node(node);
    const wxTreeItemId item = AppendItem(parent, n.text, n.image, n.image, new NodeData(node));
    m_items[node] = item;
    for (int child : n.children)
        AddNode(item, child);
    // An effect whose children are not listed yet still gets an expand button; without it the user
    // could not trigger OnExpanding, which lists them.
    SetItemHasChildren(item, !n.children.empty() || (n.expandable && !n.isEvent));
    // Expanding has to wait until the children are appended, as an item without them has nothing
    // to open.
    if (n.open && !n.children.empty())
        Expand(item);
}

void CEventTreeCtrl::Rebuild() {
    // Deleting, expanding and selecting items can raise events; without this flag they would
    // overwrite the open states and the selection being restored.
    m_rebuilding = true;
    Freeze();
    DeleteAllItems();
    m_items.clear();
    if (m_model) {
        const wxTreeItemId root = AddRoot(L"");
        for (int node : m_model->TopLevel())
            AddNode(root, node);
        // A selected node that has no item gives an invalid id, and the tree is then left without
        // a restored selection.
        const wxTreeItemId selected = ItemOf(m_model->Selected());
        if (selected.IsOk()) {
            SelectItem(selected);
            EnsureVisible(selected);
        }
    }
    Thaw();
    m_rebuilding = false;
}

wxTreeItemId CEventTreeCtrl::ItemOf(int node) const {
    auto found = m_items.find(node);
    return found == m_items.end() ? wxTreeItemId() : found->second;
}

// Gives -1 for an invalid item and for the hidden root, which carries no NodeData.
int CEventTreeCtrl::NodeOf(const wxTreeItemId& item) const {
    const auto* data = item.IsOk() ? dynamic_cast<NodeData*>(GetItemData(item)) : nullptr;
    return data ? data->node : -1;
}

void CEventTreeCtrl::OnExpanding(wxTreeEvent& event) {
    if (m_rebuilding || !m_model)
        return;
    const int node = NodeOf(event.GetItem());
    // Every true result appends items for all children, so the model must return true only when it
    // has just listed them; otherwise they would appear twice.
    if (node < 0 || !m_model->Expand(node))
        return;
    for (int child : m_model->Node(node).children)
        AddNode(event.GetItem(), child);
    // If the search found no events, this takes the expand button away again.
    SetItemHasChildren(event.GetItem(), !m_model->Node(node).children.empty());
}

void CEventTreeCtrl::OnExpandedOrCollapsed(wxTreeEvent& event) {
    if (m_rebuilding || !m_model)
        return;
    const int node = NodeOf(event.GetItem());
    if (m_model->IsNode(node))
        m_model->Node(node).open = event.GetEventType() == wxEVT_TREE_ITEM_EXPANDED;
}

void CEventTreeCtrl::OnSelChanged(wxTreeEvent& event) {
    if (m_rebuilding || !m_model)
        return;
    m_model->Select(NodeOf(event.GetItem()));
    if (onSelectionChanged)
        onSelectionChanged();
}

void CEventTreeCtrl::OnActivated(wxTreeEvent& event) {
    // ModifySelected works on the model's selection, so the activated item is selected there
    // first.
    if (m_model)
        m_model->Select(NodeOf(event.GetItem()));
    // An effect keeps the default expand or collapse.
    if (!ModifySelected())
        event.Skip();
}

void CEventTreeCtrl::OnKeyDown(wxTreeEvent& event) {
    // Effects can lead back to their own event, so opening everything might never end.
    if (event.GetKeyCode() == WXK_NUMPAD_MULTIPLY) {
        vl::ShowMessageBox(LoadResString(kIdsNoExpandAll), vl::kMbIconWarning);
        return;
    }
    event.Skip();
}

bool CEventTreeCtrl::ModifySelected() {
    if (!m_model)
        return false;
    const int node = m_model->Selected();
    // The event's map may be this local one, so it has to live until the dialog has closed.
    W7Map scratch;
    bool editable = false;
    W7Map* map = m_model->EventMapOf(node, scratch, editable);
    if (!map)
        return false;
    const int slot = m_model->Node(node).slot;
    int result = wxID_CANCEL;
    const bool shown = CreateMapEventDialog(GetParent(), *map, slot, editable, result);
    // Only a confirmed, editable event in the model's own map refreshes the tree. The model is
    // updated before Rebuild, which reads the new texts from it.
    if (shown && IsOk(result) && editable && map == m_model->GetMap()) {
        if (map->GetEventKind(slot) == kEventWallInverter && onWallInverterChanged)
            onWallInverterChanged();
        m_model->UpdateEdited(node);
        Rebuild();
    }
    // Tells whether a dialog appeared, not whether anything changed; OnActivated uses this to
    // decide on the default expand or collapse.
    return shown;
}

bool CEventTreeCtrl::AskMoveOrCopyTarget(bool copy, W7MapCellPos& target, bool& wholeCell) {
    if (!m_model || m_model->SelectedSlot() < 0)
        return false;
    CDlgW7SelectCell picker(GetParent(), copy);
    if (m_model->GetMap())
        picker.SetGame(m_model->GetMap()->Layout() == W7Layout::W6 ? GameKind::W6 : GameKind::W7Dos);
    const W7MapCellPos& source = m_model->ActiveCell();
    picker.m_nSourceQuadrant = source.quadrant;
    picker.m_nSourceX = source.x;
    picker.m_nSourceY = source.y;
    // The target starts at the source cell, so the picker opens there.
    picker.m_nTargetQuadrant = source.quadrant;
    picker.m_nTargetX = source.x;
    picker.m_nTargetY = source.y;
    // Both output parameters stay untouched unless the user confirms.
    if (picker.DoModal() != vl::kIdcOk)
        return false;
    target = {picker.m_nTargetQuadrant, picker.m_nTargetX, picker.m_nTargetY};
    wholeCell = picker.m_bAllEvents != 0;
    return true;
}
