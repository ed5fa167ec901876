/*
 * Builds and drives a dialog that edits one monster record of a W6 or W7 game. The record lives as
 * a working copy inside the edit controller, and the controls are only a view of it. An edit
 * changes the copy, redraws the groups of controls that depend on it and then calls Touch, while
 * loading a record redraws everything. The controller is created in OnInitDialog and the Show
 * methods dereference it, so they must not run before that. The picture preview keeps its own
 * state: an animation model decides what is shown, a timer steps it, and a list of bitmaps holds
 * the frames.
 */
#include "w7/editors/windows/DlgW7EditMonster.h"

#include "app/AppObjects.h"
#include "app/DiceValue.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"
#include "app/windows/FileDialogs.h"
#include "browsers/MonsterRecords.h"
#include "browsers/VocabularyTexts.h"
#include "browsers/windows/DlgModifyAttackEffects.h"
#include "browsers/windows/DlgModifyMonsterAttackAction.h"
#include "browsers/windows/DlgModifyMonsterBodyPartsAC.h"
#include "browsers/windows/DlgModifyMonsterSpells.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/EffectListBox.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/RealmImageList.h"
#include "browsers/windows/RecordEditorPickers.h"
#include "browsers/windows/RecordFillers.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListComboCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/SpinButtons.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w7/editors/windows/DlgW7ModifyMonsterDmgReduction.h"
#include "w7/editors/windows/LootEntryList.h"
#include "w7/editors/windows/UsageViews.h"
#include "w7/media/W7Sound.h"
#include "w7/media/windows/GameMedia.h"
#include "w7/media/windows/W7PictureSource.h"
#include "w7/programs/GameRuleTexts.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/SpellRealms.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

const wchar_t kDialogName[] = L"Game7EditMonster";

// The parts of the string resource are addressed by position, so inserting a part in the middle
// would shift every label after it.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsW7EditMonsterTexts, n);
}
// Both numbers are indices for GetClassFeatureName and GetClassFeatureText, so a feature's name
// and its text in the rogue help belong together.
constexpr int kRogueFeatureA = 7;
constexpr int kRogueFeatureB = 8;
constexpr int kCurrentDivisor = 9999999; // the game's current values
// The constructor gives this id to the timer and CreateControls binds the tick handler to it. If
// the two differed, the preview would never advance.
constexpr int kAnimationTimer = 1;
// Time each frame stays on screen; 500 ms makes two frames a second.
constexpr int kAnimationMilliseconds = 500;
// Number of attack slots. Most controls of a slot have the id of the first slot's control plus the
// slot number, so a larger count would also need a longer free run of ids.
constexpr int kAttacks = 3;
// The resistance list has one fixed row per resistance, and the row number is also the element
// number used to read and edit it.
constexpr int kResistanceCount = 14;
constexpr int kTargetParts = 5;
constexpr int kAttributes = 4;
// Maps the four shown attributes to the indices GetAttributeName expects. The third one (a = 2)
// takes its label from name 4, but its value is still read and spun as element 2.
constexpr int kAttributeNames[kAttributes] = {0, 1, 4, 5};
// Length limit handed to the name picker, the same for all four names.
constexpr int kNameLength = 15;

using E = CDlgW7EditMonster;

// The spin buttons, the edit each shows its number in, and the number.
struct SpinNumber {
    int spin, edit;
    MonsterNumber number;
    // Index within a number that has several values, such as the attack of a miss chance; 0 where
    // there is only one value.
    int element;
};
// Spin searches this table for the button that was clicked, and ShowSpinButtons walks it to set
// the ranges. A spin button without a row here would ignore clicks and never get a range. For
// example, kIdcFirstMissSpin + 2 leads to MissChance element 2, the third attack.
const SpinNumber kSpins[] = {
    {E::kIdcInitiativeSpin, E::kIdcInitiative, MonsterNumber::Initiative, 0},
    {E::kIdcFleeChanceSpin, E::kIdcFleeChance, MonsterNumber::FleeChance, 0},
    {E::kIdcAttacksPerRoundSpin, E::kIdcAttacksPerRound, MonsterNumber::AttacksPerRound, 0},
    {E::kIdcSwingsSpin, E::kIdcSwings, MonsterNumber::SwingsPerAttack, 0},
    {E::kIdcEvasionSpin, E::kIdcEvasion, MonsterNumber::EvasionAC, 0},
    {E::kIdcHpRegenSpin, E::kIdcHpRegen, MonsterNumber::HpRegen, 0},
    {E::kIdcFirstAttributeSpin, E::kIdcFirstAttribute, MonsterNumber::Attribute, 0},
    {E::kIdcFirstAttributeSpin + 1, E::kIdcFirstAttribute + 1, MonsterNumber::Attribute, 1},
    {E::kIdcFirstAttributeSpin + 2, E::kIdcFirstAttribute + 2, MonsterNumber::Attribute, 2},
    {E::kIdcFirstAttributeSpin + 3, E::kIdcFirstAttribute + 3, MonsterNumber::Attribute, 3},
    {E::kIdcCompanionChance1Spin, E::kIdcCompanionChance1, MonsterNumber::CompanionChance, 0},
    {E::kIdcCompanionChance2Spin, E::kIdcCompanionChance2, MonsterNumber::CompanionChance, 1},
    {E::kIdcSpellChanceSpin, E::kIdcSpellChance, MonsterNumber::SpellChance, 0},
    {E::kIdcSpecialChanceSpin, E::kIdcSpecialChance, MonsterNumber::SpecialAttackChance, 0},
    {E::kIdcFirstMissSpin, E::kIdcFirstMiss, MonsterNumber::MissChance, 0},
    {E::kIdcFirstMissSpin + 1, E::kIdcFirstMiss + 1, MonsterNumber::MissChance, 1},
    {E::kIdcFirstMissSpin + 2, E::kIdcFirstMiss + 2, MonsterNumber::MissChance, 2},
    {E::kIdcPictureSpin, E::kIdcPicture, MonsterNumber::Picture, 0},
    {E::kIdcSoundSpin, E::kIdcSound, MonsterNumber::Sound, 0},
};

// The position is the name element passed to Rename and DisplayName, so the order must match the
// order of the names in the record.
const int kNameIds[4] = {E::kIdcName1, E::kIdcName2, E::kIdcName3, E::kIdcName4};

// Ids that only W7 has.
const int kW7Only[] = {E::kIdcRogueHelp,
                       E::kIdcAlliance,
                       E::kIdcWanderNpc,
                       E::kIdcWanderNpcButton,
                       E::BehaviourId(4),
                       E::kIdcFirstSlays,
                       1635,
                       1636};

// The constructor uses this set as it stands, and SetPickers passes it on as the fallback for the
// set it is given.
E::Pickers DefaultPickers() {
    E::Pickers pickers;
    pickers.entity = PickRecordOfKind;
    pickers.name = PickGameStringName;
    pickers.number = PickNumberInRange;
    // One picker serves both directions: save is false when a file is chosen for import and true
    // when one is named for export. Both callers take an empty result as a cancelled choice.
    pickers.soundFile = [](wxWindow* parent, bool save) {
        return BrowseForFileName(
            parent, LoadResString(save ? kIdsW7EditMonsterExportTitle : kIdsW7EditMonsterImportTitle),
            LoadResString(kIdsSoundFilter), L"wav", L"", save, !save);
    };
    return pickers;
}

// The proportion of 0 keeps a row at its natural height, so spare height goes to the lists
// instead.
void Row(wxSizer* sizer, std::initializer_list<wxWindow*> controls) {
    sizer->Add(MakeControlRow(controls), 0, wxBOTTOM, 2);
}

} // namespace

// ---- construction ----

CDlgW7EditMonster::CDlgW7EditMonster(wxWindow* parent)
    : CDlgRecordEditor(kIdd, kDialogName, parent,
                       {.selector = kIdcSelector,
                        .sortedSelector = kIdcSortedSelector,
                        .createNew = kIdcCreateNew,
                        .recreate = kIdcRecreate,
                        .apply = kIdcApply,
                        .discard = kIdcDiscard}),
      m_pickers(DefaultPickers()) {
    SetTitle(Text(0));
    // Timer events are sent to this dialog. The timer does not run yet; StartPicture starts it
    // when there is something to animate.
    m_timer.SetOwner(this, kAnimationTimer);
}

// Defined here because the unique_ptr members can only be destroyed where the types they point to
// are complete.
CDlgW7EditMonster::~CDlgW7EditMonster() = default;

// The methods below call the pickers without testing them, so none may stay empty. The member
// pointers name the pickers to be checked against the defaults, and a picker added to Pickers has
// to be added to this list as well.
void CDlgW7EditMonster::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::entity, &Pickers::name,
                                   &Pickers::number, &Pickers::soundFile);
}

// Answers false while there is no game data, so callers need no check of their own.
bool CDlgW7EditMonster::Patch(int patch) const {
    return m_pData && m_pData->IsPatchApplied(patch);
}

