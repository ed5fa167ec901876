#pragma once
// Where one W6/W7 monster is used: quadrants whose random fights may bring it, map events, script
// commands, incidents based on it, monsters that call it, and the program's own uses (summoning spells, the
// built-in companions). Changes nothing; a double-click opens the referring record's editor.

#include "w7/editors/windows/DlgW7UsageListsBase.h"

class CDlgW7ViewMonsterUsage : public CDlgW7UsageListsBase {
public:
    enum {
        kIdd = 273,
        kIdcQuadrantsCaption = 2187,
        kIdcQuadrants = 2188,
        kIdcMapEventsCaption = 2149,
        kIdcMapEvents = 1293,
        kIdcScriptsCaption = 2150,
        kIdcScripts = 1294,
        kIdcIncidentsCaption = 1836,
        kIdcIncidents = 1292,
        kIdcCallersCaption = 2189,
        kIdcCallers = 1445,
        kIdcInternalCaption = 2190,
        kIdcInternal = 1446,
    };

    explicit CDlgW7ViewMonsterUsage(wxWindow* parent = nullptr);
    void SetMonster(int monster) { m_nMonster = monster; }

protected:
    std::wstring GetCaption() const override;
    void FillLists(CGameData& data, CGameDataScenarioRecords& records) override;

private:
    void FillQuadrants(const std::vector<int>& refs);
    void FillCallers(const std::vector<int>& refs);
    void FillInternalUses(const std::vector<int>& spells, bool hardcoded);

    int m_nMonster = 0;
};
