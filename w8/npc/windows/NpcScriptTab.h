#pragma once
// A script tab of the NPC Editor (npc_, rpc_ or voc_ script): the NPC Script page on the NPC's current
// script name. The page loads the script again whenever the editor marks the tab stale (another NPC, a
// renamed script, the recruitable box), and tells the editor whether it holds unsaved changes.

#include "w8/npc/NpcEditController.h"
#include "w8/npc/windows/NpcPage.h"

class CDlgW8NPCScript;

class CNpcScriptTab : public CNpcPage, public NpcScriptPageState {
public:
    // tabValue: the block to select when the script is first shown, -1 none.
    CNpcScriptTab(wxWindow* parent, CDlgW8EditNPC& editor, int kind, int tabValue);

    CDlgW8NPCScript* ScriptPage() const { return m_page; }
    bool HasUnsavedScript() const override;
    bool SaveScript() override;
    void MarkStale() override { CNpcPage::MarkStale(); }

protected:
    void Fill() override;
    bool OnPageCommand(int, int) override { return false; }

private:
    CDlgW8NPCScript* m_page = nullptr;
};