wxSizer* CDlgW7EditMonster::CreateGeneralPart() {
    auto* part = new wxBoxSizer(wxVERTICAL);
    wxSizer* selectors = MakeRecordSelectorRow(this, kIdcSelector, kIdcSortedSelector, 170, 3);
    part->Add(selectors, 0, wxEXPAND | wxBOTTOM, 4);
    // The label counts from 1 while the element counts from 0. OnButton turns kIdcFirstNameButton
    // + n back into n with the same arithmetic.
    for (int n = 0; n < 4; ++n)
        Row(part, {MakeLabel(this, vl::FormatW(Text(1), n + 1)), MakeReadOnlyEdit(this, kNameIds[n], 150),
                   MakeSmallButton(this, kIdcFirstNameButton + n)});
    Row(part, {MakeLabel(this, Text(2)), MakeReadOnlyEdit(this, kIdcRecordId, 40), MakeLabel(this, Text(3)),
               MakeReadOnlyEdit(this, kIdcLevel, 40)});
    // The label has its own id (1841) because OnInitDialog replaces its text with the game's word
    // for hit points. The label with id 1110 in the next row gets the word for stamina in the same
    // way.
    Row(part, {MakeLabel(this, Text(4), 1841), MakeReadOnlyEdit(this, kIdcHitDice, 150),
               MakeSmallButton(this, kIdcHitDiceButton),
               MakeSmallButton(this, kIdcHitDiceHelp, SmallButtonRole::Help)});
    Row(part, {MakeLabel(this, Text(5), 1110), MakeReadOnlyEdit(this, kIdcSecondaryDice, 150),
               MakeSmallButton(this, kIdcSecondaryDiceButton)});
    Row(part, {MakeLabel(this, Text(6)), MakeReadOnlyEdit(this, kIdcQuantity, 150),
               MakeSmallButton(this, kIdcQuantityButton),
               MakeSmallButton(this, kIdcQuantityHelp, SmallButtonRole::Help)});
    Row(part, {MakeLabel(this, Text(7)), MakeReadOnlyEdit(this, kIdcExperience, 90),
               MakeSmallButton(this, kIdcExperienceButton)});
    Row(part, {MakeLabel(this, Text(8)), new wxChoice(this, kIdcType, wxDefaultPosition, wxSize(110, -1)),
               MakeLabel(this, Text(9)), new wxChoice(this, kIdcSex)});
    // The two labels carry ids so that OnInitDialog can hide them together with their controls for
    // W6.
    Row(part, {MakeLabel(this, Text(10), 1824),
               new wxChoice(this, kIdcAlliance, wxDefaultPosition, wxSize(120, -1)),
               MakeLabel(this, Text(11), 1828), MakeReadOnlyEdit(this, kIdcWanderNpc, 36),
               MakeSmallButton(this, kIdcWanderNpcButton)});
    auto* behaviours = new wxBoxSizer(wxHORIZONTAL);
    // The boxes are created without text since their labels differ between W6 and W7 and are set
    // in OnInitDialog. Bits count from 1, as SetFlag and HasFlag expect.
    for (int bit = 1; bit <= 4; ++bit)
        behaviours->Add(new wxCheckBox(this, BehaviourId(bit), wxString()), 0,
                        wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    behaviours->Add(MakeSmallButton(this, kIdcRogueHelp, SmallButtonRole::Help), 0, wxALIGN_CENTER_VERTICAL);
    part->Add(behaviours, 0, wxBOTTOM, 4);
    Row(part, {MakeLabel(this, Text(12)), MakeSmallButton(this, kIdcCompanionsHelp, SmallButtonRole::Help)});
    // The second companion's buttons and spin button are reached by adding 1 to the first one's
    // id, while kSpins and OnButton use their names. Each such pair of ids must therefore stay
    // consecutive. The chance edits are chosen by name and carry no such condition.
    for (int c = 0; c < 2; ++c)
        Row(part,
            {MakeLabel(this, vl::FormatW(Text(13), c + 1)), MakeReadOnlyEdit(this, kIdcCompanion1 + c, 120),
             MakeSmallButton(this, kIdcPickCompanion1 + c, SmallButtonRole::Pick),
             MakeSmallButton(this, kIdcOpenCompanion1 + c, SmallButtonRole::Open),
             MakeReadOnlyEdit(this, c == 0 ? kIdcCompanionChance1 : kIdcCompanionChance2, 40),
             MakeSpinButton(this, kIdcCompanionChance1Spin + c)});
    // The edit and the two buttons are usable only while the box is ticked; ShowNpc switches them.
    Row(part, {new wxCheckBox(this, kIdcNpc, Text(14)), MakeReadOnlyEdit(this, kIdcNpcIncident, 120),
               MakeSmallButton(this, kIdcPickNpcIncident, SmallButtonRole::Pick),
               MakeSmallButton(this, kIdcOpenNpcIncident, SmallButtonRole::Open)});
    return part;
}

wxSizer* CDlgW7EditMonster::CreateNumbersPart() {
    auto* part = new wxBoxSizer(wxVERTICAL);
    // Each number takes three cells (label, edit, spin button), so the six columns hold two
    // numbers side by side. The fourteen numbers added below fill 42 cells, which makes seven
    // lines.
    auto* grid = new wxFlexGridSizer(6, 3, 2);
    // A label id is needed only where the text is set later. With wxID_ANY wxWidgets chooses an id
    // itself.
    auto add = [&](const std::wstring& label, int edit, int spin, int labelId = wxID_ANY) {
        grid->Add(MakeLabel(this, label, labelId), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(MakeReadOnlyEdit(this, edit, 50), 0);
        grid->Add(MakeSpinButton(this, spin), 0, wxALIGN_CENTER_VERTICAL);
    };
    add(Text(15), kIdcInitiative, kIdcInitiativeSpin);
    add(Text(16), kIdcFleeChance, kIdcFleeChanceSpin);
    add(Text(17), kIdcAttacksPerRound, kIdcAttacksPerRoundSpin);
    add(Text(18), kIdcSwings, kIdcSwingsSpin);
    add(Text(19), kIdcEvasion, kIdcEvasionSpin);
    add(Text(20), kIdcHpRegen, kIdcHpRegenSpin);
    // The labels start empty and get ids 1789 to 1792. OnInitDialog fills them with the attribute
    // names from the game's text.
    for (int a = 0; a < kAttributes; ++a)
        add(L"", kIdcFirstAttribute + a, kIdcFirstAttributeSpin + a, 1789 + a);
    add(Text(21), kIdcSpellChance, kIdcSpellChanceSpin);
    add(Text(22), kIdcSpecialChance, kIdcSpecialChanceSpin);
    add(Text(23), kIdcPicture, kIdcPictureSpin);
    add(Text(24), kIdcSound, kIdcSoundSpin);
    part->Add(grid, 0, wxBOTTOM, 4);
    // Below the numbers: the picture preview beside the special attack and the loot.
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    lower->Add(CreatePicturePart(), 0, wxRIGHT, 6);
    auto* right = new wxBoxSizer(wxVERTICAL);
    Row(right, {new wxChoice(this, kIdcSpecialAttack, wxDefaultPosition, wxSize(170, -1)),
                MakeSmallButton(this, kIdcSpecialChanceHelp, SmallButtonRole::Help)});
    right->Add(new wxTextCtrl(this, kIdcSpecialText, "", wxDefaultPosition, wxSize(200, 44),
                              wxTE_READONLY | wxTE_MULTILINE),
               0, wxEXPAND | wxBOTTOM, 4);
    Row(right, {MakeLabel(this, Text(25)), MakeReadOnlyEdit(this, kIdcLootName, 120),
                MakeSmallButton(this, kIdcPickLoot, SmallButtonRole::Pick),
                MakeSmallButton(this, kIdcOpenLoot, SmallButtonRole::Open)});
    // The dialog is the parent window and destroys the list; the member is only a pointer for
    // reaching it.
    m_pLoot = new CListComboCtrl(this, kIdcLootEntries);
    m_pLoot->SetMinSize(wxSize(200, 60));
    right->Add(m_pLoot, 1, wxEXPAND);
    lower->Add(right, 1, wxEXPAND);
    part->Add(lower, 1, wxEXPAND);
    return part;
}

// Only builds the controls; ShowAttacks fills them. The damage and slays controls get their ids
// from DamageId and SlaysId, so use those functions instead of adding the slot number to a base
// id.
wxSizer* CDlgW7EditMonster::CreateAttacksPart() {
    // One row per attack.
    auto* grid = new wxFlexGridSizer(13, 2, 3);
    // Each pass must add exactly thirteen cells, one per column. One more or one fewer would push
    // the controls of the following attacks into the wrong columns.
    for (int j = 0; j < kAttacks; ++j) {
        grid->Add(MakeLabel(this, vl::FormatW(Text(26), j + 1)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(MakeReadOnlyEdit(this, kIdcFirstAttackText + j, 170), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(MakeSmallButton(this, kIdcFirstActionButton + j), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        grid->Add(MakeReadOnlyEdit(this, DamageId(j), 120), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(MakeSmallButton(this, kIdcFirstDamageButton + j), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        grid->Add(MakeReadOnlyEdit(this, kIdcFirstMiss + j, 40), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(MakeSpinButton(this, kIdcFirstMissSpin + j), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(MakeReadOnlyEdit(this, kIdcFirstMultiplier + j, 70), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxChoice(this, kIdcFirstRange + j), 0, wxALIGN_CENTER_VERTICAL);
        // Labels 1821 to 1823 have fixed ids so that OnInitDialog can hide them for W6.
        grid->Add(MakeLabel(this, Text(27), 1821 + j), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxChoice(this, SlaysId(j), wxDefaultPosition, wxSize(120, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxButton(this, kIdcFirstEffectsButton + j, Text(28)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new CEffectListBox(this, kIdcFirstEffects + j, wxSize(190, 34)), 1, wxEXPAND);
    }
    // Columns count from 0, so 12 is the last one, the effects list. It takes the extra width when
    // the dialog is widened.
    grid->AddGrowableCol(12, 1);
    return grid;
}

wxSizer* CDlgW7EditMonster::CreatePicturePart() {
    auto* part = new wxBoxSizer(wxVERTICAL);
    // Starts without a picture. ShowPictureState puts in the current frame, or hides the control
    // when there is none to show.
    m_pPreview = new wxStaticBitmap(this, kIdcPreview, wxBitmap());
    m_pPreview->SetMinSize(wxSize(100, 100));
    part->Add(m_pPreview, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 2);
    Row(part,
        {MakeSmallButton(this, kIdcPreviousFrame, L"<"), MakeSmallButton(this, kIdcStopAnimation, L"\u25A0"),
         MakeSmallButton(this, kIdcNextFrame, L">"), MakeSmallButton(this, kIdcPlayAnimation, L"\u25B6")});
    auto* show = new wxCheckBox(this, kIdcShowImage, Text(29));
    part->Add(show, 0, wxBOTTOM, 6);
    Row(part, {MakeLabel(this, Text(24)), MakeSmallButton(this, kIdcPlaySound, SmallButtonRole::Play)});
    part->Add(new wxButton(this, kIdcImportSound, Text(30)), 0, wxEXPAND | wxBOTTOM, 2);
    part->Add(new wxButton(this, kIdcExportSound, Text(31)), 0, wxEXPAND | wxBOTTOM, 6);
    // The indicators' item pictures come with the game (OnInitDialog).
    Row(part,
        {new wxStaticBitmap(this, kIdcSpellUsedIcon, wxBitmap()), MakeLabel(this, Text(32), kIdcSpellUsed)});
    Row(part, {new wxStaticBitmap(this, kIdcCompanionIcon, wxBitmap()),
               MakeLabel(this, Text(33), kIdcBuiltInCompanion)});
    return part;
}

// The lists are created without columns or rows. OnInitDialog adds the columns, and the fixed rows
// of the resistances and target parts, because these need the game's text.
wxSizer* CDlgW7EditMonster::CreateListsPart() {
    auto* part = new wxBoxSizer(wxVERTICAL);
    part->Add(MakeLabel(this, Text(34)), 0);
    m_pResistances = MakeList(this, kIdcResistances, 230, 120);
    part->Add(m_pResistances, 1, wxEXPAND | wxBOTTOM, 4);
    Row(part, {MakeLabel(this, Text(35)), MakeSmallButton(this, kIdcBodyPartsButton)});
    m_pBodyParts = MakeList(this, kIdcBodyParts, 200, 70);
    part->Add(m_pBodyParts, 0, wxEXPAND | wxBOTTOM, 4);
    Row(part,
        {MakeLabel(this, Text(36), kIdcArmorModifiersLabel), MakeSmallButton(this, kIdcArmorModifiersButton),
         MakeSmallButton(this, kIdcArmorModifiersHelp, SmallButtonRole::Help)});
    m_pArmorModifiers = MakeList(this, kIdcArmorModifiers, 200, 70);
    part->Add(m_pArmorModifiers, 0, wxEXPAND | wxBOTTOM, 4);
    Row(part, {MakeLabel(this, Text(37))});
    m_pTargetParts = MakeList(this, kIdcTargetParts, 200, 80);
    part->Add(m_pTargetParts, 0, wxEXPAND | wxBOTTOM, 4);
    Row(part, {new wxButton(this, kIdcSpells, Text(38))});
    m_pSpells = MakeList(this, kIdcSpellList, 200, 70);
    part->Add(m_pSpells, 0, wxEXPAND);
    return part;
}

// The part methods also set the member pointers to the lists and the preview, which OnInitDialog
// and the Show methods use without checking.
void CDlgW7EditMonster::CreateControls() {
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(CreateGeneralPart(), 0, wxRIGHT, 8);
    columns->Add(CreateNumbersPart(), 0, wxEXPAND | wxRIGHT, 8);
    columns->Add(CreateListsPart(), 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcCreateNew, Text(39)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcRecreate, Text(40)), 0, wxRIGHT, 12);
    buttons->Add(new wxButton(this, kIdcViewUsage, Text(41)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcViewUnused, Text(42)), 0, wxRIGHT, 4);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdcApply, Text(43)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcDiscard, Text(44)), 0, wxRIGHT, 12);
    buttons->Add(new wxButton(this, vl::kIdcCancel, Text(45)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(columns, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* attacksTitle = new wxBoxSizer(wxHORIZONTAL);
    attacksTitle->Add(MakeLabel(this, Text(46)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    attacksTitle->Add(MakeSmallButton(this, kIdcPoisonHelp, SmallButtonRole::Help), 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    // The closing bracket is a label of its own so that the help button can stand before it.
    attacksTitle->Add(MakeLabel(this, L")"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    attacksTitle->Add(MakeLabel(this, Text(47)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    attacksTitle->Add(MakeSmallButton(this, kIdcNegativeEffectsHelp, SmallButtonRole::Help), 0,
                      wxALIGN_CENTER_VERTICAL);
    sizer->Add(attacksTitle, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    sizer->Add(CreateAttacksPart(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);

    // Spin events travel up from the buttons to the dialog, so one handler serves them all and
    // finds the number by the button's id.
    Bind(wxEVT_SPIN_UP, &CDlgW7EditMonster::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW7EditMonster::OnSpinEvent, this);
    BindRowActivation();
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { AnimationTick(); }, kAnimationTimer);
}

// The order matters: first the controller, then labels, combos and list columns, and the record
// last, because showing a record selects entries and fills cells that must already exist.
bool CDlgW7EditMonster::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    // The controller is created only for W6 or W7 data with a text helper. The lambda captures the
    // data pointer and not the dialog, so the patch check depends on the game data staying alive.
    if (m_pData && m_pText && m_pData->IsW6W7())
        m_pEdit = std::make_unique<CMonsterEditController>(
            *m_pData, [data = m_pData](int patch) { return data->IsPatchApplied(patch); });
    // Leaves before anything below dereferences the controller. Apply and Discard are disabled
    // since there is nothing to save.
    if (!Editable()) {
        EnableApplyDiscard(this, m_nApplyId, m_nDiscardId, false);
        return true;
    }
    const bool w6 = m_pEdit->IsW6();
    // Part 1 of the title is for a game with the damage reduction patch, part 0 for one without.
    // RegisterHelpBalloons makes the same choice, so the label and its balloon carry the same
    // title.
    const int valueTitle = Patch(kPatchDamageReduction) ? 1 : 0;
    SetDlgItemTextStr(this, kIdcArmorModifiersLabel, LoadResStringPart(kIdsValueTitle, valueTitle) + L":");
    SetDlgItemTextStr(this, 1841, m_pText->GetWord(kWordHitPoints) + L":");
    SetDlgItemTextStr(this, 1110, m_pText->GetWord(kWordStamina) + L":");
    if (w6)
        for (int id : kW7Only)
            ShowDlgItem(this, id, false);
    // W6 sounds cannot be read, so there is nothing to import or export.
    for (int id : {kIdcImportSound, kIdcExportSound})
        ShowDlgItem(this, id, !w6);
    // The box takes its state from the animation model, so the two agree before the first picture
    // is loaded.
    if (auto* show = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowImage)))
        show->SetValue(m_animation.IsShown());
    // These are the labels that belong to controls only W7 uses: alliance, wandering NPC and the
    // three slays choices.
    for (int id : {1824, 1828, 1821, 1822, 1823})
        ShowDlgItem(this, id, !w6);
    for (int bit = 1; bit <= 4; ++bit) {
        // Chooses the part of the resource that names this box. In W6 bits 1 to 3 take parts 3 to
        // 5, and bit 4 gets -1, which means no label. In W7 bits 1 to 3 take parts 0 to 2, and bit
        // 4 takes part 6.
        const int part = w6 ? (bit <= 3 ? bit + 2 : -1) : (bit <= 3 ? bit - 1 : 6);
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(BehaviourId(bit))); box && part >= 0)
            box->SetLabel(LoadResStringPart(kIdsBehaviours, part));
    }
    for (int a = 0; a < kAttributes; ++a)
        SetDlgItemTextStr(this, 1789 + a, m_pText->GetAttributeName(kAttributeNames[a]) + L":");

    // The indicators show the item pictures the game's spell and monster windows carry.
    const GameConstantSet& constants = GameConstantsFor(m_pEdit->Game());
    for (auto [id, picture] : {std::pair{int(kIdcSpellUsedIcon), constants.spellIconPicture},
                               std::pair{int(kIdcCompanionIcon), constants.monsterIconPicture}})
        if (auto* icon = dynamic_cast<wxStaticBitmap*>(FindWindow(id)))
            icon->SetBitmap(GetItemIconOrRandom(picture, w6));
    // The combos must be filled before the record is loaded, as ShowChoices and ShowAttacks can
    // only select entries that are already there.
    FillMonsterTypeCombo(this, kIdcType, *m_pText, false);
    FillFactionCombo(this, kIdcAlliance, *m_pText, -1);
    FillSexCombo(this, kIdcSex, *m_pText);
    FillSpecialAttackCombo(this, kIdcSpecialAttack, *m_pText);
    for (int j = 0; j < kAttacks; ++j) {
        FillAttackRangeCombo(this, kIdcFirstRange + j, *m_pText);
        if (!w6)
            FillMonsterTypeCombo(this, SlaysId(j), *m_pText, true);
    }
    const std::pair<CExtListCtrl*, std::wstring> lists[] = {{m_pResistances, Text(48)},
                                                            {m_pArmorModifiers, Text(49)},
                                                            {m_pTargetParts, Text(50)},
                                                            {m_pSpells, Text(51)},
                                                            {m_pBodyParts, Text(50)}};
    // Each list gets a name column and a value column. The value column is headed by a percent
    // sign for resistances and body parts and by Text(52) for the others.
    for (const auto& [list, title] : lists) {
        list->InsertColumn(0, title, wxALIGN_LEFT, 150);
        list->InsertColumn(1, list == m_pResistances || list == m_pBodyParts ? L"%" : Text(52), wxALIGN_RIGHT,
                           60);
    }
    // The name column is narrowed to leave room for the third column added below: 110 + 60 + 50
    // gives 220, close to the 210 of the other lists.
    m_pBodyParts->SetColumnWidth(0, 110);
    // Without realm pictures the spell list has no image list, and ShowSpells then gives its rows
    // the image index -1.
    if (CImageList* realms = GetSpellRealmImageList())
        m_pSpells->SetImageList(realms->Get());
    m_pBodyParts->InsertColumn(2, Text(53), wxALIGN_RIGHT, 50);
    // These rows are inserted once and stay. ShowResistances only rewrites the second column, and
    // ActivateRow uses the row number as the resistance, so the list must keep this order.
    for (int r = 0; r < kResistanceCount; ++r)
        m_pResistances->InsertItem(r, m_pText->GetResistanceName(r));
    for (int p = 0; p < kTargetParts; ++p)
        m_pTargetParts->InsertItem(p, m_pText->GetCharacterBodyPartName(p));
    m_pLoot->InsertColumn(0, Text(54));
    m_pLoot->InsertColumn(1, Text(52));

    RegisterHelpBalloons();
    FillSelectors();
    // A record number past the end of this game's list falls back to the first record. With 400
    // records, 399 is kept and 400 becomes 0.
    if (m_nRecord >= m_pEdit->GetCount())
        m_nRecord = 0;
    LoadRecord(true);
    // Measured last because the new label texts and the hidden W7 controls change the space the
    // layout needs.
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

// Must run after the texts of the behaviour boxes are set, because the rogue balloon takes its
// title from its box.
void CDlgW7EditMonster::RegisterHelpBalloons() {
    m_pTips = std::make_unique<CToolTipCtrlExt>();
    m_pTips->HookWindow(this, 0);
    const bool reduction = Patch(kPatchDamageReduction);
    std::wstring valueText = LoadResStringPart(kIdsValueHelp, reduction ? 1 : 0);
    // With the patch the balloon shows only help part 1. Without it the text is made of part 0, a
    // note that names the patch, and then part 1 as the description of what the patch would
    // change.
    if (!reduction)
        valueText +=
            L"\n\n" +
            vl::FormatW(LoadResString(kIdsDamageReductionPatch), GetPatchName(kPatchDamageReduction)) +
            L"\n\n" + LoadResStringPart(kIdsValueHelp, 1);
    // The last member is the time passed on to AddHelpTip; the longer texts get 30 seconds instead
    // of 15.
    const struct {
        int id;
        std::wstring title, text;
        int milliseconds;
    } balloons[] = {
        {kIdcQuantityHelp, LoadResString(kIdsQuantity), LoadResString(kIdsQuantityHelp), 15000},
        {kIdcHitDiceHelp, m_pText->GetWord(kWordHitPoints), LoadResString(kIdsHitDiceHelp), 15000},
        {kIdcArmorModifiersHelp, LoadResStringPart(kIdsValueTitle, reduction ? 1 : 0), valueText, 30000},
        {kIdcSpecialChanceHelp, LoadResString(kIdsChance), LoadResString(kIdsSpecialChanceHelp), 15000},
        {kIdcCompanionsHelp, LoadResStringPart(kIdsCompanions, 0), LoadResStringPart(kIdsCompanions, 1),
         30000},
        {kIdcNegativeEffectsHelp, LoadResString(kIdsNegativeEffects), BuildConditionsHelpText(*m_pText),
         30000},
    };
    for (const auto& balloon : balloons)
        m_pTips->AddHelpTip(this, balloon.id, balloon.title, balloon.text, balloon.milliseconds);
    m_pTips->AddHelpTip(this, kIdcPoisonHelp, m_pText->GetWeaponEffectName(2), LoadResString(kIdsHelpPoison),
                        15000);
    // The rogue features, as the game programs describe them (W7 only, where the rogue box exists).
    if (const W7GameTables* tables = m_pData->GetGameTables(); tables && !m_pEdit->IsW6()) {
        // The class name is used twice in the help text, and so is each feature name. The nine
        // arguments must follow the order of the placeholders in kIdsRogueHelp, so a changed text
        // needs a matching change here.
        const std::wstring rogue = m_pText->GetClassName(kRogueMonsterType);
        const std::wstring text = vl::FormatW(
            LoadResString(kIdsRogueHelp), GetClassFeatureName(kRogueFeatureA),
            GetClassFeatureName(kRogueFeatureB), rogue, rogue, GetClassFeatureName(kRogueFeatureA),
            GetClassFeatureText(*tables, kRogueFeatureA, kCurrentDivisor),
            GetClassFeatureName(kRogueFeatureB),
            GetClassFeatureText(*tables, kRogueFeatureB, kCurrentDivisor), GetPatchName(kPatchRogueFeatures));
        m_pTips->AddHelpTip(this, kIdcRogueHelp, GetDlgItemTextStr(this, BehaviourId(4)), text, 20000);
    }
}

// The timer is stopped first so that no tick reaches a window being torn down. The balloons are
// hooked to this window and are released while it still exists.
void CDlgW7EditMonster::OnDestroy() {
    m_timer.Stop();
    m_pTips.reset();
    CDlgSimpleEditor::OnDestroy();
}

// ---- the picture preview ----

void CDlgW7EditMonster::ReloadPicture() {
    // The old frames are dropped with the timer stopped; StartPicture starts it again only if the
    // model says so.
    m_timer.Stop();
    m_frames.clear();
    // Frames are read only while the picture is shown. When it is hidden the list stays empty, and
    // the handler of kIdcShowImage uses that zero count to see that it must load them later. A
    // picture number of 0 or less has no frames.
    if (m_animation.IsShown()) {
        const int picture = m_pEdit->GetNumber(MonsterNumber::Picture);
        if (picture > 0)
            m_frames = CW7PictureSource(*m_pData).MonsterFrames(picture, kPictureBackground);
    }
    // The model must know the new frame count before StartPicture asks it whether the animation
    // runs.
    m_animation.SetFrames(int(m_frames.size()));
    StartPicture();
}

// Brings the timer in line with the model and redraws the preview. Being set to animate and
// actually running are separate questions, and only Runs decides about the timer.
void CDlgW7EditMonster::StartPicture() {
    if (m_animation.IsAnimating())
        m_animation.Play();
    if (m_animation.Runs())
        m_timer.Start(kAnimationMilliseconds);
    else
        m_timer.Stop();
    ShowPictureState();
}

// Puts the model's state on the screen without changing it, so it can be called after any step,
// start or stop.
void CDlgW7EditMonster::ShowPictureState() {
    const PictureButtons buttons = m_animation.Buttons();
    // The focus moves on before its button is disabled. The ids in the order of PictureControl:
    const int ids[] = {kIdcStopAnimation, kIdcPlayAnimation, kIdcPreviousFrame, kIdcNextFrame, kIdcShowImage};
    const wxWindow* focus = wxWindow::FindFocus();
    // The position in ids is converted to a PictureControl and the answer is used as a position
    // again, so both must keep the same order. If the focus is on none of the five controls, it
    // stays where it is.
    for (int c = 0; focus && c < 5; ++c)
        if (focus == FindWindow(ids[c])) {
            wxWindow* target = FindWindow(ids[int(m_animation.FocusAfterUpdate(PictureControl(c)))]);
            if (target && target != focus)
                target->SetFocus();
        }
    EnableDlgItem(this, kIdcStopAnimation, buttons.stop);
    EnableDlgItem(this, kIdcPlayAnimation, buttons.play);
    EnableDlgItem(this, kIdcPreviousFrame, buttons.previous);
    EnableDlgItem(this, kIdcNextFrame, buttons.next);
    // The frame number is checked against the bitmaps actually loaded, so an empty list is never
    // indexed: frame 0 of 0 frames gives false, and the preview is hidden.
    const bool view = buttons.view && m_animation.Frame() < int(m_frames.size());
    m_pPreview->SetBitmap(view ? m_frames[std::size_t(m_animation.Frame())] : wxBitmap());
    m_pPreview->Show(view);
}

// A tick can already be waiting in the event queue when the animation is stopped. It is ignored
// here so that the picture does not move once more.
void CDlgW7EditMonster::AnimationTick() {
    if (!m_animation.Runs())
        return;
    m_animation.Step(1);
    ShowPictureState();
}

// Called on loading a record and not after single edits. Each icon is shown or hidden together
// with its label.
void CDlgW7EditMonster::ShowIndicators() {
    const bool spell = m_pEdit->IsSummonedBySpell();
    const bool companion = m_pEdit->IsBuiltInCompanion();
    for (int id : {kIdcSpellUsedIcon, kIdcSpellUsed})
        ShowDlgItem(this, id, spell);
    for (int id : {kIdcCompanionIcon, kIdcBuiltInCompanion})
        ShowDlgItem(this, id, companion);
}

// ---- sounds ----

void CDlgW7EditMonster::PlaySound() {
    // Uses the number in the working copy, so a newly chosen sound can be heard before it is
    // applied.
    PlayGameSound(*m_pData, m_pEdit->GetNumber(MonsterNumber::Sound));
}

// Works on the game's sound with the number now in the working copy and leaves the record itself
// alone. There is therefore no Touch, and Discard does not undo an import.
void CDlgW7EditMonster::ImportSound() {
    const std::wstring file = m_pickers.soundFile(this, false);
    if (file.empty())
        return;
    std::wstring warning, error;
    if (!ImportWavToSound(GetGameMediaKind(*m_pData), vl::WidePath(m_pData->GetGamePath()),
                          m_pEdit->GetNumber(MonsterNumber::Sound), vl::WidePath(file), &warning, &error)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsW7EditMonsterCopyFailed), file),
                           vl::kMbOk | vl::kMbIconError);
        return;
    }
    // A successful import can still carry a warning, which is then shown in place of the plain
    // success message.
    vl::ShowMessageBox(warning.empty() ? LoadResString(kIdsCopied) : warning,
                       vl::kMbOk | vl::kMbIconInformation);
}

void CDlgW7EditMonster::ExportSound() {
    const std::wstring file = m_pickers.soundFile(this, true);
    if (file.empty())
        return;
    std::wstring error;
    const std::filesystem::path source =
        GetSoundWavFile(GetGameMediaKind(*m_pData), vl::WidePath(m_pData->GetGamePath()),
                        m_pEdit->GetNumber(MonsterNumber::Sound), &error);
    // An empty path means there is no WAV to copy. The reason is shown if one was given; otherwise
    // the export ends silently.
    if (source.empty()) {
        if (!error.empty())
            vl::ShowMessageBox(error, vl::kMbOk | vl::kMbIconError);
        return;
    }
    // Written whole or not at all: a failed copy never leaves a cut file in place of the user's own.
    std::vector<std::uint8_t> sound;
    // The sound is read completely before the target is opened for writing, and a failed read
    // skips the write altogether. The error text then comes from whichever step failed.
    if (!vl::ReadWholeFile(source, sound, &error) ||
        !vl::WriteFileAtomic(vl::WidePath(file), sound.data(), sound.size(), &error)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsW7EditMonsterCopyFailed), file) + L"\n" + error,
                           vl::kMbOk | vl::kMbIconError);
        return;
    }
    vl::ShowMessageBox(LoadResString(kIdsCopied), vl::kMbOk | vl::kMbIconInformation);
}

// ---- showing the record ----

void CDlgW7EditMonster::ShowEvasion() {
    SetDlgItemTextStr(this, kIdcEvasion, m_pEdit->EvasionText());
    if (auto* edit = FindWindow(kIdcEvasion)) {
        // A negative sign is drawn green, a positive one red, and zero in the system's normal text
        // colour.
        const int sign = m_pEdit->EvasionSign();
        edit->SetForegroundColour(sign < 0   ? wxColour(0, 120, 0)
                                  : sign > 0 ? wxColour(200, 0, 0)
                                             : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        // A changed colour needs a repaint of its own, since the text may be the same as before.
        edit->Refresh();
    }
}

// Redraws all plain numbers whichever of them changed. Miss chances and the special attack chance
// are drawn by ShowAttacks and ShowSpecialAttack instead, which is why Spin calls those as well.
void CDlgW7EditMonster::ShowNumbers() {
    const CMonsterEditController& e = *m_pEdit;
    SetDlgItemTextStr(this, kIdcInitiative, std::to_wstring(e.GetNumber(MonsterNumber::Initiative)));
    SetDlgItemTextStr(this, kIdcFleeChance, vl::FormatW(L"%i%%", e.GetNumber(MonsterNumber::FleeChance)));
    SetDlgItemTextStr(this, kIdcAttacksPerRound,
                      std::to_wstring(e.GetNumber(MonsterNumber::AttacksPerRound)));
    SetDlgItemTextStr(this, kIdcSwings, GetMonsterSwingsText(e.Game(), e.GetWorkingCopy().data()));
    SetDlgItemTextStr(this, kIdcHpRegen, std::to_wstring(e.GetNumber(MonsterNumber::HpRegen)));
    for (int a = 0; a < kAttributes; ++a)
        SetDlgItemTextStr(this, kIdcFirstAttribute + a,
                          std::to_wstring(e.GetNumber(MonsterNumber::Attribute, a)));
    // The two edits are selected by name because their ids are not assumed to be neighbours.
    for (int c = 0; c < 2; ++c)
        SetDlgItemTextStr(this, c == 0 ? kIdcCompanionChance1 : kIdcCompanionChance2,
                          CMonsterEditController::ChanceText(e.GetNumber(MonsterNumber::CompanionChance, c)));
    SetDlgItemTextStr(this, kIdcSpellChance,
                      CMonsterEditController::ChanceText(e.GetNumber(MonsterNumber::SpellChance)));
    SetDlgItemTextStr(this, kIdcExperience,
                      CMonsterEditController::GroupedNumber(e.GetNumber(MonsterNumber::Experience)));
    SetDlgItemTextStr(this, kIdcPicture, std::to_wstring(e.GetNumber(MonsterNumber::Picture)));
    SetDlgItemTextStr(this, kIdcSound, std::to_wstring(e.GetNumber(MonsterNumber::Sound)));
    SetDlgItemTextStr(this, kIdcWanderNpc, e.WanderNpcText());
    ShowEvasion();
    ShowSpinButtons();
}

// The level is redrawn along with the dice, so it is up to date after every dice edit.
void CDlgW7EditMonster::ShowDice() {
    auto text = [](const DiceValue& dice) { return FormatDice(dice, false); };
    SetDlgItemTextStr(this, kIdcHitDice, text(m_pEdit->GetDice(W7Monster::kHitDice)));
    SetDlgItemTextStr(this, kIdcSecondaryDice, text(m_pEdit->GetDice(W7Monster::kSecondaryDice)));
    SetDlgItemTextStr(this, kIdcQuantity, text(m_pEdit->GetDice(W7Monster::kGroupSize)));
    SetDlgItemTextStr(this, kIdcLevel, std::to_wstring(m_pEdit->GetLevel()));
}

void CDlgW7EditMonster::ShowChoices() {
    const W7RecordRef ref = m_pEdit->Ref();
    if (auto* type = dynamic_cast<wxChoice*>(FindWindow(kIdcType)))
        type->SetSelection(FindComboItemByData(this, kIdcType, ref.Get(W7Monster::kType)));
    // A stored value beyond the last entry selects the last one: with three entries, 7 becomes 2.
    // Only the display is limited; the record keeps its value.
    if (auto* sex = dynamic_cast<wxChoice*>(FindWindow(kIdcSex)))
        sex->SetSelection(std::min(ref.Get(W7Monster::kSex), int(sex->GetCount()) - 1));
    if (!m_pEdit->IsW6())
        if (auto* alliance = dynamic_cast<wxChoice*>(FindWindow(kIdcAlliance)))
            alliance->SetSelection(FindComboItemByData(this, kIdcAlliance, ref.Get(W7Monster::kAlliance)));
    for (int bit = 1; bit <= 3; ++bit)
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(BehaviourId(bit))))
            box->SetValue(m_pEdit->HasFlag(bit));
    // The rogue box has its own rule for being ticked and for being usable. Because it is
    // refreshed here, OnChoice calls this method after the monster type changes.
    if (auto* rogue = dynamic_cast<wxCheckBox*>(FindWindow(BehaviourId(4)))) {
        rogue->SetValue(m_pEdit->IsRogueChecked());
        rogue->Enable(m_pEdit->IsRogueEnabled());
    }
}

void CDlgW7EditMonster::ShowCompanions() {
    for (int c = 0; c < 2; ++c) {
        const int monster = m_pEdit->Ref().Get(W7Monster::kCompanions, c);
        // A chance of zero means the slot is unused. Its text is then left blank although a
        // monster number is still stored, and raising the chance brings the name back. A used slot
        // reads, for example, "Rat {id 12}".
        const bool used = m_pEdit->GetNumber(MonsterNumber::CompanionChance, c) != 0;
        SetDlgItemTextStr(
            this, kIdcCompanion1 + c,
            used ? vl::FormatW(L"%ls {id %i}", m_pEdit->StoredNameOf(monster, 1).c_str(), monster)
                 : std::wstring());
    }
}

void CDlgW7EditMonster::ShowAttacks() {
    const GameKind game = m_pEdit->Game();
    const std::uint8_t* record = m_pEdit->GetWorkingCopy().data();
    for (int j = 0; j < kAttacks; ++j) {
        // The text functions count attacks from 1, while Sub and the control ids count from 0. The
        // last attack is position 3 but slot 2.
        const int position = j + 1;
        const bool used = MonsterHasAttack(game, record, position);
        SetDlgItemTextStr(this, kIdcFirstAttackText + j,
                          GetMonsterAttackText(game, record, position, false, -1));
        SetDlgItemTextStr(this, DamageId(j), GetMonsterAttackDamageText(game, record, position));
        SetDlgItemTextStr(this, kIdcFirstMiss + j, GetMonsterAttackMissChanceText(game, record, position));
        SetDlgItemTextStr(this, kIdcFirstMultiplier + j,
                          GetMonsterAttackMultiplierText(game, record, position));
        if (auto* range = dynamic_cast<wxChoice*>(FindWindow(kIdcFirstRange + j)))
            range->SetSelection(GetMonsterAttackRangeEntry(game, record, position));
        const W7RecordRef slot = m_pEdit->Ref().Sub(W7Monster::kAttacks, j);
        if (!m_pEdit->IsW6())
            if (auto* slays = dynamic_cast<wxChoice*>(FindWindow(SlaysId(j))))
                slays->SetSelection(FindComboItemByData(this, SlaysId(j), slot.Get(W7MonsterAttack::kSlays)));
        if (auto* effects = dynamic_cast<CEffectListBox*>(FindWindow(kIdcFirstEffects + j))) {
            // One row per effect the attack inflicts, drawn with its icon; drain details follow the
            // monster's drain kind and level.
            ItemEffects chances{{}, slot.Get(W7MonsterAttack::kPoisonStrength)};
            // All eight chances are collected first because BuildEffectRow receives the whole set
            // together with the index of the effect it should describe.
            for (int e = 0; e < 8; ++e)
                chances.chances.push_back(slot.Get(W7MonsterAttack::kEffects, e));
            // Kept in a local variable because its address is passed to BuildEffectRow on every
            // pass of the loop below.
            const int drainKind = m_pEdit->Ref().Get(W7Monster::kDrainKind);
            std::vector<EffectRow> rows;
            // For an unused attack the loop does not run at all. SetRows is still called with the
            // empty list, which clears the effects of the record shown before.
            for (int e = 0; used && e < 8; ++e) {
                EffectRow row = BuildEffectRow(*m_pText, game, m_pData->IsPatchApplied(23), e, chances,
                                               &drainKind, m_pEdit->GetLevel());
                if (!row.text.empty())
                    rows.push_back(std::move(row));
            }
            effects->SetRows(std::move(rows));
        }
    }
}

void CDlgW7EditMonster::ShowSpells() {
    m_pSpells->DeleteAllItems();
    int row = 0;
    for (const MonsterSpellChance& spell :
         GetMonsterSpellListRows(m_pEdit->Game(), m_pEdit->GetWorkingCopy().data())) {
        m_pSpells->InsertItem(row, m_pText->GetSpellName(spell.spell),
                              m_pSpells->GetImageList() ? GetSpellRealmImageIndex(*m_pData, spell.spell)
                                                        : -1);
        m_pSpells->SetItemText(row, 1, vl::FormatW(L"%i%%", spell.chance));
        // The spell number is stored with the row, so ActivateRow can open the right spell without
        // relying on the row's position.
        m_pSpells->SetItemData(row, spell.spell);
        ++row;
    }
}

void CDlgW7EditMonster::ShowSpecialAttack() {
    const GameKind game = m_pEdit->Game();
    const std::uint8_t* record = m_pEdit->GetWorkingCopy().data();
    // As with the sex, a stored value past the last entry selects the last one without changing
    // the record.
    if (auto* special = dynamic_cast<wxChoice*>(FindWindow(kIdcSpecialAttack)))
        special->SetSelection(
            std::min(m_pEdit->Ref().Get(W7Monster::kSpecialAttack), int(special->GetCount()) - 1));
    SetDlgItemTextStr(this, kIdcSpecialChance, GetMonsterSpecialAttackChanceText(game, record));
    SetDlgItemTextStr(this, kIdcSpecialText, GetMonsterSpecialAttackText(game, record));
}

void CDlgW7EditMonster::ShowBodyParts() {
    // The number of rows depends on the record, so the list is rebuilt each time instead of having
    // its cells rewritten.
    m_pBodyParts->DeleteAllItems();
    int row = 0;
    for (const MonsterBodyPartRow& part :
         GetMonsterBodyPartRows(m_pEdit->Game(), m_pEdit->GetWorkingCopy().data())) {
        m_pBodyParts->InsertItem(row, part.name);
        m_pBodyParts->SetItemText(row, 1, vl::FormatW(L"%i%%", part.chance));
        // The sign is always printed: 3 appears as +3, -2 as -2 and 0 as +0.
        m_pBodyParts->SetItemText(row, 2, vl::FormatW(L"%+i", part.modifier));
        ++row;
    }
}

void CDlgW7EditMonster::ShowArmorModifiers() {
    m_pArmorModifiers->DeleteAllItems();
    int row = 0;
    // The values come as finished text, so they go into the list without formatting.
    for (const auto& [name, value] :
         GetMonsterAttackModeModifierRows(m_pEdit->Game(), m_pEdit->GetWorkingCopy().data())) {
        m_pArmorModifiers->InsertItem(row, name);
        m_pArmorModifiers->SetItemText(row, 1, value);
        ++row;
    }
}

void CDlgW7EditMonster::ShowResistances() {
    // The rows already exist, so only their second column is rewritten.
    for (int r = 0; r < kResistanceCount; ++r)
        m_pResistances->SetItemText(
            r, 1, GetMonsterResistanceText(m_pEdit->Game(), m_pEdit->GetWorkingCopy().data(), r));
}

void CDlgW7EditMonster::ShowTargetParts() {
    for (int p = 0; p < kTargetParts; ++p)
        m_pTargetParts->SetItemText(
            p, 1, vl::FormatW(L"%i%%", m_pEdit->GetNumber(MonsterNumber::TargetPartChance, p)));
}

void CDlgW7EditMonster::ShowNpc() {
    // For a monster that is no NPC the incident number is not looked up. The name is blank and the
    // edit and both buttons are disabled, even if a number is stored.
    const bool npc = m_pEdit->IsNpc();
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcNpc)))
        box->SetValue(npc);
    SetDlgItemTextStr(this, kIdcNpcIncident,
                      npc ? GetEntityName(m_pEdit->Ref().Get(W7Monster::kNpcIncident), EntityKind(kEntityNpc))
                          : std::wstring());
    for (int id : {kIdcNpcIncident, kIdcPickNpcIncident, kIdcOpenNpcIncident})
        EnableDlgItem(this, id, npc);
}

void CDlgW7EditMonster::ShowLoot() {
    ShowRecordLoot(this, kIdcLootName, *m_pData, m_pText, *m_pLoot, m_pEdit->Ref().Get(W7Monster::kLoot));
}

// Runs after the working copy has been replaced. A new Show method has to be added to this list,
// or its controls would keep the values of the previous record.
void CDlgW7EditMonster::ShowLoadedRecord() {
    for (int n = 0; n < 4; ++n)
        SetDlgItemTextStr(this, kNameIds[n], m_pEdit->DisplayName(n));
    ShowChoices();
    ShowDice();
    ShowNumbers();
    ShowCompanions();
    ShowAttacks();
    ShowSpells();
    ShowSpecialAttack();
    ShowBodyParts();
    ShowArmorModifiers();
    ShowResistances();
    ShowTargetParts();
    ShowNpc();
    ShowLoot();
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    ShowIndicators();
    ReloadPicture();
}

void CDlgW7EditMonster::OnApplyRefused() {
    // Zero means that the sum was not the reason for the refusal, and no message is shown here.
    if (m_pEdit->GetBadTargetSum() != 0)
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsTargetSum), m_pEdit->GetBadTargetSum()),
                           vl::kMbOk | vl::kMbIconInformation);
}

// ---- commands ----

void CDlgW7EditMonster::Spin(int spinId, bool up) {
    // Without a controller or a loaded record there is no number to change, so early clicks are
    // dropped.
    if (!Editable() || !m_bLoaded)
        return;
    for (const SpinNumber& spin : kSpins)
        if (spin.spin == spinId) {
            // A false result means that the number did not change, so nothing is redrawn and Touch
            // is not called.
            if (!m_pEdit->Spin(spin.number, up, spin.element))
                return;
            ShowNumbers();
            // Some numbers also appear in, or decide the content of, groups that ShowNumbers does
            // not draw. Changing a companion's chance from 0, for instance, also brings back that
            // companion's name.
            if (spin.number == MonsterNumber::MissChance)
                ShowAttacks();
            if (spin.number == MonsterNumber::SpellChance)
                ShowSpells();
            if (spin.number == MonsterNumber::SpecialAttackChance)
                ShowSpecialAttack();
            if (spin.number == MonsterNumber::CompanionChance)
                ShowCompanions();
            if (spin.number == MonsterNumber::Picture)
                ReloadPicture();
            Touch();
            return;
        }
}

void CDlgW7EditMonster::OnSpinEvent(wxSpinEvent& event) {
    // Only the direction is taken from the event. The value comes from the working copy, so the
    // button's own position is not read.
    Spin(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP);
}

// Each spin button spans its number's range and stands at its value, so both arrows work up to the ends.
void CDlgW7EditMonster::ShowSpinButtons() {
    for (const SpinNumber& spin : kSpins) {
        // The range belongs to the number and not to the element, so the four attributes share one
        // range, as do the three miss chances.
        const auto limit = m_pEdit->GetLimit(spin.number);
        SetSpinButton(this, spin.spin, limit.low, limit.high, m_pEdit->GetNumber(spin.number, spin.element));
    }
}

// Serves the experience, the wandering NPC, the resistances and the target parts. It redraws all
// the places where one of these may be shown instead of finding out which one was edited.
void CDlgW7EditMonster::EditNumber(MonsterNumber number, int element) {
    int value = m_pEdit->GetNumber(number, element);
    const MonsterLimit limit = m_pEdit->GetLimit(number);
    // The picker works on a local copy, so cancelling leaves the record as it was.
    if (!m_pickers.number(this, value, limit.low, limit.high))
        return;
    m_pEdit->SetNumber(number, value, element);
    ShowNumbers();
    ShowResistances();
    ShowTargetParts();
    Touch();
}

// The picker edits the name as returned by GetName, while the edit shows what DisplayName makes of
// it, so the control is filled from the controller again and not from the picked string.
void CDlgW7EditMonster::Rename(int element) {
    std::string name = m_pEdit->GetName(element);
    if (!m_pickers.name(this, name, kNameLength))
        return;
    m_pEdit->SetName(element, name);
    SetDlgItemTextStr(this, kNameIds[element], m_pEdit->DisplayName(element));
    Touch();
}

// Takes the field as a parameter so that hit dice, secondary dice and group size share one path.
void CDlgW7EditMonster::EditDice(const W7Field& field) {
    DiceValue dice = m_pEdit->GetDice(field);
    if (!EditDieRoll(this, dice))
        return;
    m_pEdit->SetDice(field, dice);
    ShowDice();
    Touch();
}

void CDlgW7EditMonster::EditAttackDamage(int attack) {
    W7RecordRef slot = m_pEdit->Ref().Sub(W7Monster::kAttacks, attack);
    DiceValue dice = slot.GetDice(W7MonsterAttack::kDamage);
    if (!EditDieRoll(this, dice))
        return;
    slot.SetDice(W7MonsterAttack::kDamage, dice);
    // The slot refers directly to bytes of the working copy and was written without the
    // controller, which must therefore be told of the change. EditDice has no such call because it
    // goes through the controller's own SetDice.
    m_pEdit->MarkModified();
    ShowAttacks();
    Touch();
}

void CDlgW7EditMonster::EditAttackAction(int attack) {
    CDlgModifyMonsterAttackAction dialog(this);
    dialog.SetTextHelper(m_pText);
    dialog.SetGame(m_pEdit->Game(), m_pEdit->GetWorkingCopy().size());
    // The dialog gets a pointer into the working copy, so the copy must not be replaced while the
    // dialog is open. The attack counts from 0 here.
    dialog.SetAttackAction(m_pEdit->RecordBytes(), attack);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    ShowAttacks();
    Touch();
}

void CDlgW7EditMonster::EditAttackEffects(int attack) {
    W7RecordRef slot = m_pEdit->Ref().Sub(W7Monster::kAttacks, attack);
    CDlgModifyAttackEffects dialog(this);
    // The effects and the poison strength belong to this attack, but the drain kind belongs to the
    // whole monster. Changing it here affects the other attacks too, which is one reason why all
    // three are redrawn afterwards.
    dialog.SetData(slot.Bytes(W7MonsterAttack::kEffects), slot.Bytes(W7MonsterAttack::kPoisonStrength),
                   m_pEdit->Ref().Bytes(W7Monster::kDrainKind), false);
    dialog.SetTextHelper(m_pText);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    ShowAttacks();
    Touch();
}

void CDlgW7EditMonster::EditBodyParts() {
    CDlgModifyMonsterBodyPartsAC dialog(this);
    dialog.SetTextHelper(m_pText);
    dialog.SetGame(m_pEdit->Game(), m_pEdit->GetWorkingCopy().size());
    // The dialog works on the record bytes directly, so MarkModified has to follow once it is
    // accepted.
    dialog.m_pMonster = m_pEdit->RecordBytes();
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    ShowBodyParts();
    Touch();
}

void CDlgW7EditMonster::EditArmorModifiers() {
    CDlgW7ModifyMonsterDmgReduction dialog(this);
    dialog.SetTextHelper(m_pText);
    dialog.SetDamageReduction(Patch(kPatchDamageReduction));
    // The modifiers can be negative, so their bytes are passed as signed values. The count comes
    // from the constants of the current game and limits how many bytes the dialog handles.
    dialog.SetTarget(reinterpret_cast<std::int8_t*>(m_pEdit->Ref().Bytes(W7Monster::kArmorModifiers)),
                     GameConstantsFor(m_pEdit->Game()).attackModeCount);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_pEdit->MarkModified();
    ShowArmorModifiers();
    Touch();
}

void CDlgW7EditMonster::EditSpells() {
    CDlgModifyMonsterSpells dialog(this);
    dialog.SetTextHelper(m_pText);
    dialog.m_pSpells = m_pEdit->Ref().Bytes(W7Monster::kSpells);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    // The spell bytes were reached through a bare pointer, so the controller is informed before
    // the list is rebuilt.
    m_pEdit->MarkModified();
    ShowSpells();
    Touch();
}

void CDlgW7EditMonster::PickCompanion(int companion) {
    int monster = m_pEdit->Ref().Get(W7Monster::kCompanions, companion);
    // The picker starts at the stored monster. A negative number is refused even if the picker was
    // accepted, so it never reaches the record.
    if (!m_pickers.entity(this, EntityKind(kEntityMonster), monster, false) || monster < 0)
        return;
    m_pEdit->SetCompanion(companion, monster);
    ShowCompanions();
    Touch();
}

void CDlgW7EditMonster::PickLoot() {
    int loot = m_pEdit->Ref().Get(W7Monster::kLoot);
    if (!m_pickers.entity(this, EntityKind(kEntityLoot), loot, false) || loot < 0)
        return;
    // Reached only with a loot number of 0 or more, as cancelling and negative results have
    // already returned.
    m_pEdit->SetLoot(loot);
    ShowLoot();
    Touch();
}

void CDlgW7EditMonster::PickNpcIncident() {
    int incident = m_pEdit->Ref().Get(W7Monster::kNpcIncident);
    if (!m_pickers.entity(this, EntityKind(kEntityIncident), incident, false) || incident < 0)
        return;
    m_pEdit->SetNpcIncident(incident);
    ShowNpc();
    Touch();
}

bool CDlgW7EditMonster::PickSourceRecord(int& source, bool forNew) {
    // The source goes in as the current choice and comes back as the chosen record. The other
    // picks in this dialog pass false where forNew is passed on here.
    return m_pickers.entity(this, EntityKind(kEntityMonster), source, forNew);
}

void CDlgW7EditMonster::RenameRecord() {
    // Element 0 is the first of the four names.
    Rename(0);
}

void CDlgW7EditMonster::ActivateRow(int listId, int row) {
    // A negative row means that no row was hit, and it must not be used as an element number.
    if (!Editable() || row < 0)
        return;
    switch (listId) {
    // The row number serves directly as the resistance, because OnInitDialog inserted the rows in
    // that order. The target parts work the same way.
    case kIdcResistances:
        EditNumber(MonsterNumber::Resistance, row);
        break;
    case kIdcTargetParts:
        EditNumber(MonsterNumber::TargetPartChance, row);
        break;
    // The row is ignored for body parts and armor modifiers, as their dialogs edit the whole group
    // at once.
    case kIdcBodyParts:
        EditBodyParts();
        break;
    case kIdcArmorModifiers:
        EditArmorModifiers();
        break;
    case kIdcSpellList:
        // Opens the spell itself, not the monster's list of spells. The row is checked first
        // because its stored spell number is read.
        if (row < m_pSpells->GetItemCount())
            OpenW7SpellEditorModal(int(m_pSpells->GetItemData(row)), this);
        break;
    case kIdcLootEntries:
        OpenEntityFromList(this, *m_pLoot, row);
        break;
    default:
        break;
    }
}

// Returns true for ids it has dealt with. On false, OnCommand passes the click to the base class,
// which was given the ids for apply, discard, creating and selecting records.
bool CDlgW7EditMonster::OnButton(int id) {
    for (int n = 0; n < 4; ++n)
        if (id == kIdcFirstNameButton + n) {
            Rename(n);
            return true;
        }
    // The continue skips the return, so the method ends here only if one of the three buttons of
    // attack j was clicked.
    for (int j = 0; j < kAttacks; ++j) {
        if (id == kIdcFirstActionButton + j)
            EditAttackAction(j);
        else if (id == kIdcFirstDamageButton + j)
            EditAttackDamage(j);
        else if (id == kIdcFirstEffectsButton + j)
            EditAttackEffects(j);
        else
            continue;
        return true;
    }
    for (int bit = 1; bit <= 4; ++bit)
        if (id == BehaviourId(bit)) {
            if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id)))
                m_pEdit->SetFlag(bit, box->GetValue());
            // The boxes are read back from the controller after the change, so they show the flags
            // as stored, including whether the rogue box is ticked and usable.
            ShowChoices();
            Touch();
            return true;
        }
    switch (id) {
    case kIdcHitDiceButton:
        EditDice(W7Monster::kHitDice);
        return true;
    case kIdcSecondaryDiceButton:
        EditDice(W7Monster::kSecondaryDice);
        return true;
    case kIdcQuantityButton:
        EditDice(W7Monster::kGroupSize);
        return true;
    case kIdcExperienceButton:
        EditNumber(MonsterNumber::Experience, 0);
        return true;
    case kIdcWanderNpcButton:
        EditNumber(MonsterNumber::WanderNpc, 0);
        return true;
    case kIdcBodyPartsButton:
        EditBodyParts();
        return true;
    case kIdcArmorModifiersButton:
        EditArmorModifiers();
        return true;
    case kIdcSpells:
        EditSpells();
        return true;
    case kIdcPickCompanion1:
    case kIdcPickCompanion2:
        // The subtraction gives 0 or 1, which holds only while the two ids are consecutive. The
        // open buttons below rely on the same rule.
        PickCompanion(id - kIdcPickCompanion1);
        return true;
    case kIdcOpenCompanion1:
    case kIdcOpenCompanion2:
        OpenMonsterEditorModal(m_pEdit->Ref().Get(W7Monster::kCompanions, id - kIdcOpenCompanion1), this);
        return true;
    case kIdcPickLoot:
        PickLoot();
        return true;
    case kIdcOpenLoot:
        OpenLootEditorModal(m_pEdit->Ref().Get(W7Monster::kLoot), this);
        // The loot record may have been changed in its own editor, so its name and entries are
        // read again. This monster has not changed, so there is no Touch.
        ShowLoot();
        return true;
    case kIdcNpc:
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kIdcNpc)))
            m_pEdit->SetNpc(box->GetValue());
        // Enables or disables the incident controls to match the new state and shows or blanks the
        // name.
        ShowNpc();
        Touch();
        return true;
    case kIdcPickNpcIncident:
        PickNpcIncident();
        return true;
    case kIdcOpenNpcIncident:
        OpenIncidentEditorModal(m_pEdit->Ref().Get(W7Monster::kNpcIncident), this);
        return true;
    case kIdcStopAnimation:
        // The model is stopped before the timer, so a tick that is already queued finds an
        // animation that no longer runs.
        m_animation.Stop();
        m_timer.Stop();
        ShowPictureState();
        return true;
    case kIdcPlayAnimation:
        m_animation.Play();
        StartPicture();
        return true;
    case kIdcPreviousFrame:
    case kIdcNextFrame:
        // Steps the model by one frame in either direction and redraws; the timer is not involved.
        m_animation.Step(id == kIdcNextFrame ? 1 : -1);
        ShowPictureState();
        return true;
    case kIdcShowImage:
        if (auto* show = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowImage)))
            m_animation.SetShown(show->GetValue());
        // Frames are missing if the picture was hidden when the record was loaded or its picture
        // changed, so they are read now. Hiding the picture keeps loaded frames, and showing it
        // again then needs no reading.
        if (m_animation.IsShown() && m_animation.FrameCount() == 0)
            ReloadPicture();
        else
            StartPicture();
        return true;
    case kIdcPlaySound:
        PlaySound();
        return true;
    case kIdcImportSound:
        ImportSound();
        return true;
    case kIdcExportSound:
        ExportSound();
        return true;
    case kIdcViewUsage:
        ShowMonsterUsageView(m_nRecord, this);
        return true;
    case kIdcViewUnused:
        ShowUnusedEntitiesView(EntityKind(kEntityMonster), this);
        return true;
    default:
        return false;
    }
}

