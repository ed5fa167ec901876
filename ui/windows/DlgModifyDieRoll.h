#pragma once
// Edits one die roll (rolls, sides, modifier) of the caller's working copy of a record, showing the
// range it rolls. The modifier is signed: a die of 2d6-3 keeps its -3.

#include "app/DiceValue.h"
#include "platform/windows/Dialog.h"

#include <cstdint>

class wxSpinEvent;

class CDlgModifyDieRoll : public CDialog {
public:
    enum {
        kIdd = 155,
        kIdcRolls = 1147,
        kIdcSides = 1148,
        kIdcModifier = 1149,
        kIdcRollsSpin = 1305,
        kIdcSidesSpin = 1306,
        kIdcModifierSpin = 1307,
        kIdcResult = 1308,
    };

    explicit CDlgModifyDieRoll(wxWindow* parent = nullptr);

    void SetDie(DiceValue* die) { m_pDie = die; }
    // A negative maximum disables its field.
    void SetLimits(int maxRolls, int maxSides, int maxModifier);

    // Steps a field by one as its spin button does (delta +1 or -1).
    void Spin(int editId, int delta);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void OnSpinEvent(wxSpinEvent& event);
    int MaximumOf(int editId) const;
    int MinimumOf(int editId) const;
    DiceValue TypedDie();
    void UpdateResult();

    DiceValue* m_pDie = nullptr;
    int m_nMaxRolls = 255;
    int m_nMaxSides = 255;
    int m_nMaxModifier = 32000;
    bool m_bFilling = false;
};
