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
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyDieRoll.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/SpinButtons.h"
#include "ui/windows/ToolTipCtrlExt.h"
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
#include <cstring>

namespace {

const wchar_t kDialogName[] = L"Game7EditItem";

// The values the spin buttons step through, as stored in the record.
struct SpinRange {
    int low, high;
};
constexpr SpinRange kRegenRange{-5, 5};
constexpr SpinRange kArmorClassRange{-20, 20};
constexpr SpinRange kToHitRange{-10, 10};
constexpr SpinRange kInitiativeRange{-20, 20};
constexpr SpinRange kCurioRange{0, 20};
const unsigned kIdsCaption = 11800;
const unsigned kIdsLabels = 11801;
const unsigned kIdsSwapQuestion = 11802;
const unsigned kIdsSelectById = 11803;
const unsigned kIdsSwapLeavesLoot = 11804;
const unsigned kIdsSwapDoesNotFit = 11813;
const unsigned kIdsInitiative = 11805;
const unsigned kIdsToHit = 11806;
const unsigned kIdsSlaying = 11807;
const unsigned kIdsSkill = 11808;
const unsigned kIdsNegativeEffects = 11809;
const unsigned kIdsNone = 394;
const unsigned kIdsNotAvailable = 395;
const unsigned kIdsSpecialUsages = 11007;
const unsigned kIdsFoundQuantity = 11008;
const unsigned kIdsChargesSpellInvoke = 11009;
const unsigned kIdsHelpPoison = 4;
const unsigned kIdsHelpQuantity = 7;
const unsigned kIdsHelpInitiative = 10;
const unsigned kIdsHelpSlays = 11;
const unsigned kIdsNotFound = 38;
const unsigned kIdsHelpSkill = 353;
const unsigned kIdsHelpSkillException = 354;
const unsigned kIdsUsedInGameCode = 1203;

// Positions in the label list.
enum Label : int {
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

// Captions of the buttons that carry an icon in the game's own editors.
const wchar_t kHelpIcon[] = L"?";
const wchar_t kEditIcon[] = L"...";
const wchar_t kPickIcon[] = L"\u00BB";

const wxColour kResistanceColour(210, 0, 210);
const wxColour kSpellColour(0, 0, 210);
const wxColour kGoodColour(0, 120, 0);
const wxColour kBadColour(200, 0, 0);
const ColorRef kIconBackground = MakeColorRef(100, 120, 160);

constexpr int kReadableUsage = 2;
constexpr int kFlagIdentified = 0x01;
constexpr int kFlagCritical = 0x02;
constexpr int kFlagTwoHands = 0x04;
constexpr int kFlagHandLetters = 0x08;
constexpr int kFlagReloadable = 0x20;
constexpr int kFlagCannotBeStolen = 0x40;
constexpr int kW7AssaySkill = 24;
constexpr int kW7ExtraWeaponSkill = 18;
constexpr int kWeaponrySkills = 10;
constexpr int kTextPreviewLength = 40;

const int kW6SpecialUsages[] = {1, 2, 3, 4, 5, 6, 7};
const int kW7SpecialUsages[] = {1, 2, 3, 4, 6, 10, 11, 88};

CDlgW7EditItem::IconFontEditor& IconFontEditorSlot() {
    static CDlgW7EditItem::IconFontEditor editor;
    return editor;
}

std::wstring Label(int n) {
    return LoadResStringPart(kIdsLabels, n);
}

// The attack effects the item inflicts, one row each with its icon, drawn by the list itself.
class CEffectList : public wxVListBox {
public:
    CEffectList(wxWindow* parent, int id) : wxVListBox(parent, id, wxDefaultPosition, wxSize(230, 64)) {}
    void SetRows(std::vector<EffectRow> rows) {
        mRows = std::move(rows);
        SetItemCount(mRows.size());
        Refresh();
    }

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
        const EffectRow& row = mRows[n];
        int x = rect.x + 2;
        if (row.icon >= 0) {
            wxBitmap icon = GetGameIconBySize(2, row.icon);
            if (icon.IsOk()) {
                dc.DrawBitmap(icon, x, rect.y + (rect.height - icon.GetHeight()) / 2, true);
                x += icon.GetWidth() + 3;
            }
        }
        dc.DrawText(row.text, x, rect.y + (rect.height - dc.GetCharHeight()) / 2);
    }
    wxCoord OnMeasureItem(size_t) const override { return std::max(14, GetCharHeight() + 2); }

    std::vector<EffectRow> mRows;
};

// The item picture picker over the store's picture list, the current picture selected.
bool PickItemPicture(wxWindow* parent, int& picture) {
    CImageList* pictures = GetItemImageList(0);
    if (!pictures)
        return false;
    CDlgSelectImage dialog(parent);
    dialog.SetImageSource(pictures, picture, false);
    if (dialog.DoModal() != vl::kIdcOk || dialog.m_nResult < 0)
        return false;
    picture = dialog.m_nResult;
    return true;
}

CDlgW7EditItem::Pickers DefaultPickers() {
    CDlgW7EditItem::Pickers pickers;
    pickers.entity = [](wxWindow* parent, EntityKind kind, int& index, bool cloneTitle) {
        return SelectEntity(parent, kind, false, index, cloneTitle, 0);
    };
    pickers.skill = [](wxWindow* parent, int& skill, const std::vector<int>& skills) {
        return SelectSkill(parent, skill, skills);
    };
    pickers.name = [](wxWindow* parent, std::string& name, int maxLength) {
        std::vector<char> buffer(std::size_t(maxLength) + 1, '\0');
        std::memcpy(buffer.data(), name.data(), std::min(name.size(), std::size_t(maxLength)));
        if (!ModifyName(parent, buffer.data(), maxLength, NameForm::kGameString))
            return false;
        name = buffer.data();
        return true;
    };
    pickers.picture = PickItemPicture;
    pickers.number = [](wxWindow* parent, int& value, int minimum, int maximum, unsigned captionId) {
        CDlgModifyNumber dialog(parent);
        dialog.Init(value, minimum, maximum, captionId);
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        value = dialog.m_nValue;
        return true;
    };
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
    if (wxWindow* edit = dialog->FindWindow(id)) {
        edit->SetForegroundColour(good ? kGoodColour : kBadColour);
        edit->Refresh();
    }
}

void SetCheck(wxWindow* dialog, int id, bool checked) {
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id)))
        box->SetValue(checked);
}

bool IsChecked(wxWindow* dialog, int id) {
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    return box && box->GetValue();
}

void SelectChoice(wxWindow* dialog, int id, int index) {
    if (auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow(id)))
        choice->SetSelection(index >= 0 && index < int(choice->GetCount()) ? index : wxNOT_FOUND);
}

int ChoiceSelection(wxWindow* dialog, int id) {
    auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow(id));
    return choice ? choice->GetSelection() : -1;
}

} // namespace

// ---- construction ----

