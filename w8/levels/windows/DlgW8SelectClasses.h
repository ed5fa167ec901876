#pragma once
// The kinds of location entities to clear, chosen by check boxes (all checked at first).

#include "platform/windows/Dialog.h"

#include <set>

class CExtListCtrl;

class CDlgW8SelectClasses : public CDialog {
public:
    enum : int { kIdd = 353, kIdcList = 1445 };
    // The kinds offered, in their order.
    static const int kKinds[15];

    explicit CDlgW8SelectClasses(wxWindow* parent);
    const std::set<int>& GetKinds() const { return m_kinds; }
    CExtListCtrl* GetList() const { return m_list; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CExtListCtrl* m_list = nullptr;
    std::set<int> m_kinds;
};
