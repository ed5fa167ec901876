#pragma once
// "Game Calculations": the user picks race, class, sex, attributes and levels; the dialog shows what the
// game derives from them (CGameCalculations). Values change only through the spin arrows and the two
// adjustment boxes; the dialog changes no game data and keeps nothing besides its controls.

#include "platform/windows/Dialog.h"
#include "ui/windows/DialogSources.h"
#include "w7/editors/GameCalculations.h"

#include <memory>

class CGameData;
class CTextHelper;
class wxSpinEvent;

class CDlgW7ViewGameCalculations : public CDialog, public CDialogSources {
public:
    enum {
        kIdd = 205,
        kIdcInitiative = 1097,
        kIdcAttacks = 1118,
        kIdcSwings = 1123,
        kIdcFirstAttribute = 1147, // 1147 .. 1153
        kIdcBonus = 1154,
        kIdcLevel = 1155,
        kIdcMaxPreviousLevel = 1156,
        kIdcSex = 1468,
        kIdcRace = 1759,
        kIdcFirstAttributeSpin = 1761, // 1761 .. 1767
        kIdcAdjustToRace = 1769,
        kIdcAdjustToClass = 1770,
        kIdcLevelSpin = 1771,
        kIdcMaxPreviousLevelSpin = 1772,
        kIdcFirstAttributeLabel = 1777, // 1777 .. 1783
        kIdcClass = 2110,
        kIdcBaseArmourClass = 2153,
        kIdcPrimaryDamage = 2154,
        kIdcPrimaryToHit = 2155,
        kIdcSecondaryToHit = 2156,
        kIdcGenerationHitPoints = 2157,
        kIdcCarryingCapacity = 2159,
        kIdcGenerationStamina = 2162,
        kIdcManaRegeneration = 2163,
        kIdcFirstGenerationSkillPoints = 2167, // 2167 .. 2169
        kIdcLevelUpHitPoints = 2172,
        kIdcLevelUpStamina = 2173,
        kIdcSecondaryDamage = 2174,
        kIdcTwoHandDamage = 2175,
        kIdcFirstLevelUpSkillPoints = 2179, // 2179 .. 2181
    };

    explicit CDlgW7ViewGameCalculations(wxWindow* parent = nullptr);
    ~CDlgW7ViewGameCalculations() override;

    // One click of a spin button's up (true) or down arrow.
    void Spin(int spinId, bool up);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    GameCalculationInput ReadInput() const;
    void AdjustAttributes();
    void Recalculate();
    void OnSpinEvent(wxSpinEvent& event);

    std::unique_ptr<CGameCalculations> m_pCalc;
};

// Runs the dialog modally over the parent on the loaded game.
void RunGameCalculationsDialog(wxWindow* parent);
