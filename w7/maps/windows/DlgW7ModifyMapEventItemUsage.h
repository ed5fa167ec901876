#pragma once
// The dialog of an item usage: the item, sides, sound and the events it switches.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventItemUsage : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 185 };
    explicit CDlgW7ModifyMapEventItemUsage(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
