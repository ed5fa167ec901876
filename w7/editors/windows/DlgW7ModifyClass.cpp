/*
 * Edits one character class of W6/W7: attributes, items, resistances, experience, skills, dice and
 * level-up magic. CClassEditController holds the values and their limits; the Show and Fill
 * methods copy them into the controls, and each edit goes through a picker, a setter of the
 * controller and a redraw. OnInitDialog makes the controller, so the data sources must be set
 * before the dialog runs. The skill check boxes are the exception to this path: they are read back
 * only in OnOK, just before Apply.
 */
#include "w7/editors/windows/DlgW7ModifyClass.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/ItemAccessors.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/RecordEditorPickers.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyDieRoll.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "w7/editors/windows/SkillGroupLists.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

namespace {

// Each value is the position of a part in the string kIdsW7ModifyClassLabels, which Label reads.
// The order here must match the order of the parts, so a new label in the middle shifts all that
// follow.
enum Label : int {
    kLabelAttributes,
    kLabelItems,
    kLabelImport,
    kLabelBaseResistances,
    kLabelLevelResistances,
    kLabelExperience,
    kLabelGeneration,
    kLabelMissChance,
    kLabelSkillPoints,
    kLabelSpellPicks,
    kLabelManaRegeneration,
    kLabelLevelUp,
    kLabelMagicLevel,
    kLabelMagic1,
    kLabelMagic2,
    kLabelMagicAttributes,
    kLabelElement,
    kLabelValue,
    kLabelLevel,
    kLabelExperienceColumn,
    kLabelEveryLevel,
    kLabelResistancesTitle,
    kLabelItemsTitle,
    kLabelMagicTitle,
};

constexpr int kShownAttributes = 7;
// Item slots 0 to 4 are rows of the item list. Slots 5 and 6 are the two import items, which have
// their own fields and buttons.
constexpr int kListedItems = 5;
constexpr int kRaceWithItems = 5;
// The classes whose names label the rows of the spell picks list. The controller is asked by row,
// not by class number: row 2 is labelled with class 5 but read as SpellPicks index 2.
constexpr int kSchoolClasses[] = {1, 2, 5, 7};
const wchar_t kEditIcon[] = L"...";
const wchar_t kPickIcon[] = L"\u00BB";
const wchar_t kHelpIcon[] = L"?";

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7ModifyClassLabels, n);
}

// The lists whose rows are numbers of the controller.
struct ValueList {
    int id;
    // Passed to the controller's Get, Set and GetLimit; the row number in the list serves as the
    // index.
    ClassNumber number;
    const wchar_t* format; // "%i" or "%i%%"
};
// Filling and editing both look a list up here, so a new list of this sort needs only a row in
// this table and an addRows call. FillValueList uses the entry it finds without a null test, so
// every list given to it must be present.
const ValueList kValueLists[] = {
    {CDlgW7ModifyClass::kIdcAttributes, ClassNumber::Attribute, L"%i"},
    {CDlgW7ModifyClass::kIdcBaseResistances, ClassNumber::BaseResistance, L"%i%%"},
    {CDlgW7ModifyClass::kIdcLevelResistances, ClassNumber::LevelResistance, L"%i%%"},
    {CDlgW7ModifyClass::kIdcStartSkillPoints, ClassNumber::StartSkillPoints, L"%i"},
    {CDlgW7ModifyClass::kIdcLevelSkillPoints, ClassNumber::LevelSkillPoints, L"%i"},
    {CDlgW7ModifyClass::kIdcSpellPicks, ClassNumber::SpellPicks, L"%i"},
    {CDlgW7ModifyClass::kIdcManaRegeneration, ClassNumber::ManaRegeneration, L"%i"},
};

// Null tells EditRow that the list is not a plain value list, and it then tries the experience and
// item lists.
const ValueList* FindValueList(int id) {
    for (const ValueList& list : kValueLists)
        if (list.id == id)
            return &list;
    return nullptr;
}

CDlgW7ModifyClass::Pickers DefaultPickers() {
    CDlgW7ModifyClass::Pickers pickers;
    pickers.number = PickNumberInRange;
    pickers.item = [](wxWindow* parent, int& item, int highest) {
        int chosen = item;
        // A choice outside 0 to highest counts as a cancelled pick and leaves the caller's item as
        // it was: with highest 200, choosing 250 returns false.
        if (!SelectEntity(parent, kEntityItem, false, chosen) || chosen < 0 || chosen > highest)
            return false;
        item = chosen;
        return true;
    };
    pickers.dice = [](wxWindow* parent, DiceValue& dice, bool countEditable) {
        // The dialog works on a copy, so that Cancel leaves the caller's dice unchanged.
        DiceValue edited = dice;
        CDlgModifyDieRoll dialog(parent);
        dialog.SetDie(&edited);
        const int limit = CClassEditController::kDiceLimit;
        // When the number of dice is fixed, -1 is passed in place of its limit; the other two
        // limits stay the same in both cases.
        dialog.SetLimits(countEditable ? limit : -1, limit, limit);
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        dice = edited;
        return true;
    };
    return pickers;
}

