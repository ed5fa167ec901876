/*
 * Builds and runs the dialog that edits one spell record. The controls are laid out in three
 * columns, filled from the game texts, and then shown from the controller behind m_pEdit, which
 * holds the values being edited. An edit runs the other way: a handler finds the control's field,
 * in a table or a switch, writes it through m_pEdit, calls Touch() and shows the affected controls
 * again. Helper dialogs are reached through m_pickers, so they can be replaced. FillLists and
 * CreatePreview have to come before the first LoadRecord, since showing a record selects list
 * entries and draws the model.
 */
#include "w8/editors/windows/DlgW8EditSpell.h"

#include "app/AppObjects.h"
#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/SoundPlayback.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "browsers/W8RecordLists.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/DlgSelectSpell.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/RealmImageList.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "render/RenderWindow.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/SpinButtons.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/editors/windows/W8SpellMissileControls.h"
#include "w8/geometry/W8EntityKind.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

using namespace W8SpellLayout;

const wchar_t kDialogName[] = L"Game8EditSpell";

// Each value is the position of a part inside the one string resource that Label() reads, counted
// from 0, so kLabelSphere fetches part 7. Inserting or moving an entry shifts the captions after
// it unless the resource text changes in step.
enum Label : int {
    kLabelApply,
    kLabelDiscard,
    kLabelClose,
    kLabelRename,
    kLabelId,
    kLabelCreateNew,
    kLabelRecreate,
    kLabelSphere,
    kLabelSchools,
    kLabelHasProjectile,
    kLabelMissile,
    kLabelScript,
    kLabelTarget,
    kLabelUsable,
    kLabelRange,
    kLabelRadius,
    kLabelManaCost,
    kLabelLevel,
    kLabelDamage,
    kLabelBaseDuration,
    kLabelDurationPerLevel,
    kLabelPowerSelection,
    kLabelNeverCast,
    kLabelShowDamage,
    kLabelResultsAfterAnimation,
    kLabelN141,
    kLabelUsh21C,
    kLabelUsh21E,
    kLabelBt156,
    kLabelBt226,
    kLabelF228,
    kLabelDescription,
    kLabelItems,
    kLabelMonsters,
    kLabelShowModel,
    kLabelItemColumn,
    kLabelLevelColumn,
    kLabelMonsterColumn,
    kLabelShareColumn,
    kLabelMiscellaneous,
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8EditSpellLabels, n);
}

constexpr int kRenderFlags = 0x2C7;
constexpr int kFocusLayer = 6;
// Target 10 takes its caption from the name of target 9 with an extra text behind it; FillLists
// joins the two.
constexpr int kTrapsLocksTarget = 10;
constexpr int kLastTargetName = 9;

// The numbers shown in read-only boxes stepped by spins.
struct SpinControls {
    const RecordField* field;
    int value, spin;
};
// CreateMiddleColumn builds a row for each entry, OnInitDialog links its keys and Spin() looks up
// the field by the spin's id. ShowNumbers and the captions do not use this table, so a new entry
// needs additions there too.
const SpinControls kSpins[] = {
    {&kManaCost, CDlgW8EditSpell::kIdcManaCost, CDlgW8EditSpell::kIdcManaCostSpin},
    {&kLevel, CDlgW8EditSpell::kIdcLevel, CDlgW8EditSpell::kIdcLevelSpin},
};

// The parameters typed as text.
struct TypedControls {
    const RecordField* field;
    int id;
    int label;
};
// One row here gives a parameter its caption and box, its display in ShowNumbers and its storing
// in OnParameterTyped. These fields are read and written as whole numbers; kF228 is a float and
// therefore has its own box and button.
const TypedControls kTyped[] = {
    {&kN141, CDlgW8EditSpell::kIdcN141, kLabelN141},
    {&kUsh21C, CDlgW8EditSpell::kIdcUsh21C, kLabelUsh21C},
    {&kUsh21E, CDlgW8EditSpell::kIdcUsh21E, kLabelUsh21E},
    {&kBt156, CDlgW8EditSpell::kIdcBt156, kLabelBt156},
    {&kBt226, CDlgW8EditSpell::kIdcBt226, kLabelBt226},
};

// The choice lists and the field each stores.
struct ChoiceControls {
    const RecordField* field;
    int id;
};
// ShowLoadedRecord selects from this table and OnChoice stores through it, so both directions stay
// paired. The model list is left out because it belongs to the preview and not to the record.
const ChoiceControls kChoices[] = {
    {&kSphere, CDlgW8EditSpell::kIdcSphere},
    {&kTarget, CDlgW8EditSpell::kIdcTarget},
    {&kUsable, CDlgW8EditSpell::kIdcUsable},
    {&kRange, CDlgW8EditSpell::kIdcRange},
    {&kPowerSelection, CDlgW8EditSpell::kIdcPowerSelection},
};

