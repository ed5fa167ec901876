/*
 * Edits one four-byte script command through controls that change with the command's type.
 * SetCommand loads the bytes, OnInitDialog unpacks them into a CScriptCommandForm, and from then
 * on the form holds the values while the controls only mirror them. The table kRows drives the
 * rest: it creates the controls, finds the row behind a control id and decides how a value is
 * shown and read. A new type goes through ApplyLayout, which shows the headings and rows the form
 * asks for. OnOK packs the form back into m_command.
 */
#include "w7/editors/windows/DlgW7ModifyScriptCmd.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/SpinButtons.h"
#include "w7/editors/windows/DlgW7SelectText.h"
#include "w7/maps/DescriberContext.h"
#include "w7/media/TextDatabase.h"
#include "w7/media/windows/GameMedia.h"
#include "w7/media/windows/W7PictureSource.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW7ModifyScriptCmdTexts, n);
}
std::wstring RowLabel(int n) {
    return LoadResStringPart(kIdsW7ModifyScriptCmdRowLabels, n);
}

using C = ScriptControl;
using H = ScriptHeading;
using D = CDlgW7ModifyScriptCmd;

// Decides which controls a row gets and how ShowValue and OnValueCommand treat them. Spin and
// Typed are both number edits, but a Typed row has no spin button. Entity is a read-only name with
// a pick and an open button.
enum class Kind { Spin, Typed, Choice, Check, Radios, Entity, Text };

// One value of the dialog: where it stands, what kind of control it has and its label. Rows may
// share a label part, as Flag2 and Flag do with 26.
struct ValueRow {
    C control;
    H heading;
    Kind kind;
    int label;  // the part of kIdsW7ModifyScriptCmdRowLabels
    int second; // the second radio's label, or -1
};

// Every value of the dialog, in the order it shows them under each heading.
const ValueRow kRows[] = {
    {C::Text, H::Text, Kind::Text, 0, -1},
    {C::DelayMode, H::Text, Kind::Choice, 1, -1},
    {C::Answer, H::Text, Kind::Choice, 2, -1},
    {C::Random, H::Text, Kind::Spin, 3, -1},
    {C::Ending, H::Text, Kind::Choice, 4, -1},
    {C::Amount, H::Gold, Kind::Typed, 5, -1},
    {C::Multiplier, H::Gold, Kind::Spin, 6, -1},
    {C::GoldChoice, H::Gold, Kind::Radios, 7, 43},
    {C::TakeAmount, H::Gold, Kind::Typed, 8, -1},
    {C::NotEnoughSlot, H::Gold, Kind::Spin, 9, -1},
    {C::Fraction, H::Gold, Kind::Spin, 10, -1},
    {C::Position, H::Picture, Kind::Choice, 11, -1},
    {C::Row, H::Picture, Kind::Choice, 12, -1},
    {C::Group, H::Picture, Kind::Spin, 13, -1},
    {C::Picture, H::Picture, Kind::Spin, 14, -1},
    {C::NewPosition, H::Picture, Kind::Choice, 15, -1},
    {C::NewRow, H::Picture, Kind::Choice, 16, -1},
    {C::SlideShow, H::Picture, Kind::Spin, 17, -1},
    {C::MonsterChoice, H::Attack, Kind::Radios, 18, 44},
    {C::Monster, H::Attack, Kind::Entity, 19, -1},
    {C::Item, H::Item, Kind::Entity, 20, -1},
    {C::Notification, H::Item, Kind::Choice, 21, -1},
    {C::SearchAll, H::Item, Kind::Check, 22, -1},
    {C::ReplacedItem, H::Item, Kind::Entity, 23, -1},
    {C::Npc, H::Npc, Kind::Entity, 24, -1},
    {C::AppearsAt, H::Npc, Kind::Choice, 25, -1},
    {C::Flag2, H::Npc, Kind::Spin, 26, -1},
    {C::CheckFor, H::Npc, Kind::Choice, 27, -1},
    {C::EventId, H::Event, Kind::Choice, 28, -1},
    {C::EventAction, H::Event, Kind::Choice, 29, -1},
    {C::Attitude, H::Alliance, Kind::Typed, 30, -1},
    {C::Clamp, H::Alliance, Kind::Typed, 31, -1},
    {C::Flag, H::Flag, Kind::Spin, 26, -1},
    {C::FlagAction, H::Flag, Kind::Choice, 29, -1},
    {C::Slot, H::Assorted, Kind::Spin, 32, -1},
    {C::ItemSlot, H::Assorted, Kind::Spin, 33, -1},
    {C::ScriptBlock, H::Assorted, Kind::Typed, 34, -1},
    {C::Attribute, H::Assorted, Kind::Choice, 35, -1},
    {C::Leaving, H::Assorted, Kind::Check, 36, -1},
    {C::Sound, H::Assorted, Kind::Spin, 37, -1},
    {C::Chance, H::Assorted, Kind::Spin, 38, -1},
    {C::Direction, H::Assorted, Kind::Choice, 39, -1},
    {C::Cells, H::Assorted, Kind::Spin, 40, -1},
    {C::DelayNumber, H::Assorted, Kind::Spin, 1, -1},
    {C::Param1, H::Assorted, Kind::Typed, 41, -1},
    {C::Param2, H::Assorted, Kind::Typed, 42, -1},
};