// The caption gets a real id only where its text is set or its visibility changes later; the
// others pass wxID_ANY. The control takes all the spare height.
wxSizer* Captioned(wxWindow* parent, int labelId, const std::wstring& label, wxWindow* control) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(parent, labelId, label), 0, wxBOTTOM, 2);
    sizer->Add(control, 1, wxEXPAND);
    return sizer;
}

} // namespace

// The controller cannot be made yet, because RunModifyClass sets the data sources only after
// construction.
CDlgW7ModifyClass::CDlgW7ModifyClass(int playerClass, wxWindow* parent)
    : CDialog(kIdd, parent), m_nClass(playerClass), m_pickers(DefaultPickers()) {}

CDlgW7ModifyClass::~CDlgW7ModifyClass() = default;

void CDlgW7ModifyClass::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::number, &Pickers::item,
                                   &Pickers::dice);
}

// Gives null for an id that is not a list, which OnRowActivated uses to ignore events from other
// controls.
CExtListCtrl* CDlgW7ModifyClass::GetList(int id) const {
    return dynamic_cast<CExtListCtrl*>(FindWindow(id));
}

// ---- building ----

wxSizer* CDlgW7ModifyClass::CreateListsRow() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(
        Captioned(this, wxID_ANY, Label(kLabelAttributes), MakeList(this, kIdcAttributes, 140, 150, true)), 1,
        wxEXPAND | wxRIGHT, 6);
    auto* items = Captioned(this, wxID_ANY, Label(kLabelItems), MakeList(this, kIdcItems, 180, 100, true));
    // The long caption wraps, so the four columns of the row share the width evenly.
    auto* importLabel = new wxStaticText(this, kIdcImportLabel, Label(kLabelImport));
    importLabel->Wrap(260);
    items->Add(importLabel, 0, wxTOP, 4);
    // Both import lines are made for every class and game; OnInitDialog hides the ones that do not
    // apply.
    for (auto [edit, button] :
         {std::pair{kIdcImportItem1, kIdcPickImportItem1}, {kIdcImportItem2, kIdcPickImportItem2}}) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(new wxTextCtrl(this, edit, "", wxDefaultPosition, wxSize(160, -1), wxTE_READONLY), 1,
                  wxRIGHT, 3);
        line->Add(new wxButton(this, button, kPickIcon, wxDefaultPosition, wxSize(40, -1)));
        items->Add(line, 0, wxEXPAND | wxTOP, 2);
    }
    items->Add(new wxButton(this, kIdcHelpItems, kHelpIcon, wxDefaultPosition, wxSize(40, -1)), 0, wxTOP, 2);
    row->Add(items, 1, wxEXPAND | wxRIGHT, 6);
    auto* resistances = new wxBoxSizer(wxVERTICAL);
    resistances->Add(Captioned(this, wxID_ANY, Label(kLabelBaseResistances),
                               MakeList(this, kIdcBaseResistances, 150, 90, true)),
                     1, wxEXPAND);
    resistances->Add(Captioned(this, wxID_ANY, Label(kLabelLevelResistances),
                               MakeList(this, kIdcLevelResistances, 150, 90, true)),
                     1, wxEXPAND | wxTOP, 4);
    resistances->Add(new wxButton(this, kIdcHelpResistances, kHelpIcon, wxDefaultPosition, wxSize(40, -1)), 0,
                     wxTOP, 2);
    row->Add(resistances, 1, wxEXPAND | wxRIGHT, 6);
    row->Add(
        Captioned(this, wxID_ANY, Label(kLabelExperience), MakeList(this, kIdcExperience, 130, 150, true)), 1,
        wxEXPAND);
    return row;
}

