/*
 * Shows one W6 or W7 incident record in a window and lets the user edit it through a
 * CIncidentEditController. The Show functions copy values from the controller into the controls;
 * the command functions read a choice from the user, store it in the controller, show the affected
 * part again and, for changes to the record itself, call Touch. Dialogs for choosing values are
 * reached through replaceable pickers. A record has slots that each name a script block, and the
 * selected slot decides which block's commands are listed. A start command must be set before the
 * window opens, because it is consumed while the first record is shown.
 */
#include "w7/editors/windows/DlgW7EditIncident.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"
#include "browsers/windows/DlgW7ModifyIncidentAction.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/RecordEditorPickers.h"
#include "browsers/windows/RecordFillers.h"
#include "browsers/windows/VocabularyFillers.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListComboCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/SpinButtons.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "w7/editors/IncidentActionText.h"
#include "w7/editors/windows/DlgW7ModifyScriptCmd.h"
#include "w7/editors/windows/DlgW7SelectText.h"
#include "w7/editors/windows/LootEntryList.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/media/TextDatabase.h"
#include "w7/media/windows/GameMedia.h"
#include "w7/media/windows/W7PictureSource.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

namespace {

// All captions come from one string resource split into numbered parts, so n must match the order
// of the parts there. Inserting a part in the middle shifts every later caption.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsW7EditIncidentTexts, n);
}

using E = CDlgW7EditIncident;

// This name goes to the base class together with the dialog id.
const wchar_t kDialogName[] = L"Game7EditIncident";
// The window posts this message to itself in OnRecordShown and answers it in OnAppMessage.
constexpr unsigned kWmAppOpenPendingCommand = 0x8004;

// The order is shared with kTextLabelIds, kTextPickIds and kTextIds, which are indexed by the same
// row. Rows 0 and 1 are whole texts and rows from 2 on are single strings, a split that
// CreateTextPart, ShowTexts and PickText each test for by row number.
const W7Field* const kTextFields[E::kTextRows] = {&W7Incident::kQuestionsText, &W7Incident::kIntroText,
                                                  &W7Incident::kGreetingText, &W7Incident::kFarewellText,
                                                  &W7Incident::kSpellText};
// The titles of the text rows (the last, the spell texts, has none) follow the window's other texts.
constexpr int kFirstTextTitle = 36;

// The spin buttons, the edit each shows its number in, and the number.
struct SpinNumber {
    // Both are control ids; events arrive with the spin id, which is what Spin searches for.
    int spin, edit;
    IncidentNumber number;
    // Picks one value of a number that has several, such as the eight start orders; it is 0 for a
    // number with a single value.
    int element;
};
// Spin and ShowSpinButtons both walk this table, so a new spin button needs a row here to react at
// all. The up arrow of StartOrderSpinId(3), for example, becomes a step of StartOrder with element
// 3.
const SpinNumber kSpins[] = {
    {E::kIdcPictureSpin, E::kIdcPicture, IncidentNumber::Picture, 0},
    {E::kIdcSoundSpin, E::kIdcSound, IncidentNumber::Sound, 0},
    {E::StartOrderSpinId(0), E::StartOrderId(0), IncidentNumber::StartOrder, 0},
    {E::StartOrderSpinId(1), E::StartOrderId(1), IncidentNumber::StartOrder, 1},
    {E::StartOrderSpinId(2), E::StartOrderId(2), IncidentNumber::StartOrder, 2},
    {E::StartOrderSpinId(3), E::StartOrderId(3), IncidentNumber::StartOrder, 3},
    {E::StartOrderSpinId(4), E::StartOrderId(4), IncidentNumber::StartOrder, 4},
    {E::StartOrderSpinId(5), E::StartOrderId(5), IncidentNumber::StartOrder, 5},
    {E::StartOrderSpinId(6), E::StartOrderId(6), IncidentNumber::StartOrder, 6},
    {E::StartOrderSpinId(7), E::StartOrderId(7), IncidentNumber::StartOrder, 7},
};

// Edits whose every change is read back (when the record is loaded).
struct TypedNumber {
    // ShowNumbers fills and guards these edits and OnNumberChanged reads them back, both by way of
    // the table below.
    int edit;
    IncidentNumber number;
};
const TypedNumber kTyped[] = {
    {E::kIdcMoney, IncidentNumber::MoneyToSteal},
    {E::kIdcBt88, IncidentNumber::Bt88},
    {E::kIdcBt8A, IncidentNumber::Bt8A},
};

// These controls are shown for W7 and hidden for W6. The bare numbers are the ids CreateRecordPart
// gives to the labels of the alliance (2980) and the wander NPC (2981), so that a label disappears
// with its field.
const int kW7Only[] = {
    E::kIdcAlliance, E::kIdcWanderNpc, E::kIdcWanderNpcButton, E::kIdcNoCharm, E::kIdcNoMindread, 2980, 2981};
// The reverse set, shown for W6 alone; 2982 is the label in front of the second wanted item.
const int kW6Only[] = {E::kIdcWanted2, E::kIdcPickWanted2, 2982};

// Builds the pickers that open real dialogs. Each one changes its reference argument and returns
// true on success, and the callers store nothing when it returns false.
E::Pickers DefaultPickers() {
    E::Pickers pickers;
    pickers.entity = PickRecordOfKind;
    pickers.name = PickGameStringName;
    pickers.number = PickNumberInRange;
    // The unnamed last argument tells whether the row holds a string rather than a whole text;
    // this default takes no account of it.
    pickers.text = [](wxWindow* parent, std::uint16_t& code, bool) {
        return PickTextForField(parent, code, true, false, 0, 0);
    };
    // The dialog works on its own command, and the caller's one is overwritten after OK alone, so
    // cancelling leaves it as it was.
    pickers.command = [](wxWindow* parent, ScriptCommand& command) {
        CDlgW7ModifyScriptCmd dialog(parent);
        dialog.SetCommand(command);
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        command = dialog.GetCommand();
        return true;
    };
    pickers.action = [](wxWindow* parent, std::vector<std::uint8_t>& action) {
        CDlgW7ModifyIncidentAction dialog(parent);
        // A bare pointer is passed without a length, so the vector must already hold a complete
        // action.
        dialog.SetAction(action.data());
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        action.assign(dialog.GetAction().begin(), dialog.GetAction().end());
        return true;
    };
    return pickers;
}

