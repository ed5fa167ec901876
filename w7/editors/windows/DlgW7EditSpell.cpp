/*
 * Edits one W6 or W7 spell at a time: the controls show a working copy held by the edit
 * controller. OnInitDialog fills the lists and builds the effect panel, LoadRecord copies the
 * current spell into the controls, OnCommand passes user changes to the controller, and SaveRecord
 * applies them. Changes reported by the controller or the panel mark the dialog modified, but only
 * while m_bLoaded is true, so filling the controls does not count as editing. The controller and
 * the panel exist only after a successful OnInitDialog, so later entry points test Editable()
 * before using them.
 */
#include "w7/editors/windows/DlgW7EditSpell.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/PickerDefaults.h"
#include "w7/editors/windows/DlgW7ViewSpellUsage.h"
#include "w7/editors/windows/MissileImages.h"
#include "w7/media/windows/GameMedia.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

namespace {

// One string resource holds all the dialog's own texts as numbered parts, so the order of its
// parts must match the numbers used here: 0 is the title, 19 to 21 the bottom buttons.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsW7EditSpellTexts, n);
}

const wchar_t kDialogName[] = L"Game7EditSpell";
// The image numbers offered run from 0 to one less than these counts, so 0 to 16 for W6 and 0 to
// 24 for W7.
constexpr int kW6MissileImages = 17;
constexpr int kW7MissileImages = 25;
// The skills of the four school boxes, W6 and W7, and the class each school belongs to.
constexpr int kSchoolSkills[2][4] = {{28, 26, 25, 27}, {32, 30, 29, 31}};
// Runs parallel to the columns above: box 0 is labelled with skill 28 in W6 or 32 in W7, and with
// class 1 in both. The numbers only make the labels; the controller is given the box number.
constexpr int kSchoolClasses[4] = {1, 2, 5, 7};

using E = CDlgW7EditSpell;

// A missing control, or one that is not a check box, reads as unchecked.
bool Checked(wxWindow* dialog, int id) {
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    return box && box->GetValue();
}
// Setting the value from code sends no click event, so showing a record does not come back through
// OnCommand.
void Check(wxWindow* dialog, int id, bool checked) {
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id)))
        box->SetValue(checked);
}
// A position outside the list clears the selection; ShowMissile relies on this by passing -1 for a
// spell without a missile.
void Select(wxWindow* dialog, int id, int position) {
    if (auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow(id)))
        choice->SetSelection(position >= 0 && position < int(choice->GetCount()) ? position : wxNOT_FOUND);
}

// Takes the name and number dialogs from the effect panel's defaults, so the spell's own fields
// and the panel ask in the same way.
E::Pickers DefaultPickers() {
    E::Pickers pickers;
    CSpellEffectPanel::Pickers effect = DefaultSpellEffectPickers();
    pickers.name = effect.name;
    pickers.number = effect.number;
    return pickers;
}

} // namespace

CDlgW7EditSpell::CDlgW7EditSpell(wxWindow* parent)
    : CDlgSimpleEditor(kIdd, kDialogName, parent), m_pickers(DefaultPickers()) {
    SetTitle(Text(0));
    // These ids tell the base class which controls drive selecting, searching and renaming.
    // OnCommand does not handle them itself and must let them reach the base.
    m_commands = {.selector = kIdcSelector,
                  .sortedSelector = kIdcSortedSelector,
                  .rename = kIdcRename,
                  .nameMask = kIdcNameMask,
                  .find = kIdcFind,
                  .findNext = kIdcFindNext,
                  .findPrevious = kIdcFindPrev};
}

CDlgW7EditSpell::~CDlgW7EditSpell() = default;

// Name and number are merged with the defaults because they are later called without a test. The
// effect pickers are only stored here and reach the panel in OnInitDialog, so call this before the
// dialog is initialised; a later call would not change the panel's pickers.
void CDlgW7EditSpell::SetPickers(Pickers pickers, CSpellEffectPanel::Pickers effectPickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::name, &Pickers::number);
    m_effectPickers = std::move(effectPickers);
}

