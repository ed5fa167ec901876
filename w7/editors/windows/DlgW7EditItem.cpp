/*
 * Shows one W6 or W7 item record and lets the user change it on a working copy that
 * CItemEditController holds. OnInitDialog makes the controller, hides the controls of the other
 * game, fills the lists and loads a record, which ShowLoadedRecord and its Show helpers write into
 * the controls. Edits come in through OnCommand and the bound wx handlers; they change the
 * controller, mostly call Touch, and then show again the fields that depend on the change.
 * Handlers that write control values back first test m_bLoaded, so filling the controls is not
 * taken for editing. CatchUpWithStore runs on activation and after the loot editor and the usage
 * views return, to pick up what changed in the store meanwhile.
 */
#include "w7/editors/windows/DlgW7EditItem.h"

#include "app/AppObjects.h"
#include "app/DiceValue.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "app/W7TextStore.h"
#include "browsers/EffectRows.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"
#include "browsers/RecordCreation.h"
#include "browsers/VocabularyTexts.h"
#include "browsers/windows/DlgModifyAttackEffects.h"
#include "browsers/windows/DlgModifyItemAttackModfes.h"
#include "browsers/windows/DlgSelectImage.h"
#include "browsers/windows/DlgSelectSpell.h"
#include "browsers/windows/DlgW8W6ModifyItemResistance.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/EffectListBox.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/RecordEditorPickers.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/ChangingLabels.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/SpinButtons.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w7/editors/ItemEditRules.h"
#include "w7/editors/ItemSwap.h"
#include "w7/editors/StartingItemTables.h"
#include "w7/editors/windows/DlgW7ModifyItemResist.h"
#include "w7/editors/windows/DlgW7SelectItemPower.h"
#include "w7/editors/windows/DlgW7SelectText.h"
#include "w7/editors/windows/GameTextPicture.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/editors/windows/UsageViews.h"
#include "w7/maps/UsageScans.h"
#include "w7/maps/W7ScenarioRecords.h"
#include "w7/media/TextDatabase.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/W7GameTables.h"

#include <cstdint>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dc.h>
#include <wx/icon.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include <algorithm>
#include <utility>

namespace {

const wchar_t kDialogName[] = L"Game7EditItem";

// Positions in the label list.
enum Label : int {
    // These values index the parts of the one string resource that Label() reads, so their order
    // must match the order of the parts. A value inserted in the middle shifts each label after it
    // unless the resource gets a part at the same place.
    kLabelApply,
    kLabelDiscard,
    kLabelRename,
    kLabelCreateNew,
    kLabelRecreate,
    kLabelNameMask,
    kLabelFindPrev,
    kLabelFind,
    kLabelFindNext,
    kLabelType,
    kLabelInventoryAction,
    kLabelId,
    kLabelSwap,
    kLabelPrevious,
    kLabelNext,
    kLabelChangePicture,
    kLabelPrice,
    kLabelWeight,
    kLabelRegen,
    kLabelArmorClass,
    kLabelCritical,
    kLabelCannotBeStolen,
    kLabelBt3E,
    kLabelCurio,
    kLabelNeedIdentify,
    kLabelDamage,
    kLabelSlays,
    kLabelAttackModes,
    kLabelInitiative,
    kLabelToHit,
    kLabelHands,
    kLabelRange,
    kLabelSkill,
    kLabelReloadable,
    kLabelEffects,
    kLabelChangeEffects,
    kLabelResistances,
    kLabelSpell,
    kLabelRaces,
    kLabelProfessions,
    kLabelMale,
    kLabelFemale,
    kLabelUsedInLoot,
    kLabelViewUnused,
    kLabelViewUsage,
    kLabelShowText,
    kLabelSpecialUsage,
    kLabelClose,
};

const wxColour kResistanceColour(210, 0, 210);
const wxColour kSpellColour(0, 0, 210);
const wxColour kGoodColour(0, 120, 0);
const wxColour kBadColour(200, 0, 0);
const ColorRef kIconBackground = MakeColorRef(100, 120, 160);

// Index into the W7 skill names, used for the curio text. ShowCurioText returns early for W6, so
// the number is not applied to that game's skill list.
constexpr int kW7AssaySkill = 24;
constexpr int kTextPreviewLength = 40;

// The usage codes offered for each game. The combo keeps the code as item data because row and
// code differ: after the "not available" row, W7 code 6 is the fifth entry added, so a code must
// be looked up by data and not used as a row.
const int kW6SpecialUsages[] = {1, 2, 3, 4, 5, 6, 7};
const int kW7SpecialUsages[] = {1, 2, 3, 4, 6, 10, 11, 88};

// This function shares its name with the enum above. In C++ the plain name then means the
// function, and the enum type can be reached only with the enum keyword in front.
std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7EditItemLabels, n);
}

// The item picture picker over the store's picture list, the current picture selected.
bool PickItemPicture(wxWindow* parent, int& picture) {
    // Without a picture list there is nothing to choose from, so the picker reports a cancel and
    // no dialog opens.
    CImageList* pictures = GetItemImageList(0);
    if (!pictures)
        return false;
    CDlgSelectImage dialog(parent);
    dialog.SetImageSource(pictures, picture, false);
    // OK with no picture selected counts as a cancel too. The caller's number is written only
    // after this test, so it keeps its old value on each path that returns false.
    if (dialog.DoModal() != vl::kIdcOk || dialog.m_nResult < 0)
        return false;
    picture = dialog.m_nResult;
    return true;
}

// Builds the program's own pickers. They share one contract: true means the user confirmed and the
// reference argument holds the new value, false means the caller must change nothing. The number
// and weight pickers therefore copy the dialog's value out only after OK.
CDlgW7EditItem::Pickers DefaultPickers() {
    CDlgW7EditItem::Pickers pickers;
    pickers.entity = PickRecordOfKind;
    pickers.skill = [](wxWindow* parent, int& skill, const std::vector<int>& skills) {
        return SelectSkill(parent, skill, skills);
    };
    pickers.name = PickGameStringName;
    pickers.picture = PickItemPicture;
    pickers.number = [](wxWindow* parent, int& value, int minimum, int maximum, unsigned captionId) {
        CDlgModifyNumber dialog(parent);
        dialog.Init(value, minimum, maximum, captionId);
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        value = dialog.m_nValue;
        return true;
    };
    // Weight has its own picker because it is edited in tenths: 125 stands for 12.5. The limits
    // are passed in the same unit, so a caller must not convert either of them.
    pickers.weight = [](wxWindow* parent, int& tenths, int minimum, int maximum) {
        CDlgModifyNumber dialog(parent);
        dialog.InitTenths(tenths, minimum, maximum);
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        tenths = dialog.m_nValue;
        return true;
    };
    return pickers;
}

// The colour of a shown signed number: good is green, the rest red.
void ColourNumber(wxWindow* dialog, int id, bool good) {
    // An id without a window is skipped. The refresh is there because a new foreground colour need
    // not repaint text that is already on screen.
    if (wxWindow* edit = dialog->FindWindow(id)) {
        edit->SetForegroundColour(good ? kGoodColour : kBadColour);
        edit->Refresh();
    }
}

// A dynamic_cast of a null pointer gives null, so a missing control and one of another class are
// both passed over quietly. The other small helpers here work the same way.
void SetCheck(wxWindow* dialog, int id, bool checked) {
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id)))
        box->SetValue(checked);
}

// A missing box reads as not checked, so callers cannot tell the two apart.
bool IsChecked(wxWindow* dialog, int id) {
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    return box && box->GetValue();
}

// An index outside the list clears the selection. A stored value of 9 in a list of five rows thus
// shows as an empty choice instead of handing wx an invalid row, and the stored value stays as it
// is until the user picks something.
void SelectChoice(wxWindow* dialog, int id, int index) {
    if (auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow(id)))
        choice->SetSelection(index >= 0 && index < int(choice->GetCount()) ? index : wxNOT_FOUND);
}

// Gives -1 both for a missing control and for a choice with nothing selected, since wxNOT_FOUND is
// -1. OnChoice relies on this to drop both cases with one test.
int ChoiceSelection(wxWindow* dialog, int id) {
    auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow(id));
    return choice ? choice->GetSelection() : -1;
}

} // namespace

// ---- construction ----

CDlgW7EditItem::CDlgW7EditItem(wxWindow* parent)
    : CDlgRecordEditor(kIdd, kDialogName, parent,
                       {.selector = kIdcSelector,
                        .sortedSelector = kIdcSortedSelector,
                        .rename = kIdcRename,
                        .createNew = kIdcCreateNew,
                        .recreate = kIdcRecreate,
                        .nameMask = kIdcNameMask,
                        .find = kIdcFind,
                        .findNext = kIdcFindNext,
                        .findPrevious = kIdcFindPrev,
                        .previous = kIdcPrevious,
                        .next = kIdcNext,
                        .pickId = kIdcPickId,
                        .apply = kIdcApply,
                        .discard = kIdcDiscard}),
      m_pickers(DefaultPickers()) {
    SetTitle(LoadResString(kIdsItemEditorCaption));
}