wxSizer* CDlgW7ModifyClass::CreateParameters() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Builds one line of label, read-only field and edit button. The label starts empty because
    // its text comes from the game's words, which OnInitDialog fills in by id. The field is
    // read-only, so a value can change only through the button and its limits.
    auto diceLine = [this](wxSizer* box, int labelId, int edit, int button) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(new wxStaticText(this, labelId, L""), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
        line->Add(new wxTextCtrl(this, edit, "", wxDefaultPosition, wxSize(130, -1), wxTE_READONLY), 1,
                  wxRIGHT, 3);
        line->Add(new wxButton(this, button, kEditIcon, wxDefaultPosition, wxSize(40, -1)));
        box->Add(line, 0, wxEXPAND | wxALL, 2);
    };
    auto* generation = new wxStaticBoxSizer(wxVERTICAL, this, Label(kLabelGeneration));
    diceLine(generation, kIdcStartHitPointsLabel, kIdcStartHitPoints, kIdcEditStartHitPoints);
    diceLine(generation, kIdcStartMissChanceLabel, kIdcStartMissChance, kIdcEditStartMissChance);
    auto* generationLists = new wxBoxSizer(wxHORIZONTAL);
    generationLists->Add(Captioned(this, kIdcStartSkillPointsLabel, Label(kLabelSkillPoints),
                                   MakeList(this, kIdcStartSkillPoints, 110, 80, true)),
                         1, wxEXPAND | wxRIGHT, 4);
    generationLists->Add(
        Captioned(this, wxID_ANY, Label(kLabelSpellPicks), MakeList(this, kIdcSpellPicks, 110, 80, true)), 1,
        wxEXPAND | wxRIGHT, 4);
    generationLists->Add(Captioned(this, wxID_ANY, Label(kLabelManaRegeneration),
                                   MakeList(this, kIdcManaRegeneration, 110, 80, true)),
                         1, wxEXPAND);
    generation->Add(generationLists, 1, wxEXPAND | wxALL, 2);
    // The two boxes take the width they need, not half each: the level-up box with its magic controls is
    // the wider one, and equal halves made the dialog wider than a small screen.
    row->Add(generation, 1, wxEXPAND | wxRIGHT, 6);

    // The level-up magic sits beside the level-up rolls, so the dialog fits a small screen.
    auto* levelUp = new wxStaticBoxSizer(wxHORIZONTAL, this, Label(kLabelLevelUp));
    auto* rolls = new wxBoxSizer(wxVERTICAL);
    diceLine(rolls, kIdcLevelHitPointsLabel, kIdcLevelHitPoints, kIdcEditLevelHitPoints);
    diceLine(rolls, wxID_ANY, kIdcLevelMissChance, kIdcEditLevelMissChance);
    rolls->Add(Captioned(this, kIdcLevelSkillPointsLabel, Label(kLabelSkillPoints),
                         MakeList(this, kIdcLevelSkillPoints, 110, 80, true)),
               1, wxEXPAND | wxALL, 2);
    levelUp->Add(rolls, 1, wxEXPAND | wxRIGHT, 4);
    levelUp->Add(CreateMagicPart(), 0, wxALL, 2);
    row->Add(levelUp, 0, wxEXPAND);
    return row;
}

wxSizer* CDlgW7ModifyClass::CreateMagicPart() {
    // The grid fills row by row with three cells each, so the order of the Add calls decides the
    // layout.
    auto* grid = new wxFlexGridSizer(3, 3, 3);
    grid->AddGrowableCol(1, 1);
    grid->Add(new wxStaticText(this, kIdcMagicLevelLabel, Label(kLabelMagicLevel)), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdcMagicLevel, "", wxDefaultPosition, wxSize(60, -1), wxTE_READONLY), 1,
              wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcEditMagicLevel, kEditIcon, wxDefaultPosition, wxSize(40, -1)), 0,
                 wxRIGHT, 2);
    buttons->Add(new wxButton(this, kIdcHelpMagic, kHelpIcon, wxDefaultPosition, wxSize(40, -1)));
    grid->Add(buttons);
    // The spacers before and after the interval choice fill the outer cells of its row. Without
    // them the choice would slide under the label column and every later control would move with
    // it.
    grid->AddSpacer(0);
    grid->Add(new wxChoice(this, kIdcMagicInterval), 1, wxEXPAND);
    grid->AddSpacer(0);
    for (auto [label, labelText, school, skill] :
         {std::tuple{kIdcMagic1Label, kLabelMagic1, kIdcMagicSchool1, kIdcMagicSkill1},
          {kIdcMagic2Label, kLabelMagic2, kIdcMagicSchool2, kIdcMagicSkill2}}) {
        grid->Add(new wxStaticText(this, label, Label(labelText)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxChoice(this, school), 1, wxEXPAND);
        grid->Add(new wxTextCtrl(this, skill, "", wxDefaultPosition, wxSize(90, -1), wxTE_READONLY));
    }
    grid->Add(new wxStaticText(this, kIdcMagicAttributesLabel, Label(kLabelMagicAttributes)), 0,
              wxALIGN_CENTER_VERTICAL);
    // The second attribute choice takes the third cell, where the rows above have the skill field,
    // so this row also comes to three cells.
    grid->Add(new wxChoice(this, kIdcMagicAttribute1), 1, wxEXPAND);
    grid->Add(new wxChoice(this, kIdcMagicAttribute2), 1, wxEXPAND);
    return grid;
}