void CDlgW7EditSpell::CreateControls() {
    auto* left = new wxBoxSizer(wxVERTICAL);
    wxSizer* selectors = MakeRecordSelectorRow(this, kIdcSelector, kIdcSortedSelector, 170, 3);
    left->Add(selectors, 0, wxEXPAND | wxBOTTOM, 4);
    left->Add(MakeControlRow({MakeLabel(this, Text(1)), MakeReadOnlyEdit(this, kIdcName, 150),
                              new wxButton(this, kIdcRename, Text(2)), MakeLabel(this, Text(3)),
                              MakeReadOnlyEdit(this, kIdcRecordId, 40)}),
              0, wxBOTTOM, 3);
    left->Add(
        MakeControlRow({MakeLabel(this, Text(4)),
                        new wxTextCtrl(this, kIdcNameMask, "", wxDefaultPosition, wxSize(100, -1)),
                        new wxButton(this, kIdcFindPrev, Text(5)), new wxButton(this, kIdcFind, Text(6)),
                        new wxButton(this, kIdcFindNext, Text(7))}),
        0, wxBOTTOM, 3);
    left->Add(new wxButton(this, kIdcUsage, Text(8)), 0, wxBOTTOM, 4);

    auto* schools = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, Text(9)), wxVERTICAL);
    schools->Add(new wxChoice(this, kIdcRealm, wxDefaultPosition, wxSize(150, -1)), 0, wxBOTTOM, 3);
    // The labels stay empty here because the skill names depend on the game; OnInitDialog sets
    // them.
    for (int box = 0; box < 4; ++box)
        schools->Add(new wxCheckBox(this, kIdcFirstSchool + box, wxString()), 0, wxBOTTOM, 2);
    left->Add(schools, 0, wxEXPAND | wxBOTTOM, 3);
    left->Add(MakeControlRow({MakeLabel(this, Text(10)),
                              new wxTextCtrl(this, kIdcLevel, "", wxDefaultPosition, wxSize(40, -1)),
                              MakeLabel(this, Text(11)),
                              new wxTextCtrl(this, kIdcManaCost, "", wxDefaultPosition, wxSize(40, -1))}),
              0, wxBOTTOM, 3);
    left->Add(MakeControlRow({MakeLabel(this, Text(12)), new wxChoice(this, kIdcTarget)}), 0, wxBOTTOM, 3);
    left->Add(MakeControlRow({new wxCheckBox(this, kIdcCanFizzle, Text(13)),
                              new wxCheckBox(this, kIdcCanBackfire, Text(14))}),
              0, wxBOTTOM, 3);

    auto* missile = new wxStaticBoxSizer(new wxStaticBox(this, kIdcMissileGroup, Text(15)), wxVERTICAL);
    // The label gets an id of its own, 2840, so that ShowMissile can disable it with the field.
    // The sound label below has 2835 for the same reason, and OnInitDialog also hides it for W6.
    missile->Add(MakeControlRow({MakeLabel(this, Text(16), 2840),
                                 new wxChoice(this, kIdcMissileImage, wxDefaultPosition, wxSize(140, -1))}));
    m_pMissileView = new CImageViewer(this, kIdcMissileImageView, wxDefaultPosition, wxSize(120, 64));
    m_pMissileView->SetMinSize(wxSize(120, 64));
    missile->Add(m_pMissileView, 0, wxTOP, 2);
    missile->Add(new wxCheckBox(this, kIdcShowExplosion, Text(17)), 0, wxTOP | wxBOTTOM, 2);
    missile->Add(
        MakeControlRow({MakeLabel(this, Text(18), 2835), MakeReadOnlyEdit(this, kIdcMissileSound, 40),
                        MakeSmallButton(this, kIdcMissileSoundButton),
                        MakeSmallButton(this, kIdcPlayMissileSound, SmallButtonRole::Play)}));
    left->Add(missile, 0, wxEXPAND | wxBOTTOM, 3);
    left->Add(new wxTextCtrl(this, kIdcDescription, "", wxDefaultPosition, wxSize(340, 70),
                             wxTE_READONLY | wxTE_MULTILINE),
              1, wxEXPAND);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxEXPAND | wxRIGHT, 8);
    // The panel is made once the store is known (OnInitDialog); this holds its place.
    columns->Add(new wxBoxSizer(wxVERTICAL), 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdcApply, Text(19)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcDiscard, Text(20)), 0, wxRIGHT, 12);
    buttons->Add(new wxButton(this, vl::kIdcCancel, Text(21)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The columns must stay the first item here, and the empty sizer the second item of the
    // columns, because OnInitDialog finds the panel's place by these positions.
    sizer->Add(columns, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
}

bool CDlgW7EditSpell::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    m_nFocusId = kIdcSelector;
    m_nApplyId = kIdcApply;
    m_nDiscardId = kIdcDiscard;
    // The controller is made only when data and texts are present and the game is W6 or W7. Its
    // callback tests m_bLoaded so that changes during loading do not mark the spell as modified.
    if (m_pData && m_pText && m_pData->IsW6W7())
        m_pEdit = std::make_unique<CSpellEditController>(*m_pData, [this] {
            if (m_bLoaded)
                SetModified(true);
        });
    // Leaves the dialog open but inert: Apply and Discard are disabled, the lists stay empty and
    // no effect panel is made.
    if (!Editable()) {
        EnableApplyDiscard(this, m_nApplyId, m_nDiscardId, false);
        return true;
    }
    const bool w6 = m_pEdit->IsW6();
    // The missile sound row is shown for W7 only. ShowMissile still fills and enables these
    // controls for W6, but they stay hidden.
    for (int id : {2835, int(kIdcMissileSound), int(kIdcMissileSoundButton), int(kIdcPlayMissileSound)})
        ShowDlgItem(this, id, !w6);
    const int images = w6 ? kW6MissileImages : kW7MissileImages;
    for (int i = 0; i < images; ++i)
        AddComboItem(this, kIdcMissileImage, vl::FormatW(LoadResString(kIdsMissileImage), i), i);
    // OnCommand passes the chosen position itself to SetRealm, and LoadRecord selects by it, so
    // the items must stay in realm order. The target list below depends on its order in the same
    // way.
    for (int realm = 0; realm < 6; ++realm)
        AddComboItem(this, kIdcRealm, m_pText->GetRealmName(realm), realm);
    for (int box = 0; box < 4; ++box)
        if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(kIdcFirstSchool + box)))
            check->SetLabel(vl::FormatW(L"%s (%s)", m_pText->GetSkillName(kSchoolSkills[w6 ? 0 : 1][box]),
                                        m_pText->GetClassName(kSchoolClasses[box])));
    for (int t = 0; t < 4; ++t)
        AddComboItem(this, kIdcTarget, LoadResStringPart(kIdsTargets, t), t);

    m_pPanel = new CSpellEffectPanel(this, *m_pData, *m_pText, true);
    m_pPanel->SetPickers(m_effectPickers);
    // The effect is handed over once, while LoadRecord only calls ShowEffect for each further
    // spell, so what Effect() returns has to stay valid across loads. The panel reports its
    // changes through this second callback, under the same m_bLoaded test.
    m_pPanel->SetEffect(m_pEdit->Effect(), [this] {
        if (m_bLoaded)
            SetModified(true);
    });
    auto* columns = GetSizer()->GetItem(std::size_t(0))->GetSizer();
    columns->GetItem(std::size_t(1))->GetSizer()->Add(m_pPanel, 1, wxEXPAND);

    FillRecordSelectors(this, kIdcSelector, kIdcSortedSelector, m_pEdit->StoredNames());
    Bind(wxEVT_ACTIVATE, &CDlgW7EditSpell::OnActivateWindow, this);
    // A record number carried in from elsewhere may lie past the end of this game's spells; it
    // then falls back to spell 0 before anything is loaded.
    if (m_nRecord >= m_pEdit->GetSpellCount())
        m_nRecord = 0;
    LoadRecord(true);
    // The size is worked out last, once the panel, the school labels and the list texts that
    // affect it are in place.
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

