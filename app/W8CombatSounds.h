#pragma once
// The combat sounds a W8 missile names by number (its combatSound field): 31 entries, several of them the
// same sound, a few empty. A name maps back to the first entry that holds it.

#include <string>
#include <vector>

inline constexpr int kW8CombatSoundCount = 31;

// The sound of entry index (relative to the game's sound archive); empty outside 0 to 30 and for the
// empty entries.
std::wstring GetW8CombatSound(int index);
// The first entry holding the name (any letter case); -1 for an empty name or one the table lacks.
int FindW8CombatSound(const std::wstring& name);
// The distinct names of the table, in table order.
std::vector<std::wstring> GetW8CombatSoundNames();
