#pragma once
// The Durereda 8 Monster Editor: one monster record at a time on a working copy, written back on Apply,
// with its combat pages (defence, three attacks, special attack, spells, combat behaviour), its general
// pages (general values, loot, uninterpreted parameters) and a preview of the monster's model. The rules
// live in CW8MonsterEditController; this window shows them and passes the user's edits on. It runs
// modeless from the main window (its position kept as "Game8EditMonster") or modal on one monster from
// other editors, then optionally selecting the loot entries of one item or loot table.

#include "app/EntityKinds.h"
#include "w8/editors/W8MonsterEditController.h"
#include "w8/editors/windows/DlgW8RecordEditor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;
class CExtListCtrl;
class CRenderWindow;
class CToolTipCtrlExt;
class wxNotebook;
class wxBookCtrlEvent;
class wxDataViewEvent;
class wxSizer;
class wxWindow;

class CDlgW8EditMonster : public CDlgW8RecordEditor<CW8MonsterEditController> {
public:
    enum {
        kIdd = 212,
        kIdcNameMask = 1000,
        kIdcFind = 1004,
        kIdcFindNext = 1031,
        kIdcFindPrev = 1032,
        kIdcAnti = 1068,
        kIdcCompanion1 = 1070,
        kIdcCompanion2 = 1071,
        kIdcStaminaRegen = 1080,
        kIdcAppearance = 1098,
        kIdcExperience = 1101,
        kIdcHostility = 1102,
        kIdcStamina = 1153,
        kIdcHitPoints = 1109,
        kIdcFleeChance = 1116,
        kIdcDamage1 = 1117,
        kIdcAttacksPerRound = 1118,
        kIdcBodyPart1 = 1119,
        kIdcBodyPart2 = 1120,
        kIdcDamage2 = 1122,
        kIdcSwingsPerAttack = 1123,
        kIdcDamage3 = 1124,
        kIdcInitiative = 1125,
        kIdcNotes1 = 1126,
        kIdcNotes2 = 1127,
        kIdcNotes3 = 1128,
        kIdcBodyPart3 = 1129,
        kIdcBodyPart4 = 1130,
        kIdcBodyPart5 = 1131,
        kIdcCastChance = 1132,
        kIdcGpDrop = 1133,
        kIdcDamageResistance = 1134,
        kIdcSpecialChance = 1135,
        kIdcSpecialEffects = 1136,
        kIdcCastingPower = 1137,
        kIdcSpecialCooldown = 1138,
        kIdcMoveRange = 1139,
        kIdcAttackText1 = 1142,
        kIdcAttackText2 = 1143,
        kIdcAttackText3 = 1144,
        kIdcRating1 = 1149,
        kIdcRating2 = 1150,
        kIdcRating3 = 1151,
        kIdcCompanionChance1 = 1154,
        kIdcCamouflage = 1155,
        kIdcLevel1 = 1156,
        kIdcName2 = 1157,
        kIdcCompanionChance2 = 1158,
        kIdcRecordId = 1159,
        kIdcEffects1 = 1160,
        kIdcEffects2 = 1161,
        kIdcEffects3 = 1162,
        kIdcLevel2 = 1163,
        kIdcLevel3 = 1164,
        kIdcLevel4 = 1165,
        kIdcLoot = 1166,
        kIdcAttribute1 = 1167,
        kIdcAttribute2 = 1168,
        kIdcAttribute3 = 1169,
        kIdcAttribute4 = 1170,
        kIdcName3 = 1171,
        kIdcName4 = 1173,
        kIdcAttribute5 = 1174,
        kIdcEvasion = 1177,
        kIdcCreateNew = 1184,
        kIdcRecreate = 1185,
        kIdcApply = 1222,
        kIdcChangeSpells = 1223,
        kIdcDiscard = 1224,
        kIdcEditAppearance = 1226,
        kIdcPickCompanion1 = 1227,
        kIdcPickCompanion2 = 1228,
        kIdcOpenCompanion1 = 1229,
        kIdcOpenCompanion2 = 1230,
        kIdcFindById = 1231,
        kIdcEditBodyParts = 1233,
        kIdcEditModel = 1238,
        kIdcResistances = 1259,
        kIdcName1 = 1322,
        kIdcSpells = 1446,
        kIdcRename1 = 1449,
        kIdcRename2 = 1450,
        kIdcRename3 = 1451,
        kIdcRename4 = 1452,
        kIdcType = 1453,
        kIdcFaction = 1454,
        kIdcEditHitPoints = 1455,
        kIdcEditStamina = 1456,
        kIdcEditExperience = 1457,
        kIdcSex = 1468,
        kIdcRange1 = 1471,
        kIdcRange2 = 1472,
        kIdcRange3 = 1473,
        kIdcEditDamage = 1474,
        kIdcEditHostility = 1475,
        kIdcEditEffects = 1477,
        kIdcEditAction = 1483,
        kIdcSpecialAttack = 1486,
        kIdcEditGpDrop = 1500,
        kIdcConstitution = 1502,
        kIdcHpRegen = 1855,
        kIdcMaterial = 1858,
        kIdcAttackUsed1 = 1862,
        kIdcAttackUsed2 = 1863,
        kIdcAttackUsed3 = 1864,
        kIdcNpc = 1865,
        kIdcNpcName = 1866,
        kIdcPickNpc = 1867,
        kIdcOpenNpc = 1868,
        kIdcMatter1 = 1869,
        kIdcPreferRanged = 1870,
        kIdcMatter2 = 1871,
        kIdcCannotBeFought = 1872,
        kIdcMatter3 = 1873,
        kIdcUnborn = 1874,
        kIdcModelScript = 1875,
        kIdcPickModelScript = 1876,
        kIdcAttackMultiple = 1877,
        kIdcInstantDeath = 1878,
        kIdcCanOpenDoors = 1879,
        kIdcSignificantKill = 1880,
        kIdcEditScriptText = 1982,
        kIdcSortedSelector = 1993,
        kIdcSelector = 1994,
        kIdcMissile1 = 1995,
        kIdcPickMissile = 1996,
        kIdcOpenMissile = 1997,
        kIdcMissile2 = 1998,
        kIdcMissile3 = 2001,
        kIdcCamouflageIcon = 2053,
        kIdcAttacksPerRoundIcon = 2054,
        kIdcInitiativeIcon = 2055,
        kIdcEvasionIcon = 2056,
        kIdcSwingsPerAttackIcon = 2057,
        kIdcHpRegenIcon = 2058,
        kIdcStaminaRegenIcon = 2059,
        kIdcFleeChanceIcon = 2063,
        kIdcMagicResistancesIcon = 2065,
        kIdcCompanionsIcon = 2066,
        kIdcDamageResistanceIcon = 2067,
        kIdcUsage = 2068,
        kIdcModels = 2072,
        kIdcPreview = 2075,
        kIdcCombatTabs = 2076,
        kIdcShowModel = 2077,
        kIdcGeneralTabs = 2078,
        kIdcModelHelp = 2096,
        kIdcHostilityHelp = 2097,
        kIdcHpRegenLabel = 2111,
        kIdcNoteIcon = 2371,
        kIdcStaminaRegenLabel = 2112,
        kIdcUnknowns = 2962,
        kIdcModeModifiers = 2963,
        kIdcBehaviour = 3234,
        kIdcMorale = 3236,
    };
    // The main tabs: defence, attacks 1 to 3, special attack, spells, combat behaviour.
    enum { kTabDefense = 0, kTabAttack1 = 1, kTabSpecial = 4, kTabSpells = 5, kTabBehaviour = 6 };
    enum { kTabGeneral = 0, kTabLoot = 1, kTabUnknowns = 2 };

