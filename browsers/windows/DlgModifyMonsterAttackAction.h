#pragma once
// Edits the weapon, the base action and the masked actions of one attack of a monster, showing how the
// attack reads in the monster list while it changes. Works on a copy; OK hands the whole record back.

#include "app/GameConstants.h"
#include "platform/windows/Dialog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CExtListCtrl;
class CTextHelper;
class wxDataViewEvent;

class CDlgModifyMonsterAttackAction : public CDialog {
public:
    enum {
        kIdd = 165,
        kIdcBaseActions = 1445,
        kIdcMaskedActions = 1446,
        kIdcAttackExample = 1478,
        kIdcMultiplierExample = 1479,
        kIdcWeapon = 1480,
    };

    explicit CDlgModifyMonsterAttackAction(wxWindow* parent = nullptr);

    // The game and the monster record size; by default those of the loaded game. Call before
    // SetAttackAction.
    void SetGame(GameKind game, std::size_t recordSize);
    void SetTextHelper(const CTextHelper* text) { m_pText = text; }
    // The caller's monster and the attack slot (0-based); the record is copied at once.
    void SetAttackAction(std::uint8_t* monster, int slot);

    CExtListCtrl* GetBaseActionList() const { return m_pBaseList; }
    CExtListCtrl* GetMaskedActionList() const { return m_pMaskedList; }
    const std::vector<std::uint8_t>& GetWorkingCopy() const { return m_workingCopy; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    enum class SlotField { Weapon, BaseAction, Mask };
    // One of the slot's fields in `record` (the record size given), read through the record tables; -1
    // when it lies outside the record.
    int SlotFieldOf(const std::uint8_t* record, SlotField field) const;
    int GetSlotField(SlotField field) const { return SlotFieldOf(m_workingCopy.data(), field); }
    // Writes one of the slot's fields into the working copy, cut to the field's width.
    void SetSlotField(SlotField field, int value);
    bool HasRecord() const;
    void OnBaseActionSelected(wxDataViewEvent& event);
    void StoreMask();
    void UpdateExamples();

    const CTextHelper* m_pText = nullptr;
    bool m_bGameSet = false;
    GameKind m_game = GameKind::W7Dos;
    std::size_t m_nRecordSize = 0;
    std::uint8_t* m_pMonster = nullptr;
    int m_nSlot = 0;
    std::vector<std::uint8_t> m_workingCopy;
    CExtListCtrl* m_pBaseList = nullptr;
    CExtListCtrl* m_pMaskedList = nullptr;
    bool m_bInitialized = false;
};
