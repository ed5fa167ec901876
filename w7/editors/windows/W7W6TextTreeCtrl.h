#pragma once
// The tree of the W6/W7 text database: one root item per shown text, its strings added when it is first
// expanded. Item data: a text's first code, a string's index.

#include "app/GameConstants.h"

#include <wx/treectrl.h>

#include <cstdint>
#include <functional>

class CW7TextStore;

class CW7W6TextTreeCtrl : public wxTreeCtrl {
public:
    CW7W6TextTreeCtrl(wxWindow* parent, int id);

    // The database shown and the language of its texts; the store must outlive the tree.
    void SetTextStore(const CW7TextStore* store, int language);

    // Rebuilds the tree and selects the text (or, when expandSelected or the code names a later string,
    // the string) that holds codeToSelect, else the first text. Code bounds of 0 are no bound.
    void Fill(int codeToSelect, bool showInternal, bool advancedInfo, bool expandSelected,
              std::uint16_t fromCode, std::uint16_t toCode);

    // The first code of the item's text (0 without an item); stringIndex the string for a string item,
    // -1 for a text item. An invalid item means the selected one.
    std::uint16_t GetItemCode(wxTreeItemId item, int& stringIndex) const;
    // The selected text's code plus the string index; 0 without a selection.
    int GetSelectedCode() const;
    // The command bits the selected item allows.
    int GetSelectedCommandMask() const;
    // The command bits an item allows (the selected one for an invalid item).
    int GetCommandMask(wxTreeItemId item) const;

    // Dragging: the owner is asked before an item may be dragged, and told of a drop on another item (a
    // drop on the dragged item itself or outside every item tells nothing).
    std::function<bool(wxTreeItemId item)> canDrag;
    std::function<void(wxTreeItemId dragged, wxTreeItemId target)> onDrop;

private:
    void AddStrings(const wxTreeItemId& text);
    void OnItemExpanding(wxTreeEvent& event);
    void OnBeginDrag(wxTreeEvent& event);
    void OnEndDrag(wxTreeEvent& event);

    wxTreeItemId m_dragged;

    const CW7TextStore* m_store = nullptr;
    int m_language = 0;
};
