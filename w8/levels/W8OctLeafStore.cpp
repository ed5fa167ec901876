/*
 * Unpacks the packed leaf lists of an octree into one editable set of lists per leaf, keeps them
 * right while meshes, mesh parts and physical faces come and go, and packs them again. Load turns
 * pool offsets into lists in m_leaves and notes in m_zeroPools which pools were empty; BuildPools
 * reads both to lay out new pools. In between, face references are held by value, so no edit has
 * to care about the shared reference table. The insert, remove and swap methods only renumber
 * these lists, so each must be called in step with the same change to the numbered items
 * themselves.
 */
#include "w8/levels/W8OctLeafStore.h"

#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "w8/levels/W8OctLayouts.h"

#include <algorithm>
#include <unordered_map>

namespace {

using LeafRecord = W8OctRecord<W8OctLeafLayout::kSize>;

// i counts 4-byte entries, not bytes, and is not checked here: callers test it against the pool
// size first.
std::int32_t I32At(const std::uint8_t* base, std::int64_t i) {
    return std::int32_t(vl::LoadU32(base + std::size_t(i) * 4));
}

// Removes every copy of the value, keeps the order of the rest and tells whether there was one.
template <typename T> bool EraseValue(std::vector<T>& list, T value) {
    const auto end = std::remove(list.begin(), list.end(), value);
    const bool any = end != list.end();
    list.erase(end, list.end());
    return any;
}

} // namespace

// On failure the error names the leaf, and the store is left with the leaves read so far, so it
// should not be used then.
bool W8OctLeafStore::Load(const W8OctLeafArrays& in, std::wstring& error) {
    using namespace W8OctLeafLayout;
    m_leaves.assign(std::size_t(std::max(in.leafCount, 0)), {});
    // One bit per pool without entries. BuildPools starts each pool with a filler entry and needs
    // these bits to give back an empty pool as empty.
    m_zeroPools =
        (in.a == 0 ? 1u : 0u) | (in.t == 0 ? 2u : 0u) | (in.p == 0 ? 4u : 0u) | (in.d == 0 ? 8u : 0u);
    for (std::int32_t i = 0; i < in.leafCount; ++i) {
        LeafRecord r;
        std::copy_n(in.records + std::size_t(i) * kSize, kSize, r.bytes.begin());
        W8OctLeaf& leaf = m_leaves[std::size_t(i)];
        // Widened to 64 bits so that sums such as refs + 1 + n cannot overflow before they are
        // compared with the pool size.
        const std::int64_t parts = r.I32(kMeshParts), refs = r.I32(kFaceRefs), phys = r.I32(kPhysFaces);
        if (parts != 0) {
            // Mesh-part lists have no count and end at a zero. In a pool of 5, 7, 0 from entry 1
            // on, a leaf that starts at 1 gets parts 5 and 7.
            std::int64_t at = parts;
            for (; at >= 0 && at < in.p; ++at) {
                const std::int16_t v = std::int16_t(vl::LoadU16(in.meshPartLists + std::size_t(at) * 2));
                if (v == 0)
                    break;
                leaf.meshParts.push_back(v);
            }
            // After a terminating zero, at is still inside the pool. A negative start, a start
            // past the pool and a list without a zero all end up here.
            if (at < 0 || at >= in.p) {
                error = vl::FormatW(
                    L"the mesh-part list of leaf %i at entry %lli does not end inside the pool of "
                    L"%i entries",
                    i, (long long)parts, in.p);
                return false;
            }
        }
        if (refs != 0) {
            // The list is a count followed by that many entries. A start outside the pool gives
            // -1, so one test rejects both bad starts and bad counts. With 6 entries and a start
            // at 2, a count of 3 just fits (2 + 1 + 3 = 6) and 4 fails.
            const std::int64_t n = refs >= 0 && refs < in.a ? I32At(in.faceRefLists, refs) : -1;
            if (n < 0 || refs + 1 + n > in.a) {
                error =
                    vl::FormatW(L"the face list of leaf %i at entry %lli ends past the pool of %i entries", i,
                                (long long)refs, in.a);
                return false;
            }
            // Reserved only now that n is known to fit the pool, so a damaged count cannot ask for
            // a huge block.
            leaf.faceRefs.reserve(std::size_t(n));
            for (std::int64_t k = 0; k < n; ++k) {
                // The pool holds indices into the reference table; the leaf keeps the reference
                // found there, not the index.
                const std::int64_t t = I32At(in.faceRefLists, refs + 1 + k);
                if (t < 0 || t >= in.t) {
                    error = vl::FormatW(L"leaf %i names face reference %lli of a table of %i", i,
                                        (long long)t, in.t);
                    return false;
                }
                leaf.faceRefs.push_back(I32At(in.faceRefTable, t));
            }
        }
        if (phys != 0) {
            // Same shape as the face list, but the entries are the face numbers themselves. They
            // are not range-checked here, which is why some later methods test for negative
            // numbers.
            const std::int64_t n = phys >= 0 && phys < in.d ? I32At(in.physFaceLists, phys) : -1;
            if (n < 0 || phys + 1 + n > in.d) {
                error =
                    vl::FormatW(L"the physical-face list of leaf %i at entry %lli ends past the pool of %i "
                                L"entries",
                                i, (long long)phys, in.d);
                return false;
            }
            for (std::int64_t k = 0; k < n; ++k)
                leaf.physFaces.push_back(I32At(in.physFaceLists, phys + 1 + k));
        }
    }
    return true;
}