bool CDlgW7EditMonster::OnChoice(int id) {
    auto* choice = dynamic_cast<wxChoice*>(FindWindow(id));
    // An id that is no choice control, or a control with nothing selected, is left to the base
    // class.
    if (!choice || choice->GetSelection() < 0)
        return false;
    // For the sex, the special attack and the range, the position itself is the value. The type,
    // the alliance and the slays choice store their value as item data, because their positions do
    // not have to match the numbers in the record.
    const int at = choice->GetSelection();
    if (id == kIdcType) {
        m_pEdit->SetType(GetComboItemData(this, id, at));
        // A new type can change whether the rogue box is ticked or usable, so the choices are read
        // again. The body part rows are rebuilt as well.
        ShowChoices();
        ShowBodyParts();
    } else if (id == kIdcSex) {
        m_pEdit->SetSex(at);
    } else if (id == kIdcAlliance) {
        m_pEdit->SetAlliance(GetComboItemData(this, id, at));
    } else if (id == kIdcSpecialAttack) {
        m_pEdit->SetSpecialAttack(at);
        ShowSpecialAttack();
    } else if (id >= kIdcFirstRange && id < kIdcFirstRange + kAttacks) {
        m_pEdit->SetAttackRange(id - kIdcFirstRange, at);
    } else if (id == SlaysId(0) || id == SlaysId(1) || id == SlaysId(2)) {
        // Turns the control id back into the attack number by comparison, with no assumption that
        // the three ids are consecutive.
        m_pEdit->SetAttackSlays(id == SlaysId(0)   ? 0
                                : id == SlaysId(1) ? 1
                                                   : 2,
                                GetComboItemData(this, id, at));
    } else {
        return false;
    }
    Touch();
    return true;
}

// This dialog tries a command first and the base class gets what is left. Without an editable
// record everything goes straight to the base class, because OnChoice and OnButton use the
// controller unchecked.
bool CDlgW7EditMonster::OnCommand(int id, int code) {
    if (!Editable())
        return CDlgRecordEditor::OnCommand(id, code);
    if (code == vl::kCbnSelEndOk) {
        // A selection made before a record is loaded counts as handled and is dropped, so it
        // cannot change anything. Afterwards only the choices OnChoice does not know go on to the
        // base class.
        if (!m_bLoaded || OnChoice(id))
            return true;
    } else if (code == vl::kBnClicked && m_bLoaded && OnButton(id)) {
        return true;
    }
    return CDlgRecordEditor::OnCommand(id, code);
}

// ---- openers ----

void RunMonsterEditorModal(int monster, wxWindow* parent) {
    // Returns only when the dialog has been closed, so a caller can then redraw whatever it shows
    // of the monster.
    RunEditorModal<CDlgW7EditMonster>(monster, parent);
}

CDlgW7EditMonster* OpenMonsterEditor(wxWindow* parent) {
    // Returns while the dialog is still open, so the caller gets the window itself and not a
    // result.
    return OpenEditorModeless<CDlgW7EditMonster>(parent);
}
