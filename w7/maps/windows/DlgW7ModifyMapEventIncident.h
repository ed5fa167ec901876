#pragma once
// The dialog of an incident: the incident record, side and music.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventIncident : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 189 };
    explicit CDlgW7ModifyMapEventIncident(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