// Lays the lists out in leaf order. If leaf 0 has references R, S and leaf 1 has S, the table
// becomes 0, R, S and the list pool 0, 2, 1, 2, 1, 2, with the leaves starting at 1 and 4.
W8OctLeafPools W8OctLeafStore::BuildPools() const {
    using namespace W8OctLeafLayout;
    W8OctLeafPools out;
    out.records.assign(m_leaves.size() * kSize, 0);
    // Entry 0 of each pool is a filler: offset 0 in a record means no list, so the first real list
    // has to start at 1.
    out.faceRefLists.assign(1, 0);
    out.faceRefTable.assign(1, 0);
    out.meshPartLists.assign(1, 0);
    out.physFaceLists.assign(1, 0);
    // The table is sized by its dictionary: every distinct reference once, in order of first use.
    std::unordered_map<std::int32_t, std::int32_t> dictionary;
    for (std::size_t i = 0; i < m_leaves.size(); ++i) {
        const W8OctLeaf& leaf = m_leaves[i];
        // Starts as all zeros, so an empty list keeps offset 0 and the reserved bytes are written
        // as zero.
        LeafRecord r;
        if (!leaf.meshParts.empty()) {
            r.SetI32(kMeshParts, std::int32_t(out.meshPartLists.size()));
            out.meshPartLists.insert(out.meshPartLists.end(), leaf.meshParts.begin(), leaf.meshParts.end());
            // The zero that Load stops at; a part numbered 0 inside the list would cut it short.
            out.meshPartLists.push_back(0);
        }
        if (!leaf.faceRefs.empty()) {
            r.SetI32(kFaceRefs, std::int32_t(out.faceRefLists.size()));
            out.faceRefLists.push_back(std::int32_t(leaf.faceRefs.size()));
            for (std::int32_t ref : leaf.faceRefs) {
                // The table size is the index the reference gets if it is new, because it is then
                // appended at once; a known reference keeps its earlier index.
                auto [it, added] = dictionary.emplace(ref, std::int32_t(out.faceRefTable.size()));
                if (added)
                    out.faceRefTable.push_back(ref);
                out.faceRefLists.push_back(it->second);
            }
        }
        if (!leaf.physFaces.empty()) {
            r.SetI32(kPhysFaces, std::int32_t(out.physFaceLists.size()));
            out.physFaceLists.push_back(std::int32_t(leaf.physFaces.size()));
            out.physFaceLists.insert(out.physFaceLists.end(), leaf.physFaces.begin(), leaf.physFaces.end());
        }
        std::copy(r.bytes.begin(), r.bytes.end(), out.records.begin() + std::ptrdiff_t(i * kSize));
    }
    // Only a pool that was empty at load and still holds nothing but the filler is emptied. Once
    // it has lists, the filler must stay, as the offsets count it.
    auto keepZero = [&](auto& pool, unsigned bit) {
        if ((m_zeroPools & bit) && pool.size() == 1)
            pool.clear();
    };
    keepZero(out.faceRefLists, 1);
    keepZero(out.faceRefTable, 2);
    keepZero(out.meshPartLists, 4);
    keepZero(out.physFaceLists, 8);
    return out;
}

