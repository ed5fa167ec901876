#pragma once
// The dialog of a party mover: the sides it acts on, turn or move, distance and delay.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventPartyMover : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 180 };
    explicit CDlgW7ModifyMapEventPartyMover(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