// Brings all missile controls in line with the working copy, after a load and after each missile
// edit. Without a missile they are disabled, the picture is hidden, the explosion box is
// unchecked, and image and sound are blank.
void CDlgW7EditSpell::ShowMissile() {
    const bool missile = m_pEdit->HasMissile();
    for (int id : {int(kIdcMissileGroup), 2840, 2835, int(kIdcMissileImage), int(kIdcShowExplosion),
                   int(kIdcMissileSound), int(kIdcMissileSoundButton), int(kIdcPlayMissileSound)})
        EnableDlgItem(this, id, missile);
    m_pMissileView->SetBitmap(missile ? GetMissileImageBitmap(*m_pData, m_pEdit->MissileImage())
                                      : wxBitmap());
    m_pMissileView->Show(missile);
    Check(this, kIdcShowExplosion, missile && m_pEdit->ShowsExplosion());
    Select(this, kIdcMissileImage,
           missile ? FindComboItemByData(this, kIdcMissileImage, m_pEdit->MissileImage()) : -1);
    SetDlgItemTextStr(this, kIdcMissileSound,
                      missile ? std::to_wstring(m_pEdit->MissileSound()) : std::wstring());
}

// With reload true the spell is read anew into the working copy, dropping edits not applied; with
// false the controls are only refilled from the working copy. m_bLoaded is cleared first because
// setting the text fields can send change events, which OnCommand must not take for typing.
void CDlgW7EditSpell::LoadRecord(bool reload) {
    m_bLoaded = false;
    if (!Editable())
        return;
    if (reload)
        m_pEdit->Load(m_nRecord);
    Select(this, kIdcRealm, m_pEdit->Realm());
    SetDlgItemTextStr(this, kIdcName, m_pEdit->Name());
    SetDlgItemTextStr(this, kIdcLevel, std::to_wstring(m_pEdit->Level()));
    // The level limit is asked for again with each spell, while the mana cost always has the range
    // 0 to 255.
    GuardIntField(this, kIdcLevel, {1, m_pEdit->GetMaxLevel()});
    SetDlgItemTextStr(this, kIdcManaCost, std::to_wstring(m_pEdit->ManaCost()));
    GuardIntField(this, kIdcManaCost, {0, 255});
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    Check(this, kIdcCanFizzle, m_pEdit->CanFizzle());
    Check(this, kIdcCanBackfire, m_pEdit->CanBackfire());
    Select(this, kIdcTarget, m_pEdit->Target());
    ShowMissile();
    m_pPanel->ShowEffect();
    for (int box = 0; box < 4; ++box) {
        EnableDlgItem(this, kIdcFirstSchool + box, m_pEdit->HasSchools());
        Check(this, kIdcFirstSchool + box, m_pEdit->GetSchool(box));
    }
    // The description comes from the game texts by record number, not from the working copy, so
    // edits here do not alter it.
    SetDlgItemTextStr(this, kIdcDescription, m_pText->GetSpellDescription(m_nRecord));
    ShowRecordInSelectors();
    // Set only after every control is filled; from here on, changes count as the user's.
    m_bLoaded = true;
    // A spell without schools that had school bits opens modified: Apply stores the cleared byte.
    SetModified(m_pEdit->LoadedChanged());
}