// The check boxes and the flag each stores (the monsters box shows the flag inverted).
struct CheckControls {
    const RecordField* field;
    int id;
    // Applied as "value != inverted" in both directions. With true, a set flag shows as true !=
    // true, an empty box, and ticking the box stores true != true, a cleared flag. With false the
    // value passes unchanged.
    bool inverted;
};
// kIdcHasProjectile is handled apart from this table because toggling it also has to change the
// missile controls and the sound caption.
const CheckControls kChecks[] = {
    {&kMage, CDlgW8EditSpell::kIdcMage, false},
    {&kPriest, CDlgW8EditSpell::kIdcPriest, false},
    {&kAlchemist, CDlgW8EditSpell::kIdcAlchemist, false},
    {&kPsionic, CDlgW8EditSpell::kIdcPsionic, false},
    {&kShowDamage, CDlgW8EditSpell::kIdcShowDamage, false},
    {&kResultsAfterAnimation, CDlgW8EditSpell::kIdcResultsAfterAnimation, false},
    {&kUsedByMonsters, CDlgW8EditSpell::kIdcNeverCastByMonsters, true},
};

// The caller's spell is overwritten only when the dialog ends with OK and a spell is chosen. On
// cancel, or with a negative selection, it keeps its value and the result is false.
bool PickSpell(wxWindow* parent, int& spell) {
    CDlgSelectSpell dialog(false, parent);
    dialog.SetSelection(spell, -1, -1);
    if (dialog.DoModal() != vl::kIdcOk || dialog.m_nSpell < 0)
        return false;
    spell = dialog.m_nSpell;
    return true;
}

// These are the dialogs used unless SetPickers replaces them. A new member of Pickers needs a line
// here and a member pointer in SetPickers.
CDlgW8EditSpell::Pickers DefaultPickers() {
    CDlgW8EditSpell::Pickers pickers;
    pickers.spell = PickSpell;
    pickers.entity = [](wxWindow* parent, EntityKind kind, bool allowNone, int& index) {
        return SelectEntity(parent, kind, allowNone, index);
    };
    // The resource picker serves both scripts and sounds; the kind passed with each call tells
    // them apart.
    pickers.resource = SelectW8Resource;
    pickers.number = EditNumberInt;
    pickers.real = w8pick::PickReal;
    pickers.dice = EditDieRoll;
    pickers.name = ModifyWideName;
    return pickers;
}

using w8form::AddRow;
using w8form::AddTo;
using w8form::Grid;

// Six decimals are shown whatever the value, so 1.5 reads 1.500000. The radius and the F228 box
// both use this form.
std::wstring Float(float value) {
    return vl::FormatW(L"%.6f", double(value));
}

} // namespace

// The base class gets the ids of the controls for choosing, renaming, creating and applying
// records, so those ids must match the ones used in CreateLeftColumn and CreateRightColumn. The
// pickers start with the defaults, so the dialog works without a call to SetPickers.
CDlgW8EditSpell::CDlgW8EditSpell(wxWindow* parent)
    : CDlgW8RecordEditor(kIdd, kDialogName, parent,
                         {.selector = kIdcSelector,
                          .sortedSelector = kIdcSortedSelector,
                          .rename = kIdcRename,
                          .createNew = kIdcCreateNew,
                          .recreate = kIdcRecreate,
                          .pickId = kIdcPickId,
                          .apply = kIdcApply,
                          .discard = kIdcDiscard}),
      m_pickers(DefaultPickers()) {
    SetTitle(LoadResString(kIdsW8EditSpellCaption));
}

CDlgW8EditSpell::~CDlgW8EditSpell() {
    // The preview goes first, before the controls it draws into.
    m_pRender.reset();
}

void CDlgW8EditSpell::SetPickers(Pickers pickers) {
    // The given set is combined with the defaults member by member, and the pointers name the
    // members that take part.
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::spell, &Pickers::entity,
                                   &Pickers::resource, &Pickers::number, &Pickers::real, &Pickers::dice,
                                   &Pickers::name);
}

// ---- building ----

