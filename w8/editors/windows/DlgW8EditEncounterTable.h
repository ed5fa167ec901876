#pragma once
// The Durereda 8 Encounter Table Editor: one table at a time on an owned working copy (its name, nParam
// and monster entries with chance, level, extra value and behaviour script), the locations whose monster
// generators use it, and Apply storing the table whole, however its length changed. Entries are added
// (as copies, last), changed in their own dialog and deleted from the keyboard (Insert, Ctrl+E, Delete)
// or the list's context menu. Modeless from the main window (kept as "Game8EditEncounterTable") or modal
// for one table, optionally highlighting the entries of one monster.

#include "app/EntityKinds.h"
#include "w8/editors/W8EncounterEditController.h"
#include "w8/editors/windows/DlgW8ModifyEncounterTableEntry.h"
#include "w8/editors/windows/DlgW8RecordEditor.h"

#include <functional>
#include <string>
#include <vector>

class CGameData;
class CExtListCtrl;
class wxDataViewEvent;
class wxKeyEvent;

class CDlgW8EditEncounterTable : public CDlgW8RecordEditor<CW8EncounterEditController> {
public:
    enum {
        kIdd = 228,
        kIdcRecordId = 1159,
        kIdcCreateNew = 1184,
        kIdcRecreate = 1185,
        kIdcApply = 1222,
        kIdcDiscard = 1224,
        kIdcRename = 1228,
        kIdcPickId = 1231,
        kIdcName = 1322,
        kIdcEntries = 1445,
        kIdcUsage = 1852,
        kIdcIndexSelector = 1926, // kept hidden: the tables in index order
        kIdcSelector = 1927,
        kIdcNParam = 2104,
        kIdcModifyEntry = 32827,
        kIdcAddEntry = 32828,
        kIdcDeleteEntry = 32829,
    };

    struct Pickers {
        std::function<bool(wxWindow* parent, int& table, bool forNew)> table;
        w8pick::Number number;
        std::function<bool(wxWindow* parent, std::string& name, int maxLength)> name;
        // Runs the entry dialog on the working copy's entry; true with the values on OK.
        std::function<bool(wxWindow* parent, const CW8EncounterEditController& table, int entry,
                           W8EncounterEntryValues& values)>
            entry;
    };

    // highlightMonster: the monster whose entries are selected in the first table shown, or -1.
    explicit CDlgW8EditEncounterTable(wxWindow* parent = nullptr, int highlightMonster = -1);
    ~CDlgW8EditEncounterTable() override;

    void SetPickers(Pickers pickers);

    int GetEntityKind() const override { return kEntityEncounterTable; }
    void ShowLoadedRecord() override;

    // The entry commands on a row of the entry list (-1: none selected).
    void AddEntry(int row);
    void ModifyEntry(int row);
    void DeleteEntry(int row);
    int FirstSelectedEntryRow() const;
    CExtListCtrl* GetEntryList() const { return m_pEntries; }
    const std::vector<int>& GetUsageLevels() const { return m_usage; }
    // A key of the entry commands pressed while a list has the focus; true when it ran one.
    bool OnListKey(int keyCode, bool control);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnTyped(int id) override;
    bool OnButton(int id) override;
    bool PickSourceRecord(int& source, bool forNew) override;
    void PickRecordById() override;
    void RenameRecord() override;

private:
    int FillEntryRow(int row, int entry);
    void ShowUsage();
    void OnCharHook(wxKeyEvent& event);
    void OnEntryMenu(wxDataViewEvent& event);
    void OnListActivated(wxDataViewEvent& event);

    Pickers m_pickers;
    CExtListCtrl* m_pEntries = nullptr;
    CExtListCtrl* m_pUsage = nullptr;
    std::vector<int> m_usage;
    int m_nHighlightMonster = -1;
};

void RunW8EncounterTableEditorModal(int table, wxWindow* parent, int highlightMonster = -1);
CDlgW8EditEncounterTable* OpenW8EncounterTableEditor(wxWindow* parent);
