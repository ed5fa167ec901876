#pragma once
// Menus with icons (items carry vl::MenuIdFromCommand of their commands): the items of one menu level get
// pictures from an image list by a table of command ids or positions, and items the table marks checkable get
// a check mark.

#include <wx/menu.h>

#include <memory>

class wxImageList;

struct MenuIconRow {
    int key;       // a command id, or a position from 0; -1 ends the table
    int iconIndex; // -1 for none
    bool matchById;
    bool checkable;
    wxImageList* images; // replaces the table's image list for this item when not null
};

class CMenuEx {
public:
    // Takes the menu (built in code) as the one this object shows.
    void SetMenu(std::unique_ptr<wxMenu> menu);
    wxMenu* GetMenu() const { return m_menu.get(); }
    void Clear() { m_menu.reset(); }

    // Gives every item of this menu level (submenus are not entered) the picture and check mark of its
    // row; an item in no row gets neither. Separators stay as they are.
    static void MakeOwnerDraw(wxMenu& menu, const MenuIconRow* table, wxImageList* images);
    static bool SetItemText(wxMenu& menu, int commandId, const wxString& text);

private:
    std::unique_ptr<wxMenu> m_menu;
};

// Shows the popup at a point of the owner's client area (the mouse position when none is given) and
// returns the chosen command, 0 when dismissed.
int TrackPopupMenuAt(wxWindow* owner, wxMenu& popup, const wxPoint* point = nullptr);
