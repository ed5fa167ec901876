/*
 * Builds the controls of one spell effect and keeps them in step with a CSpellEffectEdit. Events
 * reach Click, Choose and OpenRandomEffect through the three On handlers; these ask a picker where
 * a value is needed and hand the answer to the edit object. After that Refresh rewrites the
 * controls from the edit object's view, while a changed random effect rewrites just its own list
 * row. SetEffect has to come before ShowEffect, because without an edit object the panel ignores
 * clicks and choices and shows nothing.
 */
#include "w7/editors/windows/SpellEffectPanel.h"

#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w7/editors/windows/DlgW7EditSpellAdv.h"
#include "w7/editors/windows/DlgW7SelectText.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The captions are parts of one string resource, picked by position, so the parts must keep the
// order CreateControls counts on.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsSpellEffectPanelTexts, n);
}

// FillRandomEffects and OpenRandomEffect index the cells of RandomEffectCells up to this count, so
// it must not exceed the number of cells that function returns.
constexpr int kColumns = 7;

using P = CSpellEffectPanel;

// The buttons that edit a number, and the number.
struct NumberButton {
    int id;
    SpellEffectNumber number;
};
// Click searches this table first. The damage sides button is not in it and has a branch of its
// own there.
const NumberButton kNumberButtons[] = {
    {P::kIdcEfficiencyButton, SpellEffectNumber::Efficiency},
    {P::kIdcStrengthButton, SpellEffectNumber::Strength},
    {P::kIdcDamageCountButton, SpellEffectNumber::DamageCount},
    {P::kIdcHealDivisorButton, SpellEffectNumber::HealDivisor},
    {P::kIdcAffectedButton, SpellEffectNumber::Affected},
    {P::kIdcSides1Button, SpellEffectNumber::Sides1},
    {P::kIdcBonus1Button, SpellEffectNumber::Bonus1},
    {P::kIdcSides2Button, SpellEffectNumber::Sides2},
    {P::kIdcBonus2Button, SpellEffectNumber::Bonus2},
    {P::kIdcDurationBaseButton, SpellEffectNumber::DurationBase},
    {P::kIdcDurationDiceButton, SpellEffectNumber::DurationDice},
    {P::kIdcDurationBonusButton, SpellEffectNumber::DurationBonus},
};

// The frame is a sibling of the controls laid out in it, since those are created with the panel as
// parent. Disabling the frame therefore does not disable its contents, and Refresh has to name
// each of them.
wxStaticBoxSizer* Group(wxWindow* parent, int id, const std::wstring& title) {
    auto* box = new wxStaticBox(parent, id, title);
    return new wxStaticBoxSizer(box, wxVERTICAL);
}

void EnableAll(wxWindow* panel, std::initializer_list<int> ids, bool enable) {
    for (int id : ids)
        EnableDlgItem(panel, id, enable);
}

// A position outside the box clears the selection: with three entries, 2 selects the last one,
// while 3 and -1 leave the box blank. SetSelection sends no event, so a refresh does not come back
// through Choose.
void SelectChoice(wxWindow* panel, int id, int position) {
    if (auto* choice = dynamic_cast<wxChoice*>(panel->FindWindow(id)))
        choice->SetSelection(position >= 0 && position < int(choice->GetCount()) ? position : wxNOT_FOUND);
}

} // namespace

