#pragma once
// The rules of the spell effect panel and the random effect dialog without a window: which parts of a
// decoded spell effect can be edited (fixed by the effect's kind and flags, which the game's code decides),
// what each field shows, the range each number accepts, and the values the game keeps once for two
// parameters, which change together. It edits an effect it does not own (the spell editor's working copy,
// or a copy of one random effect); the cloud name is a game text and is kept until Apply.

#include "w7/programs/W7SpellEffect.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CGameData;

// The numbers edited through a number dialog.
enum class SpellEffectNumber {
    Efficiency,
    Strength, // Shielding strength or Adventuring duration
    DamageCount,
    DamageSides,
    HealDivisor,
    Affected,
    Sides1,
    Bonus1,
    Sides2,
    Bonus2,
    DurationBase,
    DurationDice,
    DurationBonus,
};

struct SpellEffectRestorativeLine {
    bool enabled = false;
    bool bonusIsPower = false; // the "Power" label stands for the bonus
    std::wstring countLabel;   // "Power" or "(2xPower)"
    std::wstring sides, bonus;
};

// One dice part of the duration: a number, or a "Power" label in its place.
struct SpellEffectDurationPart {
    bool isPower = false;
    std::wstring label; // "Power" or "(%ixPower)"
    std::wstring value;
};

// Everything the panel shows for an effect.
struct SpellEffectView {
    std::wstring category;
    bool cloud = false, efficiency = false, miscellaneous = false;
    bool shielding = false, harmful = false, resistance = false, heal = false, baleful = false;
    bool duration = false, targets = false, randomEffects = false, restorative = false;
    bool monsterTypeLabel = false;
    std::array<bool, 3> monsterTypeEnabled{};
    std::array<int, 3> monsterTypes{};
    std::wstring strengthLabel; // "Strength:" or "Duration:"
    std::wstring cloudName, efficiencyText, strengthText, damageCount, damageSides, healDivisor;
    std::array<SpellEffectRestorativeLine, 2> lines;
    int balefulKind = 0;     // 0 Ailment, 1 Incapacitation
    int ailment = -1;        // combo position, -1 for none
    int incapacitation = -1; // combo position, -1 for none
    bool ailmentEnabled = false, incapacitationEnabled = false;
    std::wstring message;
    SpellEffectDurationPart durationBase, durationDice, durationBonus;
    std::wstring targetsText, affected;
    bool showAffected = false, showPowerPlus = false, showTargetsText = true;
    int resistanceSelection = -1;
};

class CSpellEffectEdit {
public:
    static constexpr int kAilmentCount = 10;
    static constexpr int kIncapacitationCount = 5;
    static constexpr int kCloudNameLength = 15;

    // onChange runs after every change (the spell editor marks itself modified there).
    CSpellEffectEdit(CGameData& data, W7SpellEffect& effect, std::function<void()> onChange = {});

    W7SpellEffect& Effect() { return m_effect; }
    // The panel's view of the effect. Showing also settles the Baleful kind as the radio buttons would,
    // which may adjust the condition of an effect whose kind follows its condition (without onChange).
    SpellEffectView Show();
    SpellEffectView View() const;

    // The range of a number's dialog; false when the number cannot be edited here (for the damage sides:
    // its value is shared with another parameter).
    bool Range(SpellEffectNumber number, int& low, int& high) const;
    int Get(SpellEffectNumber number) const;
    // Sets the number (kept within its range) and the values the game shares with it.
    void Set(SpellEffectNumber number, int value);
    // The damage sides are a range [low, high] for effects whose damage comes from the record.
    bool IsDamageRange() const { return (m_effect.flags & kRecordValueDamage) != 0; }
    void SetDamageRange(int low, int high);
    void SetResistance(int resistance);
    // The radio buttons: 0 Ailment, 1 Incapacitation.
    void SetBalefulKind(int kind);
    void SetAilment(int position);
    void SetIncapacitation(int position);
    void SetMessage(int code);
    void SetMonsterType(int slot, int type);
    // The cloud's name as the user renamed it (upper case); stored on Apply.
    void SetCloudName(const std::wstring& name);
    const std::wstring& CloudName() const { return m_cloudName; }

    // Replaces the i-th possible effect of a Random effect.
    void SetRandomEffect(int i, const W7SpellEffect& effect);

    // Whether Apply would succeed (the cloud name fits the text store), storing nothing.
    bool CanApply() const;
    // Stores the cloud name; false when the text store refuses it.
    bool Apply();

    // The cells of one random effect's row: type, resistance, damage, targets, duration, effect, efficiency.
    static std::array<std::wstring, 7> RandomEffectCells(const W7SpellEffect& effect);

private:
    void BalefulKindChanged(bool notify);
    void SyncConditionLinks();
    void Changed();
    std::wstring Text(int code) const;
    bool HasCategory(int a, int b = -1) const { return int(m_effect.kind) == a || int(m_effect.kind) == b; }

    CGameData& m_data;
    W7SpellEffect& m_effect;
    std::function<void()> m_onChange;
    std::wstring m_cloudName;
    int m_ailment = -1;
    int m_incapacitation = -1;
};
