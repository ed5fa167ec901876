/*
 * Edits one item on the working record held by m_pEdit. Three column builders create the controls,
 * FillLists fills their choices once, and ShowLoadedRecord copies the record into them through a
 * set of Show methods. Edit handlers change the record, report it with Touch and call the Show
 * methods whose controls depend on the change. The tables kRows and kSteps tie selectors, value
 * boxes and spin buttons to record fields, so one piece of code serves many controls. m_bLoaded
 * holds edits back until a record is there, and m_bRefreshing keeps values written by the code
 * from counting as typing.
 */
#include "w8/editors/windows/DlgW8EditItem.h"

#include "app/AppObjects.h"
#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "app/FilePaths.h"
#include "app/GameConstants.h"
#include "app/GameData.h"
#include "app/GameDataServices.h"
#include "app/SoundPlayback.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "browsers/EffectRows.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"
#include "browsers/windows/DlgModifyAttackEffects.h"
#include "browsers/windows/DlgModifyItemAttackModfes.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/DlgSelectImage.h"
#include "browsers/windows/DlgSelectSpell.h"
#include "browsers/windows/DlgW8W6ModifyItemResistance.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/EffectListBox.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/HolderLists.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/UsageViewOpeners.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "render/RenderWindow.h"
#include "resources/StringIds.h"
#include "ui/windows/ChangingLabels.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/SpinButtons.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/editors/windows/W8SpellMissileControls.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelLootRenames.h"
#include "w8/levels/W8EventLinkIndex.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cwctype>

namespace {

using namespace W8ItemLayout;
using namespace w8form;

const wchar_t kDialogName[] = L"Game8EditItem";

// Positions in the label list.
enum Label : int {
    // Label() passes these numbers straight on as part numbers of kIdsW8EditItemLabels, so
    // kLabelApply is part 0. A new label has to be inserted at the same place here and in that
    // string.
    kLabelApply,
    kLabelDiscard,
    kLabelClose,
    kLabelRename,
    kLabelCreateNew,
    kLabelRecreate,
    kLabelSearch,
    kLabelFind,
    kLabelFindNext,
    kLabelFindPrev,
    kLabelId,
    kLabelSwap,
    kLabelSourceId,
    kLabelType,
    kLabelWeight,
    kLabelPrice,
    kLabelCritical,
    kLabelPersists,
    kLabelNeedIdentify,
    kLabelCurio,
    kLabelAppearance,
    kLabelModel,
    kLabelArmorMatter,
    kLabelWeaponMatter,
    kLabelMissile,
    kLabelUsageSound,
    kLabelChangeImage,
    kLabelAttackModes,
    kLabelEffects,
    kLabelDamage,
    kLabelInitiative,
    kLabelToHit,
    kLabelBonusSwings,
    kLabelReturns,
    kLabelRange,
    kLabelSlays,
    kLabelHands,
    kLabelResistances,
    kLabelArmorClass,
    kLabelArmorWeightClass,
    kLabelAttributeBonus,
    kLabelSkillBonus,
    kLabelUsageSkill,
    kLabelSpell,
    kLabelSpellUsage,
    kLabelMaxPerSlot,
    kLabelChargesType,
    kLabelRaces,
    kLabelProfessions,
    kLabelMale,
    kLabelFemale,
    kLabelRequirements,
    kLabelCrafting,
    kLabelDescription,
    kLabelUsage,
    kLabelHolders,
    kLabelItemInScripts,
    kLabelAllInScripts,
    kLabelRegenHp,
    kLabelRegenStamina,
    kLabelRegenMana,
    kLabelRegeneration,
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8EditItemLabels, n);
}

const wchar_t kEditIcon[] = L"...";
const wchar_t kPickIcon[] = L"\u00BB";
const wchar_t kHelpIcon[] = L"?";

const wxColour kResistanceColour(210, 0, 210);
const wxColour kSpellColour(0, 0, 210);
const wxColour kGoodColour(0, 120, 0);
const wxColour kBadColour(200, 0, 0);
const wxColour kRequirementColour(0, 0, 210);
const ColorRef kPictureBackground = MakeColorRef(100, 120, 160);

// Index of the skill whose name ShowCurioText hands to the curio text.
constexpr int kW8AssaySkill = 20;
constexpr int kRenderFlags = 0xC4;
// Icon numbers in the holders list. OpenRowOf tells a monster from an NPC by the icon of the row,
// so these must agree with the icons FillItemHoldersList gives its rows.
constexpr int kHolderMonsterImage = 0;
constexpr int kHolderNpcImage = 1;

// The value rows: their selector, value box and spin.
struct RowControls {
    W8ItemRow row;
    int selector, value, spin;
};
// A row listed here is filled, shown, stepped and typed into by the shared code. Its controls
// still have to be created: CreateRightColumn loops over the first four rows, while the two bonus
// rows and the crafting skill are built by hand.
const RowControls kRows[] = {
    {W8ItemRow::Attribute1, CDlgW8EditItem::kIdcAttribute1, CDlgW8EditItem::kIdcAttribute1Value,
     CDlgW8EditItem::kIdcAttribute1Spin},
    {W8ItemRow::Attribute2, CDlgW8EditItem::kIdcAttribute2, CDlgW8EditItem::kIdcAttribute2Value,
     CDlgW8EditItem::kIdcAttribute2Spin},
    {W8ItemRow::Skill1, CDlgW8EditItem::kIdcSkill1, CDlgW8EditItem::kIdcSkill1Value,
     CDlgW8EditItem::kIdcSkill1Spin},
    {W8ItemRow::Skill2, CDlgW8EditItem::kIdcSkill2, CDlgW8EditItem::kIdcSkill2Value,
     CDlgW8EditItem::kIdcSkill2Spin},
    {W8ItemRow::SkillBonus, CDlgW8EditItem::kIdcSkillBonus, CDlgW8EditItem::kIdcSkillBonusValue,
     CDlgW8EditItem::kIdcSkillBonusSpin},
    {W8ItemRow::AttributeBonus, CDlgW8EditItem::kIdcAttributeBonus, CDlgW8EditItem::kIdcAttributeBonusValue,
     CDlgW8EditItem::kIdcAttributeBonusSpin},
    {W8ItemRow::CraftSkill, CDlgW8EditItem::kIdcCraftSkill, CDlgW8EditItem::kIdcCraftSkillValue,
     CDlgW8EditItem::kIdcCraftSkillSpin},
};

// Returns the first row that satisfies match, or null when the control belongs to no row. The
// pointer leads into the constant table and stays valid.
template <class Match> const RowControls* FindRow(Match match) {
    const auto* found = std::find_if(std::begin(kRows), std::end(kRows), match);
    return found == std::end(kRows) ? nullptr : found;
}

// The stepped numbers: value box, spin, and how the value is shown.
struct StepControls {
    W8ItemStep step;
    int value, spin;
    bool signedText; // "%+i" (else "%i"), empty for 0 either way
};
// With signedText a value of 3 reads "+3", without it "3". Curio would turn blank at 0 like the
// others, so ShowNumbers writes its box a second time.
const StepControls kSteps[] = {
    {W8ItemStep::Initiative, CDlgW8EditItem::kIdcInitiative, CDlgW8EditItem::kIdcInitiativeSpin, true},
    {W8ItemStep::ToHit, CDlgW8EditItem::kIdcToHit, CDlgW8EditItem::kIdcToHitSpin, true},
    {W8ItemStep::BonusSwings, CDlgW8EditItem::kIdcBonusSwings, CDlgW8EditItem::kIdcBonusSwingsSpin, false},
    {W8ItemStep::ArmorClass, CDlgW8EditItem::kIdcArmorClass, CDlgW8EditItem::kIdcArmorClassSpin, true},
    {W8ItemStep::Curio, CDlgW8EditItem::kIdcCurio, CDlgW8EditItem::kIdcCurioSpin, false},
    {W8ItemStep::RegenHp, CDlgW8EditItem::kIdcRegenHp, CDlgW8EditItem::kIdcRegenHpSpin, true},
    {W8ItemStep::RegenStamina, CDlgW8EditItem::kIdcRegenStamina, CDlgW8EditItem::kIdcRegenStaminaSpin, true},
    {W8ItemStep::RegenMana, CDlgW8EditItem::kIdcRegenMana, CDlgW8EditItem::kIdcRegenManaSpin, true},
};

// picture is the preselected image on entry and changes only when the user confirms one. A missing
// image list, a cancelled dialog and a confirmed dialog without a selection all give false.
bool PickItemPicture(wxWindow* parent, int& picture) {
    CImageList* pictures = GetItemImageList(2);
    if (!pictures)
        return false;
    CDlgSelectImage dialog(parent);
    dialog.SetImageSource(pictures, picture, false);
    if (dialog.DoModal() != vl::kIdcOk || dialog.m_nResult < 0)
        return false;
    picture = dialog.m_nResult;
    return true;
}

// The ordinary dialogs behind each question the editor asks. The constructor installs them, and
// SetPickers uses them again as the defaults for a replaced set.
CDlgW8EditItem::Pickers DefaultPickers() {
    CDlgW8EditItem::Pickers pickers;
    pickers.entity = w8pick::PickEntity;
    pickers.resource = SelectW8Resource;
    pickers.number = EditNumberInt;
    pickers.name = ModifyWideName;
    pickers.picture = PickItemPicture;
    return pickers;
}

} // namespace

// ---- construction ----

CDlgW8EditItem::CDlgW8EditItem(wxWindow* parent)
    : CDlgW8RecordEditor(kIdd, kDialogName, parent,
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
    // The caption comes from the string resources; kDialogName is the fixed name given to the
    // base.
    SetTitle(LoadResString(kIdsItemEditorCaption));
}

