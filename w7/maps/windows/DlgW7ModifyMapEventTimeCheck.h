#pragma once
// The dialog of a time check: the hours and the events of success and failure.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventTimeCheck : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 190 };
    explicit CDlgW7ModifyMapEventTimeCheck(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
