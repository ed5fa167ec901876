#pragma once
// The dialog of a skill test: subject, range and the events of success and failure.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventSkillTest : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 196 };
    explicit CDlgW7ModifyMapEventSkillTest(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
