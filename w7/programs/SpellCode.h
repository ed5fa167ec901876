#pragma once
// Finding the spell-effect dispatcher in the W6 and W7 DOS overlays, and running the effect forms over
// every spell: once to read the effects, and again to write edited values back. The Gold release keeps
// no spell code of this kind.

#include "w7/programs/SpellCodeMatchers.h"

#include <cstdint>
#include <vector>

class W7SpellEffect;

// The case positions of the cloud routines: four in W6, as many as the cloud switch has in W7.
struct CloudTable {
    std::vector<std::uint8_t*> entries;
};

constexpr int kSpellEffectSlots = 102;
constexpr std::uint32_t kSpellCodeMissing = 0x8000;

// Reads (write false) or writes the effects of spellCount spells (82 in W6, 102 in W7) in the main spell
// overlay. 0 on success, kSpellCodeMissing when the dispatcher is not found; then no record was touched.
// In write mode a spell whose code had no room for its form sets code.refused.
std::uint32_t LoadSpellCode(SpellCodeContext& code, W7SpellEffect* effects, int spellCount, bool write);

// Writes the shielding, adventuring and restorative values into an out-of-combat copy of the spell code.
// False when the copy's switch is missing or a spell's code does not have its form.
bool SaveSpellCode(SpellCodeContext& code, const W7SpellEffect* effects);

// Skips a near call (E8 rel16) whatever its target; null when the bytes are no call.
std::uint8_t* SkipCall(const SpellCodeContext& code, std::uint8_t* p);