    // The user's choices that come from other dialogs; each defaults to the program's own picker.
    struct Pickers {
        w8pick::Entity entity;
        w8pick::Resource resource;
        w8pick::Number number;
        w8pick::Name name;
    };

    // highlightId and highlightKind (kEntityItem or kEntityLoot) select the first monster's loot entries
    // of that item or loot table; -1 selects none.
    explicit CDlgW8EditMonster(wxWindow* parent = nullptr, int highlightId = -1,
                               int highlightKind = kEntityItem);
    ~CDlgW8EditMonster() override;

    void SetPickers(Pickers pickers);

    int GetEntityKind() const override { return kEntityMonster; }
    void ShowLoadedRecord() override;

    CRenderWindow* GetRenderWindow() const { return m_pRender.get(); }
    // The render window's owner callback: kNoticeRebuild (the device was made again) shows the model again.
    void OnRenderWindowEvent(int code);
    // Shows a page of the main or the general tabs, as a click on its tab does.
    void SelectTab(int tabsId, int page);
    int GetCurrentAttack() const { return m_nAttack; }
    // A double click on a row of one of the lists; withCtrl as with the Ctrl key held (the loot list).
    void ActivateRow(int listId, int row, bool withCtrl);
    // The loot list's rows that are selected.
    std::vector<int> GetSelectedLootRows() const;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    // Enter in the search box runs Find.
    void OnOK() override;
    bool PickSourceRecord(int& source, bool forNew) override;
    void PickRecordById() override;
    void RenameRecord() override;
    void OnApplyRefused() override;

private:
    const std::uint8_t* Record() const { return m_pEdit->GetWorkingCopy().data(); }
    RecordView EditView() { return RecordView(m_pEdit->RecordBytes(), m_pEdit->RecordSize()); }