// An i equal to the leaf count appends. Later leaves move up by one, and leaf numbers held
// elsewhere, as in node slots, are not changed here.
void W8OctLeafStore::InsertLeaf(std::int32_t i) {
    if (i >= 0 && i <= LeafCount())
        m_leaves.insert(m_leaves.begin() + i, W8OctLeaf{});
}

// A leaf whose new number is negative or too high is dropped, and a new number nobody maps to gets
// an empty leaf. With oldToNew 1, -1, 0 and newCount 2, leaf 0 becomes 1, leaf 1 goes and leaf 2
// becomes 0. New numbers should be distinct, since a later leaf replaces an earlier one.
void W8OctLeafStore::RenumberLeaves(const std::vector<std::int32_t>& oldToNew, std::int32_t newCount) {
    std::vector<W8OctLeaf> leaves(std::size_t(std::max(newCount, 0)));
    for (std::size_t i = 0; i < m_leaves.size() && i < oldToNew.size(); ++i)
        if (oldToNew[i] >= 0 && oldToNew[i] < newCount)
            leaves[std::size_t(oldToNew[i])] = std::move(m_leaves[i]);
    m_leaves = std::move(leaves);
}

// Mesh and face share one 32-bit reference, hence the limit on both. Leaf numbers out of range are
// skipped and do not make the call fail.
bool W8OctLeafStore::AddMeshFace(std::int32_t mesh, std::int32_t face, const std::set<std::int32_t>& leaves) {
    if (mesh < 0 || mesh > kMaxRefIndex || face < 0 || face > kMaxRefIndex)
        return false;
    const std::int32_t ref = MakeFaceRef(mesh, face);
    for (std::int32_t l : leaves)
        if (l >= 0 && l < LeafCount())
            m_leaves[std::size_t(l)].faceRefs.push_back(ref);
    return true;
}

void W8OctLeafStore::AddMeshPart(std::int16_t part, const std::set<std::int32_t>& leaves) {
    for (std::int32_t l : leaves)
        if (l >= 0 && l < LeafCount())
            m_leaves[std::size_t(l)].meshParts.push_back(part);
}

// Searches every leaf and adds to out without clearing it.
void W8OctLeafStore::FindPhysFaceLeaves(std::int32_t face, std::set<std::int32_t>& out) const {
    for (std::size_t l = 0; l < m_leaves.size(); ++l) {
        const auto& list = m_leaves[l].physFaces;
        if (std::find(list.begin(), list.end(), face) != list.end())
            out.insert(std::int32_t(l));
    }
}

// Answers for many faces in one pass over the leaves; out is replaced, and out[k] belongs to
// faces[k].
void W8OctLeafStore::FindPhysFacesLeaves(const std::vector<std::int32_t>& faces,
                                         std::vector<std::set<std::int32_t>>& out) const {
    out.assign(faces.size(), {});
    if (faces.empty())
        return;
    // Maps a face number to its place in faces, -1 for faces not asked for. Faces 7 and 3 give 8
    // slots, with slot 7 holding 0 and slot 3 holding 1. If a face is given twice, only its last
    // place gets the leaves.
    const std::int32_t highest = *std::max_element(faces.begin(), faces.end());
    std::vector<std::int32_t> slot(std::size_t(std::max(highest, 0)) + 1, -1);
    for (std::size_t k = 0; k < faces.size(); ++k)
        if (faces[k] >= 0)
            slot[std::size_t(faces[k])] = std::int32_t(k);
    for (std::size_t l = 0; l < m_leaves.size(); ++l)
        for (std::int32_t f : m_leaves[l].physFaces)
            if (f >= 0 && f <= highest && slot[std::size_t(f)] >= 0)
                out[std::size_t(slot[std::size_t(f)])].insert(std::int32_t(l));
}

