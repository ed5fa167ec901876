/*
 * Shows one monster record in three columns and two tab books and edits it on the working copy
 * behind m_pEdit. Opening fills the lists that do not depend on the record, creates the preview
 * and loads a record, which ShowLoadedRecord spreads over the Show methods. Edits arrive through
 * OnTyped, OnCheckBox, OnChoice, OnButton and ActivateRow, change the copy, call Touch and rerun
 * the Show methods that depend on the change. m_bRefreshing keeps text written by code from being
 * taken for typing, m_bLoaded holds edits back until a record is there, and m_nAttack tells the
 * shared attack buttons which attack to change.
 */
#include "w8/editors/windows/DlgW8EditMonster.h"

#include "app/AppObjects.h"
#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "app/GameConstants.h"
#include "app/GameData.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "browsers/EffectRows.h"
#include "browsers/MonsterRecords.h"
#include "browsers/RecordVocabulary.h"
#include "browsers/windows/DlgModifyAttackEffects.h"
#include "browsers/windows/DlgModifyMonsterAttackAction.h"
#include "browsers/windows/DlgModifyMonsterBodyPartsAC.h"
#include "browsers/windows/DlgModifyMonsterSpells.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/EffectListBox.h"
#include "browsers/windows/RealmImageList.h"
#include "browsers/windows/UsageViewOpeners.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "render/RenderWindow.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/editors/W8SpellEditController.h"
#include "w8/editors/windows/DlgW8ModifyMonsterLootEntry.h"
#include "w8/editors/windows/W8SpellMissileControls.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/models/W8AnimationDescriptor.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

using namespace W8MonsterLayout;
using E = CDlgW8EditMonster;
using N = W8MonsterNumber;
using namespace w8form;

const wchar_t kDialogName[] = L"Game8EditMonster";

// Positions in the label list.
enum Label : int {
    kLabelApply,
    kLabelDiscard,
    kLabelClose,
    kLabelId,
    kLabelCreateNew,
    kLabelRecreate,
    kLabelUsage,
    kLabelNames,
    kLabelNameMask,
    kLabelFind,
    kLabelFindNext,
    kLabelFindPrev,
    kLabelNote,
    kLabelLevels,
    kLabelAppearance,
    kLabelExperience,
    kLabelFaction,
    kLabelType,
    kLabelSex,
    kLabelConstitution,
    kLabelMaterial,
    kLabelNpc,
    kLabelSignificantKill,
    kLabelInitiative,
    kLabelFleeChance,
    kLabelCamouflage,
    kLabelAttacksPerRound,
    kLabelSwingsPerAttack,
    kLabelCompanions,
    kLabelModelScript,
    kLabelShowModel,
    kLabelEvasion,
    kLabelAnti,
    kLabelInstantDeath,
    kLabelDamageResistance,
    kLabelMagicResistances,
    kLabelModeModifiers,
    // The three attack labels have to stay next to each other, because the pages and tab captions
    // use kLabelAttack1 plus the attack number from 0 to 2.
    kLabelAttack1,
    kLabelAttack2,
    kLabelAttack3,
    kLabelEffects,
    kLabelWeaponMatter,
    kLabelMissile,
    kLabelRange,
    kLabelRating,
    kLabelDamage,
    kLabelNotes,
    kLabelChange,
    kLabelSpecialAttack,
    kLabelSpecialChance,
    kLabelCooldown,
    kLabelSpecialEffects,
    kLabelSpells,
    kLabelChangeSpells,
    kLabelCastChance,
    kLabelCastingPower,
    kLabelBodyParts,
    kLabelPreferRanged,
    kLabelAttackMultiple,
    kLabelMoveRange,
    kLabelBehaviour,
    kLabelMorale,
    kLabelUnborn,
    kLabelCannotBeFought,
    kLabelCanOpenDoors,
    kLabelHostility,
    kLabelLootNote,
    kLabelGpDrop,
    kLabelUnknowns,
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8EditMonsterLabels, n);
}

// A label without its trailing colon or mnemonic, for tab captions.
std::wstring Caption(int n) {
    // For example "&Spells:" becomes "Spells". Every ampersand is removed, not just the mnemonic
    // one, and at most one colon is taken off the end. An empty label stays empty.
    std::wstring text = Label(n);
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    if (!text.empty() && text.back() == L':')
        text.pop_back();
    return text;
}

const wchar_t kEditIcon[] = L"...";
const wchar_t kPickIcon[] = L"\u00BB";
const wchar_t kOpenIcon[] = L"\u2192";
const wchar_t kHelpIcon[] = L"?";

// ShowNumber uses these two for the evasion box: the first when the evasion sign is negative, the
// second when it is positive.
const wxColour kGoodColour(0, 120, 0);
const wxColour kBadColour(200, 0, 0);

constexpr int kRenderFlags = 0x2C7;
// The controls of attacks 2 and 3 that all three pages show: their ids are those of attack 1's page
// moved on by this much per attack, and every copy acts on the current attack.
constexpr int kSharedAttackStride = 10000;

// The typed boxes and the number each stores.
struct NumberBox {
    int id;
    N number;
    // Which element of a repeated number the box stands for, counted from 0; it is 0 where the
    // number has a single value.
    int element;
};
// The link between text boxes and the numbers of the record: ShowNumbers walks it to fill the
// boxes and OnTyped looks up the box typed into. For example kIdcLevel3 is element 2 of N::Level.
// A number box that is missing here is neither filled nor stored, except for kIdcMoveRange, which
// has its own handling.
const NumberBox kNumberBoxes[] = {
    {E::kIdcLevel1, N::Level, 0},
    {E::kIdcLevel2, N::Level, 1},
    {E::kIdcLevel3, N::Level, 2},
    {E::kIdcLevel4, N::Level, 3},
    {E::kIdcAttribute1, N::Attribute, 0},
    {E::kIdcAttribute2, N::Attribute, 1},
    {E::kIdcAttribute3, N::Attribute, 2},
    {E::kIdcAttribute4, N::Attribute, 3},
    {E::kIdcAttribute5, N::Attribute, 4},
    {E::kIdcInitiative, N::Initiative, 0},
    {E::kIdcFleeChance, N::FleeChance, 0},
    {E::kIdcHpRegen, N::HpRegen, 0},
    {E::kIdcStaminaRegen, N::StaminaRegen, 0},
    {E::kIdcCamouflage, N::Camouflage, 0},
    {E::kIdcAttacksPerRound, N::AttacksPerRound, 0},
    {E::kIdcSwingsPerAttack, N::SwingsPerAttack, 0},
    {E::kIdcCompanionChance1, N::CompanionChance, 0},
    {E::kIdcCompanionChance2, N::CompanionChance, 1},
    {E::kIdcEvasion, N::EvasionAC, 0},
    {E::kIdcDamageResistance, N::DamageResistance, 0},
    {E::kIdcBodyPart1, N::EnemyBodyPart, 0},
    {E::kIdcBodyPart2, N::EnemyBodyPart, 1},
    {E::kIdcBodyPart3, N::EnemyBodyPart, 2},
    {E::kIdcBodyPart4, N::EnemyBodyPart, 3},
    {E::kIdcBodyPart5, N::EnemyBodyPart, 4},
    {E::kIdcRating1, N::MissChance, 0},
    {E::kIdcRating2, N::MissChance, 1},
    {E::kIdcRating3, N::MissChance, 2},
    {E::kIdcCastChance, N::CastChance, 0},
    {E::kIdcCastingPower, N::CastingPower, 0},
    {E::kIdcSpecialChance, N::SpecialAttackChance, 0},
    {E::kIdcSpecialCooldown, N::SpecialAttackCooldown, 0},
};

// Gives null for an id that is not in the table. ShowNumber and OnTyped depend on that to ignore
// other controls.
const NumberBox* FindNumberBox(int id) {
    const auto* found = std::find_if(std::begin(kNumberBoxes), std::end(kNumberBoxes),
                                     [id](const NumberBox& b) { return b.id == id; });
    return found == std::end(kNumberBoxes) ? nullptr : found;
}

struct CheckBox {
    int id;
    W8MonsterCheck check;
};
// Boxes that map to one flag and need nothing else redrawn. The attack, NPC and model boxes are
// left out because OnCheckBox has to refresh other controls after them.
const CheckBox kCheckBoxes[] = {
    {E::kIdcSignificantKill, W8MonsterCheck::SignificantKill},
    {E::kIdcUnborn, W8MonsterCheck::Unborn},
    {E::kIdcCannotBeFought, W8MonsterCheck::CannotBeFoughtWith},
    {E::kIdcCanOpenDoors, W8MonsterCheck::CanOpenDoors},
    {E::kIdcPreferRanged, W8MonsterCheck::PreferRangedActions},
    {E::kIdcAttackMultiple, W8MonsterCheck::AttackMultipleTargets},
    {E::kIdcInstantDeath, W8MonsterCheck::InstantDeathImmunity},
};

// The controls of each attack page.
struct AttackControls {
    int used, effects, matter, missile, range, text, notes, rating, damage;
};
// Indexed by attack, from 0 to 2. The entries are plain ints filled in by position, so they must
// follow the field order of AttackControls; two swapped ids would still compile and send values to
// the wrong control.
const AttackControls kAttackControls[3] = {
    {E::kIdcAttackUsed1, E::kIdcEffects1, E::kIdcMatter1, E::kIdcMissile1, E::kIdcRange1, E::kIdcAttackText1,
     E::kIdcNotes1, E::kIdcRating1, E::kIdcDamage1},
    {E::kIdcAttackUsed2, E::kIdcEffects2, E::kIdcMatter2, E::kIdcMissile2, E::kIdcRange2, E::kIdcAttackText2,
     E::kIdcNotes2, E::kIdcRating2, E::kIdcDamage2},
    {E::kIdcAttackUsed3, E::kIdcEffects3, E::kIdcMatter3, E::kIdcMissile3, E::kIdcRange3, E::kIdcAttackText3,
     E::kIdcNotes3, E::kIdcRating3, E::kIdcDamage3},
};

// A shared attack control's id on the page of the given attack, and the other way.
int SharedId(int id, int attack) {
    // Attack 0 keeps the plain id and the next ones are moved on: for attack 2 the id grows by
    // 20000.
    return id + kSharedAttackStride * attack;
}
// Undoes SharedId by trying the five shared buttons on the three pages, and returns any other id
// as it came, so OnButton can pass all its ids through. The page number is lost on the way, which
// is why the handlers use m_nAttack. A new shared button has to join this list, or its copies on
// the second and third page would not be recognised.
int BaseSharedId(int id) {
    for (int shared : {int(E::kIdcEditEffects), int(E::kIdcPickMissile), int(E::kIdcOpenMissile),
                       int(E::kIdcEditAction), int(E::kIdcEditDamage)})
        for (int attack = 0; attack < 3; ++attack)
            if (id == SharedId(shared, attack))
                return shared;
    return id;
}