// Adds one line of controls with a gap of 2 pixels below it. The proportion of 0 keeps the row at
// its own height when the window grows.
void Row(wxSizer* sizer, std::initializer_list<wxWindow*> controls) {
    sizer->Add(MakeControlRow(controls), 0, wxBOTTOM, 2);
}

} // namespace

// ---- construction ----

CDlgW7EditIncident::CDlgW7EditIncident(wxWindow* parent)
    : CDlgRecordEditor(kIdd, kDialogName, parent,
                       {.selector = kIdcSelector,
                        .sortedSelector = kIdcSortedSelector,
                        .rename = kIdcRename,
                        .createNew = kIdcCreateNew,
                        .recreate = kIdcRecreate,
                        .apply = kIdcApply,
                        .discard = kIdcDiscard}),
      m_pickers(DefaultPickers()) {
    SetTitle(Text(0));
}

CDlgW7EditIncident::~CDlgW7EditIncident() = default;

// Pickers the caller leaves out are taken from DefaultPickers. A new member of Pickers has to be
// added to this list as well, or it gets no default.
void CDlgW7EditIncident::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::entity, &Pickers::name,
                                   &Pickers::number, &Pickers::text, &Pickers::command, &Pickers::action);
}

// The reference counts commands across blocks: its remainder by kScriptCommands is the row within
// the block, while the controller finds the slot from the whole number. A negative value means no
// command is pending. Call this before the window is opened, since loading the record uses the
// request up.
void CDlgW7EditIncident::SetStartCommand(int ref) {
    m_nPendingCommand = ref;
    m_bPending = ref >= 0;
}

// Builds the left column. The controls stay empty here, because neither the game nor the record is
// known until OnInitDialog.
wxSizer* CDlgW7EditIncident::CreateRecordPart() {
    auto* part = new wxBoxSizer(wxVERTICAL);
    wxSizer* selectors = MakeRecordSelectorRow(this, kIdcSelector, kIdcSortedSelector, 190);
    part->Add(selectors, 0, wxEXPAND | wxBOTTOM, 6);
    Row(part,
        {MakeLabel(this, Text(1)), MakeReadOnlyEdit(this, kIdcName, 170), MakeSmallButton(this, kIdcRename),
         MakeLabel(this, Text(2)), MakeReadOnlyEdit(this, kIdcRecordId, 40)});
    auto* picture = new wxBoxSizer(wxHORIZONTAL);
    auto* numbers = new wxBoxSizer(wxVERTICAL);
    Row(numbers, {MakeLabel(this, Text(3)), MakeReadOnlyEdit(this, kIdcPicture, 40),
                  MakeSpinButton(this, kIdcPictureSpin)});
    Row(numbers, {MakeLabel(this, Text(4)), MakeReadOnlyEdit(this, kIdcLevel, 40),
                  MakeSmallButton(this, kIdcLevelButton)});
    Row(numbers,
        {MakeLabel(this, Text(5)), MakeReadOnlyEdit(this, kIdcSound, 40), MakeSpinButton(this, kIdcSoundSpin),
         MakeSmallButton(this, kIdcPlaySound, SmallButtonRole::Play)});
    Row(numbers,
        {MakeLabel(this, L"bt88:"), new wxTextCtrl(this, kIdcBt88, "", wxDefaultPosition, wxSize(50, -1)),
         MakeLabel(this, L"bt8A:"), new wxTextCtrl(this, kIdcBt8A, "", wxDefaultPosition, wxSize(50, -1))});
    picture->Add(numbers, 0, wxRIGHT, 6);
    // The minimum size keeps the room for the picture while no bitmap is set, so the layout does
    // not jump when one appears.
    m_pPicture = new wxStaticBitmap(this, kIdcPictureView, wxBitmap());
    m_pPicture->SetMinSize(wxSize(110, 110));
    picture->Add(m_pPicture);
    part->Add(picture, 0, wxBOTTOM, 4);
    Row(part, {MakeLabel(this, Text(6)), MakeReadOnlyEdit(this, kIdcMonster, 190),
               MakeSmallButton(this, kIdcPickMonster, SmallButtonRole::Pick),
               MakeSmallButton(this, kIdcOpenMonster, SmallButtonRole::Open)});
    Row(part, {MakeLabel(this, Text(7)), MakeReadOnlyEdit(this, kIdcWanted1, 170),
               MakeSmallButton(this, kIdcPickWanted1, SmallButtonRole::Pick)});
    // Controls of both games are created side by side; OnInitDialog hides the rows that the loaded
    // game lacks. The label has an id of its own for that purpose.
    Row(part, {MakeLabel(this, Text(8), 2982), MakeReadOnlyEdit(this, kIdcWanted2, 170),
               MakeSmallButton(this, kIdcPickWanted2, SmallButtonRole::Pick)});
    Row(part, {MakeLabel(this, Text(9), 2980),
               new wxChoice(this, kIdcAlliance, wxDefaultPosition, wxSize(160, -1))});
    Row(part, {MakeLabel(this, Text(10), 2981), MakeReadOnlyEdit(this, kIdcWanderNpc, 50),
               MakeSmallButton(this, kIdcWanderNpcButton)});
    Row(part, {new wxCheckBox(this, kIdcNoTrade, Text(11))});
    Row(part, {new wxCheckBox(this, kIdcNoCharm, Text(12)), new wxCheckBox(this, kIdcNoMindread, Text(13)),
               MakeSmallButton(this, kIdcHelp, SmallButtonRole::Help)});
    Row(part,
        {MakeLabel(this, Text(14)), new wxTextCtrl(this, kIdcMoney, "", wxDefaultPosition, wxSize(90, -1))});
    Row(part, {MakeLabel(this, Text(15)), MakeReadOnlyEdit(this, kIdcSell, 60),
               MakeSmallButton(this, kIdcSellButton), MakeLabel(this, Text(16)),
               MakeReadOnlyEdit(this, kIdcBuy, 60), MakeSmallButton(this, kIdcBuyButton)});
    Row(part, {MakeLabel(this, Text(17)), MakeReadOnlyEdit(this, kIdcLootName, 190),
               MakeSmallButton(this, kIdcPickLoot, SmallButtonRole::Pick),
               MakeSmallButton(this, kIdcOpenLoot, SmallButtonRole::Open)});
    m_pLoot = new CListComboCtrl(this, kIdcLootEntries);
    m_pLoot->SetMinSize(wxSize(300, 90));
    // The loot list is the one item of this column with a proportion, so it takes up the spare
    // height.
    part->Add(m_pLoot, 1, wxEXPAND);
    return part;
}

