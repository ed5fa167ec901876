#pragma once
// The W6/W7 Incident Editor: one incident (an NPC encounter) at a time on a working copy, written back on
// Apply, and the script blocks its twenty script slots run. Edits of script commands (the command dialog,
// moving commands, clearing a block) reach the store at once. The rules live in CIncidentEditController;
// this window shows them and passes the user's edits on. It runs modeless from the main window (its
// position kept as "Game7EditIncident") or modal for one incident, optionally opening on one script command.

#include "app/EntityKinds.h"
#include "ui/windows/DialogSources.h"
#include "ui/windows/DlgRecordEditor.h"
#include "w7/editors/IncidentEditController.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;
class CExtListCtrl;
class CListComboCtrl;
class CToolTipCtrlExt;
class wxStaticBitmap;
class wxSpinEvent;
class wxDataViewEvent;
class wxActivateEvent;

class CDlgW7EditIncident : public CDlgRecordEditor<CIncidentEditController>, public CDialogSources {
public:
    enum {
        kIdd = 200,
        kIdcMonster = 1147,
        kIdcWanted1 = 1148,
        kIdcWanted2 = 1149,
        kIdcRecordId = 1159,
        kIdcLootEntries = 1166,
        kIdcSound = 1172,
        kIdcPicture = 1174,
        kIdcBuy = 1175,
        kIdcWanderNpc = 1176,
        kIdcSell = 1177,
        kIdcLevel = 1178,
        kIdcMoney = 1108,
        kIdcBt88 = 1107,
        kIdcBt8A = 1110,
        kIdcSelector = 1218,
        kIdcSortedSelector = 1219,
        kIdcApply = 1222,
        kIdcPickMonster = 1223,
        kIdcDiscard = 1224,
        kIdcOpenMonster = 1225,
        kIdcPickWanted1 = 1226,
        kIdcPickWanted2 = 1227,
        kIdcMoveUp = 1229,
        kIdcMoveDown = 1230,
        kIdcBuyButton = 1231,
        kIdcWanderNpcButton = 1232,
        kIdcSellButton = 1233,
        kIdcLevelButton = 1234,
        kIdcHelp = 1235,
        kIdcName = 1322,
        kIdcSlots = 1445,
        kIdcCommands = 1446,
        kIdcAlliance = 1454,
        kIdcOpenLoot = 1560,
        kIdcLootName = 1561,
        kIdcPickLoot = 1562,
        kIdcNoCharm = 1567,
        kIdcNoMindread = 1568,
        kIdcFirstStartOrder = 1656, // 1656, 1658, ..., 1670; each spin one above
        kIdcPictureView = 1719,
        kIdcPictureSpin = 1721,
        kIdcReactions = 1737,
        kIdcPlaySound = 1760,
        kIdcSoundSpin = 1799,
        kIdcNoTrade = 1932,
        kIdcSpellTextsLabel = 2142,
        kIdcOtherIncidents = 2978,
        kIdcRename = 2721,
        kIdcCreateNew = 1184,
        kIdcRecreate = 1236,
        // The slot list's menu.
        kIdmModify = 32900,
        kIdmFirstUnused = 32901,
        kIdmClearBlock = 32902,
    };
    static int StartOrderId(int n) { return kIdcFirstStartOrder + 2 * n; }
    static int StartOrderSpinId(int n) { return kIdcFirstStartOrder + 2 * n + 1; }
    // The five text rows: label box, text box and pick button.
    static constexpr int kTextRows = 5;
    static constexpr std::array<int, kTextRows> kTextLabelIds = {2132, 2134, 2136, 2138, 2140};
    static constexpr std::array<int, kTextRows> kTextIds = {1636, 1643, 1647, 1651, 1655};
    static constexpr std::array<int, kTextRows> kTextPickIds = {2133, 2135, 2137, 2139, 2141};

