/*
 * Builds and runs the dialog for a single map event from the control descriptions held by a
 * MapEventForm. SetMapEvent has to come before the window is created, because the form decides
 * which controls are built, what their lists offer and what they show. Input goes from a control
 * into the form, then ShowForm copies the form back to the controls and OnFormChanged lets a
 * derived dialog refresh its own view. The event in the map is not written until OnOK.
 */
#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameConstants.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"
#include "app/W7TextStore.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/RecordFillers.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/SpinButtons.h"
#include "w7/editors/windows/DlgW7SelectText.h"
#include "w7/editors/windows/GameTextPicture.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/editors/windows/W7VocabularyFillers.h"
#include "w7/maps/DescriberContext.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/W7Map.h"
#include "w7/maps/windows/MapPictureList.h"
#include "w7/media/windows/GameMedia.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace {

using T = EventFormControlType;
using L = EventFormList;

// Limit handed to TextLabel for the one-line field of a text row; the preview picture is drawn
// from the code itself and is not bound by it.
const int kTextLabelLength = 60;
// Theft list values count from this item, so value 3 is named after item 403.
const int kFirstTheftItem = 400;

wxWindow* Label(wxWindow* parent, const wchar_t* caption) {
    return new wxStaticText(parent, wxID_ANY, caption);
}

// Takes the names a filler put into the combo and gives each entry its value.
void RekeyCombo(wxWindow* dialog, int id, const std::vector<int>& values) {
    wxItemContainer* combo = GetComboControl(dialog, id);
    if (!combo)
        return;
    // The names are copied out first because Clear drops them. Pairing goes by position and stops
    // at the shorter side: three names with the values 0 and 2 leave two entries, keyed 0 and 2.
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < combo->GetCount() && i < values.size(); ++i)
        names.push_back(combo->GetString(i).ToStdWstring());
    combo->Clear();
    for (std::size_t i = 0; i < names.size(); ++i)
        AddComboItem(dialog, id, names[i], values[i]);
}

} // namespace

CDlgW7ModifyMapEventBase::CDlgW7ModifyMapEventBase(unsigned templateId, wxWindow* parent)
    : CDialog(templateId, parent) {
    // A toggle button sends its own event type instead of a plain button click, so it is bound
    // here and reaches ReadControl through OnToggle.
    Bind(wxEVT_TOGGLEBUTTON, &CDlgW7ModifyMapEventBase::OnToggle, this);
    // The arrows give only a direction. The form works out the new value, and ShowForm then sets
    // the spin position from it.
    Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& e) { Spin(e.GetId(), true); });
    Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& e) { Spin(e.GetId(), false); });
}

CDlgW7ModifyMapEventBase::~CDlgW7ModifyMapEventBase() = default;

// The map pointer is borrowed and must stay valid while the dialog is open, since OnOK writes
// through it. Without a map the form is built from an empty record of kind kEventNone in the W7
// layout, and OnOK does nothing.
void CDlgW7ModifyMapEventBase::SetMapEvent(W7Map* map, int slot) {
    m_map = map;
    m_slot = slot;
    m_kind = map ? map->GetEventKind(slot) : kEventNone;
    EventFormLimits limits;
    // Without game data the limits keep the values they were constructed with.
    if (CGameData* data = GetGameData()) {
        const GameConstantSet& constants = GameConstantsFor(data->GetGameKind());
        limits.mapCount = data->GetMapCount();
        limits.wallTypes = constants.wallTypeCount;
        limits.lastDisplayFeature = constants.lastDisplayFeatureKind;
    }
    const W7Layout layout = map ? map->Layout() : W7Layout::W7;
    m_form = std::make_unique<MapEventForm>(m_kind, layout,
                                            map ? map->Slots().Read(slot) : W7MapEventRecord{}, limits);
}

std::wstring CDlgW7ModifyMapEventBase::GetKindName() const {
    return GetMapEventKindName(m_kind, m_map ? m_map->Layout() : W7Layout::W7);
}

// ----- Building -----