// Builds the middle column from one loop over the text rows, followed by the list of reactions.
wxSizer* CDlgW7EditIncident::CreateTextPart() {
    auto* part = new wxBoxSizer(wxVERTICAL);
    for (int r = 0; r < kTextRows; ++r) {
        // Row 1, for instance, is titled with part 37. The last row starts with an empty title and
        // gets an id instead of wxID_ANY, because its caption contains a spell name that
        // OnInitDialog can look up once the game is known.
        auto* title = MakeLabel(this, r < kTextRows - 1 ? Text(kFirstTextTitle + r) : std::wstring(),
                                r == kTextRows - 1 ? int(kIdcSpellTextsLabel) : wxID_ANY);
        part->Add(title, 0, wxTOP, r == 0 ? 0 : 4);
        Row(part, {MakeReadOnlyEdit(this, kTextLabelIds[std::size_t(r)], 260),
                   MakeSmallButton(this, kTextPickIds[std::size_t(r)], SmallButtonRole::TextPicker)});
        // The two whole texts wrap over several lines; the strings take one line each.
        auto* text = new wxTextCtrl(this, kTextIds[std::size_t(r)], "", wxDefaultPosition,
                                    wxSize(300, r < 2 ? 64 : -1),
                                    r < 2 ? wxTE_READONLY | wxTE_MULTILINE : wxTE_READONLY);
        part->Add(text, 0, wxEXPAND);
    }
    part->Add(MakeLabel(this, Text(18)), 0, wxTOP, 6);
    m_pReactions = MakeList(this, kIdcReactions, 300, 140, true);
    part->Add(m_pReactions, 1, wxEXPAND);
    return part;
}

// Builds the right column: the slots, the start orders, the commands of the selected slot's block
// and the other incidents that use the same block.
wxSizer* CDlgW7EditIncident::CreateScriptPart() {
    auto* part = new wxBoxSizer(wxVERTICAL);
    part->Add(MakeLabel(this, Text(19)));
    m_pSlots = MakeList(this, kIdcSlots, 360, 170, true);
    part->Add(m_pSlots, 1, wxEXPAND | wxBOTTOM, 4);
    part->Add(MakeLabel(this, Text(20)));
    // Two rows of four cells hold the eight start orders, filled row by row, so order 4 begins the
    // second row.
    auto* order = new wxGridSizer(2, 4, 2, 4);
    for (int n = 0; n < 8; ++n) {
        auto* slot = new wxBoxSizer(wxHORIZONTAL);
        slot->Add(MakeReadOnlyEdit(this, StartOrderId(n), 30), 0, wxALIGN_CENTER_VERTICAL);
        slot->Add(MakeSpinButton(this, StartOrderSpinId(n)), 0, wxALIGN_CENTER_VERTICAL);
        order->Add(slot);
    }
    part->Add(order, 0, wxBOTTOM, 4);
    part->Add(MakeLabel(this, Text(21)));
    m_pCommands = MakeList(this, kIdcCommands, 360, 170, true);
    part->Add(m_pCommands, 1, wxEXPAND | wxBOTTOM, 4);
    Row(part, {new wxButton(this, kIdcMoveUp, Text(22)), new wxButton(this, kIdcMoveDown, Text(23))});
    part->Add(MakeLabel(this, Text(24)));
    // ShowBlock fills this box and enables it when there is something to list.
    part->Add(new wxComboBox(this, kIdcOtherIncidents, "", wxDefaultPosition, wxSize(300, -1), 0, nullptr,
                             wxCB_READONLY),
              0, wxEXPAND);
    return part;
}

// Creates the whole window. Handlers are bound at the end, after the lists they refer to exist.
void CDlgW7EditIncident::CreateControls() {
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(CreateRecordPart(), 0, wxEXPAND | wxRIGHT, 8);
    columns->Add(CreateTextPart(), 0, wxEXPAND | wxRIGHT, 8);
    columns->Add(CreateScriptPart(), 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcCreateNew, Text(25)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcRecreate, Text(26)), 0, wxRIGHT, 4);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdcApply, Text(27)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcDiscard, Text(28)), 0, wxRIGHT, 12);
    buttons->Add(new wxButton(this, vl::kIdcCancel, Text(29)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(columns, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);

    // Spin events travel up from the buttons to the dialog, so one pair of bindings serves all of
    // them and the event's id tells which was pressed.
    Bind(wxEVT_SPIN_UP, &CDlgW7EditIncident::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW7EditIncident::OnSpinEvent, this);
    BindRowActivation();
    m_pSlots->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CDlgW7EditIncident::OnSlotSelected, this);
    m_pSlots->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CDlgW7EditIncident::OnSlotMenu, this);
    // A right double-click on a command follows its jump.
    if (wxWindow* rows = m_pCommands->GetMainWindow())
        rows->Bind(wxEVT_RIGHT_DCLICK, [this](wxMouseEvent& event) {
            wxDataViewItem item;
            wxDataViewColumn* column = nullptr;
            m_pCommands->HitTest(event.GetPosition(), item, column);
            if (item.IsOk()) {
                // The hit test yields an item and not a row number. Selecting the item first lets
                // the list report its row, which FollowCommandAt needs.
                m_pCommands->UnselectAll();
                m_pCommands->Select(item);
                FollowCommandAt(m_pCommands->GetFirstSelectedItem());
            }
        });
    Bind(wxEVT_ACTIVATE, &CDlgW7EditIncident::OnActivateWindow, this);
}

