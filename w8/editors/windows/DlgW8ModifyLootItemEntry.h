#pragma once
// Edits one item entry of a W8 loot table: the item (picked from the items, or opened in the item
// editor) and its chance weight, 0 ("fixed") to 100. OK gives the entry the item's type plus one.

#include "platform/windows/Dialog.h"
#include "w8/editors/W8LootEditController.h"

#include <functional>

class wxSpinEvent;

class CDlgW8ModifyLootItemEntry : public CDialog {
public:
    enum {
        kIdd = 217,
        kIdcWeight = 1066,
        kIdcItem = 1558,
        kIdcPickItem = 1559,
        kIdcOpenItem = 1563,
        kIdcWeightSpin = 1871
    };

    CDlgW8ModifyLootItemEntry(const CW8LootEditController& loot, W8LootEntry entry,
                              wxWindow* parent = nullptr);

    // The item picker; SelectEntity over the items by default.
    void SetItemPicker(std::function<bool(wxWindow*, int&)> picker) { m_pickItem = std::move(picker); }
    const W8LootEntry& GetEntry() const { return m_entry; }
    // One spin step of the weight.
    void Spin(int delta);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void ShowEntry();
    void OnSpinEvent(wxSpinEvent& event);

    const CW8LootEditController& m_loot;
    W8LootEntry m_entry;
    std::function<bool(wxWindow*, int&)> m_pickItem;
};
