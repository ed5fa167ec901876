#pragma once
// The dialog of a negative effect: effect, powers, text, sound and resistance.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventNegativeEffect : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 183 };
    explicit CDlgW7ModifyMapEventNegativeEffect(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
