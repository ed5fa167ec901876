#pragma once
// The W6/W7 Spell Editor: one spell at a time, its name, its entry in the game programs' tables and its
// effect (in the embedded effect panel), on working copies written back on Apply. The rules live in
// CSpellEditController; this window shows them and passes the user's edits on. It runs modeless from the
// main window (its position kept as "Game7EditSpell") or modal for one spell from other windows.

#include "app/EntityKinds.h"
#include "ui/windows/DialogSources.h"
#include "ui/windows/DlgRecordEditor.h"
#include "w7/editors/SpellEditController.h"
#include "w7/editors/windows/SpellEffectPanel.h"

#include <functional>
#include <memory>
#include <string>

class CGameData;
class CImageViewer;
class CTextHelper;
class wxActivateEvent;

class CDlgW7EditSpell : public CDlgSimpleEditor, public CDialogSources {
public:
    enum {
        kIdd = 341,
        kIdcNameMask = 1000,
        kIdcFind = 1004,
        kIdcFindNext = 1031,
        kIdcFindPrev = 1032,
        kIdcLevel = 1154,
        kIdcRecordId = 1159,
        kIdcApply = 1222,
        kIdcDiscard = 1224,
        kIdcRename = 1228,
        kIdcPlayMissileSound = 1760,
        kIdcUsage = 1229,
        kIdcName = 1322,
        kIdcSelector = 1960,
        kIdcSortedSelector = 1961,
        kIdcRealm = 1969,
        kIdcFirstSchool = 1970, // 1970 .. 1973
        kIdcManaCost = 1974,
        kIdcTarget = 1977,
        kIdcCanBackfire = 2806,
        kIdcCanFizzle = 2807,
        kIdcMissileGroup = 2836,
        kIdcMissileImageView = 2841,
        kIdcMissileSound = 2837,
        kIdcMissileSoundButton = 2838,
        kIdcShowExplosion = 2839,
        kIdcMissileImage = 2842,
        kIdcDescription = 3166,
    };

    struct Pickers {
        std::function<bool(wxWindow* parent, std::wstring& name, int maxLength)> name;
        std::function<bool(wxWindow* parent, int& value, int low, int high)> number;
    };

    explicit CDlgW7EditSpell(wxWindow* parent = nullptr);
    ~CDlgW7EditSpell() override;

    void SetPickers(Pickers pickers, CSpellEffectPanel::Pickers effectPickers = {});

    int GetEntityKind() const override { return kEntitySpell; }
    bool SaveRecord() override;
    void LoadRecord(bool reload) override;

    CSpellEditController* Controller() const { return m_pEdit.get(); }
    CSpellEffectPanel* Panel() const { return m_pPanel; }
    CImageViewer* MissileView() const { return m_pMissileView; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    int FindNamedRecord(const std::wstring& mask, int start, int step) const override;
    bool IsEditable() const override { return Editable(); }
    int GetRecordCount() const override { return m_pEdit ? m_pEdit->GetSpellCount() : 0; }
    void RenameRecord() override;

private:
    bool Editable() const { return m_pEdit && m_pEdit->IsUsable(); }
    void ShowMissile();
    void OnTyped(int id);
    void OnActivateWindow(wxActivateEvent& event);

    Pickers m_pickers;
    CSpellEffectPanel::Pickers m_effectPickers;
    std::unique_ptr<CSpellEditController> m_pEdit;
    CSpellEffectPanel* m_pPanel = nullptr;
    CImageViewer* m_pMissileView = nullptr;
};

// The spell editor run modally on one spell (the W6/W7 spell opener).
void RunSpellEditorModal(int spell, wxWindow* parent);
// The spell editor opened modeless on spell 0, as the main window's command does; null when the window
// could not be made. The window deletes itself when closed.
CDlgW7EditSpell* OpenSpellEditor(wxWindow* parent);
