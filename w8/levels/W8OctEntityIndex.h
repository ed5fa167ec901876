#pragma once
// Which entities (particle systems, or dynamic objects and halos in their combined numbering) lie within
// reach of each root terrain mesh of an OCT level. One ordered set per root mesh holds entity numbers plus
// one, so that 0 can end a list in the file.
//
// Block in the file, only when the entity count is above 0 (all uint16): an offset table of (root mesh
// count + 1) words - word 0 a head word carried as read, word 1 + r the start of set r's list in the data
// area or 0 for an empty set - then the data area: word 0 is 0, then each non-empty set's values in
// ascending order followed by a 0. The file header gives the data word count as a 16-bit number, so an
// index refuses to grow past 32767 data words.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace vl {
class ByteCursor;
class ByteWriter;
} // namespace vl

class W8OctEntityIndex {
public:
    static constexpr std::int32_t kMaxDataWords = 32767;
    // Entity e is stored as the 16-bit value e + 1.
    static constexpr std::int32_t kMaxEntities = 0xFFFE;

    void Clear();
    // Reads the block for meshCount sets of entityCount entities; nothing when entityCount is 0. Refuses
    // (false, the cursor holding why) a table position or list that does not end inside the data area.
    bool Load(vl::ByteCursor& in, std::int32_t meshCount, std::int32_t entityCount, std::int32_t dataWords);
    // Writes the block with meshCount sets (missing sets are empty); nothing when the entity count is 0.
    void Write(vl::ByteWriter& out, std::int32_t meshCount) const;
    std::uint16_t GetDataWordCount() const;

    void InsertMeshSet(std::int32_t m);
    void RemoveMeshSet(std::int32_t m);
    void SwapMeshSets(std::int32_t i, std::int32_t j);
    // False, nothing changed, when the data area would outgrow its 16-bit count.
    bool InsertEntity(std::int32_t e, const std::vector<std::int32_t>& meshes);
    void RemoveEntity(std::int32_t e);
    bool SetEntityMeshes(std::int32_t e, const std::vector<std::int32_t>& meshes);
    bool SetEntityInMesh(std::int32_t m, std::int32_t e, bool present);
    bool AddEntityToMesh(std::int32_t m, std::int32_t e);
    void CollectMeshesOfEntity(std::int32_t e, std::vector<std::int32_t>& out) const;
    void CollectEntitiesOfMesh(std::int32_t m, std::set<std::int32_t>& out) const;
    void CollectUnreferenced(std::set<std::int32_t>& out) const;
    std::int32_t DropStaleEntities();

    std::int32_t EntityCount() const { return m_entityCount; }
    std::int32_t MeshSetCount() const { return std::int32_t(m_sets.size()); }
    const std::vector<std::set<std::uint16_t>>& Sets() const { return m_sets; }
    bool IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }

private:
    // The data words the sets would take with extra values added to empty or filled sets.
    std::int64_t DataWordsWith(std::int64_t added, std::int64_t newLists) const;

    std::vector<std::set<std::uint16_t>> m_sets;
    std::int32_t m_entityCount = 0;
    std::uint16_t m_headWord = 0;
    bool m_changed = false;
};
