#pragma once
// The NPC script commands that name an item or a fact (or any of them): one row per hit, and a double click
// opens the NPC editor at the script block of the hit.

#include "app/EntityKinds.h"
#include "ui/windows/DlgResizing.h"
#include "w8/npc/NpcScriptSearch.h"

#include <memory>
#include <vector>

class CExtListCtrl;
class CImageList;
class wxDataViewEvent;

class CDlgW8ViewEntitiesInNPCScripts : public CDlgResizing {
public:
    enum { kIdd = 254, kIdcList = 1290, kIdcClose = 2 };

    explicit CDlgW8ViewEntitiesInNPCScripts(wxWindow* parent = nullptr);
    ~CDlgW8ViewEntitiesInNPCScripts() override;
    // The searched entity (-1 for every one of the kind) and the hits, which the caller keeps.
    void SetSearch(int entity, EntityKind kind, const std::vector<NpcScriptUsage>* hits);
    CExtListCtrl* GetList() const { return m_pList; }
    // What a double click on a row does.
    void OpenRow(int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    void OnRowActivated(wxDataViewEvent& event);

    int m_nEntity = -1;
    EntityKind m_kind = kEntityItem;
    const std::vector<NpcScriptUsage>* m_pHits = nullptr;
    CExtListCtrl* m_pList = nullptr;
    std::unique_ptr<CImageList> m_pCommandIcons;
};
