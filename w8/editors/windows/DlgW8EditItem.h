#pragma once
// The Durereda 8 Item Editor: one item record at a time on a working copy, written back on Apply, with a
// turning preview of the item's 3D model. The rules live in CW8ItemEditController; this window shows
// them and passes the user's edits on. It runs modeless from the main window (one of the open windows,
// its position kept as "Game8EditItem") or modal for one item from the usage lists and other editors.

#include "app/EntityKinds.h"
#include "w8/editors/W8ItemEditController.h"
#include "w8/editors/windows/DlgW8RecordEditor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;
class CImageHolder;
class CExtListCtrl;
class CRenderWindow;
class CToolTipCtrlExt;
class wxCheckListBox;
class wxSizer;
class wxSpinEvent;
class wxCommandEvent;
class wxDataViewEvent;

class CDlgW8EditItem : public CDlgW8RecordEditor<CW8ItemEditController> {
public:
    enum {
        kIdd = 210,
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
        kIdcAttribute1Value = 1069,
        kIdcAttribute2Value = 1070,
        kIdcSkill1Value = 1071,
        kIdcSkill2Value = 1072,
        kIdcAttributeBonusValue = 1073,
        kIdcUnidentifiedName = 1074,
        kIdcBonusSwings = 1075,
        kIdcSkillBonusValue = 1076,
        kIdcCraftSkillValue = 1077,
        kIdcCurio = 1078,
        kIdcCurioText = 1079,
        kIdcRegenStamina = 1080,
        kIdcRegenMana = 1081,
        kIdcAttackModes = 1093,
        kIdcUsageSound = 1094,
        kIdcChargesLabel = 1095,
        kIdcMissile = 1096,
        kIdcInitiative = 1097,
        kIdcCharges = 1098,
        kIdcMaxPerSlot = 1099,
        kIdcDescription = 1148,
        kIdcRecordId = 1159,
        kIdcSourceItemId = 1161,
        kIdcUsage = 1166,
        kIdcHolders = 1167,
        kIdcCreateNew = 1184,
        kIdcRecreate = 1185,
        kIdcEditDamage = 1222,
        kIdcEditPrice = 1223,
        kIdcEditWeight = 1224,
        kIdcEditResistances = 1225,
        kIdcEditCharges = 1226,
        kIdcEditAttackModes = 1227,
        kIdcRename = 1228,
        kIdcChangeImage = 1229,
        kIdcEditEffects = 1230,
        kIdcPickSpell = 1231,
        kIdcSwap = 1232,
        kIdcPickAppearance = 1233,
        kIdcApply = 1234,
        kIdcDiscard = 1235,
        kIdcEditMaxPerSlot = 1236,
        kIdcEditSourceItemId = 1237,
        kIdcEditModel = 1238,
        kIdcPickUsageSound = 1239,
        kIdcPickMissile = 1240,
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
        kIdcAttribute1Spin = 1308,
        kIdcRegenStaminaSpin = 1309,
        kIdcRegenManaSpin = 1310,
        kIdcAttribute2Spin = 1311,
        kIdcSkill1Spin = 1312,
        kIdcArmorClassSpin = 1313,
        kIdcCursed = 1314,
        kIdcSkill2Spin = 1315,
        kIdcType = 1316,
        kIdcReturns = 1317,
        kIdcHands = 1318,
        kIdcHandSlot = 1319,
        kIdcCritical = 1320,
        kIdcArmorWeightClass = 1321,
        kIdcName = 1322,
        kIdcPicture = 1323,
        kIdcAttribute1 = 1324,
        kIdcAttribute2 = 1325,
        kIdcSkill1 = 1326,
        kIdcSkill2 = 1327,
        kIdcAttributeBonus = 1328,
        kIdcAttributeBonusSpin = 1329,
        kIdcBonusSwingsSpin = 1330,
        kIdcCurioSpin = 1331,
        kIdcSkillBonus = 1332,
        kIdcSkillBonusSpin = 1333,
        kIdcCraftSkill = 1334,
        kIdcCraftSkillSpin = 1335,
        kIdcUsageSkill = 1336,
        kIdcPersists = 1337,
        kIdcArmorMatter = 1339,
        kIdcWeaponMatter = 1340,
        kIdcSpellUsageType = 1342,
        kIdcChargesType = 1343,
        kIdcRegenHp = 1855,
        kIdcRegenHpSpin = 1856,
        kIdcAppearance = 1857,
        kIdcArmorMatterLabel = 1918,
        kIdcWeaponMatterLabel = 1919,
        kIdcCraftItem1 = 1934,
        kIdcPickCraftItem1 = 1935,
        kIdcCraftItem2 = 1936,
        kIdcPickCraftItem2 = 1937,
        kIdcModelName = 1938,
        kIdcPickModel = 1939,
        kIdcPlaySound = 1988,
        kIdcOpenMissile = 1989,
        kIdcImportImage = 1990,
        kIdcSelector = 1991,
        kIdcSortedSelector = 1992,
        kIdcInitiativeIcon = 2054,
        kIdcBonusSwingsIcon = 2055,
        kIdcResistancesIcon = 2056,
        kIdcRegenHpIcon = 2057,
        kIdcRegenStaminaIcon = 2058,
        kIdcRegenManaIcon = 2059,
        kIdcDamageIcon = 2060,
        kIdcItemInNpcScripts = 2062,
        kIdcAllItemsInNpcScripts = 2063,
        kIdcArmorClassIcon = 2065,
        kIdcNeedIdentify = 2066,
        kIdcPreview = 2075,
        kIdcModelHelp = 2096,
        kIdcDamageHelp = 2097,
        kIdcRegenHpLabel = 2111,
        kIdcRegenStaminaLabel = 2112,
        kIdcRegenManaLabel = 2113,
    };

