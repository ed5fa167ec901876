/*
 * Edits one monster loot entry that names either a loot table or a single item. The entry's bytes
 * are held by m_edit, and the controls only display them: each command or spin step changes m_edit
 * first and then calls ShowEntry to redraw. The radio buttons choose the kind, which decides how
 * the one stored id is read and which row is enabled. OK completes the entry with the item's type,
 * while the clear button closes the dialog by a path of its own.
 */
#include "w8/editors/windows/DlgW8ModifyMonsterLootEntry.h"

#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "browsers/ItemAccessors.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/SpinButtons.h"
#include "ui/windows/ValueEditHelpers.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>

namespace {

// The values are part numbers within the label string, from 0 for kLabelLoot to 6 for kLabelClear,
// so their order has to match the order of the parts in the resource.
enum Label { kLabelLoot, kLabelItem, kLabelParameter, kLabelAmount, kLabelChance, kLabelNote, kLabelClear };

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8ModifyMonsterLootEntryLabels, n);
}

const wchar_t kPickIcon[] = L"\u00BB";

} // namespace

// The entry's bytes are moved into m_edit. The data pointer is kept and read in OnOK, so it must
// stay valid until then; null is allowed.
CDlgW8ModifyMonsterLootEntry::CDlgW8ModifyMonsterLootEntry(std::vector<std::uint8_t> entry, CGameData* data,
                                                           wxWindow* parent)
    : CDialog(kIdd, parent), m_edit(std::move(entry)), m_pData(data) {
    SetTitle(LoadResString(kIdsW8ModifyMonsterLootEntryCaption));
    m_pick = [](wxWindow* owner, EntityKind kind, int& index) {
        return SelectEntity(owner, kind, false, index);
    };
}