wxSizer* CDlgW8EditSpell::CreateLeftColumn() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    AddRecordRows(this, column,
                  {kIdcSelector, kIdcSortedSelector, kIdcName, kIdcRename, kIdcRecordId, kIdcPickId,
                   kIdcCreateNew, kIdcRecreate},
                  {Label(kLabelRename), Label(kLabelId), Label(kLabelCreateNew), Label(kLabelRecreate)});

    wxFlexGridSizer* grid = Grid();
    AddTo(AddRow(this, grid, Label(kLabelSphere)),
          new wxBitmapComboBox(this, kIdcSphere, "", wxDefaultPosition, wxSize(160, -1), 0, nullptr,
                               wxCB_READONLY),
          1);
    wxBoxSizer* schools = AddRow(this, grid, Label(kLabelSchools));
    auto* schoolGrid = new wxGridSizer(2, 2, 2);
    // The boxes are created without captions; FillLists puts the school names on them, in this
    // same order.
    for (int id : {int(kIdcMage), int(kIdcPriest), int(kIdcAlchemist), int(kIdcPsionic)})
        schoolGrid->Add(new wxCheckBox(this, id, ""));
    schools->Add(schoolGrid);
    AddTo(AddRow(this, grid, Label(kLabelHasProjectile)), new wxCheckBox(this, kIdcHasProjectile, ""));
    // This caption has an id of its own so that ShowProjectile can disable it together with the
    // missile box and buttons.
    wxBoxSizer* missile = AddRow(this, grid, Label(kLabelMissile), kIdcMissileLabel);
    AddTo(missile, MakeReadOnlyEdit(this, kIdcMissileName, 110), 1);
    AddTo(missile, MakeSmallButton(this, kIdcPickMissile, SmallButtonRole::Pick));
    AddTo(missile, MakeSmallButton(this, kIdcOpenMissile, SmallButtonRole::Open));
    wxBoxSizer* script = AddRow(this, grid, Label(kLabelScript));
    AddTo(script, MakeReadOnlyEdit(this, kIdcScript, 110), 1);
    AddTo(script, MakeSmallButton(this, kIdcPickScript, SmallButtonRole::Pick));
    AddTo(script, MakeSmallButton(this, kIdcEditScript, SmallButtonRole::TextPicker));
    column->Add(grid, 0, wxEXPAND | wxBOTTOM, 4);
    // Starts with part 1, the caption for a spell without a projectile. ShowProjectile switches
    // between parts 0 and 1.
    column->Add(new wxStaticText(this, kIdcSoundLabel, LoadResStringPart(kIdsSoundLabels, 1)));
    auto* sound = new wxBoxSizer(wxHORIZONTAL);
    AddTo(sound, MakeReadOnlyEdit(this, kIdcExplosionSound, 160), 1);
    AddTo(sound, MakeSmallButton(this, kIdcPickSound, SmallButtonRole::Pick));
    AddTo(sound, MakeSmallButton(this, kIdcPlaySound, SmallButtonRole::Play));
    column->Add(sound, 0, wxEXPAND | wxBOTTOM, 6);

    wxFlexGridSizer* choices = Grid();
    // The lists are created empty. Their entries come from FillLists, which finds them by these
    // ids.
    for (auto [label, id] :
         {std::pair{kLabelTarget, int(kIdcTarget)}, std::pair{kLabelUsable, int(kIdcUsable)},
          std::pair{kLabelRange, int(kIdcRange)}, std::pair{kLabelPowerSelection, int(kIdcPowerSelection)}})
        AddTo(AddRow(this, choices, Label(label)), new wxChoice(this, id, wxDefaultPosition, wxSize(170, -1)),
              1);
    column->Add(choices, 0, wxEXPAND);
    return column;
}

wxSizer* CDlgW8EditSpell::CreateMiddleColumn() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* grid = Grid();
    wxBoxSizer* radius = AddRow(this, grid, Label(kLabelRadius));
    AddTo(radius, MakeReadOnlyEdit(this, kIdcRadius, 90), 1);
    AddTo(radius, MakeSmallButton(this, kIdcEditRadius));
    for (const SpinControls& s : kSpins) {
        // The caption is chosen by comparing with the mana cost spin, and all other entries fall
        // to the level caption. A third entry in kSpins would be labelled as the level unless this
        // test is extended.
        wxBoxSizer* row =
            AddRow(this, grid, Label(s.spin == kIdcManaCostSpin ? kLabelManaCost : kLabelLevel));
        AddTo(row, MakeReadOnlyEdit(this, s.value, 60), 1);
        AddTo(row, MakeSpinButton(this, s.spin));
    }
    wxBoxSizer* damage = AddRow(this, grid, Label(kLabelDamage));
    AddTo(damage, MakeReadOnlyEdit(this, kIdcDamage, 120), 1);
    AddTo(damage, MakeSmallButton(this, kIdcEditDamage));
    for (auto [label, value, button] :
         {std::tuple{kLabelBaseDuration, int(kIdcBaseDuration), int(kIdcEditBaseDuration)},
          std::tuple{kLabelDurationPerLevel, int(kIdcDurationPerLevel), int(kIdcEditDurationPerLevel)}}) {
        wxBoxSizer* row = AddRow(this, grid, Label(label));
        AddTo(row, MakeReadOnlyEdit(this, value, 60), 1);
        AddTo(row, MakeSmallButton(this, button));
    }
    column->Add(grid, 0, wxEXPAND | wxBOTTOM, 6);

    column->Add(new wxStaticText(this, wxID_ANY, Label(kLabelMiscellaneous)), 0, wxBOTTOM, 2);
    for (auto [label, id] : {std::pair{kLabelNeverCast, int(kIdcNeverCastByMonsters)},
                             std::pair{kLabelShowDamage, int(kIdcShowDamage)},
                             std::pair{kLabelResultsAfterAnimation, int(kIdcResultsAfterAnimation)}})
        column->Add(new wxCheckBox(this, id, Label(label)), 0, wxBOTTOM, 2);

    // Four columns hold two caption and box pairs per row. The five typed parameters and F228 make
    // six pairs, which fill three rows.
    wxFlexGridSizer* parameters = new wxFlexGridSizer(4, 3, 4);
    for (const TypedControls& t : kTyped) {
        parameters->Add(new wxStaticText(this, wxID_ANY, Label(t.label)), 0, wxALIGN_CENTER_VERTICAL);
        parameters->Add(new wxTextCtrl(this, t.id, "", wxDefaultPosition, wxSize(90, -1)));
    }
    parameters->Add(new wxStaticText(this, wxID_ANY, Label(kLabelF228)), 0, wxALIGN_CENTER_VERTICAL);
    auto* f228 = new wxBoxSizer(wxHORIZONTAL);
    AddTo(f228, MakeReadOnlyEdit(this, kIdcF228, 90));
    AddTo(f228, MakeSmallButton(this, kIdcEditF228));
    parameters->Add(f228);
    column->Add(parameters, 0, wxTOP | wxBOTTOM, 4);

    column->Add(new wxStaticText(this, wxID_ANY, Label(kLabelDescription)));
    column->Add(new wxTextCtrl(this, kIdcDescription, "", wxDefaultPosition, wxSize(300, 80), wxTE_MULTILINE),
                1, wxEXPAND);
    return column;
}