// When the controller refuses to apply, the dialog stays modified and false is returned. On
// success the selectors take over the name, which a rename alone does not put there.
bool CDlgW7EditSpell::SaveRecord() {
    if (!Editable() || !m_pEdit->Apply())
        return false;
    UpdateRecordNameInCombos(this, kIdcSelector, kIdcSortedSelector, m_nRecord, m_pEdit->Name());
    SetModified(false);
    return true;
}

int CDlgW7EditSpell::FindNamedRecord(const std::wstring& mask, int start, int step) const {
    return Editable() ? m_pEdit->Find(mask, start, step) : -1;
}

void CDlgW7EditSpell::OnActivateWindow(wxActivateEvent& event) {
    // Another window may have changed the tables or names; an unchanged spell shows them.
    if (event.GetActive() && Editable() && m_bLoaded && !IsModified()) {
        // Both lists are emptied first, as filling adds items and the names would otherwise appear
        // twice. The reload afterwards also selects the current spell again.
        ClearComboControl(this, kIdcSelector);
        ClearComboControl(this, kIdcSortedSelector);
        FillRecordSelectors(this, kIdcSelector, kIdcSortedSelector, m_pEdit->StoredNames());
        LoadRecord(true);
    }
    // Lets the normal activation handling go on after this handler.
    event.Skip();
}

