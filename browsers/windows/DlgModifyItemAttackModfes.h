#pragma once
// Chooses the attack modes of a weapon item (swing, thrust, shoot, ...) as a list of check boxes, with
// the text the item list shows for the choice below it. Works on the caller's working copy of the item.

#include "app/GameConstants.h"
#include "platform/windows/Dialog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CExtListCtrl;
class CTextHelper;

class CDlgModifyItemAttackModfes : public CDialog {
public:
    enum {
        kIdd = 158,
        kIdcModes = 1319,
        kIdcModesText = 1320,
    };
    // The mode a W6/W7 type-3 weapon without any mode starts with.
    static constexpr int kDefaultModeOfType3 = 8;

    explicit CDlgModifyItemAttackModfes(wxWindow* parent = nullptr);

    // The caller's item, set before the dialog runs; OK writes the chosen modes into it.
    std::uint8_t* m_pItem = nullptr;
    // The game and the item record size; by default those of the loaded game.
    void SetGame(GameKind game, std::size_t recordSize);
    void SetTextHelper(const CTextHelper* text) { m_pText = text; }

    CExtListCtrl* GetModeList() const { return m_pList; }
    // The mask of the checked rows.
    int GetCheckedMask() const;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The attack-mode mask of an item record of the dialog's game and record size, read through the
    // record tables; -1 when the record cannot hold it.
    int MaskOf(const std::uint8_t* item) const;
    void StoreMask(std::uint8_t* item, int mask) const;
    void UpdateModesText();

    const CTextHelper* m_pText = nullptr;
    bool m_bGameSet = false;
    GameKind m_game = GameKind::W7Dos;
    std::size_t m_nRecordSize = 0;
    std::vector<std::uint8_t> m_workingCopy;
    CExtListCtrl* m_pList = nullptr;
    bool m_bFilling = false;
};