// The attack layout gives offsets counted from the start of an attack. This returns a copy of the
// field moved to the given attack: if that attack began at 100 and the field at 6, the result
// would lie at 106. Everything else in the field is kept, so element numbers work as before.
RecordField AttackField(const RecordField& sub, int attack) {
    RecordField one = sub;
    one.offset = std::uint16_t(kAttacks.At(attack) + sub.offset);
    return one;
}

E::Pickers DefaultPickers() {
    E::Pickers pickers;
    pickers.entity = w8pick::PickEntity;
    pickers.resource = SelectW8Resource;
    pickers.number = EditNumberInt;
    pickers.name = ModifyWideName;
    return pickers;
}

} // namespace

// ---- construction ----

CDlgW8EditMonster::CDlgW8EditMonster(wxWindow* parent, int highlightId, int highlightKind)
    : CDlgW8RecordEditor(kIdd, kDialogName, parent,
                         {.selector = kIdcSelector,
                          .sortedSelector = kIdcSortedSelector,
                          .createNew = kIdcCreateNew,
                          .recreate = kIdcRecreate,
                          .nameMask = kIdcNameMask,
                          .find = kIdcFind,
                          .findNext = kIdcFindNext,
                          .findPrevious = kIdcFindPrev,
                          .pickId = kIdcFindById,
                          .apply = kIdcApply,
                          .discard = kIdcDiscard}),
      m_pickers(DefaultPickers()), m_nHighlightId(highlightId), m_nHighlightKind(highlightKind) {
    SetTitle(LoadResString(kIdsW8EditMonsterCaption));
}

CDlgW8EditMonster::~CDlgW8EditMonster() {
    // The preview goes first, before the controls it draws over.
    m_pRender.reset();
}

// Pickers the caller leaves empty are replaced by the defaults, so the handlers need no check. The
// member list has to name each picker in the structure.
void CDlgW8EditMonster::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::entity, &Pickers::resource,
                                   &Pickers::number, &Pickers::name);
}

wxSizer* CDlgW8EditMonster::CreateLeftColumn() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(MakeRecordSelectorRow(this, kIdcSelector, kIdcSortedSelector, 140), 0, wxEXPAND | wxBOTTOM,
                3);
    column->Add(MakeApplyRow(this, kIdcApply, kIdcDiscard, Label(kLabelApply), Label(kLabelDiscard),
                             Label(kLabelClose)),
                0, wxEXPAND | wxBOTTOM, 4);

    wxFlexGridSizer* grid = Grid();
    wxBoxSizer* row = AddRow(this, grid, Label(kLabelId));
    AddTo(row, MakeReadOnlyEdit(this, kIdcRecordId, 45));
    AddTo(row, MakeSmallButton(this, kIdcFindById, kPickIcon));
    AddTo(row, new wxButton(this, kIdcUsage, Label(kLabelUsage)));
    // Fills the label cell, so that the buttons land in the second column of the grid below the
    // id. The same is done further down for the significant kill box.
    grid->AddSpacer(0);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row);
    AddTo(row, new wxButton(this, kIdcCreateNew, Label(kLabelCreateNew)));
    AddTo(row, new wxButton(this, kIdcRecreate, Label(kLabelRecreate)));

    // Pairs of name box and rename button, in the order of the record's names 0 to 3. Only the
    // first row gets a label.
    const int names[4][2] = {{kIdcName1, kIdcRename1},
                             {kIdcName2, kIdcRename2},
                             {kIdcName3, kIdcRename3},
                             {kIdcName4, kIdcRename4}};
    for (int n = 0; n < 4; ++n) {
        row = AddRow(this, grid, n == 0 ? Label(kLabelNames) : std::wstring());
        AddTo(row, MakeReadOnlyEdit(this, names[n][0], 150), 1);
        AddTo(row, MakeSmallButton(this, names[n][1], kEditIcon));
    }
    row = AddRow(this, grid, Label(kLabelNameMask));
    AddTo(row, Edit(this, kIdcNameMask, 50), 1);
    // Created before its neighbours but added to the row between them. wxWidgets tabs through
    // controls in the order of creation, so the keyboard reaches this button before the one shown
    // to its left.
    auto* find = new wxButton(this, kIdcFind, Label(kLabelFind), wxDefaultPosition, wxSize(50, -1));
    find->SetDefault();
    AddTo(row, new wxButton(this, kIdcFindPrev, Label(kLabelFindPrev), wxDefaultPosition, wxSize(76, -1)));
    AddTo(row, find);
    AddTo(row, new wxButton(this, kIdcFindNext, Label(kLabelFindNext), wxDefaultPosition, wxSize(76, -1)));
    column->Add(grid, 0, wxEXPAND | wxBOTTOM, 3);

    auto* noteRow = new wxBoxSizer(wxHORIZONTAL);
    noteRow->Add(MakeNoteIcon(this, kIdcNoteIcon), 0, wxRIGHT, 4);
    auto* note = new wxStaticText(this, wxID_ANY, Label(kLabelNote));
    note->SetForegroundColour(wxColour(90, 90, 90));
    noteRow->Add(note, 1);
    column->Add(noteRow, 0, wxBOTTOM, 4);

    grid = Grid();
    row = AddRow(this, grid, Label(kLabelLevels));
    for (int id : {int(kIdcLevel1), int(kIdcLevel2), int(kIdcLevel3), int(kIdcLevel4)})
        AddTo(row, Edit(this, id, 40));
    // Made without text; FillLists finds this label and the stamina label by their ids and writes
    // the game's own words into them.
    row = AddRow(this, grid, L"", 1110);
    AddTo(row, MakeReadOnlyEdit(this, kIdcHitPoints, 150), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditHitPoints, kEditIcon));
    row = AddRow(this, grid, L"", 1841);
    AddTo(row, MakeReadOnlyEdit(this, kIdcStamina, 150), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditStamina, kEditIcon));
    row = AddRow(this, grid, Label(kLabelAppearance));
    AddTo(row, MakeReadOnlyEdit(this, kIdcAppearance, 150), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditAppearance, kEditIcon));
    row = AddRow(this, grid, Label(kLabelExperience));
    AddTo(row, MakeReadOnlyEdit(this, kIdcExperience, 150), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditExperience, kEditIcon));
    // The check box itself takes the label cell of the grid, and its name box and buttons take the
    // second one.
    grid->Add(new wxCheckBox(this, kIdcNpc, Label(kLabelNpc)), 0, wxALIGN_CENTER_VERTICAL);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    AddTo(row, MakeReadOnlyEdit(this, kIdcNpcName, 150), 1);
    AddTo(row, MakeSmallButton(this, kIdcPickNpc, kPickIcon));
    AddTo(row, MakeSmallButton(this, kIdcOpenNpc, kOpenIcon));
    grid->AddSpacer(0);
    grid->Add(new wxCheckBox(this, kIdcSignificantKill, Label(kLabelSignificantKill)));
    column->Add(grid, 0, wxEXPAND);
    return column;
}

