#pragma once
// The dialog of a locked door: locked sides, lock picking, the key item, event and difficulty.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventLockedDoor : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 178 };
    explicit CDlgW7ModifyMapEventLockedDoor(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