void CDlgW7ModifyClass::CreateControls() {
    auto* skills = new wxBoxSizer(wxHORIZONTAL);
    // The group lists use consecutive ids from kIdcSkillGroup0, and OnInitDialog and OnOK find
    // them again by the same sum, so the four ids must stay together. The captions start empty and
    // get the group names later.
    for (int g = 0; g < 4; ++g)
        skills->Add(
            Captioned(this, kSkillCaptionIds[g], L"", MakeList(this, kIdcSkillGroup0 + g, 120, 120, true)), 1,
            wxEXPAND | wxRIGHT, 4);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(CreateListsRow(), 0, wxEXPAND | wxALL, 6);
    sizer->Add(skills, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    sizer->Add(CreateParameters(), 0, wxEXPAND | wxALL, 6);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(sizer);
    // The event travels up from the list to its parent window, so one handler on the dialog serves
    // every list and tells them apart by id.
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW7ModifyClass::OnRowActivated, this);
}

// ---- filling ----

void CDlgW7ModifyClass::FillValueList(int id) {
    // Rewrites only the value column. The rows must exist already, since their count drives the
    // loop and each row number is the index passed to the controller.
    const ValueList* values = FindValueList(id);
    CExtListCtrl* list = GetList(id);
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const int value = m_pEdit->Get(values->number, row);
        // An attribute of 0 is shown as an empty cell, while a 0 in any other list is printed: a
        // resistance of 0 reads "0%".
        list->SetItemText(row, 1,
                          values->number == ClassNumber::Attribute && value == 0
                              ? std::wstring()
                              : vl::FormatW(values->format, value));
    }
    list->AutoSizeColumns();
}

// Serves both the first fill and later redraws: a slot without a row gets one, then text, image
// and data are set either way. The first calls must therefore come in rising slot order, as in
// OnInitDialog, or a row would not land at its slot number.
void CDlgW7ModifyClass::ShowItemRow(int slot) {
    CExtListCtrl* list = GetList(kIdcItems);
    const int item = m_pEdit->GetItem(slot);
    const std::uint8_t* record = m_pData->GetItem(item);
    // An item number without a record gets image -1 instead of an icon index, so GetItemIconIndex
    // is not called on null.
    const int image = record ? GetItemIconIndex(m_pData->GetGameKind(), record) : -1;
    if (slot >= list->GetItemCount())
        list->InsertItem(slot, L"", image);
    list->SetItemText(slot, 0, GetEntityName(item, kEntityItem));
    list->SetItemImage(slot, image);
    list->SetItemData(slot, item);
}

// Slots 5 and 6 follow the five listed slots in the controller's numbering, so they are read with
// the same GetItem.
void CDlgW7ModifyClass::ShowImportItems() {
    SetDlgItemTextStr(this, kIdcImportItem1, GetEntityName(m_pEdit->GetItem(5), kEntityItem));
    SetDlgItemTextStr(this, kIdcImportItem2, GetEntityName(m_pEdit->GetItem(6), kEntityItem));
}

void CDlgW7ModifyClass::ShowDiceAndNumbers() {
    SetDlgItemTextStr(this, kIdcStartHitPoints,
                      FormatDice(m_pEdit->GetDice(ClassDice::StartHitPoints), false));
    SetDlgItemTextStr(this, kIdcLevelHitPoints,
                      FormatDice(m_pEdit->GetDice(ClassDice::LevelHitPoints), false));
    SetDlgItemTextStr(this, kIdcLevelMissChance,
                      FormatDice(m_pEdit->GetDice(ClassDice::LevelMissChance), false));
    // The starting miss chance is a plain number, not dice, and is therefore read with Get and
    // edited by the number picker.
    SetDlgItemTextStr(this, kIdcStartMissChance,
                      std::to_wstring(m_pEdit->Get(ClassNumber::StartMissChance, 0)));
}

void CDlgW7ModifyClass::ShowExperience() {
    CExtListCtrl* list = GetList(kIdcExperience);
    // Row 0 belongs to level 2, so the label is the row plus 2: row 3 shows level 5. Rows are
    // inserted on the first call and only rewritten after that.
    for (int row = 0; row < CClassEditController::kExperienceRows; ++row) {
        if (row >= list->GetItemCount())
            list->InsertItem(row, std::to_wstring(row + 2));
        list->SetItemText(row, 1, std::to_wstring(m_pEdit->GetExperience(row)));
    }
    const int last = CClassEditController::kExperienceRows;
    // One extra row after the table shows the fixed step for the levels beyond it, with a plus
    // sign. EditRow accepts only rows below kExperienceRows, so this one cannot be edited.
    if (last >= list->GetItemCount())
        list->InsertItem(last, L"18+");
    list->SetItemText(last, 1, vl::FormatW(L"+%i", m_pEdit->GetExperienceStep()));
    list->AutoSizeColumns();
}

