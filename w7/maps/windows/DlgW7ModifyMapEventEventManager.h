#pragma once
// The dialog of an event manager: the target event on a map, its action and condition.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventEventManager : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 194 };
    explicit CDlgW7ModifyMapEventEventManager(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
