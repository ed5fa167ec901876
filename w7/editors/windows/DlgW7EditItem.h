#pragma once
// The W6/W7 Item Editor: one item record at a time on a working copy, written back on Apply. The same
// window serves both games; controls of the other game are hidden. The record and its rules live in
// CItemEditController; this window shows them and passes the user's edits on. It runs modeless from the main
// window (one of the open windows, its position kept as "Game7EditItem") or modal for one item from the usage
// lists and the other editors. Beside the record's own fields it sets the weapon skill of the item's
// picture in the game programs' tables, swaps two items together with their scenario references, and
// shows a readable item's text in the game font.

#include "app/EntityKinds.h"
#include "app/GameConstants.h"
#include "ui/windows/DialogSources.h"
#include "ui/windows/DlgRecordEditor.h"
#include "w7/editors/ItemEditController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;
class CImageHolder;
class CImageViewer;
class CToolTipCtrlExt;
class wxCheckListBox;
class wxListBox;
class wxSizer;
class wxSpinEvent;
class wxKeyEvent;
class wxMouseEvent;
class wxCommandEvent;

class CDlgW7EditItem : public CDlgRecordEditor<CItemEditController>, public CDialogSources {
public:
    enum {
        kIdd = 102,
        kIdcNameMask = 1000,
        kIdcFind = 1004,
        kIdcFindNext = 1031,
        kIdcFindPrev = 1032,
        kIdcResistances = 1054,
        kIdcEffects = 1057,
        kIdcDamage = 1063,
        kIdcPrice = 1064,
        kIdcSpell = 1065,
        kIdcWeight = 1066,
        kIdcToHit = 1067,
        kIdcArmorClass = 1068,
        kIdcBt3E = 1070,
        kIdcCurio = 1071,
        kIdcCurioText = 1072,
        kIdcPictureName = 1074,
        kIdcRegen = 1079,
        kIdcAttackModes = 1093,
        kIdcQuantityLabel = 1095,
        kIdcInitiative = 1097,
        kIdcQuantity = 1098,
        kIdcReloadCount = 1099,
        kIdcHelpPoison = 1138,
        kIdcHelpQuantity = 1139,
        kIdcHelpInitiative = 1140,
        kIdcHelpSlays = 1141,
        kIdcHelpSkill = 1142,
        kIdcTextStrings = 1148,
        kIdcTextLabel = 1149,
        kIdcTextView = 1154,
        kIdcShowText = 1155,
        kIdcSkill = 1157,
        kIdcRecordId = 1159,
        kIdcUsedInLoot = 1166,
        kIdcCreateNew = 1184,
        kIdcEditDamage = 1222,
        kIdcEditPrice = 1223,
        kIdcEditWeight = 1224,
        kIdcEditResistances = 1225,
        kIdcEditQuantity = 1226,
        kIdcEditAttackModes = 1227,
        kIdcRename = 1228,
        kIdcChangePicture = 1229,
        kIdcChangeEffects = 1230,
        kIdcPickSpell = 1231,
        kIdcPickSkill = 1232,
        kIdcRecreate = 1233,
        kIdcApply = 1234,
        kIdcDiscard = 1235,
        kIdcEditReload = 1236,
        kIdcSwap = 1237,
        kIdcEditSpecialPower = 1238,
        kIdcPickId = 1241,
        kIdcPrevious = 1242,
        kIdcNext = 1243,
        kIdcRaces = 1296,
        kIdcProfessions = 1298,
        kIdcMale = 1300,
        kIdcFemale = 1301,
        kIdcSlays = 1302,
        kIdcRange = 1303,
        kIdcToHitSpin = 1304,
        kIdcInitiativeSpin = 1305,
        kIdcInventoryAction = 1307,
        kIdcRegenSpin = 1308,
        kIdcArmorClassSpin = 1313,
        kIdcCursed = 1314,
        kIdcSpecialPower = 1315,
        kIdcType = 1316,
        kIdcCurioSpin = 1317,
        kIdcHands = 1318,
        kIdcHandLetters = 1319,
        kIdcSpecialUsage = 1320,
        kIdcName = 1322,
        kIdcIcon = 1323,
        kIdcCritical = 1931,
        kIdcReloadable = 1932,
        kIdcCannotBeStolen = 1933,
        kIdcSelector = 1991,
        kIdcSortedSelector = 1992,
        kIdcNeedIdentify = 2066,
        kIdcSpecialPowerLabel = 2112,
        kIdcPickText = 2124,
        kIdcViewUsage = 2183,
        kIdcViewUnused = 2184,
        kIdcHelpEffects = 3232,
    };