void CDlgW7EditItem::SetIconFontEditor(IconFontEditor editor) {
    IconFontEditorSlot() = std::move(editor);
}

CDlgW7EditItem::CDlgW7EditItem(wxWindow* parent)
    : CDlgSimpleEditor(kIdd, kDialogName, parent), m_pData(GetGameData()), m_pText(GetTextHelper()),
      m_pickers(DefaultPickers()) {
    SetTitle(LoadResString(kIdsCaption));
}

CDlgW7EditItem::~CDlgW7EditItem() = default;

void CDlgW7EditItem::SetSources(CGameData* data, const CTextHelper* text) {
    m_pData = data;
    m_pText = text;
}

void CDlgW7EditItem::SetPickers(Pickers pickers) {
    Pickers defaults = DefaultPickers();
    m_pickers.entity = pickers.entity ? pickers.entity : defaults.entity;
    m_pickers.skill = pickers.skill ? pickers.skill : defaults.skill;
    m_pickers.name = pickers.name ? pickers.name : defaults.name;
    m_pickers.picture = pickers.picture ? pickers.picture : defaults.picture;
    m_pickers.number = pickers.number ? pickers.number : defaults.number;
    m_pickers.weight = pickers.weight ? pickers.weight : defaults.weight;
}

namespace {

// Adds a labelled row to a two-column grid; returns the row's control sizer.
wxBoxSizer* AddRow(wxWindow* dialog, wxFlexGridSizer* grid, const std::wstring& label,
                   int labelId = wxID_ANY) {
    grid->Add(new wxStaticText(dialog, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    return row;
}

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
    auto* selectors = new wxBoxSizer(wxHORIZONTAL);
    selectors->Add(
        new wxComboBox(this, kIdcSelector, "", wxDefaultPosition, wxSize(220, -1), 0, nullptr, wxCB_READONLY),
        1, wxRIGHT, 4);
    selectors->Add(new wxComboBox(this, kIdcSortedSelector, "", wxDefaultPosition, wxSize(220, -1), 0,
                                  nullptr, wxCB_READONLY | wxCB_SORT),
                   1);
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
    find->SetDefault();
    AddTo(findRow, find);
    AddTo(findRow, new wxButton(this, kIdcFindNext, Label(kLabelFindNext)));
    top->Add(findRow, 0, wxEXPAND | wxBOTTOM, 6);
    return top;
}

wxSizer* CDlgW7EditItem::CreateFieldsPart() {
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1, 1);

    wxBoxSizer* row = AddRow(this, grid, Label(kLabelType));
    AddTo(row, new wxChoice(this, kIdcType, wxDefaultPosition, wxSize(150, -1)), 1);
    AddTo(row, new wxStaticText(this, kLabelIdBase + kIdcInventoryAction, Label(kLabelInventoryAction)));
    AddTo(row, new wxChoice(this, kIdcInventoryAction, wxDefaultPosition, wxSize(120, -1)), 1);

    row = AddRow(this, grid, Label(kLabelId));
    AddTo(row, ReadOnly(this, kIdcRecordId, 60));
    AddTo(row, new wxButton(this, kIdcSwap, Label(kLabelSwap)));
    AddTo(row, SmallButton(this, kIdcPickId, kPickIcon));
    AddTo(row, SmallButton(this, kIdcPrevious, L"<"));
    AddTo(row, SmallButton(this, kIdcNext, L">"));

    grid->AddSpacer(0);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    m_pIcon = new CImageHolder(this, kIdcIcon, wxDefaultPosition, wxSize(52, 52), false, true);
    m_pIcon->SetBackColor(kIconBackground);
    AddTo(row, m_pIcon);
    AddTo(row, new wxButton(this, kIdcChangePicture, Label(kLabelChangePicture)));
    AddTo(row, ReadOnly(this, kIdcPictureName, 140), 1);

    row = AddRow(this, grid, Label(kLabelPrice), kLabelIdBase + kIdcPrice);
    AddTo(row, ReadOnly(this, kIdcPrice, 100));
    AddTo(row, SmallButton(this, kIdcEditPrice, kEditIcon));
    AddTo(row, new wxStaticText(this, wxID_ANY, Label(kLabelWeight)));
    AddTo(row, ReadOnly(this, kIdcWeight, 90));
    AddTo(row, SmallButton(this, kIdcEditWeight, kEditIcon));

    row = AddRow(this, grid, Label(kLabelRegen));
    AddTo(row, ReadOnly(this, kIdcRegen, 50));
    AddTo(row, Spinner(this, kIdcRegenSpin));
    AddTo(row, new wxStaticText(this, wxID_ANY, Label(kLabelArmorClass)));
    AddTo(row, ReadOnly(this, kIdcArmorClass, 50));
    AddTo(row, Spinner(this, kIdcArmorClassSpin));

    grid->AddSpacer(0);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    AddTo(row, new wxCheckBox(this, kIdcCursed, ""));
    AddTo(row, new wxCheckBox(this, kIdcCritical, Label(kLabelCritical)));
    AddTo(row, new wxCheckBox(this, kIdcCannotBeStolen, Label(kLabelCannotBeStolen)));

    row = AddRow(this, grid, Label(kLabelBt3E), kLabelIdBase + kIdcBt3E);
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
    AddTo(row, SmallButton(this, kIdcEditDamage, kEditIcon));

    row = AddRow(this, grid, Label(kLabelSlays), kLabelIdBase + kIdcSlays);
    AddTo(row, new wxChoice(this, kIdcSlays, wxDefaultPosition, wxSize(160, -1)), 1);
    AddTo(row, SmallButton(this, kIdcHelpSlays, kHelpIcon));

    row = AddRow(this, grid, Label(kLabelAttackModes));
    AddTo(row, ReadOnly(this, kIdcAttackModes, 200), 1);
    AddTo(row, SmallButton(this, kIdcEditAttackModes, kEditIcon));

    row = AddRow(this, grid, Label(kLabelToHit));
    AddTo(row, ReadOnly(this, kIdcToHit, 50));
    AddTo(row, Spinner(this, kIdcToHitSpin));
    AddTo(row, new wxStaticText(this, kLabelIdBase + kIdcInitiative, Label(kLabelInitiative)));
    AddTo(row, ReadOnly(this, kIdcInitiative, 50));
    AddTo(row, Spinner(this, kIdcInitiativeSpin));
    AddTo(row, SmallButton(this, kIdcHelpInitiative, kHelpIcon));

    row = AddRow(this, grid, Label(kLabelHands));
    AddTo(row, new wxChoice(this, kIdcHands, wxDefaultPosition, wxSize(140, -1)));
    AddTo(row, new wxChoice(this, kIdcHandLetters, wxDefaultPosition, wxSize(80, -1)));
    AddTo(row, new wxStaticText(this, wxID_ANY, Label(kLabelRange)));
    AddTo(row, new wxChoice(this, kIdcRange, wxDefaultPosition, wxSize(100, -1)), 1);

    row = AddRow(this, grid, Label(kLabelSkill));
    AddTo(row, ReadOnly(this, kIdcSkill, 130), 1);
    AddTo(row, SmallButton(this, kIdcPickSkill, kEditIcon));
    AddTo(row, SmallButton(this, kIdcHelpSkill, kHelpIcon));
    AddTo(row, new wxStaticText(this, kLabelIdBase + kIdcReloadable, Label(kLabelReloadable)));
    AddTo(row, new wxCheckBox(this, kIdcReloadable, ""));
    AddTo(row, ReadOnly(this, kIdcReloadCount, 50));
    AddTo(row, SmallButton(this, kIdcEditReload, kEditIcon));

    grid->Add(new wxStaticText(this, wxID_ANY, Label(kLabelEffects)), 0, wxALIGN_TOP | wxTOP, 3);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    m_pEffects = new CEffectList(this, kIdcEffects);
    AddTo(row, m_pEffects, 1);
    auto* effectButtons = new wxBoxSizer(wxVERTICAL);
    effectButtons->Add(new wxButton(this, kIdcChangeEffects, Label(kLabelChangeEffects)), 0, wxBOTTOM, 2);
    auto* helps = new wxBoxSizer(wxHORIZONTAL);
    helps->Add(SmallButton(this, kIdcHelpPoison, kHelpIcon), 0, wxRIGHT, 2);
    helps->Add(SmallButton(this, kIdcHelpEffects, kHelpIcon));
    effectButtons->Add(helps);
    row->Add(effectButtons);

    row = AddRow(this, grid, Label(kLabelResistances));
    auto* resistances = ReadOnly(this, kIdcResistances, 200);
    resistances->SetForegroundColour(kResistanceColour);
    AddTo(row, resistances, 1);
    AddTo(row, SmallButton(this, kIdcEditResistances, kEditIcon));

    row = AddRow(this, grid, L"", kIdcSpecialPowerLabel);
    AddTo(row, ReadOnly(this, kIdcSpecialPower, 200), 1);
    AddTo(row, SmallButton(this, kIdcEditSpecialPower, kEditIcon));

    row = AddRow(this, grid, Label(kLabelSpell));
    auto* spell = ReadOnly(this, kIdcSpell, 200);
    spell->SetForegroundColour(kSpellColour);
    AddTo(row, spell, 1);
    AddTo(row, SmallButton(this, kIdcPickSpell, kPickIcon));

    row = AddRow(this, grid, L"", kIdcQuantityLabel);
    AddTo(row, ReadOnly(this, kIdcQuantity, 160), 1);
    AddTo(row, SmallButton(this, kIdcEditQuantity, kEditIcon));
    AddTo(row, SmallButton(this, kIdcHelpQuantity, kHelpIcon));
    return grid;
}

wxSizer* CDlgW7EditItem::CreateListsPart() {
    auto* lists = new wxBoxSizer(wxVERTICAL);
    lists->Add(new wxStaticText(this, wxID_ANY, Label(kLabelRaces)));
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
    textRow->Add(SmallButton(this, kIdcPickText, kPickIcon));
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

    Bind(wxEVT_SPIN_UP, &CDlgW7EditItem::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW7EditItem::OnSpinEvent, this);
    Bind(wxEVT_CHECKLISTBOX, &CDlgW7EditItem::OnCheckList, this);
    Bind(wxEVT_LISTBOX_DCLICK, &CDlgW7EditItem::OnLootDoubleClick, this);
    Bind(wxEVT_CHAR_HOOK, &CDlgW7EditItem::OnKeyDown, this);
    Bind(wxEVT_ACTIVATE, &CDlgW7EditItem::OnActivateWindow, this);
    m_pIcon->Bind(wxEVT_LEFT_DOWN, &CDlgW7EditItem::OnIconClick, this);
}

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

void CDlgW7EditItem::FillLists() {
    const CTextHelper& text = *Text();
    const GameConstantSet& constants = GameConstantsFor(m_game);
    SetDlgItemTextStr(this, kIdcCursed, text.GetCursedWord());
    SetDlgItemTextStr(this, kIdcSpecialPowerLabel,
                      text.GetCommonWord(constants.specialPowerWordIndex) + L":");

    AddComboItem(this, kIdcHands, text.GetCommonWord(constants.oneHandWordIndex), 0);
    AddComboItem(this, kIdcHands, text.GetCommonWord(constants.twoHandWordIndex), 1);
    const std::wstring letters = text.GetCommonWord(constants.psWordIndex);
    AddComboItem(this, kIdcHandLetters, letters, 0);
    AddComboItem(this, kIdcHandLetters,
                 letters.size() >= 2 ? vl::FormatW(L"%c/%c", letters[0], letters[1]) : letters, 1);

    for (int i = 0; i < constants.raceCount; ++i)
        m_pRaces->Append(text.GetRaceName(i));
    for (int i = 0; i < constants.professionCount; ++i)
        m_pProfessions->Append(text.GetClassName(i));
    FillAttackRangeCombo(this, kIdcRange, text);
    FillItemTypeCombo(this, kIdcType, text);
    if (!IsW6()) {
        FillInventoryActionCombo(this, kIdcInventoryAction, text);
        FillMonsterTypeCombo(this, kIdcSlays, text, true);
    }
    AddComboItem(this, kIdcSpecialUsage, LoadResString(kIdsNotAvailable), 0);
    if (IsW6())
        for (int code : kW6SpecialUsages)
            AddComboItem(this, kIdcSpecialUsage, GetItemSpecialUsageName(m_game, code, false), code);
    else
        for (int code : kW7SpecialUsages)
            AddComboItem(this, kIdcSpecialUsage, GetItemSpecialUsageName(m_game, code, false), code);
}

std::wstring CDlgW7EditItem::StoredNameOf(int item) const {
    const std::uint8_t* record = m_pData->GetItem(item);
    if (!record)
        return {};
    return FormatRecordName(W7RecordRef(record, RecordSize(), m_pData->GetW7Layout()).GetText(W7Item::kName),
                            m_pData->GetGameLanguage());
}

void CDlgW7EditItem::FillSelectors() {
    const int count = m_pData->GetItemCount();
    m_names.clear();
    for (int i = 0; i < count; ++i) {
        m_names.push_back(StoredNameOf(i));
        AddComboItem(this, kIdcSelector, m_names.back(), i);
        AddComboItem(this, kIdcSortedSelector, m_names.back(), i);
    }
}

void CDlgW7EditItem::CatchUpWithStore() {
    if (!m_pData || !m_bLoaded)
        return;
    const int count = m_pData->GetItemCount();
    for (int item = 0; item < count; ++item) {
        if (item == m_nRecord && IsModified())
            continue; // the user's unapplied name stays
        std::wstring name = StoredNameOf(item);
        if (item >= int(m_names.size())) {
            m_names.push_back(name);
            AddComboItem(this, kIdcSelector, name, item);
            AddComboItem(this, kIdcSortedSelector, name, item);
        } else if (m_names[std::size_t(item)] != name) {
            m_names[std::size_t(item)] = name;
            UpdateRecordNameInCombos(this, kIdcSelector, kIdcSortedSelector, item, name);
        }
    }
    if (IsModified())
        return;
    const std::uint8_t* stored = m_pData->GetItem(m_nRecord);
    if (stored && !std::equal(m_record.begin(), m_record.end(), stored))
        LoadRecord(true);
    else
        ShowUsedInLoot();
}

void CDlgW7EditItem::OnActivateWindow(wxActivateEvent& event) {
    if (event.GetActive())
        CatchUpWithStore();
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
    std::wstring skillHelp = vl::FormatW(LoadResString(kIdsHelpSkill), text.GetSkillName(w6 ? 22 : 24),
                                         text.GetSkillName(w6 ? 24 : 27), text.GetSkillName(w6 ? 12 : 13));
    if (!w6)
        skillHelp += vl::FormatW(LoadResString(kIdsHelpSkillException), GetEntityName(411, kEntityItem),
                                 text.GetSkillName(26));
    m_pToolTips->AddHelpTip(this, kIdcHelpSkill, LoadResString(kIdsSkill), skillHelp, 15000);
}

bool CDlgW7EditItem::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    m_nFocusId = kIdcSelector;
    m_nApplyId = kIdcApply;
    m_nDiscardId = kIdcDiscard;
    if (!m_pData || !m_pText || !m_pData->IsW6W7()) {
        EnableApplyDiscard(this, m_nApplyId, m_nDiscardId, false);
        return true;
    }
    m_game = m_pData->GetGameKind();
    m_record.assign(std::size_t(std::max(m_pData->GetRecordSize(W7Table::Items), 0)), 0);
    wxBitmap icon = GetItemIconOrRandom(-1, IsW6());
    if (icon.IsOk()) {
        m_hIcon.CopyFromBitmap(icon);
        SetIcon(m_hIcon);
    }
    HideOtherGameControls();
    for (auto [spin, edit] : {std::pair{kIdcRegenSpin, kIdcRegen}, {kIdcArmorClassSpin, kIdcArmorClass},
                              {kIdcToHitSpin, kIdcToHit}, {kIdcInitiativeSpin, kIdcInitiative},
                              {kIdcCurioSpin, kIdcCurio}})
        LinkSpinKeys(this, spin, edit);
    FillLists();
    RegisterHelpTips();
    FillSelectors();
    if (m_nRecord >= m_pData->GetItemCount())
        m_nRecord = 0;
    LoadRecord(true);
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

void CDlgW7EditItem::OnOK() {
    wxWindow* mask = FindWindow(kIdcNameMask);
    if (mask && wxWindow::FindFocus() == mask)
        OnCommand(kIdcFind, vl::kBnClicked);
}

void CDlgW7EditItem::OnDestroy() {
    if (m_pToolTips)
        m_pToolTips->HideTrackingTip();
    CDlgSimpleEditor::OnDestroy();
}

// ---- showing the record ----

void CDlgW7EditItem::SelectInSelectors() {
    if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kIdcSelector)))
        combo->SetSelection(m_nRecord);
    if (auto* sorted = dynamic_cast<wxComboBox*>(FindWindow(kIdcSortedSelector)))
        sorted->SetSelection(FindComboItemByData(this, kIdcSortedSelector, m_nRecord));
}