CDlgW8EditItem::~CDlgW8EditItem() = default;

// A picker added to the struct must also be named in this list and in DefaultPickers, otherwise a
// set that leaves it out would keep it empty and the first call to it would throw.
void CDlgW8EditItem::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::entity, &Pickers::resource,
                                   &Pickers::number, &Pickers::name, &Pickers::picture);
}

// Builds the identity, appearance, picture and missile part. The controls are empty at this point:
// FillLists adds the choices and ShowLoadedRecord the values, both finding the controls by their
// ids.
wxSizer* CDlgW8EditItem::CreateLeftColumn() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxSizer* selectors = MakeRecordSelectorRow(this, kIdcSelector, kIdcSortedSelector, 150);
    column->Add(selectors, 0, wxEXPAND | wxBOTTOM, 3);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    AddTo(nameRow, MakeReadOnlyEdit(this, kIdcName, 150), 1);
    AddTo(nameRow, new wxButton(this, kIdcRename, Label(kLabelRename)));
    column->Add(nameRow, 0, wxEXPAND | wxBOTTOM, 3);

    wxFlexGridSizer* grid = Grid();
    wxBoxSizer* row = AddRow(this, grid, Label(kLabelId));
    AddTo(row, MakeReadOnlyEdit(this, kIdcRecordId, 45));
    AddTo(row, MakeSmallButton(this, kIdcPickId, kPickIcon));
    AddTo(row, MakeSmallButton(this, kIdcPrevious, L"<"));
    AddTo(row, MakeSmallButton(this, kIdcNext, L">"));
    AddTo(row, new wxButton(this, kIdcSwap, Label(kLabelSwap), wxDefaultPosition, wxSize(60, -1)));

    row = AddRow(this, grid, Label(kLabelSourceId));
    AddTo(row, MakeReadOnlyEdit(this, kIdcSourceItemId, 60));
    AddTo(row, MakeSmallButton(this, kIdcEditSourceItemId, kEditIcon));

    row = AddRow(this, grid, Label(kLabelType));
    AddTo(row, Choice(this, kIdcType, 150), 1);

    row = AddRow(this, grid, Label(kLabelWeight));
    AddTo(row, MakeReadOnlyEdit(this, kIdcWeight, 70));
    AddTo(row, MakeSmallButton(this, kIdcEditWeight, kEditIcon));
    AddTo(row, new wxStaticText(this, wxID_ANY, Label(kLabelPrice)));
    AddTo(row, MakeReadOnlyEdit(this, kIdcPrice, 80), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditPrice, kEditIcon));

    // The empty spacer takes the label cell of this grid line, so the check boxes line up with the
    // value controls above them.
    grid->AddSpacer(0);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    // Created without a label because the word for it comes from the game's own texts; FillLists
    // sets it.
    AddTo(row, new wxCheckBox(this, kIdcCursed, ""));
    AddTo(row, new wxCheckBox(this, kIdcCritical, Label(kLabelCritical)));
    AddTo(row, new wxCheckBox(this, kIdcPersists, Label(kLabelPersists)));

    row = AddRow(this, grid, Label(kLabelCurio));
    AddTo(row, MakeReadOnlyEdit(this, kIdcCurio, 40));
    AddTo(row, MakeSpinButton(this, kIdcCurioSpin));
    AddTo(row, new wxCheckBox(this, kIdcNeedIdentify, Label(kLabelNeedIdentify)));
    // Again a spacer for the label cell, so the curio text sits right below the curio number it
    // explains.
    grid->AddSpacer(0);
    grid->Add(new wxTextCtrl(this, kIdcCurioText, "", wxDefaultPosition, wxSize(-1, 36),
                             wxTE_READONLY | wxTE_MULTILINE | wxTE_NO_VSCROLL),
              1, wxEXPAND);

    row = AddRow(this, grid, Label(kLabelAppearance));
    AddTo(row, MakeReadOnlyEdit(this, kIdcAppearance, 45));
    AddTo(row, MakeSmallButton(this, kIdcPickAppearance, kPickIcon));
    AddTo(row, MakeReadOnlyEdit(this, kIdcUnidentifiedName, 120), 1);

    row = AddRow(this, grid, Label(kLabelModel));
    AddTo(row, MakeReadOnlyEdit(this, kIdcModelName, 100), 1);
    AddTo(row, MakeSmallButton(this, kIdcPickModel, kPickIcon));
    AddTo(row, MakeSmallButton(this, kIdcEditModel, kEditIcon));
    AddTo(row, MakeSmallButton(this, kIdcModelHelp, kHelpIcon));
    column->Add(grid, 0, wxEXPAND);

    auto* pictures = new wxBoxSizer(wxHORIZONTAL);
    // Holds the place of the model view in the layout. CreatePreview hands it to
    // CreateModelPreview later, and the minimum size keeps the sizer from squeezing the area
    // before that.
    m_pPreviewPlaceholder = new wxWindow(this, kIdcPreview, wxDefaultPosition, wxSize(170, 150));
    m_pPreviewPlaceholder->SetMinSize(wxSize(170, 150));
    pictures->Add(m_pPreviewPlaceholder, 0, wxRIGHT, 4);
    auto* pictureColumn = new wxBoxSizer(wxVERTICAL);
    m_pPicture = new CImageHolder(this, kIdcPicture, wxDefaultPosition, wxSize(84, 84), false, true);
    m_pPicture->SetBackColor(kPictureBackground);
    pictureColumn->Add(m_pPicture, 0, wxBOTTOM, 3);
    pictureColumn->Add(new wxButton(this, kIdcChangeImage, Label(kLabelChangeImage)), 0, wxEXPAND | wxBOTTOM,
                       3);
    pictureColumn->Add(MakeSmallButton(this, kIdcImportImage, kPickIcon));
    pictures->Add(pictureColumn);
    column->Add(pictures, 0, wxTOP | wxBOTTOM, 4);

    grid = Grid();
    // The labels of the two material rows have ids of their own, because ShowTypeDependentControls
    // shows one row and hides the other, label included.
    row = AddRow(this, grid, Label(kLabelArmorMatter), kIdcArmorMatterLabel);
    AddTo(row, Choice(this, kIdcArmorMatter, 150), 1);
    row = AddRow(this, grid, Label(kLabelWeaponMatter), kIdcWeaponMatterLabel);
    AddTo(row, Choice(this, kIdcWeaponMatter, 150), 1);
    row = AddRow(this, grid, Label(kLabelMissile));
    AddTo(row, MakeReadOnlyEdit(this, kIdcMissile, 100), 1);
    AddTo(row, MakeSmallButton(this, kIdcPickMissile, kPickIcon));
    AddTo(row, MakeSmallButton(this, kIdcOpenMissile, kEditIcon));
    row = AddRow(this, grid, Label(kLabelUsageSound));
    AddTo(row, MakeReadOnlyEdit(this, kIdcUsageSound, 100), 1);
    AddTo(row, MakeSmallButton(this, kIdcPickUsageSound, kPickIcon));
    AddTo(row, MakeSmallButton(this, kIdcPlaySound, L"\u25B6"));
    column->Add(grid, 0, wxEXPAND);
    return column;
}