// Creates the controller if game data and texts are loaded and the game is W6 or W7. Otherwise the
// window opens with its fields empty and Apply and Discard disabled, and nothing below the
// Editable test runs.
bool CDlgW7EditIncident::OnInitDialog() {
    CDlgSimpleEditor::OnInitDialog();
    if (m_pData && m_pText && m_pData->IsW6W7())
        m_pEdit = std::make_unique<CIncidentEditController>(*m_pData);
    if (!Editable()) {
        EnableApplyDiscard(this, m_nApplyId, m_nDiscardId, false);
        return true;
    }
    const bool w6 = m_pEdit->IsW6();
    m_pTips = std::make_unique<CToolTipCtrlExt>();
    // The tips are attached to the window here and released again in OnDestroy.
    m_pTips->HookWindow(this, 0);
    m_pTips->AddHelpTip(this, kIdcHelp, LoadResString(kIdsW7EditIncidentHelpTitle),
                        LoadResString(kIdsHelpText), 15000);
    // The caption takes in the name of a spell, which has record number 56 in W6 and 68 in W7.
    SetDlgItemTextStr(
        this, kIdcSpellTextsLabel,
        vl::FormatW(LoadResString(kIdsSpellTexts), GetEntityName(w6 ? 56 : 68, EntityKind(kEntitySpell))) +
            L":");
    // Visibility is settled before the sizes are computed at the end, because sizers leave no room
    // for hidden controls.
    for (int id : kW7Only)
        ShowDlgItem(this, id, !w6);
    for (int id : kW6Only)
        ShowDlgItem(this, id, w6);
    FillFactionCombo(this, kIdcAlliance, *m_pText, -1);
    m_pLoot->InsertColumn(0, Text(30));
    m_pLoot->InsertColumn(1, Text(31));
    // The lists have a single untitled column; commands get a wider one since their descriptions
    // are long.
    for (CExtListCtrl* list : {m_pSlots, m_pCommands, m_pReactions})
        list->InsertColumn(0, L"", wxALIGN_LEFT, list == m_pCommands ? 600 : 280);
    // The rows of all three lists are created once, empty, and later code merely replaces their
    // text. They must therefore exist before LoadRecord, and their number must match the loops in
    // the Show functions.
    for (int slot = 0; slot < kIncidentSlots; ++slot)
        m_pSlots->InsertItem(slot, L"");
    for (int position = 0; position < kScriptCommands; ++position)
        m_pCommands->InsertItem(position, L"");
    for (int action = 0; action < 8; ++action)
        m_pReactions->InsertItem(action, L"");

    FillSelectors();
    // A record number past the end falls back to the first record: with 40 records, 40 becomes 0
    // while 39 is kept.
    if (m_nRecord >= m_pEdit->GetCount())
        m_nRecord = 0;
    LoadRecord(true);
    // Runs after the fields are filled and the other game's controls are hidden, so the minimum
    // size fits what is really shown.
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

void CDlgW7EditIncident::OnDestroy() {
    // The tips are hooked to this window, so they go before the base class finishes its own
    // teardown.
    m_pTips.reset();
    CDlgSimpleEditor::OnDestroy();
}

// Supplies the selector's text for a record, passing the given name on instead of leaving
// GetEntityName to look it up.
std::wstring CDlgW7EditIncident::SelectorText(int record, const std::wstring& name) const {
    return GetEntityName(record, EntityKind(kEntityIncident), &name);
}

// ---- showing the record ----

void CDlgW7EditIncident::ShowNumbers() {
    // Refreshes every number at once, whichever one changed, and ends by setting the spin buttons
    // to the same values.
    const CIncidentEditController& e = *m_pEdit;
    SetDlgItemTextStr(this, kIdcPicture, std::to_wstring(e.GetNumber(IncidentNumber::Picture)));
    SetDlgItemTextStr(this, kIdcLevel, std::to_wstring(e.GetNumber(IncidentNumber::Level)));
    SetDlgItemTextStr(this, kIdcSound, std::to_wstring(e.GetNumber(IncidentNumber::Sound)));
    // The doubled percent sign prints one, so 75 is shown as "75%".
    SetDlgItemTextStr(this, kIdcSell, vl::FormatW(L"%i%%", e.GetNumber(IncidentNumber::SellPercent)));
    SetDlgItemTextStr(this, kIdcBuy, vl::FormatW(L"%i%%", e.GetNumber(IncidentNumber::BuyPercent)));
    // A negative number stands for no NPC and is shown as an empty field; the button's range
    // starts at -1 to allow it.
    const int wander = e.GetNumber(IncidentNumber::WanderNpc);
    SetDlgItemTextStr(this, kIdcWanderNpc, wander < 0 ? std::wstring() : std::to_wstring(wander));
    for (int n = 0; n < 8; ++n)
        SetDlgItemTextStr(this, StartOrderId(n), std::to_wstring(e.GetNumber(IncidentNumber::StartOrder, n)));
    for (const TypedNumber& typed : kTyped)
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(typed.edit))) {
            // ChangeValue sends no text event, unlike SetValue, so filling the field is not
            // mistaken for typing.
            edit->ChangeValue(std::to_wstring(e.GetNumber(typed.number)));
            // The field is guarded with the controller's own limits, the same source the spin
            // buttons use.
            const IncidentLimit limit = e.GetLimit(typed.number);
            GuardIntField(this, typed.edit, {limit.low, limit.high});
        }
    ShowSpinButtons();
}

// Shows the names that the record refers to by number. The last field depends on the game: W6 has
// a second wanted item where W7 has an alliance.
void CDlgW7EditIncident::ShowNames() {
    const W7RecordRef ref = m_pEdit->Ref();
    SetDlgItemTextStr(this, kIdcName, m_pEdit->DisplayName());
    SetDlgItemTextStr(this, kIdcMonster,
                      GetEntityName(ref.Get(W7Incident::kMonster), EntityKind(kEntityMonster)));
    SetDlgItemTextStr(this, kIdcWanted1,
                      GetEntityName(ref.Get(W7Incident::kWantedItem1), EntityKind(kEntityItem)));
    if (m_pEdit->IsW6())
        SetDlgItemTextStr(this, kIdcWanted2,
                          GetEntityName(ref.Get(W7Incident::kWantedItem2), EntityKind(kEntityItem)));
    else if (auto* alliance = dynamic_cast<wxChoice*>(FindWindow(kIdcAlliance)))
        alliance->SetSelection(FindComboItemByData(this, kIdcAlliance, ref.Get(W7Incident::kAlliance)));
}

