#pragma once
// The dialog of a wall inverter, whose sides turn their walls over, and in secret-button mode of a secret
// button, which opens a passage on exactly one side.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventWallInverter : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 179 };
    explicit CDlgW7ModifyMapEventWallInverter(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
    void SetSecretButtonMode(bool on) { m_secretButton = on; }
    bool IsSecretButtonMode() const { return m_secretButton; }

private:
    bool m_secretButton = false;
};