// leaves and now run parallel to faces, which should be distinct. now must be the current state,
// as FindPhysFacesLeaves gives it, because its leaf numbers are used as indices without a check.
bool W8OctLeafStore::SetPhysFacesLeaves(const std::vector<std::int32_t>& faces,
                                        const std::vector<std::set<std::int32_t>>& leaves,
                                        const std::vector<std::set<std::int32_t>>& now) {
    // A face leaves a leaf wholly and no other face's entries move for it, so the faces that leave one leaf
    // can go in one pass over it after all additions: the lists end as face by face.
    bool changed = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> leaving; // leaf, face
    for (std::size_t k = 0; k < faces.size(); ++k) {
        for (std::int32_t l : leaves[k])
            if (l >= 0 && l < LeafCount() && !now[k].count(l)) {
                m_leaves[std::size_t(l)].physFaces.push_back(faces[k]);
                changed = true;
            }
        for (std::int32_t l : now[k])
            if (!leaves[k].count(l))
                leaving.emplace_back(l, faces[k]);
    }
    // Sorting brings the entries of one leaf together and orders their faces, which the binary
    // search below relies on. Pairs (4,9), (2,5), (4,1) become (2,5), (4,1), (4,9), so leaf 4
    // loses faces 1 and 9 in one pass.
    std::sort(leaving.begin(), leaving.end());
    for (auto from = leaving.begin(); from != leaving.end();) {
        const auto to =
            std::find_if(from, leaving.end(), [&](const auto& e) { return e.first != from->first; });
        std::vector<std::int32_t>& list = m_leaves[std::size_t(from->first)].physFaces;
        const auto gone = [&](std::int32_t f) {
            return std::binary_search(from, to, std::make_pair(from->first, f));
        };
        const auto end = std::remove_if(list.begin(), list.end(), gone);
        changed = changed || end != list.end();
        list.erase(end, list.end());
        from = to;
    }
    return changed;
}

// Leaves that already list the face are not touched, so their order stays; the result is false if
// nothing had to change.
bool W8OctLeafStore::SetPhysFaceLeaves(std::int32_t face, const std::set<std::int32_t>& leaves) {
    std::set<std::int32_t> now;
    FindPhysFaceLeaves(face, now);
    bool changed = false;
    for (std::int32_t l : leaves)
        if (l >= 0 && l < LeafCount() && !now.count(l)) {
            m_leaves[std::size_t(l)].physFaces.push_back(face);
            changed = true;
        }
    for (std::int32_t l : now)
        if (!leaves.count(l))
            changed |= EraseValue(m_leaves[std::size_t(l)].physFaces, face);
    return changed;
}

// Does not look for the face first, so it must not be in these leaves yet, and a leaf given twice
// would list it twice.
void W8OctLeafStore::AddNewPhysFace(std::int32_t face, const std::vector<std::int32_t>& leaves) {
    for (std::int32_t l : leaves)
        if (l >= 0 && l < LeafCount())
            m_leaves[std::size_t(l)].physFaces.push_back(face);
}

void W8OctLeafStore::CollectMeshes(const std::set<std::int32_t>& leaves, std::set<std::int32_t>& out) const {
    for (std::int32_t l : leaves)
        if (const W8OctLeaf* leaf = Leaf(l))
            for (std::int32_t ref : leaf->faceRefs)
                out.insert(RefMesh(ref));
}

// The mesh that had number i moves up too, since the new one takes its place. Call this before
// adding references to the new mesh, or they would be shifted as well.
void W8OctLeafStore::OnMeshInserted(std::int32_t i) {
    for (W8OctLeaf& leaf : m_leaves)
        for (std::int32_t& ref : leaf.faceRefs)
            if (RefMesh(ref) >= i)
                ref = MakeFaceRef(RefMesh(ref) + 1, RefFace(ref));
}

void W8OctLeafStore::OnPhysFaceInserted(std::int32_t i) {
    for (W8OctLeaf& leaf : m_leaves)
        for (std::int32_t& f : leaf.physFaces)
            if (f >= i)
                ++f;
}

// For a block of count faces put in at i: with i 10 and count 3, face 9 stays and face 10 becomes
// 13.
void W8OctLeafStore::OnPhysFacesInserted(std::int32_t i, std::int32_t count) {
    for (W8OctLeaf& leaf : m_leaves)
        for (std::int32_t& f : leaf.physFaces)
            if (f >= i)
                f += count;
}