// Each row shows its text twice: a short label beside the pick button and the text itself below,
// both looked up by code in the game's current language.
void CDlgW7EditIncident::ShowTexts() {
    const CW7TextStore& store = m_pData->GetTextStore();
    const int language = m_pData->GetGameLanguage();
    for (int r = 0; r < kTextRows; ++r) {
        // Text codes are 16 bits wide, so the field's int is cut to that width: a stored -1 would
        // be looked up as 65535.
        const std::uint16_t code = std::uint16_t(m_pEdit->Ref().Get(*kTextFields[r]));
        SetDlgItemTextStr(this, kTextLabelIds[std::size_t(r)],
                          GetTextLabel(store, language, code, 60, kTextSymbolsAsSpaces, r >= 2));
        SetDlgItemTextStr(this, kTextIds[std::size_t(r)],
                          GetTextString(store, language, code, kTextShowSymbols));
    }
}

// Setting a check box from code sends no click event, so this does not come back through OnButton.
// The table of boxes and bits is repeated there, and the two must agree.
void CDlgW7EditIncident::ShowFlags() {
    const std::pair<int, int> boxes[] = {{kIdcNoTrade, kIncidentNoTrade},
                                         {kIdcNoCharm, kIncidentNoCharm},
                                         {kIdcNoMindread, kIncidentNoMindread}};
    for (auto [id, bit] : boxes)
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id)))
            box->SetValue(m_pEdit->HasFlag(bit));
}

// Reads the loot number from the record being edited, so a newly picked loot appears before it is
// applied.
void CDlgW7EditIncident::ShowLoot() {
    ShowRecordLoot(this, kIdcLootName, *m_pData, m_pText, *m_pLoot, m_pEdit->Ref().Get(W7Incident::kLoot));
}

// The row number is the action's index, which ActivateRow relies on when it opens a reaction.
void CDlgW7EditIncident::ShowReactions() {
    for (int action = 0; action < 8; ++action)
        m_pReactions->SetItemText(action, 0, DescribeIncidentAction(m_pEdit->Ref(), action));
}

// ShowLoadedRecord and Spin call this even if the picture is the same. The early return keeps the
// current frame then, since drawing again would pick another one at random.
void CDlgW7EditIncident::ShowPicture() {
    const int picture = m_pEdit->GetNumber(IncidentNumber::Picture);
    if (picture == m_nShownPicture)
        return;
    m_nShownPicture = picture;
    wxBitmap bitmap;
    // Numbers of 0 and below load nothing, and the empty bitmap clears the view.
    if (picture > 0) {
        // Being static, the generator carries on its sequence from one picture to the next, across
        // windows too.
        static vl::MsvcRand rand;
        CW7PictureSource source(*m_pData);
        bitmap = source.Picture(picture, source.RandomFrame(picture, rand), 1, kPictureBackground);
    }
    m_pPicture->SetBitmap(bitmap.IsOk() ? bitmap : wxBitmap());
}

// The row keeps its block number as item data beside the text.
void CDlgW7EditIncident::ShowSlotRow(int slot) {
    m_pSlots->SetItemText(slot, 0, m_pEdit->SlotRowText(slot));
    m_pSlots->SetItemData(slot, m_pEdit->SlotBlock(slot));
}

// This is the slot selected in the list, or -1 if there is none or the list is not created yet. It
// can briefly differ from m_nBlockSlot, the slot whose block the command list shows, until
// ShowBlock brings them together.
int CDlgW7EditIncident::GetShownSlot() const {
    return m_pSlots ? m_pSlots->GetFirstSelectedItem() : -1;
}

// Moves the selection and shows the block at once instead of waiting for the selection event. When
// that event arrives, OnSlotSelected finds the slot already shown and does nothing. A slot out of
// range is ignored.
void CDlgW7EditIncident::SelectSlot(int slot) {
    if (slot < 0 || slot >= kIncidentSlots)
        return;
    if (const int shown = GetShownSlot(); shown >= 0)
        m_pSlots->DeselectItem(shown);
    m_pSlots->SelectItem(slot);
    ShowBlock();
}

// Describes one command. If it can't be read, the row is blank, except that row 0 explains the
// matter with the block number and the number of script blocks.
void CDlgW7EditIncident::ShowCommandRow(int block, int position) {
    ScriptCommand command;
    std::wstring text;
    if (m_pEdit->ReadCommand(block, position, command)) {
        const auto context = MakeStoreDescriberContext(*m_pData);
        text = vl::FormatW(L"%i: %s", position, DescribeScriptCommand(*context, command));
    } else if (position == 0) {
        text = vl::FormatW(Text(32), block, m_pEdit->GetScriptCount());
    }
    m_pCommands->SetItemText(position, 0, text);
}

// Fills the command list and the list of other users from the block of the selected slot.
// Everything is cleared first, so with no slot selected both stay empty.
void CDlgW7EditIncident::ShowBlock() {
    const int slot = GetShownSlot();
    // Recorded before anything is filled, so that OnSlotSelected can tell which slot's block is on
    // view.
    m_nBlockSlot = slot;
    ClearComboControl(this, kIdcOtherIncidents);
    EnableDlgItem(this, kIdcOtherIncidents, false);
    for (int position = 0; position < kScriptCommands; ++position)
        m_pCommands->SetItemText(position, 0, L"");
    if (slot < 0)
        return;
    const int block = m_pEdit->SlotBlock(slot);
    for (int position = 0; position < kScriptCommands; ++position)
        ShowCommandRow(block, position);
    // A pending command is selected by its place in its block: with reference 2 * kScriptCommands
    // + 5, row 5 is selected. Otherwise the first row is.
    const int selected = m_bPending ? m_nPendingCommand % kScriptCommands : 0;
    for (int position = 0; position < kScriptCommands; ++position)
        m_pCommands->DeselectItem(position);
    m_pCommands->SelectItem(selected);
    // Blocks can be shared, and an edit to this one changes what those incidents run as well.
    for (int incident : m_pEdit->OtherIncidentsUsing(block))
        AddComboItem(this, kIdcOtherIncidents, GetEntityName(incident, EntityKind(kEntityIncident)),
                     incident);
    if (auto* others = dynamic_cast<wxComboBox*>(FindWindow(kIdcOtherIncidents));
        others && others->GetCount() > 0) {
        others->Enable(true);
        others->SetSelection(0);
    }
}

