#pragma once
// Where one W8 monster is placed: the monster groups of the locations and the entries of the encounter
// tables. A double click opens the location editor at the group or the encounter table editor at the
// entry.

#include "platform/windows/Dialog.h"
#include "w8/npc/W8MonsterUsage.h"

#include <memory>
#include <vector>

class CExtListCtrl;
class CImageList;
class wxDataViewEvent;

class CDlgW8ViewMonsterUsage : public CDialog {
public:
    enum { kIdd = 255, kIdcLocations = 1852, kIdcTables = 1853, kIdcClose = 2 };

    explicit CDlgW8ViewMonsterUsage(wxWindow* parent = nullptr);
    ~CDlgW8ViewMonsterUsage() override;
    void SetMonster(int monster) { m_nMonster = monster; }

    CExtListCtrl* GetLocations() const { return m_pLocations; }
    CExtListCtrl* GetTables() const { return m_pTables; }
    // What a double click on a row of either list does.
    void OpenLocationRow(int row);
    void OpenTableRow(int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    void Fill();
    void OnRowActivated(wxDataViewEvent& event);

    int m_nMonster = -1;
    std::vector<W8MonsterGroupUse> m_groups;
    std::vector<W8MonsterTableUse> m_tables;
    CExtListCtrl* m_pLocations = nullptr;
    CExtListCtrl* m_pTables = nullptr;
    std::unique_ptr<CImageList> m_pImages;
};
