#pragma once
// The dialog of a display feature change: the new feature, cell, side and sound.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventDispFeatChange : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 192 };
    explicit CDlgW7ModifyMapEventDispFeatChange(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
