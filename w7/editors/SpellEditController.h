#pragma once
// The rules of the W6/W7 spell editor without a window: one spell at a time, its name (a message text of
// the game), its six-byte entry in the game programs' tables (realm, level, mana cost, fizzle and backfire,
// target, magic schools) and its decoded effect, each on a working copy written back on Apply. The effect
// is edited by a CSpellEffectEdit on the working copy. Nothing reaches the store before Apply, and Apply
// checks every text before it stores anything.

#include "w7/editors/SpellEffectEdit.h"
#include "w7/programs/W7GameTables.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;

class CSpellEditController {
public:
    static constexpr int kNameLength = 15;
    // The school check boxes in their order on the window and the entry bit of each.
    static constexpr std::array<int, 4> kSchoolBits = {8, 4, 1, 2};

    // onChange runs after every edit of the working copies (the editor marks itself modified there).
    CSpellEditController(CGameData& data, std::function<void()> onChange = {});

    // False without a W6/W7 game whose program tables were read.
    bool IsUsable() const;
    bool IsW6() const;
    int GetSpellCount() const;
    int GetMaxLevel() const { return IsW6() ? 6 : 7; }
    // The stored name of a spell, as the selectors show it.
    std::wstring StoredNameOf(int spell) const;
    std::vector<std::wstring> StoredNames() const;
    int Find(const std::wstring& mask, int start, int step) const;

    // Copies the spell's stored entry and effect into the working copies; false for a spell the game does
    // not have. A spell without schools whose stored entry has school bits gets them cleared in the copy,
    // to be stored on Apply: then LoadedChanged() is true.
    bool Load(int spell);
    bool LoadedChanged() const { return m_loadedChanged; }
    int Spell() const { return m_spell; }
    const std::array<std::uint8_t, kW7SpellEntrySize>& Entry() const { return m_entry; }
    W7SpellEffect& Effect() { return m_effect; }
    CSpellEffectEdit& EffectEdit() { return *m_effectEdit; }

    const std::wstring& Name() const { return m_name; }
    // The renamed name, in upper case; false when it equals the shown one.
    bool Rename(const std::wstring& name);

    // The spells the game casts without a school: their school boxes stay disabled.
    bool HasSchools() const;
    bool GetSchool(int box) const;
    void SetSchool(int box, bool checked);
    bool CanFizzle() const { return (Get(W7SpellEntryLayout::kCastFlags) & 1) != 0; }
    bool CanBackfire() const { return (Get(W7SpellEntryLayout::kCastFlags) & 2) != 0; }
    int Realm() const { return Get(W7SpellEntryLayout::kRealm); }
    int Level() const { return Get(W7SpellEntryLayout::kLevel); }
    int ManaCost() const { return Get(W7SpellEntryLayout::kManaCost); }
    int Target() const { return Get(W7SpellEntryLayout::kTarget); }
    void SetFizzleBackfire(bool fizzle, bool backfire);
    void SetRealm(int realm);
    void SetTarget(int target);
    // The typed level within 1..GetMaxLevel(); returns the level kept.
    int SetLevel(int typed);
    // The typed mana cost within 0..255; returns the cost kept.
    int SetManaCost(int typed);

    // The missile, for effects that set one up.
    bool HasMissile() const { return (m_effect.flags & kHasSetUpCall) != 0; }
    int MissileImage() const { return m_effect.setUp3; }
    bool ShowsExplosion() const { return m_effect.setUp2 != 0; }
    int MissileSound() const { return m_effect.setUp1; }
    void SetMissileImage(int image);
    void SetShowExplosion(bool show);
    void SetMissileSound(int sound);

    // Stores name, effect texts, entry and effect; false (nothing stored) when a text is refused.
    bool Apply();

private:
    void Changed();
    int Get(const RecordField& field) const {
        return int(RecordView(m_entry.data(), m_entry.size()).GetInt(field));
    }
    void Set(const RecordField& field, int value) {
        RecordView(m_entry.data(), m_entry.size()).SetInt(field, value);
    }

    CGameData& m_data;
    std::function<void()> m_onChange;
    int m_spell = -1;
    bool m_loadedChanged = false;
    std::array<std::uint8_t, kW7SpellEntrySize> m_entry{};
    W7SpellEffect m_effect;
    std::unique_ptr<CSpellEffectEdit> m_effectEdit;
    std::wstring m_name;
};