// Null for a control without a row in the table, which callers must check.
const ValueRow* RowOf(C control) {
    for (const ValueRow& row : kRows)
        if (row.control == control)
            return &row;
    return nullptr;
}

// The value whose control (or second control) has the id.
const ValueRow* RowOfId(int id, int& part) {
    // Each control owns four consecutive ids, so the offset from the first id gives both numbers:
    // offset 9 is control 2, part 1. Part 0 is the value, part 1 the spin button, second radio or
    // pick button, part 2 the open or play button. For an id outside the range, part is left
    // untouched.
    if (id < D::kIdcFirstValue || id >= D::kIdcFirstValue + 4 * kScriptControlCount)
        return nullptr;
    part = (id - D::kIdcFirstValue) % 4;
    return RowOf(C((id - D::kIdcFirstValue) / 4));
}

// The highest item index Pick accepts for the replaced item.
constexpr int kItemBytes = 255;

D::Pickers DefaultPickers() {
    D::Pickers pickers;
    // The last argument, the upper bound, is ignored here; Pick checks the chosen index against it
    // afterwards.
    pickers.entity = [](wxWindow* parent, EntityKind kind, int& index, int) {
        return SelectEntity(parent, kind, false, index, false, 0);
    };
    pickers.text = [](wxWindow* parent, std::uint16_t& code) {
        return PickTextForField(parent, code, true, false, 0, 0);
    };
    return pickers;
}

// Numbers the entries from 0 in list order, so an entry's position equals the value it stands for.
// ShowValue and OnValueCommand use the position directly for these combos.
void Fill(wxWindow* dialog, int id, const std::vector<std::wstring>& names) {
    ClearComboControl(dialog, id);
    int n = 0;
    for (const std::wstring& name : names)
        AddComboItem(dialog, id, name, n++);
}
void Fill(wxWindow* dialog, int id, unsigned namesId) {
    std::vector<std::wstring> names;
    LoadResStringList(namesId, names);
    Fill(dialog, id, names);
}

} // namespace

CDlgW7ModifyScriptCmd::CDlgW7ModifyScriptCmd(wxWindow* parent)
    : CDialog(kIdd, parent), m_pickers(DefaultPickers()) {
    SetTitle(Text(0));
}

CDlgW7ModifyScriptCmd::~CDlgW7ModifyScriptCmd() = default;

void CDlgW7ModifyScriptCmd::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::entity, &Pickers::text);
}

// Needs the data source to be set already. The command is cleared first, so a bad block or
// position leaves an empty command rather than the previous one.
void CDlgW7ModifyScriptCmd::SetCommand(int block, int position) {
    m_command = {};
    if (!m_pData || block < 0 || block >= m_pData->GetScriptCount() || position < 0 || position > 7)
        return;
    if (const std::uint8_t* record = m_pData->GetScriptRecord(block))
        m_command = ScriptCommand::FromBytes(record + position * 4);
}

// ---- construction ----

wxSizer* CDlgW7ModifyScriptCmd::CreateHeading(ScriptHeading heading) {
    auto* box = new wxStaticBoxSizer(
        new wxStaticBox(this, kIdcFirstHeading + int(heading), LoadResStringPart(kIdsHeadings, int(heading))),
        wxVERTICAL);
    // Kept by heading number, so AddRow can fill the box and ApplyLayout can show or hide it.
    m_headings[std::size_t(heading)] = box;
    return box;
}

