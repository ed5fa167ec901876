/*
 * Edits a private copy of one reaction's bytes: the constructor hands that array to the record
 * base, so the layout getters and setters work on it directly. OnInitDialog shows the stored type,
 * slot and item, and OnActionChanged shows or hides the item controls to suit the type. The type
 * and the item are written as soon as the user picks them, the slot not until StorePart, so the
 * array makes a complete reaction only after OK.
 */
#include "browsers/windows/DlgW7ModifyIncidentAction.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/VocabularyFillers.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SpinButtons.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>

namespace {

// Actions that concern an item, and those whose item is meaningless.
bool ActionHasItem(int action) {
    // Types 1, 3, 4 and 9 show the item row; a type in neither list, such as 2, hides the row but
    // keeps the stored item index.
    return action == 1 || action == 3 || action == 4 || action == 9;
}
bool ActionClearsItem(int action) {
    return action == 6 || action == 7 || action == 10;
}
} // namespace

CDlgW7ModifyIncidentAction::CDlgW7ModifyIncidentAction(wxWindow* parent) : CDlgRecordPart(kIdd, parent) {
    SetTitle(LoadResString(kIdsW7ModifyIncidentActionCaption));
    // The record points at m_action's own storage, so SetAction copies into the array and needs no
    // second SetRecord.
    SetRecord(m_action.data(), m_action.size());
}

void CDlgW7ModifyIncidentAction::SetAction(const std::uint8_t* reaction) {
    // A null reaction leaves the array as it is; otherwise the source must hold kReactionSize
    // readable bytes.
    if (reaction)
        std::memcpy(m_action.data(), reaction, m_action.size());
}

void CDlgW7ModifyIncidentAction::CreateControls() {
    // Three columns: the empty spacers fill the third cell of the first two rows, so that the next
    // label starts a new row.
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsAction)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, kIdcAction, wxDefaultPosition, wxSize(220, -1)), 0, wxEXPAND);
    grid->AddSpacer(0);

    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsSlot)), 0, wxALIGN_CENTER_VERTICAL);
    auto* slot = new wxBoxSizer(wxHORIZONTAL);
    slot->Add(new wxTextCtrl(this, kIdcSlot, "", wxDefaultPosition, wxSize(60, -1)), 0,
              wxALIGN_CENTER_VERTICAL);
    slot->Add(new wxSpinButton(this, kIdcSlotSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(slot);
    grid->AddSpacer(0);

    grid->Add(new wxStaticText(this, kIdcItemLabel, LoadResString(kIdsW7ModifyIncidentActionItem)), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdcItemName, "", wxDefaultPosition, wxSize(220, -1), wxTE_READONLY), 0,
              wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcPickItem, LoadResString(kIdsPickItem), wxDefaultPosition,
                              wxDefaultSize, wxBU_EXACTFIT),
                 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcOpenItem, LoadResString(kIdsOpenItem), wxDefaultPosition,
                              wxDefaultSize, wxBU_EXACTFIT));
    grid->Add(buttons, 0, wxALIGN_CENTER_VERTICAL);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { Spin(1); });
    Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { Spin(-1); });
}

bool CDlgW7ModifyIncidentAction::OnInitDialog() {
    CDialog::OnInitDialog();
    // While this flag is set, OnCommand swallows notifications of the action choice, so that
    // filling it cannot write a type into the record.
    m_bFilling = true;
    if (const CTextHelper* text = Text())
        FillIncidentActionCombo(this, kIdcAction, *text, true);
    if (auto* action = dynamic_cast<wxChoice*>(FindWindow(kIdcAction)))
        action->SetSelection(FindComboItemByData(this, kIdcAction, ActionType()));
    SetDlgItemTextStr(this, kIdcSlot, std::to_wstring(Part(W7Layout::W7).Get(W7IncidentAction::kScriptSlot)));
    GuardIntField(this, kIdcSlot, {0, kMaxSlot}, kIdcSlotSpin);
    m_bFilling = false;
    ShowItemName();
    OnActionChanged();
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgW7ModifyIncidentAction::ShowItemName() {
    SetDlgItemTextStr(this, kIdcItemName, GetEntityName(ItemIndex(), kEntityItem));
}

// With nothing selected in the choice the type byte stays as it was, and the item row still
// follows that stored type.
void CDlgW7ModifyIncidentAction::OnActionChanged() {
    auto* action = dynamic_cast<wxChoice*>(FindWindow(kIdcAction));
    if (action && action->GetSelection() != wxNOT_FOUND)
        Part(W7Layout::W7)
            .Set(W7IncidentAction::kType, GetComboItemData(this, kIdcAction, action->GetSelection()) & 0xFF);
    bool hasItem = ActionHasItem(ActionType());
    for (int id : {int(kIdcItemLabel), int(kIdcItemName), int(kIdcPickItem), int(kIdcOpenItem)})
        ShowDlgItem(this, id, hasItem);
    Layout();
}

void CDlgW7ModifyIncidentAction::Spin(int delta) {
    SpinDlgItemInt(this, kIdcSlot, delta, 0, kMaxSlot, 1);
}

bool CDlgW7ModifyIncidentAction::OnCommand(int id, int code) {
    if (id == kIdcAction && (code == vl::kCbnSelEndOk || code == vl::kCbnSelChange)) {
        if (!m_bFilling)
            OnActionChanged();
        return true;
    }
    // The game has twenty slots; a slot outside them would call whatever lies behind the incident, so the
    // field refuses it.
    if (id == kIdcSlot && code == vl::kEnChange)
        return true;
    if (id == kIdcPickItem && code == vl::kBnClicked) {
        // The picker works on a local copy, so a cancelled pick or an index outside 0 to 65535
        // leaves the record and the shown name alone.
        int item = ItemIndex();
        if (m_pickItem && m_pickItem(this, item) && item >= 0 && item <= 0xFFFF) {
            SetItemIndex(item);
            ShowItemName();
        }
        return true;
    }
    if (id == kIdcOpenItem && code == vl::kBnClicked) {
        if (m_openItem)
            m_openItem(this, ItemIndex());
        return true;
    }
    return CDialog::OnCommand(id, code);
}

bool CDlgW7ModifyIncidentAction::StorePart() {
    // The slot goes in first because type 0 then wipes the whole array, slot included: type 0 with
    // slot 5 is stored as all zero bytes. Types 6, 7 and 10 keep their slot and lose the item
    // index, so no item from an earlier choice stays in the reaction.
    Part(W7Layout::W7).Set(W7IncidentAction::kScriptSlot, TypedIntField(this, kIdcSlot).value_or(0));
    if (ActionType() == 0)
        m_action.fill(0);
    else if (ActionClearsItem(ActionType()))
        SetItemIndex(0);
    return true;
}
