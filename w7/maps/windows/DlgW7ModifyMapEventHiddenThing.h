#pragma once
// The dialog of a hidden thing: text, side, flags and one or two events.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventHiddenThing : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 193 };
    explicit CDlgW7ModifyMapEventHiddenThing(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
