#pragma once
// The dialog of a wall change: the target cell and its four new walls.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventWallChange : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 191 };
    explicit CDlgW7ModifyMapEventWallChange(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
