#pragma once
// The RPC Spells page of the NPC Editor: the spells a recruitable NPC knows when it joins, one list per
// realm under the realm's icon, which is animated while its list has rows and the page is shown.

#include "w8/npc/NpcRpcPictures.h"
#include "w8/npc/NpcSpellsPageController.h"
#include "w8/npc/windows/NpcPage.h"

#include <wx/timer.h>

class CExtListCtrl;
class CNpcPictureCtrl;

class CDlgW8NPCSpells : public CNpcPage {
public:
    enum {
        kIdd = 270,
        kIdcFirstList = 2169, // realm r: list 2169 + 3r, label 2168 + 3r, icon 2167 + 3r
        kCmdAddSpell = 32828,
        kCmdRemoveSpell = 32829,
        kCmdAddAll = 32968,
        kCmdRemoveAll = 32969,
    };

    CDlgW8NPCSpells(wxWindow* parent, CDlgW8EditNPC& editor);
    ~CDlgW8NPCSpells() override;

    CExtListCtrl* GetList(int realm) const { return m_pLists[realm]; }
    // The commands of a realm list's menu (row: the row under the click, or -1).
    void RunCommand(int realm, int command, int row);
    bool IsAnimating() const { return m_timer.IsRunning(); }
    int GetShownFrame(int realm) const { return m_animations[realm].Shown(); }
    void Tick();

protected:
    void Fill() override;
    bool OnPageCommand(int, int) override { return false; }
    void OnShown(bool shown) override;

private:
    void AddRow(int realm, int spell);
    void ShowIcon(int realm);

    NpcSpellsPageController m_rules;
    NpcStiCache m_frames;
    CExtListCtrl* m_pLists[kNpcRealmCount] = {};
    CNpcPictureCtrl* m_pIcons[kNpcRealmCount] = {};
    NpcRealmAnimation m_animations[kNpcRealmCount];
    wxTimer m_timer;
};
