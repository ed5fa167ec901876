#pragma once
// Edits the ten spell slots of a monster: each row shows a slot's spell and the fixed chance the game
// gives that slot; "Change..." puts one chosen spell into every selected slot.

#include "platform/windows/Dialog.h"

#include <array>
#include <cstdint>
#include <functional>

class CExtListCtrl;
class CTextHelper;
class wxDataViewEvent;

class CDlgModifyMonsterSpells : public CDialog {
public:
    enum {
        kIdd = 168,
        kIdcChange = 3,
        kIdcSlots = 1446,
    };
    static constexpr int kSlotCount = 10;

    // Picks a spell starting from the given one; false when the user cancelled.
    using SpellPicker = std::function<bool(wxWindow* parent, int& spell)>;

    explicit CDlgModifyMonsterSpells(wxWindow* parent = nullptr);

    // The caller's ten spell bytes, set before the dialog runs; written back only on OK.
    std::uint8_t* m_pSpells = nullptr;
    void SetTextHelper(const CTextHelper* text) { m_pText = text; }
    void SetSpellPicker(SpellPicker picker) { m_pickSpell = std::move(picker); }

    CExtListCtrl* GetSlotList() const { return m_pList; }
    // What "Change..." and a double click do.
    void ChangeSelectedSlots();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void ShowSlot(int slot);
    void OnActivated(wxDataViewEvent& event);

    const CTextHelper* m_pText = nullptr;
    std::array<std::uint8_t, kSlotCount> m_spells{};
    CExtListCtrl* m_pList = nullptr;
    SpellPicker m_pickSpell;
};
