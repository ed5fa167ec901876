/*
 * Shows one missile record and passes each change to the working copy held by the edit controller.
 * Opening fills the attack mode list, builds the preview and then loads a record, and
 * ShowLoadedRecord refreshes the controls from the controller. An edit runs a picker on a local
 * value, hands the accepted result to the controller, calls Touch and redraws just the part it
 * affects. The script determines the list of models and that list the preview, so a new script
 * goes through ShowScript. The usage list and m_usage run in parallel, which is how an activated
 * row finds the record to open.
 */
#include "w8/editors/windows/DlgW8EditMissile.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/SoundPlayback.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "browsers/EffectRows.h"
#include "browsers/windows/DlgModifyAttackEffects.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/EffectListBox.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "render/RenderWindow.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/editors/windows/W8SpellMissileControls.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/W8EventLinkIndex.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

using namespace W8MissileLayout;

const wchar_t kDialogName[] = L"Game8EditMissile";

// Positions of the parts within the single string resource kIdsW8EditMissileLabels. The order has
// to match the parts of that string; a label put in the middle shifts all those after it.
enum Label : int {
    kLabelApply,
    kLabelDiscard,
    kLabelClose,
    kLabelRename,
    kLabelId,
    kLabelCreateNew,
    kLabelRecreate,
    kLabelScript,
    kLabelEffects,
    kLabelChange,
    kLabelPassThrough,
    kLabelRadius,
    kLabelAttackMode,
    kLabelCombatSound,
    kLabelShowModel,
    kLabelUsedBy,
    kLabelNameColumn,
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8EditMissileLabels, n);
}

constexpr int kRenderFlags = 0x2C7;
const char kFlyRole[] = "FLY";

bool PickMissile(wxWindow* parent, int& missile, bool forNew) {
    return SelectEntity(parent, kEntityMissile, false, missile, forNew);
}

// The dialog is given pointers to the caller's array and strength and leaves its result there.
// OnButton therefore passes local copies and stores them only when this returns true.
bool EditEffects(wxWindow* parent, std::array<std::uint8_t, kW8MissileEffectCount>& chances,
                 std::uint8_t& strength) {
    CDlgModifyAttackEffects dialog(parent);
    dialog.SetData(chances.data(), &strength, nullptr, false);
    if (const CTextHelper* text = GetTextHelper())
        dialog.SetTextHelper(text);
    return dialog.DoModal() == vl::kIdcOk;
}

CDlgW8EditMissile::Pickers DefaultPickers() {
    CDlgW8EditMissile::Pickers pickers;
    pickers.missile = PickMissile;
    pickers.resource = SelectW8Resource;
    pickers.number = EditNumberInt;
    pickers.real = w8pick::PickReal;
    pickers.effects = EditEffects;
    pickers.name = ModifyWideName;
    return pickers;
}

using w8form::AddRow;
using w8form::AddTo;
using w8form::Grid;

} // namespace

// Tells the base class which control plays which part in record handling, so OnButton below has no
// cases for these ids. Roles left out, such as the search by name, have no control in this dialog.
CDlgW8EditMissile::CDlgW8EditMissile(wxWindow* parent)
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
    SetTitle(LoadResString(kIdsW8EditMissileCaption));
}

// The preview is released while the dialog's controls and the other members still exist.
CDlgW8EditMissile::~CDlgW8EditMissile() {
    m_pRender.reset();
}

// A picker the caller leaves empty is taken from the defaults, so the handlers call them without a
// check. A member added to Pickers has to be added to this list as well, or an empty one could
// reach a handler.
void CDlgW8EditMissile::SetPickers(Pickers pickers) {
    m_pickers =
        WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::missile, &Pickers::resource,
                           &Pickers::number, &Pickers::real, &Pickers::effects, &Pickers::name);
}