// The number, range, name and text pickers work on a local copy and write to the caller's variable
// only after their dialog is accepted, so a cancelled dialog changes nothing.
CSpellEffectPanel::Pickers DefaultSpellEffectPickers() {
    CSpellEffectPanel::Pickers pickers;
    pickers.number = [](wxWindow* parent, int& value, int low, int high) {
        // A stored value outside the limits opens as the nearest legal one: with limits 1 to 20, a
        // 0 opens as 1. The clamp needs low to be no greater than high.
        std::int32_t typed = std::clamp(value, low, high);
        if (!EditNumberInt(parent, typed, low, high))
            return false;
        value = typed;
        return true;
    };
    pickers.range = [](wxWindow* parent, int& low, int& high, int lowest, int highest) {
        // The range dialog works on bytes, so both ends have to lie in 0 to 255 to come through
        // the conversion unchanged.
        auto first = std::uint8_t(low), second = std::uint8_t(high);
        if (!EditRange(parent, first, second, lowest, highest, 0, true, false))
            return false;
        low = first;
        high = second;
        return true;
    };
    pickers.name = [](wxWindow* parent, std::wstring& name, int maxLength) {
        // The extra element and the zero fill keep the text terminated however long the name is.
        // With a maxLength of 3, "abcd" is cut to "abc" and the fourth element stays zero.
        std::vector<wchar_t> buffer(std::size_t(maxLength) + 1, L'\0');
        std::copy_n(name.begin(), std::min(name.size(), std::size_t(maxLength)), buffer.begin());
        if (!ModifyName(parent, buffer.data(), maxLength, NameForm::kWide))
            return false;
        name = buffer.data();
        return true;
    };
    pickers.text = [](wxWindow* parent, int& code) {
        // A negative code is raised to 0 before it is narrowed, as -1 would otherwise turn into
        // 65535.
        auto field = std::uint16_t(std::max(code, 0));
        if (!PickTextForField(parent, field, true, true, 0, 0))
            return false;
        code = field;
        return true;
    };
    // This one passes the caller's effect straight to the dialog, which is why OpenRandomEffect
    // gives it a copy.
    pickers.randomEffect = [](wxWindow* parent, W7SpellEffect& effect) {
        return RunRandomEffectDialog(parent, effect);
    };
    return pickers;
}

CSpellEffectPanel::CSpellEffectPanel(wxWindow* parent, CGameData& data, const CTextHelper& text,
                                     bool withRandomEffects)
    : wxPanel(parent, wxID_ANY), m_data(data), m_text(text), m_withRandomEffects(withRandomEffects),
      m_pickers(DefaultSpellEffectPickers()) {
    CreateControls();
    // The handlers sit on the panel and not on each control: command events climb from a child to
    // its parent, and the id in the event tells which control sent it.
    Bind(wxEVT_BUTTON, &CSpellEffectPanel::OnButton, this);
    Bind(wxEVT_CHOICE, &CSpellEffectPanel::OnChoice, this);
    // Radio buttons share the handler of the combo boxes, which tells them apart by the event
    // type.
    Bind(wxEVT_RADIOBUTTON, &CSpellEffectPanel::OnChoice, this);
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CSpellEffectPanel::OnListActivated, this);
    // Hooked after the panel's own handlers, so the balloon sees a click first and passes it on.
    m_tips = std::make_unique<CToolTipCtrlExt>();
    m_tips->HookWindow(this, 0);
    if (parent)
        m_tips->HookWindow(parent, 1);
    m_tips->AddHelpTip(this, kIdcEfficiencyHelp, LoadResString(kIdsEfficiencyTitle),
                       LoadResString(kIdsEfficiencyHelp), 15000);
}

// Defined here and not in the header because destroying m_tips needs the full CToolTipCtrlExt,
// which the header only declares.
CSpellEffectPanel::~CSpellEffectPanel() = default;

// A picker added to the struct has to be named in this list too, beside the ones that are paired
// with their defaults here.
void CSpellEffectPanel::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultSpellEffectPickers(), &Pickers::number,
                                   &Pickers::range, &Pickers::name, &Pickers::text, &Pickers::randomEffect);
}

// Replaces the whole edit object and touches no control, so ShowEffect has to follow before the
// new effect is seen. The effect must outlive its use here, and a pointer got earlier from Edit()
// is no longer valid after this call.
void CSpellEffectPanel::SetEffect(W7SpellEffect& effect, std::function<void()> onChange) {
    m_edit = std::make_unique<CSpellEffectEdit>(m_data, effect, std::move(onChange));
}