// Builds the combat, bonus and spell part, with the Apply row at its foot. Boxes made with
// MakeReadOnlyEdit change through the button or spin beside them; the two bonus values are plain
// edits and also take typing.
wxSizer* CDlgW8EditItem::CreateMiddleColumn() {
    wxFlexGridSizer* grid = Grid();
    wxBoxSizer* row = AddRow(this, grid, Label(kLabelAttackModes));
    AddTo(row, MakeReadOnlyEdit(this, kIdcAttackModes, 150), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditAttackModes, kEditIcon));

    // Added by hand rather than with AddRow, so that the label can sit at the top of the taller
    // effects list.
    grid->Add(new wxStaticText(this, wxID_ANY, Label(kLabelEffects)), 0, wxALIGN_TOP | wxTOP, 3);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    // ShowEffects casts this member back with a static_cast, so the object created here must
    // remain a CEffectListBox.
    m_pEffects = new CEffectListBox(this, kIdcEffects, wxSize(150, 52));
    AddTo(row, m_pEffects, 1);
    AddTo(row, MakeSmallButton(this, kIdcEditEffects, kEditIcon));

    row = AddIconRow(this, grid, LabelIcon(this, kIdcDamageIcon, L"travelingspells\\enchanted_blade"),
                     Label(kLabelDamage));
    AddTo(row, MakeReadOnlyEdit(this, kIdcDamage, 150), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditDamage, kEditIcon));
    AddTo(row, MakeSmallButton(this, kIdcDamageHelp, kHelpIcon));

    row = AddIconRow(this, grid, LabelIcon(this, kIdcInitiativeIcon, L"travelingspells\\light"),
                     Label(kLabelInitiative));
    AddTo(row, MakeReadOnlyEdit(this, kIdcInitiative, 40));
    AddTo(row, MakeSpinButton(this, kIdcInitiativeSpin));
    AddTo(row, new wxStaticText(this, wxID_ANY, Label(kLabelToHit)));
    AddTo(row, MakeReadOnlyEdit(this, kIdcToHit, 40));
    AddTo(row, MakeSpinButton(this, kIdcToHitSpin));

    row = AddIconRow(this, grid, LabelIcon(this, kIdcBonusSwingsIcon, L"conditions\\missing"),
                     Label(kLabelBonusSwings));
    AddTo(row, MakeReadOnlyEdit(this, kIdcBonusSwings, 40));
    AddTo(row, MakeSpinButton(this, kIdcBonusSwingsSpin));
    AddTo(row, new wxCheckBox(this, kIdcReturns, Label(kLabelReturns)));

    row = AddRow(this, grid, Label(kLabelRange));
    AddTo(row, Choice(this, kIdcRange, -1));
    AddTo(row, new wxStaticText(this, wxID_ANY, Label(kLabelSlays)));
    AddTo(row, Choice(this, kIdcSlays, 100), 1);

    row = AddRow(this, grid, Label(kLabelHands));
    AddTo(row, Choice(this, kIdcHands, -1));
    AddTo(row, Choice(this, kIdcHandSlot, -1));

    // Hit points, stamina and mana regenerate side by side.
    grid->Add(new wxStaticText(this, wxID_ANY, Label(kLabelRegeneration)), 0, wxALIGN_CENTER_VERTICAL);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    // One drained picture in three colourings tells the three apart.
    for (auto [icon, recolour, labelId, value, spin] :
         {std::tuple{int(kIdcRegenHpIcon), W8IconRecolour::None, int(kIdcRegenHpLabel), int(kIdcRegenHp),
                     int(kIdcRegenHpSpin)},
          std::tuple{int(kIdcRegenStaminaIcon), W8IconRecolour::RedIntoGreen, int(kIdcRegenStaminaLabel),
                     int(kIdcRegenStamina), int(kIdcRegenStaminaSpin)},
          std::tuple{int(kIdcRegenManaIcon), W8IconRecolour::SwapRedBlue, int(kIdcRegenManaLabel),
                     int(kIdcRegenMana), int(kIdcRegenManaSpin)}}) {
        // The three groups differ in picture colouring and ids alone. Their labels are created
        // empty and get their text in FillLists.
        AddTo(row, LabelIcon(this, icon, L"conditions\\drained", recolour));
        AddTo(row, new wxStaticText(this, labelId, L""));
        AddTo(row, MakeReadOnlyEdit(this, value, 32));
        AddTo(row, MakeSpinButton(this, spin));
    }

    row = AddIconRow(this, grid, LabelIcon(this, kIdcResistancesIcon, L"travelingspells\\armor_plate"),
                     Label(kLabelResistances));
    auto* resistances = MakeReadOnlyEdit(this, kIdcResistances, 150);
    resistances->SetForegroundColour(kResistanceColour);
    AddTo(row, resistances, 1);
    AddTo(row, MakeSmallButton(this, kIdcEditResistances, kEditIcon));

    row = AddIconRow(this, grid, LabelIcon(this, kIdcArmorClassIcon, L"travelingspells\\magic_screen"),
                     Label(kLabelArmorClass));
    AddTo(row, MakeReadOnlyEdit(this, kIdcArmorClass, 40));
    AddTo(row, MakeSpinButton(this, kIdcArmorClassSpin));
    AddTo(row, Choice(this, kIdcArmorWeightClass, 100), 1);

    row = AddRow(this, grid, Label(kLabelAttributeBonus));
    AddTo(row, Choice(this, kIdcAttributeBonus, 110), 1);
    AddTo(row, Edit(this, kIdcAttributeBonusValue, 45));
    AddTo(row, MakeSpinButton(this, kIdcAttributeBonusSpin));
    row = AddRow(this, grid, Label(kLabelSkillBonus));
    AddTo(row, Choice(this, kIdcSkillBonus, 110), 1);
    AddTo(row, Edit(this, kIdcSkillBonusValue, 45));
    AddTo(row, MakeSpinButton(this, kIdcSkillBonusSpin));
    row = AddRow(this, grid, Label(kLabelUsageSkill));
    AddTo(row, Choice(this, kIdcUsageSkill, 150), 1);

    row = AddRow(this, grid, Label(kLabelSpell));
    auto* spell = MakeReadOnlyEdit(this, kIdcSpell, 150);
    spell->SetForegroundColour(kSpellColour);
    AddTo(row, spell, 1);
    AddTo(row, MakeSmallButton(this, kIdcPickSpell, kPickIcon));
    row = AddRow(this, grid, Label(kLabelSpellUsage));
    AddTo(row, Choice(this, kIdcSpellUsageType, 150), 1);
    // The label of this row changes with the item, as ShowCharges sets it. Room for the possible
    // labels is reserved now, so that a longer one still fits after the layout is done.
    row = AddRow(this, grid, L"", kIdcChargesLabel);
    ReserveLabelWidth(this, kIdcChargesLabel, GetItemChargesLabels(GameKind::W8));
    AddTo(row, MakeReadOnlyEdit(this, kIdcCharges, 120), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditCharges, kEditIcon));
    row = AddRow(this, grid, Label(kLabelChargesType));
    AddTo(row, Choice(this, kIdcChargesType, 150), 1);
    row = AddRow(this, grid, Label(kLabelMaxPerSlot));
    AddTo(row, MakeReadOnlyEdit(this, kIdcMaxPerSlot, 45));
    AddTo(row, MakeSmallButton(this, kIdcEditMaxPerSlot, kEditIcon));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND);
    // Takes up the spare height, which keeps the Apply row at the bottom when another column is
    // taller.
    column->AddStretchSpacer();
    wxSizer* buttons = MakeApplyRow(this, kIdcApply, kIdcDiscard, Label(kLabelApply), Label(kLabelDiscard),
                                    Label(kLabelClose));
    column->Add(buttons, 0, wxEXPAND | wxTOP, 4);
    return column;
}

// Builds the part on who may use the item, then requirements, crafting, description, the two lists
// of places, the search row and the buttons for new records.
wxSizer* CDlgW8EditItem::CreateRightColumn() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    auto* races = new wxBoxSizer(wxVERTICAL);
    races->Add(new wxStaticText(this, wxID_ANY, Label(kLabelRaces)));
    m_pRaces = new wxCheckListBox(this, kIdcRaces, wxDefaultPosition, wxSize(120, 96));
    races->Add(m_pRaces, 1, wxEXPAND);
    checks->Add(races, 1, wxEXPAND | wxRIGHT, 4);
    auto* professions = new wxBoxSizer(wxVERTICAL);
    professions->Add(new wxStaticText(this, wxID_ANY, Label(kLabelProfessions)));
    m_pProfessions = new wxCheckListBox(this, kIdcProfessions, wxDefaultPosition, wxSize(120, 96));
    professions->Add(m_pProfessions, 1, wxEXPAND);
    checks->Add(professions, 1, wxEXPAND);
    column->Add(checks, 0, wxEXPAND | wxBOTTOM, 2);
    auto* gender = new wxBoxSizer(wxHORIZONTAL);
    gender->Add(new wxCheckBox(this, kIdcMale, Label(kLabelMale)), 0, wxRIGHT, 8);
    gender->Add(new wxCheckBox(this, kIdcFemale, Label(kLabelFemale)));
    column->Add(gender, 0, wxBOTTOM, 3);

    column->Add(new wxStaticText(this, wxID_ANY, Label(kLabelRequirements)));
    for (const RowControls& r : kRows) {
        // The two bonus rows already stand in the middle column and the crafting skill follows
        // below under its own heading. Creating them here too would give two controls the same id,
        // and lookups by id would find just one of them.
        if (r.row == W8ItemRow::SkillBonus || r.row == W8ItemRow::AttributeBonus ||
            r.row == W8ItemRow::CraftSkill)
            continue;
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        AddTo(row, Choice(this, r.selector, 150), 1);
        AddTo(row, Edit(this, r.value, 45));
        AddTo(row, MakeSpinButton(this, r.spin));
        column->Add(row, 0, wxEXPAND | wxBOTTOM, 1);
    }
    column->Add(new wxStaticText(this, wxID_ANY, Label(kLabelCrafting)), 0, wxTOP, 2);
    for (auto [name, pick] : {std::pair{int(kIdcCraftItem1), int(kIdcPickCraftItem1)},
                              std::pair{int(kIdcCraftItem2), int(kIdcPickCraftItem2)}}) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        AddTo(row, MakeReadOnlyEdit(this, name, 150), 1);
        AddTo(row, MakeSmallButton(this, pick, kPickIcon));
        column->Add(row, 0, wxEXPAND | wxBOTTOM, 1);
    }
    auto* craft = new wxBoxSizer(wxHORIZONTAL);
    AddTo(craft, Choice(this, kIdcCraftSkill, 150), 1);
    AddTo(craft, Edit(this, kIdcCraftSkillValue, 45));
    AddTo(craft, MakeSpinButton(this, kIdcCraftSkillSpin));
    column->Add(craft, 0, wxEXPAND | wxBOTTOM, 3);

    column->Add(new wxStaticText(this, wxID_ANY, Label(kLabelDescription)));
    column->Add(new wxTextCtrl(this, kIdcDescription, "", wxDefaultPosition, wxSize(-1, 40), wxTE_MULTILINE),
                0, wxEXPAND | wxBOTTOM, 3);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* usage = new wxBoxSizer(wxVERTICAL);
    usage->Add(new wxStaticText(this, wxID_ANY, Label(kLabelUsage)));
    m_pUsage = List(this, kIdcUsage, wxSize(120, 64));
    usage->Add(m_pUsage, 1, wxEXPAND);
    lists->Add(usage, 1, wxEXPAND | wxRIGHT, 4);
    auto* holders = new wxBoxSizer(wxVERTICAL);
    holders->Add(new wxStaticText(this, wxID_ANY, Label(kLabelHolders)));
    m_pHolders = List(this, kIdcHolders, wxSize(120, 64));
    holders->Add(m_pHolders, 1, wxEXPAND);
    lists->Add(holders, 1, wxEXPAND);
    column->Add(lists, 1, wxEXPAND | wxBOTTOM, 3);
    auto* scripts = new wxBoxSizer(wxHORIZONTAL);
    scripts->Add(new wxButton(this, kIdcItemInNpcScripts, Label(kLabelItemInScripts)), 1, wxRIGHT, 3);
    scripts->Add(new wxButton(this, kIdcAllItemsInNpcScripts, Label(kLabelAllInScripts)), 1);
    column->Add(scripts, 0, wxEXPAND | wxBOTTOM, 3);

    auto* find = new wxBoxSizer(wxHORIZONTAL);
    AddTo(find, new wxStaticText(this, wxID_ANY, Label(kLabelSearch)));
    AddTo(find, Edit(this, kIdcNameMask, 80), 1);
    auto* findButton = new wxButton(this, kIdcFind, Label(kLabelFind), wxDefaultPosition, wxSize(50, -1));
    // Makes Enter in the search box press Find; OnOK covers the case where Enter arrives as the OK
    // command.
    findButton->SetDefault();
    AddTo(find, findButton);
    AddTo(find, new wxButton(this, kIdcFindNext, Label(kLabelFindNext), wxDefaultPosition, wxSize(70, -1)));
    AddTo(find, new wxButton(this, kIdcFindPrev, Label(kLabelFindPrev), wxDefaultPosition, wxSize(70, -1)));
    column->Add(find, 0, wxEXPAND | wxBOTTOM, 3);
    auto* records = new wxBoxSizer(wxHORIZONTAL);
    records->Add(new wxButton(this, kIdcCreateNew, Label(kLabelCreateNew)), 1, wxRIGHT, 3);
    records->Add(new wxButton(this, kIdcRecreate, Label(kLabelRecreate)), 1);
    column->Add(records, 0, wxEXPAND);
    return column;
}

