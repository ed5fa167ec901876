/*
 * Turns a special power code into a radio choice with a matching list or skill field, and back
 * into a code on OK. OnInitDialog fills the lists for the game, decodes m_nCode and sets the
 * controls; OnCommand keeps the visible controls and m_nSkill in step with the user; OnOK gathers
 * the checked group's value and encodes it. The game, text helper, skill picker and code must
 * therefore be set before the dialog opens. List positions serve as the indexes that decoding and
 * encoding use, so the fill order matters.
 */
#include "w7/editors/windows/DlgW7SelectItemPower.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/ItemTexts.h"
#include "browsers/windows/EditorOpeners.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "w7/editors/ItemEditRules.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {
const wchar_t kEditIcon[] = L"...";

// Ties a radio button's id to the part of the shared label string it shows and to the power group
// it stands for.
struct Kind {
    int radio;
    int label;
    SpecialPowerGroup group;
};
// The order here is the order on screen. None has to stay first: it alone gets wxRB_GROUP, and the
// radios created after it join its group, so one placed before it would not be exclusive with the
// rest.
const Kind kKinds[] = {
    {CDlgW7SelectSpecialPower::kIdcNone, 2, SpecialPowerGroup::None},
    {CDlgW7SelectSpecialPower::kIdcAttribute, 3, SpecialPowerGroup::Attribute},
    {CDlgW7SelectSpecialPower::kIdcSkill, 4, SpecialPowerGroup::Skill},
    {CDlgW7SelectSpecialPower::kIdcCombat, 5, SpecialPowerGroup::CombatAptitude},
    {CDlgW7SelectSpecialPower::kIdcMisc, 6, SpecialPowerGroup::Miscellaneous},
};

// A negative index clears the selection, and an id that is not a wxChoice is ignored.
void SetChoice(wxWindow* dialog, int id, int index) {
    if (auto* list = dynamic_cast<wxChoice*>(dialog->FindWindow(id)))
        list->SetSelection(index < 0 ? wxNOT_FOUND : index);
}

// Returns -1 both when the control is missing and when nothing is selected, as wxNOT_FOUND is -1
// too.
int GetChoice(const wxWindow* dialog, int id) {
    auto* list = dynamic_cast<wxChoice*>(dialog->FindWindow(id));
    return list ? list->GetSelection() : -1;
}
} // namespace

CDlgW7SelectSpecialPower::CDlgW7SelectSpecialPower(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW7SelectItemPowerCaption));
}

void CDlgW7SelectSpecialPower::CreateControls() {
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    for (const Kind& kind : kKinds) {
        grid->Add(
            new wxRadioButton(this, kind.radio, LoadResStringPart(kIdsW7SelectItemPowerLabels, kind.label),
                              wxDefaultPosition, wxDefaultSize, kind.radio == kIdcNone ? wxRB_GROUP : 0),
            0, wxALIGN_CENTER_VERTICAL);
        switch (kind.group) {
        case SpecialPowerGroup::None:
            // Fills the second cell of the two-column grid; without it the next radio would land
            // beside None.
            grid->AddSpacer(0);
            break;
        case SpecialPowerGroup::Attribute:
            grid->Add(new wxChoice(this, kIdcAttributeList, wxDefaultPosition, wxSize(280, -1)), 0, wxEXPAND);
            break;
        case SpecialPowerGroup::Skill: {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(
                new wxTextCtrl(this, kIdcSkillName, "", wxDefaultPosition, wxSize(240, -1), wxTE_READONLY), 1,
                wxALIGN_CENTER_VERTICAL);
            row->Add(new wxButton(this, kIdcPickSkill, kEditIcon, wxDefaultPosition, wxSize(40, -1)), 0,
                     wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
            grid->Add(row, 0, wxEXPAND);
            break;
        }
        case SpecialPowerGroup::CombatAptitude:
            grid->Add(new wxChoice(this, kIdcCombatList, wxDefaultPosition, wxSize(280, -1)), 0, wxEXPAND);
            break;
        case SpecialPowerGroup::Miscellaneous:
            grid->Add(new wxChoice(this, kIdcMiscList, wxDefaultPosition, wxSize(280, -1)), 0, wxEXPAND);
            break;
        }
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
}

bool CDlgW7SelectSpecialPower::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_bGameSet)
        if (CGameData* data = GetGameData())
            m_game = data->GetGameKind();
    const CTextHelper* text = m_pText ? m_pText : GetTextHelper();
    // Without a text helper the rows are added blank, so positions still match the attribute
    // numbers.
    for (int i = 0; i < kSpecialPowerAttributeCount; ++i)
        AddComboItem(this, kIdcAttributeList, text ? text->GetAttributeName(i) : std::wstring(), i);
    // The combat codes run from kSpecialPowerAttributeCount + 1 to kSpecialPowerFirstMisc - 1.
    // With a count of 5 and a first miscellaneous code of 10, for example, the loop would add 10 -
    // 5 - 1 = 4 rows for codes 6 to 9.
    for (int i = 0; i < kSpecialPowerFirstMisc - kSpecialPowerAttributeCount - 1; ++i)
        AddComboItem(this, kIdcCombatList,
                     GetSpecialPowerText(m_game, kSpecialPowerAttributeCount + 1 + i, false), i);
    // The last code is included and depends on the game, so m_game must be settled before this
    // point. Row 0 is kSpecialPowerFirstMisc.
    for (int code = kSpecialPowerFirstMisc; code <= GetSpecialPowerLastMisc(m_game); ++code)
        AddComboItem(this, kIdcMiscList, GetSpecialPowerText(m_game, code, false),
                     code - kSpecialPowerFirstMisc);

    const SpecialPowerChoice choice = DecodeSpecialPower(m_game, m_nCode);
    // Groups other than the decoded one start at entry 0, so switching the radio offers a first
    // entry instead of an empty selection.
    m_nSkill = choice.group == SpecialPowerGroup::Skill ? choice.skill : 0;
    SetChoice(this, kIdcAttributeList, choice.group == SpecialPowerGroup::Attribute ? choice.listIndex : 0);
    SetChoice(this, kIdcCombatList, choice.group == SpecialPowerGroup::CombatAptitude ? choice.listIndex : 0);
    SetChoice(this, kIdcMiscList, choice.group == SpecialPowerGroup::Miscellaneous ? choice.listIndex : 0);
    for (const Kind& kind : kKinds)
        if (auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(kind.radio)))
            radio->SetValue(kind.group == choice.group);
    // Both calls read state set above: the name comes from m_nSkill, the visible controls from the
    // checked radio.
    ShowSkillName();
    ShowChosenControls();
    return true;
}