// Defined here because the tooltip class is a complete type in this file, which deleting an object
// through a smart pointer requires.
CDlgW7EditItem::~CDlgW7EditItem() = default;

void CDlgW7EditItem::SetPickers(Pickers pickers) {
    // A new member of Pickers has to be added to this list as well as to DefaultPickers. If it
    // were left out here and the caller left it empty, calling it would throw
    // std::bad_function_call.
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::entity, &Pickers::skill,
                                   &Pickers::name, &Pickers::picture, &Pickers::number, &Pickers::weight);
}

namespace {

// Adds a labelled row to a two-column grid; returns the row's control sizer.
wxBoxSizer* AddRow(wxWindow* dialog, wxFlexGridSizer* grid, const std::wstring& label,
                   int labelId = wxID_ANY) {
    // Adds exactly two cells, label and row sizer, which keeps the two-column grid in step. The
    // grid owns the returned sizer; callers only add controls to it. A label id is needed just
    // where the label is later hidden, disabled or given its text.
    grid->Add(new wxStaticText(dialog, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    return row;
}

// Read-only stops typing, while code can still set the text. The user changes such a value through
// the button, spinner or picker that belongs to it, so the text need not be parsed back.
wxTextCtrl* ReadOnly(wxWindow* dialog, int id, int width) {
    return new wxTextCtrl(dialog, id, "", wxDefaultPosition, wxSize(width, -1), wxTE_READONLY);
}

wxButton* SmallButton(wxWindow* dialog, int id, const wchar_t* caption) {
    return new wxButton(dialog, id, caption, wxDefaultPosition, wxSize(40, -1));
}

wxSpinButton* Spinner(wxWindow* dialog, int id) {
    return new wxSpinButton(dialog, id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
}

void AddTo(wxBoxSizer* row, wxWindow* control, int proportion = 0) {
    row->Add(control, proportion, wxRIGHT | wxALIGN_CENTER_VERTICAL, 3);
}

// Labels of the rows only one game has, by the id of the row's first control.
constexpr int kLabelIdBase = 20000;

} // namespace

wxSizer* CDlgW7EditItem::CreateTopPart() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    wxSizer* selectors = MakeRecordSelectorRow(this, kIdcSelector, kIdcSortedSelector, 220);
    top->Add(selectors, 0, wxEXPAND | wxBOTTOM, 4);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    AddTo(nameRow, ReadOnly(this, kIdcName, 180), 1);
    AddTo(nameRow, new wxButton(this, kIdcRename, Label(kLabelRename)));
    AddTo(nameRow, new wxButton(this, kIdcCreateNew, Label(kLabelCreateNew)));
    AddTo(nameRow, new wxButton(this, kIdcRecreate, Label(kLabelRecreate)));
    top->Add(nameRow, 0, wxEXPAND | wxBOTTOM, 4);

    auto* findRow = new wxBoxSizer(wxHORIZONTAL);
    AddTo(findRow, new wxStaticText(this, wxID_ANY, Label(kLabelNameMask)));
    AddTo(findRow, new wxTextCtrl(this, kIdcNameMask, "", wxDefaultPosition, wxSize(120, -1)), 1);
    AddTo(findRow, new wxButton(this, kIdcFindPrev, Label(kLabelFindPrev)));
    auto* find = new wxButton(this, kIdcFind, Label(kLabelFind));
    // As the default button, Find is what Enter presses in a field that does not handle the key
    // itself.
    find->SetDefault();
    AddTo(findRow, find);
    AddTo(findRow, new wxButton(this, kIdcFindNext, Label(kLabelFindNext)));
    top->Add(findRow, 0, wxEXPAND | wxBOTTOM, 6);
    return top;
}

wxSizer* CDlgW7EditItem::CreateFieldsPart() {
    // Two columns, so cells fill in pairs and each row below must add exactly two. One cell too
    // many or too few would push the following labels into the control column.
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1, 1);

    wxBoxSizer* row = AddRow(this, grid, Label(kLabelType));
    AddTo(row, new wxChoice(this, kIdcType, wxDefaultPosition, wxSize(150, -1)), 1);
    // The label's id is the control's id plus kLabelIdBase. HideOtherGameControls uses that sum to
    // hide a label together with its control; a label with wxID_ANY could not be found again.
    AddTo(row, new wxStaticText(this, kLabelIdBase + kIdcInventoryAction, Label(kLabelInventoryAction)));
    AddTo(row, new wxChoice(this, kIdcInventoryAction, wxDefaultPosition, wxSize(120, -1)), 1);

    row = AddRow(this, grid, Label(kLabelId));
    AddTo(row, ReadOnly(this, kIdcRecordId, 60));
    AddTo(row, new wxButton(this, kIdcSwap, Label(kLabelSwap)));
    AddTo(row, MakeSmallButton(this, kIdcPickId, SmallButtonRole::Pick));
    AddTo(row, SmallButton(this, kIdcPrevious, L"<"));
    AddTo(row, SmallButton(this, kIdcNext, L">"));

    // Stands in for the label of a row that has none. Without it the row sizer would land in the
    // narrow label column and shift the rest of the grid.
    grid->AddSpacer(0);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    m_pIcon = new CImageHolder(this, kIdcIcon, wxDefaultPosition, wxSize(52, 52), false, true);
    m_pIcon->SetBackColor(kIconBackground);
    AddTo(row, m_pIcon);
    AddTo(row, new wxButton(this, kIdcChangePicture, Label(kLabelChangePicture)));
    AddTo(row, ReadOnly(this, kIdcPictureName, 140), 1);

    // The price label has an id although both games show it, because ShowTextPanel greys it with
    // the field when a W6 item has no price.
    row = AddRow(this, grid, Label(kLabelPrice), kLabelIdBase + kIdcPrice);
    AddTo(row, ReadOnly(this, kIdcPrice, 100));
    AddTo(row, MakeSmallButton(this, kIdcEditPrice));
    AddTo(row, new wxStaticText(this, wxID_ANY, Label(kLabelWeight)));
    AddTo(row, ReadOnly(this, kIdcWeight, 90));
    AddTo(row, MakeSmallButton(this, kIdcEditWeight));

    row = AddRow(this, grid, Label(kLabelRegen));
    AddTo(row, ReadOnly(this, kIdcRegen, 50));
    AddTo(row, Spinner(this, kIdcRegenSpin));
    AddTo(row, new wxStaticText(this, wxID_ANY, Label(kLabelArmorClass)));
    AddTo(row, ReadOnly(this, kIdcArmorClass, 50));
    AddTo(row, Spinner(this, kIdcArmorClassSpin));

    grid->AddSpacer(0);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    // The caption is left empty here; FillLists sets it from the game's own word for cursed.
    AddTo(row, new wxCheckBox(this, kIdcCursed, ""));
    AddTo(row, new wxCheckBox(this, kIdcCritical, Label(kLabelCritical)));
    AddTo(row, new wxCheckBox(this, kIdcCannotBeStolen, Label(kLabelCannotBeStolen)));

    row = AddRow(this, grid, Label(kLabelBt3E), kLabelIdBase + kIdcBt3E);
    // A typed field, unlike the read-only boxes around it. Its text is read back in OnCommand on
    // each change, and ShowLoadedRecord sets the accepted range.
    AddTo(row, new wxTextCtrl(this, kIdcBt3E, "", wxDefaultPosition, wxSize(60, -1)));

    row = AddRow(this, grid, Label(kLabelCurio), kLabelIdBase + kIdcCurio);
    AddTo(row, ReadOnly(this, kIdcCurio, 50));
    AddTo(row, Spinner(this, kIdcCurioSpin));
    AddTo(row, new wxCheckBox(this, kIdcNeedIdentify, Label(kLabelNeedIdentify)));
    grid->AddSpacer(0);
    grid->Add(new wxTextCtrl(this, kIdcCurioText, "", wxDefaultPosition, wxSize(-1, 54),
                             wxTE_READONLY | wxTE_MULTILINE | wxTE_NO_VSCROLL),
              1, wxEXPAND);

    row = AddRow(this, grid, Label(kLabelDamage));
    AddTo(row, ReadOnly(this, kIdcDamage, 200), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditDamage));

    row = AddRow(this, grid, Label(kLabelSlays), kLabelIdBase + kIdcSlays);
    AddTo(row, new wxChoice(this, kIdcSlays, wxDefaultPosition, wxSize(160, -1)), 1);
    AddTo(row, MakeSmallButton(this, kIdcHelpSlays, SmallButtonRole::Help));

