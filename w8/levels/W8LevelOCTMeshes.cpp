// The terrain mesh records of an OCT level (one submesh record per PVL terrain mesh and the mesh counters
// of the header) and the per-root entries of the entity indexes and the object bits, kept in step with the
// PVL as meshes, objects and particle systems come and go.

#include "w8/levels/W8LevelOCT.h"

#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationParticleSystem.h"

#include <algorithm>

namespace {

namespace H = W8OctHeaderLayout;
namespace MP = W8OctMeshPartLayout;
namespace SM = W8OctSubmeshLayout;

// Keeps the low two bits, so the result runs from 0 to 3. The header counters rest on it: kind 0
// counts as plain, kinds 1 and 3 have bit 0 set and count in kFlag0MeshCount, and kind 2 counts in
// neither.
std::int32_t MaterialKind(std::int32_t flags) {
    return flags & 3;
}

} // namespace

// Roots hold the lowest mesh indexes, so a mesh below RootMeshCount() is its own root. A negative
// parent link, an index past the PVL's list or a loop gives -1. With 10 roots and parent links 14
// to 12 to 3, the result for mesh 14 is 3.
std::int32_t CW8LevelOCT::RootOf(std::int32_t m, const CW8LevelPVL& pvl) const {
    const auto& meshes = pvl.Meshes();
    // Up the chain through the parent links; a chain that loops gives up after every mesh was seen.
    for (std::size_t steps = 0;
         m >= RootMeshCount() && std::size_t(m) < meshes.size() && steps <= meshes.size(); ++steps)
        m = meshes[std::size_t(m)].header.nParentMesh;
    return m >= 0 && m < RootMeshCount() ? m : -1;
}

// The part of root r sits at r + 1. A root of -1 or one without a part is passed over, so callers
// can hand over the result of RootOf without testing it.
void CW8LevelOCT::AddToChainFaceCount(std::int32_t root, std::int32_t delta) {
    if (root < 0 || std::size_t(root) + 1 >= m_meshParts.size())
        return;
    W8OctMeshPart& part = m_meshParts[std::size_t(root) + 1];
    part.SetI32(MP::kChainFaceCount, part.I32(MP::kChainFaceCount) + delta);
}

// Takes the count as it would be after the insertion, in 64 bits so that the caller's + 1 cannot
// overflow. A refusal changes nothing but m_meshesRefused.
bool CW8LevelOCT::CheckTerrainMeshCount(std::int64_t count) {
    if (count <= kMaxTerrainMeshes)
        return true;
    ++m_meshesRefused;
    return false;
}

// Makes room for mesh m in the numbering. The submesh table must hold one leading record and one
// per mesh, so mesh m is record m + 1; m equal to the count appends. The tests that can refuse
// stand before the leaves, submeshes and header counters are touched.
bool CW8LevelOCT::OnMeshInserted(std::int32_t m, const W8LevelMesh& mesh, bool isRoot) {
    const std::int32_t count = TerrainMeshCount();
    if (m < 0 || m > count || std::int32_t(m_submeshes.size()) != count + 1)
        return false;
    if (!CheckTerrainMeshCount(std::int64_t(count) + 1))
        return false;
    // The root limit is tested before OnRootInserted is called, so a level at the limit does not
    // reach the tree at all.
    if (isRoot && (RootMeshCount() + 1 > kMax16 || !m_tree.OnRootInserted(m))) {
        ++m_meshesRefused;
        return false;
    }
    m_leaves.OnMeshInserted(m);
    // The old records are renumbered before the new one goes in, or it would be shifted too.
    // kMeshIndex counts from 0, kNextMesh from 1 with 0 for none. Inserting at m = 2 turns a mesh
    // index of 2 into 3 and a next value of 3, which names the same mesh, into 4.
    for (std::size_t r = 1; r < m_submeshes.size(); ++r) {
        W8OctSubmesh& s = m_submeshes[r];
        if (s.I32(SM::kMeshIndex) >= m)
            s.SetI32(SM::kMeshIndex, s.I32(SM::kMeshIndex) + 1);
        if (s.I32(SM::kNextMesh) >= m + 1)
            s.SetI32(SM::kNextMesh, s.I32(SM::kNextMesh) + 1);
    }
    W8OctSubmesh record;
    record.SetI32(SM::kMeshIndex, m);
    record.SetI32(SM::kFaceCount, mesh.FaceCount());
    m_submeshes.insert(m_submeshes.begin() + m + 1, record);
    m_header.SetI32(H::kMeshCount, count + 1);
    const std::int32_t flags = mesh.header.nFlags;
    if (isRoot)
        m_header.SetI32(H::kRootMeshCount, RootMeshCount() + 1);
    if (flags & 1)
        m_header.SetI32(H::kFlag0MeshCount, m_header.I32(H::kFlag0MeshCount) + 1);
    if (MaterialKind(flags) == 0)
        m_header.SetI32(H::kPlainMeshCount, m_header.I32(H::kPlainMeshCount) + 1);
    // The mesh bits and the mesh sets of both indexes are numbered by root, so a mesh further down
    // a chain does not appear in them.
    if (isRoot) {
        m_meshBits.Insert(m, MaterialKind(flags) != 0);
        m_particleIndex.InsertMeshSet(m);
        m_objectIndex.InsertMeshSet(m);
    }
    SetModified();
    return true;
}

