/*
 * Reads and writes the known spells through the shared NpcEditController, one value per spell at
 * index spell - 1, so spell 1 sits at index 0. The realm is not kept with the NPC but looked up in
 * the spell's own record, so a realm list filters by both. NpcRealmAnimation stands apart and
 * needs only the flag whether its list has rows.
 */
#include "w8/npc/NpcSpellsPageController.h"

#include "app/GameData.h"
#include "w8/npc/NpcRpcPageController.h"

using namespace W8NpcLayout;

const int kNpcRealmRestingFrames[kNpcRealmCount] = {0, 8, 8, 0, 1, 10};
const wchar_t* const kNpcRealmFrameFiles[kNpcRealmCount] = {
    L"flics\\realms\\fire.sti",  L"flics\\realms\\water.sti",  L"flics\\realms\\air.sti",
    L"flics\\realms\\earth.sti", L"flics\\realms\\mental.sti", L"flics\\realms\\divine.sti"};

// With 11 frames, frame 10 is followed by 0, and a negative current also restarts at 0. Without
// frames current stays put and Shown() gives -1.
int NpcRealmAnimation::Tick(bool hasRows) {
    if (!hasRows)
        current = resting;
    else if (frames > 0)
        current = current + 1 >= frames || current < 0 ? 0 : current + 1;
    return Shown();
}

bool NpcSpellsPageController::IsKnown(int spell) const {
    return spell >= 1 && spell <= kNpcSpellLimit && m_edit.Get(kSpellsKnown, spell - 1) != 0;
}

int NpcSpellsPageController::RealmOf(int spell) const {
    const std::uint8_t* record = m_edit.Data().GetW8Spell(spell);
    if (!record)
        return -1;
    const std::int64_t realm = RecordView(record, W8SpellLayout::kSize).GetInt(W8SpellLayout::kSphere);
    return realm >= 0 && realm < kNpcRealmCount ? int(realm) : -1;
}

std::vector<int> NpcSpellsPageController::SpellsOfRealm(int realm) const {
    std::vector<int> spells;
    for (int s = 1; s <= kNpcSpellLimit; ++s)
        if (IsKnown(s) && RealmOf(s) == realm)
            spells.push_back(s);
    return spells;
}

NpcSpellsPageController::AddResult NpcSpellsPageController::Add(int spell) {
    if (spell < 1 || spell > kNpcSpellLimit || !m_edit.HasRecord())
        return AddResult::kRefused;
    if (IsKnown(spell))
        return AddResult::kAlreadyKnown;
    m_edit.Set(kSpellsKnown, 1, spell - 1);
    return AddResult::kAdded;
}

void NpcSpellsPageController::Remove(int spell) {
    if (spell >= 1 && spell <= kNpcSpellLimit)
        m_edit.Set(kSpellsKnown, 0, spell - 1);
}

void NpcSpellsPageController::AddAllOfRealm(int realm) {
    // A spell without a usable record has realm -1, so no realm from 0 to 5 picks it up.
    for (int s = 1; s <= kNpcSpellLimit; ++s)
        if (RealmOf(s) == realm)
            m_edit.Set(kSpellsKnown, 1, s - 1);
}