wxSizer* CDlgW8EditSpell::CreateRightColumn() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(
        MakeModelRow(this, {kIdcShowModel, kIdcModel, kIdcEditModel, kIdcModelHelp}, Label(kLabelShowModel)),
        0, wxEXPAND | wxBOTTOM, 3);
    // Only reserves the space. CreatePreview later hands this window to the render window, once
    // the game data is known to be there.
    m_pPreviewPlaceholder = new wxWindow(this, kIdcPreview, wxDefaultPosition, wxSize(260, 190));
    column->Add(m_pPreviewPlaceholder, 1, wxEXPAND | wxBOTTOM, 4);

    column->Add(new wxStaticText(this, wxID_ANY, Label(kLabelItems)));
    m_pItems = w8form::List(this, kIdcItems, wxSize(260, 70));
    column->Add(m_pItems, 1, wxEXPAND | wxBOTTOM, 3);
    column->Add(new wxStaticText(this, wxID_ANY, Label(kLabelMonsters)));
    m_pMonsters = w8form::List(this, kIdcMonsters, wxSize(260, 70));
    column->Add(m_pMonsters, 1, wxEXPAND | wxBOTTOM, 4);

    auto* limit = new wxBoxSizer(wxHORIZONTAL);
    limit->Add(MakeNoteIcon(this, kIdcLimitPicture), 0, wxRIGHT, 4);
    auto* note = new wxStaticText(this, wxID_ANY, LoadResString(kIdsW8EditSpellLimitNote));
    note->Wrap(240);
    limit->Add(note, 1);
    column->Add(limit, 0, wxEXPAND | wxBOTTOM, 4);
    column->Add(MakeApplyRow(this, kIdcApply, kIdcDiscard, Label(kLabelApply), Label(kLabelDiscard),
                             Label(kLabelClose)),
                0, wxEXPAND);
    return column;
}

void CDlgW8EditSpell::CreateControls() {
    // The braces make the three calls run from left to right, so the controls are created column
    // by column, which also sets the tab order. CreateRightColumn assigns m_pItems and
    // m_pMonsters, so the lists can be bound only after this line.
    w8form::SetColumns(this, {CreateLeftColumn(), CreateMiddleColumn(), CreateRightColumn()});
    // Spin events travel up from the button to its parent, so one pair of bindings on the dialog
    // serves both spins; OnSpinEvent tells them apart by id.
    Bind(wxEVT_SPIN_UP, &CDlgW8EditSpell::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW8EditSpell::OnSpinEvent, this);
    m_pItems->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8EditSpell::OnListActivated, this);
    m_pMonsters->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8EditSpell::OnListActivated, this);
}