void CDlgW7EditItem::LoadRecord(bool reload) {
    m_bLoaded = false;
    if (!m_pData || m_record.empty())
        return;
    if (reload)
        if (const std::uint8_t* stored = m_pData->GetItem(m_nRecord))
            std::copy(stored, stored + m_record.size(), m_record.begin());
    const W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    if (IsW6()) {
        SetDlgItemTextStr(this, kIdcBt3E, std::to_wstring(item.Get(W7Item::kBt3E)));
    } else {
        SelectChoice(this, kIdcInventoryAction, item.Get(W7Item::kInventoryAction));
        SelectChoice(this, kIdcSlays, FindComboItemByData(this, kIdcSlays, item.Get(W7Item::kSlays)));
    }
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    const int races = item.Get(W7Item::kRaceMask);
    for (unsigned i = 0; i < m_pRaces->GetCount(); ++i)
        m_pRaces->Check(i, (races >> i) & 1);
    const int professions = item.Get(W7Item::kProfessionMask);
    for (unsigned i = 0; i < m_pProfessions->GetCount(); ++i)
        m_pProfessions->Check(i, (professions >> i) & 1);
    const int gender = item.Get(W7Item::kGender);
    SetCheck(this, kIdcMale, gender & 1);
    SetCheck(this, kIdcFemale, gender & 2);
    SelectChoice(this, kIdcRange, item.Get(W7Item::kRange));
    SetDlgItemTextStr(this, kIdcName,
                      FormatRecordName(item.GetText(W7Item::kName), m_pData->GetGameLanguage()));

    ShowTexts();
    const int flags = item.Get(W7Item::kFlags);
    SetCheck(this, kIdcCursed, item.Get(W7Item::kCursed) != 0);
    SetCheck(this, kIdcCritical, flags & kFlagCritical);
    SetCheck(this, kIdcCannotBeStolen, flags & kFlagCannotBeStolen);
    SetCheck(this, kIdcNeedIdentify, !(flags & kFlagIdentified));

    ShowNumberFields();
    ShowWeaponPart();
    ShowCurioText();
    ShowHands();
    ShowEffects();
    ShowUsedInLoot();
    SelectChoice(this, kIdcSpecialUsage,
                 FindComboItemByData(this, kIdcSpecialUsage, item.Get(W7Item::kSpecialUsage)));
    ShowTextPanel();
    SelectInSelectors();
    m_bLoaded = true;
    SetModified(false);
}