// Takes mesh m out of the numbering and closes its chain over the gap. The mesh record must still
// hold its child link, flags and face count, as they are read here. The caller supplies the
// chain's root, or -1 when no chain total is to change.
void CW8LevelOCT::OnMeshDeleted(std::int32_t m, const W8LevelMesh& mesh, std::int32_t root) {
    const std::int32_t count = TerrainMeshCount();
    if (m < 0 || m >= count || std::int32_t(m_submeshes.size()) != count + 1)
        return;
    m_leaves.RemoveMesh(m);
    std::int32_t next = mesh.header.nChildMesh;
    // The child lies above m and moves down by one with the deletion. With m = 3 and child 5, next
    // becomes 4 and is stored below as the 1-based value 5. Without a child, -1 stays and is
    // stored as 0, the end of the chain.
    if (next >= 0)
        --next;
    for (std::size_t r = 1; r < m_submeshes.size(); ++r) {
        W8OctSubmesh& s = m_submeshes[r];
        if (s.I32(SM::kMeshIndex) > m)
            s.SetI32(SM::kMeshIndex, s.I32(SM::kMeshIndex) - 1);
        const std::int32_t child = s.I32(SM::kNextMesh);
        // Links past m move down by one, and a link to m itself is bent to m's child so that the
        // chain stays connected. Values up to m, including 0, keep their meaning and are left
        // alone.
        if (child > m + 1)
            s.SetI32(SM::kNextMesh, child - 1);
        else if (child == m + 1)
            s.SetI32(SM::kNextMesh, next + 1);
    }
    m_submeshes.erase(m_submeshes.begin() + m + 1);
    m_header.SetI32(H::kMeshCount, count - 1);
    const std::int32_t flags = mesh.header.nFlags;
    if (flags & 1)
        m_header.SetI32(H::kFlag0MeshCount, m_header.I32(H::kFlag0MeshCount) - 1);
    if (MaterialKind(flags) == 0)
        m_header.SetI32(H::kPlainMeshCount, m_header.I32(H::kPlainMeshCount) - 1);
    // The test needs the root count from before the deletion, so the counter goes down last in
    // this block.
    if (m < RootMeshCount()) {
        m_tree.OnRootDeleted(m);
        m_meshBits.Remove(m);
        m_particleIndex.RemoveMeshSet(m);
        m_objectIndex.RemoveMeshSet(m);
        m_header.SetI32(H::kRootMeshCount, RootMeshCount() - 1);
    }
    // Subtracted before DeleteMeshPart, so that root + 1 is looked up in the part list as it stood
    // before the removal.
    AddToChainFaceCount(root, -mesh.FaceCount());
    DeleteMeshPart(m + 1);
    SetModified();
}