// Builds the empty controls in two columns. Whatever needs the game's texts or data, such as the
// attack modes and the usage column, is filled in by OnInitDialog.
void CDlgW8EditMissile::CreateControls() {
    auto* left = new wxBoxSizer(wxVERTICAL);
    AddRecordRows(this, left,
                  {kIdcSelector, kIdcSortedSelector, kIdcName, kIdcRename, kIdcRecordId, kIdcPickId,
                   kIdcCreateNew, kIdcRecreate},
                  {Label(kLabelRename), Label(kLabelId), Label(kLabelCreateNew), Label(kLabelRecreate)});

    wxFlexGridSizer* grid = Grid();
    wxBoxSizer* script = AddRow(this, grid, Label(kLabelScript));
    AddTo(script, MakeReadOnlyEdit(this, kIdcScript, 120), 1);
    AddTo(script, MakeSmallButton(this, kIdcPickScript, SmallButtonRole::Pick));
    AddTo(script, MakeSmallButton(this, kIdcEditScript, SmallButtonRole::TextPicker));
    wxBoxSizer* radius = AddRow(this, grid, Label(kLabelRadius));
    AddTo(radius, MakeReadOnlyEdit(this, kIdcRadius, 120), 1);
    AddTo(radius, MakeSmallButton(this, kIdcEditRadius));
    AddTo(AddRow(this, grid, Label(kLabelAttackMode)),
          new wxChoice(this, kIdcAttackMode, wxDefaultPosition, wxSize(150, -1)), 1);
    wxBoxSizer* sound = AddRow(this, grid, Label(kLabelCombatSound));
    AddTo(sound, MakeReadOnlyEdit(this, kIdcCombatSound, 120), 1);
    AddTo(sound, MakeSmallButton(this, kIdcPickSound, SmallButtonRole::Pick));
    AddTo(sound, MakeSmallButton(this, kIdcPlaySound, SmallButtonRole::Play));
    left->Add(grid, 0, wxEXPAND | wxBOTTOM, 4);
    left->Add(new wxCheckBox(this, kIdcPassThrough, Label(kLabelPassThrough)), 0, wxBOTTOM, 4);
    auto* effectsHead = new wxBoxSizer(wxHORIZONTAL);
    effectsHead->Add(new wxStaticText(this, wxID_ANY, Label(kLabelEffects)), 1, wxALIGN_CENTER_VERTICAL);
    effectsHead->Add(new wxButton(this, kIdcChangeEffects, Label(kLabelChange)));
    left->Add(effectsHead, 0, wxEXPAND | wxBOTTOM, 2);
    m_pEffects = new CEffectListBox(this, kIdcEffects, wxSize(260, 110));
    left->Add(m_pEffects, 1, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(
        MakeModelRow(this, {kIdcShowModel, kIdcModel, kIdcEditModel, kIdcModelHelp}, Label(kLabelShowModel)),
        0, wxEXPAND | wxBOTTOM, 3);
    // Only reserves room in the layout; CreatePreview later uses it to place the render view.
    m_pPreviewPlaceholder = new wxWindow(this, kIdcPreview, wxDefaultPosition, wxSize(260, 170));
    right->Add(m_pPreviewPlaceholder, 1, wxEXPAND | wxBOTTOM, 4);
    right->Add(new wxStaticText(this, wxID_ANY, Label(kLabelUsedBy)));
    m_pUsage = w8form::List(this, kIdcUsage, wxSize(260, 100));
    right->Add(m_pUsage, 1, wxEXPAND | wxBOTTOM, 4);
    right->Add(MakeApplyRow(this, kIdcApply, kIdcDiscard, Label(kLabelApply), Label(kLabelDiscard),
                            Label(kLabelClose)),
               0, wxEXPAND);

    w8form::SetColumns(this, {left, right});
    m_pUsage->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8EditMissile::OnListActivated, this);
}

// Runs once per dialog, after StartEditing, because the view needs m_pData. The callback captures
// this, which holds as long as the dialog owns the view through m_pRender.
void CDlgW8EditMissile::CreatePreview() {
    if (m_pRender)
        return;
    m_pRender = CreateModelPreview(this, m_pPreviewPlaceholder, *m_pData, kRenderFlags,
                                   [this](int code) { OnRenderWindowEvent(code); });
}

bool CDlgW8EditMissile::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    SetEntityWindowIcon(GetEntityKindIconIndex(kEntityMissile));
    // Without the text helper or data to edit the dialog still opens, but with empty lists and no
    // record.
    if (!m_pText || !StartEditing(m_pData))
        return true;
    // Modes are added in order from 0, so an item's position equals its mode. ShowLoadedRecord and
    // OnChoice rely on that when they use the position as the stored value.
    for (int mode = 0; mode < kW8AttackModeCount; ++mode)
        AddComboItem(this, kIdcAttackMode, m_pText->GetAttackModeName(mode), mode);
    m_pUsage->InsertColumn(0, Label(kLabelNameColumn));
    m_pUsage->SetImageList(EntityIcons().Get());
    EnableDlgItem(this, kIdcEditModel, HasW8ModelEditor(kW8KindMissileModel));
    // The size is settled before the preview is made, and the record is loaded last, because
    // showing it needs the filled lists and the view.
    GetSizer()->SetSizeHints(this);
    Fit();
    CreatePreview();
    LoadRecord(true);
    return true;
}

