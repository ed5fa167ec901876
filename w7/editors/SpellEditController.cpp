/*
 * Edits one spell of a W6 or W7 game on working copies. Load fills the name, the entry bytes and
 * the effect from the text store and the game tables, the setters change only these copies and run
 * onChange, and Apply writes them back. The effect is shared with a CSpellEffectEdit, which holds
 * a reference to it and reports its own edits through the same Changed. A Load must succeed before
 * Apply, since the spell number starts at -1 and Apply refuses that.
 */
#include "w7/editors/SpellEditController.h"

#include "app/GameData.h"
#include "app/TextHelper.h"
#include "ui/RecordEditController.h"
#include "w7/media/TextDatabase.h"

#include <algorithm>
#include <utility>

namespace {

constexpr unsigned kTextAsName = 32;

} // namespace

CSpellEditController::CSpellEditController(CGameData& data, std::function<void()> onChange)
    : m_data(data), m_onChange(std::move(onChange)) {
    // The effect edit keeps a reference to m_effect and a callback on this object, so the
    // controller must stay at one address; Load assigns into m_effect for the same reason.
    m_effectEdit = std::make_unique<CSpellEffectEdit>(m_data, m_effect, [this] { Changed(); });
}

void CSpellEditController::Changed() {
    if (m_onChange)
        m_onChange();
}

bool CSpellEditController::IsUsable() const {
    return m_data.IsW6W7() && m_data.GetGameTables() != nullptr;
}

bool CSpellEditController::IsW6() const {
    return m_data.IsW6();
}

int CSpellEditController::GetSpellCount() const {
    return IsUsable() ? std::min(m_data.GetGameConstants().spellCount, kW7SpellSlots) : 0;
}

std::wstring CSpellEditController::StoredNameOf(int spell) const {
    return GetTextString(m_data.GetTextStore(), m_data.GetGameLanguage(),
                         std::uint16_t(CTextHelper::kSpellNamesTextCode + spell), kTextAsName);
}

std::vector<std::wstring> CSpellEditController::StoredNames() const {
    std::vector<std::wstring> names;
    for (int n = 0; n < GetSpellCount(); ++n)
        names.push_back(StoredNameOf(n));
    return names;
}

int CSpellEditController::Find(const std::wstring& mask, int start, int step) const {
    return FindRecordName(StoredNames(), mask, start, step);
}

// Which spells have no schools depends on the game: spell 81 has none in W6 but has them in W7.
bool CSpellEditController::HasSchools() const {
    return IsW6() ? m_spell != 81 : (m_spell != 98 && m_spell != 100);
}

bool CSpellEditController::Load(int spell) {
    if (!IsUsable() || spell < 0 || spell >= GetSpellCount())
        return false;
    const W7GameTables& tables = *m_data.GetGameTables();
    m_spell = spell;
    const std::uint8_t* entry = tables.GetSpellEntry(spell);
    // Without a stored entry the copy is zeroed, so no byte of the previously loaded spell stays
    // in it.
    if (entry)
        std::copy_n(entry, m_entry.size(), m_entry.begin());
    else
        m_entry.fill(0);
    const W7SpellEffect* effect = tables.GetSpellEffectRecord(spell);
    m_effect = effect ? *effect : W7SpellEffect();
    m_name = StoredNameOf(spell);
    // Must follow the assignment of m_effect: it reads the cloud name and the condition of the new
    // effect.
    m_effectEdit->Show();
    // The game casts these without a school: stored school bits are cleared on Apply, like any edit.
    m_loadedChanged = !HasSchools() && Get(W7SpellEntryLayout::kSchools) != 0;
    // Uses Set because SetSchool refuses a spell without schools; onChange does not run, so the
    // caller has to ask LoadedChanged().
    if (m_loadedChanged)
        Set(W7SpellEntryLayout::kSchools, 0);
    return true;
}

bool CSpellEditController::Rename(const std::wstring& name) {
    const std::wstring upper = UpperCaseName(name);
    if (upper == m_name)
        return false;
    m_name = upper;
    Changed();
    return true;
}

