#pragma once
// The W6/W7 Monster Editor: one monster record at a time on a working copy, written back on Apply. Every
// value is changed through the buttons, spin arrows, combo boxes, check boxes and list double-clicks
// beside it; the edits themselves are read-only. The rules live in CMonsterEditController; this window
// shows them and passes the user's edits on. It runs modeless from the main window (its position kept as
// "Game7EditMonster") or modal for one monster from the other editors.

#include "app/EntityKinds.h"
#include "ui/windows/DialogSources.h"
#include "ui/windows/DlgRecordEditor.h"
#include "w7/editors/MonsterEditController.h"
#include "w7/editors/PictureAnimation.h"

#include <wx/bitmap.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;
class CExtListCtrl;
class CListComboCtrl;
class CToolTipCtrlExt;
class wxSpinEvent;
class wxStaticBitmap;

class CDlgW7EditMonster : public CDlgRecordEditor<CMonsterEditController>, public CDialogSources {
public:
    enum {
        kIdd = 134,
        kIdcQuantity = 1098,
        kIdcExperience = 1101,
        kIdcHitDice = 1109,
        kIdcFleeChance = 1116,
        kIdcFirstDamage = 1117, // 1117, 1122, 1124
        kIdcAttacksPerRound = 1118,
        kIdcSwings = 1123,
        kIdcInitiative = 1125,
        kIdcFirstMultiplier = 1126,
        kIdcSpellChance = 1132,
        kIdcSpecialChance = 1135,
        kIdcSpecialText = 1136,
        kIdcFirstAttackText = 1142,
        kIdcFirstMiss = 1149,
        kIdcSecondaryDice = 1153,
        kIdcCompanionChance1 = 1154,
        kIdcCompanionChance2 = 1158,
        kIdcRecordId = 1159,
        kIdcFirstEffects = 1160,
        kIdcLootEntries = 1166,
        kIdcFirstAttribute = 1167,
        kIdcName2 = 1157,
        kIdcName3 = 1171,
        kIdcName4 = 1173,
        kIdcSound = 1172,
        kIdcPicture = 1174,
        kIdcLevel = 1175,
        kIdcWanderNpc = 1176,
        kIdcEvasion = 1177,
        kIdcBodyParts = 1179,
        kIdcArmorModifiers = 1180,
        kIdcTargetParts = 1181,
        kIdcCreateNew = 1184,
        kIdcApply = 1222,
        kIdcSpells = 1223,
        kIdcDiscard = 1224,
        kIdcQuantityButton = 1226,
        kIdcPickCompanion1 = 1227,
        kIdcPickCompanion2 = 1228,
        kIdcOpenCompanion1 = 1229,
        kIdcOpenCompanion2 = 1230,
        kIdcWanderNpcButton = 1232,
        kIdcBodyPartsButton = 1233,
        kIdcRecreate = 1234,
        kIdcArmorModifiersButton = 1236,
        kIdcResistances = 1259,
        kIdcName1 = 1322,
        kIdcSpellList = 1446,
        kIdcFirstNameButton = 1449,
        kIdcHitDiceButton = 1455,
        kIdcSecondaryDiceButton = 1456,
        kIdcExperienceButton = 1457,
        kIdcType = 1453,
        kIdcAlliance = 1454,
        kIdcFirstAttributeSpin = 1458,
        kIdcInitiativeSpin = 1462,
        kIdcSpellChanceSpin = 1463,
        kIdcFleeChanceSpin = 1464,
        kIdcAttacksPerRoundSpin = 1465,
        kIdcSwingsSpin = 1466,
        kIdcSpecialChanceSpin = 1467,
        kIdcSex = 1468,
        kIdcCompanionChance1Spin = 1469,
        kIdcCompanionChance2Spin = 1470,
        kIdcFirstRange = 1471,
        kIdcFirstDamageButton = 1474,
        kIdcFirstEffectsButton = 1477,
        kIdcFirstMissSpin = 1480,
        kIdcFirstActionButton = 1483,
        kIdcSpecialAttack = 1486,
        kIdcEvasionSpin = 1487,
        kIdcHpRegenSpin = 1488,
        kIdcLootName = 1561,
        kIdcPickLoot = 1562,
        kIdcOpenLoot = 1560,
        kIdcFirstSlays = 1632, // 1632, 1635, 1636
        kIdcPictureSpin = 1721,
        kIdcSoundSpin = 1799,
        kIdcHpRegen = 1855,
        kIdcNpc = 1865,
        kIdcNpcIncident = 1866,
        kIdcFirstBehaviour = 1867, // 1867, 1869, 1870, 1871
        kIdcOpenNpcIncident = 1868,
        kIdcCompanion1 = 1070,
        kIdcCompanion2 = 1071,
        kIdcSelector = 1994,
        kIdcSortedSelector = 1993,
        kIdcPickNpcIncident = 2120,
        kIdcArmorModifiersLabel = 3228,
        // The picture preview, its buttons and "Show image".
        kIdcPreview = 1104,
        kIdcPreviousFrame = 1105,
        kIdcStopAnimation = 1106,
        kIdcNextFrame = 1107,
        kIdcPlayAnimation = 1108,
        kIdcShowImage = 1114,
        kIdcPlaySound = 1760,
        kIdcImportSound = 1225,
        kIdcExportSound = 1231,
        kIdcViewUsage = 2190,
        kIdcViewUnused = 2191,
        kIdcSpellUsedIcon = 2586,
        kIdcSpellUsed = 2587,
        kIdcCompanionIcon = 2588,
        kIdcBuiltInCompanion = 2589,
        // Help buttons.
        kIdcHitDiceHelp = 1137,
        kIdcQuantityHelp = 1138,
        kIdcSpecialChanceHelp = 1139,
        kIdcArmorModifiersHelp = 1146,
        kIdcCompanionsHelp = 1147,
        kIdcRogueHelp = 1148,
        kIdcPoisonHelp = 1140,
        kIdcNegativeEffectsHelp = 1152,
    };
    static int DamageId(int attack) { return attack == 0 ? 1117 : attack == 1 ? 1122 : 1124; }
    static int SlaysId(int attack) { return attack == 0 ? 1632 : attack == 1 ? 1635 : 1636; }
    static int BehaviourId(int bit) { return bit == 1 ? 1867 : bit == 2 ? 1869 : bit == 3 ? 1870 : 1871; }