// The left column takes type, targets, monster types, shielding, harmful and miscellaneous parts;
// the right one takes the restorative and baleful parts. Controls with a bare number as id are
// captions and frames whose text never changes. Refresh enables them by the same numbers, so a
// number changed here must be changed there.
void CSpellEffectPanel::CreateControls() {
    const std::wstring power = LoadResString(kIdsPower);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(MakeControlRow({MakeLabel(this, Text(0)), MakeReadOnlyEdit(this, kIdcType, 150),
                              MakeLabel(this, Text(1), kIdcResistanceLabel),
                              new wxChoice(this, kIdcResistance, wxDefaultPosition, wxSize(130, -1))}),
              0, wxBOTTOM, 3);
    left->Add(
        MakeControlRow({MakeLabel(this, Text(2), kIdcTargetsLabel), MakeReadOnlyEdit(this, kIdcTargets, 150),
                        MakeReadOnlyEdit(this, kIdcAffected, 36), MakeSmallButton(this, kIdcAffectedButton),
                        MakeLabel(this, L"+ " + power, kIdcAffectedPower)}),
        0, wxBOTTOM, 3);
    auto* types = MakeControlRow({MakeLabel(this, Text(3), kIdcMonsterTypeLabel)});
    for (int id : {kIdcMonsterType1, kIdcMonsterType2, kIdcMonsterType3}) {
        types->Add(new wxChoice(this, id, wxDefaultPosition, wxSize(100, -1)), 0,
                   wxRIGHT | wxALIGN_CENTER_VERTICAL, 3);
        // Refresh finds an entry by its item data and Choose reads that data back, so the stored
        // type does not depend on the order of the entries. The box has to exist first, because
        // the filler is given only its id.
        FillMonsterTypeCombo(this, id, m_text, false);
    }
    left->Add(types, 0, wxBOTTOM, 3);

    wxStaticBoxSizer* shielding = Group(this, kIdcShieldingGroup, Text(4));
    shielding->Add(MakeControlRow(
        {MakeLabel(this, Text(5), kIdcStrengthLabel), MakeReadOnlyEdit(this, kIdcStrength, 44),
         MakeSmallButton(this, kIdcStrengthButton), MakeLabel(this, L"x " + power, kIdcStrengthPower)}));
    left->Add(shielding, 0, wxEXPAND | wxBOTTOM, 3);

    wxStaticBoxSizer* harmful = Group(this, kIdcHarmfulGroup, Text(6));
    harmful->Add(MakeControlRow(
        {MakeReadOnlyEdit(this, kIdcDamageCount, 44), MakeSmallButton(this, kIdcDamageCountButton),
         MakeLabel(this, L"d", 2843), MakeReadOnlyEdit(this, kIdcDamageSides, 60),
         MakeSmallButton(this, kIdcDamageSidesButton), MakeLabel(this, L"x " + power, kIdcDamagePower)}));
    // Part 8 is a format pattern that takes the word for power, so the word can stand wherever the
    // pattern puts it.
    harmful->Add(MakeControlRow(
        {MakeLabel(this, Text(7), kIdcHealLabel),
         MakeLabel(this, vl::FormatW(Text(8).c_str(), power.c_str()), kIdcHealFormula),
         MakeReadOnlyEdit(this, kIdcHealDivisor, 44), MakeSmallButton(this, kIdcHealDivisorButton)}));
    left->Add(harmful, 0, wxEXPAND | wxBOTTOM, 3);

    wxStaticBoxSizer* misc = Group(this, 2872, Text(9));
    misc->Add(MakeControlRow({MakeLabel(this, Text(10), kIdcEfficiencyLabel),
                              MakeReadOnlyEdit(this, kIdcEfficiency, 44),
                              MakeSmallButton(this, kIdcEfficiencyButton),
                              MakeSmallButton(this, kIdcEfficiencyHelp, SmallButtonRole::Help)}));
    misc->Add(
        MakeControlRow({MakeLabel(this, Text(11), kIdcCloudLabel), MakeReadOnlyEdit(this, kIdcCloudName, 150),
                        MakeSmallButton(this, kIdcCloudRename)}));
    left->Add(misc, 0, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* restorative = Group(this, 2863, Text(12));
    // The bonus has both a power label and a number box with a button. Refresh shows either the
    // label or the other two, so all of them are created side by side.
    restorative->Add(
        MakeControlRow({MakeLabel(this, power, kIdcCountLabel1), MakeLabel(this, L"d", 2865),
                        MakeReadOnlyEdit(this, kIdcSides1, 44), MakeSmallButton(this, kIdcSides1Button),
                        MakeLabel(this, L"+", 2867), MakeLabel(this, power, kIdcBonusPower1),
                        MakeReadOnlyEdit(this, kIdcBonus1, 44), MakeSmallButton(this, kIdcBonus1Button)}));
    restorative->Add(
        MakeControlRow({MakeLabel(this, power, kIdcCountLabel2), MakeLabel(this, L"d", 2869),
                        MakeReadOnlyEdit(this, kIdcSides2, 44), MakeSmallButton(this, kIdcSides2Button),
                        MakeLabel(this, L"+", 2870), MakeLabel(this, power, kIdcBonusPower2),
                        MakeReadOnlyEdit(this, kIdcBonus2, 44), MakeSmallButton(this, kIdcBonus2Button)}));
    right->Add(restorative, 0, wxEXPAND | wxBOTTOM, 3);

    wxStaticBoxSizer* baleful = Group(this, 2844, Text(13));
    // wxRB_GROUP starts a new group, and the next radio button, created without the flag, joins
    // it. That makes the two exclude each other, so they must be created in this order with no
    // other radio button between them.
    auto* ailment =
        new wxRadioButton(this, kIdcAilmentRadio, Text(14), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* incapacitation = new wxRadioButton(this, kIdcIncapacitationRadio, Text(15));
    baleful->Add(
        MakeControlRow({ailment, new wxChoice(this, kIdcAilment, wxDefaultPosition, wxSize(120, -1))}));
    baleful->Add(MakeControlRow(
        {incapacitation, new wxChoice(this, kIdcIncapacitation, wxDefaultPosition, wxSize(120, -1))}));
    baleful->Add(MakeControlRow({MakeLabel(this, Text(16), 2856), MakeReadOnlyEdit(this, kIdcMessage, 200),
                                 MakeSmallButton(this, kIdcPickMessage, SmallButtonRole::TextPicker)}));
    // The duration reads as base, "d", dice, "+", bonus. Each of the three parts has a number box
    // with a button and also a power label, and Refresh shows one form or the other for each part
    // separately.
    baleful->Add(MakeControlRow(
        {MakeLabel(this, Text(17), 2874), MakeReadOnlyEdit(this, kIdcDurationBase, 36),
         MakeSmallButton(this, kIdcDurationBaseButton), MakeLabel(this, power, kIdcDurationBasePower),
         MakeLabel(this, L"d", 2878), MakeReadOnlyEdit(this, kIdcDurationDice, 36),
         MakeSmallButton(this, kIdcDurationDiceButton), MakeLabel(this, power, kIdcDurationDicePower),
         MakeLabel(this, L"+", 2882), MakeReadOnlyEdit(this, kIdcDurationBonus, 36),
         MakeSmallButton(this, kIdcDurationBonusButton), MakeLabel(this, power, kIdcDurationBonusPower)}));
    right->Add(baleful, 0, wxEXPAND | wxBOTTOM, 3);

    // Choose passes the position in the box on as the ailment, so the entries must be added in
    // number order from 0.
    for (int i = 0; i < CSpellEffectEdit::kAilmentCount; ++i)
        AddComboItem(this, kIdcAilment, m_text.GetConditionName(i), i);
    // The texts are counted from 1 but the box from 0: the first entry takes part 1 and stands at
    // position 0. Refresh and Choose both use the position, not the data.
    for (int i = 1; i <= CSpellEffectEdit::kIncapacitationCount; ++i)
        AddComboItem(this, kIdcIncapacitation, LoadResStringPart(kIdsIncapacitations, i), i);
    // The number of resistances comes from the constants of the loaded game, so the box offers
    // only what that game has.
    for (int i = 0; i < m_data.GetGameConstants().resistanceCount; ++i)
        AddComboItem(this, kIdcResistance, m_text.GetResistanceName(i), i);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxRIGHT, 8);
    columns->Add(right, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(columns, 0, wxEXPAND);
    // Without the list m_randomEffects stays null, and the methods that use it test for that
    // first.
    if (m_withRandomEffects) {
        sizer->Add(MakeLabel(this, Text(18), kIdcRandomEffectsLabel), 0, wxTOP, 4);
        m_randomEffects = new CExtListCtrl(this, kIdcRandomEffects, true);
        m_randomEffects->SetMinSize(wxSize(-1, 110));
        for (int c = 0; c < kColumns; ++c)
            m_randomEffects->InsertColumn(c, LoadResStringPart(kIdsEffectTitles, c));
        // The proportion of 1 gives the list the spare height, while the columns above keep their
        // own.
        sizer->Add(m_randomEffects, 1, wxEXPAND);
    }
    SetSizer(sizer);
}

// Calls Show on the edit object, where the edits below call View, and also refills the random
// effects, which an ordinary edit leaves alone.
void CSpellEffectPanel::ShowEffect() {
    if (!m_edit)
        return;
    Refresh(m_edit->Show());
    FillRandomEffects();
}

// Enables, fills and shows the controls from the view alone, so a caller need not know which
// controls its edit affects. It does not touch the rows of the random effects.
void CSpellEffectPanel::Refresh(const SpellEffectView& v) {
    EnableAll(this, {kIdcCloudLabel, kIdcCloudName, kIdcCloudRename}, v.cloud);
    EnableAll(this, {kIdcEfficiencyLabel, kIdcEfficiency, kIdcEfficiencyButton}, v.efficiency);
    // Only the frame goes by this flag; the cloud and efficiency controls inside it have their own
    // flags above.
    EnableAll(this, {2872}, v.miscellaneous);
    EnableAll(this,
              {kIdcShieldingGroup, kIdcStrengthLabel, kIdcStrengthPower, kIdcStrength, kIdcStrengthButton},
              v.shielding);
    EnableAll(this,
              {kIdcHarmfulGroup, kIdcDamageCount, kIdcDamageCountButton, 2843, kIdcDamageSides,
               kIdcDamageSidesButton, kIdcDamagePower},
              v.harmful);
    EnableAll(this, {kIdcResistanceLabel, kIdcResistance}, v.resistance);
    EnableAll(this, {kIdcHealLabel, kIdcHealFormula, kIdcHealDivisor, kIdcHealDivisorButton}, v.heal);
    EnableAll(this, {2844, kIdcAilmentRadio, kIdcIncapacitationRadio, 2856, kIdcMessage, kIdcPickMessage},
              v.baleful);
    // Each of these boxes needs two conditions: the effect is baleful at all, and its own kind is
    // enabled.
    EnableDlgItem(this, kIdcAilment, v.baleful && v.ailmentEnabled);
    EnableDlgItem(this, kIdcIncapacitation, v.baleful && v.incapacitationEnabled);
    EnableAll(this,
              {2874, kIdcDurationBase, kIdcDurationBaseButton, kIdcDurationBasePower, 2878, kIdcDurationDice,
               kIdcDurationDiceButton, kIdcDurationDicePower, 2882, kIdcDurationBonus,
               kIdcDurationBonusButton, kIdcDurationBonusPower},
              v.duration);
    EnableAll(this, {kIdcTargetsLabel, kIdcTargets, kIdcAffected, kIdcAffectedButton, kIdcAffectedPower},
              v.targets);
    EnableAll(this, {kIdcRandomEffects, kIdcRandomEffectsLabel}, v.randomEffects);
    EnableAll(this, {2863}, v.restorative);
    EnableAll(this,
              {kIdcCountLabel1, 2865, kIdcSides1, kIdcSides1Button, 2867, kIdcBonusPower1, kIdcBonus1,
               kIdcBonus1Button},
              v.lines[0].enabled);
    EnableAll(this,
              {kIdcCountLabel2, 2869, kIdcSides2, kIdcSides2Button, 2870, kIdcBonusPower2, kIdcBonus2,
               kIdcBonus2Button},
              v.lines[1].enabled);
    EnableDlgItem(this, kIdcMonsterTypeLabel, v.monsterTypeLabel);
    // The order of these ids matches the indexes 0 to 2 of the view's monster types, and Choose
    // maps the ids to the same indexes.
    const int typeIds[3] = {kIdcMonsterType1, kIdcMonsterType2, kIdcMonsterType3};
    for (std::size_t k = 0; k < 3; ++k) {
        EnableDlgItem(this, typeIds[k], v.monsterTypeEnabled[k]);
        SelectChoice(this, typeIds[k], FindComboItemByData(this, typeIds[k], v.monsterTypes[k]));
    }

    SetDlgItemTextStr(this, kIdcType, v.category);
    SetDlgItemTextStr(this, kIdcCloudName, v.cloudName);
    SetDlgItemTextStr(this, kIdcEfficiency, v.efficiencyText);
    SetDlgItemTextStr(this, kIdcStrengthLabel, v.strengthLabel);
    SetDlgItemTextStr(this, kIdcStrength, v.strengthText);
    SetDlgItemTextStr(this, kIdcDamageCount, v.damageCount);
    SetDlgItemTextStr(this, kIdcDamageSides, v.damageSides);
    SetDlgItemTextStr(this, kIdcHealDivisor, v.healDivisor);

    // The loop below picks by position: 0 is the count label, 1 the power label of the bonus, 2
    // the sides box, 3 the bonus box and 4 the bonus button. Both rows must keep that order.
    const int lineIds[2][6] = {
        {kIdcCountLabel1, kIdcBonusPower1, kIdcSides1, kIdcBonus1, kIdcBonus1Button, 0},
        {kIdcCountLabel2, kIdcBonusPower2, kIdcSides2, kIdcBonus2, kIdcBonus2Button, 0}};
    for (std::size_t i = 0; i < 2; ++i) {
        const SpellEffectRestorativeLine& line = v.lines[i];
        SetDlgItemTextStr(this, lineIds[i][0], line.countLabel);
        // The bonus is either the spell power or a number of its own, so the label and the box
        // with its button are shown in turn and never together.
        ShowDlgItem(this, lineIds[i][1], line.bonusIsPower);
        ShowDlgItem(this, lineIds[i][3], !line.bonusIsPower);
        ShowDlgItem(this, lineIds[i][4], !line.bonusIsPower);
        SetDlgItemTextStr(this, lineIds[i][2], line.sides);
        SetDlgItemTextStr(this, lineIds[i][3], line.bonus);
    }

    // Turning on one button of the group turns off the other, so for a baleful effect only the
    // chosen one has to be set. SetValue sends no event, so this does not run Choose again.
    if (auto* radio = dynamic_cast<wxRadioButton*>(
            FindWindow(v.balefulKind == 1 ? kIdcIncapacitationRadio : kIdcAilmentRadio)))
        radio->SetValue(v.baleful);
    if (!v.baleful)
        if (auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(kIdcIncapacitationRadio)))
            radio->SetValue(false);
    SelectChoice(this, kIdcAilment, v.ailment);
    SelectChoice(this, kIdcIncapacitation, v.incapacitation);
    SetDlgItemTextStr(this, kIdcMessage, v.message);
    // Ties each part of the duration to its three controls. The parts are references into the
    // view, so the table is good only while the view lives, which covers this call.
    const struct {
        const SpellEffectDurationPart& part;
        int power, value, button;
    } parts[] = {{v.durationBase, kIdcDurationBasePower, kIdcDurationBase, kIdcDurationBaseButton},
                 {v.durationDice, kIdcDurationDicePower, kIdcDurationDice, kIdcDurationDiceButton},
                 {v.durationBonus, kIdcDurationBonusPower, kIdcDurationBonus, kIdcDurationBonusButton}};
    for (const auto& p : parts) {
        ShowDlgItem(this, p.power, p.part.isPower);
        SetDlgItemTextStr(this, p.power, p.part.label);
        ShowDlgItem(this, p.value, !p.part.isPower);
        ShowDlgItem(this, p.button, !p.part.isPower);
        SetDlgItemTextStr(this, p.value, p.part.value);
    }

    SetDlgItemTextStr(this, kIdcTargets, v.targetsText);
    ShowDlgItem(this, kIdcTargets, v.showTargetsText);
    ShowDlgItem(this, kIdcAffected, v.showAffected);
    ShowDlgItem(this, kIdcAffectedButton, v.showAffected);
    ShowDlgItem(this, kIdcAffectedPower, v.showPowerPlus);
    SetDlgItemTextStr(this, kIdcAffected, v.affected);
    SelectChoice(this, kIdcResistance, v.resistanceSelection);
    // Sizers leave no room for hidden controls, so the rows have to be laid out again after the
    // changes of visibility above.
    Layout();
}

void CSpellEffectPanel::FillRandomEffects() {
    if (!m_randomEffects || !m_edit)
        return;
    m_randomEffects->DeleteAllItems();
    const W7SpellEffect& effect = m_edit->Effect();
    for (int i = 0; i < effect.EntryCount(); ++i) {
        const auto cells = CSpellEffectEdit::RandomEffectCells(effect.entries[std::size_t(i)]);
        m_randomEffects->InsertItem(i, cells[0]);
        // The data is the index of the entry in the effect. OnListActivated passes it to
        // OpenRandomEffect, which uses it both for the entry and for the row, so rows and entries
        // must stay in the same order.
        m_randomEffects->SetItemData(i, i);
        for (int c = 1; c < kColumns; ++c)
            m_randomEffects->SetItemText(i, c, cells[std::size_t(c)]);
    }
    m_randomEffects->AutoSizeColumns();
}

// Asks for a new value within the limits the edit object gives and stores it if the picker
// accepts. It uses m_edit without a test; Click has made sure there is one.
void CSpellEffectPanel::EditNumber(SpellEffectNumber number) {
    int low = 0, high = 0;
    // No range means that the number cannot be edited now, so no picker opens. Only the damage
    // sides explain this with a message; the other numbers return silently.
    if (!m_edit->Range(number, low, high)) {
        if (number == SpellEffectNumber::DamageSides)
            vl::ShowMessageBox(LoadResString(kIdsSpellEffectPanelShared), vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    // When the damage is a range, damageSides and damageFactor hold its two ends, and this one
    // button edits both together through the range picker.
    if (number == SpellEffectNumber::DamageSides && m_edit->IsDamageRange()) {
        int first = m_edit->Effect().damageSides, second = m_edit->Effect().damageFactor;
        if (m_pickers.range(this, first, second, low, high))
            m_edit->SetDamageRange(first, second);
    } else {
        int value = m_edit->Get(number);
        if (m_pickers.number(this, value, low, high))
            m_edit->Set(number, value);
    }
    // This also runs after a cancelled picker, where it just shows the unchanged values again.
    Refresh(m_edit->View());
}

// Number buttons are looked up in the table first and the remaining ids are told apart below; an
// id found in neither place does nothing.
void CSpellEffectPanel::Click(int id) {
    if (!m_edit)
        return;
    for (const NumberButton& button : kNumberButtons)
        if (button.id == id) {
            EditNumber(button.number);
            return;
        }
    // A click by the user on a radio button arrives through OnChoice with the mark already moved.
    // A direct call has to move the mark itself before it makes the choice.
    if (id == kIdcAilmentRadio || id == kIdcIncapacitationRadio) {
        if (auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(id)))
            radio->SetValue(true);
        Choose(id, 0);
    } else if (id == kIdcDamageSidesButton) {
        EditNumber(SpellEffectNumber::DamageSides);
    } else if (id == kIdcCloudRename) {
        // The picker edits this local copy, so the stored name changes only when the picker
        // returns true.
        std::wstring name = m_edit->CloudName();
        if (m_pickers.name(this, name, CSpellEffectEdit::kCloudNameLength)) {
            m_edit->SetCloudName(name);
            Refresh(m_edit->View());
        }
    } else if (id == kIdcPickMessage) {
        int code = m_edit->Effect().message;
        if (m_pickers.text(this, code)) {
            m_edit->SetMessage(code);
            Refresh(m_edit->View());
        }
    }
}

// For the resistance, ailment and incapacitation boxes the position itself is the value. A monster
// type is read from the item data instead, and the two radio buttons ignore the position.
void CSpellEffectPanel::Choose(int id, int position) {
    if (!m_edit)
        return;
    switch (id) {
    case kIdcResistance:
        m_edit->SetResistance(position);
        break;
    case kIdcAilment:
        m_edit->SetAilment(position);
        break;
    case kIdcIncapacitation:
        m_edit->SetIncapacitation(position);
        break;
    case kIdcAilmentRadio:
        m_edit->SetBalefulKind(0);
        break;
    case kIdcIncapacitationRadio:
        m_edit->SetBalefulKind(1);
        break;
    case kIdcMonsterType1:
    case kIdcMonsterType2:
    case kIdcMonsterType3:
        // With nothing selected the position is negative and there is no item whose data could be
        // read, so the type stays as it is.
        if (position >= 0)
            m_edit->SetMonsterType(id == kIdcMonsterType1   ? 0
                                   : id == kIdcMonsterType2 ? 1
                                                            : 2,
                                   GetComboItemData(this, id, position));
        break;
    // Other ids leave before the refresh, because nothing has changed for them.
    default:
        return;
    }
    Refresh(m_edit->View());
}

void CSpellEffectPanel::OpenRandomEffect(int row) {
    if (!m_edit || row < 0 || row >= m_edit->Effect().EntryCount())
        return;
    // The dialog works on a copy, so Cancel leaves the entry as it was; after OK the copy goes
    // back through the edit object.
    W7SpellEffect copy = m_edit->Effect().entries[std::size_t(row)];
    if (!m_pickers.randomEffect(this, copy))
        return;
    m_edit->SetRandomEffect(row, copy);
    // Only this entry has changed, so its cells are rewritten in place without refilling the list.
    const auto cells = CSpellEffectEdit::RandomEffectCells(copy);
    if (m_randomEffects)
        for (int c = 0; c < kColumns; ++c)
            m_randomEffects->SetItemText(row, c, cells[std::size_t(c)]);
}

// The event is not skipped, so wx does not pass it on from here to the handlers of the parent
// window.
void CSpellEffectPanel::OnButton(wxCommandEvent& event) {
    Click(event.GetId());
}

void CSpellEffectPanel::OnChoice(wxCommandEvent& event) {
    // A radio button has no position to report, so it passes 0, which Choose does not look at.
    Choose(event.GetId(), event.GetEventType() == wxEVT_RADIOBUTTON ? 0 : event.GetSelection());
}

void CSpellEffectPanel::OnListActivated(wxDataViewEvent& event) {
    // The row comes from the data of the selected item and not from the event. Without a selection
    // it is -1, which OpenRandomEffect turns away.
    if (m_randomEffects && event.GetId() == kIdcRandomEffects)
        OpenRandomEffect(
            m_randomEffects->GetSelectedItemData() >= 0 ? int(m_randomEffects->GetSelectedItemData()) : -1);
}