void CDlgW8EditSpell::FillLists() {
    const CTextHelper& text = *m_pText;
    if (auto* sphere = dynamic_cast<wxBitmapComboBox*>(FindWindow(kIdcSphere))) {
        CImageList* realms = GetSpellRealmImageList();
        for (int realm = 0; realm < kW8SpellSphereCount; ++realm) {
            wxBitmap picture;
            // A realm without a picture is still appended, with an empty bitmap. Skipping it would
            // shift the later realms, and an entry's position would no longer equal its realm
            // number.
            if (realms && realm < realms->GetImageCount())
                picture = realms->GetBitmap(realm);
            sphere->Append(text.GetRealmName(realm), picture);
        }
    }
    // The order of the ids must follow the school numbers 0 to 3, because the index is also passed
    // to GetMagicSchoolName.
    const int schools[] = {kIdcMage, kIdcPriest, kIdcAlchemist, kIdcPsionic};
    for (int school = 0; school < 4; ++school)
        SetDlgItemTextStr(this, schools[school], text.GetMagicSchoolName(school));
    // Each entry carries its target number as its value. Number 10 shows name 9 followed by the
    // traps and locks text, while the others show their own name.
    for (int target = 0; target < kW8SpellTargetCount; ++target)
        AddComboItem(this, kIdcTarget,
                     target == kTrapsLocksTarget
                         ? text.GetSpellTargetName(kLastTargetName) + LoadResString(kIdsTrapsLocks)
                         : text.GetSpellTargetName(target),
                     target);
    for (int usable = 0; usable < kW8SpellUsableCount; ++usable)
        AddComboItem(this, kIdcUsable, GetW8SpellUsageText(text, usable), usable);
    // The loop stops one short of kW8SpellRangeCount because the last choice is added separately
    // below, with -1 as its value and not the next number in line.
    for (int range = 0; range < kW8SpellRangeCount - 1; ++range)
        AddComboItem(this, kIdcRange, text.GetAttackRangeName(range), range);
    AddComboItem(this, kIdcRange, LoadResString(kIdsSplashRing), -1);
    // The captions are read from consecutive string ids, selection 2 from kIdsPowerSelectionFirst
    // + 2, so these ids must stay together and in order.
    for (int selection = 0; selection < kW8SpellPowerSelectionCount; ++selection)
        AddComboItem(this, kIdcPowerSelection, LoadResString(kIdsPowerSelectionFirst + unsigned(selection)),
                     selection);
    m_pItems->InsertColumn(0, Label(kLabelItemColumn));
    m_pItems->InsertColumn(1, Label(kLabelLevelColumn));
    m_pMonsters->InsertColumn(0, Label(kLabelMonsterColumn));
    m_pMonsters->InsertColumn(1, Label(kLabelShareColumn));
    // Both lists share the entity icons; the rows added in ShowUsage give an index into this image
    // list.
    m_pItems->SetImageList(EntityIcons().Get());
    m_pMonsters->SetImageList(EntityIcons().Get());
}

void CDlgW8EditSpell::CreatePreview() {
    // A second call keeps the existing preview. When CreateModelPreview returns nothing, m_pRender
    // stays null and the rest of the dialog is still set up, so the preview helpers are handed a
    // pointer that may be null.
    if (m_pRender)
        return;
    m_pRender = CreateModelPreview(this, m_pPreviewPlaceholder, *m_pData, kRenderFlags,
                                   [this](int code) { OnRenderWindowEvent(code); });
    if (!m_pRender)
        return;
    m_pRender->SetFocusLayer(kFocusLayer, true);
    m_pRender->ResetCamera(true, false);
    m_pRender->Render();
}

bool CDlgW8EditSpell::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    SetEntityWindowIcon(GetEntityKindIconIndex(kEntitySpell));
    // Without the texts, or when editing cannot start, the remaining setup is skipped: the lists
    // stay empty and neither a preview nor a record is loaded here.
    if (!m_pText || !StartEditing(m_pData))
        return true;
    // Has to precede both the sizing, since the school captions set here add to the width the form
    // needs, and LoadRecord, since a record can only select entries that exist.
    FillLists();
    EnableDlgItem(this, kIdcEditModel, HasW8ModelEditor(kW8KindSpellModel));
    for (const SpinControls& s : kSpins)
        LinkSpinKeys(this, s.spin, s.value);
    GetSizer()->SetSizeHints(this);
    Fit();
    CreatePreview();
    // Comes last because showing the record uses the filled lists and the preview created just
    // above.
    LoadRecord(true);
    return true;
}

// ---- showing ----

void CDlgW8EditSpell::ShowLoadedRecord() {
    // Copies the whole record into the controls. The order matters at the end: ShowProjectile
    // reads the projectile check box, so that box must already hold the record's flag when it is
    // called.
    CW8SpellEditController& edit = *m_pEdit;
    SetDlgItemTextStr(this, kIdcName, edit.GetName());
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    SetDlgItemTextStr(this, kIdcDescription, edit.GetDescription());
    for (const ChoiceControls& c : kChoices)
        w8form::SelectChoice(this, c.id, edit.GetChoice(*c.field));
    for (const CheckControls& c : kChecks)
        w8form::SetCheck(this, c.id, edit.IsOn(*c.field) != c.inverted);
    w8form::SetCheck(this, kIdcHasProjectile, edit.IsOn(kHasProjectile));
    ShowNumbers();
    ShowProjectile();
    ShowScript();
    ShowUsage();
}