void CDlgW7EditItem::ShowTexts() {
    const std::uint8_t* item = m_record.data();
    const int stored = W7RecordRef(item, m_record.size(), m_pData->GetW7Layout()).Get(W7Item::kSpecialPower);
    const int power = MapSpecialPowerCode(m_game, stored);
    SetDlgItemTextStr(this, kIdcSpecialPower, GetSpecialPowerText(m_game, power, false));
    SetDlgItemTextStr(this, kIdcDamage, GetItemDamageText(m_game, item));
    ShowPrice();
    SetDlgItemTextStr(this, kIdcWeight, GetItemWeightText(m_game, item, false));
    SetDlgItemTextStr(this, kIdcResistances, GetItemResistancesText(m_game, item));
    SetDlgItemTextStr(this, kIdcSpell, GetItemSpellText(m_game, item, false));
}

void CDlgW7EditItem::ShowPrice() {
    SetDlgItemTextStr(this, kIdcPrice, GetItemPriceText(m_game, m_record.data(), false));
}

void CDlgW7EditItem::ShowNumberFields() {
    const W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    const int toHit = item.Get(W7Item::kToHit);
    SetDlgItemIntOrBlank(this, kIdcToHit, toHit, true);
    ColourNumber(this, kIdcToHit, toHit > 0);
    const int regen = GetItemRegeneration(m_game, m_record.data());
    SetDlgItemIntOrBlank(this, kIdcRegen, regen, true);
    ColourNumber(this, kIdcRegen, regen > 0);
    const int shownAC = -item.Get(W7Item::kArmorClass);
    SetDlgItemIntOrBlank(this, kIdcArmorClass, shownAC, true);
    ColourNumber(this, kIdcArmorClass, shownAC < 0);
    if (!IsW6()) {
        const int initiative = item.Get(W7Item::kInitiative);
        SetDlgItemIntOrBlank(this, kIdcInitiative, initiative, true);
        ColourNumber(this, kIdcInitiative, initiative > 0);
        SetDlgItemTextStr(this, kIdcCurio, std::to_wstring(item.Get(W7Item::kCurio)));
        SetSpinButton(this, kIdcInitiativeSpin, kInitiativeRange.low, kInitiativeRange.high, initiative);
        SetSpinButton(this, kIdcCurioSpin, kCurioRange.low, kCurioRange.high, item.Get(W7Item::kCurio));
    }
    // The armor class is stored the other way round from how it is shown: the up arrow raises the stored
    // value, as the game's own tables count it.
    SetSpinButton(this, kIdcToHitSpin, kToHitRange.low, kToHitRange.high, toHit);
    SetSpinButton(this, kIdcRegenSpin, kRegenRange.low, kRegenRange.high, regen);
    SetSpinButton(this, kIdcArmorClassSpin, kArmorClassRange.low, kArmorClassRange.high, -shownAC);
}

