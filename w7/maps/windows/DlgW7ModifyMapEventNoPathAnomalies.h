#pragma once
// The dialog of a No Path Anomalies event: its two flags, and in W6 its text.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventNoPathAnomalies : public CDlgW7ModifyMapEventBase {
public:
    enum { kIddW6 = 177, kIddW7 = 265 };
    CDlgW7ModifyMapEventNoPathAnomalies(wxWindow* parent, bool w6)
        : CDlgW7ModifyMapEventBase(w6 ? kIddW6 : kIddW7, parent) {}
};