// The face is erased before the others move down; the other way round, face i + 1 would become i
// and be erased too.
void W8OctLeafStore::RemovePhysFace(std::int32_t i) {
    for (W8OctLeaf& leaf : m_leaves) {
        EraseValue(leaf.physFaces, i);
        for (std::int32_t& f : leaf.physFaces)
            if (f > i)
                --f;
    }
}

// below[f] is the number of removed faces with a number under f, with one more entry than there
// are faces. Removing 1 and 3 of five faces gives 0, 0, 1, 1, 2, 2: a step after f marks f as
// removed, face 2 becomes 1 and face 4 becomes 2. An empty vector changes nothing.
void W8OctLeafStore::RemovePhysFaces(const std::vector<std::int32_t>& below) {
    if (below.empty())
        return;
    const std::int32_t count = std::int32_t(below.size()) - 1;
    for (W8OctLeaf& leaf : m_leaves) {
        std::vector<std::int32_t>& faces = leaf.physFaces;
        std::size_t kept = 0;
        for (std::int32_t f : faces) {
            if (f >= 0 && f < count && below[std::size_t(f) + 1] != below[std::size_t(f)])
                continue;
            // Compacts in place, as kept never overtakes the read position. Numbers at or past
            // count move down by the total removed, and negative ones stay.
            faces[kept++] = f < 0 ? f : f - below[std::size_t(std::min(f, count))];
        }
        faces.resize(kept);
    }
}

void W8OctLeafStore::RemoveMeshPart(std::int32_t i) {
    for (W8OctLeaf& leaf : m_leaves) {
        EraseValue(leaf.meshParts, std::int16_t(i));
        for (std::int16_t& p : leaf.meshParts)
            if (p > i)
                --p;
    }
}

void W8OctLeafStore::RemoveMesh(std::int32_t i) {
    for (W8OctLeaf& leaf : m_leaves) {
        auto& refs = leaf.faceRefs;
        refs.erase(std::remove_if(refs.begin(), refs.end(), [&](std::int32_t r) { return RefMesh(r) == i; }),
                   refs.end());
        for (std::int32_t& ref : refs)
            if (RefMesh(ref) > i)
                ref = MakeFaceRef(RefMesh(ref) - 1, RefFace(ref));
    }
}

// Takes the faces in any order, repeats included. Other meshes keep their references unchanged.
void W8OctLeafStore::RemoveMeshFaces(std::int32_t mesh, const std::vector<std::int32_t>& faces) {
    std::vector<std::int32_t> sorted(faces);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (W8OctLeaf& leaf : m_leaves) {
        auto& refs = leaf.faceRefs;
        refs.erase(std::remove_if(refs.begin(), refs.end(),
                                  [&](std::int32_t r) {
                                      return RefMesh(r) == mesh &&
                                             std::binary_search(sorted.begin(), sorted.end(), RefFace(r));
                                  }),
                   refs.end());
        for (std::int32_t& ref : refs) {
            if (RefMesh(ref) != mesh)
                continue;
            // The number of removed faces under this one, right only because repeats were dropped.
            // After removing 4, 1, 4, face 2 becomes 1 and face 6 becomes 4.
            const auto below = std::lower_bound(sorted.begin(), sorted.end(), RefFace(ref)) - sorted.begin();
            ref = MakeFaceRef(mesh, RefFace(ref) - std::int32_t(below));
        }
    }
}

// Both directions are decided in one expression, so an entry just changed to j is not changed
// back. Entries keep their places in the lists.
void W8OctLeafStore::SwapPhysFaces(std::int32_t i, std::int32_t j) {
    for (W8OctLeaf& leaf : m_leaves)
        for (std::int32_t& f : leaf.physFaces)
            f = f == i ? j : f == j ? i : f;
}

void W8OctLeafStore::SwapMeshes(std::int32_t i, std::int32_t j) {
    for (W8OctLeaf& leaf : m_leaves)
        for (std::int32_t& ref : leaf.faceRefs) {
            const std::int32_t m = RefMesh(ref);
            if (m == i || m == j)
                ref = MakeFaceRef(m == i ? j : i, RefFace(ref));
        }
}

// The leaves themselves and their physical faces stay, so leaf numbers remain valid.
void W8OctLeafStore::ClearTerrain() {
    for (W8OctLeaf& leaf : m_leaves) {
        leaf.faceRefs.clear();
        leaf.meshParts.clear();
    }
}
