/*
 * Loads, edits and writes the per-mesh lists of entity numbers. Each set holds entity numbers plus
 * one, and the edits that add or remove an entity renumber the values in every set so that they
 * stay dense. The steps that add an entity to a list first ask DataWordsWith how large the data
 * area would become and refuse to pass the limit. Load keeps values above the entity count, and
 * DropStaleEntities removes them on request.
 */
#include "w8/levels/W8OctEntityIndex.h"

#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"

#include <algorithm>

void W8OctEntityIndex::Clear() {
    m_sets.clear();
    m_entityCount = 0;
    m_headWord = 0;
    m_changed = false;
}

bool W8OctEntityIndex::Load(vl::ByteCursor& in, std::int32_t meshCount, std::int32_t entityCount,
                            std::int32_t dataWords) {
    Clear();
    m_entityCount = entityCount;
    if (meshCount < 0 || entityCount < 0 || entityCount > kMaxEntities)
        return in.Fail(
            vl::FormatW(L"An entity index is given %i meshes and %i entities.", meshCount, entityCount));
    // With no entities the cursor is not advanced, yet one empty set per mesh is still made so
    // that mesh numbers stay valid for later edits.
    if (entityCount == 0) {
        m_sets.assign(std::size_t(meshCount), {});
        return true;
    }
    // The count is taken as a signed 16-bit number, so 40000 becomes -25536 and is refused below.
    const std::int16_t words = std::int16_t(dataWords);
    const std::size_t start = in.Offset();
    if (words < 0 || !in.CheckCount(std::uint64_t(meshCount) + 1 + std::uint64_t(std::max<int>(words, 0)), 2,
                                    L"entity index"))
        return words < 0 ? in.Fail(vl::FormatW(L"The entity index at offset %u has %i data words.",
                                               unsigned(start), int(words)))
                         : false;
    // The sets are allocated only after CheckCount has accepted the sizes, and both Take calls
    // rely on that same check.
    m_sets.assign(std::size_t(meshCount), {});
    const std::uint8_t* table = in.Take((std::size_t(meshCount) + 1) * 2);
    const std::uint8_t* data = in.Take(std::size_t(words) * 2);
    m_headWord = vl::LoadU16(table);
    for (std::int32_t r = 0; r < meshCount; ++r) {
        std::int32_t at = vl::LoadU16(table + 2 * (std::size_t(r) + 1));
        if (at == 0)
            continue;
        for (; at < words; ++at) {
            const std::uint16_t v = vl::LoadU16(data + 2 * std::size_t(at));
            if (v == 0)
                break;
            m_sets[std::size_t(r)].insert(v);
        }
        // Reached with at below words only if a 0 ended the list. With 6 data words, a list
        // starting at 4 may hold one value and its 0 at 5, while a start of 6 skips the loop and
        // is refused here.
        if (at >= words)
            return in.Fail(vl::FormatW(L"The list of mesh %i of the entity index at offset %u does not end "
                                       L"inside its %i data words.",
                                       r, unsigned(start), int(words)));
    }
    return true;
}

// Counts the leading 0, each value and one closing 0 per non-empty set. Sets {1,3}, {} and {2}
// take 1 + 3 + 2 = 6 words; putting one value into the empty set passes added 1 and newLists 1,
// giving 8.
std::int64_t W8OctEntityIndex::DataWordsWith(std::int64_t added, std::int64_t newLists) const {
    std::int64_t words = 1 + added + newLists;
    for (const auto& set : m_sets)
        if (!set.empty())
            words += std::int64_t(set.size()) + 1;
    return words;
}

// Must agree with what Write puts out: no words without entities, otherwise at least the leading
// 0.
std::uint16_t W8OctEntityIndex::GetDataWordCount() const {
    return m_entityCount == 0 ? 0 : std::uint16_t(DataWordsWith(0, 0));
}

void W8OctEntityIndex::Write(vl::ByteWriter& out, std::int32_t meshCount) const {
    if (m_entityCount == 0)
        return;
    std::vector<std::uint16_t> table(std::size_t(std::max(meshCount, 0)) + 1, 0);
    // The leading 0 keeps position 0 from being a list start, which lets offset 0 mean an empty
    // set. Sets {1,3}, {} and {2} give data 0,1,3,0,2,0 and offsets 1, 0 and 4.
    std::vector<std::uint16_t> data(1, 0);
    table[0] = m_headWord;
    for (std::size_t r = 0; r < m_sets.size() && std::int32_t(r) < meshCount; ++r) {
        if (m_sets[r].empty())
            continue;
        table[r + 1] = std::uint16_t(data.size());
        data.insert(data.end(), m_sets[r].begin(), m_sets[r].end());
        data.push_back(0);
    }
    for (std::uint16_t w : table)
        out.U16(w);
    for (std::uint16_t w : data)
        out.U16(w);
}

// Sets from m on move up one mesh number; m equal to the set count appends, and other values out
// of range are ignored.
void W8OctEntityIndex::InsertMeshSet(std::int32_t m) {
    if (m >= 0 && m <= MeshSetCount())
        m_sets.insert(m_sets.begin() + m, std::set<std::uint16_t>{});
}

void W8OctEntityIndex::RemoveMeshSet(std::int32_t m) {
    if (m >= 0 && m < MeshSetCount())
        m_sets.erase(m_sets.begin() + m);
}

void W8OctEntityIndex::SwapMeshSets(std::int32_t i, std::int32_t j) {
    if (i >= 0 && j >= 0 && i < MeshSetCount() && j < MeshSetCount())
        std::swap(m_sets[std::size_t(i)], m_sets[std::size_t(j)]);
}