void CDlgW8EditItem::CreateControls() {
    w8form::SetColumns(this, {CreateLeftColumn(), CreateMiddleColumn(), CreateRightColumn()});

    // Spin and check list events are command events and travel up from the child controls, so
    // binding them once on the dialog reaches every spin button and both check lists. The handlers
    // tell the controls apart by the event's id.
    Bind(wxEVT_SPIN_UP, &CDlgW8EditItem::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW8EditItem::OnSpinEvent, this);
    Bind(wxEVT_CHECKLISTBOX, &CDlgW8EditItem::OnCheckList, this);
    // Bound on the two lists themselves; OnListActivated takes the list from the event object, so
    // one handler serves both.
    m_pUsage->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8EditItem::OnListActivated, this);
    m_pHolders->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8EditItem::OnListActivated, this);
}

// Runs once from OnInitDialog, before the first record is loaded. It adds entries without
// selecting any, as the selection belongs to the record and is set by the Show methods.
void CDlgW8EditItem::FillLists() {
    const CTextHelper& text = *m_pText;
    const GameConstantSet& constants = GameConstantsFor(GameKind::W8);
    SetDlgItemTextStr(this, kIdcCursed, text.GetCursedWord());
    FillMaterialCombo(this, kIdcArmorMatter, text);
    FillWeaponMatterCombo(this, kIdcWeaponMatter, text);
    // The data values 0 and 1 equal the positions. ShowLoadedRecord selects 0 or 1 from the
    // two-hands flag, and OnChoice sets the flag when position 1 is chosen.
    AddComboItem(this, kIdcHands, text.GetCommonWord(constants.oneHandWordIndex), 0);
    AddComboItem(this, kIdcHands, text.GetCommonWord(constants.twoHandWordIndex), 1);
    // The first letter alone is choice 0 and both letters joined are choice 1: a word "AB" gives
    // "A" and "A/B". The size test protects the access to letters[1]; a shorter word is used
    // whole.
    const std::wstring letters = text.GetCommonWord(constants.psWordIndex);
    AddComboItem(this, kIdcHandSlot, letters.substr(0, 1), 0);
    AddComboItem(this, kIdcHandSlot,
                 letters.size() >= 2 ? vl::FormatW(L"%c/%c", letters[0], letters[1]) : letters, 1);
    // The order matters: the position in the list is the bit number in the record's race mask, and
    // the professions below follow the same rule.
    for (int i = 0; i < constants.raceCount; ++i)
        m_pRaces->Append(text.GetRaceName(i));
    for (int i = 0; i < constants.professionCount; ++i)
        m_pProfessions->Append(text.GetClassName(i));
    FillAttackRangeCombo(this, kIdcRange, text);
    FillArmorWeightClassCombo(this, kIdcArmorWeightClass, text);
    FillItemTypeCombo(this, kIdcType, text);
    FillMonsterTypeCombo(this, kIdcSlays, text, true);
    for (const RowControls& r : kRows) {
        // The selectors list "<none>" first; the entry's position - 1 is the stored index.
        ClearComboControl(this, r.selector);
        AddComboItem(this, r.selector, LoadResString(kIdsNone), -1);
        // One loop serves both sorts of row: attribute rows list the attributes, the remaining
        // rows the skills. The item data is the index itself, which is how ShowRows finds the
        // entry again.
        const int count = IsW8ItemAttributeRow(r.row) ? constants.attributeCount : constants.skillGroupTotal;
        for (int i = 0; i < count; ++i)
            AddComboItem(this, r.selector,
                         IsW8ItemAttributeRow(r.row) ? text.GetAttributeName(i) : text.GetSkillName(i), i);
    }
    FillSkillCombo(this, kIdcUsageSkill, text, true, 255);
    SetDlgItemTextStr(this, kIdcRegenHpLabel, Label(kLabelRegenHp));
    SetDlgItemTextStr(this, kIdcRegenStaminaLabel, Label(kLabelRegenStamina));
    SetDlgItemTextStr(this, kIdcRegenManaLabel, Label(kLabelRegenMana));
    InitSingleColumnList(*m_pUsage, false);
    InitSingleColumnList(*m_pHolders, false);
    m_pUsage->SetImageList(EntityIcons().Get());
    m_pHolders->SetImageList(EntityIcons().Get());
    // Position and stored value are the same number here. ShowLoadedRecord selects by the stored
    // value, and OnChoice stores the selected position.
    for (int type = 0; type < 5; ++type)
        AddComboItem(this, kIdcChargesType, GetChargesTypeName(type), type);
    // The spell usage types name the item types that use a spell that way.
    const std::wstring slash = L"/";
    // The place in this array is the value stored in the record, so entries may not be reordered.
    // Value 0 means none, and value 5, for example, shows the names of item types 16 and 22 joined
    // by a slash.
    const std::wstring usages[] = {
        LoadResString(kIdsNone),  LoadResString(kIdsSpellUsageItem),
        text.GetItemTypeName(20), text.GetItemTypeName(19),
        text.GetItemTypeName(21), text.GetItemTypeName(16) + slash + text.GetItemTypeName(22),
        text.GetItemTypeName(13), text.GetItemTypeName(18) + slash + text.GetItemTypeName(17),
        text.GetItemTypeName(14), text.GetItemTypeName(15)};
    for (int i = 0; i < int(std::size(usages)); ++i)
        AddComboItem(this, kIdcSpellUsageType, usages[i], i);
}

void CDlgW8EditItem::CreatePreview() {
    // A second call keeps the existing view. Otherwise the new view takes the place of the
    // placeholder, and its notices come back to this dialog through the lambda.
    if (m_pRender)
        return;
    m_pRender = CreateModelPreview(this, m_pPreviewPlaceholder, *m_pData, kRenderFlags,
                                   [this](int code) { OnRenderWindowEvent(code); });
}

bool CDlgW8EditItem::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    SetEntityWindowIcon(GetEntityKindIconIndex(kEntityItem));
    // Without the game's texts or data the dialog opens with empty lists and no record, and
    // m_bLoaded keeps the edit handlers from using m_pEdit.
    if (!m_pText || !StartEditing(m_pData))
        return true;
    m_pToolTips = std::make_unique<CToolTipCtrlExt>();
    m_pToolTips->HookWindow(this, 0);
    m_pToolTips->AddHelpTip(this, kIdcDamageHelp, LoadResString(kIdsDamageHelpTitle),
                            LoadResString(kIdsDamageHelp), 15000);
    FillLists();
    // The NPC script search lives above this editor; it is offered when the program lends it.
    EnableDlgItem(this, kIdcItemInNpcScripts, HasEditorOpener(kOpenerW8NpcScriptUsage));
    EnableDlgItem(this, kIdcAllItemsInNpcScripts, HasEditorOpener(kOpenerW8NpcScriptUsage));
    // Just the stepped numbers are linked. Their boxes are read-only, so keys pressed there are
    // free to work the spin, while the row values accept typed digits.
    for (const StepControls& s : kSteps)
        LinkSpinKeys(this, s.spin, s.value);
    GetSizer()->SetSizeHints(this);
    Fit();
    // The view is created after the layout, when the placeholder has its final size, and before
    // the first load, because ShowImageAndModel draws the model only if m_pRender exists.
    CreatePreview();
    LoadRecord(true);
    return true;
}

// The OK command is used for the name search; the inherited OK handling is not called.
void CDlgW8EditItem::OnOK() {
    FindOnEnterInNameMask();
}

// ---- showing the record ----

