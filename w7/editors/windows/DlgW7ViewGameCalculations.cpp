/*
 * Shows the values that the game's rules give for a character put together in the dialog. The
 * controls hold the whole input: ReadInput collects it, the CGameCalculations object works on it,
 * and the results are written back as text. A change of race, class, sex or an adjustment box goes
 * through AdjustAttributes, which corrects the attributes and then calls Recalculate; a spin click
 * changes one number and calls Recalculate directly. The calculator is created in OnInitDialog
 * only for a W6 or W7 store with its tables and texts, and without it these methods return at
 * once.
 */
#include "w7/editors/windows/DlgW7ViewGameCalculations.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/SpinButtons.h"
#include "w7/programs/W7GameTables.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW7ViewGameCalculationsTexts, n);
}

// Upper end for both level boxes, used for the spin range and for the clamp in Spin, which must
// agree.
constexpr int kMaxLevel = 100;
// The skill groups shown in the three skill-point rows of W7.
constexpr int kShownGroups[3] = {0, 1, 3};

using D = CDlgW7ViewGameCalculations;

// A missing check box counts as not checked.
bool Checked(wxWindow* dialog, int id) {
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    return box && box->GetValue();
}
// wxChoice reports -1 when nothing is selected; this and a missing control both become 0, so the
// result can be used as an index.
int Selection(wxWindow* dialog, int id) {
    auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow(id));
    return choice ? std::max(choice->GetSelection(), 0) : 0;
}
void SetInt(wxWindow* dialog, int id, int value) {
    SetDlgItemTextStr(dialog, id, std::to_wstring(value));
}
// A label and its value box in one row of a grid.
void Output(wxWindow* dialog, wxFlexGridSizer* grid, const std::wstring& label, int labelId, int id,
            int width) {
    grid->Add(MakeLabel(dialog, label, labelId), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeReadOnlyEdit(dialog, id, width), 1, wxEXPAND);
}

} // namespace

CDlgW7ViewGameCalculations::CDlgW7ViewGameCalculations(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(Text(0));
}

CDlgW7ViewGameCalculations::~CDlgW7ViewGameCalculations() = default;