// The mesh's own face count and the chain total at its root both go down by the length of the
// list, so a face must be listed once. The PVL must still hold the parent links: if RootOf finds
// no root, the chain total stays as it was.
void CW8LevelOCT::OnMeshFacesRemoved(std::int32_t m, const std::vector<std::int32_t>& faces,
                                     const CW8LevelPVL& pvl) {
    if (m < 0 || m >= TerrainMeshCount() || faces.empty() || std::size_t(m) + 1 >= m_submeshes.size())
        return;
    m_leaves.RemoveMeshFaces(m, faces);
    W8OctSubmesh& s = m_submeshes[std::size_t(m) + 1];
    s.SetI32(SM::kFaceCount, s.I32(SM::kFaceCount) - std::int32_t(faces.size()));
    AddToChainFaceCount(RootOf(m, pvl), -std::int32_t(faces.size()));
    SetModified();
}

// Raises the same two counts that OnMeshFacesRemoved lowers, but leaves the face lists of the
// leaves alone. With n = 0 the level is not marked as modified.
void CW8LevelOCT::OnMeshFacesAdded(std::int32_t m, std::int32_t n, const CW8LevelPVL& pvl) {
    if (n == 0 || m < 0 || std::size_t(m) + 1 >= m_submeshes.size())
        return;
    W8OctSubmesh& s = m_submeshes[std::size_t(m) + 1];
    s.SetI32(SM::kFaceCount, s.I32(SM::kFaceCount) + n);
    AddToChainFaceCount(RootOf(m, pvl), n);
    SetModified();
}

void CW8LevelOCT::OnMeshFlagsChanged(std::int32_t oldFlags, std::int32_t newFlags) {
    if (MaterialKind(oldFlags) == MaterialKind(newFlags))
        return;
    // Both differences are -1, 0 or 1. From flags 0 to 1, plain is -1 and flag0 is 1; from 2 to 3,
    // plain is 0 and flag0 is 1; from 1 to 3, both are 0.
    const std::int32_t plain = (MaterialKind(newFlags) == 0 ? 1 : 0) - (MaterialKind(oldFlags) == 0 ? 1 : 0);
    const std::int32_t flag0 = (newFlags & 1) - (oldFlags & 1);
    m_header.SetI32(H::kPlainMeshCount, m_header.I32(H::kPlainMeshCount) + plain);
    m_header.SetI32(H::kFlag0MeshCount, m_header.I32(H::kFlag0MeshCount) + flag0);
    SetModified();
}

// Returns the text for the first faulty record, or an empty string when none is found. The loop
// ends at the shorter of the header's count and the table, so a short table is checked as far as
// it goes.
std::wstring CW8LevelOCT::FindSubmeshFault() const {
    const std::int32_t count = TerrainMeshCount();
    for (std::int32_t i = 0; i < count && std::size_t(i) + 1 < m_submeshes.size(); ++i) {
        const W8OctSubmesh& s = m_submeshes[std::size_t(i) + 1];
        const std::int32_t index = s.I32(SM::kMeshIndex), next = s.I32(SM::kNextMesh),
                           faces = s.I32(SM::kFaceCount);
        if (index != i)
            return vl::FormatW(L"OCT::Submesh %i has wrong nMeshIndex=%i", i, index);
        if (next > count)
            return vl::FormatW(L"OCT::Submesh %i has too big n1BasedChildMeshIndex=%i (>%i)", i, next, count);
        if (next < 0)
            return vl::FormatW(L"OCT::Submesh %i has wrong n1BasedChildMeshIndex=%i (<0)", i, next);
        if (faces < 0)
            return vl::FormatW(L"OCT::Submesh %i has wrong nFaceCount=%i (<0)", i, faces);
        // The two values count from different bases: at index 4 a next value of 4 names mesh 3,
        // which comes earlier. Chains have to run upward, as OnMeshDeleted relies on when it
        // lowers the child link. A value of 0 ends the chain and is exempt.
        if (next != 0 && next <= index)
            return vl::FormatW(L"OCT::Submesh %i has n1BasedChildMeshIndex=%i less than nMeshIndex=%i", i,
                               next, index);
    }
    return {};
}

