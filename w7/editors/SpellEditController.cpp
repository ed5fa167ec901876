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
    : mData(data), mOnChange(std::move(onChange)) {
    mEffectEdit = std::make_unique<CSpellEffectEdit>(mData, mEffect, [this] { Changed(); });
}

void CSpellEditController::Changed() {
    if (mOnChange)
        mOnChange();
}

bool CSpellEditController::IsUsable() const {
    return mData.IsW6W7() && mData.GetGameTables() != nullptr;
}

bool CSpellEditController::IsW6() const {
    return mData.IsW6();
}

int CSpellEditController::GetSpellCount() const {
    return IsUsable() ? std::min(mData.GetGameConstants().spellCount, kW7SpellSlots) : 0;
}

std::wstring CSpellEditController::StoredNameOf(int spell) const {
    return GetTextString(mData.GetTextStore(), mData.GetGameLanguage(),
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

bool CSpellEditController::HasSchools() const {
    return IsW6() ? mSpell != 81 : (mSpell != 98 && mSpell != 100);
}

bool CSpellEditController::Load(int spell) {
    if (!IsUsable() || spell < 0 || spell >= GetSpellCount())
        return false;
    const W7GameTables& tables = *mData.GetGameTables();
    mSpell = spell;
    const std::uint8_t* entry = tables.GetSpellEntry(spell);
    if (entry)
        std::copy_n(entry, mEntry.size(), mEntry.begin());
    else
        mEntry.fill(0);
    const W7SpellEffect* effect = tables.GetSpellEffectRecord(spell);
    mEffect = effect ? *effect : W7SpellEffect();
    mName = StoredNameOf(spell);
    mEffectEdit->Show();
    // The game casts these without a school: stored school bits are cleared on Apply, like any edit.
    mLoadedChanged = !HasSchools() && Get(W7SpellEntryLayout::kSchools) != 0;
    if (mLoadedChanged)
        Set(W7SpellEntryLayout::kSchools, 0);
    return true;
}

bool CSpellEditController::Rename(const std::wstring& name) {
    const std::wstring upper = UpperCaseName(name);
    if (upper == mName)
        return false;
    mName = upper;
    Changed();
    return true;
}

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
    mEffect.setUp3 = std::uint8_t(image);
    // The game reads image and explosion from one value here: both show what is written.
    if (mEffect.flags & kSetUp3IsSetUp2)
        mEffect.setUp2 = mEffect.setUp3;
    Changed();
}

void CSpellEditController::SetShowExplosion(bool show) {
    if (!HasMissile())
        return;
    mEffect.setUp2 = show ? 1 : 0;
    if (mEffect.flags & kSetUp3IsSetUp2)
        mEffect.setUp3 = mEffect.setUp2;
    Changed();
}

void CSpellEditController::SetMissileSound(int sound) {
    if (!HasMissile())
        return;
    mEffect.setUp1 = std::uint8_t(std::clamp(sound, 0, 99));
    Changed();
}

bool CSpellEditController::Apply() {
    if (!IsUsable() || mSpell < 0)
        return false;
    const auto code = std::uint16_t(CTextHelper::kSpellNamesTextCode + mSpell);
    if (!CanSetGameText(mData.GetTextStore(), mData.GetGameLanguage(), code, mName) ||
        !mEffectEdit->CanApply())
        return false;
    if (!SetGameText(mData.GetTextStore(), mData.GetGameLanguage(), code, mName) || !mEffectEdit->Apply())
        return false;
    W7GameTables& tables = *mData.GetGameTables();
    tables.SetSpellEntry(mSpell, mEntry.data());
    tables.SetSpellEffectRecord(mSpell, mEffect);
    return true;
}