    row = AddRow(this, grid, Label(kLabelAttackModes));
    AddTo(row, ReadOnly(this, kIdcAttackModes, 200), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditAttackModes));

    row = AddRow(this, grid, Label(kLabelToHit));
    AddTo(row, ReadOnly(this, kIdcToHit, 50));
    AddTo(row, Spinner(this, kIdcToHitSpin));
    // Initiative shares its row with the to-hit number, which both games have. It therefore needs
    // a label id of its own, so that W6 can hide this half and keep the other.
    AddTo(row, new wxStaticText(this, kLabelIdBase + kIdcInitiative, Label(kLabelInitiative)));
    AddTo(row, ReadOnly(this, kIdcInitiative, 50));
    AddTo(row, Spinner(this, kIdcInitiativeSpin));
    AddTo(row, MakeSmallButton(this, kIdcHelpInitiative, SmallButtonRole::Help));

    row = AddRow(this, grid, Label(kLabelHands));
    AddTo(row, new wxChoice(this, kIdcHands, wxDefaultPosition, wxSize(140, -1)));
    AddTo(row, new wxChoice(this, kIdcHandLetters, wxDefaultPosition, wxSize(80, -1)));
    AddTo(row, new wxStaticText(this, wxID_ANY, Label(kLabelRange)));
    AddTo(row, new wxChoice(this, kIdcRange, wxDefaultPosition, wxSize(100, -1)), 1);

    row = AddRow(this, grid, Label(kLabelSkill));
    AddTo(row, ReadOnly(this, kIdcSkill, 130), 1);
    AddTo(row, MakeSmallButton(this, kIdcPickSkill));
    AddTo(row, MakeSmallButton(this, kIdcHelpSkill, SmallButtonRole::Help));
    AddTo(row, new wxStaticText(this, kLabelIdBase + kIdcReloadable, Label(kLabelReloadable)));
    AddTo(row, new wxCheckBox(this, kIdcReloadable, ""));
    AddTo(row, ReadOnly(this, kIdcReloadCount, 50));
    AddTo(row, MakeSmallButton(this, kIdcEditReload));

    // Built by hand instead of through AddRow, which centres the label vertically; beside the tall
    // effect list the label has to sit at the top.
    grid->Add(new wxStaticText(this, wxID_ANY, Label(kLabelEffects)), 0, wxALIGN_TOP | wxTOP, 3);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    m_pEffects = new CEffectListBox(this, kIdcEffects, wxSize(230, 64));
    AddTo(row, m_pEffects, 1);
    auto* effectButtons = new wxBoxSizer(wxVERTICAL);
    effectButtons->Add(new wxButton(this, kIdcChangeEffects, Label(kLabelChangeEffects)), 0, wxBOTTOM, 2);
    auto* helps = new wxBoxSizer(wxHORIZONTAL);
    helps->Add(MakeSmallButton(this, kIdcHelpPoison, SmallButtonRole::Help), 0, wxRIGHT, 2);
    helps->Add(MakeSmallButton(this, kIdcHelpEffects, SmallButtonRole::Help));
    effectButtons->Add(helps);
    row->Add(effectButtons);

    row = AddRow(this, grid, Label(kLabelResistances));
    auto* resistances = ReadOnly(this, kIdcResistances, 200);
    resistances->SetForegroundColour(kResistanceColour);
    AddTo(row, resistances, 1);
    AddTo(row, MakeSmallButton(this, kIdcEditResistances));

    // Starts empty because the word differs between the games; FillLists writes it from the text
    // helper.
    row = AddRow(this, grid, L"", kIdcSpecialPowerLabel);
    AddTo(row, ReadOnly(this, kIdcSpecialPower, 200), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditSpecialPower));

    row = AddRow(this, grid, Label(kLabelSpell));
    auto* spell = ReadOnly(this, kIdcSpell, 200);
    spell->SetForegroundColour(kSpellColour);
    AddTo(row, spell, 1);
    AddTo(row, MakeSmallButton(this, kIdcPickSpell, SmallButtonRole::Pick));

    row = AddRow(this, grid, L"", kIdcQuantityLabel);
    // The label of this row changes with the item, as ShowQuantity sets it from the record.
    // Reserving room for the possible texts up front keeps the columns from moving when another
    // item is shown.
    ReserveLabelWidth(this, kIdcQuantityLabel, GetItemChargesLabels(Game()));
    AddTo(row, ReadOnly(this, kIdcQuantity, 160), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditQuantity));
    AddTo(row, MakeSmallButton(this, kIdcHelpQuantity, SmallButtonRole::Help));
    return grid;
}

wxSizer* CDlgW7EditItem::CreateListsPart() {
    auto* lists = new wxBoxSizer(wxVERTICAL);
    lists->Add(new wxStaticText(this, wxID_ANY, Label(kLabelRaces)));
    // Row numbers in this list and in the professions list are bit numbers in the record's masks.
    // The rows must stay in the order of the game's indexes, so neither list may be sorted.
    m_pRaces = new wxCheckListBox(this, kIdcRaces, wxDefaultPosition, wxSize(190, 150));
    lists->Add(m_pRaces, 0, wxEXPAND | wxBOTTOM, 4);
    lists->Add(new wxStaticText(this, wxID_ANY, Label(kLabelProfessions)));
    m_pProfessions = new wxCheckListBox(this, kIdcProfessions, wxDefaultPosition, wxSize(190, 170));
    lists->Add(m_pProfessions, 0, wxEXPAND | wxBOTTOM, 4);
    auto* gender = new wxBoxSizer(wxHORIZONTAL);
    gender->Add(new wxCheckBox(this, kIdcMale, Label(kLabelMale)), 0, wxRIGHT, 8);
    gender->Add(new wxCheckBox(this, kIdcFemale, Label(kLabelFemale)));
    lists->Add(gender, 0, wxBOTTOM, 6);
    lists->Add(new wxStaticText(this, wxID_ANY, Label(kLabelUsedInLoot)));
    m_pLoot = new wxListBox(this, kIdcUsedInLoot, wxDefaultPosition, wxSize(190, 70));
    lists->Add(m_pLoot, 0, wxEXPAND | wxBOTTOM, 4);
    lists->Add(new wxButton(this, kIdcViewUnused, Label(kLabelViewUnused)), 0, wxEXPAND | wxBOTTOM, 2);
    lists->Add(new wxButton(this, kIdcViewUsage, Label(kLabelViewUsage)), 0, wxEXPAND | wxBOTTOM, 6);
    lists->Add(new wxStaticText(this, wxID_ANY, Label(kLabelSpecialUsage)));
    lists->Add(new wxChoice(this, kIdcSpecialUsage, wxDefaultPosition, wxSize(190, -1)), 0,
               wxEXPAND | wxBOTTOM, 4);
    lists->Add(new wxCheckBox(this, kIdcShowText, Label(kLabelShowText)), 0, wxBOTTOM, 2);
    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    textRow->Add(ReadOnly(this, kIdcTextLabel, 150), 1, wxRIGHT, 3);
    textRow->Add(MakeSmallButton(this, kIdcPickText, SmallButtonRole::TextPicker));
    lists->Add(textRow, 0, wxEXPAND);
    return lists;
}

wxSizer* CDlgW7EditItem::CreateTextPanel() {
    auto* panel = new wxBoxSizer(wxVERTICAL);
    panel->Add(new wxTextCtrl(this, kIdcTextStrings, "", wxDefaultPosition, wxSize(260, 120),
                              wxTE_READONLY | wxTE_MULTILINE),
               0, wxEXPAND | wxBOTTOM, 4);
    m_pTextView = new CImageViewer(this, kIdcTextView, wxDefaultPosition, wxSize(260, 300));
    panel->Add(m_pTextView, 1, wxEXPAND);
    return panel;
}