void CDlgW7EditItem::ShowWeaponPart() {
    const W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    const int type = item.Get(W7Item::kType);
    SelectChoice(this, kIdcType, type);
    SetDlgItemTextStr(this, kIdcSkill, GetItemWeaponSkillName(m_game, m_record.data()));
    SetDlgItemTextStr(this, kIdcAttackModes, GetItemAttackModesText(m_game, m_record.data()));
    if (!IsW6()) {
        const bool reloadable = type == 3;
        SetDlgItemTextStr(this, kIdcReloadCount,
                          reloadable ? std::to_wstring(item.Get(W7Item::kReloadCount)) : std::wstring());
        EnableDlgItem(this, kIdcEditReload, reloadable);
        EnableDlgItem(this, kIdcReloadable, reloadable);
        SetCheck(this, kIdcReloadable, item.Get(W7Item::kFlags) & kFlagReloadable);
    }
    // The skill lives in the program's picture table; without a readable table there is nothing to change.
    const W7GameTables* tables = m_pData->GetGameTables();
    EnableDlgItem(this, kIdcPickSkill,
                  (type < 4 || type > 10) && tables && tables->IsEditable(kTablePictureSkills));
    const int picture = GetItemIconIndex(m_game, m_record.data());
    wxBitmap icon;
    if (CImageList* list = GetItemImageList(1))
        if (picture >= 0 && picture < list->GetImageCount())
            icon = list->GetBitmap(picture);
    if (icon.IsOk())
        m_pIcon->SetIcon(icon, false);
    else
        m_pIcon->ClearImage();
    m_pIcon->Refresh();
    if (!IsW6())
        SetDlgItemTextStr(this, kIdcPictureName, Text()->GetUnidentifiedItemName(picture));
    ShowQuantity();
}

void CDlgW7EditItem::ShowQuantity() {
    std::wstring label;
    const std::wstring value = GetItemChargesText(m_game, m_record.data(), label);
    SetDlgItemTextStr(this, kIdcQuantityLabel, label);
    SetDlgItemTextStr(this, kIdcQuantity, label.empty() ? std::wstring() : value);
}

void CDlgW7EditItem::ShowCurioText() {
    if (IsW6())
        return;
    const W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    SetDlgItemTextStr(this, kIdcCurioText,
                      FormatCurioText(item.Get(W7Item::kCurio), Text()->GetSkillName(kW7AssaySkill)));
}

void CDlgW7EditItem::ShowHands() {
    const W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    const int flags = item.Get(W7Item::kFlags);
    SelectChoice(this, kIdcHands, (flags & kFlagTwoHands) ? 1 : 0);
    SelectChoice(this, kIdcHandLetters, (flags & kFlagHandLetters) ? 1 : 0);
    const bool wieldable = IsItemWieldType(m_game, item.Get(W7Item::kType));
    EnableDlgItem(this, kIdcHands, wieldable);
    EnableDlgItem(this, kIdcHandLetters, wieldable);
}

void CDlgW7EditItem::ShowEffects() {
    std::vector<EffectRow> rows;
    // The icons of two effects depend on the game-program patch that gives them their own pictures.
    const bool patch23 = m_pData->IsPatchApplied(23);
    for (EffectRow& row : BuildEffectRows(*Text(), m_game, patch23, GetItemEffects(m_game, m_record.data())))
        if (!row.text.empty())
            rows.push_back(std::move(row));
    static_cast<CEffectList*>(m_pEffects)->SetRows(std::move(rows));
}

void CDlgW7EditItem::ShowUsedInLoot() {
    m_pLoot->Clear();
    CGameDataScenarioRecords records(*m_pData);
    std::vector<int> loot;
    FindLootItemRefs(records, m_nRecord, loot);
    // A W6/W7 loot has no name in the game; the user's list names it, as the usage views do.
    for (int index : loot)
        m_pLoot->Append(GetUserLootName(index), reinterpret_cast<void*>(std::intptr_t(index)));
}

void CDlgW7EditItem::ShowTextPanel() {
    const W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    const bool readable = item.Get(W7Item::kSpecialUsage) == kReadableUsage;
    const auto code = std::uint16_t(item.Get(W7Item::kTextCode));
    const CW7TextStore& store = m_pData->GetTextStore();
    const int language = m_pData->GetGameLanguage();
    SetDlgItemTextStr(this, kIdcTextLabel,
                      readable && code != 0
                          ? GetTextLabel(store, language, code, kTextPreviewLength, 0, false)
                          : LoadResString(kIdsNone));
    if (IsW6()) {
        // A readable W6 item keeps its text code where the price would be.
        EnableDlgItem(this, kLabelIdBase + kIdcPrice, !readable);
        EnableDlgItem(this, kIdcPrice, !readable);
        EnableDlgItem(this, kIdcEditPrice, !readable);
        ShowPrice();
    }
    EnableDlgItem(this, kIdcShowText, readable);
    EnableDlgItem(this, kIdcTextLabel, readable);
    EnableDlgItem(this, kIdcPickText, readable);

    const bool shown = readable && IsChecked(this, kIdcShowText);
    if (shown) {
        SetDlgItemTextStr(this, kIdcTextStrings,
                          code ? GetTextString(store, language, code, 0) : std::wstring());
        m_pTextView->SetBitmap(RenderGameTextPicture(store, code, 0));
    }
    if (shown != m_bTextPanel) {
        m_bTextPanel = shown;
        m_pMainRow->Show(m_pTextPanel, shown);
        RefitToContent();
    }
}

