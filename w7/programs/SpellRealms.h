#pragma once
// Spell facts kept in the game programs or the spell records. The realm picture of a spell in the realm
// image lists: W8 reads the realm from the spell record, W6 and W7 from the spell tables of the game
// programs, each mapped to the first picture of its realm.

#include <string>

class CGameData;

// -1 when the spell does not exist or its tables are not loaded.
int GetSpellRealmImageIndex(const CGameData& data, int spell);

// The category name of a W6/W7 spell's effect; empty without tables or record.
std::wstring GetSpellEffectCategoryName(const CGameData& data, int spell);