void CDlgW7EditItem::CreateControls() {
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(CreateTopPart(), 0, wxEXPAND);
    left->Add(CreateFieldsPart(), 0, wxEXPAND);

    m_pMainRow = new wxBoxSizer(wxHORIZONTAL);
    m_pMainRow->Add(left, 0, wxEXPAND | wxALL, 8);
    m_pMainRow->Add(CreateListsPart(), 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 8);
    m_pTextPanel = CreateTextPanel();
    m_pMainRow->Add(m_pTextPanel, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 8);
    // Hidden from the start so that the first fit of the window leaves the panel out.
    // ShowTextPanel changes the layout only when the wanted state differs from m_bTextPanel, so
    // that member's initial value must agree with this.
    m_pMainRow->Hide(m_pTextPanel);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdcApply, Label(kLabelApply)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcDiscard, Label(kLabelDiscard)), 0, wxRIGHT, 12);
    buttons->Add(new wxButton(this, vl::kIdcCancel, Label(kLabelClose)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pMainRow, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);

    // Up and down are bound separately from the general spin event because the handler needs the
    // direction: it passes on a step and ignores the position the control has reached.
    Bind(wxEVT_SPIN_UP, &CDlgW7EditItem::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW7EditItem::OnSpinEvent, this);
    Bind(wxEVT_CHECKLISTBOX, &CDlgW7EditItem::OnCheckList, this);
    Bind(wxEVT_LISTBOX_DCLICK, &CDlgW7EditItem::OnLootDoubleClick, this);
    // The char hook reaches the dialog before the focused control gets the key, so the shortcut in
    // OnKeyDown works wherever the focus is.
    Bind(wxEVT_CHAR_HOOK, &CDlgW7EditItem::OnKeyDown, this);
    Bind(wxEVT_ACTIVATE, &CDlgW7EditItem::OnActivateWindow, this);
    // Bound on the icon itself, since wx mouse events do not travel up to the parent window as
    // command events do.
    m_pIcon->Bind(wxEVT_LEFT_DOWN, &CDlgW7EditItem::OnIconClick, this);
}

// Controls and labels are in separate lists because some controls, such as the spinners and help
// buttons, have no label of their own. For W6 both kIdcCurio and kLabelIdBase + kIdcCurio are
// hidden, while the Bt3E pair is switched the opposite way. A new control for one game goes into
// the first list, and into the second if its label has an id.
void CDlgW7EditItem::HideOtherGameControls() {
    const int w7Only[] = {kIdcInventoryAction, kIdcPictureName,    kIdcCurio,      kIdcCurioSpin,
                          kIdcNeedIdentify,    kIdcCurioText,      kIdcSlays,      kIdcHelpSlays,
                          kIdcInitiative,      kIdcInitiativeSpin, kIdcReloadable, kIdcReloadCount,
                          kIdcEditReload};
    const int w7OnlyLabels[] = {kIdcInventoryAction, kIdcCurio, kIdcSlays, kIdcInitiative, kIdcReloadable};
    for (int id : w7Only)
        ShowDlgItem(this, id, !IsW6());
    for (int id : w7OnlyLabels)
        ShowDlgItem(this, kLabelIdBase + id, !IsW6());
    ShowDlgItem(this, kIdcBt3E, IsW6());
    ShowDlgItem(this, kLabelIdBase + kIdcBt3E, IsW6());
}

// Runs once, from OnInitDialog, after the controller exists and so the game is known. It appends
// without clearing, so a second call would double the rows.
void CDlgW7EditItem::FillLists() {
    const CTextHelper& text = *Text();
    const GameKind game = Game();
    const GameConstantSet& constants = GameConstantsFor(game);
    SetDlgItemTextStr(this, kIdcCursed, text.GetCursedWord());
    SetDlgItemTextStr(this, kIdcSpecialPowerLabel,
                      text.GetCommonWord(constants.specialPowerWordIndex) + L":");

    AddComboItem(this, kIdcHands, text.GetCommonWord(constants.oneHandWordIndex), 0);
    AddComboItem(this, kIdcHands, text.GetCommonWord(constants.twoHandWordIndex), 1);
    // The second entry puts a slash between the first two letters: a word "AB" gives "AB" and
    // "A/B". The length test keeps a shorter translation from being read past its end; both
    // entries then look alike.
    const std::wstring letters = text.GetCommonWord(constants.psWordIndex);
    AddComboItem(this, kIdcHandLetters, letters, 0);
    AddComboItem(this, kIdcHandLetters,
                 letters.size() >= 2 ? vl::FormatW(L"%c/%c", letters[0], letters[1]) : letters, 1);

    // Row i stands for bit i of the race mask. ShowLoadedRecord and OnCheckList depend on that,
    // and the professions below follow the same rule.
    for (int i = 0; i < constants.raceCount; ++i)
        m_pRaces->Append(text.GetRaceName(i));
    for (int i = 0; i < constants.professionCount; ++i)
        m_pProfessions->Append(text.GetClassName(i));
    FillAttackRangeCombo(this, kIdcRange, text);
    FillItemTypeCombo(this, kIdcType, text);
    // The combos skipped here belong to controls that HideOtherGameControls has hidden for W6, so
    // they can stay empty.
    if (!IsW6()) {
        FillInventoryActionCombo(this, kIdcInventoryAction, text);
        FillMonsterTypeCombo(this, kIdcSlays, text, true);
    }
    // Code 0 gets a row of its own, so an item without a special usage finds an entry by its data
    // instead of showing an empty choice.
    AddComboItem(this, kIdcSpecialUsage, LoadResString(kIdsNotAvailable), 0);
    if (IsW6())
        for (int code : kW6SpecialUsages)
            AddComboItem(this, kIdcSpecialUsage, GetItemSpecialUsageName(game, code, false), code);
    else
        for (int code : kW7SpecialUsages)
            AddComboItem(this, kIdcSpecialUsage, GetItemSpecialUsageName(game, code, false), code);
}

void CDlgW7EditItem::CatchUpWithStore() {
    if (!Editable() || !m_bLoaded)
        return;
    // The loot list comes from the scenario's loot records and not from this item, so it can be
    // out of date while the item itself is unchanged. It is built again here when
    // CatchUpRecordAndNames returns false and no edit is waiting to be applied.
    if (!CatchUpRecordAndNames() && !IsModified())
        ShowUsedInLoot();
}

void CDlgW7EditItem::OnActivateWindow(wxActivateEvent& event) {
    if (event.GetActive())
        CatchUpWithStore();
    // Skipping lets wx go on with its own handling of the activation, such as putting the focus
    // back.
    event.Skip();
}

void CDlgW7EditItem::RegisterHelpTips() {
    const CTextHelper& text = *Text();
    m_pToolTips = std::make_unique<CToolTipCtrlExt>();
    m_pToolTips->HookWindow(this, 0);
    const std::wstring slash = L" / ";
    m_pToolTips->AddHelpTip(this, kIdcHelpPoison, text.GetWeaponEffectName(2), LoadResString(kIdsHelpPoison),
                            15000);
    m_pToolTips->AddHelpTip(this, kIdcHelpEffects, LoadResString(kIdsNegativeEffects),
                            BuildConditionsHelpText(text), 30000);
    m_pToolTips->AddHelpTip(this, kIdcHelpInitiative,
                            LoadResString(kIdsInitiative) + slash + LoadResString(kIdsToHit),
                            LoadResString(kIdsHelpInitiative), 15000);
    m_pToolTips->AddHelpTip(this, kIdcHelpQuantity,
                            LoadResString(kIdsChargesSpellInvoke) + slash + LoadResString(kIdsSpecialUsages) +
                                slash + LoadResString(kIdsFoundQuantity),
                            LoadResString(kIdsHelpQuantity), 15000);
    m_pToolTips->AddHelpTip(
        this, kIdcHelpSlays, LoadResString(kIdsSlaying),
        vl::FormatW(LoadResString(kIdsHelpSlays), text.GetMonsterTypeName(0), GetPatchName(0)), 15000);
    const bool w6 = IsW6();
    // The skill numbers are indexes into each game's own skill list, so the same place in the help
    // text needs two of them: the first is 22 in W6 and 24 in W7. Changing one means checking it
    // against that game's list.
    std::wstring skillHelp = vl::FormatW(LoadResString(kIdsHelpSkill), text.GetSkillName(w6 ? 22 : 24),
                                         text.GetSkillName(w6 ? 24 : 27), text.GetSkillName(w6 ? 12 : 13));
    // Only W7 gets this extra sentence. Item and skill are looked up by number, so the tip shows
    // the names from the loaded game instead of fixed wording.
    if (!w6)
        skillHelp += vl::FormatW(LoadResString(kIdsHelpSkillException), GetEntityName(411, kEntityItem),
                                 text.GetSkillName(26));
    m_pToolTips->AddHelpTip(this, kIdcHelpSkill, LoadResString(kIdsW7EditItemSkill), skillHelp, 15000);
}