    // Building.
    wxSizer* CreateLeftColumn();
    wxSizer* CreateMiddleColumn();
    wxSizer* CreateRightColumn();
    void SetTabPictures();
    wxWindow* CreateDefensePage(wxWindow* book);
    wxWindow* CreateAttackPage(wxWindow* book, int attack);
    wxWindow* CreateSpecialPage(wxWindow* book);
    wxWindow* CreateSpellsPage(wxWindow* book);
    wxWindow* CreateBehaviourPage(wxWindow* book);
    wxWindow* CreateGeneralPage(wxWindow* book);
    wxWindow* CreateLootPage(wxWindow* book);
    wxWindow* CreateUnknownsPage(wxWindow* book);
    void FillLists();
    void CreatePreview();

    // Showing.
    void ShowNumbers();
    void ShowNumber(int id);
    void ShowDice();
    void ShowArmour();
    void ShowAttacks();
    void ShowSpecialAttack();
    void ShowSpells();
    void ShowCompanions();
    void ShowNpc();
    void ShowLoot();
    void ShowLists();
    void ShowModel(bool reparse);
    void ShowTabCaptions();

    // Commands.
    bool OnButton(int id) override;
    bool OnCheckBox(int id) override;
    bool OnChoice(int id) override;
    bool OnTyped(int id) override;
    void EditDice(const RecordField& field, int element);
    void EditNumber(int id);
    void EditBodyParts();
    void EditEffects();
    void EditAction();
    void EditSpells();
    void PickMissile();
    void PickCompanion(int companion);
    void PickNpc();
    void PickModelScript();
    void EditModelScriptText();
    void Rename(int name);
    void ShowModelHelp();
    void OnTabChanged(wxBookCtrlEvent& event);
    void OnListActivated(wxDataViewEvent& event);

    Pickers m_pickers;
    int m_nHighlightId;
    int m_nHighlightKind;
    int m_nAttack = 0;
    std::unique_ptr<CRenderWindow> m_pRender;
    std::unique_ptr<CToolTipCtrlExt> m_pToolTips;
    wxWindow* m_pPreviewPlaceholder = nullptr;
    wxNotebook* m_pCombatTabs = nullptr;
    wxNotebook* m_pGeneralTabs = nullptr;
    std::unique_ptr<CImageList> m_tabIcons;
    CExtListCtrl* m_pLoot = nullptr;
    CExtListCtrl* m_pResistances = nullptr;
    CExtListCtrl* m_pUnknowns = nullptr;
    CExtListCtrl* m_pSpells = nullptr;
    CExtListCtrl* m_pModeModifiers = nullptr;
    wxWindow* m_pEffects[3] = {};
    std::vector<W8MonsterLootRow> m_loot;
    std::vector<std::string> m_models;
    // Set while the editor itself rewrites its typed boxes, so their change notices are not edits.
    bool m_bRefreshing = false;
};

// The monster editor run modally on one monster (the opener other windows use); highlightId and
// highlightKind as the constructor takes them.
void RunW8MonsterEditorModal(int monster, wxWindow* parent, int highlightId = -1,
                             int highlightKind = kEntityItem);
// The monster editor opened modeless on monster 0, as the main window's command does; null when the
// window could not be made. The window deletes itself when closed.
CDlgW8EditMonster* OpenW8MonsterEditor(wxWindow* parent);