void CDlgW7ModifyClass::ShowMagic() {
    // Level 0 means that the class never gets this magic. It is shown as a word instead of a
    // number, and it greys out everything below that depends on the level.
    const int level = m_pEdit->GetMagicLevel();
    SetDlgItemTextStr(this, kIdcMagicLevel, level == 0 ? LoadResString(kIdsNever) : std::to_wstring(level));
    SetDlgItemTextStr(this, kIdcMagicSkill1, m_pText->GetSkillName(m_pEdit->GetMagicSkill(0)));
    SetDlgItemTextStr(this, kIdcMagicSkill2, m_pText->GetSkillName(m_pEdit->GetMagicSkill(1)));
    // These three are selected by position. The interval counts from 1 and the choice from 0, so
    // interval 3 selects entry 2, while a school number is already its position. A value outside
    // the list clears the selection instead of picking a wrong entry.
    for (auto [id, value] : {std::pair{kIdcMagicInterval, m_pEdit->GetMagicInterval() - 1},
                             {kIdcMagicSchool1, m_pEdit->GetMagicSchool(0)},
                             {kIdcMagicSchool2, m_pEdit->GetMagicSchool(1)}})
        if (auto* choice = dynamic_cast<wxChoice*>(FindWindow(id)))
            choice->SetSelection(value >= 0 && value < int(choice->GetCount()) ? value : wxNOT_FOUND);
    // The attribute choices are filled by FillAttributeCombo, so the entry is looked up by its
    // data and not by its position.
    for (auto [id, value] : {std::pair{kIdcMagicAttribute1, m_pEdit->GetMagicAttribute(0)},
                             {kIdcMagicAttribute2, m_pEdit->GetMagicAttribute(1)}})
        if (auto* choice = dynamic_cast<wxChoice*>(FindWindow(id)))
            choice->SetSelection(FindComboItemByData(this, id, value));
    const bool editable = m_pEdit->CanEditLevelUpMagic();
    // The level and its button depend only on whether the class can be edited. They stay enabled
    // at level 0, or the user could not raise the level again.
    for (int id : {kIdcMagicLevelLabel, kIdcMagicLevel, kIdcEditMagicLevel})
        EnableDlgItem(this, id, editable);
    for (int id : {kIdcMagic1Label, kIdcMagicInterval, kIdcMagicSchool1, kIdcMagicSkill1, kIdcMagic2Label,
                   kIdcMagicSchool2, kIdcMagicSkill2, kIdcMagicAttributesLabel, kIdcMagicAttribute1,
                   kIdcMagicAttribute2})
        EnableDlgItem(this, id, editable && level != 0);
}

