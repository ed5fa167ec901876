#pragma once
// The Items tab of the location editor: the list of the item entries, its menu and keys. The rules live
// in W8LocationItemsPage.

#include "w8/location/entity_pages/W8LocationItemsPage.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;

class CDlgW8LocationItems : public CDlgW8LocationBase {
public:
    enum : int { kIdd = 294 };

    CDlgW8LocationItems(wxWindow* parent, CDlgW8EditLocation& editor, W8LocationItemsPage& page);

    W8LocationItemsPage& Items() { return m_items; }
    void RunCommand(int command);

private:
    W8LocationItemsPage& m_items;
};