// ---- entity indexes and object bits ----

void CW8LevelOCT::SetObjectCountFlag() {
    // Derived from the header's object count, so it has to run after that counter was changed.
    m_header.SetU8(H::kObjectBitsPresent, m_header.I32(H::kObjectCount) > 0 ? 1 : 0);
}

// The combined number counts dynamic objects first and halos after them. InsertEntity is the last
// condition, so when the index refuses, the counter and the bits are still unchanged.
bool CW8LevelOCT::OnObjectInserted(std::int32_t combined, const std::vector<std::int32_t>& meshes,
                                   bool hidden) {
    const std::int32_t objects = m_header.I32(H::kObjectCount);
    if (combined < 0 || combined > objects || !m_objectIndex.InsertEntity(combined, meshes))
        return false;
    m_header.SetI32(H::kObjectCount, objects + 1);
    // Bits of another length are brought to the old object count first, so that the new bit lands
    // at the same position as the new index entry.
    if (m_objectBits.BitCount() != objects)
        m_objectBits.Resize(objects);
    m_objectBits.Insert(combined, hidden);
    SetObjectCountFlag();
    SetModified();
    return true;
}

// Returns 1 when a path condition under this name went with the object, otherwise 0. An object
// number out of range also gives 0 and leaves the path conditions alone.
std::int32_t CW8LevelOCT::OnObjectDeleted(std::int32_t combined, const std::string& name) {
    const std::int32_t objects = m_header.I32(H::kObjectCount);
    if (combined < 0 || combined >= objects)
        return 0;
    m_header.SetI32(H::kObjectCount, objects - 1);
    m_objectIndex.RemoveEntity(combined);
    m_objectBits.Remove(combined);
    SetObjectCountFlag();
    SetModified();
    return m_pathConditions.Delete(name, -1, -1) ? 1 : 0;
}

// The PVL must already hold the new record, as its boxes decide which meshes are listed. With 10
// dynamic objects, halo 2 becomes number 12. A record that cannot be read still gets an entry,
// with an empty mesh list.
bool CW8LevelOCT::OnObjectInserted(int kind, std::int32_t index, bool hidden, const CW8LevelPVL& pvl) {
    std::vector<std::int32_t> meshes;
    CollectEntityMeshes(kind, index, meshes, pvl);
    return OnObjectInserted(kind == kW8KindHalo ? pvl.Objects().count + index : index, meshes, hidden);
}

bool CW8LevelOCT::OnParticleInserted(std::int32_t index, const CW8LevelPVL& pvl) {
    std::vector<std::int32_t> meshes;
    CollectEntityMeshes(kW8KindParticleSystem, index, meshes, pvl);
    return OnParticleInserted(index, meshes);
}

// Particle systems have their own index and counter and no bits, so their numbers need no offset.
bool CW8LevelOCT::OnParticleInserted(std::int32_t index, const std::vector<std::int32_t>& meshes) {
    const std::int32_t particles = m_header.I32(H::kParticleCount);
    if (index < 0 || index > particles || !m_particleIndex.InsertEntity(index, meshes))
        return false;
    m_header.SetI32(H::kParticleCount, particles + 1);
    SetModified();
    return true;
}

void CW8LevelOCT::OnParticleDeleted(std::int32_t index) {
    const std::int32_t particles = m_header.I32(H::kParticleCount);
    if (index < 0 || index >= particles)
        return;
    m_header.SetI32(H::kParticleCount, particles - 1);
    m_particleIndex.RemoveEntity(index);
    SetModified();
}

// An empty result means there is nothing to ask: either the bits are readable or the user has
// already agreed for this level.
std::wstring CW8LevelOCT::ObjectMarksLostByChange() const {
    if (!m_objectBits.HoldsUnreadBits() || m_objectMarksLossAccepted)
        return {};
    return vl::FormatW(L"'%s' keeps the Sunlit marks of its %i dynamic objects and halos packed with the "
                       L"game's own coder, which this editor cannot read: they show as not set. This change "
                       L"writes them anew in the editor's packing, and every one of these marks is cleared.",
                       m_path.c_str(), m_objectBits.BitCount());
}