wxSizer* CDlgW8EditMonster::CreateMiddleColumn() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The small numbers two by two.
    auto* numbers = new wxFlexGridSizer(4, 3, 4);
    // Adds two cells at a time, icon with label and then the box. The grid has four columns, so
    // two numbers share a line, and the seventh and last one stands alone.
    auto add = [&](wxWindow* icon, const std::wstring& label, int labelId, int id) {
        auto* cell = new wxBoxSizer(wxHORIZONTAL);
        cell->Add(icon, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 3);
        cell->Add(new wxStaticText(this, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
        numbers->Add(cell, 0, wxALIGN_CENTER_VERTICAL);
        numbers->Add(Edit(this, id, 52), 0, wxRIGHT, 6);
    };
    add(LabelIcon(this, kIdcInitiativeIcon, L"enchantments\\haste"), Label(kLabelInitiative), wxID_ANY,
        kIdcInitiative);
    add(LabelIcon(this, kIdcFleeChanceIcon, L"conditions\\afraid"), Label(kLabelFleeChance), wxID_ANY,
        kIdcFleeChance);
    // The two regeneration labels start empty and carry ids of their own, because FillLists builds
    // their text from the game's words.
    add(LabelIcon(this, kIdcHpRegenIcon, L"conditions\\drained"), L"", kIdcHpRegenLabel, kIdcHpRegen);
    add(LabelIcon(this, kIdcStaminaRegenIcon, L"conditions\\drained", W8IconRecolour::RedIntoGreen), L"",
        kIdcStaminaRegenLabel, kIdcStaminaRegen);
    add(LabelIcon(this, kIdcAttacksPerRoundIcon, L"travelingspells\\enchanted_blade"),
        Label(kLabelAttacksPerRound), wxID_ANY, kIdcAttacksPerRound);
    add(LabelIcon(this, kIdcSwingsPerAttackIcon, L"travelingspells\\enchanted_blade"),
        Label(kLabelSwingsPerAttack), wxID_ANY, kIdcSwingsPerAttack);
    add(LabelIcon(this, kIdcCamouflageIcon, L"travelingspells\\chameleon"), Label(kLabelCamouflage), wxID_ANY,
        kIdcCamouflage);
    column->Add(numbers, 0, wxBOTTOM, 4);
    wxFlexGridSizer* combos = Grid();
    for (auto [label, id] :
         {std::pair{int(kLabelFaction), int(kIdcFaction)}, std::pair{int(kLabelType), int(kIdcType)},
          std::pair{int(kLabelSex), int(kIdcSex)}, std::pair{int(kLabelConstitution), int(kIdcConstitution)},
          std::pair{int(kLabelMaterial), int(kIdcMaterial)}}) {
        wxBoxSizer* row = AddRow(this, combos, Label(label));
        AddTo(row, Choice(this, id, 150), 1);
    }
    column->Add(combos, 0, wxEXPAND | wxBOTTOM, 4);

    auto* companionsLabel = new wxBoxSizer(wxHORIZONTAL);
    companionsLabel->Add(LabelIcon(this, kIdcCompanionsIcon, L"conditions\\possessed"), 0, wxRIGHT, 3);
    companionsLabel->Add(new wxStaticText(this, wxID_ANY, Label(kLabelCompanions)));
    column->Add(companionsLabel);
    // Each line holds the ids of one companion: name box, chance box, pick button and open button.
    const int companions[2][4] = {
        {kIdcCompanion1, kIdcCompanionChance1, kIdcPickCompanion1, kIdcOpenCompanion1},
        {kIdcCompanion2, kIdcCompanionChance2, kIdcPickCompanion2, kIdcOpenCompanion2}};
    for (const auto& c : companions) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        AddTo(row, MakeReadOnlyEdit(this, c[0], 170), 1);
        AddTo(row, Edit(this, c[1], 45));
        AddTo(row, MakeSmallButton(this, c[2], kPickIcon));
        AddTo(row, MakeSmallButton(this, c[3], kOpenIcon));
        column->Add(row, 0, wxEXPAND | wxBOTTOM, 2);
    }

    wxFlexGridSizer* grid = Grid();
    wxBoxSizer* row = AddRow(this, grid, Label(kLabelModelScript));
    AddTo(row, MakeReadOnlyEdit(this, kIdcModelScript, 120), 1);
    AddTo(row, MakeSmallButton(this, kIdcPickModelScript, kPickIcon));
    AddTo(row, MakeSmallButton(this, kIdcEditScriptText, kEditIcon));
    column->Add(grid, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
    m_pPreviewPlaceholder = new wxWindow(this, kIdcPreview, wxDefaultPosition, wxSize(260, 170));
    // CreatePreview reads this minimum size back to size the view, so it has to be set on the
    // placeholder.
    m_pPreviewPlaceholder->SetMinSize(wxSize(260, 170));
    column->Add(m_pPreviewPlaceholder, 0, wxEXPAND | wxBOTTOM, 3);
    // Takes up the spare height, which keeps the row with the model list at the bottom of the
    // column.
    column->AddStretchSpacer();
    row = new wxBoxSizer(wxHORIZONTAL);
    AddTo(row, new wxCheckBox(this, kIdcShowModel, Label(kLabelShowModel)));
    AddTo(row, Choice(this, kIdcModels, 120), 1);
    AddTo(row, MakeSmallButton(this, kIdcEditModel, kEditIcon));
    AddTo(row, MakeSmallButton(this, kIdcModelHelp, kHelpIcon));
    column->Add(row, 0, wxEXPAND);
    return column;
}

// The controls are children of the page, yet the rest of the class reaches them through the dialog
// by id, since wxWidgets searches nested windows too. Ids must therefore be unique across all
// tabs. The two lists are created empty: FillLists adds the rows and ShowLists the values.
wxWindow* CDlgW8EditMonster::CreateDefensePage(wxWindow* book) {
    auto* page = new wxPanel(book);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* grid = Grid();
    wxBoxSizer* row = AddIconRow(
        page, grid, LabelIcon(page, kIdcEvasionIcon, L"travelingspells\\armor_plate"), Label(kLabelEvasion));
    AddTo(row, Edit(page, kIdcEvasion, 45));
    AddTo(row, new wxCheckBox(page, kIdcInstantDeath, Label(kLabelInstantDeath)));
    row = AddIconRow(page, grid, LabelIcon(page, kIdcDamageResistanceIcon, L"enchantments\\body_stone"),
                     Label(kLabelDamageResistance));
    AddTo(row, Edit(page, kIdcDamageResistance, 45));
    grid->Add(new wxStaticText(page, wxID_ANY, Label(kLabelAnti)), 0, wxALIGN_TOP | wxTOP, 3);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    AddTo(row,
          new wxTextCtrl(page, kIdcAnti, "", wxDefaultPosition, wxSize(190, 64),
                         wxTE_READONLY | wxTE_MULTILINE),
          1);
    AddTo(row, MakeSmallButton(page, kIdcEditBodyParts, kEditIcon));
    sizer->Add(grid, 0, wxEXPAND | wxALL, 4);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* resistancesLabel = new wxBoxSizer(wxHORIZONTAL);
    resistancesLabel->Add(LabelIcon(page, kIdcMagicResistancesIcon, L"travelingspells\\magic_screen"), 0,
                          wxRIGHT, 3);
    resistancesLabel->Add(new wxStaticText(page, wxID_ANY, Label(kLabelMagicResistances)));
    left->Add(resistancesLabel);
    m_pResistances = List(page, kIdcResistances, wxSize(170, 150));
    left->Add(m_pResistances, 1, wxEXPAND);
    lists->Add(left, 1, wxEXPAND | wxRIGHT, 4);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(page, wxID_ANY, Label(kLabelModeModifiers)));
    m_pModeModifiers = List(page, kIdcModeModifiers, wxSize(170, 150));
    right->Add(m_pModeModifiers, 1, wxEXPAND);
    lists->Add(right, 1, wxEXPAND);
    sizer->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    page->SetSizer(sizer);
    return page;
}

// Builds the page for attack 0, 1 or 2. Controls that show this attack's values take their ids
// from kAttackControls, while the buttons take shared ids moved on by SharedId, so that one set of
// handlers serves all three pages.
wxWindow* CDlgW8EditMonster::CreateAttackPage(wxWindow* book, int attack) {
    const AttackControls& a = kAttackControls[attack];
    auto* page = new wxPanel(book);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxCheckBox(page, a.used, Label(kLabelAttack1 + attack)), 0, wxALL, 4);
    wxFlexGridSizer* grid = Grid();
    wxBoxSizer* row = AddRow(page, grid, L"");
    AddTo(row, MakeReadOnlyEdit(page, a.text, 200), 1);
    AddTo(row, MakeSmallButton(page, SharedId(kIdcEditAction, attack), kEditIcon));
    row = AddRow(page, grid, Label(kLabelNotes));
    AddTo(row, MakeReadOnlyEdit(page, a.notes, 200), 1);
    row = AddRow(page, grid, Label(kLabelRating));
    AddTo(row, Edit(page, a.rating, 45));
    row = AddRow(page, grid, Label(kLabelDamage));
    AddTo(row, MakeReadOnlyEdit(page, a.damage, 160), 1);
    AddTo(row, MakeSmallButton(page, SharedId(kIdcEditDamage, attack), kEditIcon));
    row = AddRow(page, grid, Label(kLabelRange));
    AddTo(row, Choice(page, a.range, 150), 1);
    row = AddRow(page, grid, Label(kLabelWeaponMatter));
    AddTo(row, Choice(page, a.matter, 150), 1);
    row = AddRow(page, grid, Label(kLabelMissile));
    AddTo(row, MakeReadOnlyEdit(page, a.missile, 160), 1);
    AddTo(row, MakeSmallButton(page, SharedId(kIdcPickMissile, attack), kPickIcon));
    AddTo(row, MakeSmallButton(page, SharedId(kIdcOpenMissile, attack), kOpenIcon));
    grid->Add(new wxStaticText(page, wxID_ANY, Label(kLabelEffects)), 0, wxALIGN_TOP | wxTOP, 3);
    row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND);
    // Kept as a plain window pointer; ShowAttacks casts it back to CEffectListBox, so no other
    // control may be stored here.
    m_pEffects[attack] = new CEffectListBox(page, a.effects, wxSize(170, 70));
    AddTo(row, m_pEffects[attack], 1);
    AddTo(row, new wxButton(page, SharedId(kIdcEditEffects, attack), Label(kLabelChange)));
    sizer->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    page->SetSizer(sizer);
    return page;
}

wxWindow* CDlgW8EditMonster::CreateSpecialPage(wxWindow* book) {
    auto* page = new wxPanel(book);
    wxFlexGridSizer* grid = Grid();
    wxBoxSizer* row = AddRow(page, grid, Label(kLabelSpecialAttack));
    AddTo(row, Choice(page, kIdcSpecialAttack, 180), 1);
    row = AddRow(page, grid, Label(kLabelSpecialChance));
    AddTo(row, Edit(page, kIdcSpecialChance, 50));
    row = AddRow(page, grid, Label(kLabelCooldown));
    AddTo(row, Edit(page, kIdcSpecialCooldown, 50));
    row = AddRow(page, grid, Label(kLabelSpecialEffects));
    // Read only, as the text is worked out from the record; ShowSpecialAttack and OnTyped write it
    // again whenever the attack, its chance or its cooldown changes.
    AddTo(row, MakeReadOnlyEdit(page, kIdcSpecialEffects, 180), 1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 4);
    page->SetSizer(sizer);
    return page;
}

wxWindow* CDlgW8EditMonster::CreateSpellsPage(wxWindow* book) {
    auto* page = new wxPanel(book);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY, Label(kLabelSpells)), 0, wxLEFT | wxTOP, 4);
    m_pSpells = List(page, kIdcSpells, wxSize(200, 110), true, false);
    sizer->Add(m_pSpells, 1, wxEXPAND | wxALL, 4);
    wxFlexGridSizer* grid = Grid();
    wxBoxSizer* row = AddRow(page, grid, Label(kLabelCastChance));
    AddTo(row, Edit(page, kIdcCastChance, 50));
    AddTo(row, new wxButton(page, kIdcChangeSpells, Label(kLabelChangeSpells)));
    row = AddRow(page, grid, Label(kLabelCastingPower));
    AddTo(row, Edit(page, kIdcCastingPower, 50));
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    page->SetSizer(sizer);
    return page;
}

wxWindow* CDlgW8EditMonster::CreateBehaviourPage(wxWindow* book) {
    auto* page = new wxPanel(book);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY, Label(kLabelBodyParts)), 0, wxLEFT | wxTOP, 4);
    auto* parts = new wxFlexGridSizer(6, 3, 4);
    // Label ids in the order of the body parts, matched by position with the boxes below. They are
    // not consecutive, and FillLists repeats the same order to write the names, so the two lists
    // have to be changed together.
    const int labels[] = {1793, 1794, 1795, 1087, 1796};
    const int edits[] = {kIdcBodyPart1, kIdcBodyPart2, kIdcBodyPart3, kIdcBodyPart4, kIdcBodyPart5};
    for (int part = 0; part < 5; ++part) {
        parts->Add(new wxStaticText(page, labels[part], L""), 0, wxALIGN_CENTER_VERTICAL);
        parts->Add(Edit(page, edits[part], 45), 0, wxRIGHT, 6);
    }
    sizer->Add(parts, 0, wxALL, 4);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(new wxCheckBox(page, kIdcPreferRanged, Label(kLabelPreferRanged)), 0, wxRIGHT, 8);
    checks->Add(new wxCheckBox(page, kIdcAttackMultiple, Label(kLabelAttackMultiple)));
    sizer->Add(checks, 0, wxALL, 4);
    wxFlexGridSizer* grid = Grid();
    wxBoxSizer* row = AddRow(page, grid, Label(kLabelMoveRange));
    AddTo(row, Edit(page, kIdcMoveRange, 90));
    row = AddRow(page, grid, Label(kLabelBehaviour));
    AddTo(row, Choice(page, kIdcBehaviour, 150), 1);
    row = AddRow(page, grid, Label(kLabelMorale));
    AddTo(row, Choice(page, kIdcMorale, 150), 1);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 4);
    page->SetSizer(sizer);
    return page;
}