// The heading's box must exist already. The row's sizer is remembered because ApplyLayout hides a
// row as a whole, label and buttons included.
void CDlgW7ModifyScriptCmd::AddRow(ScriptHeading heading, ScriptControl control, wxSizer* row) {
    m_headings[std::size_t(heading)]->Add(row, 0, wxEXPAND | wxALL, 2);
    m_rows[std::size_t(control)] = row;
    m_rowHeading[std::size_t(control)] = heading;
}

void CDlgW7ModifyScriptCmd::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(new wxStaticText(this, wxID_ANY, Text(1)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    typeRow->Add(new wxChoice(this, kIdcType, wxDefaultPosition, wxSize(380, -1)), 1);
    sizer->Add(typeRow, 0, wxEXPAND | wxALL, 8);

    m_pHeadingColumn = new wxBoxSizer(wxVERTICAL);
    // All headings come before any row, since AddRow puts rows into them. Controls for every
    // command type are made here once; changing the type later only shows or hides them.
    for (int h = 0; h < int(H::Count); ++h)
        m_pHeadingColumn->Add(CreateHeading(H(h)), 0, wxEXPAND | wxBOTTOM, 4);
    for (const ValueRow& value : kRows) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        const int id = ValueId(value.control);
        auto label = [&](int text) {
            row->Add(new wxStaticText(this, LabelId(value.control), RowLabel(text)), 0,
                     wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        };
        switch (value.kind) {
        // The text row uses fixed ids instead of ids derived from its control, which is why
        // OnValueCommand tests its button separately.
        case Kind::Text: {
            label(value.label);
            auto* texts = new wxBoxSizer(wxVERTICAL);
            texts->Add(
                new wxTextCtrl(this, kIdcTextLabel, "", wxDefaultPosition, wxSize(360, -1), wxTE_READONLY), 0,
                wxEXPAND | wxBOTTOM, 2);
            texts->Add(new wxTextCtrl(this, kIdcText, "", wxDefaultPosition, wxSize(360, 60),
                                      wxTE_READONLY | wxTE_MULTILINE),
                       0, wxEXPAND);
            row->Add(texts, 1, wxRIGHT, 3);
            row->Add(MakeSmallButton(this, kIdcPickText, SmallButtonRole::TextPicker));
            break;
        }
        case Kind::Spin:
        case Kind::Typed:
            label(value.label);
            row->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(80, -1)), 0,
                     wxALIGN_CENTER_VERTICAL);
            if (value.kind == Kind::Spin)
                row->Add(new wxSpinButton(this, SpinId(value.control), wxDefaultPosition, wxDefaultSize,
                                          wxSP_VERTICAL),
                         0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
            // Sound is the one number row with a button at part 2, and OnValueCommand passes its
            // click on to Open.
            if (value.control == C::Sound)
                row->Add(MakeSmallButton(this, OpenId(value.control), SmallButtonRole::Play));
            if (value.control == C::Picture) {
                m_pPreview = new wxStaticBitmap(this, kIdcPreview, wxBitmap());
                m_pPreview->SetMinSize(wxSize(96, 96));
                row->Add(m_pPreview, 0, wxLEFT, 8);
            }
            break;
        case Kind::Choice:
            label(value.label);
            row->Add(new wxChoice(this, id, wxDefaultPosition, wxSize(260, -1)), 0, wxALIGN_CENTER_VERTICAL);
            break;
        case Kind::Check:
            row->Add(new wxCheckBox(this, id, RowLabel(value.label)));
            break;
        case Kind::Radios:
            // wxRB_GROUP starts a new group at the first radio and the second joins it. Without
            // the flag the gold and monster choices would not be independent pairs.
            row->Add(new wxRadioButton(this, id, RowLabel(value.label), wxDefaultPosition, wxDefaultSize,
                                       wxRB_GROUP),
                     0, wxRIGHT, 12);
            row->Add(new wxRadioButton(this, SecondId(value.control), RowLabel(value.second)));
            break;
        case Kind::Entity:
            label(value.label);
            row->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(260, -1), wxTE_READONLY), 1,
                     wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
            // The pick button takes the id part that a spin button has in a Spin row; the row's
            // kind tells them apart.
            row->Add(MakeSmallButton(this, SecondId(value.control), SmallButtonRole::Pick), 0, wxRIGHT, 2);
            row->Add(MakeSmallButton(this, OpenId(value.control), SmallButtonRole::Open));
            break;
        }
        AddRow(value.heading, value.control, row);
    }
    sizer->Add(m_pHeadingColumn, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* note = new wxStaticText(this, kIdcNote, Text(2));
    note->Wrap(460);
    sizer->Add(note, 0, wxALL, 8);
    sizer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizer(sizer);
    // One pair of handlers on the dialog serves all spin buttons, as their events travel up to it;
    // Spin finds the row from the id.
    Bind(wxEVT_SPIN_UP, &CDlgW7ModifyScriptCmd::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW7ModifyScriptCmd::OnSpinEvent, this);
}