void CDlgW7ViewGameCalculations::CreateControls() {
    // Three columns: label, value and spin button. Each row has to add exactly three cells, or the
    // rows after it would shift sideways.
    auto* inputs = new wxFlexGridSizer(3, 4, 6);
    const auto choiceRow = [&](const std::wstring& label, int id) {
        inputs->Add(MakeLabel(this, label), 0, wxALIGN_CENTER_VERTICAL);
        inputs->Add(new wxChoice(this, id, wxDefaultPosition, wxSize(140, -1)), 0);
        // An empty cell takes the place of the spin button that a choice does not have.
        inputs->AddSpacer(0);
    };
    choiceRow(Text(1), kIdcRace);
    choiceRow(Text(2), kIdcClass);
    choiceRow(Text(3), kIdcSex);
    for (int i = 0; i < kCalcAttributes; ++i) {
        // The label starts empty because the attribute name comes from the game's texts;
        // OnInitDialog sets it through this id.
        inputs->Add(MakeLabel(this, L"", kIdcFirstAttributeLabel + i), 0, wxALIGN_CENTER_VERTICAL);
        inputs->Add(MakeReadOnlyEdit(this, kIdcFirstAttribute + i, 50), 0);
        inputs->Add(MakeSpinButton(this, kIdcFirstAttributeSpin + i), 0);
    }
    inputs->Add(MakeLabel(this, Text(4)), 0, wxALIGN_CENTER_VERTICAL);
    inputs->Add(MakeReadOnlyEdit(this, kIdcLevel, 50), 0);
    inputs->Add(MakeSpinButton(this, kIdcLevelSpin), 0);
    inputs->Add(MakeLabel(this, Text(5)), 0, wxALIGN_CENTER_VERTICAL);
    inputs->Add(MakeReadOnlyEdit(this, kIdcMaxPreviousLevel, 50), 0);
    inputs->Add(MakeSpinButton(this, kIdcMaxPreviousLevelSpin), 0);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(inputs, 0, wxBOTTOM, 6);
    left->Add(new wxCheckBox(this, kIdcAdjustToRace, Text(6)), 0, wxBOTTOM, 3);
    left->Add(new wxCheckBox(this, kIdcAdjustToClass, Text(7)), 0, wxBOTTOM, 6);
    auto* bonus = new wxBoxSizer(wxHORIZONTAL);
    bonus->Add(MakeLabel(this, Text(8)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    bonus->Add(MakeReadOnlyEdit(this, kIdcBonus, 50));
    left->Add(bonus);

    auto* generation = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, Text(9)), wxVERTICAL);
    auto* genGrid = new wxFlexGridSizer(2, 4, 6);
    genGrid->AddGrowableCol(1);
    // The label ids from 2158 on are plain numbers that OnInitDialog repeats when it sets the
    // captions or hides rows, so both places must change together.
    Output(this, genGrid, Text(10), 2158, kIdcGenerationHitPoints, 330);
    Output(this, genGrid, Text(11), 2160, kIdcGenerationStamina, 330);
    Output(this, genGrid, Text(12), 2161, kIdcManaRegeneration, 330);
    for (int k = 0; k < 3; ++k)
        Output(this, genGrid, Text(13), 2164 + k, kIdcFirstGenerationSkillPoints + k, 330);
    generation->Add(genGrid, 1, wxEXPAND);

    auto* levelUp = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, Text(14)), wxVERTICAL);
    auto* upGrid = new wxFlexGridSizer(2, 4, 6);
    upGrid->AddGrowableCol(1);
    Output(this, upGrid, Text(10), 2170, kIdcLevelUpHitPoints, 330);
    Output(this, upGrid, Text(11), 2171, kIdcLevelUpStamina, 330);
    for (int k = 0; k < 3; ++k)
        Output(this, upGrid, Text(13), 2176 + k, kIdcFirstLevelUpSkillPoints + k, 330);
    levelUp->Add(upGrid, 1, wxEXPAND);

    auto* combat = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, Text(15)), wxVERTICAL);
    // Four columns hold two pairs of label and value per row, so the ten outputs fill five rows.
    auto* combatGrid = new wxFlexGridSizer(4, 4, 6);
    Output(this, combatGrid, Text(16), wxID_ANY, kIdcBaseArmourClass, 110);
    Output(this, combatGrid, Text(17), wxID_ANY, kIdcCarryingCapacity, 60);
    Output(this, combatGrid, Text(18), wxID_ANY, kIdcPrimaryDamage, 60);
    Output(this, combatGrid, Text(19), wxID_ANY, kIdcTwoHandDamage, 60);
    Output(this, combatGrid, Text(20), wxID_ANY, kIdcSecondaryDamage, 60);
    Output(this, combatGrid, Text(21), wxID_ANY, kIdcPrimaryToHit, 60);
    Output(this, combatGrid, Text(22), wxID_ANY, kIdcSecondaryToHit, 60);
    Output(this, combatGrid, Text(23), wxID_ANY, kIdcInitiative, 60);
    Output(this, combatGrid, Text(24), wxID_ANY, kIdcAttacks, 60);
    Output(this, combatGrid, Text(25), wxID_ANY, kIdcSwings, 60);
    combat->Add(combatGrid);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(generation, 0, wxEXPAND | wxBOTTOM, 6);
    right->Add(levelUp, 0, wxEXPAND | wxBOTTOM, 6);
    right->Add(combat, 0, wxEXPAND);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxRIGHT, 10);
    columns->Add(right, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, vl::kIdcCancel, Text(26)));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(columns, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    // The spin events travel up to the dialog, so these two bindings serve every spin button, and
    // Spin tells them apart by id.
    Bind(wxEVT_SPIN_UP, &CDlgW7ViewGameCalculations::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW7ViewGameCalculations::OnSpinEvent, this);
}