// Entity e takes the number e and those from e on move up by one. Mesh numbers out of range are
// skipped, both in the size estimate and in the insertion.
bool W8OctEntityIndex::InsertEntity(std::int32_t e, const std::vector<std::int32_t>& meshes) {
    std::int64_t added = 0, lists = 0;
    for (std::int32_t m : meshes)
        if (m >= 0 && m < MeshSetCount()) {
            ++added;
            lists += m_sets[std::size_t(m)].empty() ? 1 : 0;
        }
    // Both limits are tested before the first write, so a refusal leaves sets, count and change
    // flag as they were.
    if (e < 0 || m_entityCount + 1 > kMaxEntities || DataWordsWith(added, lists) > kMaxDataWords)
        return false;
    if (e < m_entityCount) {
        for (auto& set : m_sets) {
            std::set<std::uint16_t> shifted;
            // Set elements can't be altered in place, so a shifted copy is built. Inserting entity
            // 2 turns {1,3,5} into {1,4,6}, leaving 3 free for the new entity.
            for (std::uint16_t v : set)
                shifted.insert(v >= e + 1 ? std::uint16_t(v + 1) : v);
            if (shifted != set) {
                set = std::move(shifted);
                m_changed = true;
            }
        }
    }
    ++m_entityCount;
    for (std::int32_t m : meshes)
        if (m >= 0 && m < MeshSetCount()) {
            m_sets[std::size_t(m)].insert(std::uint16_t(e + 1));
            m_changed = true;
        }
    return true;
}

// Drops the entity from every set and closes the gap: removing entity 2 turns {1,3,5} into {1,4}.
void W8OctEntityIndex::RemoveEntity(std::int32_t e) {
    for (auto& set : m_sets) {
        std::set<std::uint16_t> shifted;
        for (std::uint16_t v : set)
            if (v != e + 1)
                shifted.insert(v > e + 1 ? std::uint16_t(v - 1) : v);
        if (shifted != set) {
            set = std::move(shifted);
            m_changed = true;
        }
    }
    --m_entityCount;
}

bool W8OctEntityIndex::SetEntityMeshes(std::int32_t e, const std::vector<std::int32_t>& meshes) {
    bool changed = false;
    for (std::int32_t r = 0; r < MeshSetCount(); ++r) {
        const bool wanted = std::find(meshes.begin(), meshes.end(), r) != meshes.end();
        // The |= has no short circuit, so the remaining meshes are still updated after the first
        // change.
        changed |= SetEntityInMesh(r, e, wanted);
    }
    return changed;
}

// Returns true only if the set was altered. A membership that already matches, an argument out of
// range and a full data area all give false.
bool W8OctEntityIndex::SetEntityInMesh(std::int32_t m, std::int32_t e, bool present) {
    if (m < 0 || m >= MeshSetCount() || e < 0 || e + 1 > 0xFFFF)
        return false;
    auto& set = m_sets[std::size_t(m)];
    const std::uint16_t v = std::uint16_t(e + 1);
    if (set.count(v) == (present ? 1u : 0u))
        return false;
    if (present) {
        // The first value of an empty set costs two words, itself and the closing 0.
        if (DataWordsWith(1, set.empty() ? 1 : 0) > kMaxDataWords)
            return false;
        set.insert(v);
    } else {
        set.erase(v);
    }
    m_changed = true;
    return true;
}

// Unlike SetEntityInMesh this requires e to be below the entity count, and it leaves m_changed as
// it is.
bool W8OctEntityIndex::AddEntityToMesh(std::int32_t m, std::int32_t e) {
    if (m < 0 || m >= MeshSetCount() || e < 0 || e >= m_entityCount)
        return false;
    auto& set = m_sets[std::size_t(m)];
    if (set.count(std::uint16_t(e + 1)) || DataWordsWith(1, set.empty() ? 1 : 0) > kMaxDataWords)
        return false;
    set.insert(std::uint16_t(e + 1));
    return true;
}

// Appends to out in ascending mesh order without clearing it first.
void W8OctEntityIndex::CollectMeshesOfEntity(std::int32_t e, std::vector<std::int32_t>& out) const {
    for (std::int32_t r = 0; r < MeshSetCount(); ++r)
        if (m_sets[std::size_t(r)].count(std::uint16_t(e + 1)))
            out.push_back(r);
}

void W8OctEntityIndex::CollectEntitiesOfMesh(std::int32_t m, std::set<std::int32_t>& out) const {
    if (m < 0 || m >= MeshSetCount())
        return;
    for (std::uint16_t v : m_sets[std::size_t(m)])
        out.insert(std::int32_t(v) - 1);
}

// Starts from every entity number and strikes out those found in some set, so numbers already in
// out are struck out too if a set holds them.
void W8OctEntityIndex::CollectUnreferenced(std::set<std::int32_t>& out) const {
    for (std::int32_t e = 0; e < m_entityCount; ++e)
        out.insert(e);
    for (const auto& set : m_sets)
        for (std::uint16_t v : set)
            out.erase(std::int32_t(v) - 1);
}

std::int32_t W8OctEntityIndex::DropStaleEntities() {
    std::int32_t removed = 0;
    for (auto& set : m_sets)
        for (auto it = set.begin(); it != set.end();) {
            // Stored values run from 1 to the entity count, so with 3 entities a 4 is stale. The
            // result counts removed entries, so one number dropped from two sets counts twice.
            if (*it > m_entityCount) {
                it = set.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
    return removed;
}