wxWindow* CDlgW8EditMonster::CreateGeneralPage(wxWindow* book) {
    auto* page = new wxPanel(book);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* checks = new wxBoxSizer(wxVERTICAL);
    checks->Add(new wxCheckBox(page, kIdcUnborn, Label(kLabelUnborn)), 0, wxBOTTOM, 2);
    auto* pair = new wxBoxSizer(wxHORIZONTAL);
    pair->Add(new wxCheckBox(page, kIdcCannotBeFought, Label(kLabelCannotBeFought)), 0, wxRIGHT, 8);
    pair->Add(new wxCheckBox(page, kIdcCanOpenDoors, Label(kLabelCanOpenDoors)));
    checks->Add(pair);
    sizer->Add(checks, 0, wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddTo(row, new wxStaticText(page, 3160, Label(kLabelHostility)));
    AddTo(row, MakeReadOnlyEdit(page, kIdcHostility, 45));
    AddTo(row, MakeSmallButton(page, kIdcEditHostility, kEditIcon));
    AddTo(row, MakeSmallButton(page, kIdcHostilityHelp, kHelpIcon));
    sizer->Add(row, 0, wxALL, 4);
    auto* attributes = new wxFlexGridSizer(6, 3, 4);
    // Matched by position with the boxes below and with the list in FillLists. The position is
    // also the element that is stored, which is not the game's attribute number: the third box
    // edits element 2 but is labelled with attribute 4.
    const int labels[] = {1789, 1790, 1791, 1792, 1797};
    const int edits[] = {kIdcAttribute1, kIdcAttribute2, kIdcAttribute3, kIdcAttribute4, kIdcAttribute5};
    for (int i = 0; i < 5; ++i) {
        attributes->Add(new wxStaticText(page, labels[i], L""), 0, wxALIGN_CENTER_VERTICAL);
        attributes->Add(Edit(page, edits[i], 45), 0, wxRIGHT, 6);
    }
    sizer->Add(attributes, 0, wxALL, 4);
    page->SetSizer(sizer);
    return page;
}

wxWindow* CDlgW8EditMonster::CreateLootPage(wxWindow* book) {
    auto* page = new wxPanel(book);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, 2440, Label(kLabelLootNote)), 0, wxLEFT | wxTOP, 4);
    // The rows come from ShowLoot, which keeps them in step with m_loot. FillLists adds the
    // columns once.
    m_pLoot = List(page, kIdcLoot, wxSize(300, 110));
    sizer->Add(m_pLoot, 1, wxEXPAND | wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddTo(row, new wxStaticText(page, 2441, Label(kLabelGpDrop)));
    AddTo(row, MakeReadOnlyEdit(page, kIdcGpDrop, 160), 1);
    AddTo(row, MakeSmallButton(page, kIdcEditGpDrop, kEditIcon));
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    page->SetSizer(sizer);
    return page;
}

wxWindow* CDlgW8EditMonster::CreateUnknownsPage(wxWindow* book) {
    auto* page = new wxPanel(book);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, 1111, Label(kLabelUnknowns)), 0, wxLEFT | wxTOP, 4);
    m_pUnknowns = List(page, kIdcUnknowns, wxSize(300, 110));
    sizer->Add(m_pUnknowns, 1, wxEXPAND | wxALL, 4);
    page->SetSizer(sizer);
    return page;
}

// Other code addresses the pages by position: SelectTab, ShowTabCaptions, OnTabChanged and the
// picture lists in SetTabPictures. Adding or moving a page means adjusting the kTab constants and
// those picture lists too. The three attack pages have to stay together, because they are found by
// adding the attack number to kTabAttack1.
wxSizer* CDlgW8EditMonster::CreateRightColumn() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_pCombatTabs = new wxNotebook(this, kIdcCombatTabs);
    m_pCombatTabs->AddPage(CreateDefensePage(m_pCombatTabs), LoadResString(kIdsDefense));
    for (int attack = 0; attack < 3; ++attack)
        m_pCombatTabs->AddPage(CreateAttackPage(m_pCombatTabs, attack), Caption(kLabelAttack1 + attack));
    m_pCombatTabs->AddPage(CreateSpecialPage(m_pCombatTabs), Caption(kLabelSpecialAttack));
    m_pCombatTabs->AddPage(CreateSpellsPage(m_pCombatTabs), Caption(kLabelSpells));
    m_pCombatTabs->AddPage(CreateBehaviourPage(m_pCombatTabs), LoadResString(kIdsCombatBehaviour));
    column->Add(m_pCombatTabs, 0, wxEXPAND | wxBOTTOM, 4);
    m_pGeneralTabs = new wxNotebook(this, kIdcGeneralTabs);
    m_pGeneralTabs->AddPage(CreateGeneralPage(m_pGeneralTabs), LoadResStringPart(kIdsGeneralTabs, 0));
    m_pGeneralTabs->AddPage(CreateLootPage(m_pGeneralTabs), LoadResStringPart(kIdsGeneralTabs, 1));
    m_pGeneralTabs->AddPage(CreateUnknownsPage(m_pGeneralTabs), LoadResStringPart(kIdsGeneralTabs, 2));
    column->Add(m_pGeneralTabs, 1, wxEXPAND);
    // Comes last because it sets pictures on both books and so needs all their pages.
    SetTabPictures();
    return column;
}

void CDlgW8EditMonster::SetTabPictures() {
    // Three of the game's pictures, then pictures of the entity kinds, all of the list's size.
    m_tabIcons = std::make_unique<CImageList>();
    // These three pictures are expected at positions 0 to 2 of the image list. The page tables
    // below count on it.
    AddW8StiIconsToImageList(*m_tabIcons,
                             {{L"icons\\travelingspells\\armor_plate.sti", 0, L"D"},
                              {L"icons\\travelingspells\\enchanted_blade.sti", 0, L"A"},
                              {L"icons\\enchantments\\dracon_breath.sti", 0, L"S"}},
                             16, 16);
    // The entity pictures follow at positions 3 to 7, so position 3 holds entity image 7 and
    // position 6 holds entity image 5.
    for (int image : {7, 0, 3, 5, 19})
        m_tabIcons->Add(EntityIcons().GetBitmap(image));
    // The books do not take ownership of an image list set this way, so m_tabIcons has to live as
    // long as they use it.
    m_pCombatTabs->SetImageList(m_tabIcons->Get());
    m_pGeneralTabs->SetImageList(m_tabIcons->Get());
    // Positions in the image list, one for each page: defense takes 0, the three attacks share 1,
    // the special attack takes 2, spells 6 and behaviour 3. The loop stops at the shorter of the
    // table and the book.
    const int combat[] = {0, 1, 1, 1, 2, 6, 3};
    for (std::size_t page = 0; page < std::size(combat) && page < m_pCombatTabs->GetPageCount(); ++page)
        m_pCombatTabs->SetPageImage(page, combat[page]);
    const int general[] = {4, 5, 7};
    for (std::size_t page = 0; page < std::size(general) && page < m_pGeneralTabs->GetPageCount(); ++page)
        m_pGeneralTabs->SetPageImage(page, general[page]);
}

void CDlgW8EditMonster::CreateControls() {
    // The braces are evaluated from left to right, so the controls are created column by column,
    // and the tab order follows. The binding below needs the tab book and the lists that these
    // calls create.
    w8form::SetColumns(this, {CreateLeftColumn(), CreateMiddleColumn(), CreateRightColumn()});
    m_pCombatTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CDlgW8EditMonster::OnTabChanged, this);
    // All five lists share one handler, which passes the id of the list on to ActivateRow.
    for (CExtListCtrl* list : {m_pLoot, m_pResistances, m_pUnknowns, m_pSpells, m_pModeModifiers})
        list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8EditMonster::OnListActivated, this);
}

// Fills in what stays the same from monster to monster: label texts, choices, columns and the rows
// of the fixed lists. It runs once from OnInitDialog, before the first record is loaded, because
// showing a record selects among these items and writes into these rows.
void CDlgW8EditMonster::FillLists() {
    const CTextHelper& text = *m_pText;
    SetDlgItemTextStr(this, 1110, VocabularyWord(VocabularyList::HitPointsWord, 1) + L":");
    SetDlgItemTextStr(this, 1841, VocabularyWord(VocabularyList::StaminaWord, 0) + L":");
    SetDlgItemTextStr(this, kIdcHpRegenLabel,
                      vl::FormatW(L"%s %s:", VocabularyWord(VocabularyList::HitPointsWord, 1).c_str(),
                                  LoadResString(kIdsRegen).c_str()));
    SetDlgItemTextStr(this, kIdcStaminaRegenLabel,
                      vl::FormatW(L"%s %s:", VocabularyWord(VocabularyList::StaminaWord, 1).c_str(),
                                  LoadResString(kIdsRegen).c_str()));
    // The attributes shown are the game's attributes 0, 1, 4, 5 and 6.
    const int attributes[] = {0, 1, 4, 5, 6};
    const int attributeLabels[] = {1789, 1790, 1791, 1792, 1797};
    for (int i = 0; i < 5; ++i)
        SetDlgItemTextStr(this, attributeLabels[i], text.GetAttributeName(attributes[i]) + L":");
    const int partLabels[] = {1793, 1794, 1795, 1087, 1796};
    for (int part = 0; part < 5; ++part)
        SetDlgItemTextStr(this, partLabels[part], text.GetCharacterBodyPartName(part) + L":");

    // Some of these lists are later matched by item data (type, faction, behaviour, morale,
    // material and weapon matter) and the others by position. The filling order matters for the
    // second group, since there the position is the value that gets stored.
    FillCombatBehaviourCombo(this, kIdcBehaviour, text);
    FillCombatMoraleCombo(this, kIdcMorale, text);
    FillMonsterTypeCombo(this, kIdcType, text, false);
    FillFactionCombo(this, kIdcFaction, text, -1);
    FillSexCombo(this, kIdcSex, text);
    FillSpecialAttackCombo(this, kIdcSpecialAttack, text);
    FillMonsterKindCombo(this, kIdcConstitution, text);
    FillMaterialCombo(this, kIdcMaterial, text);
    for (const AttackControls& a : kAttackControls) {
        FillAttackRangeCombo(this, a.range, text);
        FillWeaponMatterCombo(this, a.matter, text);
    }

    m_pSpells->InsertColumn(0, L"");
    m_pSpells->InsertColumn(1, L"", wxALIGN_RIGHT);
    m_pLoot->InsertColumn(0, LoadResString(kIdsName));
    m_pLoot->InsertColumn(1, L"%", wxALIGN_RIGHT);
    m_pLoot->InsertColumn(2, LoadResString(kIdsDice));
    m_pResistances->InsertColumn(0, LoadResString(kIdsElement));
    m_pResistances->InsertColumn(1, LoadResString(kIdsW8EditMonsterValue), wxALIGN_RIGHT);
    // One row per resistance, in index order. ShowLists and ActivateRow use the row number as the
    // resistance number, so these rows must not be reordered. The same goes for the attack modes
    // and the unknown fields below.
    for (int resistance = 0; resistance < int(kMagicResistances.count); ++resistance)
        m_pResistances->InsertItem(resistance, text.GetResistanceName(resistance));
    m_pModeModifiers->InsertColumn(0, L"");
    m_pModeModifiers->InsertColumn(1, L"", wxALIGN_RIGHT);
    for (int mode = 0; mode < int(kAttackModeACModifiers.count); ++mode)
        m_pModeModifiers->InsertItem(mode, text.GetAttackModeName(mode));
    m_pUnknowns->InsertColumn(0, LoadResString(kIdsUnknown));
    m_pUnknowns->InsertColumn(1, LoadResString(kIdsW8EditMonsterValue), wxALIGN_RIGHT);
    const auto& unknowns = GetW8MonsterUnknowns();
    for (int row = 0; row < int(unknowns.size()); ++row)
        m_pUnknowns->InsertItem(row, unknowns[std::size_t(row)].label);
}

