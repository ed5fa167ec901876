/*
 * Load fills the working copy from the game's store, or keeps it when the same map is shown again
 * without reload, and then looks up the place name. Edits stay in the working copy and in the
 * pending name until Apply writes them back, map first and name second. m_placePending guards the
 * name: while it is set, Load does not read the stored text over it.
 */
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
    return m_data.IsW6W7() ? m_data.GetMapCount() : 0;
}

bool GameDataMapSource::GetMapParts(int map, const std::uint8_t*& partA, const std::uint8_t*& partB) const {
    // MapCount is 0 for other games, so every index is refused for them.
    if (map < 0 || map >= MapCount())
        return false;
    partA = m_data.GetMapRecordA(map);
    partB = m_data.GetMapRecordB(map);
    return partA && partB;
}

MapEditController::MapEditController(CGameData& data)
    : m_data(data), m_source(data), m_map(data.GetW7Layout()) {
    // Lets the working copy reach the other stored maps.
    m_map.SetSource(&m_source);
}

bool MapEditController::IsUsable() const {
    return m_data.IsW6W7() && m_data.GetMapCount() > 0;
}

int MapEditController::MapCount() const {
    return m_source.MapCount();
}

bool MapEditController::IsW6() const {
    return m_data.IsW6();
}

int MapEditController::CheckMap(int map) const {
    return map >= 0 && map < MapCount() ? map : -1;
}

bool MapEditController::Load(int map, bool reload) {
    if (CheckMap(map) < 0) {
        m_mapIndex = -1;
        return false;
    }
    // Another map is read from the store even without reload, which drops the edits of the earlier
    // one.
    if (reload || map != m_mapIndex) {
        const std::uint8_t* partA = nullptr;
        const std::uint8_t* partB = nullptr;
        if (!m_source.GetMapParts(map, partA, partB))
            return false;
        m_loadError.clear();
        // A map that fails to load cleanly still becomes the shown one, but Apply refuses it.
        m_readOnly = !m_map.Load(partA, partB, map, false, &m_loadError);
        m_mapIndex = map;
        m_placePending = false;
    } else {
        // The managers hand their copies back through a load of their own; the layout and links follow.
        m_map.RebuildQuadrantLayout();
        m_map.InvalidateLinks();
    }
    // FindPlace reads the stored text, so running it now would lose a name not yet applied.
    if (!m_placePending)
        FindPlace();
    return true;
}

void MapEditController::FindPlace() {
    m_placeEntry = -1;
    m_placeName.clear();
    if (m_data.IsW6())
        return;
    // The first entry on this map wins. Its name has the text number base plus entry: entry 3 uses
    // text 1773.
    for (int entry = 0; entry < kPlaceEntries; ++entry) {
        const std::uint8_t* place = m_data.GetNewGameTableEntry(entry);
        if (place && AppearPlaceMap(place) == m_mapIndex) {
            m_placeEntry = entry;
            m_placeName = GetTextString(m_data.GetTextStore(), m_data.GetGameLanguage(),
                                        std::uint16_t(kPlaceTextBase + entry), kPlaceNameFlags);
            return;
        }
    }
}

bool MapEditController::SetPlaceName(const std::wstring& name) {
    if (m_placeEntry < 0)
        return false;
    // Setting the same name again succeeds without making it a change to apply.
    if (name != m_placeName) {
        m_placeName = name;
        m_placePending = true;
    }
    return true;
}

bool MapEditController::Apply() {
    if (m_readOnly || m_mapIndex < 0)
        return false;
    if (StoreMapRecord(m_data, m_mapIndex, m_map) < 0)
        return false;
    // A pending name implies a valid m_placeEntry, since SetPlaceName refuses a map without a
    // place.
    if (m_placePending) {
        if (!SetGameText(m_data.GetTextStore(), m_data.GetGameLanguage(),
                         std::uint16_t(kPlaceTextBase + m_placeEntry), m_placeName))
            return false;
        m_placePending = false;
    }
    return true;
}
