#pragma once
// The rules of the W6/W7 monster editor without a window: one monster record at a time on a working copy,
// the limits of every number the editor steps or asks for, the behaviours that depend on the type and on
// game-program patches, and the record commands. Nothing reaches the store before Apply. The monster
// editor's dialog shows what this holds and passes the user's edits on; tests drive it directly on a store.

#include "app/DiceValue.h"
#include "app/GameConstants.h"
#include "app/W7Records.h"
#include "ui/RecordEditController.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameData;

// Numbers the editor changes with spin arrows or a number dialog; `element` picks the attribute,
// companion, attack (0..2), target body part or resistance.
enum class MonsterNumber {
    Experience,
    Initiative,
    FleeChance,
    AttacksPerRound,
    SwingsPerAttack,
    EvasionAC,
    HpRegen,
    Attribute,
    CompanionChance,
    SpellChance,
    SpecialAttackChance,
    MissChance,
    TargetPartChance,
    Resistance,
    Picture,
    Sound, // as shown: W7 Gold stores a non-zero sound plus one
    WanderNpc,
};

struct MonsterLimit {
    int low, high;
};

// Game-program patches the editor follows.
inline constexpr int kPatchRogueFeatures = 21;
inline constexpr int kPatchManySwings = 28;

// The class whose monsters are rogues by nature.
inline constexpr int kRogueMonsterType = 3;

class CMonsterEditController : public CRecordEditController {
public:
    // The store must hold a W6/W7 game; otherwise nothing is edited (IsUsable false). isPatchApplied tells
    // which game-program patches are applied (none when empty).
    CMonsterEditController(CGameData& data, std::function<bool(int)> isPatchApplied);

    GameKind Game() const { return m_game; }
    bool IsW6() const { return m_game == GameKind::W6; }
    W7RecordRef Ref() { return W7RecordRef(m_record.data(), m_record.size(), m_layout); }
    W7RecordRef Ref() const { return W7RecordRef(m_record.data(), m_record.size(), m_layout); }

    // ----- The record -----

    int GetCount() const override;
    // Shows the stored monster, unmodified.
    void Load(int monster) override;
    // Apply refuses while the five target body-part chances sum to neither 0 nor 100 (the sum is kept in
    // GetBadTargetSum) and the editor stays modified.
    bool Apply() override;
    int GetBadTargetSum() const { return m_badTargetSum; }
    int TargetPartSum() const;
    // The index stays; the store says why it refused a new monster.
    bool RecreateFrom(int source) override;
    int CreateFrom(int source) override;

    // ----- Numbers -----

    MonsterLimit GetLimit(MonsterNumber number) const;
    int GetNumber(MonsterNumber number, int element = 0) const;
    // Stores the value clamped into its limit and returns what is kept.
    int SetNumber(MonsterNumber number, int value, int element = 0);
    // One click of the spin's up arrow (up) or down arrow. The Evasion AC spin runs the other way: its up
    // arrow lowers the value. A stored value outside the limit is clamped. False when nothing changed.
    bool Spin(MonsterNumber number, bool up, int element = 0);

    // ----- Other fields -----

    std::string GetName(int element) const { return Ref().GetText(W7Monster::kNames, element); }
    // A name as the game shows it; StoredNameOf the first name of a stored monster.
    std::wstring DisplayName(int element) const;
    // The selectors and the name list show the first name.
    std::wstring StoredNameOf(int monster) const override { return StoredNameOf(monster, 0); }
    std::wstring StoredNameOf(int monster, int element) const;
    void SetName(int element, const std::string& name);
    DiceValue GetDice(const W7Field& field) const { return Ref().GetDice(field); }
    void SetDice(const W7Field& field, const DiceValue& dice);
    int GetLevel() const { return GetDice(W7Monster::kHitDice).count; }

    int GetType() const { return Ref().Get(W7Monster::kType); }
    void SetType(int type);
    void SetSex(int sex);
    void SetAlliance(int alliance);
    void SetSpecialAttack(int attack);
    void SetAttackRange(int attack, int range);
    void SetAttackSlays(int attack, int type);

    // Behaviour check boxes: bits 1..4 of the flags.
    bool HasFlag(int bit) const { return (Ref().Get(W7Monster::kFlags) >> bit & 1) != 0; }
    void SetFlag(int bit, bool on);
    // W7: a monster of the rogue type is a rogue whatever bit 4 holds; its box is checked and disabled.
    bool IsRogueChecked() const { return GetType() == kRogueMonsterType || HasFlag(4); }
    bool IsRogueEnabled() const { return GetType() != kRogueMonsterType; }

    bool IsNpc() const { return HasFlag(0); }
    // Clearing keeps the incident; the editor only hides it.
    void SetNpc(bool npc) { SetFlag(0, npc); }
    void SetNpcIncident(int incident);

    // Writes the loot and its copy.
    void SetLoot(int loot);
    // A companion's monster; its chance stays.
    void SetCompanion(int companion, int monster);

    // ----- Indicators -----

    // The monster is in the list of a summoning spell.
    bool IsSummonedBySpell() const;
    // The game program places the monster by itself among the companions of a fight.
    bool IsBuiltInCompanion() const;

    // ----- Texts -----

    // "%i%%", empty for 0 (companion, spell and special attack chances).
    static std::wstring ChanceText(int value);
    std::wstring EvasionText() const;
    // -1: below zero (green), 1: above (red), 0: the window text colour.
    int EvasionSign() const;
    std::wstring WanderNpcText() const;
    // Blanks between groups of three digits.
    static std::wstring GroupedNumber(int value);

private:
    bool Patch(int patch) const { return m_patch && m_patch(patch); }
    const W7Field* FieldOf(MonsterNumber number, int element, W7RecordRef& ref) const;
    void Write(const W7Field& field, int value, int element = 0);

    CGameData& m_data;
    std::function<bool(int)> m_patch;
    GameKind m_game = GameKind::W7Dos;
    W7Layout m_layout = W7Layout::W7;
    int m_badTargetSum = 0;
};

// The nine attack-mode values of a monster in the damage reduction dialog: a working copy that OK writes
// back and Cancel drops.
class CMonsterDamageReductionEdit {
public:
    CMonsterDamageReductionEdit(const std::int8_t* values, int count, bool damageReduction);

    int Count() const { return int(m_values.size()); }
    int Value(int mode) const { return m_values[std::size_t(mode)]; }
    std::wstring ValueText(int mode) const;
    bool IsDamageReduction() const { return m_damageReduction; }
    // The value the number dialog starts from: the first selected row's; false when none is selected.
    bool StartValue(const std::vector<int>& selected, int& value) const;
    // Writes the value (kept in -100..100) into every selected row.
    void Change(const std::vector<int>& selected, int value);
    void CopyTo(std::int8_t* target) const;

private:
    std::vector<std::int8_t> m_values;
    bool m_damageReduction;
};
