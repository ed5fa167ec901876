#pragma once
// Where one W6/W7 item is used: incidents reacting to actions with it, map events, script commands, loot
// records, and the classes, race and program that hand it out. Item 0 stands for every item. Changes
// nothing; a double-click opens the referring record's editor.

#include "w7/editors/windows/DlgW7UsageListsBase.h"

class CDlgW7ViewItemUsage : public CDlgW7UsageListsBase {
public:
    enum {
        kIdd = 271,
        kIdcIncidentsCaption = 1836,
        kIdcIncidents = 1292,
        kIdcMapEventsCaption = 2149,
        kIdcMapEvents = 1293,
        kIdcScriptsCaption = 2150,
        kIdcScripts = 1294,
        kIdcLootCaption = 2184,
        kIdcLoot = 2182,
        kIdcCreationCaption = 2185,
        kIdcCreation = 2183,
    };

    explicit CDlgW7ViewItemUsage(wxWindow* parent = nullptr);
    void SetItem(int item) { m_nItem = item; }

protected:
    std::wstring GetCaption() const override;
    void FillLists(CGameData& data, CGameDataScenarioRecords& records) override;

private:
    void FillIncidentActions(const std::vector<int>& refs);
    void FillCreationUsages(const std::vector<int>& classes, const std::vector<int>& races,
                            const std::vector<int>& internal);

    int m_nItem = 0;
};
