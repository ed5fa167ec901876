#include "w7/maps/MapEditController.h"

#include "app/GameData.h"
#include "app/W7AppearPlaceLayout.h"
#include "w7/maps/MapRecordStore.h"
#include "w7/media/TextDatabase.h"

namespace {
// Display text of the name: one string, the game's symbols shown as they are stored.
constexpr unsigned kPlaceNameFlags = 0x20;
} // namespace

int GameDataMapSource::MapCount() const {
    return mData.IsW6W7() ? mData.GetMapCount() : 0;
}

bool GameDataMapSource::GetMapParts(int map, const std::uint8_t*& partA, const std::uint8_t*& partB) const {
    if (map < 0 || map >= MapCount())
        return false;
    partA = mData.GetMapRecordA(map);
    partB = mData.GetMapRecordB(map);
    return partA && partB;
}

MapEditController::MapEditController(CGameData& data) : mData(data), mSource(data), mMap(data.GetW7Layout()) {
    mMap.SetSource(&mSource);
}

bool MapEditController::IsUsable() const {
    return mData.IsW6W7() && mData.GetMapCount() > 0;
}

int MapEditController::MapCount() const {
    return mSource.MapCount();
}

bool MapEditController::IsW6() const {
    return mData.IsW6();
}

int MapEditController::CheckMap(int map) const {
    return map >= 0 && map < MapCount() ? map : -1;
}

bool MapEditController::Load(int map, bool reload) {
    if (CheckMap(map) < 0) {
        mMapIndex = -1;
        return false;
    }
    if (reload || map != mMapIndex) {
        const std::uint8_t* partA = nullptr;
        const std::uint8_t* partB = nullptr;
        if (!mSource.GetMapParts(map, partA, partB))
            return false;
        mLoadError.clear();
        mReadOnly = !mMap.Load(partA, partB, map, false, &mLoadError);
        mMapIndex = map;
        mPlacePending = false;
    } else {
        // The managers hand their copies back through a load of their own; the layout and links follow.
        mMap.RebuildQuadrantLayout();
        mMap.InvalidateLinks();
    }
    if (!mPlacePending)
        FindPlace();
    return true;
}

void MapEditController::FindPlace() {
    mPlaceEntry = -1;
    mPlaceName.clear();
    if (mData.IsW6())
        return;
    for (int entry = 0; entry < kPlaceEntries; ++entry) {
        const std::uint8_t* place = mData.GetNewGameTableEntry(entry);
        if (place && AppearPlaceMap(place) == mMapIndex) {
            mPlaceEntry = entry;
            mPlaceName = GetTextString(mData.GetTextStore(), mData.GetGameLanguage(),
                                       std::uint16_t(kPlaceTextBase + entry), kPlaceNameFlags);
            return;
        }
    }
}

bool MapEditController::SetPlaceName(const std::wstring& name) {
    if (mPlaceEntry < 0)
        return false;
    if (name != mPlaceName) {
        mPlaceName = name;
        mPlacePending = true;
    }
    return true;
}

bool MapEditController::Apply() {
    if (mReadOnly || mMapIndex < 0)
        return false;
    if (StoreMapRecord(mData, mMapIndex, mMap) < 0)
        return false;
    if (mPlacePending) {
        if (!SetGameText(mData.GetTextStore(), mData.GetGameLanguage(),
                         std::uint16_t(kPlaceTextBase + mPlaceEntry), mPlaceName))
            return false;
        mPlacePending = false;
    }
    return true;
}