void CDlgW8EditItem::ShowLoadedRecord() {
    // Refreshes the whole dialog from the working record. The Show methods called further down are
    // also used singly by the edit handlers, so a control that depends on a changed field belongs
    // in one of them rather than in this body.
    const CW8ItemEditController& edit = *m_pEdit;
    SetDlgItemTextStr(this, kIdcDescription, edit.GetDescription());
    SetDlgItemTextStr(this, kIdcName, edit.GetName());
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    SetDlgItemTextStr(this, kIdcSourceItemId, std::to_wstring(edit.Get(kSourceItemId)));
    SetDlgItemTextStr(this, kIdcWeight, GetItemWeightText(GameKind::W8, Record(), false));
    SetDlgItemTextStr(this, kIdcPrice, GetItemPriceText(GameKind::W8, Record(), false));
    SetCheck(this, kIdcCursed, edit.Get(kCursed) != 0);
    SetCheck(this, kIdcCritical, edit.HasFlag(kW8ItemCritical));
    SetCheck(this, kIdcPersists, edit.HasFlag(kW8ItemPersists));
    SetCheck(this, kIdcNeedIdentify, edit.NeedsIdentify());
    SetCheck(this, kIdcReturns, edit.HasFlag(kW8ItemReturns));
    // Two ways of selecting are mixed here. The range, the spell usage and the charges type use
    // the stored value as the position, while the lists with their own item data are searched for
    // the entry that carries the value.
    SelectChoice(this, kIdcRange, int(edit.Get(kRange)));
    SelectChoice(this, kIdcSlays, FindComboItemByData(this, kIdcSlays, int(edit.Get(kSlays))));
    // Compares the low byte: a field read as -1 becomes 255, the same number FillLists passes to
    // FillSkillCombo.
    SelectChoice(this, kIdcUsageSkill,
                 FindComboItemByData(this, kIdcUsageSkill, int(edit.Get(kUsageSkill)) & 0xFF));
    SelectChoice(this, kIdcSpellUsageType, int(edit.Get(kSpellUsageType)));
    SelectChoice(this, kIdcChargesType, int(edit.Get(kChargesType)));
    SelectChoice(this, kIdcArmorMatter,
                 FindComboItemByData(this, kIdcArmorMatter, int(edit.Get(kArmorMatter))));
    SelectChoice(this, kIdcWeaponMatter,
                 FindComboItemByData(this, kIdcWeaponMatter, int(edit.Get(kWeaponMatter))));
    SetDlgItemTextStr(this, kIdcAttackModes, GetItemAttackModesText(GameKind::W8, Record()));
    SetDlgItemTextStr(this, kIdcResistances, GetItemResistancesText(GameKind::W8, Record()));
    SetDlgItemTextStr(this, kIdcSpell, GetItemSpellText(GameKind::W8, Record(), false));
    // A stored 0 is shown as an empty box rather than as a number.
    const int maxPerSlot = int(edit.Get(kMaxPerSlot));
    SetDlgItemTextStr(this, kIdcMaxPerSlot, maxPerSlot ? std::to_wstring(maxPerSlot) : std::wstring());
    ShowTypeDependentControls();
    ShowImageAndModel();
    ShowNumbers();
    ShowCurioText();
    ShowRows();
    ShowCrafting();
    ShowLinks();
    ShowEffects();
    // Each flag maps to position 0 or 1. Both choices are then disabled unless the item is one
    // that is held in the hands.
    SelectChoice(this, kIdcHands, edit.HasFlag(kW8ItemTwoHands) ? 1 : 0);
    SelectChoice(this, kIdcHandSlot, edit.HasFlag(kW8ItemHandSlot) ? 1 : 0);
    EnableDlgItem(this, kIdcHands, edit.IsHeldInHands());
    EnableDlgItem(this, kIdcHandSlot, edit.IsHeldInHands());
    // Bit i belongs to list position i: a mask of 5 ticks positions 0 and 2. Check sends no event,
    // so setting the ticks does not run OnCheckList.
    const int races = int(edit.Get(kRaceMask));
    for (unsigned i = 0; i < m_pRaces->GetCount(); ++i)
        m_pRaces->Check(i, (races >> i) & 1);
    const int professions = int(edit.Get(kProfessionMask));
    for (unsigned i = 0; i < m_pProfessions->GetCount(); ++i)
        m_pProfessions->Check(i, (professions >> i) & 1);
    // Bit 0 is male and bit 1 female, so 3 ticks both boxes and 2 just the second.
    const int gender = int(edit.Get(kGenderMask));
    SetCheck(this, kIdcMale, gender & 1);
    SetCheck(this, kIdcFemale, gender & 2);
    ShowUsage();
    m_pHolders->DeleteAllItems();
    FillItemHoldersList(m_pHolders, *m_pData, m_nRecord);
}

void CDlgW8EditItem::ShowTypeDependentControls() {
    // Runs on load and again whenever the type changes. Armour gets the weight class and the
    // armour material, and other types get the weapon material in its place. The damage and
    // charges texts are rebuilt here because they too are worked out from the record as a whole.
    const CW8ItemEditController& edit = *m_pEdit;
    SelectChoice(this, kIdcType, edit.GetType());
    const bool armor = edit.IsArmorType();
    SelectChoice(this, kIdcArmorWeightClass, int(edit.Get(kArmorWeightClass)));
    EnableDlgItem(this, kIdcArmorWeightClass, armor);
    for (int id : {int(kIdcArmorMatter), int(kIdcArmorMatterLabel)})
        ShowDlgItem(this, id, armor);
    for (int id : {int(kIdcWeaponMatter), int(kIdcWeaponMatterLabel)})
        ShowDlgItem(this, id, !armor);
    SetDlgItemTextStr(this, kIdcDamage, GetItemDamageText(GameKind::W8, Record()));
    ShowCharges();
}

void CDlgW8EditItem::ShowImageAndModel() {
    // Refreshes everything that follows from the image name, the model name or the appearance, so
    // the three pickers and the model editor can share it.
    const CW8ItemEditController& edit = *m_pEdit;
    wxBitmap icon;
    if (CImageList* list = GetItemImageList(2)) {
        // The index is checked against the list before use. An item whose picture is not in the
        // list leaves icon invalid, and the holder is cleared below instead of keeping the
        // previous item's picture.
        const int picture = GetItemIconIndex(GameKind::W8, Record());
        if (picture >= 0 && picture < list->GetImageCount())
            icon = list->GetBitmap(picture);
    }
    if (icon.IsOk())
        m_pPicture->SetIcon(icon, false);
    else
        m_pPicture->ClearImage();
    m_pPicture->Refresh();
    const int appearance = int(edit.Get(kAppearance));
    SetDlgItemTextStr(this, kIdcUnidentifiedName, m_pText->GetUnidentifiedItemName(appearance));
    const std::wstring model = GetW8ItemModelName(Record());
    SetDlgItemTextStr(this, kIdcModelName, model);
    // The mask shows the field as an unsigned 16-bit number, so -1 appears as 65535.
    SetDlgItemTextStr(this, kIdcAppearance, std::to_wstring(appearance & 0xFFFF));
    // The appearance picker is lent by the location editor's code, which lies above this editor.
    EnableDlgItem(this, kIdcPickAppearance,
                  edit.CanPickAppearance() && bool(ConnectedServices().w8ItemAppearancePicker));
    SetDlgItemTextStr(this, kIdcDamage, GetItemDamageText(GameKind::W8, Record()));
    // The model is drawn only once the view exists; the rest of this method works without it.
    if (m_pRender) {
        m_pRender->ShowItemModelNamed(model);
        m_pRender->Render();
    }
}

void CDlgW8EditItem::ShowNumbers() {
    // Writes value, colour and spin for each stepped number. Spin calls this after every click,
    // which also brings the position of the spin button back in line with the record.
    for (const StepControls& s : kSteps) {
        const int value = m_pEdit->GetStep(s.step);
        SetDlgItemIntOrBlank(this, s.value, value, s.signedText);
        // Above 0 is green, anything else red. Curio and bonus swings are left in the normal
        // colour.
        if (s.step != W8ItemStep::Curio && s.step != W8ItemStep::BonusSwings)
            Colour(this, s.value, value > 0 ? kGoodColour : kBadColour);
        const W8Range range = GetW8ItemStepRange(s.step);
        SetSpinButton(this, s.spin, range.low, range.high, value);
    }
    // The loop leaves the box empty at 0; for curio the 0 is to be seen, so it is written again as
    // a plain number.
    SetDlgItemTextStr(this, kIdcCurio, std::to_wstring(m_pEdit->GetStep(W8ItemStep::Curio)));
}

void CDlgW8EditItem::ShowCurioText() {
    // Built from the current curio step. Spin calls it after a step, and OnCheckBox after the
    // need-identify box changes.
    SetDlgItemTextStr(
        this, kIdcCurioText,
        FormatW8CurioText(m_pEdit->GetStep(W8ItemStep::Curio), m_pText->GetSkillName(kW8AssaySkill)));
}

void CDlgW8EditItem::ShowRows() {
    // Writing a value box can raise a text event. The flag makes OnRowTyped ignore it, since
    // otherwise showing a record would count as an edit and mark it as changed.
    m_bRefreshing = true;
    for (const RowControls& r : kRows) {
        const int index = m_pEdit->GetRowIndex(r.row);
        SelectChoice(this, r.selector, FindComboItemByData(this, r.selector, index));
        const int value = m_pEdit->GetRowValue(r.row);
        SetDlgItemTextStr(this, r.value, FormatW8ItemRowValue(r.row, value));
        const bool bonus = r.row == W8ItemRow::SkillBonus || r.row == W8ItemRow::AttributeBonus;
        // Bonuses are coloured by sign like the stepped numbers, while requirements and the
        // crafting skill have one fixed colour.
        Colour(this, r.value, bonus ? (value > 0 ? kGoodColour : kBadColour) : kRequirementColour);
        const W8Range range = GetW8ItemRowRange(r.row);
        SetSpinButton(this, r.spin, range.low, range.high, value);
    }
    m_bRefreshing = false;
}

