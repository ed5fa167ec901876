#pragma once
// The Monsters tab of the location editor: the monster groups above, the monsters of the selected group
// below, their menus and keys. The rules live in MonstersPageController.

#include "w8/location/entity_pages/MonstersPageController.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;

class CDlgW8LocationMonsters : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 234,
        kIdcGroups = 1928,
        kIdcMonsters = 1448,
        kCmdPaste = 33186,
    };

    CDlgW8LocationMonsters(wxWindow* parent, CDlgW8EditLocation& editor, MonstersPageController& page);

    MonstersPageController& Monsters() { return m_monsters; }
    CExtListCtrl* GetMonsterList() const { return m_monsterList; }
    // A command of the group list's menu, or of the monster list's.
    void RunGroupCommand(int command);
    void RunMonsterCommand(int command);

protected:
    void OnRowsChanged() override;
    std::wstring CountText() const override;

private:
    int SelectedMonsterRow() const;

    MonstersPageController& m_monsters;
    CExtListCtrl* m_monsterList = nullptr;
    bool m_fillingMonsters = false;
};