// ---- edits ----

void CDlgW7EditItem::Touch() {
    SetModified(true);
}

void CDlgW7EditItem::Spin(int spinId, int delta) {
    if (!m_bLoaded)
        return;
    W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    auto step = [&](const W7Field& field, int low, int high) {
        const int old = item.Get(field);
        const int value = std::clamp(old + delta, low, high);
        if (value != old) {
            item.Set(field, value);
            Touch();
        }
    };
    switch (spinId) {
    case kIdcRegenSpin: {
        const int old = GetItemRegeneration(m_game, m_record.data());
        const int value = std::clamp(old + delta, kRegenRange.low, kRegenRange.high);
        if (value != old) {
            SetItemRegeneration(m_game, m_record.data(), value);
            Touch();
        }
        break;
    }
    case kIdcArmorClassSpin:
        step(W7Item::kArmorClass, kArmorClassRange.low, kArmorClassRange.high);
        break;
    case kIdcToHitSpin:
        step(W7Item::kToHit, kToHitRange.low, kToHitRange.high);
        break;
    case kIdcInitiativeSpin:
        step(W7Item::kInitiative, kInitiativeRange.low, kInitiativeRange.high);
        break;
    case kIdcCurioSpin:
        step(W7Item::kCurio, kCurioRange.low, kCurioRange.high);
        ShowCurioText();
        break;
    default:
        return;
    }
    ShowNumberFields();
}

void CDlgW7EditItem::OnSpinEvent(wxSpinEvent& event) {
    Spin(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

void CDlgW7EditItem::OnCheckList(wxCommandEvent& event) {
    if (!m_bLoaded)
        return;
    W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    const bool races = event.GetId() == kIdcRaces;
    wxCheckListBox* list = races ? m_pRaces : m_pProfessions;
    int mask = 0;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->IsChecked(i))
            mask |= 1 << i;
    item.Set(races ? W7Item::kRaceMask : W7Item::kProfessionMask, mask);
    Touch();
}

void CDlgW7EditItem::OnLootDoubleClick(wxCommandEvent& event) {
    if (event.GetId() == kIdcUsedInLoot)
        OpenLootOfRow(event.GetSelection());
}

bool CDlgW7EditItem::IsLootOpenerOffered() const {
    return HasEditorOpener(kEntityLoot);
}

void CDlgW7EditItem::OpenLootOfRow(int row) {
    if (!IsLootOpenerOffered() || row < 0 || row >= int(m_pLoot->GetCount()))
        return;
    OpenLootEditorModal(int(reinterpret_cast<std::intptr_t>(m_pLoot->GetClientData(unsigned(row)))), this);
    CatchUpWithStore();
}

void CDlgW7EditItem::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == 'A' && event.ControlDown() && !event.AltDown()) {
        OnCommand(kIdcViewUsage, vl::kBnClicked);
        return;
    }
    event.Skip();
}

void CDlgW7EditItem::OnIconClick(wxMouseEvent& event) {
    event.Skip();
    const IconFontEditor& editor = IconFontEditorSlot();
    if (!editor || !m_pData)
        return;
    const int picture = GetItemIconIndex(m_game, m_record.data());
    const bool changed =
        IsW6() ? editor(this, L"wfont4.ega", 4, picture, 24) : editor(this, L"vcfont1.vga", 0, picture, 24);
    if (changed) {
        UpdateItemImageLists();
        ShowWeaponPart();
    }
}

void CDlgW7EditItem::EditNumberField(int id) {
    W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    const W7Field& field = id == kIdcEditPrice    ? W7Item::kPrice
                           : id == kIdcEditWeight ? W7Item::kWeight
                                                  : W7Item::kReloadCount;
    const int maximum = id == kIdcEditPrice ? 4000000 : id == kIdcEditWeight ? 2500 : 50;
    int value = std::clamp(item.Get(field), 0, maximum);
    const bool chosen = id == kIdcEditWeight ? m_pickers.weight(this, value, 0, maximum)
                                             : m_pickers.number(this, value, 0, maximum, 0);
    if (!chosen)
        return;
    item.Set(field, std::clamp(value, 0, maximum));
    Touch();
    ShowTexts();
    ShowWeaponPart();
}

void CDlgW7EditItem::EditDice(int id) {
    W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    const W7Field& field = id == kIdcEditDamage ? W7Item::kDamageDice : W7Item::kQuantityDice;
    DiceValue dice = item.GetDice(field);
    CDlgModifyDieRoll dialog(this);
    dialog.SetDie(&dice);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    item.SetDice(field, dice);
    Touch();
    SetDlgItemTextStr(this, kIdcDamage, GetItemDamageText(m_game, m_record.data()));
    ShowQuantity();
}

void CDlgW7EditItem::EditResistances() {
    int result = vl::kIdcCancel;
    if (IsW6()) {
        CDlgW8W6ModifyItemResistance dialog(this);
        dialog.SetItem(m_record.data(), m_record.size());
        dialog.SetTextHelper(Text());
        result = dialog.DoModal();
    } else {
        CDlgW7ModifyItemResist dialog(this);
        dialog.SetItem(m_record.data(), m_record.size());
        dialog.SetTextHelper(Text());
        result = dialog.DoModal();
    }
    if (result != vl::kIdcOk)
        return;
    Touch();
    SetDlgItemTextStr(this, kIdcResistances, GetItemResistancesText(m_game, m_record.data()));
}

void CDlgW7EditItem::EditSpecialPower() {
    W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    CDlgW7SelectSpecialPower dialog(this);
    dialog.SetGame(m_game);
    dialog.SetTextHelper(Text());
    dialog.SetSkillPicker(
        [this](wxWindow* parent, int& skill) { return m_pickers.skill(parent, skill, {}); });
    dialog.SetCode(MapSpecialPowerCode(m_game, item.Get(W7Item::kSpecialPower)));
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    item.Set(W7Item::kSpecialPower, dialog.GetCode() & 0xFF);
    Touch();
    SetDlgItemTextStr(this, kIdcSpecialPower,
                      GetSpecialPowerText(m_game, MapSpecialPowerCode(m_game, dialog.GetCode()), false));
    ShowQuantity();
}

void CDlgW7EditItem::EditAttackModes() {
    CDlgModifyItemAttackModfes dialog(this);
    dialog.m_pItem = m_record.data();
    dialog.SetGame(m_game, m_record.size());
    dialog.SetTextHelper(Text());
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    Touch();
    ShowWeaponPart();
}

void CDlgW7EditItem::EditEffects() {
    const W7Layout layout = m_pData->GetW7Layout();
    CDlgModifyAttackEffects dialog(this);
    dialog.SetData(m_record.data() + W7Item::kAttackEffects.offset[int(layout)],
                   m_record.data() + W7Item::kEffectStrength.offset[int(layout)], nullptr, false);
    dialog.SetTextHelper(Text());
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    Touch();
    ShowEffects();
}