// Falls back to None when no radio is checked.
int CDlgW7SelectSpecialPower::CheckedRadio() const {
    for (const Kind& kind : kKinds)
        if (auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(kind.radio)); radio && radio->GetValue())
            return kind.radio;
    return kIdcNone;
}

// Runs at opening and on each radio click; the dialog is refitted because the set of visible
// controls has changed.
void CDlgW7SelectSpecialPower::ShowChosenControls() {
    const int radio = CheckedRadio();
    ShowDlgItem(this, kIdcAttributeList, radio == kIdcAttribute);
    ShowDlgItem(this, kIdcSkillName, radio == kIdcSkill);
    ShowDlgItem(this, kIdcPickSkill, radio == kIdcSkill);
    ShowDlgItem(this, kIdcCombatList, radio == kIdcCombat);
    ShowDlgItem(this, kIdcMiscList, radio == kIdcMisc);
    RefitToContent();
}

void CDlgW7SelectSpecialPower::ShowSkillName() {
    const CTextHelper* text = m_pText ? m_pText : GetTextHelper();
    SetDlgItemTextStr(this, kIdcSkillName, text ? text->GetSkillName(m_nSkill) : std::wstring());
}

bool CDlgW7SelectSpecialPower::OnCommand(int id, int code) {
    for (const Kind& kind : kKinds)
        if (id == kind.radio && code == vl::kBnClicked) {
            ShowChosenControls();
            return true;
        }
    if (id == kIdcPickSkill && code == vl::kBnClicked) {
        // The picker works on a copy, so a cancelled pick leaves m_nSkill alone even if the picker
        // wrote to it.
        int skill = m_nSkill;
        bool picked = m_pickSkill ? m_pickSkill(this, skill) : SelectSkill(this, skill);
        if (picked && skill != m_nSkill) {
            m_nSkill = skill;
            ShowSkillName();
        }
        return true;
    }
    // A new list selection needs no action here, since OnOK reads the lists directly.
    if ((id == kIdcAttributeList || id == kIdcCombatList || id == kIdcMiscList) && code == vl::kCbnSelEndOk)
        return true;
    return CDialog::OnCommand(id, code);
}

void CDlgW7SelectSpecialPower::OnOK() {
    SpecialPowerChoice choice;
    switch (CheckedRadio()) {
    case kIdcAttribute:
        choice = {SpecialPowerGroup::Attribute, GetChoice(this, kIdcAttributeList), 0};
        break;
    case kIdcSkill:
        choice = {SpecialPowerGroup::Skill, 0, m_nSkill};
        break;
    case kIdcCombat:
        choice = {SpecialPowerGroup::CombatAptitude, GetChoice(this, kIdcCombatList), 0};
        break;
    case kIdcMisc:
        choice = {SpecialPowerGroup::Miscellaneous, GetChoice(this, kIdcMiscList), 0};
        break;
    // The None radio ends up here and leaves the choice as constructed.
    default:
        break;
    }
    // The code held so far goes in as an argument before the result replaces it. Cancelling never
    // reaches this line, so GetCode then still returns the code from SetCode.
    m_nCode = EncodeSpecialPower(m_game, choice, m_nCode);
    EndDialog(vl::kIdcOk);
}