bool CDlgW7ModifyScriptCmd::OnInitDialog() {
    // Without sources, or for a game other than W6 and W7, no form is created. OnCommand, Spin and
    // OnOK test for that, and m_command stays as it was loaded.
    if (!m_pData || !m_pText || !m_pData->IsW6W7())
        return true;
    const bool w6 = m_pData->IsW6();
    // The vocabulary combos first: the attribute count comes from its list.
    Fill(this, ValueId(C::DelayMode), kIdsW7ModifyScriptCmdDelayModes);
    Fill(this, ValueId(C::Answer), kIdsAnswers);
    Fill(this, ValueId(C::Notification), kIdsNotifications);
    Fill(this, ValueId(C::EventAction), kIdsEventActions);
    Fill(this, ValueId(C::FlagAction), kIdsFlagActions);
    Fill(this, ValueId(C::CheckFor), kIdsW7ModifyScriptCmdConditions);
    Fill(this, ValueId(C::Direction), kIdsW7ModifyScriptCmdDirections);
    Fill(this, ValueId(C::Ending), {L"0", L"1", L"2", L"3"});
    for (C row : {C::Row, C::NewRow})
        Fill(this, ValueId(row), kIdsRows);
    for (C position : {C::Position, C::NewPosition}) {
        // W6 positions are offered as plain numbers 0 to 4, W7 positions by name.
        if (w6)
            Fill(this, ValueId(position), {L"0", L"1", L"2", L"3", L"4"});
        else
            Fill(this, ValueId(position), kIdsPositions);
    }
    FillEventIdCombo(this, ValueId(C::EventId), *m_pText);
    FillAttributeCombo(this, ValueId(C::Attribute), *m_pText, false, false);
    FillAppearPlaceCombo(this, ValueId(C::AppearsAt), *m_pText);
    const wxItemContainer* attributes = GetComboControl(this, ValueId(C::Attribute));
    // One entry of the list is not counted as an attribute: 8 entries give 7. A missing control
    // gives 0.
    const int attributeCount = attributes ? int(attributes->GetCount()) - 1 : 0;

    m_pForm = std::make_unique<CScriptCommandForm>(m_pData->GetGameKind(), attributeCount,
                                                   m_pData->GetScriptCount());
    // Has to come before the type is selected, the limits are read and the controls are filled,
    // since all of these ask the form.
    m_pForm->Unpack(m_command);

    const auto context =
        std::make_unique<CW7StoreDescriberContext>(m_pData->GetTextStore(), m_pData->GetGameLanguage());
    // Each entry carries its type number as data, which OnCommand reads back when the user picks
    // one.
    for (int type = 0; type < m_pForm->TypeCount(); ++type)
        AddComboItem(this, kIdcType, vl::FormatW(L"%i: %s", type, GetScriptCommandName(*context, type)),
                     type);
    if (auto* type = dynamic_cast<wxChoice*>(FindWindow(kIdcType)))
        type->SetSelection(m_pForm->IsDefinedType(m_pForm->Type()) ? m_pForm->Type() : wxNOT_FOUND);
    // The label includes the name of item 245, so it is built here and not taken from the string
    // table as it stands.
    SetDlgItemTextStr(this, LabelId(C::ItemSlot),
                      vl::FormatW(Text(3).c_str(), GetEntityName(245, EntityKind(kEntityItem))));
    for (const ValueRow& row : kRows)
        if (auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(SpinId(row.control)));
            spin && row.kind == Kind::Spin) {
            // The ranges must be set before FillControls, because ShowValue passes each spin
            // button's existing minimum and maximum back to it.
            const ScriptLimit limit = m_pForm->Limit(row.control);
            spin->SetRange(limit.low, limit.high);
        }
    FillControls();
    ApplyLayout();
    return true;
}

