#pragma once
// The dialog of an item equip check: the item and the events of success and failure.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CDlgW7ModifyMapEventItemEquipCheck : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 182 };
    explicit CDlgW7ModifyMapEventItemEquipCheck(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
};