void CDlgW8ModifyMonsterLootEntry::CreateControls() {
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1, 1);
    // wxRB_GROUP starts a radio group here. The item radio button further down is made without the
    // flag and so joins it, which makes the two exclude each other.
    grid->Add(new wxRadioButton(this, kIdcLootRadio, Label(kLabelLoot), wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP),
              0, wxALIGN_CENTER_VERTICAL);
    grid->Add(
        MakeControlRow({MakeReadOnlyEdit(this, kIdcLoot, 220), MakeSmallButton(this, kIdcPickLoot, kPickIcon),
                        MakeSmallButton(this, kIdcOpenLoot)}),
        1, wxEXPAND);
    grid->Add(MakeLabel(this, Label(kLabelParameter)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 16);
    grid->Add(
        MakeControlRow({MakeReadOnlyEdit(this, kIdcParameter, 50), MakeSpinButton(this, kIdcParameterSpin)}));
    grid->Add(new wxRadioButton(this, kIdcItemRadio, Label(kLabelItem)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(
        MakeControlRow({MakeReadOnlyEdit(this, kIdcItem, 220), MakeSmallButton(this, kIdcPickItem, kPickIcon),
                        MakeSmallButton(this, kIdcOpenItem)}),
        1, wxEXPAND);
    grid->Add(MakeLabel(this, Label(kLabelAmount)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeControlRow({MakeReadOnlyEdit(this, kIdcAmount, 160), MakeSmallButton(this, kIdcEditAmount),
                              MakeSmallButton(this, kIdcGenerated, L"?")}),
              1, wxEXPAND);
    grid->Add(MakeLabel(this, Label(kLabelChance)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(MakeControlRow({MakeReadOnlyEdit(this, kIdcChance, 50), MakeSpinButton(this, kIdcChanceSpin),
                              new wxStaticText(this, wxID_ANY, Label(kLabelNote))}));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcClear, Label(kLabelClear)));
    buttons->AddStretchSpacer();
    buttons->Add(CreateOkCancelRow(this));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    Bind(wxEVT_SPIN_UP, &CDlgW8ModifyMonsterLootEntry::OnSpinEvent, this);
    Bind(wxEVT_SPIN_DOWN, &CDlgW8ModifyMonsterLootEntry::OnSpinEvent, this);
}

bool CDlgW8ModifyMonsterLootEntry::OnInitDialog() {
    CDialog::OnInitDialog();
    LinkSpinKeys(this, kIdcParameterSpin, kIdcParameter);
    LinkSpinKeys(this, kIdcChanceSpin, kIdcChance);
    const bool loot = m_edit.IsLoot();
    // ShowEntry does not touch the radio buttons, so the one matching the entry is set here; after
    // that the user's clicks keep them in step with m_edit.
    if (auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(loot ? kIdcLootRadio : kIdcItemRadio)))
        radio->SetValue(true);
    // Any kind but 0 opens as a loot table entry.
    m_edit.SetLoot(loot);
    ShowEntry();
    GetSizer()->SetSizeHints(this);
    return true;
}

// One id serves both kinds. With id 12 and the loot kind, 12 is looked up among the loot tables,
// the item box is emptied and the item row is disabled; with the item kind it is the other way
// round.
void CDlgW8ModifyMonsterLootEntry::ShowEntry() {
    const bool loot = m_edit.IsLoot();
    SetDlgItemTextStr(this, kIdcItem, loot ? std::wstring() : GetEntityName(m_edit.GetId(), kEntityItem));
    SetDlgItemTextStr(this, kIdcLoot, loot ? GetEntityName(m_edit.GetId(), kEntityLoot) : std::wstring());
    for (int id : {int(kIdcItem), int(kIdcPickItem), int(kIdcOpenItem)})
        EnableDlgItem(this, id, !loot);
    for (int id : {int(kIdcLoot), int(kIdcPickLoot), int(kIdcOpenLoot)})
        EnableDlgItem(this, id, loot);
    SetDlgItemTextStr(this, kIdcParameter, std::to_wstring(m_edit.GetParameter()));
    // These limits govern the spin buttons alone. The values themselves change through
    // StepParameter and StepChance, which are given just a delta, so a new range here does not
    // alter their stepping.
    SetSpinButton(this, kIdcParameterSpin, 0, 10, m_edit.GetParameter());
    SetDlgItemTextStr(this, kIdcChance, m_edit.GetChanceText());
    SetSpinButton(this, kIdcChanceSpin, 0, 100, m_edit.GetChance());
    SetDlgItemTextStr(this, kIdcAmount, m_edit.GetAmountText());
}

void CDlgW8ModifyMonsterLootEntry::Spin(int spinId, int delta) {
    if (spinId == kIdcParameterSpin)
        m_edit.StepParameter(delta);
    else if (spinId == kIdcChanceSpin)
        m_edit.StepChance(delta);
    ShowEntry();
}

void CDlgW8ModifyMonsterLootEntry::OnSpinEvent(wxSpinEvent& event) {
    // The handler is bound on the dialog and serves both spin buttons, so the event's id tells
    // Spin which value to step.
    Spin(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

bool CDlgW8ModifyMonsterLootEntry::OnCommand(int id, int code) {
    if (code != vl::kBnClicked)
        return CDialog::OnCommand(id, code);
    switch (id) {
    case kIdcLootRadio:
    case kIdcItemRadio: {
        // Whichever of the two was clicked, the loot button's state decides: a click on the item
        // button has already cleared it, so SetLoot gets false.
        auto* loot = dynamic_cast<wxRadioButton*>(FindWindow(kIdcLootRadio));
        m_edit.SetLoot(loot && loot->GetValue());
        ShowEntry();
        return true;
    }
    case kIdcPickItem:
    case kIdcPickLoot: {
        // Both pick buttons start from the same stored id. ShowEntry enables only the button of
        // the current kind, so the picked index is stored under the kind it was picked for. A
        // cancelled pick or a negative index changes nothing.
        int index = m_edit.GetId();
        if (m_pick(this, id == kIdcPickItem ? kEntityItem : kEntityLoot, index) && index >= 0) {
            m_edit.SetId(index);
            ShowEntry();
        }
        return true;
    }
    case kIdcOpenItem:
        OpenItemEditorModal(m_edit.GetId(), this);
        return true;
    case kIdcOpenLoot:
        OpenLootEditorModal(m_edit.GetId(), this);
        return true;
    case kIdcEditAmount: {
        // The roll is edited in a local copy and stored only when EditDieRoll returns true.
        DiceValue amount = m_edit.GetAmount();
        if (EditDieRoll(this, amount)) {
            m_edit.SetAmount(amount);
            ShowEntry();
        }
        return true;
    }
    case kIdcGenerated:
        vl::ShowMessageBox(m_edit.GetGeneratedText(), vl::kMbIconInformation);
        return true;
    case kIdcClear:
        // Closes with the OK result but bypasses OnOK, so Accept does not run on the cleared
        // entry. To the caller it looks like any other confirmed edit.
        m_edit.Clear();
        EndDialog(vl::kIdcOk);
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgW8ModifyMonsterLootEntry::OnOK() {
    // Without game data the item stays null and GetItemType is called with that null. Accept has
    // to run before EndDialog, so the entry is complete when the caller continues.
    const std::uint8_t* item = m_pData ? m_pData->GetItem(m_edit.GetId()) : nullptr;
    m_edit.Accept(GetItemType(GameKind::W8, item));
    EndDialog(vl::kIdcOk);
}
