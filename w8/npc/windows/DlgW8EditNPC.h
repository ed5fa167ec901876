#pragma once
// The Durereda 8 NPC Editor: one NPC at a time on seven tab pages (general parameters, RPC parameters,
// RPC spells, trader parameters and the NPC's three scripts), the NPCs listed through a filter kept by
// modeless windows, Apply into the store, Discard, Create New and Recreate From a template NPC. Modeless
// from the main window (kept as "Game8EditNPC") or modal on one NPC at a given tab from other windows.

#include "app/EntityKinds.h"
#include "ui/windows/DialogSources.h"
#include "ui/windows/DlgSimpleEditor.h"
#include "w8/npc/NpcEditController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;
class CNpcPage;
class CImageList;
class wxNotebook;
class wxBookCtrlEvent;
class CDlgW8ModifyNPCTraderItemEntry;

// The dialogs the editor and its pages open; tests give their own.
struct NpcEditorPickers {
    // The entity picker on a kind; true with the chosen index (-1 for "None") on OK. titleId, when not 0,
    // is a format taking the kind's name for the caption.
    std::function<bool(wxWindow* parent, EntityKind kind, bool allowNone, int& index, unsigned titleId)>
        entity;
    // Item pickers that offer only what a slot takes.
    std::function<bool(wxWindow* parent, int& item, const std::function<bool(int item)>& offered)> slotItem;
    std::function<bool(wxWindow* parent, int& value, int minimum, int maximum, unsigned captionId)> number;
    std::function<bool(wxWindow* parent, std::wstring& name, int maxLength, const std::wstring& caption)>
        name;
    std::function<bool(CDlgW8ModifyNPCTraderItemEntry& dialog)> stockEntry;
    // A named position point of a location, starting at the given level and name.
    std::function<bool(wxWindow* parent, int& level, std::string& pointName)> namedPoint;
};

class CDlgW8EditNPC : public CDlgSimpleEditor, public CDialogSources {
public:
    enum {
        kIdd = 215,
        kIdcRecordId = 1159,
        kIdcCreateNew = 1184,
        kIdcRecreate = 1185,
        kIdcApply = 1222,
        kIdcDiscard = 1224,
        kIdcPickId = 1231,
        kIdcSelector = 1622,
        kIdcSortedSelector = 1623,
        kIdcFilter = 1884,
        kIdcTabs = 1950,
    };
    enum Tab : int {
        kTabGeneral = 0,
        kTabRpc,
        kTabSpells,
        kTabTrader,
        kTabNpcScript,
        kTabRpcScript,
        kTabVocScript,
        kTabCount
    };

    // initialTab and tabValue: the tab shown first and what its page selects there (-1 nothing).
    explicit CDlgW8EditNPC(wxWindow* parent = nullptr, int initialTab = 0, int tabValue = -1);
    ~CDlgW8EditNPC() override;

    using CDialogSources::SetSources;
    // The store, its vocabulary and the script files the scripts pages read (the store's own when they
    // load nothing). Set before the window is made.
    void SetSources(CGameData* data, const CTextHelper* text, NpcScriptFiles files);
    void SetPickers(NpcEditorPickers pickers);
    const NpcEditorPickers& Pickers() const { return m_pickers; }

    int GetEntityKind() const override { return kEntityNpc; }
    void LoadRecord(bool reload) override;
    bool SaveRecord() override;
    bool CanClose() override;

    NpcEditController* GetController() const { return m_pEdit.get(); }
    CGameData* Data() const { return m_pData; }
    const CTextHelper& Text() const;
    CNpcPage* GetPage(int tab) const;
    wxNotebook* GetTabs() const { return m_pTabs; }
    // A page changed the working copy: the window follows the controller's modified flag.
    void Touch();
    // Shows the page of the tab (refreshing it when it is stale).
    void ShowTab(int tab);
    // The NPC combos again for the current filter, selecting the shown NPC when it passes.
    void FillSelectors();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnDestroy() override;
    void OnModifiedChanged(bool modified) override;

private:
    bool Editable() const { return m_pEdit && m_pEdit->IsUsable(); }
    void SelectFromCombo(int comboId);
    void SelectInCombos(int npc);
    void ChangeFilter();
    void PickById();
    void CreateOrRecreate(bool create);
    void DiscardAll();
    // Asks string 577 about changed scripts: false on Cancel or a failed save.
    bool AskAboutScripts();
    void OnTabChanged(wxBookCtrlEvent& event);

    NpcScriptFiles m_files;
    NpcEditorPickers m_pickers;
    std::unique_ptr<NpcEditController> m_pEdit;
    wxNotebook* m_pTabs = nullptr;
    std::unique_ptr<CImageList> m_pTabImages;
    std::vector<CNpcPage*> m_pages;
    int m_nInitialTab = 0;
    int m_nTabValue = -1;
};

// Modal on one NPC, showing the tab (0 when out of range) with the value its page selects.
void RunW8NpcEditorModal(int npc, wxWindow* parent, int tab = 0, int tabValue = -1);
CDlgW8EditNPC* OpenW8NpcEditor(wxWindow* parent);