// The order matters. The base part comes first, then the controller, which the choice of visible
// controls and the list contents depend on through Game(). The record is loaded after the lists
// are filled, because selecting a row needs the rows to exist, and the window is sized last.
bool CDlgW7EditItem::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    if (m_pData && m_pText && m_pData->IsW6W7())
        m_pEdit = std::make_unique<CItemEditController>(*m_pData);
    if (!Editable()) {
        // With nothing to edit the dialog still opens, but Apply and Discard are off and no list
        // or record is loaded. OnCommand then passes everything to the base class.
        EnableApplyDiscard(this, m_nApplyId, m_nDiscardId, false);
        return true;
    }
    wxBitmap icon = GetItemIconOrRandom(-1, IsW6());
    if (icon.IsOk()) {
        m_hIcon.CopyFromBitmap(icon);
        SetIcon(m_hIcon);
    }
    HideOtherGameControls();
    // Pairs each spinner with the read-only box that shows its number. The initiative and curio
    // pairs are linked for W6 too, where they are hidden.
    for (auto [spin, edit] : {std::pair{kIdcRegenSpin, kIdcRegen},
                              {kIdcArmorClassSpin, kIdcArmorClass},
                              {kIdcToHitSpin, kIdcToHit},
                              {kIdcInitiativeSpin, kIdcInitiative},
                              {kIdcCurioSpin, kIdcCurio}})
        LinkSpinKeys(this, spin, edit);
    FillLists();
    RegisterHelpTips();
    FillSelectors();
    // A starting number past the end falls back to the first item: with 500 items the last valid
    // number is 499, and 500 would open item 0.
    if (m_nRecord >= m_pEdit->GetCount())
        m_nRecord = 0;
    LoadRecord(true);
    // Done after the other game's controls are hidden and the fields are filled, so the minimum
    // size fits what is really shown.
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

void CDlgW7EditItem::OnOK() {
    // Enter goes to the name search. The base OnOK is not called, so confirming the dialog does
    // nothing beyond this.
    FindOnEnterInNameMask();
}

void CDlgW7EditItem::OnDestroy() {
    // The tip must be hidden while the window it tracks still exists, hence before the base class
    // does its part. The pointer is null if OnInitDialog returned early.
    if (m_pToolTips)
        m_pToolTips->HideTrackingTip();
    CDlgRecordEditor::OnDestroy();
}

GameKind CDlgW7EditItem::Game() const {
    // Answers W7Dos while there is no controller, so calls made before OnInitDialog has created
    // it, or when the data is not W6 or W7, do not go through a null pointer.
    return m_pEdit ? m_pEdit->Game() : GameKind::W7Dos;
}

bool CDlgW7EditItem::IsW6() const {
    return Game() == GameKind::W6;
}

const std::uint8_t* CDlgW7EditItem::Record() const {
    // Points into the controller's working copy, so it shows edits not yet applied. It needs a
    // controller. Fetch it again after an operation that may load or replace the record instead of
    // keeping it.
    return m_pEdit->GetWorkingCopy().data();
}

// ---- showing the record ----

void CDlgW7EditItem::ShowLoadedRecord() {
    const CItemEditController& edit = *m_pEdit;
    if (IsW6()) {
        SetDlgItemTextStr(this, kIdcBt3E, std::to_wstring(edit.Get(W7Item::kBt3E)));
        // Bt3E is a signed byte, so the field takes -128 to 127.
        GuardIntField(this, kIdcBt3E, {INT8_MIN, INT8_MAX});
    } else {
        SelectChoice(this, kIdcInventoryAction, edit.Get(W7Item::kInventoryAction));
        // The slays combo is searched by item data, while the inventory action above uses the
        // stored value directly as the row number.
        SelectChoice(this, kIdcSlays, FindComboItemByData(this, kIdcSlays, edit.Get(W7Item::kSlays)));
    }
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    const int races = edit.Get(W7Item::kRaceMask);
    // Each row takes its own bit: a mask of 5 ticks rows 0 and 2. OnCheckList puts the mask
    // together again by the same rule, so the two loops must change together.
    for (unsigned i = 0; i < m_pRaces->GetCount(); ++i)
        m_pRaces->Check(i, (races >> i) & 1);
    const int professions = edit.Get(W7Item::kProfessionMask);
    for (unsigned i = 0; i < m_pProfessions->GetCount(); ++i)
        m_pProfessions->Check(i, (professions >> i) & 1);
    const int gender = edit.Get(W7Item::kGender);
    // Bit 0 is male and bit 1 is female, so 3 ticks both boxes and 0 neither.
    SetCheck(this, kIdcMale, gender & 1);
    SetCheck(this, kIdcFemale, gender & 2);
    SelectChoice(this, kIdcRange, edit.Get(W7Item::kRange));
    SetDlgItemTextStr(this, kIdcName, edit.GetName());

    ShowTexts();
    SetCheck(this, kIdcCursed, edit.Get(W7Item::kCursed) != 0);
    SetCheck(this, kIdcCritical, edit.HasFlag(kItemFlagCritical));
    SetCheck(this, kIdcCannotBeStolen, edit.HasFlag(kItemFlagCannotBeStolen));
    SetCheck(this, kIdcNeedIdentify, edit.NeedsIdentify());

    ShowNumberFields();
    ShowWeaponPart();
    ShowCurioText();
    ShowHands();
    ShowEffects();
    ShowUsedInLoot();
    SelectChoice(this, kIdcSpecialUsage,
                 FindComboItemByData(this, kIdcSpecialUsage, edit.Get(W7Item::kSpecialUsage)));
    // Comes last because it may show or hide the side panel and refit the window, by which time
    // the other fields have their contents.
    ShowTextPanel();
}

void CDlgW7EditItem::ShowTexts() {
    const GameKind game = Game();
    const std::uint8_t* item = Record();
    SetDlgItemTextStr(this, kIdcSpecialPower, GetSpecialPowerText(game, m_pEdit->GetSpecialPower(), false));
    SetDlgItemTextStr(this, kIdcDamage, GetItemDamageText(game, item));
    ShowPrice();
    SetDlgItemTextStr(this, kIdcWeight, GetItemWeightText(game, item, false));
    SetDlgItemTextStr(this, kIdcResistances, GetItemResistancesText(game, item));
    SetDlgItemTextStr(this, kIdcSpell, GetItemSpellText(game, item, false));
}

void CDlgW7EditItem::ShowPrice() {
    // Separate from ShowTexts because ShowTextPanel also has to refresh the price of a W6 item
    // when its special usage changes.
    SetDlgItemTextStr(this, kIdcPrice, GetItemPriceText(Game(), Record(), false));
}

namespace {

// A signed number in its colour (good green, the rest red) with its spin button on the stored value.
void ShowStep(wxWindow* dialog, const CItemEditController& edit, ItemStep step, int edit_id, int spin,
              int shown, bool good) {
    SetDlgItemIntOrBlank(dialog, edit_id, shown, true);
    ColourNumber(dialog, edit_id, good);
    const ItemLimit limit = GetItemStepLimit(step);
    // The spinner gets the stored value and the box the shown one. For armor class these have
    // opposite signs, so the position must not be taken from the box.
    SetSpinButton(dialog, spin, limit.low, limit.high, edit.GetStep(step));
}

} // namespace

void CDlgW7EditItem::ShowNumberFields() {
    const CItemEditController& edit = *m_pEdit;
    const int toHit = edit.GetStep(ItemStep::ToHit);
    ShowStep(this, edit, ItemStep::ToHit, kIdcToHit, kIdcToHitSpin, toHit, toHit > 0);
    const int regen = edit.GetStep(ItemStep::Regeneration);
    ShowStep(this, edit, ItemStep::Regeneration, kIdcRegen, kIdcRegenSpin, regen, regen > 0);
    // The armor class is stored the other way round from how it is shown: the up arrow raises the stored
    // value, as the game's own tables count it.
    const int shownAC = -edit.GetStep(ItemStep::ArmorClass);
    // A stored 3 is shown as -3 in green, as lower is better here, while the spinner stands at 3.
    // An up click makes that 4 and -4.
    ShowStep(this, edit, ItemStep::ArmorClass, kIdcArmorClass, kIdcArmorClassSpin, shownAC, shownAC < 0);
    if (!IsW6()) {
        const int initiative = edit.GetStep(ItemStep::Initiative);
        ShowStep(this, edit, ItemStep::Initiative, kIdcInitiative, kIdcInitiativeSpin, initiative,
                 initiative > 0);
        // Written without ShowStep: the curio number is not coloured, as it has no good or bad
        // side.
        SetDlgItemTextStr(this, kIdcCurio, std::to_wstring(edit.GetStep(ItemStep::Curio)));
        const ItemLimit curio = GetItemStepLimit(ItemStep::Curio);
        SetSpinButton(this, kIdcCurioSpin, curio.low, curio.high, edit.GetStep(ItemStep::Curio));
    }
}