void CDlgW8EditMonster::CreatePreview() {
    // Does nothing if the view already exists or there is no placeholder to put it on.
    if (m_pRender || !m_pPreviewPlaceholder)
        return;
    // Read before the view is made, because afterwards the id kIdcPreview is used to find the view
    // and not the placeholder.
    const wxSize size = m_pPreviewPlaceholder->GetMinSize();
    m_pRender = CreateModelPreview(this, m_pPreviewPlaceholder, *m_pData, kRenderFlags,
                                   [this](int code) { OnRenderWindowEvent(code); });
    // The view takes the room the placeholder asked for, not what it was given.
    if (wxWindow* view = m_pRender ? FindWindow(kIdcPreview) : nullptr)
        view->SetMinSize(size);
}

// The order matters: lists first, then the preview, then the record. LoadRecord ends in the Show
// methods, which need the choices to select from and the view to draw in.
bool CDlgW8EditMonster::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    SetEntityWindowIcon(GetEntityKindIconIndex(kEntityMonster));
    // If the text helper or the data is missing, the dialog opens empty; nothing below can run
    // without them.
    if (!m_pText || !StartEditing(m_pData))
        return true;
    m_pToolTips = std::make_unique<CToolTipCtrlExt>();
    m_pToolTips->HookWindow(this, 0);
    m_pToolTips->AddHelpTip(this, kIdcHostilityHelp, Label(kLabelHostility), LoadResString(kIdsHostilityHelp),
                            15000);
    FillLists();
    m_pLoot->SetImageList(EntityIcons().Get());
    // The realm pictures may be unavailable, and then the spell list goes without icons.
    if (CImageList* realms = GetSpellRealmImageList())
        m_pSpells->SetImageList(realms->Get());
    // Set before the first record is loaded, so that its model is drawn straight away.
    SetCheck(this, kIdcShowModel, true);
    // The usage view and the model editors come from above this editor and are offered when the program
    // lends them.
    EnableDlgItem(this, kIdcUsage, HasEditorOpener(kOpenerW8MonsterUsage));
    EnableDlgItem(this, kIdcEditModel, HasW8ModelEditor(kW8KindMonsterModel));
    CreatePreview();
    LoadRecord(true);
    // The window takes the size its filled controls need.
    SetMinSize(wxDefaultSize);
    GetSizer()->SetSizeHints(this);
    return true;
}

// Enter arrives here as OK. It is passed to the name search, and the inherited OnOK is not called.
void CDlgW8EditMonster::OnOK() {
    FindOnEnterInNameMask();
}

// ---- showing the record ----

void CDlgW8EditMonster::ShowLoadedRecord() {
    const CW8MonsterEditController& edit = *m_pEdit;
    ShowNpc();
    // Has to run before the highlighting below, which walks m_loot and selects rows in the filled
    // list.
    ShowLoot();
    if (m_nHighlightId != -1) {
        // Only the first monster shown selects the entries of the item or loot table asked for.
        for (int row = 0; row < int(m_loot.size()); ++row) {
            const W8MonsterLootRow& r = m_loot[std::size_t(row)];
            // Only the monster's own entries count: rows with a negative entry come from its NPC.
            // Any highlight kind other than loot is treated as an item.
            if (r.entry >= 0 && r.id == m_nHighlightId &&
                r.kind == (m_nHighlightKind == kEntityLoot ? kEntityLoot : kEntityItem))
                m_pLoot->SelectItem(row);
        }
        // The loot tab is brought forward only if something matched, so a search without a result
        // leaves the tabs alone.
        if (!GetSelectedLootRows().empty())
            SelectTab(kIdcGeneralTabs, kTabLoot);
        m_nHighlightId = -1;
    }
    // A new record brings its own script, so the list of models is rebuilt as well.
    ShowModel(true);
    const int names[] = {kIdcName1, kIdcName2, kIdcName3, kIdcName4};
    for (int n = 0; n < 4; ++n)
        SetDlgItemTextStr(this, names[n], edit.GetName(n));
    // Where the list's order need not follow the stored numbers, the item is looked up by its
    // data. Sex and constitution are stored as positions and selected directly. OnChoice has to
    // store each field the same way.
    SelectChoice(this, kIdcType, FindComboItemByData(this, kIdcType, int(edit.Get(kType))));
    SelectChoice(this, kIdcFaction, FindComboItemByData(this, kIdcFaction, int(edit.Get(kFaction))));
    SelectChoice(this, kIdcSex, int(edit.Get(kSex)));
    SelectChoice(this, kIdcBehaviour,
                 FindComboItemByData(this, kIdcBehaviour, int(edit.Get(kCombatBehaviour))));
    SelectChoice(this, kIdcMorale, FindComboItemByData(this, kIdcMorale, int(edit.Get(kCombatMorale))));
    SelectChoice(this, kIdcMaterial, FindComboItemByData(this, kIdcMaterial, int(edit.Get(kMaterial))));
    SelectChoice(this, kIdcConstitution, int(edit.Get(kConstitution)));
    for (const CheckBox& c : kCheckBoxes)
        SetCheck(this, c.id, edit.IsChecked(c.check));
    ShowArmour();
    ShowDice();
    ShowNumbers();
    ShowSpells();
    ShowSpecialAttack();
    ShowCompanions();
    ShowAttacks();
    SetDlgItemTextStr(this, kIdcExperience, edit.GetExperienceText());
    SetDlgItemTextStr(this, kIdcHostility, std::to_wstring(edit.Get(kHostilityRadius)));
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    // Setting the text of a wxTextCtrl sends the same event as typing. Without the flag OnTyped
    // would take this text as an edit and mark an untouched record as changed.
    m_bRefreshing = true;
    SetDlgItemTextStr(this, kIdcMoveRange, edit.GetMoveRangeText());
    m_bRefreshing = false;
    ShowLists();
}