    // The user's choices that come from other dialogs; each defaults to the program's own.
    struct Pickers {
        std::function<bool(wxWindow* parent, EntityKind kind, int& index, bool cloneTitle)> entity;
        std::function<bool(wxWindow* parent, std::string& name, int maxLength)> name;
        std::function<bool(wxWindow* parent, int& value, int minimum, int maximum)> number;
        // A WAV file to import from or (save) export to; empty when cancelled.
        std::function<std::wstring(wxWindow* parent, bool save)> soundFile;
    };

    explicit CDlgW7EditMonster(wxWindow* parent = nullptr);
    ~CDlgW7EditMonster() override;

    void SetPickers(Pickers pickers);

    int GetEntityKind() const override { return kEntityMonster; }
    void ShowLoadedRecord() override;

    const CMonsterEditController* Controller() const { return m_pEdit.get(); }
    // One click of a spin button's up (true) or down arrow, as the mouse gives it.
    void Spin(int spinId, bool up);
    // Double clicks on the rows of the lists.
    void ActivateRow(int listId, int row) override;
    // The picture preview: its state, the frame shown and one tick of its timer.
    const CPictureAnimation& Animation() const { return m_animation; }
    bool IsAnimationTimerRunning() const { return m_timer.IsRunning(); }
    void AnimationTick();
    CToolTipCtrlExt* GetTips() const { return m_pTips.get(); }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool PickSourceRecord(int& source, bool forNew) override;
    void RenameRecord() override;
    void OnApplyRefused() override;
    void OnDestroy() override;

private:
    bool Patch(int patch) const;
    wxSizer* CreateGeneralPart();
    wxSizer* CreateNumbersPart();
    wxSizer* CreateAttacksPart();
    wxSizer* CreateListsPart();
    wxSizer* CreatePicturePart();
    void RegisterHelpBalloons();
    void ReloadPicture();
    void StartPicture();
    void ShowPictureState();
    void ShowIndicators();
    void PlaySound();
    void ImportSound();
    void ExportSound();

    void ShowNumbers();
    void ShowSpinButtons();
    void ShowDice();
    void ShowChoices();
    void ShowCompanions();
    void ShowAttacks();
    void ShowSpells();
    void ShowSpecialAttack();
    void ShowBodyParts();
    void ShowArmorModifiers();
    void ShowResistances();
    void ShowTargetParts();
    void ShowNpc();
    void ShowLoot();
    void ShowEvasion();

    bool OnButton(int id);
    bool OnChoice(int id);
    void Rename(int element);
    void EditDice(const W7Field& field);
    void EditAttackDamage(int attack);
    void EditAttackAction(int attack);
    void EditAttackEffects(int attack);
    void EditBodyParts();
    void EditArmorModifiers();
    void EditSpells();
    void EditNumber(MonsterNumber number, int element);
    void PickCompanion(int companion);
    void PickLoot();
    void PickNpcIncident();
    void OnSpinEvent(wxSpinEvent& event);

    Pickers m_pickers;
    CExtListCtrl* m_pResistances = nullptr;
    CExtListCtrl* m_pBodyParts = nullptr;
    CExtListCtrl* m_pArmorModifiers = nullptr;
    CExtListCtrl* m_pTargetParts = nullptr;
    CExtListCtrl* m_pSpells = nullptr;
    CListComboCtrl* m_pLoot = nullptr;
    wxStaticBitmap* m_pPreview = nullptr;
    CPictureAnimation m_animation;
    std::vector<wxBitmap> m_frames;
    wxTimer m_timer;
    std::unique_ptr<CToolTipCtrlExt> m_pTips;
};

// The monster editor run modally on one monster (the opener of the monster editor).
void RunMonsterEditorModal(int monster, wxWindow* parent);
// The monster editor opened modeless on monster 0, as the main window's command does; null when the
// window could not be made. The window deletes itself when closed.
CDlgW7EditMonster* OpenMonsterEditor(wxWindow* parent);