void CDlgW8EditItem::ShowCrafting() {
    const int first = int(m_pEdit->Get(kCraftItems, 0));
    const int second = int(m_pEdit->Get(kCraftItems, 1));
    SetDlgItemTextStr(this, kIdcCraftItem1, GetEntityName(first, kEntityItem, nullptr, true));
    SetDlgItemTextStr(this, kIdcCraftItem2, GetEntityName(second, kEntityItem, nullptr, true));
    // The boxes are enabled as a pair: with 12 in the first slot and -1 in the second, both are
    // disabled although the first name is still shown. The pick buttons stay usable, so the
    // missing item can be chosen.
    const bool both = first >= 0 && second >= 0;
    EnableDlgItem(this, kIdcCraftItem1, both);
    EnableDlgItem(this, kIdcCraftItem2, both);
}

void CDlgW8EditItem::ShowCharges() {
    std::wstring label;
    // GetItemChargesText returns the value and also fills label. An empty label means that there
    // is nothing to edit for this item, so the value is blanked and the edit button disabled.
    const std::wstring value = GetItemChargesText(GameKind::W8, Record(), label);
    SetDlgItemTextStr(this, kIdcChargesLabel, label);
    SetDlgItemTextStr(this, kIdcCharges, label.empty() ? std::wstring() : value);
    EnableDlgItem(this, kIdcEditCharges, !label.empty());
}

void CDlgW8EditItem::ShowEffects() {
    std::vector<EffectRow> rows;
    for (EffectRow& row :
         BuildEffectRows(*m_pText, GameKind::W8, false, GetItemEffects(GameKind::W8, Record())))
        if (!row.text.empty())
            rows.push_back(std::move(row));
    static_cast<CEffectListBox*>(m_pEffects)->SetRows(std::move(rows));
}

void CDlgW8EditItem::ShowLinks() {
    // A negative missile number means none.
    const int missile = int(m_pEdit->Get(kMissile));
    SetDlgItemTextStr(this, kIdcMissile,
                      missile < 0 ? LoadResString(kIdsNone) : GetEntityName(missile, kEntityMissile));
    const std::string sound = m_pEdit->GetNarrow(kUsageSound);
    SetDlgItemTextStr(this, kIdcUsageSound,
                      sound.empty() ? LoadResString(kIdsNone) : std::wstring(sound.begin(), sound.end()));
    // There is nothing to play without a sound name.
    EnableDlgItem(this, kIdcPlaySound, !sound.empty());
    // The box is usable only while bit 0x10 of the attack modes is set. EditAttackModes therefore
    // calls this method after its dialog.
    EnableDlgItem(this, kIdcReturns, (m_pEdit->Get(kAttackModes) & 0x10) != 0);
}

void CDlgW8EditItem::ShowUsage() {
    // m_usage and the rows of the list run in parallel: row i shows m_usage[i], and OpenRowOf uses
    // the row number as index. The rows must therefore be added in this order and none left out.
    m_usage = m_pEdit->FindUsage(GetW8LevelStates(), GetW8EventLinkIndex());
    m_pUsage->DeleteAllItems();
    for (const W8ItemUsage& use : m_usage) {
        std::wstring text;
        if (use.kind == kEntityLocation) {
            // A location shows its level name, or its number when no texts are at hand, and the
            // count is added when the item occurs there more than once.
            text = m_pText ? m_pText->GetLevelName(use.index) : std::to_wstring(use.index);
            if (use.instances > 1)
                text = vl::FormatW(LoadResString(kIdsInstances), text.c_str(), use.instances);
        } else {
            // The usage's own text wins; a name is looked up by index and kind when there is none.
            text = use.text.empty() ? GetEntityName(use.index, use.kind) : use.text;
        }
        const int row =
            m_pUsage->InsertItem(m_pUsage->GetItemCount(), text, GetEntityKindIconIndex(use.kind));
        // Where a level is given, the level goes into the upper 16 bits and the index into the
        // lower: level 3 with index 5 gives 3 * 65536 + 5 = 196613. Without a level the index
        // stands alone.
        m_pUsage->SetItemData(row, use.level >= 0 ? use.level << 16 | use.index : use.index);
    }
    m_pUsage->AutoSizeColumns();
}

// ---- edits ----

void CDlgW8EditItem::Spin(int spinId, int delta) {
    // Handles both families of spin buttons: first the stepped numbers, then the selector rows. An
    // id found in neither table does nothing.
    if (!m_bLoaded)
        return;
    if (const auto* s = std::find_if(std::begin(kSteps), std::end(kSteps),
                                     [spinId](const StepControls& c) { return c.spin == spinId; });
        s != std::end(kSteps)) {
        // Touch is called only when Step reports a change, so a click at the end of the range does
        // not mark the item. The display is refreshed either way, which resets the button's own
        // position.
        if (m_pEdit->Step(s->step, delta))
            Touch();
        ShowNumbers();
        ShowCurioText();
        return;
    }
    if (const RowControls* r = FindRow([spinId](const RowControls& c) { return c.spin == spinId; })) {
        // Same rule as above: a refused step leaves the record unmarked, but the rows are shown
        // again.
        if (m_pEdit->StepRowValue(r->row, delta))
            Touch();
        ShowRows();
    }
}

void CDlgW8EditItem::OnSpinEvent(wxSpinEvent& event) {
    // Only the direction counts. The position the button has reached is not read, because the
    // record holds the true value and applies the limits.
    Spin(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

void CDlgW8EditItem::OnCheckList(wxCommandEvent& event) {
    if (!m_bLoaded)
        return;
    const bool races = event.GetId() == kIdcRaces;
    wxCheckListBox* list = races ? m_pRaces : m_pProfessions;
    // The mask is rebuilt from the whole list rather than by flipping one bit: ticks at positions
    // 0 and 3 give 1 + 8 = 9. The 1 is widened before the shift, so the result is computed in 64
    // bits.
    std::int64_t mask = 0;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->IsChecked(i))
            mask |= std::int64_t(1) << i;
    if (races)
        m_pEdit->SetRaceMask(mask);
    else
        m_pEdit->SetProfessionMask(mask);
    Touch();
}

bool CDlgW8EditItem::OnTyped(int id) {
    // The description is tried first; what is not the description goes to the value rows, which
    // ignore ids they do not know, such as the search box.
    if (!TypeDescription(id, kIdcDescription))
        OnRowTyped(id);
    return true;
}

void CDlgW8EditItem::OnRowTyped(int id) {
    const RowControls* r = FindRow([id](const RowControls& c) { return c.value == id; });
    // Leaves out boxes that belong to no row, text written by ShowRows or by the correction below,
    // and events before a record is loaded.
    if (!r || m_bRefreshing || !m_bLoaded)
        return;
    // A true result asks for the box to show the stored value in place of the typed text. The flag
    // around the write keeps the resulting text event from coming back here.
    if (m_pEdit->TypeRowValue(r->row, GetDlgItemTextStr(this, id))) {
        m_bRefreshing = true;
        SetDlgItemTextStr(this, id, std::to_wstring(m_pEdit->GetRowValue(r->row)));
        m_bRefreshing = false;
    }
    Touch();
}

void CDlgW8EditItem::EditNumber(W8ItemNumber number) {
    // The limits belong to the number being edited, so weight, price and stack size share this
    // method. Cancelling returns before anything is stored.
    const W8Range range = GetW8ItemNumberRange(number);
    int value = m_pEdit->GetNumber(number);
    if (!m_pickers.number(this, value, range.low, range.high, 0))
        return;
    m_pEdit->SetNumber(number, value);
    Touch();
    LoadRecord(false);
}

void CDlgW8EditItem::EditDamage() {
    // Damage has two forms. An item with a damage bonus is asked for a percentage within its
    // range, another for a die roll. Both paths meet below, where the text is rebuilt from the
    // record.
    if (m_pEdit->HasDamageBonus()) {
        int percent = m_pEdit->GetDamageBonusPercent();
        const W8Range range = kW8DamageBonusPercentRange;
        if (!m_pickers.number(this, percent, range.low, range.high, 0))
            return;
        m_pEdit->SetDamageBonusPercent(percent);
    } else {
        DiceValue dice = m_pEdit->View().GetDice(kDamage);
        if (!EditDieRoll(this, dice))
            return;
        m_pEdit->SetDamage(dice);
    }
    Touch();
    SetDlgItemTextStr(this, kIdcDamage, GetItemDamageText(GameKind::W8, Record()));
}

void CDlgW8EditItem::EditCharges() {
    // The dialog works on a copy of the dice, so a cancelled edit leaves the record as it was.
    DiceValue dice = m_pEdit->View().GetDice(kCharges);
    if (!EditDieRoll(this, dice))
        return;
    m_pEdit->SetCharges(dice);
    Touch();
    ShowCharges();
}

void CDlgW8EditItem::EditResistances() {
    CDlgW8W6ModifyItemResistance dialog(this);
    dialog.SetW8(true);
    // The dialog gets the working record's bytes and writes to them directly, past the
    // controller's setters. MarkModified must follow an OK, or the controller would not learn of
    // the change.
    dialog.SetRecord(m_pEdit->RecordBytes(), m_pEdit->RecordSize());
    dialog.SetTextHelper(m_pText);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    Touch();
    SetDlgItemTextStr(this, kIdcResistances, GetItemResistancesText(GameKind::W8, Record()));
}

void CDlgW8EditItem::EditAttackModes() {
    CDlgModifyItemAttackModfes dialog(this);
    // Works on the record's bytes in place like the resistances dialog, and so needs MarkModified
    // after OK too.
    dialog.m_pItem = m_pEdit->RecordBytes();
    dialog.SetGame(GameKind::W8, m_pEdit->RecordSize());
    dialog.SetTextHelper(m_pText);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    Touch();
    SetDlgItemTextStr(this, kIdcAttackModes, GetItemAttackModesText(GameKind::W8, Record()));
    // The attack modes decide whether the Returns box is enabled, and ShowLinks sets that.
    ShowLinks();
}

void CDlgW8EditItem::EditEffects() {
    CDlgModifyAttackEffects dialog(this);
    std::uint8_t* bytes = m_pEdit->RecordBytes();
    // The dialog is given two places inside the working record, the chances and the strengths,
    // found by their field offsets. The pointers must stay valid while it runs, so the record may
    // not be replaced in the meantime.
    dialog.SetData(bytes + kEffectChances.offset, bytes + kEffectStrength.offset, nullptr, false);
    dialog.SetTextHelper(m_pText);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    Touch();
    ShowEffects();
}

void CDlgW8EditItem::PickSpell() {
    CDlgSelectSpell dialog(false, this);
    dialog.SetSources(m_pData, m_pText, {});
    const int spell = int(m_pEdit->Get(kSpell));
    // A stored spell of 0 means none and is passed as -1, so that nothing is preselected.
    dialog.SetSelection(spell ? spell : -1, int(m_pEdit->Get(kSpellPower)), -1);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->SetSpell(dialog.m_nSpell, dialog.m_nPower);
    Touch();
    SetDlgItemTextStr(this, kIdcSpell, GetItemSpellText(GameKind::W8, Record(), false));
    ShowCharges();
}

void CDlgW8EditItem::StoreImageName(const std::wstring& name) {
    const std::string narrow(name.begin(), name.end());
    // The controller refuses a name that does not fit. The user is then told its length and text,
    // the record stays as it was and Touch is not reached.
    if (!m_pEdit->SetImageName(narrow)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsImageNameTooLong), int(name.size()), name.c_str()),
                           vl::kMbIconInformation);
        return;
    }
    Touch();
    ShowImageAndModel();
}