void CDlgW7EditItem::PickSkill() {
    W7GameTables* tables = m_pData->GetGameTables();
    if (!tables || !tables->IsEditable(kTablePictureSkills))
        return;
    const int picture = GetItemIconIndex(m_game, m_record.data());
    std::vector<int> skills;
    for (int i = 0; i < kWeaponrySkills; ++i)
        skills.push_back(i);
    if (!IsW6())
        skills.push_back(kW7ExtraWeaponSkill);
    int skill = tables->GetPictureWeaponSkill(picture);
    if (!m_pickers.skill(this, skill, skills))
        return;
    // The skill belongs to the picture: every item drawn with it trains the new skill, and the record
    // itself does not change.
    tables->SetPictureWeaponSkill(picture, skill);
    ShowWeaponPart();
}

void CDlgW7EditItem::PickSpell() {
    W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    W7SpellSource source;
    source.game = m_game;
    source.spellCount = m_pData->GetSpellCount();
    if (W7GameTables* tables = m_pData->GetGameTables())
        source.entry = [tables](int spell) { return tables->GetSpellEntry(spell); };
    CDlgSelectSpell dialog(false, this);
    dialog.SetSources(m_pData, Text(), source);
    const bool holds = ItemHasSpell(m_game, m_record.data());
    dialog.SetSelection(holds ? item.Get(W7Item::kSpell) : -1, item.Get(W7Item::kSpellPower), -1);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    item.Set(W7Item::kSpell, std::max(dialog.m_nSpell, 0));
    item.Set(W7Item::kSpellPower, dialog.m_nSpell < 0 ? 0 : dialog.m_nPower);
    Touch();
    SetDlgItemTextStr(this, kIdcSpell, GetItemSpellText(m_game, m_record.data(), false));
    ShowQuantity();
}

void CDlgW7EditItem::PickPicture() {
    int picture = GetItemIconIndex(m_game, m_record.data());
    if (!m_pickers.picture(this, picture))
        return;
    SetItemIconIndex(m_game, m_record.data(), picture);
    Touch();
    ShowWeaponPart();
}

void CDlgW7EditItem::PickText() {
    W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    auto code = std::uint16_t(item.Get(W7Item::kTextCode));
    if (!PickTextForField(this, code, true, false, 0, 0, &m_pData->GetTextStore(),
                          m_pData->GetGameLanguage()))
        return;
    item.Set(W7Item::kTextCode, code);
    Touch();
    ShowTextPanel();
}

// ---- records ----

bool CDlgW7EditItem::SaveRecord() {
    if (!m_pData || !m_pData->SetItemRecord(m_nRecord, m_record.data(), m_record.size()))
        return false;
    const std::wstring name = StoredNameOf(m_nRecord);
    m_names[std::size_t(m_nRecord)] = name;
    UpdateRecordNameInCombos(this, kIdcSelector, kIdcSortedSelector, m_nRecord, name);
    SetModified(false);
    return true;
}

void CDlgW7EditItem::SwitchTo(int item) {
    if (item < 0 || item >= int(m_names.size()) || item == m_nRecord)
        return;
    if (!CanClose()) {
        SelectInSelectors();
        return;
    }
    m_nRecord = item;
    LoadRecord(true);
}

void CDlgW7EditItem::OnSelectorChosen(int id) {
    auto* combo = dynamic_cast<wxComboBox*>(FindWindow(id));
    if (!combo || combo->GetSelection() < 0)
        return;
    const int item =
        id == kIdcSelector ? combo->GetSelection() : GetComboItemData(this, id, combo->GetSelection());
    if (item == m_nRecord)
        return;
    SwitchTo(item);
}

void CDlgW7EditItem::Find(int start, int step) {
    if (!CanClose())
        return;
    const int found = FindItemName(m_names, GetDlgItemTextStr(this, kIdcNameMask), start, step);
    if (found < 0) {
        SelectInSelectors();
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsNotFound), GetEntityKindName(kEntityItem, false)),
                           vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    m_nRecord = found;
    LoadRecord(true);
}

void CDlgW7EditItem::Rename() {
    W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    std::string name = item.GetText(W7Item::kName);
    if (!m_pickers.name(this, name, IsW6() ? 15 : 21))
        return;
    item.SetText(W7Item::kName, name);
    Touch();
    SetDlgItemTextStr(this, kIdcName,
                      FormatRecordName(item.GetText(W7Item::kName), m_pData->GetGameLanguage()));
}

void CDlgW7EditItem::CreateNew() {
    if (!CanClose())
        return;
    int source = m_nRecord;
    if (!m_pickers.entity(this, kEntityItem, source, true))
        return;
    const int created = NewItemFrom(*m_pData, source);
    if (created < 0)
        return;
    // Another editor may have added items since the selectors were filled: each item up to the new one
    // gets its entry, so names stay indexed by item.
    CatchUpWithStore();
    m_nRecord = created;
    LoadRecord(true);
    Rename();
}

void CDlgW7EditItem::Recreate() {
    int source = m_nRecord;
    if (!m_pickers.entity(this, kEntityItem, source, false))
        return;
    const std::uint8_t* stored = m_pData->GetItem(source);
    if (!stored)
        return;
    std::copy(stored, stored + m_record.size(), m_record.begin());
    LoadRecord(false);
    Touch();
}

void CDlgW7EditItem::Swap() {
    const int a = m_nRecord;
    if (a == 0)
        return;
    // The swap reloads the record from the store; unapplied changes are settled first.
    if (!CanClose())
        return;
    int b = 0;
    if (!m_pickers.entity(this, kEntityItem, b, false))
        return;
    // Item 0 stands for "no item" and matches every reference in the scans; swapping with it, or an item
    // with itself, is refused.
    if (b == 0 || b == a || b >= int(m_names.size()))
        return;
    CGameDataScenarioRecords records(*m_pData);
    // A reference that cannot hold the other item would be cut to another item's number: the swap is
    // refused before either record moves.
    const ItemSwapReferences refs = CollectItemSwapReferences(records, a, b);
    if (!refs.unfitScripts.empty()) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsSwapDoesNotFit), std::max(a, b)),
                           vl::kMbOk | vl::kMbIconWarning);
        return;
    }
    const std::wstring question =
        vl::FormatW(LoadResString(kIdsSwapQuestion), m_names[std::size_t(a)], a, m_names[std::size_t(b)], b);
    if (vl::ShowMessageBox(question, vl::kMbYesNo | vl::kMbIconQuestion) != vl::kIdYes)
        return;
    if (!IsW6()) {
        W7StartingItemTables starting;
        const bool haveTables = GetStartingItemTables(*m_pData, starting);
        if (ItemsUsedByGamePrograms(records, haveTables ? &starting : nullptr, a, b) &&
            vl::ShowMessageBox(LoadResString(kIdsUsedInGameCode), vl::kMbYesNoCancel | vl::kMbIconWarning) !=
                vl::kIdYes)
            return;
    }
    if (!SwapItemRecords(*m_pData, a, b))
        return;
    if (!SwapItemReferences(records, a, b)) {
        SwapItemRecords(*m_pData, a, b); // the records go back: no half-done swap
        return;
    }

    std::swap(m_names[std::size_t(a)], m_names[std::size_t(b)]);
    UpdateRecordNameInCombos(this, kIdcSelector, kIdcSortedSelector, a, m_names[std::size_t(a)]);
    UpdateRecordNameInCombos(this, kIdcSelector, kIdcSortedSelector, b, m_names[std::size_t(b)]);
    m_nRecord = b;
    LoadRecord(true);
    if (!refs.loot.empty() || refs.npcTheftEvents > 0)
        vl::ShowMessageBox(LoadResString(kIdsSwapLeavesLoot), vl::kMbOk | vl::kMbIconWarning);
}