    // The user's choices that come from other dialogs; each defaults to the program's own picker.
    struct Pickers {
        w8pick::Entity entity;
        w8pick::Resource resource;
        w8pick::Number number;
        w8pick::Name name;
        // A picture of the item picture list.
        std::function<bool(wxWindow* parent, int& picture)> picture;
    };

    explicit CDlgW8EditItem(wxWindow* parent = nullptr);
    ~CDlgW8EditItem() override;

    void SetPickers(Pickers pickers);

    int GetEntityKind() const override { return kEntityItem; }
    void ShowLoadedRecord() override;

    CRenderWindow* GetRenderWindow() const { return m_pRender.get(); }
    // One step of a spin button (delta +1 up, -1 down), as its click does.
    void Spin(int spinId, int delta);
    // The render window's owner callback: kNoticeRebuild (the device was made again) shows the model again.
    void OnRenderWindowEvent(int code);
    // Double click on a row of the usage (1166) or holders (1167) list.
    void OpenRowOf(int listId, int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    // Enter in the search box runs Find.
    void OnOK() override;
    bool PickSourceRecord(int& source, bool forNew) override;
    void PickRecordById() override;
    void RenameRecord() override;

private:
    const std::uint8_t* Record() const { return m_pEdit->GetWorkingCopy().data(); }

    // Building.
    wxSizer* CreateLeftColumn();
    wxSizer* CreateMiddleColumn();
    wxSizer* CreateRightColumn();
    void FillLists();
    void CreatePreview();

    // Showing.
    void ShowTypeDependentControls();
    void ShowImageAndModel();
    void ShowNumbers();
    void ShowRows();
    void ShowCrafting();
    void ShowCharges();
    void ShowCurioText();
    void ShowEffects();
    void ShowLinks();
    void ShowUsage();

    // Commands.
    bool OnButton(int id) override;
    bool OnCheckBox(int id) override;
    bool OnChoice(int id) override;
    bool OnTyped(int id) override;
    void OnRowTyped(int id);
    void Swap();
    void EditSourceItemId();
    void EditNumber(W8ItemNumber number);
    void EditDamage();
    void EditCharges();
    void EditResistances();
    void EditAttackModes();
    void EditEffects();
    void PickSpell();
    void PickImage();
    void ImportImage();
    void StoreImageName(const std::wstring& name);
    void PickModel();
    void PickAppearance();
    void EditModel();
    void PickUsageSound();
    void PickMissile();
    void PickCraftItem(int slot);
    void ShowModelHelp();
    void OnSpinEvent(wxSpinEvent& event);
    void OnCheckList(wxCommandEvent& event);
    void OnListActivated(wxDataViewEvent& event);

    Pickers m_pickers;
    std::unique_ptr<CRenderWindow> m_pRender;
    std::unique_ptr<CToolTipCtrlExt> m_pToolTips;
    wxWindow* m_pPreviewPlaceholder = nullptr;
    CImageHolder* m_pPicture = nullptr;
    wxCheckListBox* m_pRaces = nullptr;
    wxCheckListBox* m_pProfessions = nullptr;
    CExtListCtrl* m_pUsage = nullptr;
    CExtListCtrl* m_pHolders = nullptr;
    wxWindow* m_pEffects = nullptr;
    std::vector<W8ItemUsage> m_usage;
    // Set while the editor itself rewrites the row values, so their change notices are not edits.
    bool m_bRefreshing = false;
};

// The item editor run modally on one item (the opener other windows use).
void RunW8ItemEditorModal(int item, wxWindow* parent);
// The item editor opened modeless on item 0, as the main window's command does; null when the window
// could not be made. The window deletes itself when closed.
CDlgW8EditItem* OpenW8ItemEditor(wxWindow* parent);
