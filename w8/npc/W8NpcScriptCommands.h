#pragma once
// The forty NPC script command codes as data (which dialog edits them, whether the tree shows their
// entries, the add-command menu), the one-line texts of commands, entries and blocks, and the faction
// identifiers of faction commands.

#include "app/W8PCVoices.h"
#include "w8/npc/W8NpcScript.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameData;

enum class NpcCommandDialog { None, Jump, PhraseList, Simple, NotEditable };

struct NpcScriptCommandInfo {
    int code;
    NpcCommandDialog dialog;
    bool entryNodes; // the script tree shows the entries as child nodes
    bool starred;    // marked " **" in the add-command menu
};
// The row of a code 1..40; null for any other code.
const NpcScriptCommandInfo* FindNpcScriptCommandInfo(int code);
NpcCommandDialog GetNpcScriptCommandDialog(int code);
bool HasNpcScriptEntryNodes(int code);
bool IsStarredNpcScriptCommand(int code);

enum NpcCommandNameStyle : int { kCommandLongName = 0, kCommandShortName = 1, kCommandMenuName = 2 };
std::wstring GetNpcScriptCommandName(int code, int style);

// The add-command menu in its order: a code, or 0 for a separator; the command id is code + 32841.
inline constexpr int kAddCommandMenuFirstId = 32842;
std::vector<int> AddCommandMenuCodes();
std::wstring AddCommandMenuText(int code);

// Where the texts find the names of records and of the vocabulary; the program's own comes from the
// store and the vocabulary, tests give their own.
struct NpcScriptNames {
    std::function<std::wstring(int index, int entityKind)> entityName;
    // The NPC whose script name equals the text after its four-character prefix, ignoring case; -1 none.
    std::function<int(const std::wstring& prefixedScript)> npcByScript;
    std::function<std::wstring(int)> attributeName;
    std::function<std::wstring(int)> skillName;
    std::function<std::wstring(int)> factionName;
    int factionCount = 19;
};
NpcScriptNames MakeNpcScriptNames(CGameData& data);
// The index of an NPC record of the store, -1 for null or a record the store does not hold.
int NpcIndexOf(CGameData& data, const std::uint8_t* record);

std::wstring FormatNpcScriptCommand(const W8NpcScriptCommand& command, const NpcScriptNames& names);
std::wstring FormatNpcScriptEntry(const W8NpcScriptEntry& entry, int code);
std::vector<std::wstring> FormatFactJumpConditions(const W8NpcScriptCommand& command,
                                                   const NpcScriptNames& names);
// Every (fact, test) pair whose test lies outside 10..17 gets test 10, keeping its compared value.
void NormalizeFactJumpConditions(W8NpcScriptCommand& command);
// The index of the first (fact, test) pair: 1 when an odd first entry names another script, else 0.
std::size_t FirstFactJumpPair(const W8NpcScriptCommand& command);

std::wstring FormatScriptBlockName(int index, int kind);
std::wstring FormatPCQuoteName(int quote);
std::wstring FormatSeparateSoundName(int sound);
// Phrases that stand for no spoken text: "EMPTY", "UNKNOWN", "CLASSIFIED", "BLANK" in any case.
bool IsQuoteMarker(const std::wstring& text);

int FindScriptFactionIndex(const std::wstring& identifier, int factionCount);
std::wstring GetScriptFactionIdentifier(int index);

// The texts of the operations (Param of codes 7 and 35, 10..16) and tests (10..17).
std::wstring GetModifyOperationText(int operation);
std::wstring GetConditionTestText(int test);
