// The terrain mesh list of the PVL level file: inserting, deleting, replacing and relinking meshes with the
// OCT's terrain records kept in step, and the material kind each mesh carries in its flags.

#include "platform/ByteCursor.h"
#include "platform/FormatW.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"

#include <utility>

namespace {

// The sign is tested before the cast, which would turn -1 into a huge number. Links use negative
// values for "none", so this also tells whether a link leads anywhere.
bool InList(std::int32_t i, std::size_t count) {
    return i >= 0 && std::size_t(i) < count;
}

} // namespace

// The pointer leads into m_meshes and holds only until a mesh is inserted or deleted.
const W8LevelMesh* CW8LevelPVL::GetTerrainMesh(std::int32_t i) const {
    return InList(i, m_meshes.size()) ? &m_meshes[std::size_t(i)] : nullptr;
}

// Follows nParentMesh upwards until it is negative. In a chain 0, 4, 7, starting at 7 goes to 4
// and then returns 0. A number outside the list comes back unchanged.
std::int32_t CW8LevelPVL::FollowChainToRoot(std::int32_t i) const {
    // A chain that loops (a damaged file) gives up after every mesh was seen.
    for (std::size_t steps = 0; InList(i, m_meshes.size()) && steps <= m_meshes.size(); ++steps) {
        const std::int32_t previous = m_meshes[std::size_t(i)].header.nParentMesh;
        if (previous < 0)
            break;
        i = previous;
    }
    return i;
}

// Returns p, or -1 with the mesh list unchanged. The links in mesh are read in the numbering that
// holds after the insertion. They are cleared in the copy and then made through LinkTerrainMesh,
// so that the neighbours in the chain and the OCT are updated as well.
std::int32_t CW8LevelPVL::InsertTerrainMesh(std::int32_t p, const W8LevelMesh& mesh, bool isRoot,
                                            CW8LevelOCT& oct) {
    const auto count = std::int32_t(m_meshes.size());
    // Roots stay in front of every linked mesh.
    if (p < 0 || p > count || (isRoot && p > m_rootMeshCount) || (!isRoot && p < m_rootMeshCount) ||
        !mesh.HasBlock() || count >= CW8LevelOCT::kMax16)
        return -1;
    W8LevelMesh copy(mesh);
    copy.header.nParentMesh = -1;
    copy.header.nChildMesh = -1;
    if (isRoot)
        oct.PrepareMeshBitsChange(*this);
    // The OCT refuses first when it cannot hold one more mesh; nothing has changed then.
    if (!oct.OnMeshInserted(p, copy, isRoot))
        return -1;
    // Links to p or beyond follow their meshes one place up: with p = 2, a link to 2 becomes 3 and
    // a link to 1 stays. Negative links are never touched, as p is at least 0.
    for (W8LevelMesh& m : m_meshes) {
        if (m.header.nParentMesh >= p)
            ++m.header.nParentMesh;
        if (m.header.nChildMesh >= p)
            ++m.header.nChildMesh;
    }
    m_meshes.insert(m_meshes.begin() + p, std::move(copy));
    ++m_meshCount;
    if (isRoot)
        ++m_rootMeshCount;
    // An empty box keeps the stored boxes parallel to the meshes; the caller has to fill it with
    // UpdateMeshBounds.
    if (m_boundsBuilt && m_meshBounds.size() + 1 == m_meshes.size())
        m_meshBounds.insert(m_meshBounds.begin() + p, W8Box{});
    SetModified();
    std::set<std::int32_t> scratch;
    if (mesh.header.nParentMesh >= 0)
        LinkTerrainMesh(p, mesh.header.nParentMesh, oct, &scratch);
    // 0 is no valid child, because the roots stand at the front and a root is nobody's child.
    if (mesh.header.nChildMesh > 0)
        LinkTerrainMesh(mesh.header.nChildMesh, p, oct, &scratch);
    return p;
}

