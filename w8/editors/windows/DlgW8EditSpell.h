#pragma once
// The Durereda 8 Spell Editor: one spell at a time on a working copy (its classification, numbers,
// appearance, sounds and the few parameters shown under their offsets) with its description, the items
// and monsters that use it, and a preview of the models its appearance script names. The rules live in
// CW8SpellEditController. Modeless from the main window (kept as "Game8EditSpell") or modal for one
// spell from other windows.

#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "w8/editors/W8SpellEditController.h"
#include "w8/editors/W8SpellMissileScripts.h"
#include "w8/editors/windows/DlgW8RecordEditor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;
class CExtListCtrl;
class CRenderWindow;
class wxSizer;
class wxSpinEvent;
class wxDataViewEvent;

class CDlgW8EditSpell : public CDlgW8RecordEditor<CW8SpellEditController> {
public:
    enum {
        kIdd = 235,
        kIdcDamage = 1063,
        kIdcMissileName = 1096,
        kIdcDescription = 1148,
        kIdcLevel = 1154,
        kIdcRadius = 1155,
        kIdcRecordId = 1159,
        kIdcCreateNew = 1184,
        kIdcRecreate = 1185,
        kIdcRename = 1228,
        kIdcPickId = 1231,
        kIdcEditModel = 1238,
        kIdcPickMissile = 1240,
        kIdcItems = 1290,
        kIdcName = 1322,
        kIdcLevelSpin = 1353,
        kIdcMonsters = 1445,
        kIdcSelector = 1960,
        kIdcSortedSelector = 1961,
        kIdcApply = 1962,
        kIdcDiscard = 1963,
        kIdcBaseDuration = 1964,
        kIdcEditBaseDuration = 1965,
        kIdcDurationPerLevel = 1966,
        kIdcEditDurationPerLevel = 1967,
        kIdcEditDamage = 1968,
        kIdcSphere = 1969,
        kIdcMage = 1970,
        kIdcPriest = 1971,
        kIdcAlchemist = 1972,
        kIdcPsionic = 1973,
        kIdcManaCost = 1974,
        kIdcManaCostSpin = 1975,
        kIdcRange = 1976,
        kIdcTarget = 1977,
        kIdcUsable = 1978,
        kIdcHasProjectile = 1979,
        kIdcMissileLabel = 1980,
        kIdcEditScript = 1984,
        kIdcNeverCastByMonsters = 1986,
        kIdcPowerSelection = 1987,
        kIdcShowDamage = 1989,
        kIdcScript = 1990,
        kIdcPickScript = 1991,
        kIdcPlaySound = 1992,
        kIdcExplosionSound = 1993,
        kIdcPickSound = 1994,
        kIdcOpenMissile = 1995,
        kIdcEditRadius = 1996,
        kIdcResultsAfterAnimation = 1997,
        kIdcSoundLabel = 1999,
        kIdcEditF228 = 2000,
        kIdcModel = 2072,
        kIdcPreview = 2075,
        kIdcShowModel = 2077,
        kIdcModelHelp = 2096,
        kIdcLimitPicture = 2371,
        kIdcBt156 = 3235,
        kIdcBt226 = 3236,
        kIdcN141 = 3237,
        kIdcUsh21C = 3238,
        kIdcUsh21E = 3239,
        kIdcF228 = 3240,
    };

    // The user's choices that come from other dialogs; each defaults to the program's own picker.
    struct Pickers {
        // A spell to copy (Create New, Recreate From).
        std::function<bool(wxWindow* parent, int& spell)> spell;
        // A record of a kind, -1 for "None" when allowed.
        std::function<bool(wxWindow* parent, EntityKind kind, bool allowNone, int& index)> entity;
        w8pick::Resource resource;
        w8pick::Number number;
        w8pick::Real real;
        std::function<bool(wxWindow* parent, DiceValue& dice)> dice;
        w8pick::Name name;
    };

    explicit CDlgW8EditSpell(wxWindow* parent = nullptr);
    ~CDlgW8EditSpell() override;

    void SetPickers(Pickers pickers);

    int GetEntityKind() const override { return kEntitySpell; }
    void ShowLoadedRecord() override;
    bool SaveRecord() override;

    CRenderWindow* GetRenderWindow() const { return m_pRender.get(); }
    const W8ScriptModels& GetScriptModels() const { return m_models; }
    // One step of a spin button (delta +1 up, -1 down), as its click does.
    void Spin(int spinId, int delta);
    // The render window's owner callback: kNoticeRebuild (the device was made again) shows the model again.
    void OnRenderWindowEvent(int code);
    // Double click on a row of the items (1290) or monsters (1445) list.
    void OpenRowOf(int listId, int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool PickSourceRecord(int& source, bool forNew) override;
    void PickRecordById() override;
    void RenameRecord() override;

private:
    wxSizer* CreateLeftColumn();
    wxSizer* CreateMiddleColumn();
    wxSizer* CreateRightColumn();
    void FillLists();
    void CreatePreview();

    void ShowNumbers();
    void ShowProjectile();
    void ShowScript();
    void ShowPreview();
    void ShowUsage();

    bool OnButton(int id) override;
    bool OnCheckBox(int id) override;
    bool OnChoice(int id) override;
    bool OnTyped(int id) override;
    void OnParameterTyped(int id);
    void EditDuration(const RecordField& field);
    void EditFloat(const RecordField& field);
    void PickScript();
    void EditScriptText();
    void PickSound();
    void PlaySound();
    void ShowModelHelp();
    void OnSpinEvent(wxSpinEvent& event);
    void OnListActivated(wxDataViewEvent& event);

    Pickers m_pickers;
    std::unique_ptr<CRenderWindow> m_pRender;
    wxWindow* m_pPreviewPlaceholder = nullptr;
    CExtListCtrl* m_pItems = nullptr;
    CExtListCtrl* m_pMonsters = nullptr;
    W8ScriptModels m_models;
    // Set while the editor itself rewrites the parameter boxes, so their change notices are no edits.
    bool m_bBusy = false;
};

void RunW8SpellEditorModal(int spell, wxWindow* parent);
CDlgW8EditSpell* OpenW8SpellEditor(wxWindow* parent);
