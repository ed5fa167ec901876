#pragma once
// Edits the hit chance and armour class of a monster's seven body parts. The chances must add up to
// 100 percent before the record is handed back; armour classes are shown green when they protect
// (negative) and red when they weaken.

#include "app/GameConstants.h"
#include "platform/windows/Dialog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CTextHelper;

class CDlgModifyMonsterBodyPartsAC : public CDialog {
public:
    enum { kIdd = 167 };
    static constexpr int kPartCount = 7;
    static const int kLabelIds[kPartCount];
    static const int kChanceIds[kPartCount];
    static const int kArmorClassIds[kPartCount];

    explicit CDlgModifyMonsterBodyPartsAC(wxWindow* parent = nullptr);

    // The caller's monster, set before the dialog runs; written only by an accepted OK.
    std::uint8_t* m_pMonster = nullptr;
    // The game and the monster record size; by default those of the loaded game.
    void SetGame(GameKind game, std::size_t recordSize);
    void SetTextHelper(const CTextHelper* text) { m_pText = text; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    // The body type and, per body part, the hit chance and armor class of the working copy, read and
    // written through the record tables of the game.
    int BodyType() const;
    int GetPart(bool armorClass, int part) const;
    void SetPart(bool armorClass, int part, int value);
    // Whether a record of the game's size holds every field the dialog shows.
    bool HoldsFields() const;
    void ColourArmorClass(int editId);

    const CTextHelper* m_pText = nullptr;
    bool m_bGameSet = false;
    GameKind m_game = GameKind::W7Dos;
    std::size_t m_nRecordSize = 0;
    std::vector<std::uint8_t> m_workingCopy;
};
