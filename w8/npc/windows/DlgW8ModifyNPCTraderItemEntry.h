#pragma once
// "Modify NPC trader's item entry": one stock entry of a trader (item, amount 0..250, generate always).

#include "platform/windows/Dialog.h"
#include "w8/npc/NpcTraderPageController.h"

#include <functional>

class wxSpinEvent;

class CDlgW8ModifyNPCTraderItemEntry : public CDialog {
public:
    enum {
        kIdd = 225,
        kIdcAmount = 1098,
        kIdcItem = 1558,
        kIdcPickItem = 1559,
        kIdcOpenItem = 1563,
        kIdcAmountSpin = 1543,
        kIdcAlways = 1930,
    };
    // The item picker: true with the chosen item on OK.
    using ItemPicker = std::function<bool(wxWindow* parent, int& item)>;

    CDlgW8ModifyNPCTraderItemEntry(wxWindow* parent, const NpcStockEntry& entry, ItemPicker pick);
    const NpcStockEntry& GetEntry() const { return m_entry; }
    void StepAmount(int delta);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void Show();
    void OnSpin(wxSpinEvent& event);

    NpcStockEntry m_entry;
    ItemPicker m_pick;
};