// Refuses to remove the last mesh. The neighbours in the chain are joined to each other, and if
// materials is given, the materials and textures of the deleted mesh are added to it.
bool CW8LevelPVL::DeleteTerrainMesh(std::int32_t i, std::set<std::int32_t>* materials, CW8LevelOCT& oct) {
    if (m_meshes.size() <= 1 || !InList(i, m_meshes.size()))
        return false;
    if (i < m_rootMeshCount)
        oct.PrepareMeshBitsChange(*this);
    const W8LevelMesh copy = m_meshes[std::size_t(i)];
    // The root is looked up before any link changes, so the number handed to OnMeshDeleted is in
    // the old numbering.
    const std::int32_t root = FollowChainToRoot(i);
    const std::int32_t previous = copy.header.nParentMesh;
    std::int32_t next = copy.header.nChildMesh;
    // The following mesh stands behind i in the list and moves down by one, while the previous one
    // stands before i and keeps its number. Deleting 4 from the chain 1, 4, 6 links mesh 1 to 5,
    // the new number of mesh 6, and that one back to 1.
    if (next > 0)
        --next;
    if (materials) {
        copy.CollectMaterials(*materials);
        copy.CollectFaceTextures(*materials);
    }
    for (W8LevelMesh& m : m_meshes) {
        std::int32_t& p = m.header.nParentMesh;
        p = p == i ? previous : p > i ? p - 1 : p;
        std::int32_t& n = m.header.nChildMesh;
        n = n == i ? next : n > i ? n - 1 : n;
    }
    if (m_boundsBuilt && m_meshBounds.size() == m_meshes.size())
        m_meshBounds.erase(m_meshBounds.begin() + i);
    m_meshes.erase(m_meshes.begin() + i);
    --m_meshCount;
    // Decided against the root count from before the deletion; only then is the count lowered.
    const bool wasRoot = i < m_rootMeshCount;
    if (wasRoot)
        --m_rootMeshCount;
    oct.OnMeshDeleted(i, copy, root);
    SetModified();
    return true;
}

bool CW8LevelPVL::SetTerrainMesh(std::int32_t i, const W8LevelMesh& mesh, CW8LevelOCT& oct) {
    if (!InList(i, m_meshes.size()) || !mesh.HasBlock() || mesh.FaceCount() < 1)
        return false;
    W8LevelMesh& target = m_meshes[std::size_t(i)];
    // Both face counts are taken before the assignment overwrites the target. The OCT is told of
    // the difference as faces at the end: going from 10 to 8 faces reports 8 and 9 as removed.
    // With equal counts it is not told anything.
    const std::int32_t n = mesh.FaceCount(), o = target.FaceCount();
    // The links belong to the list: a replacement never moves the mesh in or out of a chain.
    const std::int32_t previous = target.header.nParentMesh, next = target.header.nChildMesh;
    if (&mesh != &target)
        target = mesh;
    target.header.nParentMesh = previous;
    target.header.nChildMesh = next;
    SetModified();
    if (n > o) {
        oct.OnMeshFacesAdded(i, n - o, *this);
    } else if (n < o) {
        std::vector<std::int32_t> removed;
        for (std::int32_t f = n; f < o; ++f)
            removed.push_back(f);
        oct.OnMeshFacesRemoved(i, removed, *this);
    }
    return true;
}

// The whole block is read and checked in a separate mesh first, so a bad one leaves the list
// untouched. A mesh number outside the list returns false without setting error.
bool CW8LevelPVL::SetTerrainMeshFromBlock(std::int32_t i, const std::vector<std::uint8_t>& block,
                                          CW8LevelOCT& oct, std::wstring& error) {
    if (!InList(i, m_meshes.size()))
        return false;
    W8LevelMesh mesh;
    vl::ByteCursor cursor(block.data(), block.size());
    std::wstring why;
    if (!mesh.ReadWithDescriptor(cursor))
        why = cursor.Error().empty() ? L"the mesh block or its placement does not read" : cursor.Error();
    else if (mesh.FaceCount() < 1)
        why = L"the mesh has no faces";
    else if (cursor.Remaining() != 0)
        why = vl::FormatW(L"%i bytes follow the mesh", int(cursor.Remaining()));
    if (!why.empty()) {
        error = vl::FormatW(L"The saved state of Terrain Mesh %i cannot be restored: %ls. The mesh "
                            L"was left as it is.",
                            i, why.c_str());
        return false;
    }
    return SetTerrainMesh(i, mesh, oct);
}