// ---- showing the values ----

void CDlgW7ModifyScriptCmd::ShowText() {
    // The same text code is shown twice: the full text in the large field and a label in the small
    // one.
    const std::uint16_t code = std::uint16_t(m_pForm->Get(C::Text));
    const CW7TextStore& store = m_pData->GetTextStore();
    SetDlgItemTextStr(this, kIdcText,
                      GetTextString(store, m_pData->GetGameLanguage(), code, kTextShowSymbols));
    SetDlgItemTextStr(this, kIdcTextLabel,
                      GetTextLabel(store, m_pData->GetGameLanguage(), code, 60, kTextSymbolsAsSpaces, true));
}

void CDlgW7ModifyScriptCmd::ShowEntity(ScriptControl control) {
    const int value = m_pForm->Get(control);
    EntityKind kind = EntityKind(kEntityItem);
    if (control == C::Monster)
        kind = EntityKind(kEntityMonster);
    else if (control == C::Npc)
        kind = EntityKind(kEntityIncident);
    std::wstring name;
    // Monster 0 is shown as an empty field, while index 0 of the other kinds is shown by its name.
    if (control != C::Monster || value != 0)
        name = GetEntityName(value, kind);
    SetDlgItemTextStr(this, ValueId(control), name);
}

void CDlgW7ModifyScriptCmd::ShowPicture() {
    const int picture = m_pForm->Get(C::Picture);
    // Loads nothing when the picture is already on display, so repeated calls for the same number
    // cost little.
    if (!m_pPreview || picture == m_nShownPicture)
        return;
    m_nShownPicture = picture;
    wxBitmap bitmap;
    if (picture > 0)
        bitmap = CW7PictureSource(*m_pData).Picture(picture, 0, 1, kPictureBackground);
    // An empty bitmap clears the preview, both for picture 0 and for a picture that could not be
    // loaded; otherwise the previous one would stay visible.
    m_pPreview->SetBitmap(bitmap.IsOk() ? bitmap : wxBitmap());
}

void CDlgW7ModifyScriptCmd::ShowValue(ScriptControl control) {
    const ValueRow* row = RowOf(control);
    if (!row)
        return;
    const int value = m_pForm->Get(control);
    const int id = ValueId(control);
    switch (row->kind) {
    case Kind::Text:
        ShowText();
        break;
    case Kind::Spin:
    case Kind::Typed:
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id))) {
            // ChangeValue sends no text event, unlike SetValue, so showing a number does not come
            // back through OnTypedNumber.
            edit->ChangeValue(std::to_wstring(value));
            const ScriptLimit limit = m_pForm->Limit(control);
            // Gives the field its allowed range; OnOK has the number fields checked before it
            // packs anything.
            GuardIntField(this, id, {limit.low, limit.high});
        }
        if (auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(SpinId(control)));
            spin && row->kind == Kind::Spin)
            SetSpinButton(this, spin->GetId(), spin->GetMin(), spin->GetMax(), value);
        if (control == C::Picture)
            ShowPicture();
        break;
    case Kind::Choice:
        if (auto* choice = dynamic_cast<wxChoice*>(FindWindow(id))) {
            // The places of AppearsAt are matched by entry data, since their numbers need not
            // equal list positions. For other combos the value is the position, and one beyond the
            // list, such as 5 among 4 entries, selects nothing instead of failing.
            const int at = control == C::AppearsAt ? FindComboItemByData(this, id, value) : value;
            choice->SetSelection(at >= 0 && at < int(choice->GetCount()) ? at : wxNOT_FOUND);
        }
        break;
    case Kind::Check:
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id)))
            box->SetValue(value != 0);
        break;
    case Kind::Radios:
        if (auto* first = dynamic_cast<wxRadioButton*>(FindWindow(id)))
            first->SetValue(value == 0);
        if (auto* second = dynamic_cast<wxRadioButton*>(FindWindow(SecondId(control))))
            second->SetValue(value != 0);
        break;
    case Kind::Entity:
        ShowEntity(control);
        break;
    }
}

