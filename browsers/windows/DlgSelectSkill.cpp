/*
 * Offers a list of skills and stores the chosen skill number in m_nSkill, which also says which
 * row is selected at first. The opener calls SetSkills and may replace the text helper before
 * DoModal; OnInitDialog then builds the rows. Item data carries the skill number from there to
 * OnOK.
 */
#include "browsers/windows/DlgSelectSkill.h"

#include "app/AppObjects.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

GameKind LoadedGame(const CTextHelper* text) {
    return text ? text->Game() : GameKind::W7Dos;
}
} // namespace

CDlgSelectSkill::CDlgSelectSkill(wxWindow* parent) : CDialog(kIdd, parent), m_pText(GetTextHelper()) {
    SetTitle(LoadResString(kIdsSelectSkillCaption));
    // The preset follows the application's text helper, since it is computed before SetTextHelper
    // can be called; changing the helper later doesn't change it.
    m_nSkill = LoadedGame(m_pText) == GameKind::W8 ? 14 : 9;
}

void CDlgSelectSkill::SetSkills(const std::vector<int>& skills, int note) {
    m_skills = skills;
    m_nNote = note;
}

void CDlgSelectSkill::CreateControls() {
    m_pList = new CExtListCtrl(this, kIdcList, true);
    m_pList->SetMinSize(wxSize(260, 300));
    auto* note = new wxStaticText(this, kIdcNote, LoadResString(kIdsSelectSkillNote));
    note->Wrap(260);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    sizer->Add(note, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgSelectSkill::OnActivated, this);
}

bool CDlgSelectSkill::OnInitDialog() {
    CDialog::OnInitDialog();
    InitSingleColumnList(*m_pList, false);
    ShowDlgItem(this, kIdcNote, m_nNote != 0);
    // An empty list offers every skill of the game.
    if (m_skills.empty())
        for (int skill = 0; skill < GameConstantsFor(LoadedGame(m_pText)).skillGroupTotal; ++skill)
            m_skills.push_back(skill);
    // Row and skill number differ for a partial list: skills {3, 9} become rows 0 and 1 with item
    // data 3 and 9, and an m_nSkill of 9 selects row 1. If m_nSkill is not among the candidates,
    // no row is selected and OK does nothing until the user picks one.
    for (int skill : m_skills) {
        const int row =
            m_pList->InsertItem(m_pList->GetItemCount(), m_pText ? m_pText->GetSkillName(skill) : L"");
        m_pList->SetItemData(row, skill);
        if (skill == m_nSkill)
            m_pList->SelectItem(row);
    }
    m_pList->AutoSizeColumns();
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgSelectSkill::OnActivated(wxDataViewEvent& event) {
    if (m_pList->GetFirstSelectedItem() >= 0)
        OnOK();
    event.Skip(false);
}

void CDlgSelectSkill::OnOK() {
    const int row = m_pList->GetFirstSelectedItem();
    if (row < 0)
        return; // no skill is no choice; Cancel leaves
    m_nSkill = m_pList->GetItemData(row);
    EndDialog(vl::kIdcOk);
}
