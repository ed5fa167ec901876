#pragma once
// Which W6/W7 incidents, map events, script commands and readable items use one text, one string of a
// text, or (with code 0) text codes that no text holds. Empty lists are hidden and the others share the
// height by their rows. Changes nothing; a double-click opens the referring record's editor.

#include "w7/editors/windows/DlgW7UsageListsBase.h"

#include <cstdint>

class CDlgW7ViewTextUsage : public CDlgW7UsageListsBase {
public:
    enum {
        kIdd = 268,
        kIdcIncidentsCaption = 1836,
        kIdcIncidents = 1292,
        kIdcMapEventsCaption = 2149,
        kIdcMapEvents = 1293,
        kIdcScriptsCaption = 2150,
        kIdcScripts = 1294,
        kIdcItemsCaption = 1833,
        kIdcItems = 1290,
        kIdcNote = 2153,
    };

    explicit CDlgW7ViewTextUsage(wxWindow* parent = nullptr);
    // What to look for: the code's whole text (singleString false), or its text from the first string up
    // to the code, where the greeting, farewell and spell strings must name the code itself (true). A code
    // outside every text is looked for alone; code 0 looks for codes that no text holds.
    void SetTextRange(int code, bool singleString);
    std::uint16_t GetFirstCode() const { return m_nFirst; }
    std::uint32_t GetEndCode() const { return m_nEnd; }

protected:
    void FillLists(CGameData& data, CGameDataScenarioRecords& records) override;

private:
    void FillIncidents(const std::vector<int>& incidents);
    void FillItems(const std::vector<int>& items);
    std::wstring IncidentFieldText(std::uint16_t code, bool stringField) const;

    std::uint16_t m_nFirst = 0;
    std::uint16_t m_nSelected = 0;
    std::uint32_t m_nEnd = 1;
    bool m_bSingleString = false;
};