void CDlgW7ModifyScriptCmd::FillControls() {
    // While this is set, OnCommand sends notifications to the base class, so controls changing as
    // they are filled cannot write back into the form.
    m_bFilling = true;
    for (const ValueRow& row : kRows)
        ShowValue(row.control);
    m_bFilling = false;
    EnableDependent();
}

void CDlgW7ModifyScriptCmd::EnableDependent() {
    // The amount with its not-enough slot and the fraction exclude each other: exactly one side is
    // enabled at a time.
    const bool amount = m_pForm->IsTakeAmountEnabled();
    for (int id : {ValueId(C::TakeAmount), ValueId(C::NotEnoughSlot), SpinId(C::NotEnoughSlot)})
        EnableDlgItem(this, id, amount);
    for (int id : {ValueId(C::Fraction), SpinId(C::Fraction)})
        EnableDlgItem(this, id, !amount);
    // Disables just the pick button of the monster row; its name field and open button are left as
    // they are.
    EnableDlgItem(this, SecondId(C::Monster), m_pForm->IsMonsterPickEnabled());
}

void CDlgW7ModifyScriptCmd::ApplyLayout() {
    // Headings go first: showing a box sizer shows everything in it, so rows the type does not use
    // must be hidden afterwards. In the opposite order they would reappear.
    for (int h = 0; h < int(H::Count); ++h)
        m_pHeadingColumn->Show(m_headings[std::size_t(h)], m_pForm->ShowsHeading(H(h)), true);
    for (const ValueRow& row : kRows) {
        const bool shown = m_pForm->Shows(row.control);
        m_headings[std::size_t(row.heading)]->Show(m_rows[std::size_t(row.control)], shown, true);
    }
    SetDlgItemTextStr(this, LabelId(C::Slot), m_pForm->SlotLabel());
    // Type 48 has its own wording for the NPC row, part 4; all other types use part 5.
    SetDlgItemTextStr(this, LabelId(C::Npc), Text(m_pForm->Type() == 48 ? 4 : 5));
    // The slot's range is read again at each layout; the other spin buttons keep the range from
    // OnInitDialog.
    if (auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(SpinId(C::Slot))))
        spin->SetRange(m_pForm->Limit(C::Slot).low, m_pForm->Limit(C::Slot).high);
    // The hints the first layout (every control shown) left behind would keep the window that tall.
    GetSizer()->SetSizeHints(this);
    RefitToContent();
}

// ---- the user's edits ----

void CDlgW7ModifyScriptCmd::OnTypedNumber(ScriptControl control) {
    // A text its field refuses changes nothing; leaving the field or OK says why.
    const auto typed = TypedIntField(this, ValueId(control));
    if (!typed)
        return;
    // Set returns the value the form kept. The field is rewritten only when that differs from what
    // was typed, so ordinary typing is not disturbed. ShowValue refreshes the preview itself,
    // hence the separate picture case.
    const int kept = m_pForm->Set(control, *typed);
    if (kept != *typed)
        ShowValue(control);
    else if (control == C::Picture)
        ShowPicture();
}

void CDlgW7ModifyScriptCmd::Spin(int spinId, bool up) {
    int part = 0;
    const ValueRow* row = RowOfId(spinId, part);
    // Ignores ids that are not the spin button of a Spin row; part 1 alone is not enough, since
    // radios and pick buttons use it too.
    if (!row || part != 1 || row->kind != Kind::Spin || !m_pForm)
        return;
    // The step goes through the form, and the field then shows the value the form kept.
    m_pForm->Set(row->control, m_pForm->Get(row->control) + (up ? 1 : -1));
    ShowValue(row->control);
}

void CDlgW7ModifyScriptCmd::OnSpinEvent(wxSpinEvent& event) {
    Spin(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP);
}