void CDlgW8EditSpell::ShowNumbers() {
    // Refreshes all the numeric boxes at once, so the edit handlers can call it after changing one
    // field without knowing which box shows it.
    const CW8SpellEditController& edit = *m_pEdit;
    SetDlgItemTextStr(this, kIdcRadius, Float(edit.GetFloat(kRadius)));
    SetDlgItemTextStr(this, kIdcF228, Float(edit.GetFloat(kF228)));
    SetDlgItemTextStr(this, kIdcManaCost, std::to_wstring(edit.GetNumber(kManaCost)));
    SetDlgItemTextStr(this, kIdcLevel, std::to_wstring(edit.GetNumber(kLevel)));
    SetDlgItemTextStr(this, kIdcBaseDuration, std::to_wstring(edit.Get(kBaseDuration)));
    SetDlgItemTextStr(this, kIdcDurationPerLevel, std::to_wstring(edit.Get(kDurationPerPowerLevel)));
    SetDlgItemTextStr(this, kIdcDamage, FormatDice(edit.GetDamage(), false));
    // Setting the text of an editable box can raise the same event as typing. The flag makes
    // OnParameterTyped return at once; otherwise merely showing a record would write its values
    // back and call Touch().
    m_bBusy = true;
    for (const TypedControls& t : kTyped)
        SetDlgItemTextStr(this, t.id, std::to_wstring(edit.Get(*t.field)));
    m_bBusy = false;
}

void CDlgW8EditSpell::ShowProjectile() {
    // Reads the check box and not the record, because OnCheckBox calls this before it stores the
    // new flag.
    const bool projectile = w8form::IsChecked(this, kIdcHasProjectile);
    for (int id : {int(kIdcMissileLabel), int(kIdcMissileName), int(kIdcPickMissile), int(kIdcOpenMissile)})
        EnableDlgItem(this, id, projectile);
    // Part 0 is the caption with a projectile and part 1 the one without. The sound field is the
    // same in both cases.
    SetDlgItemTextStr(this, kIdcSoundLabel, LoadResStringPart(kIdsSoundLabels, projectile ? 0 : 1));
    SetDlgItemTextStr(this, kIdcMissileName,
                      GetEntityName(m_pEdit->GetMissile(), kEntityMissile, nullptr, true));
    SetDlgItemTextStr(this, kIdcExplosionSound, vl::AnsiToWide(m_pEdit->GetNarrow(kExplosionSound)));
}

void CDlgW8EditSpell::ShowScript() {
    // The models found for the script are kept in m_models, which ShowPreview and the model
    // editing button use later. They must be replaced before the preview is drawn, or it would
    // show a model of the previous script.
    m_models = ShowScriptAndModels(this, *m_pData, m_pEdit->GetNarrow(kAppearanceScript), kW8KindSpellScript,
                                   kIdcScript, kIdcEditScript, kIdcModel);
    ShowPreview();
}

void CDlgW8EditSpell::ShowPreview() {
    // Works from the current check box, model list and m_models, and changes nothing in the
    // record. It can therefore be repeated whenever one of them changes or the render window asks
    // for a rebuild.
    ShowScriptModelPreview(this, m_pRender.get(), kW8KindSpellModel, w8form::IsChecked(this, kIdcShowModel),
                           kIdcModel, m_models);
}

void CDlgW8EditSpell::ShowUsage() {
    // Both lists are emptied first, as this runs again for each record shown. The row data holds
    // the entity's index, which OpenRowOf needs to open the right editor; the row number would not
    // do, because only the users of this spell are listed.
    m_pItems->DeleteAllItems();
    for (const W8SpellUse& use : m_pEdit->FindItems()) {
        const int row = m_pItems->InsertItem(m_pItems->GetItemCount(), GetEntityName(use.index, kEntityItem),
                                             GetEntityKindIconIndex(kEntityItem));
        m_pItems->SetItemText(row, 1, vl::FormatW(L"%i", use.value));
        m_pItems->SetItemData(row, use.index);
    }
    m_pItems->AutoSizeColumns();
    m_pMonsters->DeleteAllItems();
    for (const W8SpellUse& use : m_pEdit->FindMonsters()) {
        const int row =
            m_pMonsters->InsertItem(m_pMonsters->GetItemCount(), GetEntityName(use.index, kEntityMonster),
                                    GetEntityKindIconIndex(kEntityMonster));
        // The doubled sign prints one percent sign, so a value of 25 reads 25%. The items list
        // shows its value as a plain number.
        m_pMonsters->SetItemText(row, 1, vl::FormatW(L"%i%%", use.value));
        m_pMonsters->SetItemData(row, use.index);
    }
    m_pMonsters->AutoSizeColumns();
}

// ---- edits ----

bool CDlgW8EditSpell::SaveRecord() {
    // The message only informs. Saving goes on afterwards whatever the durations are.
    if (Editable() && m_pEdit->DurationsInDifferentIntervals())
        vl::ShowMessageBox(LoadResString(kIdsDurationWarning), vl::kMbIconInformation);
    return CDlgW8RecordEditor::SaveRecord();
}

void CDlgW8EditSpell::Spin(int spinId, int delta) {
    if (!m_bLoaded)
        return;
    for (const SpinControls& s : kSpins)
        if (s.spin == spinId) {
            // Touch() is called only if StepNumber reports a change, so a step that has no effect
            // does not count as an edit. The numbers are shown again in both cases.
            if (m_pEdit->StepNumber(*s.field, delta))
                Touch();
            ShowNumbers();
        }
}

