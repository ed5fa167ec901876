#pragma once
// The dialog of a fight: a specific monster, or a random monster of one of the map's monster sets, whose
// monsters are listed with their shares.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class CExtListCtrl;

class CDlgW7ModifyMapEventFight : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 173, kIdcSetList = 1851, kIdcSet = 1148 };
    explicit CDlgW7ModifyMapEventFight(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
    CExtListCtrl* GetSetList() const { return m_list; }

protected:
    wxWindow* CreateView(int id) override;
    void OnFormChanged(int changedId) override;

private:
    void FillMonsterSetList();

    CExtListCtrl* m_list = nullptr;
    int m_listedSet = -1;
};