// Writes the controller's text for one number into its box, with m_bRefreshing set so that OnTyped
// ignores the change. Ids outside the table are skipped. Callers use it to bring a box back in
// line with the record.
void CDlgW8EditMonster::ShowNumber(int id) {
    const NumberBox* box = FindNumberBox(id);
    if (!box)
        return;
    m_bRefreshing = true;
    SetDlgItemTextStr(this, id, m_pEdit->GetNumberText(box->number, box->element));
    m_bRefreshing = false;
    // Evasion is also coloured by its sign. At zero the system's text colour is set again, because
    // the box may still have the colour of the value before.
    if (box->number == N::EvasionAC) {
        const int sign = m_pEdit->GetEvasionSign();
        if (wxWindow* control = FindWindow(id)) {
            control->SetForegroundColour(sign < 0   ? kGoodColour
                                         : sign > 0 ? kBadColour
                                                    : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
            control->Refresh();
        }
    }
}

void CDlgW8EditMonster::ShowNumbers() {
    for (const NumberBox& box : kNumberBoxes)
        ShowNumber(box.id);
}

// Covers the dice that belong to the monster as a whole. The damage dice of the attacks are
// written by ShowAttacks.
void CDlgW8EditMonster::ShowDice() {
    const RecordView view = m_pEdit->View();
    SetDlgItemTextStr(this, kIdcHitPoints, FormatDice(view.GetDice(kHitPoints), false));
    SetDlgItemTextStr(this, kIdcStamina, FormatDice(view.GetDice(kStamina), false));
    SetDlgItemTextStr(this, kIdcAppearance, FormatDice(view.GetDice(kAppearanceCount), false));
    SetDlgItemTextStr(this, kIdcGpDrop, FormatDice(view.GetDice(kGpDrop), false));
}

// The text is worked out from the whole record, so it is rebuilt after the body parts are edited
// and also when the constitution changes.
void CDlgW8EditMonster::ShowArmour() {
    SetDlgItemTextStr(this, kIdcAnti, GetMonsterBodyPartsText(GameKind::W8, Record()));
}

// Refreshes all three pages, whichever one is in front. An attack that is not used shows no notes,
// damage, range or effects, while its matter, missile and rating are still read from the record.
void CDlgW8EditMonster::ShowAttacks() {
    for (int attack = 0; attack < 3; ++attack) {
        const AttackControls& a = kAttackControls[attack];
        const bool used = m_pEdit->IsAttackUsed(attack);
        // The text helpers count attacks from 1, whereas the record fields and control tables
        // count from 0.
        const int position = attack + 1;
        SetCheck(this, a.used, used);
        SetDlgItemTextStr(this, a.text, GetMonsterAttackText(GameKind::W8, Record(), position, false, -1));
        SetDlgItemTextStr(this, a.notes,
                          used ? GetMonsterAttackMultiplierText(GameKind::W8, Record(), position)
                               : std::wstring());
        SetDlgItemTextStr(
            this, a.damage,
            used ? FormatDice(m_pEdit->View().GetDice(AttackField(W8MonsterAttackLayout::kDamage, attack)),
                              false)
                 : std::wstring());
        // A selection of -1 leaves the list without a choice when the attack is not used.
        SelectChoice(this, a.range,
                     used ? int(m_pEdit->Get(AttackField(W8MonsterAttackLayout::kRange, attack))) : -1);
        const int matter = int(m_pEdit->Get(AttackField(W8MonsterAttackLayout::kWeaponMatter, attack)));
        // The byte 255 stands for the list item whose data is -1. OnChoice makes the opposite step
        // when it stores the data with & 0xFF.
        SelectChoice(this, a.matter, FindComboItemByData(this, a.matter, matter == 255 ? -1 : matter));
        const int missile = int(m_pEdit->Get(AttackField(W8MonsterAttackLayout::kMissile, attack)));
        // A negative missile number means none, and then no name is looked up.
        SetDlgItemTextStr(this, a.missile,
                          missile < 0 ? LoadResString(kIdsNone) : GetEntityName(missile, kEntityMissile));
        ShowNumber(a.rating);
        // Stays empty for an unused attack, which clears the rows left over from the previous
        // record.
        std::vector<EffectRow> rows;
        if (used) {
            ItemEffects effects;
            for (int e = 0; e < int(W8MonsterAttackLayout::kEffects.count); ++e)
                effects.chances.push_back(
                    int(m_pEdit->Get(AttackField(W8MonsterAttackLayout::kEffects, attack), e)));
            effects.strength = int(m_pEdit->Get(AttackField(W8MonsterAttackLayout::kEffectStrength, attack)));
            for (EffectRow& row : BuildEffectRows(*m_pText, GameKind::W8, false, effects))
                if (!row.text.empty())
                    rows.push_back(std::move(row));
        }
        static_cast<CEffectListBox*>(m_pEffects[attack])->SetRows(std::move(rows));
    }
    ShowTabCaptions();
}

// The captions depend on the attack texts, the special attack and the cast chance, so the methods
// that show these end with this call. A special attack of 0 gives the plain caption, and any cast
// chance above 0 gives the text for casting.
void CDlgW8EditMonster::ShowTabCaptions() {
    if (!m_pCombatTabs)
        return;
    // A tab without its own text shows what it holds, so that it can still be found and clicked.
    for (int attack = 0; attack < 3; ++attack) {
        const std::wstring text = GetMonsterAttackText(GameKind::W8, Record(), attack + 1, false, -1);
        m_pCombatTabs->SetPageText(std::size_t(kTabAttack1 + attack),
                                   text.empty() ? Caption(kLabelAttack1 + attack) : text);
    }
    const int special = int(m_pEdit->Get(kSpecialAttack));
    m_pCombatTabs->SetPageText(kTabSpecial, special ? m_pText->GetSpecialAttackName(special)
                                                    : Caption(kLabelSpecialAttack));
    m_pCombatTabs->SetPageText(kTabSpells, m_pEdit->Get(kCastChance) > 0 ? LoadResString(kIdsCastsSpells)
                                                                         : Caption(kLabelSpells));
}

void CDlgW8EditMonster::ShowSpecialAttack() {
    SelectChoice(this, kIdcSpecialAttack, int(m_pEdit->Get(kSpecialAttack)));
    ShowNumber(kIdcSpecialChance);
    ShowNumber(kIdcSpecialCooldown);
    SetDlgItemTextStr(this, kIdcSpecialEffects, GetMonsterSpecialAttackText(GameKind::W8, Record()));
    ShowTabCaptions();
}

// Rebuilds the list from the record, so it also serves after the cast chance was typed or the
// spells were edited. The cast chance box and the tab caption are refreshed along with it.
void CDlgW8EditMonster::ShowSpells() {
    ShowNumber(kIdcCastChance);
    m_pSpells->DeleteAllItems();
    for (const MonsterSpellChance& spell : GetMonsterSpellListRows(GameKind::W8, Record())) {
        // The spell's sphere picks the icon. A spell number without a record, or a sphere outside
        // the known range, gives -1 and so a row without an icon.
        const std::uint8_t* record = m_pData->GetW8Spell(spell.spell);
        const int realm =
            record ? int(RecordView(record, W8SpellLayout::kSize).GetInt(W8SpellLayout::kSphere)) : -1;
        const int row = m_pSpells->InsertItem(m_pSpells->GetItemCount(), m_pText->GetSpellName(spell.spell),
                                              realm >= 0 && realm < kW8SpellSphereCount ? realm : -1);
        m_pSpells->SetItemText(row, 1, vl::FormatW(L"%i%%", spell.chance));
        // Keeps the spell number with the row, so that ActivateRow can open the spell without
        // working the list out again.
        m_pSpells->SetItemData(row, spell.spell);
    }
    m_pSpells->AutoSizeColumns();
    ShowTabCaptions();
}

void CDlgW8EditMonster::ShowCompanions() {
    SetDlgItemTextStr(this, kIdcCompanion1, m_pEdit->GetCompanionName(0));
    SetDlgItemTextStr(this, kIdcCompanion2, m_pEdit->GetCompanionName(1));
    ShowNumber(kIdcCompanionChance1);
    ShowNumber(kIdcCompanionChance2);
}

// The name box and its two buttons are enabled only while the monster is an NPC. The name stays
// blank if the stored number has no NPC record.
void CDlgW8EditMonster::ShowNpc() {
    const bool npc = m_pEdit->IsNpc();
    SetCheck(this, kIdcNpc, npc);
    for (int id : {int(kIdcNpcName), int(kIdcPickNpc), int(kIdcOpenNpc)})
        EnableDlgItem(this, id, npc);
    const bool exists = m_pData->GetW8Npc(m_pEdit->GetNpc()) != nullptr;
    SetDlgItemTextStr(this, kIdcNpcName,
                      npc && exists ? GetEntityName(m_pEdit->GetNpc(), kEntityNpc) : std::wstring());
}

// m_loot and the list are refilled together, row for row, because ActivateRow and the highlighting
// use the list's row number as an index into m_loot. A row of kind kEntityNone shows the word for
// none and no icon.
void CDlgW8EditMonster::ShowLoot() {
    m_loot = m_pEdit->GetLootRows();
    m_pLoot->DeleteAllItems();
    for (const W8MonsterLootRow& r : m_loot) {
        const int row =
            m_pLoot->InsertItem(m_pLoot->GetItemCount(),
                                r.kind == kEntityNone ? LoadResString(kIdsNone) : GetEntityName(r.id, r.kind),
                                r.kind == kEntityNone ? -1 : GetEntityKindIconIndex(r.kind));
        m_pLoot->SetItemText(row, 1, r.chance);
        m_pLoot->SetItemText(row, 2, r.amount);
        m_pLoot->SetItemData(row, r.id);
    }
    m_pLoot->AutoSizeColumns();
}

// Rewrites only the value column of the rows that FillLists made, so the selection and the names
// stay. A resistance of 25 is shown as 25%.
void CDlgW8EditMonster::ShowLists() {
    for (int resistance = 0; resistance < m_pResistances->GetItemCount(); ++resistance)
        m_pResistances->SetItemText(resistance, 1,
                                    vl::FormatW(L"%i%%", int(m_pEdit->Get(kMagicResistances, resistance))));
    m_pResistances->AutoSizeColumns();
    for (int mode = 0; mode < m_pModeModifiers->GetItemCount(); ++mode)
        m_pModeModifiers->SetItemText(mode, 1, std::to_wstring(m_pEdit->Get(kAttackModeACModifiers, mode)));
    m_pModeModifiers->AutoSizeColumns();
    for (int row = 0; row < m_pUnknowns->GetItemCount(); ++row)
        m_pUnknowns->SetItemText(row, 1, std::to_wstring(m_pEdit->GetUnknown(row)));
    m_pUnknowns->AutoSizeColumns();
}

// With reparse the model list is rebuilt from the script and the suggested model selected. Without
// it the list and the user's choice stay, which suits a changed check box, another chosen model or
// a redraw. The script is read in both cases, since drawing needs its descriptor.
void CDlgW8EditMonster::ShowModel(bool reparse) {
    SetDlgItemTextStr(this, kIdcModelScript, m_pEdit->GetModelScript());
    // The script's text can be edited only if the monster names a script and the program has
    // supplied the editor.
    EnableDlgItem(this, kIdcEditScriptText,
                  !m_pEdit->GetModelScript().empty() && bool(ConnectedServices().w8TextScriptEditor));
    W8AnimationDescriptor descriptor;
    m_pEdit->LoadModelScript(descriptor);
    if (reparse) {
        const W8MonsterModelChoice choice = GetW8MonsterModelChoice(descriptor);
        m_models = choice.models;
        ShowModelList(this, kIdcModels, m_models, choice.selected);
    }
    ShowChosenModel(this, m_pRender.get(), 0, kW8KindMonsterModel, IsChecked(this, kIdcShowModel), kIdcModels,
                    m_models, descriptor);
}

// ---- edits ----

bool CDlgW8EditMonster::OnTyped(int id) {
    // Text written by ShowNumber, or while no record is loaded, is reported as handled and
    // otherwise ignored.
    if (m_bRefreshing || !m_bLoaded)
        return true;
    // This box has no entry in the number table. Its text is passed on as typed and not written
    // back, so the caret stays where the user left it.
    if (id == kIdcMoveRange) {
        m_pEdit->TypeMoveRange(GetDlgItemTextStr(this, id));
        Touch();
        return true;
    }
    const NumberBox* box = FindNumberBox(id);
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id));
    if (!box || !edit)
        return true;
    // Rewriting the text would move the caret, so the selection is remembered first.
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    // If SetNumber returns true, the box is rewritten from the record and the selection put back,
    // cut to the new length: with the caret at 4 in "1000" and a rewritten "100", it ends up at 3.
    // Otherwise the typed text stays.
    if (m_pEdit->SetNumber(box->number, GetDlgItemTextStr(this, id), box->element)) {
        ShowNumber(id);
        const long last = edit->GetLastPosition();
        edit->SetSelection(std::min(from, last), std::min(to, last));
    } else if (box->number == N::EvasionAC) {
        // Evasion is written again in this case too, because ShowNumber also sets its colour.
        ShowNumber(id);
        edit->SetSelection(from, to);
    }
    switch (box->number) {
    case N::CompanionChance:
        // The companion's name is read again after its chance has changed, so the two boxes agree.
        SetDlgItemTextStr(this, box->element == 0 ? kIdcCompanion1 : kIdcCompanion2,
                          m_pEdit->GetCompanionName(box->element));
        break;
    case N::CastChance:
        ShowSpells();
        break;
    case N::SpecialAttackChance:
    case N::SpecialAttackCooldown:
        // The other box of the page follows; the one typed into was rewritten above.
        ShowNumber(box->number == N::SpecialAttackChance ? kIdcSpecialCooldown : kIdcSpecialChance);
        SetDlgItemTextStr(this, kIdcSpecialEffects, GetMonsterSpecialAttackText(GameKind::W8, Record()));
        ShowTabCaptions();
        break;
    default:
        break;
    }
    Touch();
    return true;
}