// Moves the linked mesh m into the chain of t, or out of its chain when t is negative. Roots
// cannot be moved. Returns false when nothing changes; otherwise changed, if given, receives every
// mesh whose links were written.
bool CW8LevelPVL::LinkTerrainMesh(std::int32_t m, std::int32_t t, CW8LevelOCT& oct,
                                  std::set<std::int32_t>* changed) {
    const auto count = std::int32_t(m_meshes.size());
    if (m == t || m < 0 || m >= count || t >= count || IsRootTerrainMesh(m))
        return false;
    const std::int32_t old = m_meshes[std::size_t(m)].header.nParentMesh;
    // The last mesh of t's chain below m, so that the chain keeps rising.
    for (std::int32_t steps = 0; t >= 0 && t != old && steps <= count; ++steps) {
        // Goes down the chain while the next mesh is not beyond m. With the chain 0, 3, 8, m = 5
        // and t = 0, it stops at 3, and the chain becomes 0, 3, 5, 8.
        const std::int32_t n = m_meshes[std::size_t(t)].header.nChildMesh;
        if (n < 0 || n > m || n >= count)
            break;
        t = n;
    }
    if (t == old || t >= m)
        return false;
    // The OCT is told while the links still show the old chain.
    oct.OnMeshRelinked(m, m_meshes[std::size_t(m)], old, t, *this);
    auto note = [&](std::int32_t k) {
        if (changed)
            changed->insert(k);
    };
    W8LevelMesh& mesh = m_meshes[std::size_t(m)];
    // The first half closes the gap m leaves by joining its old neighbours; the second, below,
    // puts m between t and the mesh that followed t.
    if (InList(old, m_meshes.size())) {
        m_meshes[std::size_t(old)].header.nChildMesh = mesh.header.nChildMesh;
        note(old);
    }
    if (InList(mesh.header.nChildMesh, m_meshes.size())) {
        m_meshes[std::size_t(mesh.header.nChildMesh)].header.nParentMesh = old;
        note(mesh.header.nChildMesh);
    }
    mesh.header.nChildMesh = -1;
    mesh.header.nParentMesh = t;
    note(m);
    if (t >= 0) {
        mesh.header.nChildMesh = m_meshes[std::size_t(t)].header.nChildMesh;
        m_meshes[std::size_t(t)].header.nChildMesh = m;
        note(t);
        if (InList(mesh.header.nChildMesh, m_meshes.size())) {
            m_meshes[std::size_t(mesh.header.nChildMesh)].header.nParentMesh = m;
            note(mesh.header.nChildMesh);
        }
    }
    SetModified();
    return true;
}

// Returns 3 for material 0, 2 when the first texture slot is 3 or 4, 1 for an alpha below 1 or a
// texture with alpha, and otherwise 0, also for an unknown material. Slots count from 1, hence
// slot - 1. Without the m_textureHasAlpha callback, textures count as having no alpha.
std::int32_t CW8LevelPVL::GetMaterialKind(std::int32_t material) const {
    if (material == 0)
        return 3;
    const W8Material* m = GetMaterial(material);
    if (!m)
        return 0;
    const int slot = m->FirstTextureSlot();
    if (slot == 3 || slot == 4)
        return 2;
    bool alpha = false;
    if (slot > 0 && m_textureHasAlpha)
        alpha = m_textureHasAlpha(m->GetText(W8MaterialLayout::kTextures, slot - 1));
    return m->GetFloat(W8MaterialLayout::kAlpha) >= 1.0f && !alpha ? 0 : 1;
}

// A negative header material means that the vertices carry their own. The first corner of the
// first face then speaks for the whole mesh, and if it has none, the kind of material 0 is used.
std::int32_t CW8LevelPVL::GetMeshMaterialKind(const W8LevelMesh& mesh) const {
    std::int32_t material = mesh.header.nMaterial;
    if (material < 0) {
        if (mesh.faceVertices.empty() || !InList(mesh.faceVertices[0][0], mesh.vertexMaterials.size()))
            return GetMaterialKind(0);
        material = mesh.vertexMaterials[std::size_t(mesh.faceVertices[0][0])];
    }
    return GetMaterialKind(material);
}

void CW8LevelPVL::UpdateMaterialKind(std::int32_t i, CW8LevelOCT& oct) {
    if (!InList(i, m_meshes.size()))
        return;
    W8LevelMesh& mesh = m_meshes[std::size_t(i)];
    const std::int32_t kind = GetMeshMaterialKind(mesh);
    const std::int32_t old = mesh.header.nFlags;
    if ((old & 3) == kind)
        return;
    // Only the two low bits change: flags 5 with kind 2 become 6. The OCT gets the old and the new
    // flags, and is not called when the kind stays the same.
    mesh.header.nFlags = (old & ~3) | kind;
    SetModified();
    oct.OnMeshFlagsChanged(old, mesh.header.nFlags);
}

// what is a set of bits, so several refreshes can be asked for in one call. The normals are
// computed from this mesh alone, without the neighbours RecalculateVertexNormals takes into
// account.
void CW8LevelPVL::RefreshTerrainMesh(std::int32_t i, int what) {
    if (!InList(i, m_meshes.size()))
        return;
    SetModified();
    if (what & kRefreshBounds)
        UpdateMeshBounds(i);
    if (what & kRefreshPlanes)
        m_meshes[std::size_t(i)].ComputeFacePlanes();
    if (what & kRefreshNormals)
        m_meshes[std::size_t(i)].ComputeVertexNormals();
}