bool CDlgW7ViewGameCalculations::OnInitDialog() {
    CDialog::OnInitDialog();
    // The tables are asked for only when the store is W6 or W7; a missing store, another game or
    // missing tables all end in a null pointer.
    const W7GameTables* tables = m_pData && m_pData->IsW6W7() ? m_pData->GetGameTables() : nullptr;
    // The window still opens without data, but its choices stay empty and the arrows and boxes
    // have no effect, as the calculator is never created.
    if (!tables || !m_pText)
        return true;
    const bool w6 = m_pData->IsW6();
    // The patch query captures the store pointer by value, so the store has to outlive the
    // calculator. The tables and texts are handed over by dereferencing and must not be null here.
    m_pCalc = std::make_unique<CGameCalculations>(
        *tables, *m_pText, w6, [data = m_pData](int patch) { return data->IsPatchApplied(patch); });
    const CTextHelper& text = *m_pText;
    for (int id : {2158, 2170})
        SetDlgItemTextStr(this, id, text.GetWord(kWordHitPoints) + L":");
    for (int id : {2160, 2171})
        SetDlgItemTextStr(this, id, text.GetWord(kWordStamina) + L":");
    SetDlgItemTextStr(this, 2161,
                      vl::FormatW(LoadResString(kIdsRegeneration), text.GetWord(kWordMana)) + L":");
    const std::wstring points = m_pCalc->SkillPointsWord();
    // W6 shows one total, so only the first skill-point row is kept in each of the two sections.
    if (w6) {
        for (int id : {2164, 2176})
            SetDlgItemTextStr(this, id, vl::FormatW(LoadResString(kIdsW7ViewGameCalculationsTotal), points));
        // These are the labels and value boxes of the second and third rows: labels 2165 and 2166
        // with boxes 2168 and 2169 in the upper section, 2177 and 2178 with 2180 and 2181 in the
        // lower.
        for (int id : {2165, 2166, 2168, 2169, 2177, 2178, 2180, 2181})
            ShowDlgItem(this, id, false);
    } else {
        // Row k shows group kShownGroups[k], so the third row is named after group 3, not 2. The
        // results are taken by row number, which means the calculator has to deliver them in the
        // same order.
        for (int k = 0; k < 3; ++k) {
            const std::wstring label =
                vl::FormatW(L"%s %s:", text.GetSkillGroupName(kShownGroups[k]), points);
            SetDlgItemTextStr(this, 2164 + k, label);
            SetDlgItemTextStr(this, 2176 + k, label);
        }
    }
    for (int i = 0; i < kCalcAttributes; ++i) {
        SetDlgItemTextStr(this, kIdcFirstAttributeLabel + i, text.GetAttributeName(i) + L":");
        // A starting value of 1 gives the adjustment below a number to read from every box;
        // AdjustAttributes then replaces it with what the chosen race and class yield.
        SetInt(this, kIdcFirstAttribute + i, 1);
    }
    // Setting a check box from code sends no click, so nothing is calculated while the other
    // inputs are still unfilled.
    for (int id : {kIdcAdjustToRace, kIdcAdjustToClass})
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id)))
            box->SetValue(true);
    SetInt(this, kIdcLevel, 0);
    SetInt(this, kIdcMaxPreviousLevel, 0);
    // ReadInput uses the selected position as the race number, so the entries must stand in number
    // order without gaps. The same holds for the classes.
    for (int r = 0; r < kW7RaceCount; ++r)
        AddComboItem(this, kIdcRace, text.GetRaceName(r), r);
    for (int c = 0; c < kCalcClassCount; ++c)
        AddComboItem(this, kIdcClass, text.GetClassName(c), c);
    FillSexCombo(this, kIdcSex, text);
    // With three entries in the list the last one goes, which leaves positions 0 and 1 for the
    // calculation.
    if (auto* sex = dynamic_cast<wxChoice*>(FindWindow(kIdcSex)); sex && sex->GetCount() > 2)
        sex->Delete(2);
    for (int id : {kIdcRace, kIdcClass, kIdcSex})
        if (auto* choice = dynamic_cast<wxChoice*>(FindWindow(id)))
            choice->SetSelection(0);
    // Selecting from code sends no change event either, so the first calculation is started by
    // hand, after every input has its value.
    AdjustAttributes();
    // The captions were empty or generic when the sizer was built, so the window is measured again
    // now that the labels are final and unused rows are hidden.
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

GameCalculationInput CDlgW7ViewGameCalculations::ReadInput() const {
    // The control helpers take a window that is not const; the cast serves only to read from the
    // controls.
    auto* self = const_cast<CDlgW7ViewGameCalculations*>(this);
    GameCalculationInput input;
    input.race = Selection(self, kIdcRace);
    input.cls = Selection(self, kIdcClass);
    input.sex = Selection(self, kIdcSex);
    for (int i = 0; i < kCalcAttributes; ++i)
        input.attributes[std::size_t(i)] = GetDlgItemIntSigned(self, kIdcFirstAttribute + i);
    input.level = GetDlgItemIntSigned(self, kIdcLevel);
    input.maxPreviousLevel = GetDlgItemIntSigned(self, kIdcMaxPreviousLevel);
    input.adjustToRace = Checked(self, kIdcAdjustToRace);
    input.adjustToClass = Checked(self, kIdcAdjustToClass);
    return input;
}

void CDlgW7ViewGameCalculations::AdjustAttributes() {
    if (!m_pCalc)
        return;
    // The calculator gets the attributes as they stand in the boxes together with both adjustment
    // flags, and its answer overwrites all the boxes. Recalculate reads them again, so they must
    // be written first.
    const auto values = m_pCalc->AdjustAttributes(ReadInput());
    for (int i = 0; i < kCalcAttributes; ++i)
        SetInt(this, kIdcFirstAttribute + i, values[std::size_t(i)]);
    Recalculate();
}

