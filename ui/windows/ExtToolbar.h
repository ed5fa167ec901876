#pragma once
// A toolbar whose buttons tell what they do with the string-table text of their command ids.

#include <wx/toolbar.h>

class CExtToolbar : public wxToolBar {
public:
    CExtToolbar(wxWindow* parent, int id, long style = wxTB_HORIZONTAL | wxTB_FLAT);
    // Gives every button whose id is not 0 the text of its id; call after the buttons were added.
    void UpdateToolTips();
};