bool CDlgW7ModifyClass::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pData && m_pText && m_pData->IsW6W7())
        m_pEdit = std::make_unique<CClassEditController>(*m_pData, m_nClass);
    // Without a usable controller the dialog still opens, but empty and with OK disabled. The
    // early return skips all the filling below, which uses the controller without testing it;
    // OnCommand, EditRow and OnOK make the same test themselves.
    if (!m_pEdit || !m_pEdit->IsUsable()) {
        EnableDlgItem(this, vl::kIdcOk, false);
        return true;
    }
    const CTextHelper& text = *m_pText;
    SetTitle(vl::FormatW(LoadResString(kIdsW7ModifyClassCaption), text.GetClassName(m_nClass)));
    m_pTips = std::make_unique<CToolTipCtrlExt>();
    m_pTips->HookWindow(this, 0);
    // The names fill the placeholders of the help text in order, so this order of class numbers
    // belongs to the wording of kIdsResistancesHelp and must change together with it.
    m_pTips->AddHelpTip(this, kIdcHelpResistances, Label(kLabelResistancesTitle),
                        vl::FormatW(LoadResString(kIdsResistancesHelp), text.GetClassName(1),
                                    text.GetClassName(5), text.GetClassName(2), text.GetClassName(9),
                                    text.GetClassName(3), text.GetClassName(6), text.GetClassName(4),
                                    text.GetClassName(8)),
                        15000);
    m_pTips->AddHelpTip(this, kIdcHelpItems, Label(kLabelItemsTitle),
                        vl::FormatW(LoadResString(kIdsItemsHelp), text.GetRaceName(kRaceWithItems),
                                    text.GetRaceName(kRaceWithItems)),
                        15000);
    m_pTips->AddHelpTip(this, kIdcHelpMagic, Label(kLabelMagicTitle), LoadResString(kIdsMagicHelp), 15000);

    // The value lists: two columns without headers, then their rows.
    auto addRows = [this](int id, const std::vector<std::wstring>& names, bool titled = false) {
        // The names go in before FillValueList runs, since that writes only to rows that exist.
        // Untitled lists still need both columns, with empty headings.
        CExtListCtrl* list = GetList(id);
        list->InsertColumn(0, titled ? Label(kLabelElement) : std::wstring());
        list->InsertColumn(1, titled ? Label(kLabelValue) : std::wstring(), wxALIGN_RIGHT);
        for (const std::wstring& name : names)
            list->InsertItem(list->GetItemCount(), name);
        FillValueList(id);
    };
    std::vector<std::wstring> attributes, resistances, groups, schools, realms;
    for (int i = 0; i < kShownAttributes; ++i)
        attributes.push_back(text.GetAttributeName(i));
    for (int i = 0; i < kW7ResistanceCount; ++i)
        resistances.push_back(text.GetResistanceName(i));
    // Group 2 is left out, so the row is not the group number: row 2 carries the name of group 3
    // and is read from the controller as index 2. Both skill point lists share these names and
    // this order.
    for (int g : {0, 1, 3})
        groups.push_back(text.GetSkillGroupName(g));
    for (int c : kSchoolClasses)
        schools.push_back(text.GetClassName(c));
    for (int r = 0; r < 6; ++r)
        realms.push_back(text.GetRealmName(r));
    addRows(kIdcAttributes, attributes);
    // Both resistance lists use the same names in the same order, so a row means the same
    // resistance in each.
    addRows(kIdcBaseResistances, resistances, true);
    addRows(kIdcLevelResistances, resistances, true);
    addRows(kIdcStartSkillPoints, groups);
    addRows(kIdcLevelSkillPoints, groups);
    addRows(kIdcSpellPicks, schools);
    addRows(kIdcManaRegeneration, realms);
    CExtListCtrl* experience = GetList(kIdcExperience);
    experience->InsertColumn(0, Label(kLabelLevel));
    experience->InsertColumn(1, Label(kLabelExperienceColumn), wxALIGN_RIGHT);
    // Needs the two columns just made, because it writes into column 1 of each row it inserts.
    ShowExperience();

    // Skills by group, checked where the class may learn them.
    const GameConstantSet& constants = GameConstantsFor(m_pData->GetGameKind());
    for (int g = 0; g < 4; ++g) {
        // The captions can be set only here, as the names come from the loaded game's texts and
        // not from the program's own strings.
        SetDlgItemTextStr(this, kSkillCaptionIds[g], text.GetSkillGroupName(g));
        CExtListCtrl* list = GetList(kIdcSkillGroup0 + g);
        list->InsertColumn(0, L"");
        list->EnableCheckBoxes(true);
        const SkillGroup& group = constants.skillGroups[std::size_t(g)];
        // A group is a run of consecutive skill numbers. With first 10 and count 4 the rows stand
        // for skills 10 to 13.
        for (int k = 0; k < group.count; ++k) {
            const int row = list->InsertItem(k, text.GetSkillName(group.first + k));
            // The row keeps its skill number as data, from which OnOK learns which skill a check
            // mark belongs to.
            list->SetItemData(row, group.first + k);
            list->SetCellColours(row, 0, kSkillColours[g]);
            list->SetCheckState(row, m_pEdit->CanLearn(group.first + k) ? CExtListCtrl::kStateChecked
                                                                        : CExtListCtrl::kStateUnchecked);
        }
        list->AutoSizeColumns();
    }

    CExtListCtrl* items = GetList(kIdcItems);
    if (CImageList* icons = GetItemImageList(0))
        items->SetImageList(icons->Get());
    items->InsertColumn(0, L"");
    // Goes up from slot 0 so that each new row lands at the index of its slot.
    for (int slot = 0; slot < kListedItems; ++slot)
        ShowItemRow(slot);
    items->AutoSizeColumns();
    ShowImportItems();

    const std::wstring hitPoints = text.GetWord(kWordHitPoints) + L":";
    SetDlgItemTextStr(this, kIdcStartHitPointsLabel, hitPoints);
    SetDlgItemTextStr(this, kIdcLevelHitPointsLabel, hitPoints);
    SetDlgItemTextStr(this, kIdcStartMissChanceLabel, Label(kLabelMissChance));
    ShowDiceAndNumbers();

    // The entries carry the intervals 1 to 7 as data: this first one is 1, and the loop adds 2 to
    // 7. Each position is thus the interval minus 1, which ShowMagic relies on when it selects an
    // entry.
    AddComboItem(this, kIdcMagicInterval, Label(kLabelEveryLevel), 1);
    for (int n = 0; n < 6; ++n)
        AddComboItem(this, kIdcMagicInterval, LoadResStringPart(kIdsIntervals, n), n + 2);
    // Added in number order, so the position equals the school number, as ShowMagic expects.
    for (int s = 0; s < 4; ++s)
        for (int id : {kIdcMagicSchool1, kIdcMagicSchool2})
            AddComboItem(this, id, text.GetMagicSchoolName(s), s);
    FillAttributeCombo(this, kIdcMagicAttribute1, text, true, false);
    FillAttributeCombo(this, kIdcMagicAttribute2, text, true, false);
    // Two separate tests govern the magic controls: this one hides them all for a class without
    // such magic, while ShowMagic greys them out where they may not be edited or the level is 0.
    const bool magic = m_pEdit->HasLevelUpMagic();
    for (int id : {kIdcHelpMagic, kIdcMagicLevelLabel, kIdcMagicLevel, kIdcEditMagicLevel, kIdcMagic1Label,
                   kIdcMagicInterval, kIdcMagicSchool1, kIdcMagicSkill1, kIdcMagic2Label, kIdcMagicSchool2,
                   kIdcMagicSkill2, kIdcMagicAttributesLabel, kIdcMagicAttribute1, kIdcMagicAttribute2})
        ShowDlgItem(this, id, magic);
    ShowMagic();

    const bool w6 = m_pEdit->IsW6();
    // W6 does without the starting miss chance, the skill point lists and the import items, so
    // their controls are hidden with their labels and the items help button.
    for (int id :
         {kIdcStartMissChanceLabel, kIdcStartMissChance, kIdcEditStartMissChance, kIdcStartSkillPointsLabel,
          kIdcStartSkillPoints, kIdcLevelSkillPointsLabel, kIdcLevelSkillPoints, kIdcImportLabel,
          kIdcImportItem1, kIdcPickImportItem1, kIdcImportItem2, kIdcPickImportItem2, kIdcHelpItems})
        if (w6)
            ShowDlgItem(this, id, false);
    // W7: only classes 4 and 6 receive a second item on import.
    if (!w6 && m_nClass != 4 && m_nClass != 6)
        for (int id : {kIdcImportItem2, kIdcPickImportItem2})
            ShowDlgItem(this, id, false);
    // Comes after the hiding, since sizers leave no room for hidden windows; measured earlier, the
    // dialog would keep gaps for them.
    GetSizer()->SetSizeHints(this);
    return true;
}

