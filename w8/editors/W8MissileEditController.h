#pragma once
// The rules of the Durereda 8 missile editor without a window: the name with its narrow copy kept in
// step, the script, the attack mode, the attack effects with their strength, passing through creatures,
// the radius (0.1 to 100) and the combat sound, stored as the first entry of the combat sound table that
// holds the chosen name; and the items, spells and monsters that launch the missile.

#include "app/EntityKinds.h"
#include "app/W8Records.h"
#include "w8/editors/W8RecordEditController.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kW8MissileNameLimit = 127;
inline constexpr int kW8AttackModeCount = 9;
inline constexpr int kW8MissileEffectCount = 16;
inline constexpr float kW8MissileRadiusLow = 0.1f;
inline constexpr float kW8MissileRadiusHigh = 100.0f;

struct W8MissileUse {
    EntityKind kind;
    int index;
};

class CW8MissileEditController : public CW8RecordEditController {
public:
    explicit CW8MissileEditController(CGameData& data);

    std::wstring GetName() const;
    // Cut to 127 characters; the narrow copy follows in the game's code page (left as it was when the
    // code page cannot hold the name).
    void SetName(const std::wstring& name);

    // 0 to 8; only a different mode is a change.
    void SetAttackMode(int mode);
    void SetPassThrough(bool on);
    // Clamped to 0.1 .. 100.
    void SetRadius(float radius);
    float GetRadius() const { return View().GetFloat(W8MissileLayout::kRadius); }
    // The 16 effect chances and the strength, as the effects dialog edits them.
    std::array<std::uint8_t, kW8MissileEffectCount> GetEffects() const;
    std::uint8_t GetEffectStrength() const { return std::uint8_t(Get(W8MissileLayout::kEffectStrength)); }
    void SetEffects(const std::array<std::uint8_t, kW8MissileEffectCount>& chances, std::uint8_t strength);
    // Narrow, at most 63 characters; false (nothing changes) for a longer name.
    bool SetScript(const std::string& name);

    // The table's name of the sound, "" for -1 or an empty entry.
    int GetCombatSound() const { return int(Get(W8MissileLayout::kCombatSound)); }
    std::wstring GetCombatSoundName() const;
    // "" stores -1 (none); a name stores the first entry that holds it; a name the table lacks changes
    // nothing. False when nothing changed.
    bool SetCombatSoundByName(const std::wstring& name);

    // Items (types 2 to 4), spells with a projectile and monsters with a ranged attack using the missile.
    std::vector<W8MissileUse> FindUsage() const;
};
