#pragma once
// Fills a list with the W8 records that hand out a loot table: the monsters that may drop it and the
// NPCs that carry it. Monster rows hold the monster index as data; NPC rows hold a negative value made
// by LootHolderNpcData, so callers tell the two apart by the sign.

#include <cstdint>

class CExtListCtrl;
class CGameData;

// NPC n as row data: -(n + 2). Never -1, which the list gives for "no row selected".
std::int32_t LootHolderNpcData(int npc);
// The NPC of a row's data; -1 for a monster row or no row.
int NpcFromLootHolderData(std::int32_t data);

// "Name   (chance%)" for each monster (not standing in for an NPC) whose possessions draw on the table
// with a chance, the highest chance shown; then each NPC whose loot is the table. Both fills size the
// list's column to its texts.
void FillLootHoldersList(CExtListCtrl* list, CGameData& data, int loot);

// The W8 records that hand out an item: "Name   (chance%)" for each monster (not standing in for an NPC)
// whose possessions hold the item with a chance (data: the monster); each NPC that trades it (data: the
// NPC); each NPC that carries it in its inventory or equipment, as "Name (RPC's inventory)" (data: the NPC).
void FillItemHoldersList(CExtListCtrl* list, CGameData& data, int item);