void CDlgW7EditItem::ShowWeaponPart() {
    const CItemEditController& edit = *m_pEdit;
    const GameKind game = Game();
    SelectChoice(this, kIdcType, edit.Get(W7Item::kType));
    SetDlgItemTextStr(this, kIdcSkill, GetItemWeaponSkillName(game, Record()));
    SetDlgItemTextStr(this, kIdcAttackModes, GetItemAttackModesText(game, Record()));
    if (!IsW6()) {
        // For a type that cannot be reloaded the count is blanked and both controls are disabled,
        // yet the box still shows the flag as stored. Nothing is cleared in the record by showing
        // it.
        const bool reloadable = edit.IsReloadableType();
        SetDlgItemTextStr(this, kIdcReloadCount,
                          reloadable ? std::to_wstring(edit.Get(W7Item::kReloadCount)) : std::wstring());
        EnableDlgItem(this, kIdcEditReload, reloadable);
        EnableDlgItem(this, kIdcReloadable, reloadable);
        SetCheck(this, kIdcReloadable, edit.HasFlag(kItemFlagReloadable));
    }
    EnableDlgItem(this, kIdcPickSkill, edit.CanPickWeaponSkill());
    const int picture = edit.GetPicture();
    wxBitmap icon;
    // A missing image list or a picture number outside it leaves the bitmap invalid. The holder is
    // then cleared below, so the picture of the item shown before does not stay on screen.
    if (CImageList* list = GetItemImageList(1))
        if (picture >= 0 && picture < list->GetImageCount())
            icon = list->GetBitmap(picture);
    if (icon.IsOk())
        m_pIcon->SetIcon(icon, false);
    else
        m_pIcon->ClearImage();
    m_pIcon->Refresh();
    // The W7 name beside the icon is looked up by picture number and not by item number, so items
    // with the same picture show the same name.
    if (!IsW6())
        SetDlgItemTextStr(this, kIdcPictureName, Text()->GetUnidentifiedItemName(picture));
    ShowQuantity();
}

void CDlgW7EditItem::ShowQuantity() {
    std::wstring label;
    // The call returns the value and also fills in the label, so it must come before the label is
    // used. An empty label means the row does not apply to this item, and the value is blanked
    // along with it.
    const std::wstring value = GetItemChargesText(Game(), Record(), label);
    SetDlgItemTextStr(this, kIdcQuantityLabel, label);
    SetDlgItemTextStr(this, kIdcQuantity, label.empty() ? std::wstring() : value);
}

void CDlgW7EditItem::ShowCurioText() {
    if (IsW6())
        return;
    SetDlgItemTextStr(
        this, kIdcCurioText,
        FormatCurioText(m_pEdit->GetStep(ItemStep::Curio), Text()->GetSkillName(kW7AssaySkill)));
}

void CDlgW7EditItem::ShowHands() {
    SelectChoice(this, kIdcHands, m_pEdit->IsTwoHanded() ? 1 : 0);
    SelectChoice(this, kIdcHandLetters, m_pEdit->HasHandLetters() ? 1 : 0);
    const bool wieldable = m_pEdit->IsWieldable();
    // Both choices show what is stored even when they are disabled; for an item that cannot be
    // wielded they are just closed to changes.
    EnableDlgItem(this, kIdcHands, wieldable);
    EnableDlgItem(this, kIdcHandLetters, wieldable);
}

void CDlgW7EditItem::ShowEffects() {
    std::vector<EffectRow> rows;
    // The icons of two effects depend on the game-program patch that gives them their own pictures.
    const bool patch23 = m_pData->IsPatchApplied(23);
    // Rows without text are left out, so the list holds only effects that have something to say
    // and its row numbers are not effect numbers.
    for (EffectRow& row : BuildEffectRows(*Text(), Game(), patch23, GetItemEffects(Game(), Record())))
        if (!row.text.empty())
            rows.push_back(std::move(row));
    // The member is declared with a more general type; the cast holds because CreateFieldsPart
    // creates a CEffectListBox.
    static_cast<CEffectListBox*>(m_pEffects)->SetRows(std::move(rows));
}

void CDlgW7EditItem::ShowUsedInLoot() {
    m_pLoot->Clear();
    CGameDataScenarioRecords records(*m_pData);
    std::vector<int> loot;
    // Finds the loots that refer to this item in the store. Each row carries its loot number as
    // client data, because the row does not tell it: if loots 7 and 30 are found, they sit in rows
    // 0 and 1.
    FindLootItemRefs(records, m_nRecord, loot);
    // A W6/W7 loot has no name in the game; the user's list names it, as the usage views do.
    for (int index : loot)
        m_pLoot->Append(GetUserLootName(index), reinterpret_cast<void*>(std::intptr_t(index)));
}

void CDlgW7EditItem::ShowTextPanel() {
    const bool readable = m_pEdit->IsReadable();
    const auto code = std::uint16_t(m_pEdit->Get(W7Item::kTextCode));
    const CW7TextStore& store = m_pData->GetTextStore();
    const int language = m_pData->GetGameLanguage();
    // Code 0 means no text, so a readable item without one shows the same word as an item that
    // cannot be read.
    SetDlgItemTextStr(this, kIdcTextLabel,
                      readable && code != 0
                          ? GetTextLabel(store, language, code, kTextPreviewLength, 0, false)
                          : LoadResString(kIdsNone));
    // Whether a W6 item has a price can change with the edits that lead here, so label, field and
    // button are switched together and the price text is written again.
    if (IsW6()) {
        const bool price = m_pEdit->HasPrice();
        EnableDlgItem(this, kLabelIdBase + kIdcPrice, price);
        EnableDlgItem(this, kIdcPrice, price);
        EnableDlgItem(this, kIdcEditPrice, price);
        ShowPrice();
    }
    EnableDlgItem(this, kIdcShowText, readable);
    EnableDlgItem(this, kIdcTextLabel, readable);
    EnableDlgItem(this, kIdcPickText, readable);

    // The tick alone is not enough: for an item that cannot be read the panel goes away while the
    // box keeps its state, and it comes back with the next readable item.
    const bool shown = readable && IsChecked(this, kIdcShowText);
    if (shown) {
        SetDlgItemTextStr(this, kIdcTextStrings,
                          code ? GetTextString(store, language, code, 0) : std::wstring());
        m_pTextView->SetBitmap(RenderGameTextPicture(store, code, 0));
    }
    // The layout is touched only when the panel appears or disappears. Refitting on each call
    // would resize the window every time the user moves to another item.
    if (shown != m_bTextPanel) {
        m_bTextPanel = shown;
        m_pMainRow->Show(m_pTextPanel, shown);
        RefitToContent();
    }
}

// ---- edits ----

void CDlgW7EditItem::Spin(int spinId, int delta) {
    if (!m_bLoaded)
        return;
    // Ties each spinner to the number it steps. An id that is not listed is ignored below, so a
    // new spinner has to be added here as well as in OnInitDialog.
    static const std::pair<int, ItemStep> kSpins[] = {
        {kIdcRegenSpin, ItemStep::Regeneration}, {kIdcArmorClassSpin, ItemStep::ArmorClass},
        {kIdcToHitSpin, ItemStep::ToHit},        {kIdcInitiativeSpin, ItemStep::Initiative},
        {kIdcCurioSpin, ItemStep::Curio},
    };
    const auto* spin = std::find_if(std::begin(kSpins), std::end(kSpins),
                                    [spinId](const auto& entry) { return entry.first == spinId; });
    if (spin == std::end(kSpins))
        return;
    // Step reports whether the value changed. Touch is called only then, so a click that has no
    // effect does not mark the item as edited.
    if (m_pEdit->Step(spin->second, delta))
        Touch();
    if (spin->second == ItemStep::Curio)
        ShowCurioText();
    // Runs even if nothing changed, as it also sets the spinner back to the stored value.
    // Otherwise the control's own position could drift away from the record.
    ShowNumberFields();
}

