#pragma once
// The realm picture of a spell in the realm image lists: W8 reads the realm from the spell record, W6 and
// W7 from the spell tables of the game programs, each mapped to the first picture of its realm.

class CGameData;

// -1 when the spell does not exist or its tables are not loaded.
int GetSpellRealmImageIndex(const CGameData& data, int spell);
