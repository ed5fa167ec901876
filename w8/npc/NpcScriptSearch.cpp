/*
 * Loads NPC scripts one at a time, either to collect the commands that use an item or fact, or to
 * rewrite loose scripts with bad list markers. The search goes through NPCs, script kinds, blocks
 * and commands in that order and appends its hits to one list, so the rows come out sorted the
 * same way.
 */
#include "w8/npc/NpcScriptSearch.h"

#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/npc/W8NpcScriptCommands.h"

#include <set>

namespace {

// The row is taken by value, so the caller can offer the same prepared row again with another
// value.
void MatchValue(int key, int value, NpcScriptUsage row, std::vector<NpcScriptUsage>& rows) {
    if (key != -1 && key != value)
        return;
    row.value = value;
    rows.push_back(std::move(row));
}

} // namespace

void SearchNpcScriptsOfNpc(CGameData& data, int npc, int key, int entityKind,
                           std::vector<NpcScriptUsage>& rows) {
    CW8GameStore* store = data.GetW8Store().get();
    const std::uint8_t* record = data.GetW8Npc(npc);
    // A missing record or another entity kind is not an error: rows is left as it was.
    if (!store || !record || (entityKind != kEntityItem && entityKind != kEntityFact))
        return;
    RecordView view(record, W8NpcLayout::kFixedSize);
    std::wstring scriptName = vl::AnsiToWide(view.GetNarrow(W8NpcLayout::kScript));
    std::wstring npcName = view.GetText(W8NpcLayout::kName, store->Settings().text);
    for (int kind = kNpcScriptNpc; kind <= kNpcScriptVoc; ++kind) {
        W8NpcScript script(store->Settings().text);
        // A kind that does not load is passed over, and the NPC's other kinds are still searched.
        if (!script.Load(*store, scriptName, kind, kW8ReadLooseFirst))
            continue;
        W8NpcScriptBlock block;
        for (int b = 0; script.GetBlock(b, block); ++b) {
            for (const W8NpcScriptCommand& command : block.commands) {
                NpcScriptUsage row{GetEntityName(npc, kEntityNpc, &npcName), npc, kind, command.code, b, 0};
                int code = command.code;
                if (entityKind == kEntityItem && (code == 9 || code == 10 || code == 11 || code == 15))
                    MatchValue(key, command.id, row, rows);
                if (entityKind == kEntityFact && code == 7)
                    MatchValue(key, command.id, row, rows);
                // Steps over pairs and tests only the fact of each. Starting at 1 with five
                // entries, i takes 1 and 3; an unpaired last entry is ignored. One command can
                // yield several rows.
                if (entityKind == kEntityFact && code == 3)
                    for (std::size_t i = FirstFactJumpPair(command); i + 1 < command.entries.size(); i += 2)
                        MatchValue(key, command.entries[i].value, row, rows);
            }
        }
    }
}

std::vector<NpcScriptUsage> FindEntityInNpcScripts(CGameData& data, int key, int entityKind) {
    std::vector<NpcScriptUsage> rows;
    for (int npc = 0; npc < data.GetW8NpcCount(); ++npc)
        SearchNpcScriptsOfNpc(data, npc, key, entityKind, rows);
    return rows;
}

std::wstring FixLooseNpcScripts(CW8GameStore& store) {
    std::set<std::wstring> names;
    store.ListArchiveFiles(CW8GameStore::kDataArchive, L"npc scripts\\", names, false, kW8ListFolder,
                           {L".nsf"}, false, false);
    std::wstring report;
    for (const std::wstring& name : names) {
        W8NpcScript script(store.Settings().text);
        // Scripts that fail to load are skipped before their markers are looked at, so a damaged
        // file is never saved over.
        if (!script.LoadFromFileName(store, name, kW8ReadLoose) || !script.HasBadListMarkers())
            continue;
        // A line is added only after the save has succeeded.
        if (script.Save(store))
            report += vl::FormatW(LoadResString(kIdsScriptFixed), W8NpcScript::KindPrefix(script.GetKind()),
                                  script.GetScriptName());
    }
    return report;
}