// Serves the monster's own dice as well as the damage of an attack. The dialog works on a copy, so
// cancelling changes nothing.
void CDlgW8EditMonster::EditDice(const RecordField& field, int element) {
    DiceValue dice = m_pEdit->View().GetDice(field, element);
    if (!EditDieRoll(this, dice))
        return;
    // Written directly into the record through the view and not by a setter of the controller, so
    // the record is marked as modified by hand.
    EditView().SetDice(field, dice, element);
    m_pEdit->MarkModified();
    Touch();
    // Both are refreshed, since the field may be one of the monster's own dice or the damage of an
    // attack.
    ShowDice();
    ShowAttacks();
}

// Shared by the experience and the hostility radius buttons; any id other than kIdcEditExperience
// means the radius.
void CDlgW8EditMonster::EditNumber(int id) {
    const bool experience = id == kIdcEditExperience;
    int value = int(m_pEdit->Get(experience ? kExperience : kHostilityRadius));
    const int high = experience ? kW8MonsterExperienceLimit : 100;
    // The picker must start inside its range, so a stored radius of 150 is offered as 100. The
    // record changes only if the user accepts.
    value = std::clamp(value, 0, high);
    if (!m_pickers.number(this, value, 0, high, 0))
        return;
    if (experience)
        m_pEdit->SetExperience(value);
    else
        m_pEdit->SetHostilityRadius(value);
    Touch();
    SetDlgItemTextStr(this, kIdcExperience, m_pEdit->GetExperienceText());
    SetDlgItemTextStr(this, kIdcHostility, std::to_wstring(m_pEdit->Get(kHostilityRadius)));
}

// The dialog works directly on the bytes of the working copy. Nothing has to be copied back on OK,
// but the record has to be marked as modified here, as the controller does not see the change.
void CDlgW8EditMonster::EditBodyParts() {
    CDlgModifyMonsterBodyPartsAC dialog(this);
    dialog.SetGame(GameKind::W8, m_pEdit->RecordSize());
    dialog.SetTextHelper(m_pText);
    dialog.m_pMonster = m_pEdit->RecordBytes();
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    Touch();
    ShowArmour();
}

void CDlgW8EditMonster::EditEffects() {
    CDlgModifyAttackEffects dialog(this);
    std::uint8_t* bytes = m_pEdit->RecordBytes();
    // Hands over pointers to the effect chances and strength of the current attack, inside the
    // record itself. They must stay valid while the dialog is open.
    dialog.SetData(bytes + AttackField(W8MonsterAttackLayout::kEffects, m_nAttack).offset,
                   bytes + AttackField(W8MonsterAttackLayout::kEffectStrength, m_nAttack).offset, nullptr,
                   false);
    dialog.SetTextHelper(m_pText);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    Touch();
    ShowAttacks();
}

void CDlgW8EditMonster::EditAction() {
    CDlgModifyMonsterAttackAction dialog(this);
    dialog.SetGame(GameKind::W8, m_pEdit->RecordSize());
    dialog.SetTextHelper(m_pText);
    // The dialog gets the whole record and finds the attack by its number, counted from 0.
    dialog.SetAttackAction(m_pEdit->RecordBytes(), m_nAttack);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    Touch();
    ShowAttacks();
}

void CDlgW8EditMonster::EditSpells() {
    CDlgModifyMonsterSpells dialog(this);
    dialog.SetTextHelper(m_pText);
    // Lets the dialog choose spells through this editor's own entity picker, so a picker set with
    // SetPickers is used there as well. The capture of this is fine because the dialog is a local
    // object.
    dialog.SetSpellPicker([this](wxWindow* parent, int& spell) {
        return m_pickers.entity(parent, kEntitySpell, false, spell, false);
    });
    // Points at the spell block within the record, so the dialog edits the spells in place.
    dialog.m_pSpells = m_pEdit->RecordBytes() + kSpells.offset;
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    Touch();
    ShowSpells();
}

void CDlgW8EditMonster::PickMissile() {
    const RecordField field = AttackField(W8MonsterAttackLayout::kMissile, m_nAttack);
    int missile = int(m_pEdit->Get(field));
    if (!m_pickers.entity(this, kEntityMissile, true, missile, false))
        return;
    // The stored number is kept within -1 to 127, and ShowAttacks shows a negative one as none.
    m_pEdit->Set(field, std::clamp(missile, -1, 127));
    Touch();
    ShowAttacks();
}

// companion is 0 or 1. The picker starts from the current one, and both lines are rewritten after
// a change.
void CDlgW8EditMonster::PickCompanion(int companion) {
    int monster = m_pEdit->GetCompanion(companion);
    if (!m_pickers.entity(this, kEntityMonster, true, monster, false))
        return;
    m_pEdit->SetCompanion(companion, monster);
    Touch();
    ShowCompanions();
}

void CDlgW8EditMonster::PickNpc() {
    int npc = m_pEdit->GetNpc();
    if (!m_pickers.entity(this, kEntityNpc, false, npc, false))
        return;
    // SetNpcIndex can turn the number down. The user is then told that it is too high, and the
    // record and the display stay as they were.
    if (!m_pEdit->SetNpcIndex(npc)) {
        vl::ShowMessageBox(LoadResString(kIdsNpcTooHigh), vl::kMbIconInformation);
        return;
    }
    Touch();
    ShowNpc();
    // The loot list can contain rows that come from the NPC, so it has to follow the new one.
    ShowLoot();
}

void CDlgW8EditMonster::PickModelScript() {
    std::wstring name = m_pEdit->GetModelScript();
    // The script is set only after the picker was accepted. If either step fails, the monster
    // keeps its old script and nothing is redrawn.
    if (!m_pickers.resource(this, kW8KindMonsterModelScript, false, name) || !m_pEdit->SetModelScript(name))
        return;
    Touch();
    // Another script names other models, hence the full rebuild of the list.
    ShowModel(true);
}

void CDlgW8EditMonster::EditModelScriptText() {
    // A script edited, or saved under a name the user chose to take, becomes the monster's.
    const std::wstring script = m_pEdit->GetModelScript();
    // The text editor is lent by the program and may be absent. In that case, or without a script,
    // the command does nothing.
    const auto& editor = ConnectedServices().w8TextScriptEditor;
    if (!editor || script.empty())
        return;
    const std::wstring name =
        editor(this, script, kW8KindMonsterModelScript, GetEntityKindName(kEntityMonster, false));
    // An empty name means there is nothing to take over, and a name the controller does not accept
    // is dropped as well.
    if (name.empty() || !m_pEdit->SetModelScript(name))
        return;
    Touch();
    ShowModel(true);
}

// name runs from 0 to 3 and picks one of the monster's four names. The box is filled from the
// controller again, so it shows the name as it was stored.
void CDlgW8EditMonster::Rename(int name) {
    std::wstring text = m_pEdit->GetName(name);
    if (!m_pickers.name(this, text, kW8MonsterNameLength))
        return;
    m_pEdit->SetName(name, text);
    m_pEdit->MarkModified();
    Touch();
    const int names[] = {kIdcName1, kIdcName2, kIdcName3, kIdcName4};
    SetDlgItemTextStr(this, names[name], m_pEdit->GetName(name));
}

// The base class knows a single name per record, and this maps it to the first of the four.
void CDlgW8EditMonster::RenameRecord() {
    Rename(0);
}

bool CDlgW8EditMonster::PickSourceRecord(int& source, bool forNew) {
    // For a new record the picker starts at the current monster, and for recreating this one it
    // starts at record 0.
    source = forNew ? m_nRecord : 0;
    return m_pickers.entity(this, kEntityMonster, false, source, forNew);
}

void CDlgW8EditMonster::OnApplyRefused() {
    // Explains a refused Apply when the controller reports a sum of targets that does not fit, and
    // shows that sum. With a sum of 0 no message appears here.
    if (m_pEdit->GetBadTargetSum() != 0)
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsTargetSum), m_pEdit->GetBadTargetSum()),
                           vl::kMbIconInformation);
}

void CDlgW8EditMonster::PickRecordById() {
    PickRecordThrough(m_pickers.number, kIdsW8EditMonsterSelectById);
}

void CDlgW8EditMonster::ShowModelHelp() {
    ShowPreviewHelp(m_pRender.get(), GetEntityKindName(kEntityMonster, false));
}

// The view asks to be drawn again. The script has not changed, so the list and the chosen model
// are kept.
void CDlgW8EditMonster::OnRenderWindowEvent(int code) {
    if (code == kNoticeRebuild && Editable())
        ShowModel(false);
}

void CDlgW8EditMonster::SelectTab(int tabsId, int page) {
    wxNotebook* tabs = tabsId == kIdcCombatTabs ? m_pCombatTabs : m_pGeneralTabs;
    // ChangeSelection sends no page event, so OnTabChanged does not run and m_nAttack has to be
    // set below.
    if (tabs && page >= 0 && page < int(tabs->GetPageCount()))
        tabs->ChangeSelection(std::size_t(page));
    if (tabsId == kIdcCombatTabs)
        m_nAttack = std::clamp(page - kTabAttack1, 0, 2);
}

void CDlgW8EditMonster::OnTabChanged(wxBookCtrlEvent& event) {
    // Keeps the current attack in step with the page the user sees. The shared buttons depend on
    // it, because they act on m_nAttack and not on the page they sit on.
    m_nAttack = std::clamp(event.GetSelection() - kTabAttack1, 0, 2);
    // Skipping lets the event travel on to any other handler.
    event.Skip();
}

std::vector<int> CDlgW8EditMonster::GetSelectedLootRows() const {
    std::vector<int> rows;
    for (int row = 0; row < m_pLoot->GetItemCount(); ++row)
        if (m_pLoot->IsItemSelected(row))
            rows.push_back(row);
    return rows;
}

void CDlgW8EditMonster::OnListActivated(wxDataViewEvent& event) {
    auto* list = dynamic_cast<CExtListCtrl*>(event.GetEventObject());
    // The Ctrl key is read at the moment of activation, as the list's event does not supply it
    // here.
    if (list)
        ActivateRow(list->GetId(), list->GetFirstSelectedItem(), wxGetKeyState(WXK_CONTROL));
}

