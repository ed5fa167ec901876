#pragma once
// The W6/W7 items, monsters or texts that nothing in the scenario refers to, one row each, with their
// number. A double-click opens the item or monster editor on the row's record; texts open nothing.

#include "app/EntityKinds.h"
#include "platform/windows/Dialog.h"

class CExtListCtrl;
class wxDataViewEvent;

class CDlgW7ViewUnusedEntities : public CDialog {
public:
    enum {
        kIdd = 272,
        kIdcClose = 2,
        kIdcList = 1445,
        kIdcCount = 1879,
    };
    // The text kind of the views (items and monsters use their entity kinds).
    static constexpr EntityKind kKindTexts = 3;

    explicit CDlgW7ViewUnusedEntities(wxWindow* parent = nullptr);
    // kEntityItem, kEntityMonster or kKindTexts.
    void SetKind(EntityKind kind) { m_nKind = kind; }
    CExtListCtrl* GetList() const { return m_pList; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    void FillItems();
    void FillMonsters();
    void FillTexts();
    void OnRowActivated(wxDataViewEvent& event);

    EntityKind m_nKind = kEntityItem;
    CExtListCtrl* m_pList = nullptr;
};