// An agreement is remembered in m_objectMarksLossAccepted, so later changes go through without a
// question. A refusal is not remembered, and the next attempt asks again.
bool CW8LevelOCT::ConfirmObjectMarksLoss() {
    const std::wstring lost = ObjectMarksLostByChange();
    if (lost.empty())
        return true;
    if (AskUser(lost + L"\n\nMake the change and clear these marks?",
                vl::kMbOkCancel | vl::kMbIconWarning | vl::kMbDefButton2) != vl::kIdOk)
        return false;
    m_objectMarksLossAccepted = true;
    return true;
}

bool CW8LevelOCT::SetObjectHidden(std::int32_t combined, bool hidden) {
    // The order matters: a mark that already has the wanted value ends here without a question,
    // and the user is asked before Set changes the bits.
    if (m_objectBits.Test(combined) == hidden || !ConfirmObjectMarksLoss() ||
        !m_objectBits.Set(combined, hidden))
        return false;
    SetModified();
    return true;
}

// Moves m alone behind newPrevious; its old child stays in the old chain. The mesh must still
// carry its old child link when this is called, because oldPrevious takes that link over. A
// previous of -1 means none on that side.
void CW8LevelOCT::OnMeshRelinked(std::int32_t m, const W8LevelMesh& mesh, std::int32_t oldPrevious,
                                 std::int32_t newPrevious, const CW8LevelPVL& pvl) {
    if (oldPrevious == newPrevious)
        return;
    const std::int32_t oldRoot = oldPrevious >= 0 ? RootOf(oldPrevious, pvl) : -1;
    const std::int32_t newRoot = newPrevious >= 0 ? RootOf(newPrevious, pvl) : -1;
    // newPrevious lies below m, so its record comes first and saved then holds its old next mesh.
    std::int32_t saved = 0;
    // Say chain 0, 5, 7 and chain 1, 6, with 5 moving behind 1. Record 0 gets 8 (mesh 7), record 1
    // saves its 7 and gets 6 (mesh 5), and record 5 then gets the saved 7 (mesh 6).
    for (std::size_t r = 1; r < m_submeshes.size(); ++r) {
        W8OctSubmesh& s = m_submeshes[r];
        const std::int32_t k = std::int32_t(r) - 1;
        if (k == m) {
            s.SetI32(SM::kNextMesh, saved);
        } else if (k == oldPrevious) {
            s.SetI32(SM::kNextMesh, mesh.header.nChildMesh + 1);
        } else if (k == newPrevious) {
            saved = s.I32(SM::kNextMesh);
            s.SetI32(SM::kNextMesh, m + 1);
        }
    }
    if (oldPrevious >= 0)
        AddToChainFaceCount(oldRoot, -mesh.FaceCount());
    if (newPrevious >= 0)
        AddToChainFaceCount(newRoot, mesh.FaceCount());
    SetModified();
}

