#pragma once
// Picks one skill out of a list of candidate skills; after OK the selected skill is the choice. Double
// clicking a row chooses it too.

#include "platform/windows/Dialog.h"

#include <cstdint>
#include <vector>

class CExtListCtrl;
class CTextHelper;
class wxDataViewEvent;

class CDlgSelectSkill : public CDialog {
public:
    enum { kIdd = 326, kIdcNote = 1788, kIdcList = 2616 };

    explicit CDlgSelectSkill(wxWindow* parent = nullptr);

    // The candidates in the order shown (empty: every skill of the game) and whether the note about
    // skills bound to item pictures is shown.
    void SetSkills(const std::vector<int>& skills, int note);
    // The vocabulary the names come from; the application's by default.
    void SetTextHelper(const CTextHelper* text) { m_pText = text; }
    CExtListCtrl* GetList() const { return m_pList; }

    // Preset by the constructor to the game's default skill; the caller sets it before DoModal.
    std::int32_t m_nSkill = 0;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnActivated(wxDataViewEvent& event);

    CExtListCtrl* m_pList = nullptr;
    const CTextHelper* m_pText = nullptr;
    std::vector<int> m_skills;
    int m_nNote = 0;
};