// ---- commands ----

bool CDlgW7EditItem::OnCommand(int id, int code) {
    if (!m_pData || m_record.empty())
        return CDlgSimpleEditor::OnCommand(id, code);
    W7RecordRef item(m_record.data(), m_record.size(), m_pData->GetW7Layout());
    auto setFlag = [&](int bit, bool on) {
        const int flags = item.Get(W7Item::kFlags);
        item.Set(W7Item::kFlags, on ? flags | bit : flags & ~bit);
    };
    if (code == vl::kCbnSelEndOk) {
        switch (id) {
        case kIdcSelector:
        case kIdcSortedSelector:
            OnSelectorChosen(id);
            return true;
        default:
            break;
        }
        if (!m_bLoaded)
            return true;
        const int selection = ChoiceSelection(this, id);
        if (selection < 0)
            return true;
        switch (id) {
        case kIdcType:
            item.Set(W7Item::kType, selection);
            Touch();
            ShowWeaponPart();
            ShowHands();
            return true;
        case kIdcInventoryAction:
            item.Set(W7Item::kInventoryAction, selection);
            break;
        case kIdcSlays:
            item.Set(W7Item::kSlays, GetComboItemData(this, id, selection));
            break;
        case kIdcRange:
            item.Set(W7Item::kRange, selection);
            break;
        case kIdcHands:
            setFlag(kFlagTwoHands, selection == 1);
            break;
        case kIdcHandLetters:
            setFlag(kFlagHandLetters, selection == 1);
            break;
        case kIdcSpecialUsage:
            item.Set(W7Item::kSpecialUsage, GetComboItemData(this, id, selection));
            Touch();
            ShowTextPanel();
            ShowQuantity();
            return true;
        default:
            return CDlgSimpleEditor::OnCommand(id, code);
        }
        Touch();
        return true;
    }
    if (code == vl::kEnChange) {
        if (id == kIdcBt3E && m_bLoaded) {
            item.Set(W7Item::kBt3E, StoreSignedByte(GetDlgItemIntSigned(this, kIdcBt3E)));
            Touch();
        }
        return true;
    }
    if (code != vl::kBnClicked)
        return CDlgSimpleEditor::OnCommand(id, code);

    switch (id) {
    case kIdcCursed:
    case kIdcCritical:
    case kIdcCannotBeStolen:
    case kIdcNeedIdentify:
    case kIdcReloadable:
    case kIdcMale:
    case kIdcFemale:
        if (!m_bLoaded)
            return true;
        if (id == kIdcCursed)
            item.Set(W7Item::kCursed, IsChecked(this, id) ? 1 : 0);
        else if (id == kIdcCritical)
            setFlag(kFlagCritical, IsChecked(this, id));
        else if (id == kIdcCannotBeStolen)
            setFlag(kFlagCannotBeStolen, IsChecked(this, id));
        else if (id == kIdcNeedIdentify)
            setFlag(kFlagIdentified, !IsChecked(this, id));
        else if (id == kIdcReloadable)
            setFlag(kFlagReloadable, IsChecked(this, id));
        else
            item.Set(W7Item::kGender,
                     (IsChecked(this, kIdcFemale) ? 2 : 0) + (IsChecked(this, kIdcMale) ? 1 : 0));
        Touch();
        if (id == kIdcNeedIdentify)
            ShowCurioText();
        if (id == kIdcReloadable)
            ShowQuantity();
        return true;
    case kIdcShowText:
        ShowTextPanel();
        return true;
    case kIdcRename:
        Rename();
        return true;
    case kIdcCreateNew:
        CreateNew();
        return true;
    case kIdcRecreate:
        Recreate();
        return true;
    case kIdcFind:
        Find(0, 1);
        return true;
    case kIdcFindNext:
        Find(m_nRecord + 1, 1);
        return true;
    case kIdcFindPrev:
        Find(m_nRecord - 1, -1);
        return true;
    case kIdcSwap:
        Swap();
        return true;
    case kIdcPickId: {
        if (m_names.empty()) // a game without items: no number to pick
            return true;
        int value = m_nRecord;
        if (m_pickers.number(this, value, 0, int(m_names.size()) - 1, kIdsSelectById))
            SwitchTo(std::clamp(value, 0, int(m_names.size()) - 1));
        return true;
    }
    case kIdcPrevious:
        SwitchTo(m_nRecord - 1);
        return true;
    case kIdcNext:
        SwitchTo(m_nRecord + 1);
        return true;
    case kIdcChangePicture:
        PickPicture();
        return true;
    case kIdcEditPrice:
    case kIdcEditWeight:
    case kIdcEditReload:
        EditNumberField(id);
        return true;
    case kIdcEditDamage:
    case kIdcEditQuantity:
        EditDice(id);
        return true;
    case kIdcEditAttackModes:
        EditAttackModes();
        return true;
    case kIdcChangeEffects:
        EditEffects();
        return true;
    case kIdcEditResistances:
        EditResistances();
        return true;
    case kIdcEditSpecialPower:
        EditSpecialPower();
        return true;
    case kIdcPickSpell:
        PickSpell();
        return true;
    case kIdcPickSkill:
        PickSkill();
        return true;
    case kIdcPickText:
        PickText();
        return true;
    case kIdcViewUsage:
        ShowItemUsageView(m_nRecord, this);
        CatchUpWithStore();
        return true;
    case kIdcViewUnused:
        ShowUnusedEntitiesView(kEntityItem, this);
        CatchUpWithStore();
        return true;
    default:
        return CDlgSimpleEditor::OnCommand(id, code);
    }
}

// ---- openers ----

void RunItemEditorModal(int item, wxWindow* parent) {
    CDlgW7EditItem editor(parent);
    editor.SetRecord(item);
    editor.SetModalEditor(true);
    editor.DoModal();
}

CDlgW7EditItem* OpenItemEditor(wxWindow* parent) {
    auto* editor = new CDlgW7EditItem(parent);
    editor->SetRecord(0);
    if (!editor->CreateModeless()) {
        delete editor;
        return nullptr;
    }
    return editor;
}
