#pragma once
// The dialog of a ladder: destination map and cell, facing and direction.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventLadder : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 172 };
    explicit CDlgW7ModifyMapEventLadder(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