void CDlgW7EditItem::OnSpinEvent(wxSpinEvent& event) {
    Spin(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

void CDlgW7EditItem::OnCheckList(wxCommandEvent& event) {
    if (!m_bLoaded)
        return;
    const bool races = event.GetId() == kIdcRaces;
    wxCheckListBox* list = races ? m_pRaces : m_pProfessions;
    // The mask is built from all rows and not by flipping one bit, so it matches the ticks on
    // screen: rows 0 and 2 give 1 + 4 = 5.
    int mask = 0;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->IsChecked(i))
            mask |= 1 << i;
    if (races)
        m_pEdit->SetRaceMask(mask);
    else
        m_pEdit->SetProfessionMask(mask);
    Touch();
}

void CDlgW7EditItem::OnLootDoubleClick(wxCommandEvent& event) {
    // Bound on the dialog, the handler receives double-clicks from other list boxes too, so the id
    // has to be tested.
    if (event.GetId() == kIdcUsedInLoot)
        OpenLootOfRow(event.GetSelection());
}

bool CDlgW7EditItem::IsLootOpenerOffered() const {
    return HasEditorOpener(kEntityLoot);
}

void CDlgW7EditItem::OpenLootOfRow(int row) {
    // Covers the -1 that wx gives for no selection as well as a row past the end, and does nothing
    // where no loot editor is registered.
    if (!IsLootOpenerOffered() || row < 0 || row >= int(m_pLoot->GetCount()))
        return;
    // The row's client data is the loot number that ShowUsedInLoot stored there. The editor is
    // modal, so its changes are in place when the next line catches up.
    OpenLootEditorModal(int(reinterpret_cast<std::intptr_t>(m_pLoot->GetClientData(unsigned(row)))), this);
    CatchUpWithStore();
}

void CDlgW7EditItem::OnKeyDown(wxKeyEvent& event) {
    // Ctrl+A opens the usage view through the same path as its button. The event is not skipped,
    // so a focused text box does not also select its text. Alt is excluded because AltGr can
    // arrive as Ctrl and Alt together.
    if (event.GetKeyCode() == 'A' && event.ControlDown() && !event.AltDown()) {
        OnCommand(kIdcViewUsage, vl::kBnClicked);
        return;
    }
    event.Skip();
}

void CDlgW7EditItem::OnIconClick(wxMouseEvent& event) {
    // Skipped first so that the icon control's own mouse handling still takes place, whatever
    // happens below.
    event.Skip();
    if (!Editable())
        return;
    const int picture = m_pEdit->GetPicture();
    // The pictures are in a different font file for each game. The editor opens on the picture of
    // this item.
    const bool changed = IsW6() ? OpenIconFontEditorModal(this, L"wfont4.ega", 4, picture, 24)
                                : OpenIconFontEditorModal(this, L"vcfont1.vga", 0, picture, 24);
    if (changed) {
        // The icon lists must be rebuilt before ShowWeaponPart, which draws the icon from them and
        // would otherwise show the old picture.
        UpdateItemImageLists();
        ShowWeaponPart();
    }
}

void CDlgW7EditItem::EditNumber(ItemNumber number) {
    const ItemLimit limit = GetItemNumberLimit(number);
    int value = m_pEdit->GetNumber(number);
    // The picker changes a local copy, so cancelling leaves the record alone. Weight needs the
    // picker that works in tenths; price and reload count take the plain one.
    const bool chosen = number == ItemNumber::Weight
                            ? m_pickers.weight(this, value, limit.low, limit.high)
                            : m_pickers.number(this, value, limit.low, limit.high, 0);
    if (!chosen)
        return;
    m_pEdit->SetNumber(number, value);
    Touch();
    // Both calls are needed because the method serves three numbers: price and weight are shown by
    // the first, the reload count by the second.
    ShowTexts();
    ShowWeaponPart();
}

void CDlgW7EditItem::EditDice(const W7Field& field) {
    DiceValue dice = m_pEdit->GetDice(field);
    if (!EditDieRoll(this, dice))
        return;
    m_pEdit->SetDice(field, dice);
    Touch();
    // Damage and quantity dice both come through here, so both fields are refreshed whichever of
    // them was changed.
    SetDlgItemTextStr(this, kIdcDamage, GetItemDamageText(Game(), Record()));
    ShowQuantity();
}

void CDlgW7EditItem::EditResistances() {
    std::unique_ptr<CDlgRecordPart> dialog;
    if (IsW6())
        dialog = std::make_unique<CDlgW8W6ModifyItemResistance>(this);
    else
        dialog = std::make_unique<CDlgW7ModifyItemResist>(this);
    // The dialog works directly on the bytes of the working copy. The controller does not see
    // those writes, which is why MarkModified has to follow after OK. The same goes for the attack
    // modes and the effects below.
    dialog->SetRecord(m_pEdit->RecordBytes(), m_pEdit->RecordSize());
    dialog->SetTextHelper(Text());
    if (dialog->DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    Touch();
    SetDlgItemTextStr(this, kIdcResistances, GetItemResistancesText(Game(), Record()));
}

void CDlgW7EditItem::EditSpecialPower() {
    CDlgW7SelectSpecialPower dialog(this);
    dialog.SetGame(Game());
    dialog.SetTextHelper(Text());
    // The power dialog gets this editor's skill picker, so a replaced picker is used there too.
    // The empty list means no set of choices is passed, whereas PickSkill hands over the
    // controller's choices.
    dialog.SetSkillPicker(
        [this](wxWindow* parent, int& skill) { return m_pickers.skill(parent, skill, {}); });
    dialog.SetCode(m_pEdit->GetSpecialPower());
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->SetSpecialPower(dialog.GetCode());
    Touch();
    SetDlgItemTextStr(this, kIdcSpecialPower, GetSpecialPowerText(Game(), m_pEdit->GetSpecialPower(), false));
    // The quantity row is worked out from the whole record and may get another label or value
    // after this change, so it is written again.
    ShowQuantity();
}

void CDlgW7EditItem::EditAttackModes() {
    CDlgModifyItemAttackModfes dialog(this);
    dialog.m_pItem = m_pEdit->RecordBytes();
    // The record size goes along with the game because the dialog has only a raw pointer to the
    // item's bytes.
    dialog.SetGame(Game(), m_pEdit->RecordSize());
    dialog.SetTextHelper(Text());
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    Touch();
    ShowWeaponPart();
}

void CDlgW7EditItem::EditEffects() {
    CDlgModifyAttackEffects dialog(this);
    // Two separate places in the working copy are handed over, the attack effects and the strength
    // byte. Both must stay valid until the modal dialog returns.
    dialog.SetData(m_pEdit->AttackEffectBytes(), m_pEdit->EffectStrengthByte(), nullptr, false);
    dialog.SetTextHelper(Text());
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    Touch();
    ShowEffects();
}

void CDlgW7EditItem::PickSkill() {
    int skill = m_pEdit->GetPictureWeaponSkill();
    // A negative number means there is no skill to change, so the picker does not open. This backs
    // up the button, which ShowWeaponPart enables by CanPickWeaponSkill.
    if (skill < 0 || !m_pickers.skill(this, skill, m_pEdit->GetWeaponSkillChoices()))
        return;
    m_pEdit->SetPictureWeaponSkill(skill);
    ShowWeaponPart();
}

void CDlgW7EditItem::PickSpell() {
    const CItemEditController& edit = *m_pEdit;
    W7SpellSource source;
    source.game = Game();
    source.spellCount = m_pData->GetSpellCount();
    // Without game tables the entry function stays empty. The lambda keeps the bare tables
    // pointer, which has to live as long as the modal dialog.
    if (W7GameTables* tables = m_pData->GetGameTables())
        source.entry = [tables](int spell) { return tables->GetSpellEntry(spell); };
    CDlgSelectSpell dialog(false, this);
    dialog.SetSources(m_pData, Text(), source);
    // An item without a spell passes -1, so the number that happens to be in its spell field is
    // not shown as the current choice.
    const bool holds = ItemHasSpell(Game(), Record());
    dialog.SetSelection(holds ? edit.Get(W7Item::kSpell) : -1, edit.Get(W7Item::kSpellPower), -1);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->SetSpell(dialog.m_nSpell, dialog.m_nPower);
    Touch();
    SetDlgItemTextStr(this, kIdcSpell, GetItemSpellText(Game(), Record(), false));
    ShowQuantity();
}

void CDlgW7EditItem::PickPicture() {
    int picture = m_pEdit->GetPicture();
    if (!m_pickers.picture(this, picture))
        return;
    m_pEdit->SetPicture(picture);
    Touch();
    // The icon, the W7 picture name and the weapon skill are all shown there and can change with
    // the picture.
    ShowWeaponPart();
}

void CDlgW7EditItem::PickText() {
    auto code = std::uint16_t(m_pEdit->Get(W7Item::kTextCode));
    // Works on a local copy of the code, which goes into the record only when the picker returns
    // true. ShowTextPanel then renews the label and, if it is open, the panel with the text and
    // its picture.
    if (!PickTextForField(this, code, true, false, 0, 0, &m_pData->GetTextStore(),
                          m_pData->GetGameLanguage()))
        return;
    m_pEdit->SetTextCode(code);
    Touch();
    ShowTextPanel();
}

// ---- records ----

void CDlgW7EditItem::PickRecordById() {
    PickRecordThrough(m_pickers.number, kIdsSelectById);
}

void CDlgW7EditItem::RenameRecord() {
    std::string name = m_pEdit->GetStoredName();
    // The name is edited in its stored byte form, with the controller's name length as the limit.
    // The field is then filled from GetName, so it shows the name as the controller gives it back.
    if (!m_pickers.name(this, name, m_pEdit->GetNameLength()))
        return;
    m_pEdit->SetName(name);
    Touch();
    SetDlgItemTextStr(this, kIdcName, m_pEdit->GetName());
}

bool CDlgW7EditItem::PickSourceRecord(int& source, bool forNew) {
    return m_pickers.entity(this, kEntityItem, source, forNew);
}

void CDlgW7EditItem::Swap() {
    const int a = m_nRecord;
    // Item 0 is not offered for swapping; the method ends before it asks anything.
    if (a == 0)
        return;
    // The swap reloads the record from the store; unapplied changes are settled first.
    if (!CanClose())
        return;
    int b = 0;
    if (!m_pickers.entity(this, kEntityItem, b, false))
        return;
    // The check comes before any question, so the user is not asked to confirm a swap that cannot
    // be done. A refused pair ends quietly, while one that does not fit gets a message with the
    // item concerned.
    const ItemSwapCheck check = m_pEdit->CheckSwap(b);
    if (check.verdict == ItemSwapCheck::Verdict::Refused)
        return;
    if (check.verdict == ItemSwapCheck::Verdict::DoesNotFit) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsSwapDoesNotFit), check.unfitItem),
                           vl::kMbOk | vl::kMbIconWarning);
        return;
    }
    // Only a reference to the controller's list, used for the question before the swap is made. It
    // should not be read after Swap, which can change the names.
    const std::vector<std::wstring>& names = m_pEdit->GetNames();
    const std::wstring question =
        vl::FormatW(LoadResString(kIdsSwapQuestion), names[std::size_t(a)], a, names[std::size_t(b)], b);
    if (vl::ShowMessageBox(question, vl::kMbYesNo | vl::kMbIconQuestion) != vl::kIdYes)
        return;
    // A second question, asked only when the game programs use one of the items. No and Cancel
    // both stop here, and up to this point nothing has been written.
    if (check.usedByGamePrograms && vl::ShowMessageBox(LoadResString(kIdsUsedInGameCode),
                                                       vl::kMbYesNoCancel | vl::kMbIconWarning) != vl::kIdYes)
        return;
    if (!m_pEdit->Swap(b))
        return;
    ShowChangedNames();
    // The editor moves on to the other number: after swapping 12 with 40 it shows item 40, so the
    // user stays with the item that was moved there. The names are refreshed first so that the
    // selectors are right when the record loads.
    m_nRecord = b;
    LoadRecord(false);
    if (check.leavesLoot)
        vl::ShowMessageBox(LoadResString(kIdsSwapLeavesLoot), vl::kMbOk | vl::kMbIconWarning);
}

