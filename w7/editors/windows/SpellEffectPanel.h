#pragma once
// The controls of one W6/W7 spell effect: embedded in the spell editor (with the list of a Random spell's
// possible effects) and alone in the random effect dialog. The rules live in CSpellEffectEdit; the panel
// shows its view and passes the user's edits on. Numbers change through the buttons beside them.

#include "w7/editors/SpellEffectEdit.h"

#include <wx/panel.h>

#include <functional>
#include <memory>
#include <string>

class CExtListCtrl;
class CGameData;
class CTextHelper;
class CToolTipCtrlExt;
class wxDataViewEvent;

class CSpellEffectPanel : public wxPanel {
public:
    enum {
        kIdcEfficiencyHelp = 2813,
        kIdcCloudRename = 2814,
        kIdcCloudName = 2815,
        kIdcType = 2816,
        kIdcCloudLabel = 2817,
        kIdcEfficiencyLabel = 2818,
        kIdcEfficiency = 2819,
        kIdcEfficiencyButton = 2820,
        kIdcDamageSides = 2821,
        kIdcDamageCount = 2822,
        kIdcHealDivisor = 2823,
        kIdcMessage = 2824,
        kIdcDamageCountButton = 2825,
        kIdcDamageSidesButton = 2826,
        kIdcMonsterTypeLabel = 2827,
        kIdcMonsterType1 = 2828,
        kIdcHealDivisorButton = 2829,
        kIdcMonsterType2 = 2830,
        kIdcMonsterType3 = 2831,
        kIdcStrengthLabel = 2832,
        kIdcStrength = 2833,
        kIdcStrengthButton = 2834,
        kIdcSides1 = 2835,
        kIdcSides1Button = 2836,
        kIdcBonus1 = 2837,
        kIdcBonus1Button = 2838,
        kIdcSides2 = 2839,
        kIdcSides2Button = 2840,
        kIdcBonus2 = 2841,
        kIdcBonus2Button = 2842,
        kIdcHarmfulGroup = 2845,
        kIdcStrengthPower = 2846,
        kIdcDamagePower = 2847,
        kIdcPickMessage = 2848,
        kIdcAffected = 2849,
        kIdcHealLabel = 2850,
        kIdcHealFormula = 2851,
        kIdcAilmentRadio = 2852,
        kIdcIncapacitationRadio = 2853,
        kIdcAilment = 2854,
        kIdcIncapacitation = 2855,
        kIdcAffectedButton = 2857,
        kIdcTargetsLabel = 2858,
        kIdcAffectedPower = 2859,
        kIdcRandomEffects = 2860,
        kIdcTargets = 2861,
        kIdcRandomEffectsLabel = 2862,
        kIdcCountLabel1 = 2864,
        kIdcBonusPower1 = 2866,
        kIdcCountLabel2 = 2868,
        kIdcBonusPower2 = 2871,
        kIdcShieldingGroup = 2873,
        kIdcResistanceLabel = 1844,
        kIdcResistance = 1470,
        kIdcDurationBasePower = 2875,
        kIdcDurationBase = 2876,
        kIdcDurationBaseButton = 2877,
        kIdcDurationDicePower = 2879,
        kIdcDurationDice = 2880,
        kIdcDurationDiceButton = 2881,
        kIdcDurationBonus = 2883,
        kIdcDurationBonusButton = 2884,
        kIdcDurationBonusPower = 2885,
    };

    // The user's answers that come from other dialogs; each defaults to the program's own.
    struct Pickers {
        std::function<bool(wxWindow* parent, int& value, int low, int high)> number;
        std::function<bool(wxWindow* parent, int& low, int& high, int lowest, int highest)> range;
        std::function<bool(wxWindow* parent, std::wstring& name, int maxLength)> name;
        std::function<bool(wxWindow* parent, int& code)> text;
        // Runs the random effect dialog on a copy of one possible effect; true after OK.
        std::function<bool(wxWindow* parent, W7SpellEffect& effect)> randomEffect;
    };

    // withRandomEffects: the list of a Random spell's possible effects is part of the panel.
    CSpellEffectPanel(wxWindow* parent, CGameData& data, const CTextHelper& text, bool withRandomEffects);
    ~CSpellEffectPanel() override;

    void SetPickers(Pickers pickers);
    // The effect edited from now on (not owned) and its rules; onChange runs after every edit.
    void SetEffect(W7SpellEffect& effect, std::function<void()> onChange);
    CSpellEffectEdit* Edit() { return m_edit.get(); }
    CToolTipCtrlExt* GetTips() const { return m_tips.get(); }
    // Fills every control from the effect.
    void ShowEffect();
    // A click on a button, as the mouse gives it.
    void Click(int id);
    // A choice made in a combo box or through a radio button.
    void Choose(int id, int position);
    // A double-click on a possible effect of a Random spell.
    void OpenRandomEffect(int row);

private:
    void CreateControls();
    void Refresh(const SpellEffectView& view);
    void FillRandomEffects();
    void EditNumber(SpellEffectNumber number);
    void OnButton(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnListActivated(wxDataViewEvent& event);

    CGameData& m_data;
    const CTextHelper& m_text;
    bool m_withRandomEffects;
    Pickers m_pickers;
    std::unique_ptr<CSpellEffectEdit> m_edit;
    CExtListCtrl* m_randomEffects = nullptr;
    std::unique_ptr<CToolTipCtrlExt> m_tips;
};

// Pickers of the program: the number, range, name and text dialogs and the random effect dialog.
CSpellEffectPanel::Pickers DefaultSpellEffectPickers();
