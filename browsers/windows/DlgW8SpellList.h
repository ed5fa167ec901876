#pragma once
// The modeless browser of every W8 spell, in the frame of the NPC browser: 30 sortable columns, the damage
// and duration columns ordered by value, and the spell editor on a double-clicked row.

#include "browsers/windows/DlgW8NPCList.h"

class CDlgW8SpellList : public CDlgW8NPCList {
public:
    explicit CDlgW8SpellList(wxWindow* parent = nullptr) : CDlgW8NPCList(parent) {}

protected:
    int Kind() const override;
    std::wstring ListNameSuffix() const override { return L"SpellList"; }
    std::vector<std::wstring> Headers() const override;
    std::vector<int> SortTypes() const override;
    std::vector<W8BrowserRow> BuildRows() const override;
    void InstallCompare() override;
    wxImageList* RowImages() override;
    int OpenerKey() const override;
    void OpenRecord(int index) override;
};
