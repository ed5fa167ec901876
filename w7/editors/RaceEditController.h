#pragma once
// The rules of the W6/W7 race dialog without a window: one race's attribute values and resistance modifiers
// on a working copy of the game-program tables and, for the one W7 race that has them, its own starting
// items and the item it receives when a W6 saved game is imported. Apply puts the copy in place of the
// store's tables when anything differs.

#include "w7/editors/GameTablesWorkingCopy.h"

#include <array>
#include <cstdint>
#include <string>

class CGameData;

struct RaceLimit {
    int low, high;
};

class CRaceEditController {
public:
    static constexpr RaceLimit kAttributeLimit{0, 18};
    static constexpr RaceLimit kResistanceLimit{-40, 25};
    // The slots the dialog edits: five starting items and the W6 import item; the seventh stays.
    static constexpr int kItemSlots = 6;

    CRaceEditController(CGameData& data, int race);

    bool IsUsable() const { return m_copy.IsUsable(); }
    int Race() const { return m_race; }

    int GetAttribute(int i) const;
    // Clamped into its limit; returns what is kept.
    int SetAttribute(int i, int value);
    int GetResistance(int i) const;
    int SetResistance(int i, int value);
    // The list cells: the number, or nothing for 0; modifiers with their sign and a percent sign.
    std::wstring AttributeText(int i) const;
    std::wstring ResistanceText(int i) const;

    // Only W7's race 5 has items of its own.
    bool HasItems() const { return m_hasItems; }
    int GetItem(int slot) const { return m_items[std::size_t(slot)]; }
    void SetItem(int slot, int item);

    // Puts the copy in place of the store's tables when it differs; true when it did.
    bool Apply();

private:
    CGameData& m_data;
    int m_race;
    bool m_hasItems = false;
    CGameTablesWorkingCopy m_copy;
    std::array<std::int32_t, kStartingItemsPerBlock> m_items{};
};
