#pragma once
// The leaves of an OCT level: per occupied grid cell, the terrain faces, physical faces and mesh parts in
// it. In the file each leaf is a 40-byte record (W8OctLeafLayout) pointing into four pools, each with an
// entry 0 that holds no data:
//   pool A (int32): per leaf with terrain faces, its count n, then n indices into the face-reference table;
//   table T (int32): the distinct face references (face in the low 16 bits, mesh in the high 16 bits), in
//                    order of first use, from entry 1 on;
//   pool P (int16): per leaf with mesh parts, its part numbers and a closing 0;
//   pool D (int32): per leaf with physical faces, its count n, then the n face indices.
// The pool sizes are not kept: they follow from the leaves whenever the pools are built.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct W8OctLeaf {
    std::vector<std::int32_t> faceRefs; // face | mesh << 16
    std::vector<std::int32_t> physFaces;
    std::vector<std::int16_t> meshParts;
    bool operator==(const W8OctLeaf&) const = default;
};

// The serialised form of the leaves, as the file holds it.
struct W8OctLeafPools {
    std::vector<std::uint8_t> records; // 40 bytes a leaf
    std::vector<std::int32_t> faceRefLists;
    std::vector<std::int32_t> faceRefTable;
    std::vector<std::int16_t> meshPartLists;
    std::vector<std::int32_t> physFaceLists;
};

// The four arrays of the file, read ahead of the store: counts as the header gives them.
struct W8OctLeafArrays {
    const std::uint8_t* records = nullptr;
    std::int32_t leafCount = 0;
    const std::uint8_t* faceRefLists = nullptr;
    std::int32_t a = 0;
    const std::uint8_t* faceRefTable = nullptr;
    std::int32_t t = 0;
    const std::uint8_t* meshPartLists = nullptr;
    std::int32_t p = 0;
    const std::uint8_t* physFaceLists = nullptr;
    std::int32_t d = 0;
};

class W8OctLeafStore {
public:
    static constexpr std::int32_t kMaxRefIndex = 32767;

    static std::int32_t MakeFaceRef(std::int32_t mesh, std::int32_t face) {
        return std::int32_t((std::uint32_t(std::uint16_t(mesh)) << 16) | std::uint16_t(face));
    }
    static std::int32_t RefMesh(std::int32_t ref) { return std::int16_t(std::uint32_t(ref) >> 16); }
    static std::int32_t RefFace(std::int32_t ref) { return std::int16_t(ref & 0xFFFF); }

    void Clear() {
        m_leaves.clear();
        m_zeroPools = 0;
    }
    // One empty leaf 0, as a rebuilt grid has it.
    void Reset() {
        m_leaves.assign(1, {});
        m_zeroPools = 0;
    }
    // Rebuilds the leaves from the file's arrays. Refuses (false, with the reason) a list that starts or
    // ends outside its pool or names a table entry that does not exist.
    bool Load(const W8OctLeafArrays& arrays, std::wstring& error);
    W8OctLeafPools BuildPools() const;

    std::int32_t LeafCount() const { return std::int32_t(m_leaves.size()); }
    const std::vector<W8OctLeaf>& Leaves() const { return m_leaves; }
    const W8OctLeaf* Leaf(std::int32_t i) const {
        return i >= 0 && i < LeafCount() ? &m_leaves[std::size_t(i)] : nullptr;
    }

    void InsertLeaf(std::int32_t i);
    // Places the leaves at their new numbers (oldToNew) among newCount leaves; the others are empty.
    void RenumberLeaves(const std::vector<std::int32_t>& oldToNew, std::int32_t newCount);

    // False, nothing changed, for a mesh or face index a 16-bit half cannot hold.
    bool AddMeshFace(std::int32_t mesh, std::int32_t face, const std::set<std::int32_t>& leaves);
    void AddMeshPart(std::int16_t part, const std::set<std::int32_t>& leaves);
    bool SetPhysFaceLeaves(std::int32_t face, const std::set<std::int32_t>& leaves);
    // SetPhysFaceLeaves for each of the faces (distinct) in turn, where now[k] holds the leaves that list
    // faces[k] (as FindPhysFacesLeaves finds them).
    bool SetPhysFacesLeaves(const std::vector<std::int32_t>& faces,
                            const std::vector<std::set<std::int32_t>>& leaves,
                            const std::vector<std::set<std::int32_t>>& now);
    // FindPhysFaceLeaves for each of the faces (distinct), in one pass over the leaves.
    void FindPhysFacesLeaves(const std::vector<std::int32_t>& faces,
                             std::vector<std::set<std::int32_t>>& out) const;
    // The same for a face that stands in no leaf yet (a face just inserted), without looking for it; the
    // leaves ascending and distinct.
    void AddNewPhysFace(std::int32_t face, const std::vector<std::int32_t>& leaves);
    void FindPhysFaceLeaves(std::int32_t face, std::set<std::int32_t>& out) const;
    void CollectMeshes(const std::set<std::int32_t>& leaves, std::set<std::int32_t>& out) const;
    void OnMeshInserted(std::int32_t i);
    void OnPhysFaceInserted(std::int32_t i);
    // count faces inserted at i at once.
    void OnPhysFacesInserted(std::int32_t i, std::int32_t count);
    void RemovePhysFace(std::int32_t i);
    // Many faces at once: below[v] is the number of faces removed below face v (count + 1 entries, the last
    // one for all), and face v is removed where below[v + 1] differs from below[v].
    void RemovePhysFaces(const std::vector<std::int32_t>& below);
    void RemoveMeshPart(std::int32_t i);
    void RemoveMesh(std::int32_t i);
    void RemoveMeshFaces(std::int32_t mesh, const std::vector<std::int32_t>& faces);
    void SwapPhysFaces(std::int32_t i, std::int32_t j);
    // Every physical face number f in the leaves becomes renamed(f).
    template <class Rename> void RenamePhysFaces(const Rename& renamed) {
        for (W8OctLeaf& leaf : m_leaves)
            for (std::int32_t& f : leaf.physFaces)
                f = renamed(f);
    }
    void SwapMeshes(std::int32_t i, std::int32_t j);
    void ClearTerrain();

private:
    std::vector<W8OctLeaf> m_leaves;
    // Pools the file gave as size 0 rather than a lone entry 0 (bits: A, T, P, D); an empty pool is
    // written back the same way.
    unsigned m_zeroPools = 0;
};
