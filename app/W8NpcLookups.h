#pragma once
// Questions other parts of the program ask about the Durereda 8 NPC records of "databases\npc.dbs": the
// kind flags, and the NPC a script, a trigger or a name in a text stands for. Every lookup walks the
// records in file order and answers the first match, or null.

#include <cstdint>
#include <string>

class CW8GameStore;

bool IsNpcTrader(const std::uint8_t* record);
bool IsNpcRecruitable(const std::uint8_t* record);

// The NPC whose name field reads the text, in any letter case. The name is read through the game's code
// page, as the editor shows it, so names with letters outside ASCII are found too.
const std::uint8_t* FindW8NpcByName(const CW8GameStore& store, const std::wstring& name);
// The NPC whose script name (narrow, the game's code page) equals the text in any letter case; with
// skipPrefix the text is a script file name and its four-character kind prefix ("npc_", "rpc_", "voc_")
// is left out of the comparison.
const std::uint8_t* FindW8NpcByScriptName(const CW8GameStore& store, const std::wstring& text,
                                          bool skipPrefix);
const std::uint8_t* FindFirstRecruitableNpc(const CW8GameStore& store);
// The entity picker's filter that lists only recruitable NPCs.
bool IsRecruitableNpcFilter(const CW8GameStore& store, int index);
