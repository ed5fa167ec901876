/*
 * Edits one race on a private copy of the game tables. Attributes and resistances are clamped and
 * written to the copy at once, while starting items wait in an array of their own until Apply
 * moves them into the copy and offers it to the store.
 */
#include "w7/editors/RaceEditController.h"

#include "app/GameData.h"
#include "platform/FormatW.h"

#include <algorithm>

namespace {
constexpr int kRaceWithItems = 5;
} // namespace

CRaceEditController::CRaceEditController(CGameData& data, int race)
    : m_data(data), m_race(race), m_copy(data) {
    if (!m_copy.IsUsable())
        return;
    m_hasItems = !data.IsW6() && race == kRaceWithItems;
    if (m_hasItems)
        m_items = m_copy.Tables().GetRaceStartingItems();
}

int CRaceEditController::GetAttribute(int i) const {
    return m_copy.Tables().GetRaceLetterValue(m_race, i);
}

int CRaceEditController::SetAttribute(int i, int value) {
    const int kept = std::clamp(value, kAttributeLimit.low, kAttributeLimit.high);
    m_copy.Tables().SetRaceLetterValue(m_race, i, kept);
    return kept;
}

int CRaceEditController::GetResistance(int i) const {
    return m_copy.Tables().GetRaceResistances(m_race)[std::size_t(i)];
}

int CRaceEditController::SetResistance(int i, int value) {
    const int kept = std::clamp(value, kResistanceLimit.low, kResistanceLimit.high);
    m_copy.Tables().SetRaceResistance(m_race, i, kept);
    return kept;
}

std::wstring CRaceEditController::AttributeText(int i) const {
    const int value = GetAttribute(i);
    return value == 0 ? std::wstring() : std::to_wstring(value);
}

std::wstring CRaceEditController::ResistanceText(int i) const {
    const int value = GetResistance(i);
    return value == 0 ? std::wstring() : vl::FormatW(L"%+i%%", value);
}

void CRaceEditController::SetItem(int slot, int item) {
    // An invalid slot or item is ignored and the old item stays. Slot 6 is refused too, so the
    // array's last entry goes back as it was loaded.
    if (m_hasItems && slot >= 0 && slot < kItemSlots && item >= 0 && item < m_data.GetItemCount())
        m_items[std::size_t(slot)] = item;
}

bool CRaceEditController::Apply() {
    if (!IsUsable())
        return false;
    // The items must enter the copy before the comparison, or a change to items alone would go
    // unnoticed.
    if (m_hasItems)
        m_copy.Tables().SetRaceStartingItems(m_items);
    return m_copy.ReplaceIfChanged();
}
