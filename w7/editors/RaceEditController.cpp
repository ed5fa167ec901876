#include "w7/editors/RaceEditController.h"

#include "app/GameData.h"
#include "platform/FormatW.h"

#include <algorithm>

namespace {
constexpr int kRaceWithItems = 5;
} // namespace

CRaceEditController::CRaceEditController(CGameData& data, int race) : mData(data), mRace(race), mCopy(data) {
    if (!mCopy.IsUsable())
        return;
    mHasItems = !data.IsW6() && race == kRaceWithItems;
    if (mHasItems)
        mItems = mCopy.Tables().GetRaceStartingItems();
}

int CRaceEditController::GetAttribute(int i) const {
    return mCopy.Tables().GetRaceLetterValue(mRace, i);
}

int CRaceEditController::SetAttribute(int i, int value) {
    const int kept = std::clamp(value, kAttributeLimit.low, kAttributeLimit.high);
    mCopy.Tables().SetRaceLetterValue(mRace, i, kept);
    return kept;
}

int CRaceEditController::GetResistance(int i) const {
    return mCopy.Tables().GetRaceResistances(mRace)[std::size_t(i)];
}

int CRaceEditController::SetResistance(int i, int value) {
    const int kept = std::clamp(value, kResistanceLimit.low, kResistanceLimit.high);
    mCopy.Tables().SetRaceResistance(mRace, i, kept);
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
    if (mHasItems && slot >= 0 && slot < kItemSlots && item >= 0 && item < mData.GetItemCount())
        mItems[std::size_t(slot)] = item;
}

bool CRaceEditController::Apply() {
    if (!IsUsable())
        return false;
    if (mHasItems)
        mCopy.Tables().SetRaceStartingItems(mItems);
    return mCopy.ReplaceIfChanged();
}
