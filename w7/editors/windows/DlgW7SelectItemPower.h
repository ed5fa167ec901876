#pragma once
// Chooses the special power of a W6/W7 item: none, an attribute increase, a skill increase, a combat
// aptitude or a miscellaneous power. Only the controls of the chosen kind are shown. The caller gives the
// record's code already mapped (W7 character codes as skill codes) and, after OK, stores GetCode().

#include "app/GameConstants.h"
#include "platform/windows/Dialog.h"

#include <functional>

class CTextHelper;

class CDlgW7SelectSpecialPower : public CDialog {
public:
    enum {
        kIdd = 337,
        kIdcSkillName = 1157,
        kIdcCombatList = 1171,
        kIdcMiscList = 1172,
        kIdcPickSkill = 1232,
        kIdcNone = 3168,
        kIdcAttribute = 3169,
        kIdcCombat = 3170,
        kIdcMisc = 3171,
        kIdcSkill = 3172,
        kIdcAttributeList = 3173,
    };
    // Asks for a skill (true with a different skill); SelectSkill over every skill by default.
    using SkillPicker = std::function<bool(wxWindow* parent, int& skill)>;

    explicit CDlgW7SelectSpecialPower(wxWindow* parent = nullptr);

    // The game whose codes are meant; the loaded game's when not set.
    void SetGame(GameKind game) {
        m_game = game;
        m_bGameSet = true;
    }
    void SetTextHelper(const CTextHelper* text) { m_pText = text; }
    void SetSkillPicker(SkillPicker picker) { m_pickSkill = std::move(picker); }
    void SetCode(int code) { m_nCode = code; }
    int GetCode() const { return m_nCode; }
    int GetSkill() const { return m_nSkill; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    int CheckedRadio() const;
    void ShowChosenControls();
    void ShowSkillName();

    GameKind m_game = GameKind::W7Dos;
    bool m_bGameSet = false;
    const CTextHelper* m_pText = nullptr;
    SkillPicker m_pickSkill;
    int m_nCode = 0;
    int m_nSkill = 0;
};