void CDlgW7ModifyMapEventBase::CreateControls() {
    SetTitle(vl::FormatW(LoadResString(m_editable ? kIdsModifyEvent : kIdsViewEvent), GetKindName().c_str()));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxVERTICAL);
    // These variables carry state from one control to the next: the check box grid still open, its
    // parent and caption, and whether the compass has been placed.
    wxGridSizer* checks = nullptr;
    wxWindow* checkParent = this;
    const wchar_t* checkGroup = nullptr;
    bool sidesDone = false;
    if (m_form) {
        for (const EventFormControl& c : m_form->Controls()) {
            if (!m_form->IsShown(c.id))
                continue; // the game has no such control (the W7 No Path Anomalies has no text)
            if (c.type == T::SideBox) {
                // The first side box brings the whole compass with its four buttons, so later ones
                // are skipped.
                if (!sidesDone)
                    body->Add(CreateSides(), 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 6);
                sidesDone = true;
                continue;
            }
            if (c.type == T::Check) {
                // Neighbouring checks share a two-column grid while their group caption stays the
                // same. Captions are compared as pointers, so checks meant for one frame must
                // carry the same pointer, not just equal text.
                if (!checks || c.groupCaption != checkGroup) {
                    checks = new wxGridSizer(2, 2, 8);
                    checkGroup = c.groupCaption;
                    checkParent = this;
                    if (checkGroup) {
                        auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, checkGroup);
                        // Checks in a frame become children of the static box, as wxWidgets
                        // expects. FindWindow searches down through children, so lookups by id on
                        // the dialog still reach them.
                        checkParent = frame->GetStaticBox();
                        frame->Add(checks, 0, wxEXPAND);
                        body->Add(frame, 0, wxEXPAND | wxBOTTOM, 4);
                    } else {
                        body->Add(checks, 0, wxEXPAND | wxBOTTOM, 6);
                    }
                }
                checks->Add(new wxCheckBox(checkParent, c.id, c.caption));
                continue;
            }
            // A control with a row of its own closes the grid, so a check after it starts a new
            // one, even under the same caption.
            checks = nullptr;
            // Text rows and views take up spare height, because they may hold a preview or a
            // larger control; other rows keep their natural height.
            if (wxSizer* row = CreateControl(c))
                body->Add(row, c.type == T::View || c.type == T::TextRow ? 1 : 0, wxEXPAND | wxBOTTOM, 4);
        }
    }
    // The event id row is built outside the loop, so it is there even without a form. That is why
    // ShowForm, ReadControl and OnCommand handle kIdcEventId separately.
    auto* idRow = new wxBoxSizer(wxHORIZONTAL);
    idRow->Add(Label(this, LoadResString(kIdsEventId).c_str()), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    idRow->Add(new wxChoice(this, kIdcEventId, wxDefaultPosition, wxSize(110, -1)), 0);
    body->Add(idRow, 0, wxTOP, 4);
    outer->Add(body, 1, wxEXPAND | wxALL, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 6);
    SetSizer(outer);
}

wxSizer* CDlgW7ModifyMapEventBase::CreateSides() {
    // A compass: north on top, west and east beside the middle, south below.
    auto* grid = new wxGridSizer(3, 3, 2, 2);
    // Cells run left to right and top to bottom, and each number is added to 1551. The second cell
    // holds 0, so north is 1551; the fourth holds 3, so west is 1554. A cell of -1 stays blank.
    const int places[9] = {-1, 0, -1, 3, -1, 1, -1, 2, -1};
    for (int place : places) {
        if (place < 0) {
            grid->AddSpacer(1);
            continue;
        }
        // A side the form does not describe still gets a button, without a caption, so the compass
        // keeps its shape.
        const EventFormControl* c = m_form->Control(1551 + place);
        grid->Add(new wxToggleButton(this, 1551 + place, c ? c->caption : L""), 0, wxEXPAND);
    }
    return grid;
}

