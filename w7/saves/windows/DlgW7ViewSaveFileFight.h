#pragma once
// The "Save File Combat Viewer" of W7 DOS: follows a fight of the running game the Save File Viewer is
// attached to: the combat groups, the party and its allies, and the attacking monsters, one row per member,
// the combatant now acting highlighted. The rows come from CombatView; only changed rows are rewritten.
// Outside a fight, or without an attached game, the lists are hidden and a notice says why.

#include "ui/windows/DlgResizing.h"
#include "w7/saves/CombatView.h"

class CExtListCtrl;
class CW6W7SaveFileBase;

class CDlgW7ViewSaveFileFight : public CDlgResizing {
public:
    enum {
        kIdd = 367,
        kIdcGroups = 3219,
        kIdcParty = 3217,
        kIdcMonsters = 1445,
        kIdcInitiative = 3220,
        kIdcExperience = 3222,
        kIdcNotAttached = 3224,
        kIdcNotInCombat = 3225,
    };

    CDlgW7ViewSaveFileFight(wxWindow* owner);

    // The viewer's current save (read) and its 'Previous' snapshot (kept for the viewer's own use).
    void SetSaveFiles(const CW6W7SaveFileBase* current, const CW6W7SaveFileBase* previous);
    // After every read of the viewer.
    void Refresh(const CW6W7SaveFileBase* displayedBefore);
    const saves::CombatView& GetView() const { return m_view; }
    CExtListCtrl* GetList(int id) const;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;

private:
    void BuildTexts();
    void Fill(CExtListCtrl* list, const std::vector<saves::CombatRow>& rows, bool changed);
    void OpenMonster(int row, CExtListCtrl* list);

    wxWindow* m_owner;
    const CW6W7SaveFileBase* m_current = nullptr;
    const CW6W7SaveFileBase* m_previous = nullptr;
    saves::CombatView m_view;
    saves::CombatTexts m_texts;
    CExtListCtrl* m_pGroups = nullptr;
    CExtListCtrl* m_pParty = nullptr;
    CExtListCtrl* m_pMonsters = nullptr;
};
