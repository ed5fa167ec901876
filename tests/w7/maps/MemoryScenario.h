/*
 * Sizes the tables for one game in the constructor, then lets a test patch fields in place through
 * Ref, Raw and the setters, so the scans read exactly what was set. Ref and Raw hand out views of
 * the stored bytes. SetEvents replaces a map's whole part B, which drops earlier edits there and
 * leaves older pointers into it stale, so call it before taking a view.
 */
#pragma once
// Scenario records held in memory for the scans: every table at the layout's record size, zero-filled.

#include "tests/fixtures/W7TextFixtures.h"
#include "tests/w7/maps/MemoryRecords.h"
#include "w7/maps/W7Map.h"

#include <vector>

class MemoryScenario : public MemoryRecords {
public:
    MemoryScenario(GameKind game, int items, int incidents, int scripts, int maps, int monsters = 4,
                   int loot = 4)
        : MemoryRecords(game) {
        bool w6 = game == GameKind::W6;
        int g = w6 ? 0 : 1;
        Resize(W7Table::Items, items, W7Item::kSize[g]);
        Resize(W7Table::Incidents, incidents, W7Incident::kSize[g]);
        Resize(W7Table::Scripts, scripts, 32);
        Resize(W7Table::Monsters, monsters, W7Monster::kSize[g]);
        Resize(W7Table::Loot, loot, W7Loot::kSize[g]);
        Resize(W7Table::MapsA, maps, GetMapDims(w6 ? W7Layout::W6 : W7Layout::W7).partASize);
        Resize(W7Table::MapsB, maps, GetMapDims(w6 ? W7Layout::W6 : W7Layout::W7).partBSize);
        // Part B is built even without events, so a map that gets no SetEvents call still holds a
        // built record instead of zeros.
        for (int m = 0; m < maps; ++m)
            Raw(W7Table::MapsB, m) = fixtures::BuildMapPartB(w6, {});
    }
    W7RecordRef Ref(W7Table table, int index) {
        auto& r = Raw(table, index);
        return W7RecordRef(r.data(), r.size(), Layout());
    }
    void SetEvents(int map, const std::vector<fixtures::FixtureEvent>& events) {
        Raw(W7Table::MapsB, map) = fixtures::BuildMapPartB(Game() == GameKind::W6, events);
    }
    // A command takes four bytes: operand low byte, operand high byte, parameter, type. Operand
    // 504 (0x01F8) is stored as F8 01. The 32-byte block has room for positions 0 to 7.
    void SetCommand(int block, int position, int operand, int parameter, int type) {
        auto& r = Raw(W7Table::Scripts, block);
        r[std::size_t(4 * position)] = std::uint8_t(operand);
        r[std::size_t(4 * position + 1)] = std::uint8_t(operand >> 8);
        r[std::size_t(4 * position + 2)] = std::uint8_t(parameter);
        r[std::size_t(4 * position + 3)] = std::uint8_t(type);
    }
    int Operand(int block, int position) {
        auto& r = Raw(W7Table::Scripts, block);
        return r[std::size_t(4 * position)] | (r[std::size_t(4 * position + 1)] << 8);
    }
};
