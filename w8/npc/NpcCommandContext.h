#pragma once
// What the command dialogs of an NPC script need to know beyond the command itself, and the steps of
// adding and modifying a command: prepare the working command, run its dialog (the caller's part),
// then write it into the script as one splice.

#include "w8/npc/W8NpcScriptCommands.h"

#include <functional>
#include <string>
#include <vector>

class CGameData;

struct NpcCommandContext {
    int kind = kNpcScriptNpc; // of the edited script
    int blockCount = 0;       // of the edited script
    // The other scripts of the game, upper-cased, without folder and extension ("NPC_ODE").
    std::vector<std::wstring> scriptNames;
    // The kind and block count of another script; false when it cannot be loaded.
    std::function<bool(const std::wstring& fileName, int& kind, int& blockCount)> scriptInfo;
    NpcScriptNames names;
    // The script name of NPC i (empty when there is no such NPC) and the first recruitable NPC (-1 none).
    std::function<std::wstring(int npc)> npcScriptName;
    std::function<int()> firstRecruitableNpc;
    // The vocabulary the simple dialog offers: attributes, skills and the factions of the game.
    std::vector<std::wstring> attributes;
    std::vector<std::wstring> skills;
    std::vector<std::wstring> factions;
};

// The context of a script loaded from the store.
NpcCommandContext MakeNpcCommandContext(CGameData& data, const W8NpcScript& script);

// The names of the blocks 0..count - 1 of a script of a kind.
std::vector<std::wstring> ScriptBlockNames(int kind, int count);

struct NpcCommandPlan {
    W8NpcScriptCommand command; // code 0: nothing to add or change
    NpcCommandDialog dialog = NpcCommandDialog::None;
    unsigned messageId = 0; // a message to show instead of a dialog
    bool error = false;     // the message is an error (else information)
};

// A new command of the code, ready for its dialog (dialog None: added unchanged).
NpcCommandPlan PrepareNewNpcScriptCommand(int code, const NpcCommandContext& context);
// Command n of the block, ready for its dialog; code 0 with a message when it cannot be modified.
NpcCommandPlan PrepareEditNpcScriptCommand(const W8NpcScript& script, int block, int n);

// After the dialog: inserts the command after command `after` (-1: first) or replaces command n. False
// when the script refused it; the message id then says so (453 for a new command).
bool CommitNewNpcScriptCommand(W8NpcScript& script, int block, int after, const W8NpcScriptCommand& command,
                               unsigned& messageId);
bool CommitEditedNpcScriptCommand(W8NpcScript& script, int block, int n, const W8NpcScriptCommand& command,
                                  unsigned& messageId);
