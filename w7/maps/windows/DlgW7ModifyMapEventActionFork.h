#pragma once
// The dialog of an action fork: the content text and the preamble kept as an offset from it, party options
// or code input with their events, the buttons and clicks, and a tree of how the game reads the content.

#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

class wxTreeCtrl;

class CDlgW7ModifyMapEventActionFork : public CDlgW7ModifyMapEventBase {
public:
    enum { kIdd = 197, kIdcInterpretation = 2130 };
    explicit CDlgW7ModifyMapEventActionFork(wxWindow* parent) : CDlgW7ModifyMapEventBase(kIdd, parent) {}
    wxTreeCtrl* GetInterpretation() const { return m_tree; }

protected:
    wxWindow* CreateView(int id) override;
    void OnFormChanged(int changedId) override;

private:
    void UpdateInterpretationTree();
    W7Layout Layout() const;

    wxTreeCtrl* m_tree = nullptr;
};
