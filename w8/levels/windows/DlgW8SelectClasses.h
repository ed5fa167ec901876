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
    const std::set<int>& GetKinds() const { return mKinds; }
    CExtListCtrl* GetList() const { return mList; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CExtListCtrl* mList = nullptr;
    std::set<int> mKinds;
};