// Fills the whole window from the controller. The slot rows are written before a slot is selected,
// and the selection in turn fills the command list.
void CDlgW7EditIncident::ShowLoadedRecord() {
    // A record shown afresh (also the working copy after Recreate) has no jump to go back along.
    m_pEdit->ClearBackStack();
    ShowNumbers();
    ShowNames();
    ShowTexts();
    ShowFlags();
    SetDlgItemTextStr(this, kIdcRecordId, std::to_wstring(m_nRecord));
    for (int slot = 0; slot < kIncidentSlots; ++slot)
        ShowSlotRow(slot);
    bool found = false;
    // With no pending command the controller gets -1 and chooses the slot by itself.
    const int start = m_pEdit->StartSlot(m_bPending ? m_nPendingCommand : -1, found);
    // A pending command whose block no slot runs is not opened: its command would be another block's.
    m_bOpenPending = m_bPending && found;
    SelectSlot(start);
    // Cleared after SelectSlot, because ShowBlock reads it to select the pending row. Later
    // records then open at their first command.
    m_bPending = false;
    ShowLoot();
    ShowReactions();
    ShowPicture();
}

// The command dialog is requested by a posted message, so it opens after the present call has
// returned and not in the middle of showing the record. The flag is cleared first, which makes
// this happen once per request.
void CDlgW7EditIncident::OnRecordShown() {
    if (m_bOpenPending) {
        m_bOpenPending = false;
        vl::PostAppMessage(this, kWmAppOpenPendingCommand);
    }
}

std::intptr_t CDlgW7EditIncident::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    if (message == kWmAppOpenPendingCommand) {
        FocusDlgItem(this, kIdcCommands);
        // Edits the row that ShowBlock selected for the pending command, in the slot that
        // ShowLoadedRecord chose.
        EditCommand();
        return 1;
    }
    return CDlgSimpleEditor::OnAppMessage(message, wParam, lParam);
}

// Brings the window up to date with data that changed elsewhere. If the controller reports a
// change of its own record, the record is loaded again; otherwise the command rows alone are
// refreshed. Nothing happens before a record is loaded.
void CDlgW7EditIncident::CatchUpWithStore() {
    if (!Editable() || !m_bLoaded)
        return;
    if (m_pEdit->CatchUpWithStore()) {
        LoadRecord(false);
    } else if (m_nBlockSlot >= 0) {
        // Another editor may have changed the commands: their rows are described again, the selection kept.
        for (int position = 0; position < kScriptCommands; ++position)
            ShowCommandRow(m_pEdit->SlotBlock(m_nBlockSlot), position);
    }
}

// Runs when the user returns to this window, for example from another editor. The event is skipped
// so that the default handling of activation still takes place.
void CDlgW7EditIncident::OnActivateWindow(wxActivateEvent& event) {
    if (event.GetActive())
        CatchUpWithStore();
    event.Skip();
}

// ---- commands ----

void CDlgW7EditIncident::Spin(int spinId, bool up) {
    // Steps one number. If the controller refuses the step, nothing is redrawn and Touch is not
    // called. Ids missing from kSpins are ignored.
    if (!Editable() || !m_bLoaded)
        return;
    for (const SpinNumber& spin : kSpins)
        if (spin.spin == spinId) {
            if (!m_pEdit->Spin(spin.number, up, spin.element))
                return;
            // Also puts the spin button back in line with the stored value, ready for the next
            // click.
            ShowNumbers();
            if (spin.number == IncidentNumber::Picture)
                ShowPicture();
            Touch();
            return;
        }
}

void CDlgW7EditIncident::OnSpinEvent(wxSpinEvent& event) {
    Spin(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP);
}

// Each spin button spans its number's range and stands at its value, so both arrows work up to the ends.
void CDlgW7EditIncident::ShowSpinButtons() {
    for (const SpinNumber& spin : kSpins) {
        // The limit belongs to the number and not to the element, so all eight start orders share
        // one range.
        const auto limit = m_pEdit->GetLimit(spin.number);
        SetSpinButton(this, spin.spin, limit.low, limit.high, m_pEdit->GetNumber(spin.number, spin.element));
    }
}

// Called for each text change in the window, so edits outside kTyped simply match nothing. It does
// not call ShowNumbers, which would rewrite the field while the user is still typing in it.
void CDlgW7EditIncident::OnNumberChanged(int id) {
    for (const TypedNumber& typed : kTyped)
        if (typed.edit == id) {
            // Only a number of the field's range is stored; leaving the field or applying says why not.
            if (const auto value = TypedIntField(this, id)) {
                m_pEdit->SetNumber(typed.number, *value);
                Touch();
            }
            return;
        }
}

// Lets the user enter a number between low and high, both given by the caller. Cancelling changes
// nothing.
void CDlgW7EditIncident::EditNumber(IncidentNumber number, int low, int high) {
    int value = m_pEdit->GetNumber(number);
    if (!m_pickers.number(this, value, low, high))
        return;
    m_pEdit->SetNumber(number, value);
    ShowNumbers();
    Touch();
}

// Replaces a reference to another record. A cancelled picker and a negative index both leave the
// field alone.
void CDlgW7EditIncident::PickEntity(EntityKind kind, const W7Field& field) {
    int index = m_pEdit->Ref().Get(field);
    if (!m_pickers.entity(this, kind, index, false) || index < 0)
        return;
    m_pEdit->SetField(field, index);
    ShowNames();
    // The loot's name and entries are not among those ShowNames writes, so they need their own
    // refresh.
    if (kind == kEntityLoot)
        ShowLoot();
    Touch();
}

