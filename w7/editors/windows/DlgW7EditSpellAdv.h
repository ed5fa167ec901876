#pragma once
// "Modify Random Spell's Effect": one possible effect of a Random spell in the effect panel's controls,
// edited on the caller's copy. Apply takes the cloud name into the text store and closes; Cancel leaves
// the copy to be dropped.

#include "platform/windows/Dialog.h"
#include "w7/editors/windows/SpellEffectPanel.h"

class CGameData;
class CTextHelper;

class CDlgW7EditSpellAdv : public CDialog {
public:
    enum { kIdd = 343 };

    // The effect is edited in place; the caller keeps it only after OK.
    CDlgW7EditSpellAdv(wxWindow* parent, CGameData& data, const CTextHelper& text, W7SpellEffect& effect);

    CSpellEffectPanel* Panel() const { return m_panel; }
    // Test hook: the panel's pickers, set before the window is made.
    void SetPickers(CSpellEffectPanel::Pickers pickers) { m_pickers = std::move(pickers); }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CGameData& m_data;
    const CTextHelper& m_text;
    W7SpellEffect& m_effect;
    CSpellEffectPanel::Pickers m_pickers;
    CSpellEffectPanel* m_panel = nullptr;
};

// Runs the dialog on the effect of the loaded game; true after OK (the effect then holds the edits). A test
// answers in the connected store's services instead (GameDataServices::testAnswers).
bool RunRandomEffectDialog(wxWindow* parent, W7SpellEffect& effect);