// Handles a double click or Enter for the five lists. Cases that change a value in a fixed list
// break out to the shared ending, while loot and spells return on their own. Ctrl matters only for
// loot.
void CDlgW8EditMonster::ActivateRow(int listId, int row, bool withCtrl) {
    if (!Editable() || row < 0)
        return;
    switch (listId) {
    case kIdcLoot: {
        if (row >= int(m_loot.size()))
            return;
        // Copied because ShowLoot replaces m_loot.
        const W8MonsterLootRow r = m_loot[std::size_t(row)];
        // A plain activation opens the item or the loot table itself, and Ctrl edits the monster's
        // entry for it. Rows of another kind open nothing.
        if (!withCtrl) {
            if (r.kind == kEntityItem)
                OpenItemEditorModal(r.id, this);
            else if (r.kind == kEntityLoot)
                OpenLootEditorModal(r.id, this);
            return;
        }
        // A negative entry marks loot that comes from the NPC. It has no entry in this record to
        // edit, so a message explains that.
        if (r.entry < 0) {
            vl::ShowMessageBox(LoadResString(kIdsLootFromNpc), vl::kMbIconInformation);
            return;
        }
        CDlgW8ModifyMonsterLootEntry dialog(m_pEdit->GetLootEntry(r.entry), m_pData, this);
        if (dialog.DoModal() != vl::kIdcOk)
            return;
        m_pEdit->SetLootEntry(r.entry, dialog.GetEntry());
        Touch();
        ShowLoot();
        return;
    }
    case kIdcResistances: {
        if (row >= int(kMagicResistances.count))
            return;
        // Resistances are edited as unsigned bytes from 0 to 255, the modifiers below as signed
        // ones from -128 to 127, where the bits of 251 would read as -5.
        std::uint8_t value = std::uint8_t(m_pEdit->Get(kMagicResistances, row));
        if (!EditNumberByte(this, value, 0, 255))
            return;
        m_pEdit->Set(kMagicResistances, value, row);
        break;
    }
    case kIdcModeModifiers: {
        if (row >= int(kAttackModeACModifiers.count))
            return;
        std::int8_t value = std::int8_t(m_pEdit->Get(kAttackModeACModifiers, row));
        if (!EditNumberChar(this, value, -128, 127))
            return;
        m_pEdit->Set(kAttackModeACModifiers, value, row);
        break;
    }
    case kIdcUnknowns: {
        const auto& unknowns = GetW8MonsterUnknowns();
        if (row >= int(unknowns.size()))
            return;
        // The table tells the width of each unknown field, and the picker's type and range follow
        // it: a signed 16-bit number or a byte.
        if (unknowns[std::size_t(row)].isShort) {
            std::int16_t value = std::int16_t(m_pEdit->GetUnknown(row));
            if (!EditNumberShort(this, value, -32768, 32767))
                return;
            m_pEdit->SetUnknown(row, value);
        } else {
            std::uint8_t value = std::uint8_t(m_pEdit->GetUnknown(row));
            if (!EditNumberByte(this, value, 0, 255))
                return;
            m_pEdit->SetUnknown(row, value);
        }
        break;
    }
    case kIdcSpells:
        // Opens the spell stored with the row. The monster does not change, so the shared ending
        // is skipped.
        if (row < m_pSpells->GetItemCount())
            OpenW8SpellEditorModal(m_pSpells->GetItemData(row), this);
        return;
    default:
        return;
    }
    m_pEdit->MarkModified();
    Touch();
    ShowLists();
}

// ---- commands ----

bool CDlgW8EditMonster::OnButton(int id) {
    // Copies of a shared attack button are reduced to one case here, and other ids pass through
    // unchanged. m_nAttack says which attack is meant.
    switch (BaseSharedId(id)) {
    case kIdcRename1:
    case kIdcRename2:
    case kIdcRename3:
    case kIdcRename4:
        // The four rename ids have to be consecutive, as the difference is the number of the name:
        // the third button gives 2.
        Rename(id - kIdcRename1);
        return true;
    case kIdcEditHitPoints:
        EditDice(kHitPoints, 0);
        return true;
    case kIdcEditStamina:
        EditDice(kStamina, 0);
        return true;
    case kIdcEditAppearance:
        EditDice(kAppearanceCount, 0);
        return true;
    case kIdcEditGpDrop:
        EditDice(kGpDrop, 0);
        return true;
    case kIdcEditDamage:
        EditDice(AttackField(W8MonsterAttackLayout::kDamage, m_nAttack), 0);
        return true;
    case kIdcEditExperience:
    case kIdcEditHostility:
        EditNumber(id);
        return true;
    case kIdcEditBodyParts:
        EditBodyParts();
        return true;
    case kIdcEditEffects:
        EditEffects();
        return true;
    case kIdcEditAction:
        EditAction();
        return true;
    case kIdcChangeSpells:
        EditSpells();
        return true;
    case kIdcPickMissile:
        PickMissile();
        return true;
    case kIdcOpenMissile: {
        const int missile = int(m_pEdit->Get(AttackField(W8MonsterAttackLayout::kMissile, m_nAttack)));
        // With no missile set there is nothing to open.
        if (missile >= 0)
            OpenW8MissileEditorModal(missile, this);
        return true;
    }
    case kIdcPickCompanion1:
    case kIdcPickCompanion2:
        // Works only while the ids of the two pick buttons follow each other; the same holds for
        // the two open buttons below.
        PickCompanion(id - kIdcPickCompanion1);
        return true;
    case kIdcOpenCompanion1:
    case kIdcOpenCompanion2: {
        const int monster = m_pEdit->GetCompanion(id - kIdcOpenCompanion1);
        // A companion number outside the existing monsters opens nothing. The -1 asks for no
        // highlighted entry.
        if (monster >= 0 && monster < m_pEdit->GetCount())
            OpenMonsterEditorModal(monster, this, -1, kEntityItem);
        return true;
    }
    case kIdcPickNpc:
        PickNpc();
        return true;
    case kIdcOpenNpc:
        if (m_pEdit->IsNpc())
            OpenW8NpcEditorModal(m_pEdit->GetNpc(), this);
        return true;
    case kIdcPickModelScript:
        PickModelScript();
        return true;
    case kIdcEditScriptText:
        EditModelScriptText();
        return true;
    case kIdcUsage:
        OpenW8MonsterUsageModal(m_nRecord, this);
        return true;
    case kIdcModelHelp:
        ShowModelHelp();
        return true;
    case kIdcEditModel:
        // A model was edited but not the monster, so the view is redrawn without a Touch.
        if (EditChosenModel(this, kW8KindMonsterModel, ChoiceSelection(this, kIdcModels), m_models))
            ShowModel(false);
        return true;
    default:
        return false;
    }
}

bool CDlgW8EditMonster::OnCheckBox(int id) {
    // Before a record is loaded there is nothing to store the box in.
    if (!m_bLoaded)
        return false;
    const bool checked = IsChecked(this, id);
    for (const CheckBox& c : kCheckBoxes)
        if (c.id == id) {
            m_pEdit->SetChecked(c.check, checked);
            Touch();
            return true;
        }
    for (int attack = 0; attack < 3; ++attack)
        if (kAttackControls[attack].used == id) {
            m_pEdit->SetAttackUsed(attack, checked);
            Touch();
            // Ticking or clearing an attack fills or blanks most of its page and can change the
            // tab caption, so the attacks are shown again.
            ShowAttacks();
            return true;
        }
    if (id == kIdcNpc) {
        m_pEdit->SetNpc(checked);
        Touch();
        ShowNpc();
        // Becoming or ceasing to be an NPC can add or remove loot rows.
        ShowLoot();
        return true;
    }
    if (id == kIdcShowModel) {
        // Concerns only the preview, so the record is not touched.
        ShowModel(false);
        return true;
    }
    return false;
}

bool CDlgW8EditMonster::OnChoice(int id) {
    if (!m_bLoaded)
        return true;
    const int selection = ChoiceSelection(this, id);
    // No selection means there is no value to store.
    if (selection < 0)
        return false;
    if (id == kIdcModels) {
        ShowModel(false);
        return true;
    }
    CW8MonsterEditController& edit = *m_pEdit;
    // Both values are at hand: the item's data for lists searched by data, and the position for
    // those selected by position. Each case below has to use the one that the Show methods read
    // back.
    const int data = GetComboItemData(this, id, selection);
    for (int attack = 0; attack < 3; ++attack) {
        const AttackControls& a = kAttackControls[attack];
        if (id == a.range) {
            edit.Set(AttackField(W8MonsterAttackLayout::kRange, attack), selection);
            Touch();
            return true;
        }
        if (id == a.matter) {
            // The data -1 becomes 255 here, the byte that ShowAttacks turns back into -1.
            edit.Set(AttackField(W8MonsterAttackLayout::kWeaponMatter, attack), data & 0xFF);
            Touch();
            return true;
        }
    }
    switch (id) {
    case kIdcType:
        edit.Set(kType, data);
        break;
    case kIdcFaction:
        edit.Set(kFaction, data);
        break;
    case kIdcSex:
        edit.Set(kSex, selection);
        break;
    case kIdcConstitution:
        edit.Set(kConstitution, selection);
        // The armour text is worked out from the whole record, so it is shown again after this
        // change.
        ShowArmour();
        break;
    case kIdcMaterial:
        edit.Set(kMaterial, data);
        break;
    case kIdcSpecialAttack:
        edit.Set(kSpecialAttack, selection);
        // The chance, the cooldown, the effect text and the tab caption may differ for the new
        // attack, so all of them are read again.
        ShowSpecialAttack();
        break;
    case kIdcBehaviour:
        edit.Set(kCombatBehaviour, data);
        break;
    case kIdcMorale:
        edit.Set(kCombatMorale, data);
        break;
    default:
        return false;
    }
    Touch();
    return true;
}

// ---- openers ----

void RunW8MonsterEditorModal(int monster, wxWindow* parent, int highlightId, int highlightKind) {
    // Created here directly so that the highlighted entry can be passed to the constructor. The
    // record is set before DoModal, because the dialog loads it while it opens.
    CDlgW8EditMonster editor(parent, highlightId, highlightKind);
    editor.SetRecord(monster);
    editor.SetModalEditor(true);
    editor.DoModal();
}

CDlgW8EditMonster* OpenW8MonsterEditor(wxWindow* parent) {
    return OpenEditorModeless<CDlgW8EditMonster>(parent);
}
