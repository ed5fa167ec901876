#pragma once
// The dialog of a text event: the text with its preview, side and flags.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventText : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 184 };
    explicit CDlgW7ModifyMapEventText(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