// ---- editing ----

void CDlgW7ModifyClass::EditRow(int listId, int row) {
    // A negative row means that nothing is selected.
    if (!m_pEdit || !m_pEdit->IsUsable() || row < 0)
        return;
    if (const ValueList* values = FindValueList(listId)) {
        int value = m_pEdit->Get(values->number, row);
        const ClassLimit limit = m_pEdit->GetLimit(values->number);
        // The picker changes only the local value. The controller is written after a confirmed
        // pick, and the list is then read back from it, so the user sees what is really held.
        if (m_pickers.number(this, value, limit.low, limit.high)) {
            m_pEdit->Set(values->number, row, value);
            FillValueList(listId);
            // Classes that share a resistance row see the change at once; only this class's lists show.
        }
    } else if (listId == kIdcExperience && row < CClassEditController::kExperienceRows) {
        int value = m_pEdit->GetExperience(row);
        // The limit is asked for the single row, not for the whole list as with the value lists,
        // so it must be fetched anew for each edit.
        const ClassLimit limit = m_pEdit->GetExperienceLimit(row);
        if (m_pickers.number(this, value, limit.low, limit.high)) {
            m_pEdit->SetExperience(row, value);
            ShowExperience();
        }
    } else if (listId == kIdcItems && row < kListedItems) {
        // With Ctrl held, the double-click opens the item itself in the item editor and leaves the
        // slot's choice as it is.
        if (wxGetKeyState(WXK_CONTROL)) {
            OpenItemEditorModal(m_pEdit->GetItem(row), this);
            return;
        }
        int item = m_pEdit->GetItem(row);
        // The highest item number allowed depends on the slot, so the limit is asked for this row.
        if (m_pickers.item(this, item, m_pEdit->GetItemLimit(row))) {
            m_pEdit->SetItem(row, item);
            ShowItemRow(row);
        }
    }
}

// Does not test m_pEdit itself; OnCommand has done so before calling it. The picker gets a copy of
// the dice, so a cancelled edit changes nothing.
void CDlgW7ModifyClass::EditDice(ClassDice dice) {
    DiceValue value = m_pEdit->GetDice(dice);
    if (!m_pickers.dice(this, value, m_pEdit->IsDiceCountEditable(dice)))
        return;
    m_pEdit->SetDice(dice, value);
    ShowDiceAndNumbers();
}