void CDlgW8EditMissile::ShowLoadedRecord() {
    const CW8MissileEditController& edit = *m_pEdit;
    w8form::SelectChoice(this, kIdcAttackMode, int(edit.Get(kAttackMode)));
    SetDlgItemTextStr(this, kIdcName, edit.GetName());
    w8form::SetCheck(this, kIdcPassThrough, edit.Get(kPassThroughCreatures) != 0);
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    SetDlgItemTextStr(this, kIdcRadius, vl::FormatW(L"%.6f", double(edit.GetRadius())));
    // A combat sound of -1 means that the missile has none, and the word for none is shown in
    // place of a name.
    SetDlgItemTextStr(this, kIdcCombatSound,
                      edit.GetCombatSound() == -1 ? LoadResString(kIdsNone) : edit.GetCombatSoundName());
    ShowEffects();
    ShowScript();
    ShowUsage();
}

// Copies the chances and the strength into the structure that the shared row builder expects. Rows
// that come back without text are dropped, so the box holds only effects that have something to
// show.
void CDlgW8EditMissile::ShowEffects() {
    const std::array<std::uint8_t, kW8MissileEffectCount> chances = m_pEdit->GetEffects();
    ItemEffects effects;
    effects.chances.assign(chances.begin(), chances.end());
    effects.strength = m_pEdit->GetEffectStrength();
    std::vector<EffectRow> rows;
    for (EffectRow& row : BuildEffectRows(*m_pText, GameKind::W8, false, effects))
        if (!row.text.empty())
            rows.push_back(std::move(row));
    // m_pEffects is declared as a plain wxWindow, so this cast depends on CreateControls having
    // made it a CEffectListBox.
    static_cast<CEffectListBox*>(m_pEffects)->SetRows(std::move(rows));
}

// Fills the script box and the model list and keeps the models in m_models. ShowPreview draws from
// that member, so it has to come afterwards.
void CDlgW8EditMissile::ShowScript() {
    m_models = ShowScriptAndModels(this, *m_pData, m_pEdit->GetNarrow(kScript), kW8KindMissileScript,
                                   kIdcScript, kIdcEditScript, kIdcModel, kFlyRole);
    ShowPreview();
}

// Redraws from the model list, the check box and m_models without reading the script again. That
// is enough when the choice, the check box or a model has changed, or when the view asks for a
// rebuild.
void CDlgW8EditMissile::ShowPreview() {
    ShowScriptModelPreview(this, m_pRender.get(), kW8KindMissileModel, w8form::IsChecked(this, kIdcShowModel),
                           kIdcModel, m_models);
}

// Joins two sources: records that the controller finds, and triggers or objects from the event
// link index. Each use is appended to m_usage and to the list together, so that a row number fits
// both.
void CDlgW8EditMissile::ShowUsage() {
    m_usage.clear();
    m_pUsage->DeleteAllItems();
    for (const W8MissileUse& use : m_pEdit->FindUsage()) {
        m_usage.push_back({use.kind, use.index});
        m_pUsage->InsertItem(m_pUsage->GetItemCount(), GetEntityName(use.index, use.kind),
                             GetEntityKindIconIndex(use.kind));
    }
    // The index may be absent, and then only the controller's records are listed.
    if (W8EventLinkIndex* links = GetW8EventLinkIndex())
        for (const W8EventLinkRow& row : links->Rows(m_nRecord, kEntityMissile, true)) {
            // The row data packs two numbers: the low 16 bits are the index and the high 16 bits
            // the level. For example 0x00030005 gives index 5 on level 3.
            m_usage.push_back({row.kind, int(row.itemData & 0xFFFF), int(row.itemData >> 16)});
            m_pUsage->InsertItem(m_pUsage->GetItemCount(), row.texts.empty() ? std::wstring() : row.texts[0],
                                 row.image);
        }
    m_pUsage->AutoSizeColumns();
}

void CDlgW8EditMissile::OnRenderWindowEvent(int code) {
    if (code == kNoticeRebuild && Editable())
        ShowPreview();
}

void CDlgW8EditMissile::OnListActivated(wxDataViewEvent&) {
    OpenUsageRow(m_pUsage->GetFirstSelectedItem());
}

// The row comes straight from the list's selection, so one outside m_usage is ignored here.
void CDlgW8EditMissile::OpenUsageRow(int row) {
    if (row < 0 || row >= int(m_usage.size()))
        return;
    // Taken as a copy, so it stays valid even if m_usage is refilled while an editor is open.
    const UsageRow use = m_usage[std::size_t(row)];
    switch (use.kind) {
    case kEntityMonster:
        OpenMonsterEditorModal(use.index, this, -1, 1);
        break;
    case kEntityItem:
        OpenItemEditorModal(use.index, this);
        break;
    case kEntitySpell:
        OpenW8SpellEditorModal(use.index, this);
        break;
    // The remaining kinds are opened by their place, the only case here that needs the level.
    default:
        OpenW8LocationEditorModal(use.level, this, use.kind, use.index);
        break;
    }
}