void CDlgW7ModifyScriptCmd::Pick(ScriptControl control) {
    // Text codes have a picker of their own and are 16 bits wide, so this case is finished before
    // the entity kinds are sorted out.
    if (control == C::Text) {
        std::uint16_t code = std::uint16_t(m_pForm->Get(C::Text));
        if (m_pickers.text(this, code)) {
            m_pForm->Set(C::Text, code);
            ShowText();
        }
        return;
    }
    int index = m_pForm->Get(control);
    EntityKind kind = EntityKind(kEntityItem);
    // -1 means no upper bound; the replaced item alone gets one.
    int last = -1;
    if (control == C::Monster)
        kind = EntityKind(kEntityMonster);
    else if (control == C::Npc)
        kind = EntityKind(kEntityIncident);
    else if (control == C::ReplacedItem)
        last = kItemBytes;
    // A cancelled picker, a negative index or one above the bound leaves the form as it was. For
    // the replaced item 255 is taken and 256 is dropped.
    if (!m_pickers.entity(this, kind, index, last) || index < 0 || (last >= 0 && index > last))
        return;
    m_pForm->Set(control, index);
    ShowEntity(control);
}

void CDlgW7ModifyScriptCmd::Open(ScriptControl control) {
    const int value = m_pForm->Get(control);
    switch (control) {
    case C::Monster:
        OpenMonsterEditorModal(value, this);
        break;
    case C::Item:
    case C::ReplacedItem:
        OpenItemEditorModal(value, this);
        break;
    case C::Npc:
        OpenIncidentEditorModal(value, this);
        break;
    case C::Sound:
        PlayGameSound(*m_pData, value);
        break;
    default:
        break;
    }
    ShowEntity(control);
}

// Returns true when the command belonged to one of the value rows, even if that notification
// changes nothing, and false to let the base class have it.
bool CDlgW7ModifyScriptCmd::OnValueCommand(int id, int code) {
    if (id == kIdcPickText && code == vl::kBnClicked) {
        Pick(C::Text);
        return true;
    }
    int part = 0;
    const ValueRow* row = RowOfId(id, part);
    if (!row)
        return false;
    const C control = row->control;
    switch (row->kind) {
    case Kind::Spin:
    case Kind::Typed:
        if (part == 0 && code == vl::kEnChange)
            OnTypedNumber(control);
        else if (part == 2 && code == vl::kBnClicked)
            Open(control);
        return true;
    case Kind::Choice:
        if (part == 0 && code == vl::kCbnSelEndOk)
            if (auto* choice = dynamic_cast<wxChoice*>(FindWindow(id)); choice && choice->GetSelection() >= 0)
                m_pForm->Set(control, control == C::AppearsAt
                                          ? GetComboItemData(this, id, choice->GetSelection())
                                          : choice->GetSelection());
        return true;
    case Kind::Check:
        // The state is read from the box whatever the notification code, so a repeated
        // notification just stores the same value again.
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id)))
            m_pForm->Set(control, box->GetValue() ? 1 : 0);
        return true;
    case Kind::Radios:
        if (code == vl::kBnClicked)
            m_pForm->Set(control, part == 1 ? 1 : 0);
        // Sets both radios from the form, then updates the fields that depend on the choice.
        ShowValue(control);
        EnableDependent();
        return true;
    case Kind::Entity:
        if (code == vl::kBnClicked && part == 1)
            Pick(control);
        else if (code == vl::kBnClicked && part == 2)
            Open(control);
        return true;
    case Kind::Text:
        break;
    }
    return false;
}

bool CDlgW7ModifyScriptCmd::OnCommand(int id, int code) {
    // Before the form exists, or while FillControls runs, no notification may reach the handlers
    // below, which use m_pForm unchecked.
    if (!m_pForm || m_bFilling)
        return CDialog::OnCommand(id, code);
    if (id == kIdcType && code == vl::kCbnSelEndOk) {
        if (auto* type = dynamic_cast<wxChoice*>(FindWindow(kIdcType)); type && type->GetSelection() >= 0)
            m_pForm->SetType(GetComboItemData(this, kIdcType, type->GetSelection()));
        // A different type may need other rows, so the layout follows the form at once.
        ApplyLayout();
        return true;
    }
    if (OnValueCommand(id, code))
        return true;
    return CDialog::OnCommand(id, code);
}

void CDlgW7ModifyScriptCmd::OnOK() {
    // A refused number field keeps the dialog open, and m_command is not touched until all of them
    // pass.
    if (!CheckNumberFields(this))
        return;
    if (m_pForm)
        m_command = m_pForm->Pack();
    CDialog::OnOK();
}
