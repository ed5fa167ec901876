#pragma once
// The Monster Generators tab of the location editor: the generators, the monsters their encounter table
// brings, and the location's general generator parameters. The rules live in MongensPageController.

#include "w8/location/entity_pages/MongensPageController.h"
#include "w8/location/windows/DlgW8LocationBase.h"

class CDlgW8EditLocation;

class CDlgW8LocationMongens : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 258,
        kIdcGenerators = 1446,
        kIdcMonsters = 1447,
        kIdcTableEditor = 1223,
        kIdcP2 = 1152,
        kIdcP3 = 1153,
        kIdcBt = 2294,
        kIdcRespawnChance = 1180,
        kIdcSh2 = 1178,
        kIdcSh3 = 1182,
        kIdcMinLimit = 1381,
        kIdcMaxLimit = 1382,
        kIdcMinSecond = 1386,
        kIdcMaxSecond = 1388,
        kIdcN5 = 2425,
        kIdcLifeSpan = 1389,
        kIdcF1 = 1181,
        kCmdPaste = 33186,
    };

    CDlgW8LocationMongens(wxWindow* parent, CDlgW8EditLocation& editor, MongensPageController& page);

    MongensPageController& Generators() { return m_generators; }
    CExtListCtrl* GetMonsterList() const { return m_monsterList; }
    void RunCommand(int command);

protected:
    void OnRowsChanged() override;

private:
    void ShowParameters();
    void OnParameterEdit(int id);

    MongensPageController& m_generators;
    CExtListCtrl* m_monsterList = nullptr;
    bool m_showing = false;
};
