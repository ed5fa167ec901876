#pragma once
// The dialog of a check whether an NPC is alive: the NPC and the events of alive and dead.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventCheckNPCAlive : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 198 };
    explicit CDlgW7ModifyMapEventCheckNPCAlive(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