void CDlgW8EditSpell::OnSpinEvent(wxSpinEvent& event) {
    // Up counts as 1 and the other bound event, down, as -1.
    Spin(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

bool CDlgW8EditSpell::OnTyped(int id) {
    // The description gets the first chance at the id. Other ids go on to OnParameterTyped, which
    // ignores those not in kTyped.
    if (!TypeDescription(id, kIdcDescription))
        OnParameterTyped(id);
    return true;
}

void CDlgW8EditSpell::OnParameterTyped(int id) {
    // Leaves out text set by the dialog itself and text that arrives before a record is loaded.
    if (m_bBusy || !m_bLoaded)
        return;
    for (const TypedControls& t : kTyped)
        if (t.id == id) {
            const std::wstring typed = GetDlgItemTextStr(this, id);
            // SetNumber returns the number it actually stored, which may differ from the typed
            // text.
            const std::wstring stored = std::to_wstring(m_pEdit->SetNumber(*t.field, typed));
            Touch();
            // The box shows what was stored, the caret where it was.
            if (typed != stored && !typed.empty() && typed != L"-")
                if (auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(id))) {
                    const long caret = box->GetInsertionPoint();
                    m_bBusy = true;
                    box->ChangeValue(stored);
                    // The stored text can be shorter than the typed one. If 007 is stored as 7, a
                    // caret at 3 is limited to the last position, 1.
                    box->SetInsertionPoint(std::min(caret, box->GetLastPosition()));
                    m_bBusy = false;
                }
        }
}

void CDlgW8EditSpell::EditDuration(const RecordField& field) {
    int value = int(m_pEdit->Get(field));
    // The limits come from the field itself, so one method serves both durations. On cancel the
    // method returns before anything is stored.
    const W8Range range = GetW8SpellRange(field);
    if (!m_pickers.number(this, value, range.low, range.high, 0))
        return;
    m_pEdit->SetNumber(field, value);
    Touch();
    ShowNumbers();
}

void CDlgW8EditSpell::EditFloat(const RecordField& field) {
    float value = m_pEdit->GetFloat(field);
    const W8FloatRange range = GetW8SpellFloatRange(field);
    if (!m_pickers.real(this, value, range.low, range.high))
        return;
    m_pEdit->SetFloat(field, value);
    Touch();
    ShowNumbers();
}

void CDlgW8EditSpell::PickScript() {
    std::wstring name = vl::AnsiToWide(m_pEdit->GetNarrow(kAppearanceScript));
    // The second test runs only after the picker was confirmed. A cancelled dialog or a refused
    // name both leave without Touch(). The name is wide for the dialog and narrow in the record,
    // hence the conversions.
    if (!m_pickers.resource(this, kW8KindSpellScript, true, name) ||
        !m_pEdit->SetAppearanceScript(vl::WideToAnsi(name)))
        return;
    Touch();
    ShowScript();
}

void CDlgW8EditSpell::EditScriptText() {
    // A script saved under a new name, or edited, becomes the spell's script.
    const std::string name = ::EditScriptText(this, m_pEdit->GetNarrow(kAppearanceScript), kW8KindSpellScript,
                                              LoadResString(kIdsW8EditSpellSpell));
    // An empty name means there is nothing to store. The leading :: in the call above is needed
    // because this method has the same name as the free function and would otherwise hide it.
    if (name.empty() || !m_pEdit->SetAppearanceScript(name))
        return;
    Touch();
    ShowScript();
}

void CDlgW8EditSpell::PickSound() {
    // The projectile flag decides which kind of sound is offered. PlaySound makes the same choice,
    // and the two must agree or a picked name would be looked up under the wrong kind.
    const int kind = m_pEdit->IsOn(kHasProjectile) ? kW8KindMissileSound : kW8KindSpellSound;
    std::wstring name = vl::AnsiToWide(m_pEdit->GetNarrow(kExplosionSound));
    if (!m_pickers.resource(this, kind, true, name) || !m_pEdit->SetExplosionSound(vl::WideToAnsi(name)))
        return;
    Touch();
    ShowProjectile();
}

void CDlgW8EditSpell::PlaySound() {
    const std::string sound = m_pEdit->GetNarrow(kExplosionSound);
    if (sound.empty())
        return;
    const int kind = m_pEdit->IsOn(kHasProjectile) ? kW8KindMissileSound : kW8KindSpellSound;
    PlayGameSound(BuildW8ResourcePath(vl::AnsiToWide(sound), kind), GetW8ResourceArchive(kind));
}

void CDlgW8EditSpell::OnRenderWindowEvent(int code) {
    // Other notices from the render window are ignored, and so is a rebuild while the dialog is
    // not editable.
    if (code == kNoticeRebuild && Editable())
        ShowPreview();
}

void CDlgW8EditSpell::OnListActivated(wxDataViewEvent& event) {
    // The first selected row is opened; the row named in the event is not consulted.
    if (auto* list = dynamic_cast<CExtListCtrl*>(event.GetEventObject()))
        OpenRowOf(list->GetId(), list->GetFirstSelectedItem());
}

void CDlgW8EditSpell::OpenRowOf(int listId, int row) {
    // An id other than the two lists gives a null list and ends the call, as does a row outside
    // the list, including the negative one used for no selection.
    CExtListCtrl* list = listId == kIdcItems ? m_pItems : listId == kIdcMonsters ? m_pMonsters : nullptr;
    if (!list || row < 0 || row >= list->GetItemCount())
        return;
    const int index = int(list->GetItemData(row));
    if (list == m_pItems)
        OpenItemEditorModal(index, this);
    else
        OpenMonsterEditorModal(index, this, -1, 1);
}

// ---- records ----

void CDlgW8EditSpell::RenameRecord() {
    RenameThrough(m_pickers.name, kW8SpellNameLimit, kIdcName);
}

void CDlgW8EditSpell::PickRecordById() {
    PickRecordThrough(m_pickers.number, kIdsSelectById);
}

bool CDlgW8EditSpell::PickSourceRecord(int& source, bool) {
    // The picker opens on the current record. Since source is already set at this point, the
    // caller must go by the result to tell a choice from a cancel.
    source = m_nRecord;
    return m_pickers.spell(this, source);
}

bool CDlgW8EditSpell::OnButton(int id) {
    // The result says whether the id was handled here. Where a picker is involved, storing,
    // Touch() and showing again happen only after it was confirmed, so cancelling leaves the
    // record as it was.
    CW8SpellEditController& edit = *m_pEdit;
    switch (id) {
    case kIdcEditModel:
        // Redraws the preview after the model was edited but does not call Touch(), as no field of
        // the spell changes.
        if (EditChosenModel(this, kW8KindSpellModel, w8form::ChoiceSelection(this, kIdcModel),
                            m_models.models))
            ShowPreview();
        return true;
    case kIdcEditRadius:
        EditFloat(kRadius);
        return true;
    case kIdcEditF228:
        EditFloat(kF228);
        return true;
    case kIdcEditBaseDuration:
        EditDuration(kBaseDuration);
        return true;
    case kIdcEditDurationPerLevel:
        EditDuration(kDurationPerPowerLevel);
        return true;
    case kIdcEditDamage: {
        DiceValue damage = edit.GetDamage();
        if (m_pickers.dice(this, damage)) {
            edit.SetDamage(damage);
            Touch();
            ShowNumbers();
        }
        return true;
    }
    case kIdcPickMissile: {
        int missile = edit.GetMissile();
        if (m_pickers.entity(this, kEntityMissile, true, missile)) {
            edit.SetMissile(missile);
            Touch();
            ShowProjectile();
        }
        return true;
    }
    case kIdcOpenMissile:
        // The missile picker allows none, so the number can be negative. A value of -1 then opens
        // the missile editor at 0.
        OpenW8MissileEditorModal(std::max(0, edit.GetMissile()), this);
        return true;
    case kIdcPickScript:
        PickScript();
        return true;
    case kIdcEditScript:
        EditScriptText();
        return true;
    case kIdcPickSound:
        PickSound();
        return true;
    case kIdcPlaySound:
        PlaySound();
        return true;
    case kIdcShowModel:
        ShowPreview();
        return true;
    case kIdcModelHelp:
        ShowPreviewHelp(m_pRender.get(), LoadResString(kIdsW8EditSpellSpell));
        return true;
    default:
        return false;
    }
}

bool CDlgW8EditSpell::OnCheckBox(int id) {
    if (id == kIdcHasProjectile) {
        ShowProjectile();
        if (m_bLoaded)
            m_pEdit->SetOn(kHasProjectile, w8form::IsChecked(this, id));
        Touch();
        return true;
    }
    // Storing waits for a loaded record, and the comparison with inverted undoes the one made in
    // ShowLoadedRecord.
    for (const CheckControls& c : kChecks)
        if (c.id == id) {
            if (m_bLoaded)
                m_pEdit->SetOn(*c.field, w8form::IsChecked(this, id) != c.inverted);
            Touch();
            return true;
        }
    return false;
}

bool CDlgW8EditSpell::OnChoice(int id) {
    // Choosing a model only changes what the preview draws, so nothing is stored and Touch() is
    // not called.
    if (id == kIdcModel) {
        ShowPreview();
        return true;
    }
    for (const ChoiceControls& c : kChoices)
        if (c.id == id) {
            if (m_bLoaded)
                m_pEdit->SetChoice(*c.field, w8form::ChoiceSelection(this, id));
            Touch();
            return true;
        }
    return false;
}

// ---- openers ----

void RunW8SpellEditorModal(int spell, wxWindow* parent) {
    // A negative number opens the editor at spell 0.
    RunEditorModal<CDlgW8EditSpell>(std::max(spell, 0), parent);
}

CDlgW8EditSpell* OpenW8SpellEditor(wxWindow* parent) {
    // Unlike the modal opener this takes no spell number, and it returns the dialog to the caller.
    return OpenEditorModeless<CDlgW8EditSpell>(parent);
}
