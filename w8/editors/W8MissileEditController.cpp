/*
 * Edits the missile record held by the base controller and searches the game tables for records
 * that launch it. The setters bring input into range or refuse it and compare it with the stored
 * value first, so an unchanged value is not written again. Most writes go through the inherited
 * Set and SetText, while the narrow name and the radius go straight to Edit(). FindUsage leaves
 * the record alone and reads the items, spells and monsters through m_store.
 */
#include "w8/editors/W8MissileEditController.h"

#include "app/W8CombatSounds.h"
#include "app/W8GameStore.h"
#include "browsers/RecordCreation.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace {

using namespace W8MissileLayout;

constexpr int kNoSound = -1;
// Items of these types (thrown weapons and ammunition) fly as missiles.
constexpr int kFirstMissileItemType = 2;
constexpr int kLastMissileItemType = 4;
// Attack modes that launch the attack's missile.
constexpr int kRangedModeMask = 0x10 | 0x100;

} // namespace

CW8MissileEditController::CW8MissileEditController(CGameData& data)
    : CW8RecordEditController(data, W8Database::Missiles, kEntityMissile, NewW8MissileTableFrom) {}

std::wstring CW8MissileEditController::GetName() const {
    return GetText(kName);
}

void CW8MissileEditController::SetName(const std::wstring& name) {
    const std::wstring cut = name.substr(0, kW8MissileNameLimit);
    // The comparison uses the cut name, so typing past the limit of a name that is already full
    // changes nothing, and the narrow copy is not rebuilt either.
    if (cut == GetName())
        return;
    SetText(kName, cut);
    std::string narrow;
    // Converts what GetName reads back after SetText, so both copies come from the same stored
    // text. Without a store there is no code page, and only the wide name changes.
    if (m_store && vl::WideToNarrowCp(GetName(), m_store->Settings().text.codePage, narrow)) {
        // One byte of the field stays free for the terminating zero.
        narrow.resize(std::min(narrow.size(), std::size_t(kNarrowName.size - 1)));
        Edit().SetNarrow(kNarrowName, narrow);
    }
}

// A mode outside the range is ignored, not clamped.
void CW8MissileEditController::SetAttackMode(int mode) {
    if (mode >= 0 && mode < kW8AttackModeCount && mode != Get(kAttackMode))
        Set(kAttackMode, mode);
}

// Compares on and off, not numbers: a stored 5 already counts as on and is not rewritten to 1.
void CW8MissileEditController::SetPassThrough(bool on) {
    if ((Get(kPassThroughCreatures) != 0) != on)
        Set(kPassThroughCreatures, on ? 1 : 0);
}

void CW8MissileEditController::SetRadius(float radius) {
    const float clamped = std::clamp(radius, kW8MissileRadiusLow, kW8MissileRadiusHigh);
    // SetFloat is called on Edit() and not through Set, so the change has to be marked here, and
    // only when the write succeeds. A radius of 250 is stored as 100.
    if (clamped != GetRadius() && Edit().SetFloat(kRadius, clamped))
        MarkModified();
}

std::array<std::uint8_t, kW8MissileEffectCount> CW8MissileEditController::GetEffects() const {
    std::array<std::uint8_t, kW8MissileEffectCount> chances{};
    for (int i = 0; i < kW8MissileEffectCount; ++i)
        chances[std::size_t(i)] = std::uint8_t(Get(kAttackEffects, i));
    return chances;
}

void CW8MissileEditController::SetEffects(const std::array<std::uint8_t, kW8MissileEffectCount>& chances,
                                          std::uint8_t strength) {
    for (int i = 0; i < kW8MissileEffectCount; ++i)
        if (chances[std::size_t(i)] != Get(kAttackEffects, i))
            Set(kAttackEffects, chances[std::size_t(i)], i);
    if (strength != GetEffectStrength())
        Set(kEffectStrength, strength);
}

bool CW8MissileEditController::SetScript(const std::string& name) {
    if (name.size() > kScript.size - 1u)
        return false;
    // An unchanged name counts as success without a write, so false means that the name was
    // refused.
    return name == GetNarrow(kScript) || SetNarrow(kScript, name);
}

std::wstring CW8MissileEditController::GetCombatSoundName() const {
    return GetW8CombatSound(GetCombatSound());
}

bool CW8MissileEditController::SetCombatSoundByName(const std::wstring& name) {
    const int sound = name.empty() ? kNoSound : FindW8CombatSound(name);
    // A negative result for a non-empty name means that it was not found. It must not reach Set,
    // where -1 would silently clear the sound.
    if ((sound < 0 && !name.empty()) || sound == GetCombatSound())
        return false;
    Set(kCombatSound, sound);
    return true;
}

std::vector<W8MissileUse> CW8MissileEditController::FindUsage() const {
    std::vector<W8MissileUse> usage;
    // A negative index is no missile, and comparing it could match links that hold -1.
    if (!m_store || m_index < 0)
        return usage;
    auto view = [this](W8Database table, int i) {
        return RecordView(m_store->GetRecord(table, i), m_store->GetRecordLength(table, i));
    };
    for (int item = 0; item < m_store->GetCount(W8Database::Items); ++item) {
        const RecordView record = view(W8Database::Items, item);
        const std::int64_t type = record.GetInt(W8ItemLayout::kType);
        // Holds comes before the link is trusted, because a record may be too short to contain
        // that field.
        if (record.Holds(W8ItemLayout::kMissile) && type >= kFirstMissileItemType &&
            type <= kLastMissileItemType && record.GetInt(W8ItemLayout::kMissile) == m_index)
            usage.push_back({kEntityItem, item});
    }
    for (int spell = 0; spell < m_store->GetCount(W8Database::Spells); ++spell) {
        const RecordView record = view(W8Database::Spells, spell);
        if (record.GetInt(W8SpellLayout::kHasProjectile) != 0 && record.Holds(W8SpellLayout::kMissile) &&
            record.GetInt(W8SpellLayout::kMissile) == m_index)
            usage.push_back({kEntitySpell, spell});
    }
    for (int monster = 0; monster < m_store->GetCount(W8Database::Monsters); ++monster) {
        const RecordView record = view(W8Database::Monsters, monster);
        for (int a = 0; a < W8MonsterLayout::kAttacks.count; ++a) {
            // Attacks lie one after another, so once one does not fit the record, the later ones
            // do not either.
            if (!record.Holds(W8MonsterLayout::kAttacks, a))
                break;
            const RecordView attack = record.Group(W8MonsterLayout::kAttacks, a);
            // Either bit of the mask is enough: a mode mask of 0x12 passes through 0x10, while
            // 0x02 does not.
            if (attack.GetInt(W8MonsterAttackLayout::kUsed) != 0 &&
                (attack.GetInt(W8MonsterAttackLayout::kModeMask) & kRangedModeMask) != 0 &&
                attack.GetInt(W8MonsterAttackLayout::kMissile) == m_index) {
                usage.push_back({kEntityMonster, monster});
                // One hit is enough, so a monster that uses the missile in attacks 0 and 2 is
                // listed once.
                break;
            }
        }
    }
    return usage;
}
