#pragma once
// Edits one of a monster's eight loot entries: an item or a loot table (picked, or opened in its
// editor), the loot table's parameter, the chance and the amount; "Clear entry" empties it. The rules
// live in CW8MonsterLootEntryEdit; OK hands the changed entry back.

#include "platform/windows/Dialog.h"
#include "w8/editors/W8MonsterEditController.h"

#include <functional>

class CGameData;
class wxSpinEvent;

class CDlgW8ModifyMonsterLootEntry : public CDialog {
public:
    enum {
        kIdd = 213,
        kIdcClear = 3,
        kIdcAmount = 1148,
        kIdcItem = 1558,
        kIdcPickItem = 1559,
        kIdcOpenLoot = 1560,
        kIdcLoot = 1561,
        kIdcPickLoot = 1562,
        kIdcOpenItem = 1563,
        kIdcGenerated = 1564,
        kIdcChance = 1696,
        kIdcChanceSpin = 1697,
        kIdcParameterSpin = 1699,
        kIdcParameter = 1855,
        kIdcEditAmount = 1860,
        kIdcLootRadio = 1861,
        kIdcItemRadio = 1862,
    };

    CDlgW8ModifyMonsterLootEntry(std::vector<std::uint8_t> entry, CGameData* data,
                                 wxWindow* parent = nullptr);

    // A record of a kind (items or loot tables), starting at the given index; false on Cancel.
    using Picker = std::function<bool(wxWindow* parent, EntityKind kind, int& index)>;
    void SetPicker(Picker picker) { m_pick = std::move(picker); }
    const std::vector<std::uint8_t>& GetEntry() const { return m_edit.GetBytes(); }
    // One step of a spin (delta +1 up, -1 down).
    void Spin(int spinId, int delta);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void ShowEntry();
    void OnSpinEvent(wxSpinEvent& event);

    CW8MonsterLootEntryEdit m_edit;
    CGameData* m_pData;
    Picker m_pick;
};