// Starts the picker at the row's present code and stores the code it leaves behind. The flag marks
// rows from 2 on as strings.
void CDlgW7EditIncident::PickText(int row) {
    const W7Field& field = *kTextFields[row];
    std::uint16_t code = std::uint16_t(m_pEdit->Ref().Get(field));
    if (!m_pickers.text(this, code, row >= 2))
        return;
    m_pEdit->SetField(field, code);
    ShowTexts();
    Touch();
}

// Assigns another block to the selected slot. This changes the record and not the block's
// commands, hence the call to Touch.
void CDlgW7EditIncident::EditSlot() {
    const int slot = GetShownSlot();
    if (slot < 0)
        return;
    int block = m_pEdit->SlotBlock(slot);
    // Blocks are numbered from 0, so 200 of them allow 0 to 199. With none at all, max keeps the
    // upper end at 0 instead of -1.
    if (!m_pickers.number(this, block, 0, std::max(m_pEdit->GetScriptCount() - 1, 0)))
        return;
    m_pEdit->SetSlotBlock(slot, block);
    ShowSlotRow(slot);
    ShowBlock();
    Touch();
}

// Edits the selected command of the selected slot's block. Block 0 is refused with a message. The
// command is written to the block without a call to Touch, unlike changes to the record's own
// fields.
void CDlgW7EditIncident::EditCommand() {
    const int slot = GetShownSlot();
    const int position = m_pCommands->GetFirstSelectedItem();
    if (slot < 0 || position < 0)
        return;
    const int block = m_pEdit->SlotBlock(slot);
    if (block == 0) {
        vl::ShowMessageBox(LoadResString(kIdsBlockZero), vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    ScriptCommand command;
    // The picker gets a copy, and a failed read or a cancelled dialog ends here before anything is
    // written.
    if (!m_pEdit->ReadCommand(block, position, command) || !m_pickers.command(this, command))
        return;
    m_pEdit->WriteCommand(block, position, command);
    ShowCommandRow(block, position);
}

// Moves the selected command one row and lets the selection follow, so repeated clicks carry the
// same command along. Moving row 3 up redraws rows 3 and 2 and selects row 2. There is no range
// check here: the controller has to refuse a move beyond either end.
void CDlgW7EditIncident::MoveCommand(bool up) {
    const int slot = GetShownSlot();
    const int position = m_pCommands->GetFirstSelectedItem();
    if (slot < 0 || position < 0)
        return;
    const int block = m_pEdit->SlotBlock(slot);
    if (!m_pEdit->MoveCommand(block, position, up))
        return;
    ShowCommandRow(block, position);
    ShowCommandRow(block, up ? position - 1 : position + 1);
    m_pCommands->DeselectItem(position);
    m_pCommands->SelectItem(up ? position - 1 : position + 1);
}

// Goes to the slot that the command in this row leads to. A row that can't be read, or a command
// for which the controller returns a negative slot, leaves the view unchanged.
void CDlgW7EditIncident::FollowCommandAt(int row) {
    const int slot = GetShownSlot();
    ScriptCommand command;
    if (!Editable() || slot < 0 || !m_pEdit->ReadCommand(m_pEdit->SlotBlock(slot), row, command))
        return;
    const int next = m_pEdit->FollowCommand(slot, command);
    if (next >= 0)
        SelectSlot(next);
}

// Carries out a choice from the slot menu on the selected slot; without one it does nothing.
void CDlgW7EditIncident::RunSlotMenuCommand(int command) {
    const int slot = GetShownSlot();
    if (!Editable() || slot < 0)
        return;
    switch (command) {
    case kIdmModify:
        EditSlot();
        break;
    case kIdmFirstUnused: {
        const int block = m_pEdit->FindFirstUnusedBlock();
        // A negative result means no block is free, and the slot keeps its present one.
        if (block < 0)
            return;
        m_pEdit->SetSlotBlock(slot, block);
        ShowSlotRow(slot);
        ShowBlock();
        Touch();
        break;
    }
    case kIdmClearBlock: {
        const int block = m_pEdit->SlotBlock(slot);
        // Block 0 is explained to the user; other blocks that can't be edited are passed over
        // silently.
        if (!m_pEdit->CanEditBlock(block)) {
            if (block == 0)
                vl::ShowMessageBox(LoadResString(kIdsBlockZero), vl::kMbOk | vl::kMbIconInformation);
            return;
        }
        // The second button, No, is the default, so pressing Enter by habit clears nothing.
        // Anything but Yes leaves the block alone.
        if (vl::ShowMessageBox(LoadResString(kIdsClearBlock),
                               vl::kMbYesNoCancel | vl::kMbDefButton2 | vl::kMbIconQuestion) != vl::kIdYes)
            return;
        // Empties the block itself while the slot keeps pointing to it, so any other incident
        // using it is affected too.
        m_pEdit->ClearBlock(block);
        ShowBlock();
        break;
    }
    default:
        break;
    }
}

// The menu acts on the selected slot and does not open without one. The call waits for the choice
// and returns wxID_NONE if the menu is dismissed.
void CDlgW7EditIncident::OnSlotMenu(wxDataViewEvent& event) {
    if (GetShownSlot() < 0)
        return;
    wxMenu menu;
    menu.Append(kIdmModify, Text(33));
    menu.Append(kIdmFirstUnused, Text(34));
    menu.Append(kIdmClearBlock, Text(35));
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE)
        RunSlotMenuCommand(chosen);
    event.Skip(false);
}

void CDlgW7EditIncident::OnSlotSelected(wxDataViewEvent& event) {
    // Selections made by the program arrive here too, some later: a slot already shown stays as it is.
    if (Editable() && m_bLoaded && GetShownSlot() != m_nBlockSlot)
        ShowBlock();
    event.Skip();
}

// Passes the controller's length limit to the picker and stores the name if it was confirmed.
void CDlgW7EditIncident::Rename() {
    std::string name = m_pEdit->GetName();
    if (!m_pickers.name(this, name, CIncidentEditController::kNameLength))
        return;
    m_pEdit->SetName(name);
    ShowNames();
    Touch();
}

// Asks for the incident to copy from; forNew is handed on to the picker, and source receives the
// choice.
bool CDlgW7EditIncident::PickSourceRecord(int& source, bool forNew) {
    return m_pickers.entity(this, EntityKind(kEntityIncident), source, forNew);
}

bool CDlgW7EditIncident::RecreateRecordFrom(int source) {
    if (!m_pEdit->RecreateFrom(source))
        return false;
    // Forgets the number last drawn, so ShowPicture does not return early even if the copied
    // record has the same picture.
    m_nShownPicture = -1;
    return true;
}

void CDlgW7EditIncident::RenameRecord() {
    Rename();
}

// Handles an activated row of any of the four lists. Slots and commands are edited by way of the
// list's selection, reactions and loot entries by the row passed in.
void CDlgW7EditIncident::ActivateRow(int listId, int row) {
    if (!Editable() || row < 0)
        return;
    switch (listId) {
    case kIdcSlots:
        EditSlot();
        break;
    case kIdcCommands:
        // EditCommand reads the selection and not the row argument, so the activated row has to be
        // the selected one first.
        if (row < kScriptCommands && !m_pCommands->IsItemSelected(row)) {
            m_pCommands->UnselectAll();
            m_pCommands->SelectItem(row);
        }
        EditCommand();
        break;
    case kIdcReactions: {
        // The picker changes this local vector, and the record sees it through SetAction after a
        // confirmed choice.
        std::vector<std::uint8_t> action = m_pEdit->GetAction(row);
        if (!m_pickers.action(this, action))
            return;
        m_pEdit->SetAction(row, action.data());
        ShowReactions();
        Touch();
        break;
    }
    case kIdcLootEntries:
        OpenEntityFromList(this, *m_pLoot, row);
        break;
    default:
        break;
    }
}

// Handles clicks on the window's own buttons and check boxes. A result of false makes OnCommand
// pass the click to the base class, which was given the ids of Apply, Discard and the other record
// buttons.
bool CDlgW7EditIncident::OnButton(int id) {
    for (int r = 0; r < kTextRows; ++r)
        if (id == kTextPickIds[std::size_t(r)]) {
            PickText(r);
            return true;
        }
    const std::pair<int, int> boxes[] = {{kIdcNoTrade, kIncidentNoTrade},
                                         {kIdcNoCharm, kIncidentNoCharm},
                                         {kIdcNoMindread, kIncidentNoMindread}};
    for (auto [box, bit] : boxes)
        if (id == box) {
            // The box has already switched when the click arrives, so its value is the new state
            // to store.
            if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(box)))
                m_pEdit->SetFlag(bit, check->GetValue());
            Touch();
            return true;
        }
    const W7RecordRef ref = m_pEdit->Ref();
    switch (id) {
    case kIdcPickMonster:
        PickEntity(EntityKind(kEntityMonster), W7Incident::kMonster);
        return true;
    case kIdcOpenMonster:
        OpenMonsterEditorModal(ref.Get(W7Incident::kMonster), this);
        return true;
    case kIdcPickWanted1:
        PickEntity(EntityKind(kEntityItem), W7Incident::kWantedItem1);
        return true;
    case kIdcPickWanted2:
        PickEntity(EntityKind(kEntityItem), W7Incident::kWantedItem2);
        return true;
    case kIdcPickLoot:
        PickEntity(EntityKind(kEntityLoot), W7Incident::kLoot);
        return true;
    case kIdcOpenLoot:
        OpenLootEditorModal(ref.Get(W7Incident::kLoot), this);
        // The loot may have been edited in the window just closed, so its name and entries are
        // read again.
        ShowLoot();
        return true;
    case kIdcLevelButton:
        EditNumber(IncidentNumber::Level, 0, 255);
        return true;
    case kIdcSellButton:
        EditNumber(IncidentNumber::SellPercent, 0, 32000);
        return true;
    case kIdcBuyButton:
        EditNumber(IncidentNumber::BuyPercent, 0, 32000);
        return true;
    case kIdcWanderNpcButton:
        // The lower end of -1 lets the user remove the NPC, which ShowNumbers then displays as an
        // empty field.
        EditNumber(IncidentNumber::WanderNpc, -1, 100);
        return true;
    case kIdcPlaySound:
        PlayGameSound(*m_pData, m_pEdit->GetNumber(IncidentNumber::Sound));
        return true;
    case kIdcMoveUp:
    case kIdcMoveDown:
        MoveCommand(id == kIdcMoveUp);
        return true;
    default:
        return false;
    }
}