    // The user's choices that come from other dialogs. Each defaults to the program's own picker; tests
    // and callers may put their own in place.
    struct Pickers {
        // An entity of a kind; cloneTitle asks with "%s to clone".
        std::function<bool(wxWindow* parent, EntityKind kind, int& index, bool cloneTitle)> entity;
        // A skill out of the given ones; true only for a different skill.
        std::function<bool(wxWindow* parent, int& skill, const std::vector<int>& skills)> skill;
        // A new stored name of at most maxLength characters.
        std::function<bool(wxWindow* parent, std::string& name, int maxLength)> name;
        // A picture index of the item picture list.
        std::function<bool(wxWindow* parent, int& picture)> picture;
        // A whole number within bounds (the number dialog); captionId 0 keeps its caption.
        std::function<bool(wxWindow* parent, int& value, int minimum, int maximum, unsigned captionId)>
            number;
        // A weight in tenths of a pound within bounds, typed in pounds with one decimal.
        std::function<bool(wxWindow* parent, int& tenths, int minimum, int maximum)> weight;
    };

    explicit CDlgW7EditItem(wxWindow* parent = nullptr);
    ~CDlgW7EditItem() override;

    void SetPickers(Pickers pickers);

    int GetEntityKind() const override { return kEntityItem; }
    void ShowLoadedRecord() override;

    bool IsTextPanelShown() const { return m_bTextPanel; }
    CToolTipCtrlExt* GetToolTips() const { return m_pToolTips.get(); }
    // One step of a spin button (delta +1 up, -1 down), as its click does.
    void Spin(int spinId, int delta);
    // Double click on an entry of the "Used in loot" list.
    void OpenLootOfRow(int row);
    bool IsLootOpenerOffered() const;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // Enter in the name mask runs Find; elsewhere it does nothing.
    void OnOK() override;
    void OnDestroy() override;
    bool PickSourceRecord(int& source, bool forNew) override;
    void RenameRecord() override;
    void PickRecordById() override;

private:
    GameKind Game() const;
    bool IsW6() const;
    const CTextHelper* Text() const { return m_pText; }
    const std::uint8_t* Record() const;

    // Building.
    wxSizer* CreateTopPart();
    wxSizer* CreateFieldsPart();
    wxSizer* CreateListsPart();
    wxSizer* CreateTextPanel();
    void FillLists();
    // Editors opened from this window's views (or other windows) may have changed, added or swapped items:
    // the selectors take the stored names, and an unmodified record is shown as stored, so a later Apply
    // never writes back an older copy.
    void CatchUpWithStore();
    void OnActivateWindow(wxActivateEvent& event);
    void RegisterHelpTips();
    void HideOtherGameControls();

    // Showing.
    void ShowNumberFields();
    void ShowWeaponPart();
    void ShowQuantity();
    void ShowCurioText();
    void ShowHands();
    void ShowEffects();
    void ShowUsedInLoot();
    void ShowTextPanel();
    void ShowPrice();
    void ShowTexts();

    // Commands: a table of buttons, the check boxes and the choices.
    bool OnButton(int id);
    bool OnCheckBox(int id);
    bool OnChoice(int id);
    void Swap();
    void PickSkill();
    void PickSpell();
    void PickPicture();
    void PickText();
    void EditNumber(ItemNumber number);
    void EditDice(const W7Field& field);
    void EditResistances();
    void EditSpecialPower();
    void EditAttackModes();
    void EditEffects();
    void ViewUsage();
    void ViewUnused();
    void OnCheckList(wxCommandEvent& event);
    void OnLootDoubleClick(wxCommandEvent& event);
    void OnSpinEvent(wxSpinEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnIconClick(wxMouseEvent& event);

    Pickers m_pickers;
    bool m_bTextPanel = false;
    std::unique_ptr<CToolTipCtrlExt> m_pToolTips;
    CImageHolder* m_pIcon = nullptr;
    CImageViewer* m_pTextView = nullptr;
    wxCheckListBox* m_pRaces = nullptr;
    wxCheckListBox* m_pProfessions = nullptr;
    wxListBox* m_pLoot = nullptr;
    wxWindow* m_pEffects = nullptr;
    wxSizer* m_pTextPanel = nullptr;
    wxSizer* m_pMainRow = nullptr;
};

// The item editor run modally on one item (the opener of the item editor).
void RunItemEditorModal(int item, wxWindow* parent);
// The item editor opened modeless on item 0, as the main window's item command does; null when the window
// could not be made. The window deletes itself when closed.
CDlgW7EditItem* OpenItemEditor(wxWindow* parent);
