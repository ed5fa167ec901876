/*
 * Declares a page that reads and writes the editor's current record in place and has no save step
 * of its own. Fill loads the controls, OnPageCommand answers them, and the private handlers each
 * carry out one kind of edit.
 */
#pragma once
// The General Parameters page of the NPC Editor: name, loot and gold, faction and attitudes, the kind
// flags, the script name, the bytes the editor shows without interpreting, and the monsters that stand
// for the NPC.

#include "w8/npc/NpcGeneralPageController.h"
#include "w8/npc/windows/NpcPage.h"

class CExtListCtrl;
class wxDataViewEvent;

class CDlgW8NPCGeneral : public CNpcPage {
public:
    // Both OnPageCommand and the window lookups find a control by its id alone, so ids must stay
    // unique within the page. The numbers need not follow the order of the controls.
    enum {
        kIdd = 232,
        kIdcName = 1322,
        kIdcRename = 1449,
        kIdcOpenLoot = 1560,
        kIdcLoot = 1561,
        kIdcPickLoot = 1562,
        kIdcRenameScript = 1563,
        kIdcCh6E = 1569,
        kIdcBt2CA = 1571,
        kIdcBt2CB = 1572,
        kIdcBt2CC = 1573,
        kIdcBt2CE = 1574,
        kIdcBt2CF = 1575,
        kIdcGold = 1855,
        kIdcEditGold = 1856,
        kIdcEditInitialAttitude = 1858,
        kIdcEditThreat = 1859,
        kIdcEditFriendly = 1860,
        kIdcEditBribe = 1861,
        kIdcEditPartyLevel = 1862,
        kIdcFaction = 1454,
        kIdcTrader = 1949,
        kIdcRecruitable = 1950,
        kIdcLifeless = 1951,
        kIdcNoInterface = 1952,
        kIdcNonTalkable = 1953,
        kIdcScript = 1991,
        kIdcMonsters = 2063,
        kIdcLocations = 2064,
        kIdcSecondGreeting = 2545,
        kIdcFlag2CD = 2547,
        kIdcInitialAttitude = 3057,
        kIdcThreat = 3058,
        kIdcFriendly = 3059,
        kIdcBribe = 3060,
        kIdcPartyLevel = 3061,
    };

    CDlgW8NPCGeneral(wxWindow* parent, CDlgW8EditNPC& editor);
    ~CDlgW8NPCGeneral() override;

protected:
    void Fill() override;
    bool OnPageCommand(int id, int code) override;

private:
    void ShowNumbers();
    void ShowLoot();
    void EditNumber(int buttonId);
    void Rename();
    void RenameScript();
    void PickLoot();
    void SetRecruitable(bool on);
    void SetFlag(int id, const RecordField& field);
    void OnMonsterActivated(wxDataViewEvent& event);
    void OnLocationActivated(wxDataViewEvent& event);

    // Works on the controller of the editor passed to the constructor, so changes made through it
    // and through Edit() meet in one record.
    NpcGeneralPageController m_rules;
    // Both lists are child windows of the page, which wxWidgets destroys together with it, so they
    // must not be deleted here.
    CExtListCtrl* m_pMonsters = nullptr;
    CExtListCtrl* m_pLocations = nullptr;
};
