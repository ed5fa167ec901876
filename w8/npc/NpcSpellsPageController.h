#pragma once
// The rules of the NPC Editor's Spells page: the spells 1..114 a recruitable NPC knows when it joins,
// listed by realm (the realm of the spell's record), added one at a time or a whole realm at once, and
// the animation of each realm's icon, which runs while its list has rows and rests otherwise.

#include "w8/npc/NpcEditController.h"

#include <vector>

inline constexpr int kNpcRealmCount = 6;

// One realm icon: its frames, the frame it rests on and the frame shown.
struct NpcRealmAnimation {
    int frames = 0;
    int resting = 0;
    int current = 0;
    // Advances one frame (wrapping) while the realm's list has rows, rests otherwise. The frame to show,
    // or -1 when there is none (no frames, or a resting frame the file lacks).
    int Tick(bool hasRows);
    int Shown() const { return current >= 0 && current < frames ? current : -1; }
};
// The resting frame of each realm's icon (fire, water, air, earth, mental, divine).
extern const int kNpcRealmRestingFrames[kNpcRealmCount];
extern const wchar_t* const kNpcRealmFrameFiles[kNpcRealmCount];

class NpcSpellsPageController {
public:
    enum class AddResult { kAdded, kAlreadyKnown, kRefused };

    explicit NpcSpellsPageController(NpcEditController& edit) : m_edit(edit) {}

    bool IsKnown(int spell) const;
    // The realm of a spell's record; -1 without a record or for a realm outside 0..5.
    int RealmOf(int spell) const;
    // The known spells of a realm in order.
    std::vector<int> SpellsOfRealm(int realm) const;
    // Spells outside 1..114 have no byte in the record and are refused.
    AddResult Add(int spell);
    void Remove(int spell);
    // Every spell 1..114 of the realm becomes known; the others stay as they are.
    void AddAllOfRealm(int realm);

private:
    NpcEditController& m_edit;
};
