/*
 * Rows and stock entries are numbered separately: the page holds entry indices as item data of the
 * stock rows, and the edit methods go from the selected row to its entry in m_rules.
 */
#pragma once
// The Trader Parameters page of the NPC Editor: the trader's stock, the item types it buys and its buy
// and sell markups.

#include "w8/npc/NpcTraderPageController.h"
#include "w8/npc/windows/NpcPage.h"

class CExtListCtrl;
class wxSpinEvent;

class CDlgW8NPCTrader : public CNpcPage {
public:
    enum {
        kIdd = 231,
        kIdcCount = 1150,
        kIdcStock = 1893,
        kIdcTypes = 1951,
        kIdcBuys = 1952,
        kIdcSells = 1954,
        kIdcBuysSpin = 1956,
        kIdcSellsSpin = 1957,
        kCmdModifyEntry = 32827,
        kCmdAddEntry = 32828,
        kCmdDeleteEntry = 32829,
    };

    CDlgW8NPCTrader(wxWindow* parent, CDlgW8EditNPC& editor, int selectItem);
    ~CDlgW8NPCTrader() override;

    CExtListCtrl* GetStockList() const { return m_pStock; }
    NpcTraderPageController& Rules() { return m_rules; }
    void AddEntry();
    void ModifyEntry();
    void DeleteEntry();
    void StepMarkup(bool sells, int delta);

protected:
    void Fill() override;
    bool OnPageCommand(int id, int code) override;

private:
    void SetRow(int row, int entry);
    void ShowCount();
    void ShowMarkups();
    // The entry is both the starting value and the result; it changes only when true is returned.
    bool RunEntryDialog(NpcStockEntry& entry);
    void OnSpin(wxSpinEvent& event);

    NpcTraderPageController m_rules;
    CExtListCtrl* m_pStock = nullptr;
    CExtListCtrl* m_pTypes = nullptr;
    // The item whose first stock entry the next Fill selects; -1 for none, and after that Fill.
    int m_nSelectItem;
};
