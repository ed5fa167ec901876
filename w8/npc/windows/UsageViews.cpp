/*
 * Runs the usage searches and shows their results modally. The script search runs before its
 * dialog exists, so an empty result ends in a message instead, while the monster view does its own
 * search as it opens.
 */
#include "w8/npc/windows/UsageViews.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/npc/NpcScriptSearch.h"
#include "w8/npc/windows/DlgW8ViewEntitiesInNPCScripts.h"
#include "w8/npc/windows/DlgW8ViewMonsterUsage.h"

#include <wx/utils.h>

namespace {}

void ShowW8EntityInNpcScripts(int entity, EntityKind kind, wxWindow* parent) {
    CGameData* data = GetGameData();
    if (!data || !data->IsW8())
        return;
    std::vector<NpcScriptUsage> hits;
    {
        // The block ends the busy cursor before a message or dialog waits for the user.
        wxBusyCursor wait;
        hits = FindEntityInNpcScripts(*data, entity, kind);
    }
    if (hits.empty()) {
        vl::ShowMessageBox(LoadResString(kIdsNotInScripts), vl::kMbIconInformation);
        return;
    }
    CDlgW8ViewEntitiesInNPCScripts view(parent);
    // The view keeps only a pointer, so hits must outlive it, as it does here until DoModal
    // returns.
    view.SetSearch(entity, kind, &hits);
    view.DoModal();
}

void ShowW8MonsterUsage(int monster, wxWindow* parent) {
    CDlgW8ViewMonsterUsage view(parent);
    view.SetMonster(monster);
    view.DoModal();
}
