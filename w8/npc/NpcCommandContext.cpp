/*
 * Gathers what the command dialogs need from the game data, then prepares and commits single
 * script commands. The context holds plain lists filled once and callbacks that read the game data
 * when called. A command is prepared into a plan, edited by the caller and handed to the matching
 * commit function, which writes it into the script. Command code 0 stands for "nothing to do"
 * through all these steps.
 */
#include "w8/npc/NpcCommandContext.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/RecordLayout.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8NpcLookups.h"
#include "app/W8Records.h"
#include "platform/CodePage.h"
#include "resources/StringIds.h"

#include <cwctype>
#include <set>

namespace {

// Reads only the fixed part of the record, which holds the script name; an NPC without a record
// gives an empty name.
std::wstring NpcScriptName(CGameData& data, int npc) {
    const std::uint8_t* record = data.GetW8Npc(npc);
    if (!record)
        return {};
    return vl::AnsiToWide(RecordView(record, W8NpcLayout::kFixedSize).GetNarrow(W8NpcLayout::kScript));
}

W8NpcScriptCommand WithOneEntry(int code, const std::wstring& text) {
    W8NpcScriptCommand command;
    command.code = std::uint8_t(code);
    command.entries.push_back({0, 0, text});
    return command;
}

} // namespace

std::vector<std::wstring> ScriptBlockNames(int kind, int count) {
    std::vector<std::wstring> names;
    for (int i = 0; i < count; ++i)
        names.push_back(FormatScriptBlockName(i, kind));
    return names;
}

// The callbacks keep a reference to the game data and one keeps the raw store pointer, so the
// context must not outlive either. Without a store, scriptNames and scriptInfo stay empty.
NpcCommandContext MakeNpcCommandContext(CGameData& data, const W8NpcScript& script) {
    NpcCommandContext context;
    context.kind = script.GetKind();
    context.blockCount = script.GetBlockCount();
    context.names = MakeNpcScriptNames(data);
    CW8GameStore* store = data.GetW8Store().get();
    if (store) {
        std::set<std::wstring> names;
        store->ListArchiveFiles(CW8GameStore::kDataArchive, L"npc scripts\\", names, false, kW8ListBoth,
                                {L".nsf"}, false, false);
        // A second set, because names that differ only in case become equal once upper-cased and
        // must be listed once, in sorted order.
        std::set<std::wstring> upper;
        for (const std::wstring& name : names)
            upper.insert(UpperCaseText(name));
        context.scriptNames.assign(upper.begin(), upper.end());
        // Loads the other script into a temporary; kind and blockCount are left untouched when
        // that fails.
        context.scriptInfo = [store](const std::wstring& fileName, int& kind, int& blockCount) {
            W8NpcScript other(store->Settings().text);
            if (!other.LoadFromFileName(*store, fileName, kW8ReadLooseFirst))
                return false;
            kind = other.GetKind();
            blockCount = other.GetBlockCount();
            return true;
        };
    }
    context.npcScriptName = [&data](int npc) { return NpcScriptName(data, npc); };
    context.firstRecruitableNpc = [&data]() {
        CW8GameStore* store = data.GetW8Store().get();
        return NpcIndexOf(data, store ? FindFirstRecruitableNpc(*store) : nullptr);
    };
    if (const CTextHelper* text = GetTextHelper()) {
        context.attributes = text->GetList(VocabList::Attributes);
        context.skills = text->GetList(VocabList::Skills);
    }
    // A blank name is added when there is no name callback, so a position in the list still equals
    // the faction number.
    for (int i = 0; i < context.names.factionCount; ++i)
        context.factions.push_back(context.names.factionName ? context.names.factionName(i) : std::wstring());
    return context;
}

// Fills in starting values by code. An empty plan (code 0, no message) means that a name the
// command needs was not found.
NpcCommandPlan PrepareNewNpcScriptCommand(int code, const NpcCommandContext& context) {
    NpcCommandPlan plan;
    plan.command.code = std::uint8_t(code);
    plan.dialog = GetNpcScriptCommandDialog(code);
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 40:
        plan.command.flag = 1;
        break;
    case 6:
        plan.command.flag = 1;
        plan.command.param = 1;
        break;
    // The entry names the first recruitable NPC's script: with script name ODE it becomes
    // "rpc_ODE".
    case 13: {
        int npc = context.firstRecruitableNpc ? context.firstRecruitableNpc() : -1;
        std::wstring script = npc >= 0 && context.npcScriptName ? context.npcScriptName(npc) : std::wstring();
        if (script.empty())
            return {}; // no recruitable NPC: nothing is added, nothing is said
        plan.command = WithOneEntry(code, L"rpc_" + script);
        break;
    }
    // Starts from NPC 0, whichever kind of NPC that is, with the "npc_" prefix.
    case 21: {
        std::wstring script = context.npcScriptName ? context.npcScriptName(0) : std::wstring();
        if (script.empty())
            return {};
        plan.command = WithOneEntry(code, L"npc_" + script);
        break;
    }
    case 22:
        plan.command = WithOneEntry(code, GetScriptFactionIdentifier(0));
        break;
    // These codes start with one entry whose text is empty, so the command already has an entry to
    // hold the text.
    case 25:
    case 26:
    case 27:
    case 28:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
        plan.command = WithOneEntry(code, L"");
        break;
    default:
        // Reached only by codes without a case of their own; such a code is refused with an error
        // message if no dialog can edit it.
        if (plan.dialog == NpcCommandDialog::NotEditable)
            return {{}, NpcCommandDialog::None, kIdsNotImplemented, true};
        break;
    }
    return plan;
}

NpcCommandPlan PrepareEditNpcScriptCommand(const W8NpcScript& script, int block, int n) {
    W8NpcScriptBlock parsed;
    // A block that does not parse or an n outside its commands gives an empty plan without a
    // message.
    if (!script.GetBlock(block, parsed) || n < 0 || n >= int(parsed.commands.size()))
        return {};
    NpcCommandPlan plan;
    plan.command = parsed.commands[std::size_t(n)];
    plan.dialog = GetNpcScriptCommandDialog(plan.command.code);
    // Unlike for a new command, dialog None ends the edit here: there are no parameters to change,
    // which is information and not an error.
    if (plan.dialog == NpcCommandDialog::None)
        return {{}, NpcCommandDialog::None, kIdsNoParameters, false};
    if (plan.dialog == NpcCommandDialog::NotEditable)
        return {{}, NpcCommandDialog::None, kIdsModifyNotImplemented, true};
    return plan;
}

// False with message id 0 means there was no command to add; false with another id means the
// script refused it.
bool CommitNewNpcScriptCommand(W8NpcScript& script, int block, int after, const W8NpcScriptCommand& command,
                               unsigned& messageId) {
    messageId = 0;
    if (command.code == 0)
        return false;
    if (script.InsertCommand(block, after, command))
        return true;
    messageId = kIdsAddFailed;
    return false;
}

// Follows the same convention as the commit of a new command, so callers show a message only when
// the id is not 0.
bool CommitEditedNpcScriptCommand(W8NpcScript& script, int block, int n, const W8NpcScriptCommand& command,
                                  unsigned& messageId) {
    messageId = 0;
    if (command.code == 0)
        return false;
    if (script.ReplaceCommand(block, n, command))
        return true;
    messageId = kIdsCommandNotChanged;
    return false;
}