wxSizer* CDlgW7ModifyMapEventBase::CreateControl(const EventFormControl& c) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The test reads the first character, so a caption may be empty but must not be null.
    auto label = [&]() {
        if (*c.caption)
            row->Add(Label(this, c.caption), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    };
    switch (c.type) {
    case T::Radio:
        // wxRB_GROUP starts a new set of mutually exclusive buttons. The form's first control and
        // 1614 each start one, and radios created after them join it until the next start.
        row->Add(new wxRadioButton(this, c.id, c.caption, wxDefaultPosition, wxDefaultSize,
                                   c.id == m_form->Controls().front().id || c.id == 1614 ? wxRB_GROUP : 0));
        break;
    case T::Number:
    case T::Sound: {
        label();
        // The dependent text's step shows its caption in place of the number.
        row->Add(new wxTextCtrl(this, c.id, "", wxDefaultPosition, wxSize(c.id == 2202 ? 220 : 70, -1),
                                wxTE_READONLY | wxTE_CENTER),
                 0, wxALIGN_CENTER_VERTICAL);
        // In a sound row, button plays the sound and button2 is the spin; in a number row, button
        // is the spin.
        const int spin = c.type == T::Sound ? c.button2 : c.button;
        row->Add(new wxSpinButton(this, spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
        // A spin event carries the spin's own id, so Spin needs this map to find the field to
        // step.
        m_spinToEdit[spin] = c.id;
        if (c.type == T::Sound)
            row->Add(MakeSmallButton(this, c.button, SmallButtonRole::Play), 0,
                     wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        LinkSpinKeys(this, spin, c.id);
        break;
    }
    case T::TypedNumber:
        label();
        row->Add(new wxTextCtrl(this, c.id, "", wxDefaultPosition, wxSize(70, -1)), 0,
                 wxALIGN_CENTER_VERTICAL);
        break;
    case T::Combo:
    case T::EventCombo:
        label();
        row->Add(new wxChoice(this, c.id, wxDefaultPosition, wxSize(c.type == T::Combo ? 220 : 110, -1)), 0,
                 wxALIGN_CENTER_VERTICAL);
        break;
    case T::TextRow:
    case T::OffsetRow: {
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(Label(this, c.caption), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        // A row whose id equals its button's id gets no text field, only the picker button; a
        // field here would give two windows the same id.
        if (c.id != c.button)
            line->Add(new wxTextCtrl(this, c.id, "", wxDefaultPosition, wxSize(300, -1), wxTE_READONLY), 1,
                      wxALIGN_CENTER_VERTICAL);
        line->Add(MakeSmallButton(this, c.button, SmallButtonRole::TextPicker), 0,
                  wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
        column->Add(line, 0, wxEXPAND);
        if (c.preview) {
            auto* preview = new CImageViewer(this, c.preview, wxDefaultPosition, wxSize(380, 72));
            // ShowTextPreview finds the viewer by this id and does nothing for an id that is not
            // in the map.
            m_previews[c.preview] = preview;
            column->Add(preview, 1, wxEXPAND | wxTOP, 2);
        }
        row->Add(column, 1, wxEXPAND);
        break;
    }
    case T::RecordRow:
        label();
        row->Add(new wxTextCtrl(this, c.id, "", wxDefaultPosition, wxSize(240, -1), wxTE_READONLY), 1,
                 wxALIGN_CENTER_VERTICAL);
        row->Add(MakeSmallButton(this, c.button, SmallButtonRole::Pick), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                 2);
        row->Add(MakeSmallButton(this, c.button2, SmallButtonRole::Open), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                 2);
        break;
    case T::Button:
        row->Add(new wxButton(this, c.id, c.caption));
        break;
    case T::View:
        // A derived dialog may return null for a view it does not want; the row then stays empty,
        // without a label.
        if (wxWindow* view = CreateView(c.id)) {
            label();
            row->Add(view, 1, wxEXPAND);
        }
        break;
    // CreateControls lays these two out itself and does not call this method for them.
    case T::Check:
    case T::SideBox:
        break;
    }
    return row;
}

// The default view is a read-only text line. A derived dialog overrides this to supply its own
// control for an id and passes other ids on.
wxWindow* CDlgW7ModifyMapEventBase::CreateView(int id) {
    return new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(300, -1), wxTE_READONLY);
}

void CDlgW7ModifyMapEventBase::FillList(const EventFormControl& c) {
    CGameData* data = GetGameData();
    CTextHelper* text = GetTextHelper();
    CUserHelper* users = GetUserHelper();
    const W7Layout layout = m_form->Layout();
    // The form decides which values are offered and in what order; the cases below supply the
    // names. The value goes in as item data, which ShowControl searches for and ReadControl reads
    // back.
    const std::vector<int> values = m_form->ListValues(c.list);
    wxItemContainer* combo = ClearComboControl(this, c.id);
    if (!combo)
        return;
    auto each = [&](auto name) {
        for (int v : values)
            AddComboItem(this, c.id, name(v), v);
    };
    // Makes a namer that takes the part numbered by the value out of a single string resource.
    auto part = [&](unsigned id) { return [id](int v) { return LoadResStringPart(id, v); }; };
    switch (c.list) {
    case L::Maps:
    case L::MapsAndEnding:
    case L::EventManagerMaps:
        if (data && users)
            FillMapCombo(this, c.id, *data, users->Names());
        // The filler may add more maps than the form allows, so the surplus is cut from the end.
        // MapsAndEnding keeps one place free: with 5 values and 4 map names, the ending entry
        // becomes the fifth and gets values[4] from RekeyCombo.
        while (combo->GetCount() > values.size() - (c.list == L::MapsAndEnding ? 1 : 0))
            combo->Delete(combo->GetCount() - 1);
        if (c.list == L::MapsAndEnding)
            combo->Append(LoadResString(kIdsEndingSequenceEntry));
        RekeyCombo(this, c.id, values);
        break;
    case L::EndingSequences:
        each([](int v) { return GetEndingSequenceName(v); });
        break;
    case L::TeleporterModes:
        each(part(kIdsTeleporterModes));
        break;
    case L::LadderFacings:
        if (text)
            FillLadderFacingCombo(this, c.id, *text);
        RekeyCombo(this, c.id, values);
        break;
    case L::LadderLeads:
        each(part(kIdsLadderDirections));
        break;
    case L::PartyMoverActions:
        each([](int v) { return GetPartyMoverActionName(v); });
        break;
    case L::WallTypes:
        each([&](int v) { return GetWallTypeName(layout, v); });
        break;
    case L::EventManagerActions:
        each([](int v) { return LoadResString(v ? kIdsDeactivate : kIdsActivate); });
        break;
    case L::EventManagerCondition: {
        const unsigned ids[] = {kIdsActive, kIdsInactive, kIdsNevermind};
        // The value indexes the array directly, so the form may offer only 0, 1 and 2 for this
        // list.
        each([&](int v) { return LoadResString(ids[v]); });
        break;
    }
    case L::PortcullisActions:
        each([](int v) {
            return LoadResString(v ? kIdsW7ModifyMapEventBaseClose : kIdsW7ModifyMapEventBaseOpen);
        });
        break;
    case L::NegativeEffects: {
        // The context is made once before the loop and used for the whole list. Without game data
        // the plain number stands in for the name.
        std::unique_ptr<IW7DescriberContext> context;
        if (data)
            context = MakeStoreDescriberContext(*data);
        each([&](int v) { return context ? GetNegativeEffectName(*context, v) : std::to_wstring(v); });
        break;
    }
    case L::Resistances:
        each([&](int v) {
            if (!text)
                return std::to_wstring(v);
            // Values up to 12 are resistances; 13 borrows the name of skill 11, and a higher value
            // that of skill 23.
            return v <= 12 ? text->GetResistanceName(v) : text->GetSkillName(v == 13 ? 11 : 23);
        });
        break;
    case L::DisplayFeatures:
        each([&](int v) { return GetDisplayFeatureName(layout, v, m_map ? m_map->MapIndex() : -1); });
        break;
    case L::TheftItems:
        each([](int v) { return GetEntityName(kFirstTheftItem + v, kEntityItem); });
        break;
    case L::SkillTestSubjects:
        each([&](int v) {
            // The static number is tested before the ranges so that it is not taken for a subject.
            // After it, values below 8 are attributes, 255 takes the name of skill 11 and the rest
            // that of skill 18.
            if (v == MapEventForm::kSkillTestStaticNumber)
                return LoadResString(kIdsStaticNumber);
            if (!text)
                return std::to_wstring(v);
            return v < 8 ? text->GetAttributeName(v) : text->GetSkillName(v == 255 ? 11 : 18);
        });
        break;
    case L::None:
        break;
    }
}

bool CDlgW7ModifyMapEventBase::OnInitDialog() {
    // The kind's picture as the window's small icon.
    if (m_map && m_kind >= kEventTeleporter && m_kind < kEventNone) {
        wxIcon icon;
        icon.CopyFromBitmap(
            GetMapPictureList(m_map->Layout()).GetBitmap(GetMapPictureIndex(m_map->Layout(), m_kind)));
        SetIcon(icon);
    }
    if (!m_form)
        return true;
    if (CTextHelper* text = GetTextHelper())
        FillEventIdCombo(this, kIdcEventId, *text);
    // Lists are filled before ShowForm runs, because a value can be selected only once its entry
    // exists.
    for (const EventFormControl& c : m_form->Controls()) {
        if (c.type == T::Combo)
            FillList(c);
        else if (c.type == T::EventCombo && GetTextHelper())
            FillEventIdCombo(this, c.id, *GetTextHelper());
    }
    if (!m_editable) {
        // A view-only dialog has OK disabled and makes Cancel the default button.
        EnableDlgItem(this, vl::kIdcOk, false);
        if (auto* cancel = dynamic_cast<wxButton*>(FindWindow(vl::kIdcCancel)))
            cancel->SetDefault();
    }
    ShowForm();
    // Id 0 names no control; it tells a derived dialog that the form is shown for the first time
    // and its own views need filling.
    OnFormChanged(0);
    // The size is settled last, when fields, lists and views have their content.
    RefitToContent();
    return true;
}

// ----- Showing the form -----

void CDlgW7ModifyMapEventBase::ShowForm() {
    // While this flag is set, OnCommand and OnToggle drop change notifications, so filling a
    // control is not mistaken for user input and fed back into the form.
    m_showing = true;
    for (const EventFormControl& c : m_form->Controls()) {
        ShowControl(c);
        const bool enabled = m_form->IsEnabled(c.id);
        // The buttons of a row are enabled and disabled with its field; an id of 0 means the row
        // has no such button.
        for (int id : {c.id, c.button, c.button2})
            if (id)
                EnableDlgItem(this, id, enabled);
    }
    // The event id doubles as the index of its entry. An id outside the list leaves nothing
    // selected.
    const int id = m_form->Value(kIdcEventId);
    if (auto* combo = dynamic_cast<wxChoice*>(FindWindow(kIdcEventId)))
        combo->SetSelection(id >= 0 && unsigned(id) < combo->GetCount() ? id : wxNOT_FOUND);
    m_showing = false;
}

void CDlgW7ModifyMapEventBase::ShowControl(const EventFormControl& c) {
    const int v = m_form->Value(c.id);
    wxWindow* control = FindWindow(c.id);
    switch (c.type) {
    case T::Check:
        if (auto* box = dynamic_cast<wxCheckBox*>(control))
            box->SetValue(v != 0);
        break;
    case T::Radio:
        // Only a radio that is on gets set; wxWidgets then clears the others in its group.
        if (auto* radio = dynamic_cast<wxRadioButton*>(control); radio && v)
            radio->SetValue(true);
        break;
    case T::SideBox:
        if (auto* toggle = dynamic_cast<wxToggleButton*>(control))
            toggle->SetValue(v != 0);
        break;
    case T::Number:
    case T::Sound:
    case T::TypedNumber: {
        // Writing only on a difference keeps the caret in place while the user types, and
        // ChangeValue, unlike SetValue, sends no text event.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(control); edit && edit->GetValue() != std::to_wstring(v))
            edit->ChangeValue(std::to_wstring(v));
        const int spin = c.type == T::Sound ? c.button2 : c.button;
        // A typed field has no arrows to set. For 2202 the range is negated: with 2198 at 5 and a
        // value of 2, the spin runs from -5 to 0 and stands at -2, so moving up brings the step
        // closer to 0.
        if (c.type == T::TypedNumber || !spin)
            break;
        // The dependent text's step runs the other way: its up arrow lowers the step.
        if (c.id == 2202)
            SetSpinButton(this, spin, -m_form->Value(2198), 0, -v);
        else
            SetSpinButton(this, spin, c.minimum, c.maximum, v);
        break;
    }
    case T::Combo:
        if (auto* combo = dynamic_cast<wxChoice*>(control))
            combo->SetSelection(v < 0 ? wxNOT_FOUND : FindComboItemByData(this, c.id, v));
        break;
    case T::EventCombo:
        if (auto* combo = dynamic_cast<wxChoice*>(control))
            combo->SetSelection(v >= 0 && unsigned(v) < combo->GetCount() ? v : wxNOT_FOUND);
        break;
    case T::TextRow:
    case T::OffsetRow: {
        CGameData* data = GetGameData();
        // A text row holds the text code itself, while an offset row holds a distance that the
        // form turns into a code.
        const std::uint16_t code = c.type == T::TextRow ? std::uint16_t(v) : m_form->OffsetTarget(c.id);
        if (control && c.id != c.button && data) {
            const auto context = MakeStoreDescriberContext(*data);
            SetDlgItemTextStr(this, c.id, context->TextLabel(code, kTextLabelLength));
        }
        if (c.preview)
            ShowTextPreview(c.preview, code);
        break;
    }
    case T::RecordRow:
        ShowRecordName(c);
        break;
    default:
        break;
    }
}

void CDlgW7ModifyMapEventBase::ShowTextPreview(int previewId, std::uint16_t code) {
    auto it = m_previews.find(previewId);
    CGameData* data = GetGameData();
    if (it == m_previews.end() || !data)
        return;
    it->second->SetBitmap(RenderGameTextPicture(data->GetTextStore(), code, 0));
}

void CDlgW7ModifyMapEventBase::ShowRecordName(const EventFormControl& c) {
    const int index = m_form->Value(c.id);
    std::wstring name;
    // Item 0 is shown as an empty field, except in an item usage event, where index 0 is named
    // like other items.
    const bool emptyForNone = c.entity == kEntityItem && m_kind != kEventItemUsage;
    if (c.entity == kEntityLoot) {
        // Loot takes its name from the user's names where it can and falls back to the general
        // entity name when that gives nothing.
        if (CGameData* data = GetGameData(); data && GetUserHelper())
            name = GetLootRecordName(*data, GetUserHelper()->Names(), index);
        if (name.empty())
            name = GetEntityName(index, kEntityLoot);
    } else if (!(emptyForNone && index == 0)) {
        // An NPC is named as an incident, in line with OpenRecord, which opens the incident editor
        // for it.
        name = GetEntityName(index, c.entity == kEntityNpc ? kEntityIncident : c.entity);
    }
    SetDlgItemTextStr(this, c.id, name);
}

// ----- Changes -----

void CDlgW7ModifyMapEventBase::ChangeForm(int id, int value) {
    // The result is not checked: whatever the form then holds is written back to the controls. The
    // refresh covers the whole form because one change may affect other values or what is enabled.
    m_form->Change(id, value);
    ShowForm();
    OnFormChanged(id);
}

void CDlgW7ModifyMapEventBase::OnFormChanged(int /*changedId*/) {}

bool CDlgW7ModifyMapEventBase::OnKindButton(int id) {
    if (id != kIdcGoToDestination || !m_form->Has(kIdcGoToDestination))
        return false;
    // The editor of the destination runs modally over this dialog, which stays open.
    const int map = m_form->Value(kIdcMap);
    const W7MapCellPos cell{m_form->Value(1147), m_form->Value(1148), m_form->Value(1149)};
    // An index outside the game's maps opens nothing, yet the click still counts as handled.
    if (CGameData* data = GetGameData(); data && map >= 0 && map < data->GetMapCount())
        OpenW7MapEditorAtCellModal(map, this, GetMapCellCode(cell));
    return true;
}

void CDlgW7ModifyMapEventBase::ReadControl(int id) {
    const EventFormControl* c = m_form->Control(id);
    wxWindow* control = FindWindow(id);
    // This comes before the check on c, so the event id is read even if the form has no
    // description for it. With nothing selected, the form receives -1.
    if (id == kIdcEventId) {
        if (auto* combo = dynamic_cast<wxChoice*>(control))
            ChangeForm(id, combo->GetSelection());
        return;
    }
    if (!c || !control)
        return;
    switch (c->type) {
    case T::Check:
        ChangeForm(id, static_cast<wxCheckBox*>(control)->GetValue());
        break;
    case T::Radio:
        // A radio reports being switched on, so passing 1 is enough; clearing its neighbours is
        // left to the form.
        ChangeForm(id, 1);
        break;
    case T::SideBox:
        ChangeForm(id, static_cast<wxToggleButton*>(control)->GetValue());
        break;
    case T::Combo:
        if (auto* combo = dynamic_cast<wxChoice*>(control); combo && combo->GetSelection() >= 0)
            ChangeForm(id, GetComboItemData(this, id, combo->GetSelection()));
        break;
    case T::EventCombo:
        if (auto* combo = dynamic_cast<wxChoice*>(control); combo && combo->GetSelection() >= 0)
            ChangeForm(id, combo->GetSelection());
        break;
    case T::TypedNumber: {
        // Characters other than digits are skipped: "12a3" gives 123 and an empty field gives 0.
        // Capping after each digit stops 123456 at 99999 and keeps the multiplication from
        // overflowing on long input.
        const std::wstring typed = GetDlgItemTextStr(this, id);
        int value = 0;
        for (wchar_t ch : typed)
            if (ch >= L'0' && ch <= L'9')
                value = std::min(value * 10 + (ch - L'0'), 99999);
        ChangeForm(id, value);
        break;
    }
    default:
        break;
    }
}

void CDlgW7ModifyMapEventBase::OnToggle(wxCommandEvent& event) {
    if (!m_showing && m_form)
        ReadControl(event.GetId());
}

void CDlgW7ModifyMapEventBase::Spin(int spinId, bool up) {
    auto it = m_spinToEdit.find(spinId);
    // A spin without a known field, or one whose field is disabled, changes nothing.
    if (it == m_spinToEdit.end() || !IsDlgItemEnabled(this, it->second))
        return;
    m_form->Step(it->second, up);
    ShowForm();
    OnFormChanged(it->second);
}

// Finds the row a helper button belongs to. Number rows are left out by the type test, since their
// button is a spin and is handled by Spin.
const EventFormControl* CDlgW7ModifyMapEventBase::RowOfButton(int id) const {
    for (const EventFormControl& c : m_form->Controls())
        if ((c.button == id || c.button2 == id) &&
            (c.type == T::TextRow || c.type == T::OffsetRow || c.type == T::RecordRow || c.type == T::Sound))
            return &c;
    return nullptr;
}

bool CDlgW7ModifyMapEventBase::OnCommand(int id, int code) {
    if (!m_form)
        return CDialog::OnCommand(id, code);
    if (id == vl::kIdcOk && !m_editable) {
        OnCancel(); // Enter in a view-only dialog closes it unchanged
        return true;
    }
    if (id == vl::kIdcOk || id == vl::kIdcCancel)
        return CDialog::OnCommand(id, code);
    // OK and Cancel have already been passed on, so this holds back only what ShowForm itself sets
    // off.
    if (m_showing)
        return true;
    // Kind buttons get the first claim, which lets a derived dialog take over an id before the
    // general handling sees it.
    if (OnKindButton(id))
        return true;
    // Rows are tried before plain fields because a text row may share its id with its button; the
    // click then has to open the picker, not end in ReadControl.
    if (const EventFormControl* row = RowOfButton(id)) {
        if (row->type == T::TextRow)
            PickText(*row);
        else if (row->type == T::OffsetRow)
            PickOffset(*row);
        else if (row->type == T::Sound)
            PlaySound(*row);
        else if (id == row->button)
            PickRecord(*row);
        else
            OpenRecord(*row);
        return true;
    }
    if (m_form->Has(id) || id == kIdcEventId) {
        ReadControl(id);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW7ModifyMapEventBase::PickText(const EventFormControl& c) {
    std::uint16_t code = std::uint16_t(m_form->Value(c.id));
    // The form is changed only when the picker reports a choice, so cancelling leaves the old
    // text.
    if (PickTextForField(this, code, false, false, 0, 0))
        ChangeForm(c.id, code);
}

void CDlgW7ModifyMapEventBase::PickOffset(const EventFormControl& c) {
    CGameData* data = GetGameData();
    // The choice is confined to the text block that contains the base. Without a positive base, a
    // block or a usable range, the picker does not open.
    const int base = m_form->OffsetBase(c.id);
    const W7TextGroup* block =
        data && base > 0 ? data->GetTextStore().FindTextBlock(std::uint16_t(base)) : nullptr;
    int from = 0, to = 0;
    if (!block || !GetOffsetPickRange(base, block->first, block->count, from, to))
        return;
    std::uint16_t code = m_form->OffsetTarget(c.id);
    // The form stores the distance from the base, which cannot be negative: with a base of 200,
    // picking 215 stores 15, while a pick of 199 is dropped.
    if (PickTextForField(this, code, false, false, std::uint16_t(from), std::uint16_t(to)) && code >= base)
        ChangeForm(c.id, code - base);
}

void CDlgW7ModifyMapEventBase::PickRecord(const EventFormControl& c) {
    int index = m_form->Value(c.id);
    if (!SelectEntity(this, c.entity, false, index) || index < 0)
        return;
    // The form is called directly here, not through ChangeForm, because the result matters: a
    // refused index leads to a message naming the maximum, and the controls stay as they were.
    if (!m_form->Change(c.id, index)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsRecordOutOfReach), c.maximum),
                           vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    ShowForm();
    OnFormChanged(c.id);
}

void CDlgW7ModifyMapEventBase::OpenRecord(const EventFormControl& c) {
    const int index = m_form->Value(c.id);
    switch (c.entity) {
    case kEntityItem:
        OpenItemEditorModal(index, this);
        break;
    case kEntityMonster:
        OpenMonsterEditorModal(index, this, -1, 1);
        break;
    case kEntityLoot:
        OpenLootEditorModal(index, this);
        break;
    default:
        OpenIncidentEditorModal(index, this, -1);
        break;
    }
    // The record may have been renamed in the modal editor, so its name is read again; the index
    // in the form is unchanged.
    ShowRecordName(c);
}

void CDlgW7ModifyMapEventBase::PlaySound(const EventFormControl& c) {
    if (const CGameData* data = GetGameData())
        PlayGameSound(*data, m_form->Value(c.id));
}

void CDlgW7ModifyMapEventBase::OnOK() {
    if (!m_editable || !m_map || !m_form)
        return;
    // Write works on a copy of the stored record, so the map stays untouched if a direction is
    // missing. In that case the dialog remains open with the user's input.
    W7MapEventRecord record = m_form->Stored();
    if (m_form->Write(record) == EventFormWrite::NeedsDirection) {
        vl::ShowMessageBox(LoadResString(kIdsSpecifyDirection), vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    // The record is applied before the dialog ends, so the caller finds the map updated when it
    // sees the OK result.
    ApplyMapEventRecord(*m_map, m_slot, record);
    EndDialog(vl::kIdcOk);
}
