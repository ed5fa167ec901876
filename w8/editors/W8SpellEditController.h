#pragma once
// The rules of the Durereda 8 spell editor without a window: the limits of every number, the choices
// (range -1 is "Splash/Ring", the last entry of its list), the uninterpreted parameters typed as text and
// clamped, the two durations that should lie in one interval, the description kept until Apply, the
// appearance script and the sound that must fit their fields, and the items and monsters that use the
// spell. A stored value outside its range is shown clamped and written back only when the user edits it.

#include "app/DiceValue.h"
#include "app/W8Records.h"
#include "w8/editors/W8ItemEditController.h"
#include "w8/editors/W8RecordEditController.h"

#include <string>
#include <vector>

inline constexpr int kW8SpellNameLimit = 63;
// Only spells 0 to 113 can be learnt by characters.
inline constexpr int kW8CharacterSpellLimit = 113;
// The entries of the choice lists; the range list ends with "Splash/Ring" (stored -1).
inline constexpr int kW8SpellSphereCount = 6;
inline constexpr int kW8SpellTargetCount = 11;
inline constexpr int kW8SpellUsableCount = 5;
inline constexpr int kW8SpellRangeCount = 5;
inline constexpr int kW8SpellPowerSelectionCount = 4;
inline constexpr int kW8SpellSplashRingEntry = 4;

// The numbers of the editor and their limits: the spins, the number dialogs and the typed parameters.
W8Range GetW8SpellRange(const RecordField& field);
// The float numbers: radius 0 to 1000, f228 -10000 to 10000.
struct W8FloatRange {
    float low, high;
};
W8FloatRange GetW8SpellFloatRange(const RecordField& field);

// An item holding the spell (its spell power) or a monster casting it (its share in per cent).
struct W8SpellUse {
    int index;
    int value;
};

class CW8SpellEditController : public CW8RecordEditController {
public:
    explicit CW8SpellEditController(CGameData& data);

    std::wstring GetName() const;
    // Cut to 63 characters.
    void SetName(const std::wstring& name);

    // A choice list's entry; only a different entry is a change. Range entry 4 stores -1.
    int GetChoice(const RecordField& field) const;
    void SetChoice(const RecordField& field, int entry);
    // A byte or int flag stored as 1 or 0; only a different state is a change.
    bool IsOn(const RecordField& field) const { return Get(field) != 0; }
    void SetOn(const RecordField& field, bool on);

    // A number shown within its range; setting clamps, and only a different value is a change.
    int GetNumber(const RecordField& field) const;
    void SetNumber(const RecordField& field, std::int64_t value);
    bool StepNumber(const RecordField& field, int delta);
    // A parameter typed as text: the clamped value is stored (when it differs) and returned for the box.
    // Text that is no number changes nothing and gives the stored value.
    std::int64_t SetNumber(const RecordField& field, const std::wstring& text);
    float GetFloat(const RecordField& field) const { return View().GetFloat(field); }
    void SetFloat(const RecordField& field, float value);
    DiceValue GetDamage() const { return View().GetDice(W8SpellLayout::kDamage); }
    void SetDamage(const DiceValue& damage);
    // -1 for none.
    int GetMissile() const { return int(Get(W8SpellLayout::kMissile)); }
    void SetMissile(int missile);
    // Narrow names of at most 63 characters; false (nothing changes) for a longer one.
    bool SetAppearanceScript(const std::string& name) {
        return SetName63(W8SpellLayout::kAppearanceScript, name);
    }
    bool SetExplosionSound(const std::string& name) {
        return SetName63(W8SpellLayout::kExplosionSound, name);
    }

    // Both durations non-zero and in different ones of [1, 29], [30, 119] and [120, 64000].
    bool DurationsInDifferentIntervals() const;

    // The description (entry index of the spell description list) is kept until Apply.
    const std::wstring& GetDescription() const { return m_description; }
    void SetDescription(const std::wstring& text);

    // Items whose spell is this one (with their spell power) and monsters that cast it (share 10 per slot).
    std::vector<W8SpellUse> FindItems() const;
    std::vector<W8SpellUse> FindMonsters() const;

    void Load(int spell) override;
    bool Apply() override;
    // A new spell also gets its description entry (empty), once the copy exists.
    int CreateFrom(int source) override;

private:
    bool SetName63(const RecordField& field, const std::string& name);

    std::wstring m_description;
    bool m_descriptionChanged = false;
};