// Takes slot 5 or 6 and, like EditDice, relies on the test at the start of OnCommand.
void CDlgW7ModifyClass::PickImportItem(int slot) {
    int item = m_pEdit->GetItem(slot);
    if (m_pickers.item(this, item, m_pEdit->GetItemLimit(slot))) {
        m_pEdit->SetItem(slot, item);
        ShowImportItems();
    }
}

// The list is found from the event's id, and the row from its selection. If nothing is selected,
// EditRow turns the negative row away.
void CDlgW7ModifyClass::OnRowActivated(wxDataViewEvent& event) {
    if (CExtListCtrl* list = GetList(event.GetId()))
        EditRow(event.GetId(), list->GetFirstSelectedItem());
}

bool CDlgW7ModifyClass::OnCommand(int id, int code) {
    if (!m_pEdit || !m_pEdit->IsUsable())
        return CDialog::OnCommand(id, code);
    if (code == vl::kCbnSelEndOk) {
        // A missing control and an empty selection both give -1, and the command then ends here
        // without touching the controller.
        const int selection = GetComboControl(this, id) ? GetComboControl(this, id)->GetSelection() : -1;
        if (selection < 0)
            return true;
        // The setters take the entry's data, not its position: picking the third interval gives
        // position 2 but data 3, so SetMagicInterval receives 3.
        const int data = GetComboItemData(this, id, selection);
        switch (id) {
        case kIdcMagicInterval:
            m_pEdit->SetMagicInterval(data);
            break;
        case kIdcMagicSchool1:
        case kIdcMagicSchool2:
            m_pEdit->SetMagicSchool(id == kIdcMagicSchool1 ? 0 : 1, data);
            break;
        case kIdcMagicAttribute1:
        case kIdcMagicAttribute2:
            m_pEdit->SetMagicAttribute(id == kIdcMagicAttribute1 ? 0 : 1, data);
            break;
        default:
            return CDialog::OnCommand(id, code);
        }
        // Everything is redrawn after any of these choices, so the skill names and selections
        // match what the controller now holds.
        ShowMagic();
        return true;
    }
    if (code != vl::kBnClicked)
        return CDialog::OnCommand(id, code);
    switch (id) {
    case kIdcEditStartHitPoints:
        EditDice(ClassDice::StartHitPoints);
        return true;
    case kIdcEditLevelHitPoints:
        EditDice(ClassDice::LevelHitPoints);
        return true;
    case kIdcEditLevelMissChance:
        EditDice(ClassDice::LevelMissChance);
        return true;
    case kIdcEditStartMissChance: {
        int value = m_pEdit->Get(ClassNumber::StartMissChance, 0);
        const ClassLimit limit = m_pEdit->GetLimit(ClassNumber::StartMissChance);
        if (m_pickers.number(this, value, limit.low, limit.high)) {
            m_pEdit->Set(ClassNumber::StartMissChance, 0, value);
            ShowDiceAndNumbers();
        }
        return true;
    }
    case kIdcEditMagicLevel: {
        int level = m_pEdit->GetMagicLevel();
        // 0 is allowed and turns the magic off; ShowMagic then greys out the schools, attributes
        // and interval.
        if (m_pickers.number(this, level, 0, 20)) {
            m_pEdit->SetMagicLevel(level);
            ShowMagic();
        }
        return true;
    }
    case kIdcPickImportItem1:
        PickImportItem(5);
        return true;
    case kIdcPickImportItem2:
        PickImportItem(6);
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

// Check marks are not passed on while the user ticks them, so all four lists are gathered here.
// This has to come before Apply, or the changes to the skills would be missing from what is
// applied. The other values reached the controller as they were edited.
void CDlgW7ModifyClass::OnOK() {
    if (m_pEdit && m_pEdit->IsUsable()) {
        for (int g = 0; g < 4; ++g) {
            CExtListCtrl* list = GetList(kIdcSkillGroup0 + g);
            for (int row = 0; row < list->GetItemCount(); ++row)
                m_pEdit->SetCanLearn(int(list->GetItemData(row)),
                                     list->GetCheckState(row) == CExtListCtrl::kStateChecked);
        }
        m_pEdit->Apply();
    }
    EndDialog(vl::kIdcOk);
}

bool RunModifyClass(int playerClass, wxWindow* parent, CGameData* data, const CTextHelper* text) {
    CDlgW7ModifyClass dialog(playerClass, parent);
    // Must come between construction and DoModal, because OnInitDialog reads the sources to make
    // the controller and fill the lists.
    dialog.SetSources(data, text);
    return dialog.DoModal() == vl::kIdcOk;
}
