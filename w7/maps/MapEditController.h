#pragma once
// The rules of the W6/W7 map editor without its window: the working copy of the shown map, which map may
// be shown, the W7 name of the game place that lies on the map (a game text edited beside the map), Apply
// and the unapplied-changes state. The map's managers and the cell dialog edit Map() directly.

#include "w7/maps/W7Map.h"

#include <string>

class CGameData;

// The maps of the store, for the links the working copy follows to other maps.
class GameDataMapSource : public W7MapSource {
public:
    explicit GameDataMapSource(CGameData& data) : m_data(data) {}
    int MapCount() const override;
    bool GetMapParts(int map, const std::uint8_t*& partA, const std::uint8_t*& partB) const override;

private:
    CGameData& m_data;
};

class MapEditController {
public:
    explicit MapEditController(CGameData& data);

    // A W6/W7 game with at least one map.
    bool IsUsable() const;
    int MapCount() const;
    bool IsW6() const;
    // Index to show for a request: the same when the game has that map, else -1.
    int CheckMap(int map) const;

    // With reload, the stored parts of map become the working copy (unmodified) and a pending place name
    // is dropped; without, the copy stays as the managers left it and so does the name. False (and map -1)
    // for a map the game does not have.
    bool Load(int map, bool reload);
    int MapIndex() const { return m_mapIndex; }
    W7Map& Map() { return m_map; }
    const W7Map& Map() const { return m_map; }
    // A map whose event table is damaged is shown but not stored back.
    bool IsReadOnly() const { return m_readOnly; }
    const std::wstring& LoadError() const { return m_loadError; }

    // W7: the place of the game's place table that lies on the map; -1 when none (always in W6).
    int PlaceEntry() const { return m_placeEntry; }
    const std::wstring& PlaceName() const { return m_placeName; }
    // A different name becomes pending until Apply; false when the map has no place.
    bool SetPlaceName(const std::wstring& name);
    bool IsPlaceNamePending() const { return m_placePending; }

    bool HasUnappliedChanges() const { return m_map.IsModified() || m_placePending; }
    // Stores both parts where they differ, then the pending place name; false when the map is read-only or
    // the store refuses the name (the map part is stored already and the name stays pending).
    bool Apply();

    static constexpr int kPlaceEntries = 26;
    static constexpr int kPlaceTextBase = 1770;
    static constexpr int kPlaceNameLength = 24;

private:
    void FindPlace();

    CGameData& m_data;
    GameDataMapSource m_source;
    W7Map m_map;
    int m_mapIndex = -1;
    bool m_readOnly = false;
    std::wstring m_loadError;
    int m_placeEntry = -1;
    std::wstring m_placeName;
    bool m_placePending = false;
};
