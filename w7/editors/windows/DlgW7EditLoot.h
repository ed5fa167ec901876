#pragma once
// The W6/W7 Loot Editor: one loot record at a time on a working copy, written back on Apply. Each of the
// six (W6) or eight (W7) entry rows gives gold, an item range, a delayed advanced item or experience with
// its chance; the traps, their level and the chest guard the loot. Beside the record it lists what the
// loot contains, the monsters and incidents that hand it out and the map places where it lies. The rules
// live in CLootEditController; this window shows them and passes the user's edits on. It runs modeless from
// the main window (its position kept as "Game7EditLoot") or modal for one loot from the other editors.

#include "app/EntityKinds.h"
#include "ui/windows/DialogSources.h"
#include "ui/windows/DlgRecordEditor.h"
#include "w7/editors/LootEditController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;
class CRecordNameFiles;
class CExtListCtrl;
class CListComboCtrl;
class CImageList;
class wxCheckListBox;
class wxSpinEvent;
class wxFocusEvent;
class wxCommandEvent;
class wxActivateEvent;
class wxDataViewEvent;

class CDlgW7EditLoot : public CDlgRecordEditor<CLootEditController>, public CDialogSources {
public:
    static constexpr int kRows = 8;
    enum {
        kIdd = 164,
        kIdcTrapLevel = 1147,
        kIdcRecordId = 1159,
        kIdcContains = 1166,
        kIdcCreateNew = 1184,
        kIdcSelector = 1186,
        kIdcSortedSelector = 1187,
        kIdcApply = 1222,
        kIdcDiscard = 1224,
        kIdcRecreate = 1233,
        kIdcFirstKind = 1357,
        kIdcFirstChance = 1365,
        kIdcFirstChanceSpin = 1373,
        kIdcFirstExperience = 1413,
        kIdcFirstItemName = 1421, // then the pick button and the count, three ids a row
        kIdcUsers = 1445,
        kIdcPlaces = 1446,
        kIdcTraps = 1447,
        kIdcExplode = 1448,
        kIdcTrapLevelSpin = 1449,
        kIdcFirstPercent = 1800,
        kIdcFirstChanceLabel = 1808,
        kIdcEntry7Label = 1819,
        kIdcEntry8Label = 1820,
        kIdcTrapLevelLabel = 1830,
        kIdcChest = 1839,
        kIdcRename = 2721,
    };
    // The gold controls of a row: minimum 1381, 1386, 1390, ...; maximum 1382, 1388, 1392, ...
    static int MinimumId(int row) { return row == 0 ? 1381 : 1382 + 4 * row; }
    static int MaximumId(int row) { return row == 0 ? 1382 : 1384 + 4 * row; }
    static int MinimumLabelId(int row) { return row == 0 ? 1383 : 1381 + 4 * row; }
    static int MaximumLabelId(int row) { return row == 0 ? 1384 : 1383 + 4 * row; }
    static int ItemNameId(int row) { return kIdcFirstItemName + 3 * row; }
    static int ItemPickId(int row) { return kIdcFirstItemName + 3 * row + 1; }
    static int ItemCountId(int row) { return kIdcFirstItemName + 3 * row + 2; }

    // The user's choices that come from other dialogs; each defaults to the program's own picker.
    struct Pickers {
        // An entity of a kind; cloneTitle asks with "%s to clone".
        std::function<bool(wxWindow* parent, EntityKind kind, int& index, bool cloneTitle)> entity;
        // A new loot name of at most maxLength characters.
        std::function<bool(wxWindow* parent, std::wstring& name, int maxLength)> name;
    };

    explicit CDlgW7EditLoot(wxWindow* parent = nullptr);
    ~CDlgW7EditLoot() override;

    using CDialogSources::SetSources;
    // The store, vocabulary and user names; the application's when not set. Set before the window is made.
    void SetSources(CGameData* data, const CTextHelper* text, CRecordNameFiles* names);
    void SetPickers(Pickers pickers);

    int GetEntityKind() const override { return kEntityLoot; }
    bool SaveRecord() override;
    void ShowLoadedRecord() override;

    const CLootEditController* Controller() const { return m_pEdit.get(); }
    // One step of a spin button (delta +1 up, -1 down), as its click does.
    void Spin(int spinId, int delta);
    // An edit lost the focus: it shows what the controller kept.
    void LeaveEdit(int editId);
    // Double clicks on the rows of the lists.
    void OpenUserOfRow(int row);
    void OpenPlaceOfRow(int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool PickSourceRecord(int& source, bool forNew) override;
    void RenameRecord() override;

private:
    wxSizer* CreateTopPart();
    wxSizer* CreateEntryRows();
    wxSizer* CreateTrapPart();
    wxSizer* CreateListsPart();
    void CatchUpWithStore();

    void ShowRow(int row);
    // The chance edit and its spin button (which takes the row's range and the chance as its position).
    void ShowChance(int row, bool text = true);
    void ShowTrapLevel(bool text = true);
    void ShowRowVisibility(int row);
    void ShowTraps();
    void ShowLists();
    void ShowUsers();
    void ShowPlaces();

    bool OnButton(int id);
    bool OnNumberChanged(int id);
    bool OnRowChoice(int id);
    void PickItem(int row);
    void OnSpinEvent(wxSpinEvent& event);
    void OnEditKillFocus(wxFocusEvent& event);
    void OnTrapChecked(wxCommandEvent& event);
    void OnListActivated(wxDataViewEvent& event);
    void OnActivateWindow(wxActivateEvent& event);

    CRecordNameFiles* m_pNames = nullptr;
    Pickers m_pickers;
    CListComboCtrl* m_pContains = nullptr;
    CExtListCtrl* m_pUsers = nullptr;
    CExtListCtrl* m_pPlaces = nullptr;
    wxCheckListBox* m_pTraps = nullptr;
    std::unique_ptr<CImageList> m_pUserImages;
    std::vector<LootPlace> m_places;
};

// The loot editor run modally on one loot (the opener of the loot editor).
void RunLootEditorModal(int loot, wxWindow* parent);
// The loot editor opened modeless on loot 0, as the main window's loot command does; null when the window
// could not be made. The window deletes itself when closed.
CDlgW7EditLoot* OpenLootEditor(wxWindow* parent);