// Box order differs from bit order: schools 9 is 8 | 1, which checks boxes 0 and 2.
bool CSpellEditController::GetSchool(int box) const {
    return box >= 0 && box < 4 && (Get(W7SpellEntryLayout::kSchools) & kSchoolBits[std::size_t(box)]) != 0;
}

void CSpellEditController::SetSchool(int box, bool checked) {
    if (box < 0 || box >= 4 || !HasSchools())
        return;
    const int bit = kSchoolBits[std::size_t(box)];
    const int schools = Get(W7SpellEntryLayout::kSchools);
    Set(W7SpellEntryLayout::kSchools, checked ? (schools | bit) : (schools & ~bit));
    Changed();
}

void CSpellEditController::SetFizzleBackfire(bool fizzle, bool backfire) {
    // Only the two low bits are replaced: flags 5 with backfire alone become (5 & ~3) | 2 = 6.
    Set(W7SpellEntryLayout::kCastFlags,
        (Get(W7SpellEntryLayout::kCastFlags) & ~3) | (fizzle ? 1 : 0) | (backfire ? 2 : 0));
    Changed();
}

void CSpellEditController::SetRealm(int realm) {
    if (realm < 0 || realm > 5)
        return;
    Set(W7SpellEntryLayout::kRealm, realm);
    Changed();
}

void CSpellEditController::SetTarget(int target) {
    if (target < 0 || target > 3)
        return;
    Set(W7SpellEntryLayout::kTarget, target);
    Changed();
}

int CSpellEditController::SetLevel(int typed) {
    // A typed level is clamped, not refused: 9 becomes 6 in W6 and 7 in W7, and the caller shows
    // the returned value.
    Set(W7SpellEntryLayout::kLevel, std::clamp(typed, 1, GetMaxLevel()));
    Changed();
    return Level();
}

int CSpellEditController::SetManaCost(int typed) {
    Set(W7SpellEntryLayout::kManaCost, std::clamp(typed, 0, 255));
    Changed();
    return ManaCost();
}

void CSpellEditController::SetMissileImage(int image) {
    if (!HasMissile() || image < 0 || image > 255)
        return;
    m_effect.setUp3 = std::uint8_t(image);
    // The game reads image and explosion from one value here: both show what is written.
    if (m_effect.flags & kSetUp3IsSetUp2)
        m_effect.setUp2 = m_effect.setUp3;
    Changed();
}

void CSpellEditController::SetShowExplosion(bool show) {
    if (!HasMissile())
        return;
    // The explosion is stored as 1 or 0; where image and explosion share one value, the image
    // becomes that 1 or 0 too.
    m_effect.setUp2 = show ? 1 : 0;
    if (m_effect.flags & kSetUp3IsSetUp2)
        m_effect.setUp3 = m_effect.setUp2;
    Changed();
}

void CSpellEditController::SetMissileSound(int sound) {
    if (!HasMissile())
        return;
    m_effect.setUp1 = std::uint8_t(std::clamp(sound, 0, 99));
    Changed();
}

bool CSpellEditController::Apply() {
    if (!IsUsable() || m_spell < 0)
        return false;
    const auto code = std::uint16_t(CTextHelper::kSpellNamesTextCode + m_spell);
    // Both texts are checked before either is stored; otherwise a refused cloud name would leave
    // the new spell name already written.
    if (!CanSetGameText(m_data.GetTextStore(), m_data.GetGameLanguage(), code, m_name) ||
        !m_effectEdit->CanApply())
        return false;
    if (!SetGameText(m_data.GetTextStore(), m_data.GetGameLanguage(), code, m_name) || !m_effectEdit->Apply())
        return false;
    W7GameTables& tables = *m_data.GetGameTables();
    tables.SetSpellEntry(m_spell, m_entry.data());
    tables.SetSpellEffectRecord(m_spell, m_effect);
    return true;
}