void CDlgW7EditItem::ViewUsage() {
    // Afterwards the store is compared again, so changes made while the view was open show up
    // here.
    ShowItemUsageView(m_nRecord, this);
    CatchUpWithStore();
}

void CDlgW7EditItem::ViewUnused() {
    ShowUnusedEntitiesView(kEntityItem, this);
    CatchUpWithStore();
}

// ---- commands ----

bool CDlgW7EditItem::OnButton(int id) {
    using Run = void (*)(CDlgW7EditItem&);
    struct Button {
        int id;
        Run run;
    };
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // static and shared by all instances. The show-text box is listed here and not in OnCheckBox
    // because it changes only the view: passing through OnCheckBox would call Touch and mark the
    // item as edited.
    static const Button kButtons[] = {
        {kIdcShowText, [](CDlgW7EditItem& d) { d.ShowTextPanel(); }},
        {kIdcSwap, [](CDlgW7EditItem& d) { d.Swap(); }},
        {kIdcChangePicture, [](CDlgW7EditItem& d) { d.PickPicture(); }},
        {kIdcEditPrice, [](CDlgW7EditItem& d) { d.EditNumber(ItemNumber::Price); }},
        {kIdcEditWeight, [](CDlgW7EditItem& d) { d.EditNumber(ItemNumber::Weight); }},
        {kIdcEditReload, [](CDlgW7EditItem& d) { d.EditNumber(ItemNumber::ReloadCount); }},
        {kIdcEditDamage, [](CDlgW7EditItem& d) { d.EditDice(W7Item::kDamageDice); }},
        {kIdcEditQuantity, [](CDlgW7EditItem& d) { d.EditDice(W7Item::kQuantityDice); }},
        {kIdcEditAttackModes, [](CDlgW7EditItem& d) { d.EditAttackModes(); }},
        {kIdcChangeEffects, [](CDlgW7EditItem& d) { d.EditEffects(); }},
        {kIdcEditResistances, [](CDlgW7EditItem& d) { d.EditResistances(); }},
        {kIdcEditSpecialPower, [](CDlgW7EditItem& d) { d.EditSpecialPower(); }},
        {kIdcPickSpell, [](CDlgW7EditItem& d) { d.PickSpell(); }},
        {kIdcPickSkill, [](CDlgW7EditItem& d) { d.PickSkill(); }},
        {kIdcPickText, [](CDlgW7EditItem& d) { d.PickText(); }},
        {kIdcViewUsage, [](CDlgW7EditItem& d) { d.ViewUsage(); }},
        {kIdcViewUnused, [](CDlgW7EditItem& d) { d.ViewUnused(); }},
    };
    for (const Button& button : kButtons)
        if (button.id == id) {
            button.run(*this);
            return true;
        }
    return false;
}

bool CDlgW7EditItem::OnCheckBox(int id) {
    CItemEditController& edit = *m_pEdit;
    // The click has already switched the box when this runs, so this is the new state.
    const bool checked = IsChecked(this, id);
    switch (id) {
    case kIdcCursed:
        edit.SetCursed(checked);
        break;
    case kIdcCritical:
        edit.SetFlag(kItemFlagCritical, checked);
        break;
    case kIdcCannotBeStolen:
        edit.SetFlag(kItemFlagCannotBeStolen, checked);
        break;
    case kIdcNeedIdentify:
        edit.SetNeedsIdentify(checked);
        ShowCurioText();
        break;
    case kIdcReloadable:
        edit.SetFlag(kItemFlagReloadable, checked);
        ShowQuantity();
        break;
    case kIdcMale:
    case kIdcFemale:
        // Both boxes are read whichever was clicked, because the record keeps the two in one
        // field.
        edit.SetGender(IsChecked(this, kIdcMale), IsChecked(this, kIdcFemale));
        break;
    default:
        // An unknown id leaves before Touch, so OnCommand can pass the click on without marking
        // the item as edited.
        return false;
    }
    Touch();
    return true;
}

bool CDlgW7EditItem::OnChoice(int id) {
    const int selection = ChoiceSelection(this, id);
    // Nothing selected, or no such choice control: false sends the event on to the base class.
    if (selection < 0)
        return false;
    CItemEditController& edit = *m_pEdit;
    switch (id) {
    case kIdcType:
        // The row is the type number itself. The type decides whether the item can be reloaded,
        // wielded or given a skill, so the weapon part and the hands are both shown again.
        edit.SetType(selection);
        ShowWeaponPart();
        ShowHands();
        break;
    case kIdcInventoryAction:
        edit.SetInventoryAction(selection);
        break;
    case kIdcSlays:
        // Takes the code from the row's data, as the row number is not the monster type. The
        // special usage below is read in the same way.
        edit.SetSlays(GetComboItemData(this, id, selection));
        break;
    case kIdcRange:
        edit.SetRange(selection);
        break;
    case kIdcHands:
        edit.SetTwoHanded(selection == 1);
        break;
    case kIdcHandLetters:
        edit.SetHandLetters(selection == 1);
        break;
    case kIdcSpecialUsage:
        edit.SetSpecialUsage(GetComboItemData(this, id, selection));
        // The special usage can decide whether the item is readable, so the text controls are
        // checked again, and then the quantity row with its label.
        ShowTextPanel();
        ShowQuantity();
        break;
    default:
        return false;
    }
    Touch();
    return true;
}

bool CDlgW7EditItem::OnCommand(int id, int code) {
    if (!Editable())
        return CDlgRecordEditor::OnCommand(id, code);
    switch (code) {
    case vl::kCbnSelEndOk:
        // While no record is loaded the event is swallowed, so filling the combos writes nothing
        // back. Once loaded, a combo that OnChoice does not know, such as a record selector, falls
        // through to the base class.
        if (!m_bLoaded || OnChoice(id))
            return true;
        break;
    case vl::kEnChange:
        // A signed byte: any other text changes nothing, and leaving the field or applying says why.
        if (id == kIdcBt3E && m_bLoaded)
            if (const auto typed = TypedIntField(this, kIdcBt3E)) {
                m_pEdit->SetBt3E(*typed);
                Touch();
            }
        return true;
    case vl::kBnClicked:
        // The table of buttons is tried first, then the check boxes, which need a loaded record
        // because they write to it. Clicks neither one knows, such as Apply or Discard, go to the
        // base class below.
        if (OnButton(id) || (m_bLoaded && OnCheckBox(id)))
            return true;
        break;
    default:
        break;
    }
    return CDlgRecordEditor::OnCommand(id, code);
}

// ---- openers ----

void RunItemEditorModal(int item, wxWindow* parent) {
    // The template is shared with other record editors; this function only fixes the dialog class,
    // so callers need not know it.
    RunEditorModal<CDlgW7EditItem>(item, parent);
}

CDlgW7EditItem* OpenItemEditor(wxWindow* parent) {
    return OpenEditorModeless<CDlgW7EditItem>(parent);
}
