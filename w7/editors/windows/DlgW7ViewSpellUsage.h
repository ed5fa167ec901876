#pragma once
// Which W6/W7 items and monsters carry one spell, with the item's power and charges and the monster's
// level and casting chance. Both lists are always shown. Changes nothing; a double-click opens the item or
// monster editor.

#include "w7/editors/windows/DlgW7UsageListsBase.h"

class CDlgW7ViewSpellUsage : public CDlgW7UsageListsBase {
public:
    enum {
        kIdd = 355,
        kIdcItemsCaption = 1833,
        kIdcItems = 1290,
        kIdcMonstersCaption = 2189,
        kIdcMonsters = 1445,
    };

    explicit CDlgW7ViewSpellUsage(wxWindow* parent = nullptr);
    void SetSpell(int spell) { m_nSpell = spell; }

protected:
    std::wstring GetCaption() const override;
    void FillLists(CGameData& data, CGameDataScenarioRecords& records) override;

private:
    void FillItems(const std::vector<int>& items);
    void FillMonsters(const std::vector<int>& monsters);

    int m_nSpell = 0;
};