// The picker works on a copy of the name, so cancelling changes nothing. The field is then set
// from the controller, showing the name as it was accepted.
void CDlgW7EditSpell::RenameRecord() {
    std::wstring name = m_pEdit->Name();
    if (!m_pickers.name(this, name, CSpellEditController::kNameLength))
        return;
    if (m_pEdit->Rename(name))
        SetDlgItemTextStr(this, kIdcName, m_pEdit->Name());
}

// Any id other than the level is taken as the mana cost, so the caller must pass only these two.
void CDlgW7EditSpell::OnTyped(int id) {
    // A text the field refuses changes nothing; leaving the field or applying says why.
    if (const auto typed = TypedIntField(this, id))
        id == kIdcLevel ? m_pEdit->SetLevel(*typed) : m_pEdit->SetManaCost(*typed);
}

bool CDlgW7EditSpell::OnCommand(int id, int code) {
    if (!Editable())
        return CDlgSimpleEditor::OnCommand(id, code);
    if (code == vl::kCbnSelEndOk || code == vl::kCbnSelChange) {
        auto* choice = dynamic_cast<wxChoice*>(FindWindow(id));
        const int at = choice ? choice->GetSelection() : -1;
        // The selectors go on to the record commands.
        if ((!m_bLoaded || at < 0) && (id == kIdcRealm || id == kIdcTarget || id == kIdcMissileImage))
            return true;
        if (id == kIdcRealm) {
            m_pEdit->SetRealm(at);
            return true;
        }
        if (id == kIdcTarget) {
            m_pEdit->SetTarget(at);
            return true;
        }
        if (id == kIdcMissileImage) {
            // Uses the image number stored with the item instead of its position, matching the
            // lookup by data in ShowMissile.
            m_pEdit->SetMissileImage(GetComboItemData(this, id, at));
            ShowMissile();
            return true;
        }
    }
    // Change events are consumed even during loading, when they are ignored, so they do not reach
    // the base class.
    if (code == vl::kEnChange && (id == kIdcLevel || id == kIdcManaCost)) {
        if (m_bLoaded)
            OnTyped(id);
        return true;
    }
    if (code == vl::kBnClicked && m_bLoaded) {
        // The four school boxes must have consecutive ids, since the box number is the distance
        // from the first: the third box gives 2.
        if (id >= kIdcFirstSchool && id < kIdcFirstSchool + 4) {
            m_pEdit->SetSchool(id - kIdcFirstSchool, Checked(this, id));
            return true;
        }
        switch (id) {
        case kIdcCanFizzle:
        case kIdcCanBackfire:
            // The controller takes both flags together, so a click on either box sends the state
            // of both.
            m_pEdit->SetFizzleBackfire(Checked(this, kIdcCanFizzle), Checked(this, kIdcCanBackfire));
            return true;
        case kIdcShowExplosion:
            m_pEdit->SetShowExplosion(Checked(this, kIdcShowExplosion));
            ShowMissile();
            return true;
        case kIdcMissileSoundButton: {
            int sound = m_pEdit->MissileSound();
            // The picker starts from the current sound and accepts 0 to 99; when cancelled, the
            // working copy is left alone.
            if (m_pickers.number(this, sound, 0, 99)) {
                m_pEdit->SetMissileSound(sound);
                ShowMissile();
            }
            return true;
        }
        case kIdcPlayMissileSound:
            // Plays the sound of the working copy, so a new choice can be heard before it is
            // applied.
            PlayGameSound(*m_pData, m_pEdit->MissileSound());
            return true;
        case kIdcUsage: {
            CDlgW7ViewSpellUsage usage(this);
            usage.SetSpell(m_nRecord);
            usage.DoModal();
            return true;
        }
        default:
            break;
        }
    }
    // Whatever was not handled above, including the selectors, search and rename, goes on to the
    // base class.
    return CDlgSimpleEditor::OnCommand(id, code);
}

void RunSpellEditorModal(int spell, wxWindow* parent) {
    RunEditorModal<CDlgW7EditSpell>(spell, parent);
}

CDlgW7EditSpell* OpenSpellEditor(wxWindow* parent) {
    return OpenEditorModeless<CDlgW7EditSpell>(parent);
}