// Sorts notifications by kind. Without an editable record all of them go to the base class;
// otherwise it gets those not handled here, such as choices in the record selectors.
bool CDlgW7EditIncident::OnCommand(int id, int code) {
    if (!Editable())
        return CDlgRecordEditor::OnCommand(id, code);
    if (code == vl::kCbnSelEndOk) {
        // The test of m_bLoaded here and below keeps notifications that arrive before a record is
        // loaded from being stored as edits.
        if (id == kIdcAlliance && m_bLoaded) {
            if (auto* alliance = dynamic_cast<wxChoice*>(FindWindow(id));
                alliance && alliance->GetSelection() >= 0) {
                // Stores the number attached to the entry, the counterpart of the search by data
                // in ShowNames.
                m_pEdit->SetField(W7Incident::kAlliance,
                                  GetComboItemData(this, id, alliance->GetSelection()));
                Touch();
            }
            return true;
        }
    } else if (code == vl::kEnChange) {
        if (m_bLoaded)
            OnNumberChanged(id);
        // Text changes end here even when they are not stored.
        return true;
    } else if (code == vl::kBnClicked && m_bLoaded && OnButton(id)) {
        return true;
    }
    return CDlgRecordEditor::OnCommand(id, code);
}

// ---- openers ----

void RunIncidentEditorModal(int incident, wxWindow* parent, int startCommand) {
    CDlgW7EditIncident editor(parent);
    // The record and the start command are set before DoModal, because OnInitDialog loads the
    // record and uses both. A negative startCommand just shows the incident without opening a
    // command.
    editor.SetRecord(incident);
    editor.SetStartCommand(startCommand);
    editor.SetModalEditor(true);
    editor.DoModal();
}

CDlgW7EditIncident* OpenIncidentEditor(wxWindow* parent) {
    return OpenEditorModeless<CDlgW7EditIncident>(parent);
}