    // The user's choices that come from other dialogs; each defaults to the program's own.
    struct Pickers {
        std::function<bool(wxWindow* parent, EntityKind kind, int& index, bool cloneTitle)> entity;
        std::function<bool(wxWindow* parent, std::string& name, int maxLength)> name;
        std::function<bool(wxWindow* parent, int& value, int minimum, int maximum)> number;
        // A text code; single: the field names one string.
        std::function<bool(wxWindow* parent, std::uint16_t& code, bool single)> text;
        // The script command dialog on a command; true after OK with the command changed in place.
        std::function<bool(wxWindow* parent, ScriptCommand& command)> command;
        // The reaction dialog on the six bytes of one reaction; true after OK.
        std::function<bool(wxWindow* parent, std::vector<std::uint8_t>& action)> action;
    };

    explicit CDlgW7EditIncident(wxWindow* parent = nullptr);
    ~CDlgW7EditIncident() override;

    void SetPickers(Pickers pickers);
    // A ScriptCommandRef (block * 8 + position) to show, with its command dialog, when the editor opens.
    void SetStartCommand(int ref);

    int GetEntityKind() const override { return kEntityIncident; }

    const CIncidentEditController* Controller() const { return m_pEdit.get(); }
    // The script slot row shown, -1 none; selecting a row shows its block as a click does.
    int GetShownSlot() const;
    void SelectSlot(int slot);
    // One click of a spin button's up (true) or down arrow.
    void Spin(int spinId, bool up);
    // Double clicks on the rows of the lists.
    void ActivateRow(int listId, int row) override;
    // A right double-click on a command row: follows a jump, or goes back after a return.
    void FollowCommandAt(int row);
    // The slot list's menu commands on the selected row.
    void RunSlotMenuCommand(int command);
    // The picture number last drawn (-1 none).
    int GetShownPicture() const { return m_nShownPicture; }
    CToolTipCtrlExt* GetTips() const { return m_pTips.get(); }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void OnDestroy() override;
    bool PickSourceRecord(int& source, bool forNew) override;
    bool RecreateRecordFrom(int source) override;
    void ShowLoadedRecord() override;
    void OnRecordShown() override;
    // The selectors show the incidents' names as the other lists do.
    std::wstring SelectorText(int record, const std::wstring& name) const override;
    void RenameRecord() override;

private:
    wxSizer* CreateRecordPart();
    wxSizer* CreateTextPart();
    wxSizer* CreateScriptPart();
    void ShowNumbers();
    void ShowSpinButtons();
    void ShowNames();
    void ShowTexts();
    void ShowFlags();
    void ShowLoot();
    void ShowReactions();
    void ShowPicture();
    void ShowSlotRow(int slot);
    void ShowBlock();
    void ShowCommandRow(int block, int position);

    bool OnButton(int id);
    void OnNumberChanged(int id);
    void EditNumber(IncidentNumber number, int low, int high);
    void PickEntity(EntityKind kind, const W7Field& field);
    void PickText(int row);
    void EditSlot();
    void EditCommand();
    void MoveCommand(bool up);
    void Rename();
    void CatchUpWithStore();
    void OnSpinEvent(wxSpinEvent& event);
    void OnSlotSelected(wxDataViewEvent& event);
    void OnSlotMenu(wxDataViewEvent& event);
    void OnActivateWindow(wxActivateEvent& event);

    Pickers m_pickers;
    std::unique_ptr<CToolTipCtrlExt> m_pTips;
    CExtListCtrl* m_pSlots = nullptr;
    CExtListCtrl* m_pCommands = nullptr;
    CExtListCtrl* m_pReactions = nullptr;
    CListComboCtrl* m_pLoot = nullptr;
    wxStaticBitmap* m_pPicture = nullptr;
    int m_nShownPicture = -1;
    // The slot row whose block the command list shows.
    int m_nBlockSlot = -1;
    int m_nPendingCommand = -1;
    bool m_bPending = false;
    bool m_bOpenPending = false;
};

// The incident editor run modally on one incident, optionally on one script command (-1 none).
void RunIncidentEditorModal(int incident, wxWindow* parent, int startCommand = -1);
// The incident editor opened modeless on incident 0, as the main window's command does; null when the
// window could not be made. The window deletes itself when closed.
CDlgW7EditIncident* OpenIncidentEditor(wxWindow* parent);
