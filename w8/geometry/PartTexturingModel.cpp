/*
 * Edits a private copy of one part's texturing record. Materials, fit bits and multipliers go into
 * the copy at once, while chances wait in a wider array until Apply has checked them. Until Apply
 * returns 0, the record therefore still holds its earlier chance bytes.
 */
#include "w8/geometry/PartTexturingModel.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"

#include <cmath>
#include <limits>

PartTexturingModel::PartTexturingModel(const MazePartTexturing& part, int partIndex,
                                       std::vector<std::wstring> materialNames)
    : m_part(part), m_index(partIndex), m_materialNames(std::move(materialNames)) {
    for (std::size_t k = 0; k < 3; ++k)
        m_chances[k] = part.btChance[k];
}

std::wstring PartTexturingModel::PartName() const {
    return LoadResStringPart(kIdsMazeParts, m_index);
}

// The slot is an int16, so an index above 32767 is ignored rather than wrapped to another
// material.
void PartTexturingModel::PickMaterial(int slot, std::int32_t index) {
    if (index >= 0 && index <= std::numeric_limits<std::int16_t>::max())
        m_part.nMaterial[std::size_t(slot)] = std::int16_t(index);
}

std::wstring PartTexturingModel::MaterialName(int slot) const {
    const std::int32_t index = Material(slot);
    if (index < 0 || std::size_t(index) >= m_materialNames.size())
        return LoadResString(kIdsNotAvailable);
    return m_materialNames[std::size_t(index)];
}

void PartTexturingModel::SetFitted(bool vertical, bool fitted) {
    const std::uint8_t bit = vertical ? 2 : 1;
    // Only the chosen bit changes: clearing the vertical fit of 3 leaves 1.
    m_part.btFit = std::uint8_t(fitted ? m_part.btFit | bit : m_part.btFit & ~bit);
}

void PartTexturingModel::SetMultiplier(bool vertical, float value) {
    if (std::isfinite(value))
        (vertical ? m_part.fMultiplierV : m_part.fMultiplierH) = value;
}

// Everything is checked before the first write, so a refusal leaves the record unchanged. 120,
// -20, 0 adds up to 100 but fails the range test.
unsigned PartTexturingModel::Apply() {
    long long sum = 0;
    for (long long chance : m_chances) {
        if (chance < 0 || chance > 100)
            return kIdsChancesNot100;
        sum += chance;
    }
    if (sum != 100)
        return kIdsChancesNot100;
    for (std::size_t k = 0; k < 3; ++k)
        m_part.btChance[k] = std::uint8_t(m_chances[k]);
    return 0;
}
