#pragma once
// The dialog of a fountain: its side, the power as dice, and what it restores, cures, drains and inflicts,
// named with the game's own words.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventFountain : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 186, kIdcDice = 1147 };
    explicit CDlgW7ModifyMapEventFountain(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}

protected:
    bool OnInitDialog() override;
    void OnFormChanged(int changedId) override;
};
