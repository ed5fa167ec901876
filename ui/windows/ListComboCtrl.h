#pragma once
// A report list whose chosen rows carry a drop-down: clicking a row's arrow offers the row's
// alternatives, each with its text and picture, and picking one rewrites the row's first column.
// The alternatives belong to the row itself, so sorting, inserting or deleting rows never hands them to
// another row, and every index is checked.

#include "ui/ListComboChoices.h"
#include "ui/windows/ExtListCtrl.h"

#include <map>

class wxMenu;

class CListComboCtrl : public CExtListCtrl {
public:
    CListComboCtrl(wxWindow* parent, int id);

    // Gives the row a drop-down with a copy of the alternatives; a row that already has one keeps it.
    bool AddRowButton(int row, const ListComboChoices& choices);
    void RemoveRowButtons();
    bool HasRowButton(int row) const;
    // The alternative last picked in the row; 0 for a row without a drop-down.
    int GetRowValue(int row) const;
    const ListComboChoices* GetRowChoices(int row) const;
    // What picking alternative `index` in the drop-down of `row` does; false when out of range.
    bool PickRowChoice(int row, int index);
    // The drop-down of a row: one entry per alternative (id 1 + its index) with its picture from the
    // list's image list; the picked one is checked where it has no picture.
    void BuildRowChoicesMenu(const ListComboChoices& choices, wxMenu& menu) const;
    // Opens the drop-down of a row at the given place of the list.
    virtual void OpenRowChoices(int row, const wxRect& cell);
    // Column 0 keeps room for the drop-down arrow at the end of its rows.
    int CellExtraWidth(int column) const override;

protected:
    wxDataViewRenderer* CreateColumnRenderer(int column) override;
    bool IsRowMarked(int row) const override { return HasRowButton(row); }

private:
    std::map<std::uint64_t, ListComboChoices> m_choices; // by row key
};
