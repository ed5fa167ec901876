#pragma once
// Work over all NPC scripts of a game: the search for an item or fact in the commands of every NPC's
// scripts, and the check of the loose scripts' list markers.

#include <string>
#include <vector>

class CGameData;
class CW8GameStore;

// One hit of the search.
struct NpcScriptUsage {
    std::wstring npcName; // display name of the NPC
    int npc = -1;
    int scriptKind = 0;
    int code = 0;
    int block = 0;
    int value = 0; // the matched item or fact
};

// Items are met in codes 9, 10, 11 and 15 (their ID), facts in code 7 (ID) and in the (fact, test) pairs
// of code 3; other kinds are never met. key -1 matches every item or fact.
void SearchNpcScriptsOfNpc(CGameData& data, int npc, int key, int entityKind,
                           std::vector<NpcScriptUsage>& rows);
std::vector<NpcScriptUsage> FindEntityInNpcScripts(CGameData& data, int key, int entityKind);

// Reloads every loose script and saves, renumbered, those whose list markers disagree with their lists;
// one line a fixed script. Damaged scripts are left alone.
std::wstring FixLooseNpcScripts(CW8GameStore& store);