// Turns an entity's boxes into the sorted list of root meshes near it: boxes to leaves, leaves to
// meshes, meshes to roots. An index out of range or an unreadable record returns early and leaves
// outMeshes as it was, so callers pass an empty vector.
void CW8LevelOCT::CollectEntityMeshes(int kind, std::int32_t index, std::vector<std::int32_t>& outMeshes,
                                      const CW8LevelPVL& pvl) const {
    std::vector<W8Box> boxes;
    if (kind == kW8KindParticleSystem) {
        if (index < 0 || index >= std::int32_t(pvl.Particles().size()))
            return;
        CW8LevelPVL::ParticleRecord record = pvl.Particles()[std::size_t(index)];
        boxes.push_back(W8LocationParticleSystem(record.data()).GetLocalBox(true));
    } else {
        const W8PvlRecordBlock& block = kind == kW8KindHalo ? pvl.Halos() : pvl.Objects();
        if (index < 0 || std::size_t(index) >= block.offsets.size())
            return;
        // Only the record itself is copied: the rest of a large location's block is not its business.
        std::size_t size = 0;
        const std::uint8_t* record = block.Record(index, &size);
        W8LocationObject object;
        if (!record || object.ParseCopy(record, size, false) == 0)
            return;
        // One box per model frame, so the entry covers the places the object reaches during its
        // animation and not just its first pose.
        for (std::int32_t f = 0; f < object.Model().BoxCount(); ++f)
            boxes.push_back(object.Model().GetFrameBox(f));
        for (W8Box& b : boxes) {
            ScalePointToEditUnits(b.min, std::uint32_t(kind));
            ScalePointToEditUnits(b.max, std::uint32_t(kind));
        }
    }
    std::set<std::int32_t> leaves, meshes, roots;
    // The boxes are in edit units here, while the leaves are searched in the stored units of
    // terrain meshes. The leaves of several boxes gather in one set, so overlapping frames add
    // nothing twice.
    for (W8Box& b : boxes) {
        ScalePointToStoredUnits(b.min, kW8KindTerrainMesh);
        ScalePointToStoredUnits(b.max, kW8KindTerrainMesh);
        CollectLeavesInBox(b, leaves);
    }
    m_leaves.CollectMeshes(leaves, meshes);
    for (std::int32_t mesh : meshes) {
        const std::int32_t root = mesh < RootMeshCount() ? mesh : RootOf(mesh, pvl);
        if (root >= 0)
            roots.insert(root);
    }
    outMeshes.assign(roots.begin(), roots.end());
}

// The switches pick what is refreshed: the mesh list, the hidden bit, or both. A path condition is
// renamed when both names are given and differ. The result tells whether this call changed
// something.
bool CW8LevelOCT::UpdateObjectEntry(int kind, std::int32_t index, const std::string* oldName,
                                    const std::string* newName, bool hidden, bool doMeshes, bool doBit,
                                    const CW8LevelPVL& pvl) {
    const std::int32_t combined = kind == kW8KindHalo ? pvl.Objects().count + index : index;
    bool result = false;
    if (doMeshes) {
        std::vector<std::int32_t> meshes;
        CollectEntityMeshes(kind, index, meshes, pvl);
        result |= m_objectIndex.SetEntityMeshes(combined, meshes);
    }
    if (doBit)
        result |= m_objectBits.Set(combined, hidden);
    if (oldName && newName && !pvl::SameName(*oldName, *newName) &&
        m_pathConditions.Rename(*oldName, *newName))
        result = true;
    // The level is also marked when the index or the bits report a change of their own, even if
    // this call altered nothing.
    if (result || m_objectIndex.IsChanged() || m_objectBits.IsChanged())
        SetModified();
    return result;
}

bool CW8LevelOCT::UpdateParticleEntry(std::int32_t index, const CW8LevelPVL& pvl) {
    std::vector<std::int32_t> meshes;
    CollectEntityMeshes(kW8KindParticleSystem, index, meshes, pvl);
    const bool changed = m_particleIndex.SetEntityMeshes(index, meshes);
    if (m_particleIndex.IsChanged())
        SetModified();
    return changed;
}

// Recomputes the mesh lists in place. The names are null and doBit is false, so path conditions
// and hidden marks stay untouched, and the hidden argument has no effect.
std::int32_t CW8LevelOCT::RebuildEntityIndexes(const CW8LevelPVL& pvl) {
    for (std::int32_t i = 0; i < pvl.Objects().count; ++i)
        UpdateObjectEntry(kW8KindDynamicObject, i, nullptr, nullptr, false, true, false, pvl);
    for (std::int32_t i = 0; i < pvl.GetVisibleHaloCount(); ++i)
        UpdateObjectEntry(kW8KindHalo, i, nullptr, nullptr, false, true, false, pvl);
    for (std::int32_t i = 0; i < pvl.GetVisibleParticleCount(); ++i)
        UpdateParticleEntry(i, pvl);
    // Stale entries go after the loops have refreshed the current ones. The returned count is that
    // of the object index; the one for particles is not passed on.
    m_particleIndex.DropStaleEntities();
    return m_objectIndex.DropStaleEntities();
}
