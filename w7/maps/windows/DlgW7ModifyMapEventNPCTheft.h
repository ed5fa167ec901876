#pragma once
// The dialog of an NPC theft: the events of party and NPC and the stolen item.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventNPCTheft : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 195 };
    explicit CDlgW7ModifyMapEventNPCTheft(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