void CDlgW7ViewGameCalculations::Recalculate() {
    if (!m_pCalc)
        return;
    const GameCalculationInput input = ReadInput();
    const GameCalculationResult r = m_pCalc->Calculate(input);
    // The spin buttons span what a step may reach, so both arrows work up to the ends.
    for (int i = 0; i < kCalcAttributes; ++i) {
        // The range depends on the whole input, not just on this attribute, so all spin buttons
        // are set again after each change.
        const auto [low, high] = m_pCalc->AttributeStepRange(input, i);
        SetSpinButton(this, kIdcFirstAttributeSpin + i, low, high, input.attributes[std::size_t(i)]);
    }
    SetSpinButton(this, kIdcLevelSpin, 0, kMaxLevel, input.level);
    SetSpinButton(this, kIdcMaxPreviousLevelSpin, 0, kMaxLevel, input.maxPreviousLevel);
    SetDlgItemTextStr(this, kIdcGenerationHitPoints, r.generationHitPoints);
    SetDlgItemTextStr(this, kIdcGenerationStamina, r.generationStamina);
    SetDlgItemTextStr(this, kIdcManaRegeneration, r.manaRegeneration);
    for (int k = 0; k < 3; ++k) {
        SetDlgItemTextStr(this, kIdcFirstGenerationSkillPoints + k, r.generationSkillPoints[std::size_t(k)]);
        SetDlgItemTextStr(this, kIdcFirstLevelUpSkillPoints + k, r.levelUpSkillPoints[std::size_t(k)]);
    }
    SetDlgItemTextStr(this, kIdcLevelUpHitPoints, r.levelUpHitPoints);
    SetDlgItemTextStr(this, kIdcLevelUpStamina, r.levelUpStamina);
    SetDlgItemTextStr(this, kIdcCarryingCapacity, r.carryingCapacity);
    SetDlgItemTextStr(this, kIdcBaseArmourClass, r.baseArmourClass);
    SetInt(this, kIdcTwoHandDamage, r.twoHandDamage);
    SetInt(this, kIdcPrimaryDamage, r.primaryDamage);
    SetInt(this, kIdcSecondaryDamage, r.secondaryDamage);
    SetInt(this, kIdcPrimaryToHit, r.primaryToHit);
    SetInt(this, kIdcSecondaryToHit, r.secondaryToHit);
    SetInt(this, kIdcInitiative, r.initiative);
    SetInt(this, kIdcAttacks, r.attacksPerRound);
    SetInt(this, kIdcSwings, r.swingsPerAttack);
    SetInt(this, kIdcBonus, r.bonus);
}

void CDlgW7ViewGameCalculations::Spin(int spinId, bool up) {
    if (!m_pCalc)
        return;
    // The spin ids run parallel to the value ids: spin 1763 gives i = 2 and so changes box 1149.
    // Both id ranges must stay free of gaps and in the same order.
    if (spinId >= kIdcFirstAttributeSpin && spinId < kIdcFirstAttributeSpin + kCalcAttributes) {
        const int i = spinId - kIdcFirstAttributeSpin;
        // The step is left to the calculator, which sees the current input and decides the new
        // value; adding 1 here would bypass its limits.
        SetInt(this, kIdcFirstAttribute + i, m_pCalc->StepAttribute(ReadInput(), i, up));
    } else if (spinId == kIdcLevelSpin || spinId == kIdcMaxPreviousLevelSpin) {
        const int edit = spinId == kIdcLevelSpin ? kIdcLevel : kIdcMaxPreviousLevel;
        // The clamp holds the ends: up from 100 gives 101 and is set back to 100, down from 0
        // gives -1 and is set back to 0.
        SetInt(this, edit, std::clamp(GetDlgItemIntSigned(this, edit) + (up ? 1 : -1), 0, kMaxLevel));
    } else {
        // An unknown id changes nothing, so there is nothing to recalculate.
        return;
    }
    Recalculate();
}

void CDlgW7ViewGameCalculations::OnSpinEvent(wxSpinEvent& event) {
    // Only the direction is taken from the event. The value comes from the box, and Recalculate
    // moves the spin button to match it.
    Spin(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP);
}

bool CDlgW7ViewGameCalculations::OnCommand(int id, int code) {
    // Both notifications are accepted for a choice. Should one pick send both, the second only
    // repeats the adjustment.
    if ((code == vl::kCbnSelEndOk || code == vl::kCbnSelChange) &&
        (id == kIdcRace || id == kIdcClass || id == kIdcSex)) {
        AdjustAttributes();
        return true;
    }
    // Unticking a box adjusts too, since the calculator reads both flags anew on each call.
    if (code == vl::kBnClicked && (id == kIdcAdjustToRace || id == kIdcAdjustToClass)) {
        AdjustAttributes();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void RunGameCalculationsDialog(wxWindow* parent) {
    CDlgW7ViewGameCalculations dialog(parent);
    // The result of the modal run is dropped, because the dialog has nothing to hand back.
    dialog.DoModal();
}