void CDlgW8EditMissile::RenameRecord() {
    RenameThrough(m_pickers.name, kW8MissileNameLimit, kIdcName);
}

void CDlgW8EditMissile::PickRecordById() {
    PickRecordThrough(m_pickers.number, kIdsSelectById);
}

// The picker starts from the current record whether the choice is for a new missile or for
// recreating this one.
bool CDlgW8EditMissile::PickSourceRecord(int& source, bool forNew) {
    source = m_nRecord;
    return m_pickers.missile(this, source, forNew);
}

// Returns true when the id was handled here. The pickers work on local values, so cancelling one
// leaves the working copy untouched.
bool CDlgW8EditMissile::OnButton(int id) {
    CW8MissileEditController& edit = *m_pEdit;
    switch (id) {
    // Editing a model leaves the missile record as it is, so the preview is redrawn without a
    // Touch.
    case kIdcEditModel:
        if (EditChosenModel(this, kW8KindMissileModel, w8form::ChoiceSelection(this, kIdcModel),
                            m_models.models))
            ShowPreview();
        return true;
    case kIdcEditScript: {
        // A script saved under a new name, or edited, becomes the missile's script.
        const std::string name =
            EditScriptText(this, edit.GetNarrow(kScript), kW8KindMissileScript, LoadResString(kIdsMissile));
        // An empty name, or one that SetScript does not accept, leaves the missile's script
        // unchanged.
        if (!name.empty() && edit.SetScript(name)) {
            Touch();
            ShowScript();
        }
        return true;
    }
    case kIdcPickScript: {
        // The record keeps the script name in narrow characters while the picker works with wide
        // ones, hence the conversion both ways.
        std::wstring name = vl::AnsiToWide(edit.GetNarrow(kScript));
        if (m_pickers.resource(this, kW8KindMissileScript, false, name) &&
            edit.SetScript(vl::WideToAnsi(name))) {
            Touch();
            ShowScript();
        }
        return true;
    }
    case kIdcChangeEffects: {
        std::array<std::uint8_t, kW8MissileEffectCount> chances = edit.GetEffects();
        std::uint8_t strength = edit.GetEffectStrength();
        if (m_pickers.effects(this, chances, strength)) {
            edit.SetEffects(chances, strength);
            Touch();
            ShowEffects();
        }
        return true;
    }
    case kIdcPassThrough:
        if (m_bLoaded)
            edit.SetPassThrough(w8form::IsChecked(this, id));
        Touch();
        return true;
    case kIdcEditRadius: {
        float radius = edit.GetRadius();
        if (m_pickers.real(this, radius, kW8MissileRadiusLow, kW8MissileRadiusHigh)) {
            edit.SetRadius(radius);
            Touch();
            // The text is read back from the controller, so the box shows the stored radius and
            // not the picker's value.
            SetDlgItemTextStr(this, kIdcRadius, vl::FormatW(L"%.6f", double(edit.GetRadius())));
        }
        return true;
    }
    // The result can also be no sound at all, so the -1 case is handled again when the box is
    // rewritten.
    case kIdcPickSound: {
        std::wstring name = edit.GetCombatSoundName();
        if (m_pickers.resource(this, kW8KindCombatSound, true, name) && edit.SetCombatSoundByName(name)) {
            Touch();
            SetDlgItemTextStr(this, kIdcCombatSound,
                              edit.GetCombatSound() == -1 ? LoadResString(kIdsNone)
                                                          : edit.GetCombatSoundName());
        }
        return true;
    }
    case kIdcPlaySound:
        if (edit.GetCombatSound() != -1)
            PlayGameSound(BuildW8ResourcePath(edit.GetCombatSoundName(), kW8KindCombatSound),
                          GetW8ResourceArchive(kW8KindCombatSound));
        return true;
    case kIdcShowModel:
        ShowPreview();
        return true;
    case kIdcModelHelp:
        ShowPreviewHelp(m_pRender.get(), LoadResString(kIdsMissile));
        return true;
    default:
        return false;
    }
}

bool CDlgW8EditMissile::OnChoice(int id) {
    // The model choice belongs to the preview and not to the record, so it does not call Touch.
    if (id == kIdcModel) {
        ShowPreview();
        return true;
    }
    if (id != kIdcAttackMode)
        return false;
    if (m_bLoaded)
        m_pEdit->SetAttackMode(w8form::ChoiceSelection(this, id));
    Touch();
    return true;
}

// A negative missile number opens record 0.
void RunW8MissileEditorModal(int missile, wxWindow* parent) {
    RunEditorModal<CDlgW8EditMissile>(std::max(missile, 0), parent);
}

CDlgW8EditMissile* OpenW8MissileEditor(wxWindow* parent) {
    return OpenEditorModeless<CDlgW8EditMissile>(parent);
}
