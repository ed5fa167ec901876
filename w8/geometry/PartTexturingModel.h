#pragma once
// The rules of the Maze Part Texturing Info dialog, without a window: a copy of one part's texturing
// record, its three materials and chances, and the two multipliers, each either typed or fitted to the maze.
// Chances are kept as typed, so one outside 0..100 is refused with the sum instead of being cut to a byte.

#include "w8/geometry/W8LocationMazeGen.h"

#include <string>
#include <vector>

class PartTexturingModel {
public:
    PartTexturingModel(const MazePartTexturing& part, int partIndex, std::vector<std::wstring> materialNames);

    std::wstring PartName() const;
    std::int32_t Material(int slot) const { return m_part.nMaterial[std::size_t(slot)]; }
    // A picked material of 0 or more replaces the slot's; anything else leaves it.
    void PickMaterial(int slot, std::int32_t index);
    std::wstring MaterialName(int slot) const;

    long long Chance(int slot) const { return m_chances[std::size_t(slot)]; }
    void SetChance(int slot, long long chance) { m_chances[std::size_t(slot)] = chance; }
    bool Fitted(bool vertical) const { return m_part.btFit & (vertical ? 2 : 1); }
    void SetFitted(bool vertical, bool fitted);
    // A fitted multiplier is computed by the geometry build; its edit is disabled but still read.
    bool MultiplierEnabled(bool vertical) const { return !Fitted(vertical); }
    float Multiplier(bool vertical) const { return vertical ? m_part.fMultiplierV : m_part.fMultiplierH; }
    // Values that are not finite are ignored.
    void SetMultiplier(bool vertical, float value);

    // OK: 58 unless every chance lies in 0..100 and the three add up to exactly 100; else 0 and Result
    // holds the edited record.
    unsigned Apply();
    const MazePartTexturing& Result() const { return m_part; }

private:
    MazePartTexturing m_part;
    int m_index;
    std::vector<std::wstring> m_materialNames;
    std::array<long long, 3> m_chances{};
};
