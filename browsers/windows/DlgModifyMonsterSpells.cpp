/*
 * Lets the user assign spells to a monster's ten slots, working on a ten-byte array copied from
 * the caller. The button and the activation of a row both end in ChangeSelectedSlots, which asks
 * the supplied picker for a spell and puts it into the selected slots. OnOK copies the array back.
 * Without a spell array the list and the button are disabled, and OK just closes.
 */
#include "browsers/windows/DlgModifyMonsterSpells.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The chance the game gives each slot.
const int kW8SlotChances[CDlgModifyMonsterSpells::kSlotCount] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
// Like the W8 chances these add up to 100: 3 x 5 + 4 x 10 + 3 x 15.
const int kW7SlotChances[CDlgModifyMonsterSpells::kSlotCount] = {5, 5, 5, 10, 10, 10, 10, 15, 15, 15};
} // namespace

CDlgModifyMonsterSpells::CDlgModifyMonsterSpells(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsModifyMonsterSpellsCaption));
}

void CDlgModifyMonsterSpells::CreateControls() {
    m_pList = new CExtListCtrl(this, kIdcSlots);
    m_pList->SetMinSize(wxSize(320, 240));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* hint = new wxStaticText(this, wxID_ANY, LoadResString(kIdsModifyMonsterSpellsHint));
    hint->Wrap(320);
    sizer->Add(hint, 0, wxALL, 10);
    sizer->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcChange, LoadResString(kIdsModifyMonsterSpellsChange)), 0,
                 wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    buttons->Add(CreateOkCancelRow(this), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgModifyMonsterSpells::OnActivated, this);
}

bool CDlgModifyMonsterSpells::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_pText)
        m_pText = GetTextHelper();
    // The caller's pointer must lead to at least ten bytes, since the full array is copied here
    // and again in OnOK.
    if (m_pSpells)
        std::memcpy(m_spells.data(), m_pSpells, m_spells.size());
    // Splits the list's minimum width between two columns with a little to spare: 320 / 2 - 4 =
    // 156, and never below 40.
    const int half = std::max(m_pList->GetMinSize().x / 2 - 4, 40);
    m_pList->InsertColumn(0, GetEntityKindName(kEntitySpell, false), wxALIGN_LEFT, half);
    m_pList->InsertColumn(1, LoadResString(kIdsChance), wxALIGN_LEFT, half);
    // The game is taken from the text helper; without one the W7 chances are shown.
    const bool w8 = m_pText && m_pText->Game() == GameKind::W8;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_pList->InsertItem(slot, L"");
        // Ties the row to its slot, so that an edit still finds the right slot after the list is
        // sorted.
        m_pList->SetItemData(slot, slot);
        m_pList->SetItemText(slot, 1, vl::FormatW(L"%i%%", w8 ? kW8SlotChances[slot] : kW7SlotChances[slot]));
        ShowSlot(slot);
    }
    EnableDlgItem(this, kIdcSlots, m_pSpells != nullptr);
    EnableDlgItem(this, kIdcChange, m_pSpells != nullptr);
    GetSizer()->SetSizeHints(this);
    return true;
}

// Uses the slot as the row number, which holds while OnInitDialog fills the list in order. After a
// sort the row must be looked up by its data, as ChangeSelectedSlots does.
void CDlgModifyMonsterSpells::ShowSlot(int slot) {
    m_pList->SetItemText(slot, 0,
                         m_pText ? m_pText->GetSpellName(m_spells[std::size_t(slot)]) : std::wstring());
}

void CDlgModifyMonsterSpells::ChangeSelectedSlots() {
    std::vector<std::int32_t> slots; // rows keep their slot as data, whatever order they are sorted in
    m_pList->GetSelectedItemsData(slots);
    if (slots.empty() || !m_pSpells || !m_pickSpell)
        return;
    // The picker starts from the spell of the first selected slot, even if the others hold
    // different ones.
    int spell = m_spells[std::size_t(std::clamp(slots.front(), 0, kSlotCount - 1))];
    // A slot is one byte, so a spell outside 0 to 255 is dropped like a cancelled choice; 300
    // would otherwise be stored as 44.
    if (!m_pickSpell(this, spell) || spell < 0 || spell > 255)
        return;
    for (std::int32_t slot : slots)
        if (slot >= 0 && slot < kSlotCount) {
            m_spells[std::size_t(slot)] = std::uint8_t(spell);
            m_pList->SetItemText(m_pList->FindItemByData(slot), 0,
                                 m_pText ? m_pText->GetSpellName(spell) : std::wstring());
        }
}

void CDlgModifyMonsterSpells::OnActivated(wxDataViewEvent& event) {
    ChangeSelectedSlots();
    // Marks the activation as dealt with, so it is not passed on to further handlers.
    event.Skip(false);
}

bool CDlgModifyMonsterSpells::OnCommand(int id, int code) {
    if (id == kIdcChange && code == vl::kBnClicked) {
        ChangeSelectedSlots();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgModifyMonsterSpells::OnOK() {
    if (m_pSpells)
        std::memcpy(m_pSpells, m_spells.data(), m_spells.size());
    EndDialog(vl::kIdcOk);
}