void CDlgW8EditItem::PickImage() {
    int picture = GetItemIconIndex(GameKind::W8, Record());
    if (!m_pickers.picture(this, picture))
        return;
    // The chosen number has to become a file name, and that lookup is a service which may not be
    // connected. Without it, or for a picture without a name, nothing is stored.
    std::wstring name =
        ConnectedServices().itemPictureName ? ConnectedServices().itemPictureName(picture) : std::wstring();
    // The record keeps the name without its extension: "ring.tga" becomes "ring".
    if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos)
        name.erase(dot);
    if (!name.empty())
        StoreImageName(name);
}

void CDlgW8EditItem::ImportImage() {
    // Only pictures below the game's items folder can be named by an item; the folder chosen last is
    // kept for the rest of the run.
    static std::wstring lastFolder;
    const std::wstring items = m_pData->GetGamePath() + L"/data/items/";
    if (lastFolder.empty())
        lastFolder = items;
    wxFileDialog dialog(this, LoadResString(kIdsW8EditItemImportTitle), lastFolder, "",
                        LoadResString(kIdsImportFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Folder and file are compared in lower case, since the same path can be written in different
    // ways. The original spelling is kept for the name that is stored.
    auto lower = [](std::wstring text) {
        for (wchar_t& c : text)
            c = wchar_t(std::towlower(wint_t(c)));
        return text;
    };
    const std::wstring path = dialog.GetPath().ToStdWstring();
    // rfind with start 0 matches at the beginning alone, so this is a prefix test. A file from
    // elsewhere ends the import without a message.
    if (lower(path).rfind(lower(items), 0) != 0)
        return;
    // Lowering changes no lengths, so the prefix can be cut from the original path. What remains
    // is relative to the items folder: "misc/ring.tga" is stored as "misc\ring".
    std::wstring name = path.substr(items.size());
    if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos)
        name.erase(dot);
    std::replace(name.begin(), name.end(), L'/', L'\\');
    // Remembered only after the file has passed the folder test, so a wrong choice does not move
    // the starting folder.
    lastFolder = dialog.GetDirectory().ToStdWstring();
    StoreImageName(name);
}

void CDlgW8EditItem::PickModel() {
    std::wstring name = GetDlgItemTextStr(this, kIdcModelName);
    // The name shown in the box is the starting point and receives the choice. A cancelled pick or
    // a name the controller refuses leaves both the record and the display alone.
    if (!m_pickers.resource(this, kW8KindItemModel, false, name))
        return;
    if (!m_pEdit->SetModelName(vl::WideToAnsi(name)))
        return;
    Touch();
    ShowImageAndModel();
}

void CDlgW8EditItem::PickAppearance() {
    const auto& picker = ConnectedServices().w8ItemAppearancePicker;
    int appearance = int(m_pEdit->Get(kAppearance));
    // Tests the same two conditions that enable the button in ShowImageAndModel, because an empty
    // picker must not be called. The short-circuit order puts both tests before the call.
    if (!picker || !m_pEdit->CanPickAppearance() || !picker(this, appearance))
        return;
    m_pEdit->SetAppearance(appearance);
    Touch();
    ShowImageAndModel();
}

void CDlgW8EditItem::EditModel() {
    // The record keeps its model name; a model saved under another name is not taken into it.
    std::wstring name = GetDlgItemTextStr(this, kIdcModelName);
    // An item without a model has nothing to open. After a successful edit the view is refreshed,
    // since the model behind the unchanged name may look different.
    if (!name.empty() && OpenW8ModelEditorModal(kW8KindItemModel, name, this))
        ShowImageAndModel();
}

void CDlgW8EditItem::PickUsageSound() {
    const std::string stored = m_pEdit->GetNarrow(kUsageSound);
    std::wstring name(stored.begin(), stored.end());
    if (!m_pickers.resource(this, kW8KindSpellSound, true, name))
        return;
    // Stored before the display is touched, so a refused name leaves the old sound and its play
    // button as they were.
    if (!m_pEdit->SetUsageSound(vl::WideToAnsi(name)))
        return;
    Touch();
    ShowLinks();
}

void CDlgW8EditItem::PickMissile() {
    int missile = int(m_pEdit->Get(kMissile));
    if (!m_pickers.entity(this, kEntityMissile, true, missile, false))
        return;
    // ShowLinks afterwards turns the number into a name, or into "none" when it is negative.
    m_pEdit->SetMissile(missile);
    Touch();
    ShowLinks();
}

void CDlgW8EditItem::PickCraftItem(int slot) {
    // slot is 0 or 1, the element of the record's pair of ingredients; the two pick buttons pass
    // it in.
    int item = int(m_pEdit->Get(kCraftItems, slot));
    if (!m_pickers.entity(this, kEntityItem, true, item, false))
        return;
    m_pEdit->SetCraftItem(slot, item);
    Touch();
    ShowCrafting();
}

void CDlgW8EditItem::ShowModelHelp() {
    ShowPreviewHelp(m_pRender.get(), LoadResString(kIdsItem));
}

void CDlgW8EditItem::OnRenderWindowEvent(int code) {
    // The view asks for its content again with this notice. It is answered only while there is a
    // record to show, as ShowImageAndModel reads m_pEdit.
    if (code == kNoticeRebuild && Editable())
        ShowImageAndModel();
}

// ---- records ----

void CDlgW8EditItem::PickRecordById() {
    PickRecordThrough(m_pickers.number, kIdsSelectById);
}

void CDlgW8EditItem::RenameRecord() {
    // The 29 is the longest name the rename dialog is to accept.
    RenameThrough(m_pickers.name, 29, kIdcName);
}

bool CDlgW8EditItem::PickSourceRecord(int& source, bool forNew) {
    // A new item is offered as a copy of the current one, while recreating starts the choice at
    // item 0. forNew is passed on so that the chooser can tell the two uses apart.
    source = forNew ? m_nRecord : 0;
    return m_pickers.entity(this, kEntityItem, false, source, forNew);
}

void CDlgW8EditItem::Swap() {
    // Item 0 takes no part as a partner: the range offered is 1 to count - 1, so at least two
    // items are needed for it to contain a number.
    const int count = m_pEdit->GetCount();
    if (count < 2)
        return;
    // The swap shows the other item as stored: unapplied changes are settled first.
    if (!CanClose())
        return;
    // The clamp keeps the suggestion inside the allowed range; with item 0 open it starts at 1.
    int other = std::clamp(m_nRecord, 1, count - 1);
    if (!m_pickers.number(this, other, 1, count - 1, 0))
        return;
    const std::vector<std::wstring>& names = m_pEdit->GetNames();
    const std::wstring question =
        vl::FormatW(LoadResString(kIdsSwapQuestion), names[std::size_t(m_nRecord)].c_str(), m_nRecord,
                    names[std::size_t(other)].c_str(), other);
    // No is the default button, so Enter pressed in haste does not swap.
    if (vl::ShowMessageBox(question, vl::kMbYesNo | vl::kMbIconQuestion | vl::kMbDefButton2) != vl::kIdYes)
        return;
    if (!m_pEdit->Swap(other))
        return;
    // Both names have changed places, so the selectors are updated before the record is loaded.
    // The editor then follows the item to its new number: after swapping 5 with 9 it shows number
    // 9, which holds the item that was edited.
    ShowChangedNames();
    m_nRecord = other;
    LoadRecord(false);
}

void CDlgW8EditItem::EditSourceItemId() {
    int id = int(m_pEdit->Get(kSourceItemId));
    // Entering the id the item already has counts as no change, so the record is not marked. The
    // upper limit keeps the number within a signed 16-bit value.
    if (!m_pickers.number(this, id, -1, 32766, 0) || id == m_pEdit->Get(kSourceItemId))
        return;
    int holder = -1;
    // On refusal holder receives the item that already uses the id, and the message names it. Ids
    // are thus kept unique, and the box goes on showing the old one.
    if (!m_pEdit->SetSourceItemId(id, holder)) {
        vl::ShowMessageBox(
            vl::FormatW(LoadResString(kIdsSourceIdUsed), GetEntityName(holder, kEntityItem).c_str()),
            vl::kMbIconInformation);
        return;
    }
    Touch();
    SetDlgItemTextStr(this, kIdcSourceItemId, std::to_wstring(id));
}

void CDlgW8EditItem::OnListActivated(wxDataViewEvent& event) {
    auto* list = dynamic_cast<CExtListCtrl*>(event.GetEventObject());
    // Leads to the same method for both lists; the id of the list says which one was meant.
    if (list)
        OpenRowOf(list->GetId(), list->GetFirstSelectedItem());
}

void CDlgW8EditItem::OpenRowOf(int listId, int row) {
    if (listId == kIdcUsage && row >= 0 && row < int(m_usage.size())) {
        // Taken as a copy, so its values hold even if m_usage is filled again while the modal
        // editor is open.
        const W8ItemUsage use = m_usage[std::size_t(row)];
        // Loot, item and location entries are opened by their own index. What is left lies inside
        // a level, so the location editor is opened for that level and given kind and index to go
        // to.
        if (use.kind == kEntityLoot)
            OpenLootEditorModal(use.index, this, m_nRecord);
        else if (use.kind == kEntityItem)
            OpenItemEditorModal(use.index, this);
        else if (use.kind == kEntityLocation)
            OpenW8LocationEditorModal(use.index, this, kEntityItem);
        else
            OpenW8LocationEditorModal(use.level, this, use.kind, use.index);
    } else if (listId == kIdcHolders && row >= 0 && row < m_pHolders->GetItemCount()) {
        // This list has no parallel vector: the index comes from the row's data and the kind of
        // holder from its icon.
        const int index = m_pHolders->GetItemData(row);
        const int image = m_pHolders->GetItemImage(row);
        if (image == kHolderMonsterImage)
            OpenMonsterEditorModal(index, this, m_nRecord, 1);
        else
            OpenW8NpcEditorModal(index, this, image == kHolderNpcImage ? 3 : 1, m_nRecord);
    }
}

// ---- commands ----

bool CDlgW8EditItem::OnButton(int id) {
    using Run = void (*)(CDlgW8EditItem&);
    // Pairs a button with its action. A plain function pointer is enough because the lambdas
    // capture nothing and get the dialog as an argument.
    struct Button {
        int id;
        Run run;
    };
    // Built once and shared by all instances, which is why each entry takes the dialog as a
    // parameter. A new button needs a line here, else its click is reported as not handled. The
    // missile entry raises a negative number to 0, so an item without a missile opens the missile
    // editor on the first one.
    static const Button kButtons[] = {
        {kIdcSwap, [](CDlgW8EditItem& d) { d.Swap(); }},
        {kIdcEditSourceItemId, [](CDlgW8EditItem& d) { d.EditSourceItemId(); }},
        {kIdcEditWeight, [](CDlgW8EditItem& d) { d.EditNumber(W8ItemNumber::Weight); }},
        {kIdcEditPrice, [](CDlgW8EditItem& d) { d.EditNumber(W8ItemNumber::Price); }},
        {kIdcEditMaxPerSlot, [](CDlgW8EditItem& d) { d.EditNumber(W8ItemNumber::MaxPerSlot); }},
        {kIdcEditDamage, [](CDlgW8EditItem& d) { d.EditDamage(); }},
        {kIdcEditCharges, [](CDlgW8EditItem& d) { d.EditCharges(); }},
        {kIdcEditResistances, [](CDlgW8EditItem& d) { d.EditResistances(); }},
        {kIdcEditAttackModes, [](CDlgW8EditItem& d) { d.EditAttackModes(); }},
        {kIdcEditEffects, [](CDlgW8EditItem& d) { d.EditEffects(); }},
        {kIdcPickSpell, [](CDlgW8EditItem& d) { d.PickSpell(); }},
        {kIdcChangeImage, [](CDlgW8EditItem& d) { d.PickImage(); }},
        {kIdcImportImage, [](CDlgW8EditItem& d) { d.ImportImage(); }},
        {kIdcPickModel, [](CDlgW8EditItem& d) { d.PickModel(); }},
        {kIdcPickAppearance, [](CDlgW8EditItem& d) { d.PickAppearance(); }},
        {kIdcEditModel, [](CDlgW8EditItem& d) { d.EditModel(); }},
        {kIdcModelHelp, [](CDlgW8EditItem& d) { d.ShowModelHelp(); }},
        {kIdcPickUsageSound, [](CDlgW8EditItem& d) { d.PickUsageSound(); }},
        {kIdcPlaySound,
         [](CDlgW8EditItem& d) {
             // Read from the record at the moment of the click, so a sound picked but not yet
             // applied is the one heard.
             const std::string sound = d.m_pEdit->GetNarrow(kUsageSound);
             PlayGameSound(BuildW8ResourcePath(vl::AnsiToWide(sound), kW8KindSpellSound),
                           GetW8ResourceArchive(kW8KindSpellSound));
         }},
        {kIdcPickMissile, [](CDlgW8EditItem& d) { d.PickMissile(); }},
        {kIdcOpenMissile,
         [](CDlgW8EditItem& d) { OpenW8MissileEditorModal(std::max(0, int(d.m_pEdit->Get(kMissile))), &d); }},
        {kIdcPickCraftItem1, [](CDlgW8EditItem& d) { d.PickCraftItem(0); }},
        {kIdcPickCraftItem2, [](CDlgW8EditItem& d) { d.PickCraftItem(1); }},
        {kIdcItemInNpcScripts,
         [](CDlgW8EditItem& d) { OpenW8NpcScriptUsageModal(d.m_nRecord, kEntityItem, &d); }},
        {kIdcAllItemsInNpcScripts, [](CDlgW8EditItem& d) { OpenW8NpcScriptUsageModal(-1, kEntityItem, &d); }},
    };
    for (const Button& button : kButtons)
        if (button.id == id) {
            button.run(*this);
            return true;
        }
    return false;
}

bool CDlgW8EditItem::OnCheckBox(int id) {
    if (!m_bLoaded)
        return false;
    CW8ItemEditController& edit = *m_pEdit;
    const bool checked = IsChecked(this, id);
    switch (id) {
    case kIdcCursed:
        edit.SetCursed(checked);
        break;
    case kIdcCritical:
        edit.SetFlag(kW8ItemCritical, checked);
        break;
    case kIdcPersists:
        edit.SetFlag(kW8ItemPersists, checked);
        break;
    case kIdcReturns:
        edit.SetFlag(kW8ItemReturns, checked);
        break;
    case kIdcNeedIdentify:
        edit.SetNeedsIdentify(checked);
        // The curio text is refreshed along with this flag.
        ShowCurioText();
        break;
    case kIdcMale:
    case kIdcFemale:
        // The record keeps both genders in one mask, so the two boxes are read together whichever
        // was clicked.
        edit.SetGender(IsChecked(this, kIdcMale), IsChecked(this, kIdcFemale));
        break;
    default:
        return false;
    }
    Touch();
    return true;
}

bool CDlgW8EditItem::OnChoice(int id) {
    // Before a record is loaded the event counts as handled, so selecting entries while the dialog
    // is set up changes nothing.
    if (!m_bLoaded)
        return true;
    const int selection = ChoiceSelection(this, id);
    if (selection < 0)
        return false;
    CW8ItemEditController& edit = *m_pEdit;
    if (const RowControls* r = FindRow([id](const RowControls& c) { return c.selector == id; })) {
        edit.SetRowIndex(r->row, selection - 1);
        ShowRows();
        Touch();
        return true;
    }
    switch (id) {
    case kIdcType:
        // The position is the type number, just as ShowTypeDependentControls selects it. That
        // method runs now because the new type may swap the material rows and change the damage
        // and charges texts.
        edit.SetType(selection);
        ShowTypeDependentControls();
        break;
    case kIdcRange:
        edit.SetRange(selection);
        break;
    case kIdcSlays:
        // This list and the materials and usage skill below store the entry's data value, since
        // position and value need not agree there. The cases without a data lookup store the
        // position itself.
        edit.SetSlays(GetComboItemData(this, id, selection));
        ShowCharges();
        break;
    case kIdcArmorMatter:
        edit.SetArmorMatter(GetComboItemData(this, id, selection));
        ShowCharges();
        break;
    case kIdcWeaponMatter:
        edit.SetWeaponMatter(GetComboItemData(this, id, selection));
        ShowCharges();
        break;
    case kIdcUsageSkill:
        edit.SetUsageSkill(GetComboItemData(this, id, selection));
        ShowCharges();
        break;
    case kIdcHands:
        edit.SetFlag(kW8ItemTwoHands, selection == 1);
        break;
    case kIdcHandSlot:
        edit.SetFlag(kW8ItemHandSlot, selection == 1);
        break;
    case kIdcArmorWeightClass:
        edit.SetArmorWeightClass(selection);
        break;
    case kIdcSpellUsageType:
        edit.SetSpellUsageType(selection);
        break;
    case kIdcChargesType:
        edit.SetChargesType(selection);
        break;
    default:
        return false;
    }
    // Reached by the cases that changed the record; an unknown id has already returned false
    // without marking anything.
    Touch();
    return true;
}

// ---- openers ----

void RunW8ItemEditorModal(int item, wxWindow* parent) {
    // The shared template does the work for the given item number and is used by the fact editor
    // in the same way.
    RunEditorModal<CDlgW8EditItem>(item, parent);
}

CDlgW8EditItem* OpenW8ItemEditor(wxWindow* parent) {
    return OpenEditorModeless<CDlgW8EditItem>(parent);
}
