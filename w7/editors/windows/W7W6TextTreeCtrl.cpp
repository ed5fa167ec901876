/*
 * Shows the text database as a two-level tree that is filled lazily. Fill creates the text items
 * from the prepared entries, and the expanding event adds a text's strings through AddStrings the
 * first time they are needed. SetTextStore must come before Fill, as it only remembers the store
 * and language and changes nothing on screen. The code queries walk back from an item to its text,
 * because an item's number means a code on the first level and an index on the second.
 */
#include "w7/editors/windows/W7W6TextTreeCtrl.h"

#include "app/W7TextStore.h"
#include "w7/editors/TextTreeEntries.h"

namespace {

class TextItemData : public wxTreeItemData {
public:
    explicit TextItemData(int value) : value(value) {}
    int value; // the first code of a text, the index of a string
};

int DataOf(const wxTreeCtrl& tree, const wxTreeItemId& item) {
    // The cast relies on every item with data carrying a TextItemData. The root has none and gives
    // 0, as an invalid item does.
    auto* data = item.IsOk() ? static_cast<TextItemData*>(tree.GetItemData(item)) : nullptr;
    return data ? data->value : 0;
}

} // namespace

CW7W6TextTreeCtrl::CW7W6TextTreeCtrl(wxWindow* parent, int id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxSize(320, 360),
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE) {
    AddRoot(L"");
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CW7W6TextTreeCtrl::OnItemExpanding, this);
    Bind(wxEVT_TREE_BEGIN_DRAG, &CW7W6TextTreeCtrl::OnBeginDrag, this);
    Bind(wxEVT_TREE_END_DRAG, &CW7W6TextTreeCtrl::OnEndDrag, this);
}

void CW7W6TextTreeCtrl::OnBeginDrag(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk() || !canDrag || !canDrag(item))
        return;
    m_dragged = item;
    // wxWidgets refuses a tree drag unless the handler allows it, so each early return above
    // cancels the drag.
    event.Allow();
}

void CW7W6TextTreeCtrl::OnEndDrag(wxTreeEvent& event) {
    const wxTreeItemId dragged = m_dragged;
    // Forgotten before the owner is called, so no outcome of the drop leaves an old item behind
    // for the next drag.
    m_dragged = wxTreeItemId();
    const wxTreeItemId target = event.GetItem();
    if (dragged.IsOk() && target.IsOk() && target != dragged && onDrop)
        onDrop(dragged, target);
}

void CW7W6TextTreeCtrl::SetTextStore(const CW7TextStore* store, int language) {
    m_store = store;
    m_language = language;
}

void CW7W6TextTreeCtrl::Fill(int codeToSelect, bool showInternal, bool advancedInfo, bool expandSelected,
                             std::uint16_t fromCode, std::uint16_t toCode) {
    Freeze();
    DeleteChildren(GetRootItem());
    wxTreeItemId selected;
    int selectedString = 0;
    if (m_store) {
        TextTreeContent content = BuildTextTreeEntries(*m_store, m_language, codeToSelect, showInternal,
                                                       advancedInfo, fromCode, toCode);
        const TextTreeIcons icons = GetTextTreeIcons(m_store->Game());
        for (std::size_t i = 0; i < content.texts.size(); ++i) {
            const TextTreeEntry& entry = content.texts[i];
            const int icon = entry.internal ? icons.internalText : icons.text;
            wxTreeItemId item =
                AppendItem(GetRootItem(), entry.label, icon, icon, new TextItemData(entry.first));
            // Strings are added when the text is first opened.
            SetItemHasChildren(item, entry.strings > 0);
            if (int(i) == content.selected)
                selected = item, selectedString = content.selectedString;
        }
    }
    Thaw();
    // Nothing matched the wanted code, so the first text is taken, and the string index goes back
    // to 0 with it. An empty tree ends at the next test with no selection.
    if (!selected.IsOk()) {
        wxTreeItemIdValue cookie;
        selected = GetFirstChild(GetRootItem(), cookie);
        selectedString = 0;
    }
    if (!selected.IsOk())
        return;
    if (expandSelected || selectedString > 0) {
        // Expanding raises the event that adds the strings, so the children can be walked only
        // after this call. With selectedString 2 the loop steps twice from the first child and
        // ends on the third string. If the text has no such string, the text itself stays
        // selected.
        Expand(selected);
        wxTreeItemIdValue cookie;
        wxTreeItemId child = GetFirstChild(selected, cookie);
        for (int i = 0; i < selectedString && child.IsOk(); ++i)
            child = GetNextChild(selected, cookie);
        if (child.IsOk())
            selected = child;
    }
    SelectItem(selected);
    EnsureVisible(selected);
}

void CW7W6TextTreeCtrl::AddStrings(const wxTreeItemId& text) {
    // Strings already present are not added twice when a text is closed and opened again.
    if (!m_store || GetChildrenCount(text, false) > 0)
        return;
    const std::uint16_t first = std::uint16_t(DataOf(*this, text));
    const W7TextGroup* group = m_store->FindTextBlock(first);
    // The block found must start exactly at the item's code; one that merely contains the code
    // would give the item another text's strings.
    if (!group || group->first != first)
        return;
    const int icon = GetTextTreeIcons(m_store->Game()).string;
    for (int i = 0; i < group->count; ++i)
        AppendItem(text, TextStringLabel(*m_store, m_language, first, i), icon, icon, new TextItemData(i));
}

void CW7W6TextTreeCtrl::OnItemExpanding(wxTreeEvent& event) {
    wxTreeItemId item = event.GetItem();
    // Only first-level items are texts. A string's data is an index and must not be looked up as a
    // code.
    if (item.IsOk() && GetItemParent(item) == GetRootItem())
        AddStrings(item);
    event.Skip();
}

std::uint16_t CW7W6TextTreeCtrl::GetItemCode(wxTreeItemId item, int& stringIndex) const {
    // Set before any return, so callers see -1 whenever the item is no string, including when
    // there is no item at all.
    stringIndex = -1;
    if (!item.IsOk())
        item = GetSelection();
    if (!item.IsOk() || item == GetRootItem())
        return 0;
    wxTreeItemId parent = GetItemParent(item);
    if (parent != GetRootItem()) {
        stringIndex = DataOf(*this, item);
        return std::uint16_t(DataOf(*this, parent));
    }
    return std::uint16_t(DataOf(*this, item));
}

int CW7W6TextTreeCtrl::GetSelectedCode() const {
    int index = -1;
    std::uint16_t first = GetItemCode(wxTreeItemId(), index);
    // A text item has index -1 and counts as its first string: first code 1200 gives 1200, while
    // string 3 of that text gives 1203. The 0 for no selection is kept apart so that no index is
    // added to it.
    return first == 0 ? 0 : first + (index > 0 ? index : 0);
}

int CW7W6TextTreeCtrl::GetSelectedCommandMask() const {
    return GetCommandMask(wxTreeItemId());
}

int CW7W6TextTreeCtrl::GetCommandMask(wxTreeItemId item) const {
    int index = -1;
    std::uint16_t first = GetItemCode(item, index);
    if (!m_store || first == 0)
        return 0;
    // The mask is asked for the string's own code, first plus index, but a text item passes its
    // first code together with index -1, so the two cases stay distinguishable.
    return GetTextCommandMask(m_store->Game(), index < 0 ? first : std::uint16_t(first + index), index);
}
