#pragma once
// The dialog of a portcullis: its cell, side, action and flags, with the typed parameter groups.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventManagePortcullis : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 187 };
    explicit CDlgW7ModifyMapEventManagePortcullis(wxWindow* parent)
        : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
