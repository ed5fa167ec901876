#pragma once
// The dialog of a loot: its two texts with previews, the loot record with what it gives, the side and the
// event it activates when picked.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CListComboCtrl;

class CDlgW7ModifyMapEventLoot : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 181, kIdcLoot = 1561, kIdcEntries = 1166 };
    explicit CDlgW7ModifyMapEventLoot(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
    CListComboCtrl* GetEntryList() const { return m_list; }

protected:
    wxWindow* CreateView(int id) override;
    void OnFormChanged(int changedId) override;

private:
    CListComboCtrl* m_list = nullptr;
    int m_listedLoot = -1;
};
