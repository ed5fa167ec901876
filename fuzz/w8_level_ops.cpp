// A location's PVL, OCT and STS under a run of entity-list, terrain-list and terrain-editing operations the
// input chooses (indices and values from its bytes, saved mesh blocks cut from it). After every operation
// the OCT's terrain and entity counts agree with the PVL; after the last one all three files read back.

#include "fuzz/FuzzSupport.h"
#include "platform/ByteWriter.h"
#include "tests/fixtures/W8DemoOct.h"
#include "tests/fixtures/W8LevelFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationObject.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The three files describe one location and have to be used as a set, because the OCT is built
// from this very PVL.
struct Triple {
    Bytes pvl, oct, sts;
};

// Built once and then only read. Each input loads its own objects from these bytes, so no run
// depends on the edits of an earlier one.
const Triple& Start() {
    static const Triple triple = [] {
        Triple t;
        t.pvl = fixtures::PvlFile(fixtures::SmallPvlSpec());
        t.oct = fixtures::DemoOctFile(t.pvl);
        fixtures::StsFileSpec sts;
        sts.pathConditions = {"door_trigger"};
        t.sts = fixtures::W8StsFile(sts);
        return t;
    }();
    return triple;
}

// A cursor over bytes it does not own, with m_at never above m_size. When the input runs out,
// Byte() gives 0 and Take() gives what is left, so an operation can finish without checking. For a
// count of 5, Index() takes the byte modulo 9 and subtracts 2, which gives -2 to 6: valid places
// as well as bad ones on both sides.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // A small index around the list: -2 up to count + 1.
    std::int32_t Index(std::int32_t count) { return std::int32_t(Byte() % std::uint32_t(count + 4)) - 2; }
    Bytes Take(std::size_t n) {
        // Clamping to the bytes left comes first, so the copy stays inside the input and the
        // cursor stops at its end.
        n = std::min(n, m_size - m_at);
        Bytes out(m_data + m_at, m_data + m_at + n);
        m_at += n;
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// These are differences between the OCT header and the PVL lists, not totals.
struct Counts {
    std::int32_t objects, particles;
};

// Objects and halos share one header count, so both are subtracted: a header of 12 with 7 objects
// and 3 halos leaves 2. An operation that updates both files keeps that 2, while one that forgets
// either file shifts it.
Counts EntityCounts(const CW8LevelPVL& pvl, const CW8LevelOCT& oct) {
    namespace H = W8OctHeaderLayout;
    return {oct.Header().I32(H::kObjectCount) - pvl.Objects().count - pvl.Halos().count,
            oct.Header().I32(H::kParticleCount) - std::int32_t(pvl.Particles().size())};
}

// The terrain counts must match exactly, but the entity counts only have to keep the difference
// they had at the start.
void Check(const CW8LevelPVL& pvl, const CW8LevelOCT& oct, const Counts& start) {
    const Counts now = EntityCounts(pvl, oct);
    if (oct.TerrainMeshCount() != pvl.GetMeshCount() ||
        std::int32_t(pvl.Meshes().size()) != pvl.GetMeshCount() ||
        oct.RootMeshCount() != pvl.GetRootMeshCount() || !oct.FindSubmeshFault().empty() ||
        now.objects != start.objects || now.particles != start.particles)
        __builtin_trap();
    // A child link is either negative or points to a later mesh that names this one as its parent.
    // Mesh 2 may have child 5 if mesh 5 has parent 2, but child 1 or 2 traps. As links only lead
    // forward, following them cannot loop.
    for (std::int32_t i = 0; i < pvl.GetMeshCount(); ++i) {
        const std::int32_t next = pvl.Meshes()[std::size_t(i)].header.nChildMesh;
        if (next >= pvl.GetMeshCount() || (next >= 0 && next <= i) ||
            (next >= 0 && pvl.Meshes()[std::size_t(next)].header.nParentMesh != i))
            __builtin_trap();
    }
}

// Writing the three files out and reading them back costs most of a run, so it is done once, after the last
// operation: what an operation broke in the files stays broken until then.
void CheckReadBack(const CW8LevelPVL& pvl, const CW8LevelOCT& oct, const CW8LevelSTS& sts) {
    // Fresh objects are used, so nothing held only in memory can hide a fault in the written
    // bytes. The OCT must also come back without asking for a rebuild.
    CW8LevelPVL pvlAgain;
    CW8LevelOCT octAgain;
    CW8LevelSTS stsAgain;
    if (!pvlAgain.SetBuffer(pvl.BuildFileBytes()) || pvlAgain.GetMeshCount() != pvl.GetMeshCount() ||
        !octAgain.SetBuffer(oct.BuildFileBytes()) || octAgain.NeedsRebuild() ||
        !stsAgain.SetBuffer(sts.BuildFileBytes()))
        __builtin_trap();
}

// Indices are often out of range on purpose, and the operations' results are ignored: a refusal is
// fine as long as Check still holds afterwards. Each step takes a mesh index first and then the
// operation, so changing the order of the reads changes what a saved input does.
void Run(Input& in, CW8LevelPVL& pvl, CW8LevelOCT& oct, CW8LevelSTS& sts) {
    const std::int32_t meshes = pvl.GetMeshCount();
    const std::int32_t m = in.Index(meshes);
    switch (in.Byte() % 16) {
    case 0: {
        const W8LevelMesh* source = pvl.GetTerrainMesh(in.Index(meshes));
        if (!source)
            break;
        // The mesh is copied because source points into the list that the insertion is about to
        // change. Its links are then overwritten with arbitrary indices, which must not survive as
        // a broken chain.
        W8LevelMesh mesh = *source;
        mesh.header.nParentMesh = in.Index(meshes);
        mesh.header.nChildMesh = in.Index(meshes);
        const bool root = in.Byte() & 1;
        pvl.InsertTerrainMesh(root ? in.Index(pvl.GetRootMeshCount()) : in.Index(meshes), mesh, root, oct);
        break;
    }
    case 1: {
        std::set<std::int32_t> materials;
        pvl.DeleteTerrainMesh(m, &materials, oct);
        break;
    }
    case 2:
        pvl.LinkTerrainMesh(m, in.Index(meshes), oct, nullptr);
        break;
    case 3: {
        // A saved block, changed in one byte or cut short, or bytes of the input.
        Bytes block;
        if (const W8LevelMesh* source = pvl.GetTerrainMesh(in.Index(meshes))) {
            W8LevelMesh copy = *source;
            vl::ByteWriter w;
            copy.WriteWithDescriptor(w);
            block = w.Take();
            // The offset reaches at most 255 * 7 + 255 = 2040. One past the end of the block
            // leaves the block as it was saved.
            const std::size_t at = in.Byte() * 7u + in.Byte();
            if (at < block.size())
                block[at] = in.Byte();
            // Cuts at most 255 bytes, and never more than the block has.
            if (in.Byte() & 1)
                block.resize(block.size() - std::min<std::size_t>(block.size(), in.Byte()));
        } else {
            // Without a source mesh, the block is up to 1020 raw bytes of input, or fewer when the
            // input ends.
            block = in.Take(in.Byte() * 4u);
        }
        std::wstring error;
        pvl.SetTerrainMeshFromBlock(m, block, oct, error);
        break;
    }
    case 4: {
        std::vector<std::int32_t> faces;
        // Takes 0 to 2 faces with indices from -2 to 9, so the list can be empty, hold the same
        // face twice or name faces the mesh does not have.
        for (int k = in.Byte() % 3; k > 0; --k)
            faces.push_back(in.Index(8));
        pvl.SplitTerrainFaces(m, faces, float(in.Byte()) / 32, in.Byte() % 5, oct);
        break;
    }
    case 5: {
        std::vector<std::int32_t> faces;
        for (int k = in.Byte() % 4; k > 0; --k)
            faces.push_back(in.Index(8));
        pvl.DeleteTerrainFaces(m, faces, nullptr, oct);
        break;
    }
    case 6: {
        // Braced lists are evaluated from left to right, so these indices take their bytes in the
        // order written. The middle owner is the target mesh itself.
        const std::int32_t owners[3] = {in.Index(meshes), m, in.Index(meshes)};
        const std::int32_t faces[3] = {in.Index(4), in.Index(4), in.Index(4)};
        std::int32_t vertices[3] = {in.Index(6), in.Index(6), in.Index(6)};
        pvl.AddTerrainFace(m, owners, faces, vertices, oct);
        break;
    }
    case 7:
        pvl.SetFacesMaterial(m, {in.Index(4)}, in.Index(std::int32_t(pvl.Materials().size())), nullptr, oct);
        break;
    case 8:
        pvl.MergeTerrainMeshInto(m, in.Index(meshes), oct, nullptr);
        break;
    case 9:
        pvl.AdjoinTerrainMesh(in.Byte() % 9, m, in.Index(6), in.Index(6), in.Index(4), in.Index(meshes),
                              in.Index(6), in.Index(6), in.Index(4), float(in.Byte()) / 16, oct);
        break;
    case 10:
        pvl.CarveTerrainMesh(m, in.Index(meshes), in.Byte() & 1, in.Byte() & 1, in.Byte() & 1, in.Byte() & 1,
                             false, oct);
        break;
    case 11:
        pvl.MoveTerrainMesh(m, {float(in.Byte()), 0, -float(in.Byte())});
        pvl.UpdateMaterialKind(m, oct);
        break;
    case 12:
        // The first byte must be below 32 to recombine; otherwise a second one below 64 rebuilds
        // the octree. Other values leave the level alone.
        if (in.Byte() < 32)
            pvl.RecombineTerrainMeshes(oct, in.Byte() & 1, nullptr);
        else if (in.Byte() < 64)
            pvl.RebuildTerrainOctree(oct, nullptr);
        break;
    case 13: {
        // One byte picks halo or object and the next picks the way of deleting. The OCT is passed
        // along because its header count has to fall with the list, or Check traps.
        const int kind = in.Byte() & 1 ? kW8KindHalo : kW8KindDynamicObject;
        if (in.Byte() & 1)
            pvl.DeleteObject(kind, in.Index(pvl.GetObjectCount(kind)), &oct, &sts);
        else
            pvl.DeleteLastObjects(kind, in.Byte() % 3, &oct, &sts);
        break;
    }
    case 14: {
        const std::int32_t p = in.Index(std::int32_t(pvl.Particles().size()));
        if (in.Byte() & 1) {
            pvl.DeleteParticleSystem(p, &oct);
        } else if (const auto* record =
                       pvl.GetParticleSystem(in.Index(std::int32_t(pvl.Particles().size())))) {
            // The record is copied before the insertion, as the pointer leads into the list that
            // grows.
            const CW8LevelPVL::ParticleRecord copy = *record;
            pvl.InsertParticleSystem(p, copy, &oct);
        }
        break;
    }
    case 15: {
        const std::int32_t i = in.Index(std::int32_t(pvl.Materials().size()));
        if (in.Byte() & 1) {
            pvl.DeleteMaterial(i);
        } else if (const W8Material* material =
                       pvl.GetMaterial(in.Index(std::int32_t(pvl.Materials().size())))) {
            const W8Material copy = *material;
            pvl.InsertMaterial(i, copy);
        }
        // Runs whichever way the material branch went, even when there was no material to copy.
        pvl.DeleteTrigger(in.Index(pvl.Triggers().count), &sts);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    const Triple& start = Start();
    CW8LevelPVL pvl;
    CW8LevelOCT oct;
    CW8LevelSTS sts;
    sts.Attach({}, 0);
    // These bytes come from the fixtures and not from the input, so a failure to load them is an
    // error in itself.
    if (!pvl.SetBuffer(start.pvl) || !oct.SetBuffer(start.oct) || !sts.SetBuffer(start.sts))
        __builtin_trap();
    // The differences are taken before the first operation, since every later Check compares with
    // them.
    const Counts counts = EntityCounts(pvl, oct);
    Input in(data, std::min<std::size_t>(size, 4096));
    // Each step uses up at least one byte, so the loop ends with the input or after 64 steps. The
    // last step may run partly on zeros. Checking after every step makes a trap point to the
    // operation that caused it.
    for (int steps = 0; in.More() && steps < 64; ++steps) {
        Run(in, pvl, oct, sts);
        Check(pvl, oct, counts);
    }
    CheckReadBack(pvl, oct, sts);
    return 0;
}
