#pragma once
// "Modify Class": everything the game programs and the scenario hold about one class, in lists whose rows
// change on a double-click, dice and numbers behind buttons, skill lists with check boxes, the starting
// items and the level-up magic of the patch that adds it. The values live in CClassEditController's
// working copy; OK puts it in place of the store's tables when anything changed, Cancel drops it.

#include "app/DiceValue.h"
#include "platform/windows/Dialog.h"
#include "ui/windows/DialogSources.h"
#include "w7/editors/ClassEditController.h"

#include <functional>
#include <memory>

class CExtListCtrl;
class CGameData;
class CTextHelper;
class CToolTipCtrlExt;
class wxDataViewEvent;

class CDlgW7ModifyClass : public CDialog, public CDialogSources {
public:
    enum {
        kIdd = 324,
        kIdcStartHitPoints = 1109,
        kIdcStartHitPointsLabel = 1110,
        kIdcStartMissChance = 1111,
        kIdcLevelHitPoints = 1112,
        kIdcLevelHitPointsLabel = 1113,
        kIdcLevelMissChance = 1114,
        kIdcImportItem1 = 1115,
        kIdcImportItem2 = 1116,
        kIdcMagicLevel = 1117,
        kIdcMagicSkill1 = 1118,
        kIdcMagicSkill2 = 1119,
        kIdcSkillGroup0 = 1246, // to 1249
        kIdcAttributes = 1250,
        kIdcManaRegeneration = 1251,
        kIdcSpellPicks = 1252,
        kIdcStartSkillPoints = 1253,
        kIdcLevelSkillPoints = 1254,
        kIdcExperience = 1260,
        kIdcItems = 1290,
        kIdcEditStartHitPoints = 1455,
        kIdcEditStartMissChance = 1456,
        kIdcEditLevelHitPoints = 1457,
        kIdcEditLevelMissChance = 1458,
        kIdcPickImportItem1 = 1459,
        kIdcPickImportItem2 = 1460,
        kIdcEditMagicLevel = 1461,
        kIdcBaseResistances = 2607,
        kIdcLevelResistances = 2608,
        kIdcHelpResistances = 2610,
        kIdcHelpItems = 2611,
        kIdcHelpMagic = 2612,
        kIdcStartMissChanceLabel = 2613,
        kIdcStartSkillPointsLabel = 2703,
        kIdcLevelSkillPointsLabel = 2704,
        kIdcMagicLevelLabel = 2709,
        kIdcMagic1Label = 2710,
        kIdcMagic2Label = 2711,
        kIdcMagicAttributesLabel = 2712,
        kIdcImportLabel = 2804,
        kIdcMagicSchool1 = 3240,
        kIdcMagicSchool2 = 3241,
        kIdcMagicAttribute1 = 3242,
        kIdcMagicAttribute2 = 3243,
        kIdcMagicInterval = 3244,
    };

    // The user's choices that come from other dialogs; each defaults to the program's own.
    struct Pickers {
        // A whole number within bounds, the current value given.
        std::function<bool(wxWindow* parent, int& value, int minimum, int maximum)> number;
        // An item up to the highest item given, the current one given.
        std::function<bool(wxWindow* parent, int& item, int highest)> item;
        // A die roll; countEditable false keeps its count.
        std::function<bool(wxWindow* parent, DiceValue& dice, bool countEditable)> dice;
    };

    CDlgW7ModifyClass(int playerClass, wxWindow* parent = nullptr);
    ~CDlgW7ModifyClass() override;

    void SetPickers(Pickers pickers);
    CExtListCtrl* GetList(int id) const;
    // A double-click on a row of one of the lists.
    void EditRow(int listId, int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    wxSizer* CreateListsRow();
    wxSizer* CreateParameters();
    wxSizer* CreateMagicPart();
    void FillValueList(int id);
    void ShowItemRow(int slot);
    void ShowDiceAndNumbers();
    void ShowImportItems();
    void ShowExperience();
    void ShowMagic();
    void EditDice(ClassDice dice);
    void PickImportItem(int slot);
    void OnRowActivated(wxDataViewEvent& event);
    void OnSkillChecked(int group, int row);

    int m_nClass;
    Pickers m_pickers;
    std::unique_ptr<CClassEditController> m_pEdit;
    std::unique_ptr<CToolTipCtrlExt> m_pTips;
};

// Runs the dialog for a class on the store; true after OK.
bool RunModifyClass(int playerClass, wxWindow* parent, CGameData* data, const CTextHelper* text);
