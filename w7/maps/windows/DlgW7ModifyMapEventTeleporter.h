#pragma once
// The dialog of a teleporter: destination map and cell, or the game's ending sequence.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventTeleporter : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 176 };
    explicit CDlgW7ModifyMapEventTeleporter(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
