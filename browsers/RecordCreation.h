#pragma once
// Record edits that every editor shares: swapping two items and the "Create New" commands, which append
// a record to the data store and fill it with a copy of an existing one. Each create-new function returns
// the new record's index, or -1 when the store refused to append (it has said why) or the source record
// does not exist; nothing changes then. W6/W7 functions refuse while W8 is loaded and the reverse.

class CGameData;

// Exchanges items a and b byte for byte; references to them are left as they are.
bool SwapItemRecords(CGameData& data, int a, int b);

int NewItemFrom(CGameData& data, int source);
int NewMonsterFrom(CGameData& data, int source);
int NewLootFrom(CGameData& data, int source);
int NewIncidentFrom(CGameData& data, int source);
int NewPictureFrom(CGameData& data, int source);
int NewScriptRecord(CGameData& data);

// The copy's links to other items (its older-game item and the two items it can be made from) are cleared.
int NewW8ItemFrom(CGameData& data, int source);
// The copy carries its own new index.
int NewW8MonsterFrom(CGameData& data, int source);
int NewW8SpellTableFrom(CGameData& data, int source);
// The copy is named "Loot" and its four-digit index.
int NewW8ItemTableFrom(CGameData& data, int source);
int NewW8FactFrom(CGameData& data, int source);
int NewW8MissileTableFrom(CGameData& data, int source);
