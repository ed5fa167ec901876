#pragma once
// The Durereda 8 Loot Editor: one loot table at a time on a working copy (its name, level sensor, the
// items and gold it generates, an uninterpreted parameter and up to 40 item entries), written back on
// Apply, with the monsters and NPCs that drop it and the location triggers and objects that hold it.
// Modeless from the main window (kept as "Game8EditLoot") or modal for one table from other windows,
// optionally with an item whose entries are selected.

#include "w8/editors/W8LootEditController.h"
#include "w8/editors/windows/DlgW8RecordEditor.h"

#include <functional>
#include <memory>
#include <string>

class CGameData;
class CExtListCtrl;
class wxDataViewEvent;
class wxKeyEvent;
class wxContextMenuEvent;
class CDlgW8ModifyLootItemEntry;

class CDlgW8EditLoot : public CDlgW8RecordEditor<CW8LootEditController> {
public:
    enum {
        kIdd = 211,
        kIdcItemCount = 1150,
        kIdcName = 1151,
        kIdcRecordId = 1159,
        kIdcCreateNew = 1184,
        kIdcRecreate = 1185,
        kIdcSelector = 1186,
        kIdcSortedSelector = 1187,
        kIdcApply = 1222,
        kIdcDiscard = 1224,
        kIdcRename = 1228,
        kIdcPickId = 1231,
        kIdcEntries = 1290,
        kIdcHolders = 1445,
        kIdcLocations = 1852,
        kIdcItemsGenerated = 1853,
        kIdcEditItemsGenerated = 1854,
        kIdcGoldGenerated = 1855,
        kIdcEditGoldGenerated = 1856,
        kIdcLevelSensor = 1878,
        kIdcParameter = 2107,
        kCmdModifyEntry = 32827,
        kCmdAddEntry = 32828,
        kCmdDeleteEntry = 32829,
    };

    struct Pickers {
        std::function<bool(wxWindow* parent, int& index, bool cloneTitle)> loot;
        w8pick::Number number;
        w8pick::Name name;
        // The entry dialog on an entry; true with the edited entry on OK.
        std::function<bool(CDlgW8ModifyLootItemEntry& dialog)> entry;
    };

    explicit CDlgW8EditLoot(wxWindow* parent = nullptr, int highlightItem = -1);
    ~CDlgW8EditLoot() override;

    void SetPickers(Pickers pickers);

    int GetEntityKind() const override { return kEntityLoot; }
    void ShowLoadedRecord() override;
    CExtListCtrl* GetEntriesList() const { return m_pEntries; }
    CExtListCtrl* GetLocationsList() const { return m_pLocations; }

    // The entry commands of the list's menu and keys.
    void AddEntry();
    void ModifyEntry();
    void DeleteEntries();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnTyped(int id) override;
    bool OnButton(int id) override;
    bool OnCheckBox(int id) override;
    bool PickSourceRecord(int& source, bool forNew) override;
    void PickRecordById() override;
    void RenameRecord() override;
    void OnApplyRefused() override;

private:
    void ShowEntries();
    void ShowDice();
    void EditDice(const RecordField& field);
    bool RunEntryDialog(W8LootEntry& entry);
    void OnEntryKey(wxKeyEvent& event);
    void OnEntriesMenu(wxContextMenuEvent& event);
    void OnListActivated(wxDataViewEvent& event);

    Pickers m_pickers;
    CExtListCtrl* m_pEntries = nullptr;
    CExtListCtrl* m_pHolders = nullptr;
    CExtListCtrl* m_pLocations = nullptr;
    int m_nHighlightItem = -1;
};

void RunW8LootEditorModal(int loot, wxWindow* parent, int highlightItem = -1);
CDlgW8EditLoot* OpenW8LootEditor(wxWindow* parent);
