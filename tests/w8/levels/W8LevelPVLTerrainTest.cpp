/*
 * Edits and recombines small terrain levels built in memory and checks that the mesh list of a
 * CW8LevelPVL and the records of its CW8LevelOCT stay in step. Mesh specs go through MakeLevel,
 * which writes them as file bytes, builds the OCT from them and opens both again, so a test starts
 * with an unmodified pair. After an accepted command the tests compare the chains as text and call
 * ExpectInStep or, after recombining, ExpectSoundTerrain; after a refused one, Snapshot compares
 * both files byte for byte. Positions in the specs are stored units, 500 to one edit unit, while
 * limits and box sizes are given in edit units.
 */
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8ProgressCallbacks.h"
#include "w8/models/W8Model.h"

#include "platform/ByteWriter.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

namespace {

using fixtures::MeshBlockSpec;

// A square of two faces, size stored units wide, lying at (x, y, z).
MeshBlockSpec Tile(float x, float z, std::int32_t material = 1, std::int32_t texture = 1, float size = 500,
                   float y = 0) {
    // Vertex 0 of the grid is its corner at the origin, so after the shift it lies exactly at (x,
    // y, z). Several tests use this to predict positions.
    MeshBlockSpec m = fixtures::GridSpec(1, 1, size);
    for (auto& p : m.positions) {
        p[0] += x;
        p[1] += y;
        p[2] += z;
    }
    // Material and texture are separate settings: the material belongs to the mesh, while the
    // texture is stored once per face. The recombination tests treat the pair of both as the look
    // of a face.
    m.material = material;
    m.faceTextures.assign(m.faceVertices.size(), texture);
    return m;
}

// A level file read as the editor opens one: unmodified.
template <typename File> struct Opened : File {
    // Both calls need this-> because File is a dependent base, whose members are not found by
    // plain name lookup in a template. Attach has to come first, since Parse has no argument and
    // works on the bytes handed over there; the result tells only whether parsing succeeded.
    bool Open(std::vector<std::uint8_t> bytes) {
        this->Attach(std::move(bytes), 0);
        return this->Parse();
    }
};

// A level and its OCT built around its terrain; meshes start with the links the specs give them.
struct Level {
    // The two files are separate objects. Editing calls go to pvl and get oct as an argument, so
    // that one call changes both; a test that edits one alone would break what ExpectInStep
    // checks.
    Opened<CW8LevelPVL> pvl;
    Opened<CW8LevelOCT> oct;
};

// The first roots meshes become root meshes and the rest linked ones, so the order of the specs
// matters. With the default names, material 0 is "base", 1 is "stone" and 2 is "glass". A failed
// step is reported by EXPECT, and the level is returned all the same.
std::unique_ptr<Level> MakeLevel(std::vector<MeshBlockSpec> meshes, std::int32_t roots,
                                 std::vector<std::string> materials = {"base", "stone", "glass"}) {
    fixtures::PvlFileSpec desc;
    desc.rootMeshes = roots;
    desc.materials = std::move(materials);
    desc.meshes = std::move(meshes);
    auto level = std::make_unique<Level>();
    EXPECT_TRUE(level->pvl.Open(fixtures::PvlFile(desc)));
    // The OCT is built in a temporary object and reaches the level only as bytes that are parsed
    // again. The same is done with the PVL below, so later checks of IsModified see the edits of
    // the test and not the building.
    CW8LevelOCT built;
    EXPECT_TRUE(built.RebuildFromTerrain(level->pvl));
    EXPECT_TRUE(level->oct.Open(built.BuildFileBytes()));
    EXPECT_TRUE(level->pvl.Open(level->pvl.BuildFileBytes()));
    return level;
}

// Roots 0 and 1 with the chains 0 > 3 > 9 and 1 > 2 > 5 > 8; 4, 6 and 7 are linked meshes of no chain.
std::unique_ptr<Level> ChainLevel() {
    // Tiles are 500 wide and start 600 apart, which leaves a gap of 100 between neighbours. No two
    // of the ten meshes touch.
    std::vector<MeshBlockSpec> meshes;
    for (int i = 0; i < 10; ++i)
        meshes.push_back(Tile(float(i) * 600, 0));
    // Sets both directions of a link, because a chain is stored twice: nChildMesh leads forward
    // and nParentMesh back. Setting one side alone would show up as "!" in the text from Chains.
    auto link = [&](int a, int b) {
        meshes[std::size_t(a)].child = b;
        meshes[std::size_t(b)].parent = a;
    };
    link(0, 3);
    link(3, 9);
    link(1, 2);
    link(2, 5);
    link(5, 8);
    return MakeLevel(meshes, 2);
}

// Every chain from its first mesh (a root, or a linked mesh without a previous link), as "0>3>9 1>2 4".
std::string Chains(const CW8LevelPVL& pvl) {
    // For the level from ChainLevel the result is "0>3>9 1>2>5>8 4 6 7". Meshes 4, 6 and 7 have
    // neither link and are printed alone, which looks the same as a root without a chain; the
    // number of roots therefore has to be checked separately.
    std::string out;
    const auto& meshes = pvl.Meshes();
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        // A mesh with a previous link is printed while walking the chain it belongs to, so
        // starting at it too would list it twice.
        if (meshes[i].header.nParentMesh >= 0)
            continue;
        if (!out.empty())
            out += ' ';
        out += std::to_string(i);
        auto previous = std::int32_t(i);
        // The limit of 100 steps ends the walk if damaged links form a ring. The chains in these
        // tests are far shorter, so a sound chain is never cut off.
        for (std::int32_t n = meshes[i].header.nChildMesh, steps = 0; n >= 0 && steps < 100; ++steps) {
            out += '>' + std::to_string(n);
            // The mark makes the text differ from any expected chain, so a one-sided link fails
            // the comparison even when the forward order is right.
            if (meshes[std::size_t(n)].header.nParentMesh != previous)
                out += "!"; // a next link whose mesh does not point back
            previous = n;
            n = meshes[std::size_t(n)].header.nChildMesh;
        }
    }
    return out;
}

// The OCT agrees with the PVL, and both files read back as they were written.
void ExpectInStep(const Level& level) {
    // The ASSERTs on the counts guard the indexing in the loop below. A failed ASSERT leaves just
    // this function, and the calling test goes on.
    const CW8LevelPVL& pvl = level.pvl;
    const CW8LevelOCT& oct = level.oct;
    ASSERT_EQ(oct.TerrainMeshCount(), pvl.GetMeshCount());
    ASSERT_EQ(std::int32_t(pvl.Meshes().size()), pvl.GetMeshCount());
    EXPECT_EQ(oct.RootMeshCount(), pvl.GetRootMeshCount());
    EXPECT_EQ(oct.FindSubmeshFault(), L"");
    for (std::int32_t i = 0; i < pvl.GetMeshCount(); ++i) {
        const W8LevelMesh& mesh = pvl.Meshes()[std::size_t(i)];
        // OCT records are shifted by one against the PVL list: mesh i is record i + 1, and the
        // next link is stored plus one too, so that 0 means no next mesh. If mesh 0 links to mesh
        // 3, record 1 holds 4; for a mesh without a next link, -1 + 1 gives 0.
        const W8OctSubmesh& s = oct.Submeshes()[std::size_t(i) + 1];
        EXPECT_EQ(s.I32(W8OctSubmeshLayout::kNextMesh), mesh.header.nChildMesh + 1) << "mesh " << i;
        EXPECT_EQ(s.I32(W8OctSubmeshLayout::kFaceCount), mesh.FaceCount()) << "mesh " << i;
        if (mesh.header.nChildMesh >= 0) {
            EXPECT_EQ(pvl.Meshes()[std::size_t(mesh.header.nChildMesh)].header.nParentMesh, i);
        }
        // Having no previous link is not enough to be a root; the index must also lie below the
        // root count. In ChainLevel, with two roots, mesh 4 has no previous link but is not a
        // root.
        EXPECT_EQ(pvl.IsRootTerrainMesh(i), mesh.header.nParentMesh < 0 && i < pvl.GetRootMeshCount());
    }
    // The links are compared again after a round trip through the bytes, which catches state that
    // is right in memory but not written.
    CW8LevelPVL pvlAgain;
    ASSERT_TRUE(pvlAgain.SetBuffer(pvl.BuildFileBytes()));
    EXPECT_EQ(Chains(pvlAgain), Chains(pvl));
    EXPECT_EQ(pvlAgain.GetRootMeshCount(), pvl.GetRootMeshCount());
    CW8LevelOCT octAgain;
    ASSERT_TRUE(octAgain.SetBuffer(oct.BuildFileBytes()));
    // An OCT written after an edit must not ask to be rebuilt when it is read, so the editing
    // calls have to leave it complete.
    EXPECT_FALSE(octAgain.NeedsRebuild());
    EXPECT_EQ(octAgain.TerrainMeshCount(), pvl.GetMeshCount());
}

// Refusals leave both files byte for byte as they were, and the modified flag too.
struct Snapshot {
    // Must be constructed before the call under test, as it copies the bytes at that moment.
    // Comparing whole files also covers fields that no check names, such as links, counts and OCT
    // nodes.
    explicit Snapshot(const Level& level)
        : pvl(level.pvl.BuildFileBytes()), oct(level.oct.BuildFileBytes()), modified(level.pvl.IsModified()) {
    }
    void ExpectSame(const Level& level) const {
        EXPECT_EQ(level.pvl.BuildFileBytes(), pvl);
        EXPECT_EQ(level.oct.BuildFileBytes(), oct);
        EXPECT_EQ(level.pvl.IsModified(), modified);
    }
    std::vector<std::uint8_t> pvl, oct;
    bool modified;
};

// Turns a spec into a real W8LevelMesh by way of a one-mesh level. The mesh is returned by value
// because the level it comes from is destroyed on return.
W8LevelMesh NewTile() {
    auto level = MakeLevel({Tile(100, 100)}, 1);
    return level->pvl.Meshes()[0];
}

TEST(W8LevelPVLTerrain, LinksFollowTheChainsInOrder) {
    // Linking sorts the mesh into the target's chain by index instead of putting it right behind
    // the target: 7 behind 0 gives 0>3>7>9, since 3 < 7 < 9. A target of -1 takes the mesh out of
    // its chain and joins its neighbours, so 1>2>5>8 without 5 becomes 1>2>8. The changed set
    // names the mesh and the neighbours whose links were rewritten, both in the old chain and in
    // the new one: moving 9 from behind 3 to behind 8 gives 3, 8 and 9.
    const struct {
        std::int32_t mesh, target;
        bool done;
        const char* chains;
        std::set<std::int32_t> changed;
    } cases[] = {
        {7, 0, true, "0>3>7>9 1>2>5>8 4 6", {3, 7, 9}},
        {9, 1, true, "0>3 1>2>5>8>9 4 6 7", {3, 8, 9}},
        {5, -1, true, "0>3>9 1>2>8 4 5 6 7", {2, 5, 8}},
        {4, 1, true, "0>3>9 1>2>4>5>8 6 7", {2, 4, 5}},
        {0, 3, false, "", {}},  // a root
        {4, 5, false, "", {}},  // a target beyond the mesh
        {3, 0, false, "", {}},  // already there
        {4, 4, false, "", {}},  // itself
        {10, 0, false, "", {}}, // no such mesh
        {6, 12, false, "", {}}, // no such target
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mesh) + " behind " + std::to_string(c.target));
        // Each case starts from a fresh level, so the expected chains do not depend on the order
        // of the table.
        auto level = ChainLevel();
        const Snapshot before(*level);
        std::set<std::int32_t> changed;
        EXPECT_EQ(level->pvl.LinkTerrainMesh(c.mesh, c.target, level->oct, &changed), c.done);
        if (!c.done) {
            before.ExpectSame(*level);
            continue;
        }
        EXPECT_EQ(Chains(level->pvl), c.chains);
        EXPECT_EQ(changed, c.changed);
        ExpectInStep(*level);
    }
}

TEST(W8LevelPVLTerrain, InsertsAndDeletesRenumberTheLinks) {
    // An insert raises the indices from its position on by one and a delete lowers those behind
    // it, and links have to follow. A root put in at 1 turns 0>3>9 into 0>4>10 and 1>2>5>8 into
    // 2>3>6>9. Roots may go in at 0 up to the root count, linked meshes from the root count up to
    // the mesh count; here that means 0 to 2 and 2 to 10. Deleting root 0 leaves its chain
    // standing without a root: old 3>9 becomes 2>8, headed by a linked mesh.
    const struct {
        const char* what;
        int op; // 0 insert a root, 1 insert a linked mesh, 2 delete
        std::int32_t index;
        std::int32_t parent; // link carried by the inserted mesh
        bool done;
        const char* chains;
        std::int32_t roots;
    } cases[] = {
        {"root in front", 0, 1, -1, true, "0>4>10 1 2>3>6>9 5 7 8", 3},
        {"linked after the roots", 1, 2, -1, true, "0>4>10 1>3>6>9 2 5 7 8", 2},
        {"linked at the end", 1, 10, -1, true, "0>3>9 1>2>5>8 4 6 7 10", 2},
        {"carrying its link", 1, 10, 0, true, "0>3>9>10 1>2>5>8 4 6 7", 2},
        {"delete from a chain", 2, 2, -1, true, "0>2>8 1>4>7 3 5 6", 2},
        {"delete a root", 2, 0, -1, true, "0>1>4>7 2>8 3 5 6", 1},
        {"delete the last", 2, 9, -1, true, "0>3 1>2>5>8 4 6 7", 2},
        {"root behind the roots", 0, 3, -1, false, "", 2},
        {"linked among the roots", 1, 1, -1, false, "", 2},
        {"insert before the list", 1, -1, -1, false, "", 2},
        {"insert past the end", 1, 11, -1, false, "", 2},
        {"delete before the list", 2, -1, -1, false, "", 2},
        {"delete past the end", 2, 10, -1, false, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto level = ChainLevel();
        const Snapshot before(*level);
        // Called before the edit so that a list of bounds already exists when the mesh list
        // changes. Without this call, the size check after the edit could pass on bounds made
        // afresh.
        level->pvl.GetMeshBounds(); // the bounds cache follows the list
        bool done;
        if (c.op == 2) {
            done = level->pvl.DeleteTerrainMesh(c.index, nullptr, level->oct);
        } else {
            // The previous link on the inserted mesh is a request to join a chain. With parent 0
            // the mesh at index 10 ends behind 9, at the tail of 0>3>9, because chains rise by
            // index.
            W8LevelMesh mesh = NewTile();
            mesh.header.nParentMesh = c.parent;
            const std::int32_t at = level->pvl.InsertTerrainMesh(c.index, mesh, c.op == 0, level->oct);
            // The insert returns the index the mesh was given, or -1 when it is refused.
            EXPECT_EQ(at, c.done ? c.index : -1);
            done = at >= 0;
        }
        EXPECT_EQ(done, c.done);
        if (!c.done) {
            before.ExpectSame(*level);
            continue;
        }
        EXPECT_EQ(Chains(level->pvl), c.chains);
        EXPECT_EQ(level->pvl.GetRootMeshCount(), c.roots);
        EXPECT_EQ(level->pvl.GetMeshBounds().size(), level->pvl.Meshes().size());
        ExpectInStep(*level);
    }
}

TEST(W8LevelPVLTerrain, TheLastMeshStaysAndDeletesReportTheirMaterials) {
    // The first tile has material 2 and face texture 4, so its deletion must report both numbers
    // in one set. Texture 4 lies past the three materials of the level and is reported all the
    // same.
    auto level = MakeLevel({Tile(0, 0, 2, 4), Tile(600, 0)}, 2);
    std::set<std::int32_t> materials;
    ASSERT_TRUE(level->pvl.DeleteTerrainMesh(0, &materials, level->oct));
    EXPECT_EQ(materials, (std::set<std::int32_t>{2, 4}));
    const Snapshot before(*level);
    // One mesh is left now, and deleting it is refused even though its index is valid: a level
    // keeps at least one terrain mesh.
    EXPECT_FALSE(level->pvl.DeleteTerrainMesh(0, nullptr, level->oct));
    before.ExpectSame(*level);
}

TEST(W8LevelPVLTerrain, MaterialKindsFollowTheMaterial) {
    // The meshes use materials 1, 2 and 0 in this order, so mesh and material numbers differ.
    // GetMaterialKind takes a material number, while UpdateMaterialKind below takes a mesh number.
    auto level = MakeLevel({Tile(0, 0, 1), Tile(600, 0, 2), Tile(1200, 0, 0)}, 3);
    CW8LevelPVL& pvl = level->pvl;
    pvl.Materials()[2].SetFloat(W8MaterialLayout::kAlpha, 0.5f);
    EXPECT_EQ(pvl.GetMaterialKind(0), 3);
    EXPECT_EQ(pvl.GetMaterialKind(1), 0);
    EXPECT_EQ(pvl.GetMaterialKind(2), 1);
    // The kind depends on the texture as well as on the alpha value of the material. Material 1
    // was kind 0 and becomes kind 1 as soon as the lookup reports alpha for its texture.
    pvl.SetTextureAlphaLookup([](const std::string& name) { return name == "stone.tga"; });
    EXPECT_EQ(pvl.GetMaterialKind(1), 1);
    // The lookup has to go before the next step: mesh 0 uses material 1 and would otherwise change
    // from kind 0 to kind 1, so the check for an unmodified file would fail.
    pvl.SetTextureAlphaLookup({});
    // Other flag bits do not count: an unchanged kind leaves the file unmodified.
    pvl.Meshes()[0].header.nFlags = 0x40;
    pvl.UpdateMaterialKind(0, level->oct);
    EXPECT_FALSE(pvl.IsModified());
    EXPECT_EQ(pvl.Meshes()[0].header.nFlags, 0x40);
    // Counts the meshes of kind 0 in the OCT header. Mesh 1 uses the half-transparent material 2
    // and leaves that group in the update below, so the count must drop by exactly one.
    const std::int32_t plain = level->oct.Header().I32(W8OctHeaderLayout::kPlainMeshCount);
    pvl.UpdateMaterialKind(1, level->oct);
    EXPECT_TRUE(pvl.IsModified());
    // The kind occupies the two lowest flag bits, so the mask 3 is needed to compare it; the other
    // bits belong to something else and must survive, as the 0x40 above does.
    EXPECT_EQ(pvl.Meshes()[1].header.nFlags & 3, 1);
    EXPECT_EQ(level->oct.Header().I32(W8OctHeaderLayout::kPlainMeshCount), plain - 1);
    // A texture in the third slot makes the other transparent kind.
    pvl.Materials()[1].SetText(W8MaterialLayout::kTextures, "");
    // The slot number counts from 0, so 2 is the third slot. The first slot was emptied just
    // before, which leaves the decal as the texture that decides the kind.
    pvl.Materials()[1].SetText(W8MaterialLayout::kTextures, 2, "decal.tga");
    EXPECT_EQ(pvl.GetMaterialKind(1), 2);
}

// Produces the bytes in the form SetTerrainMeshFromBlock reads, so the test below can damage them
// at known offsets.
std::vector<std::uint8_t> BlockWithDescriptor(W8LevelMesh mesh) {
    vl::ByteWriter w;
    EXPECT_TRUE(mesh.WriteWithDescriptor(w));
    return w.Take();
}

TEST(W8LevelPVLTerrain, SavedBlocksAreCheckedBeforeTheyReplaceAMesh) {
    auto level = ChainLevel();
    W8LevelMesh bigger;
    {
        // The inner scope ends the life of the other level; bigger is a copy and stays valid. A
        // grid of 2 by 2 squares has 8 faces, against 2 in the tile it will replace, so a
        // successful exchange shows in the face count.
        auto other = MakeLevel({fixtures::GridSpec(2, 2, 250)}, 1);
        bigger = other->pvl.Meshes()[0];
    }
    const std::vector<std::uint8_t> good = BlockWithDescriptor(bigger);
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    // The three damaged forms reach different checks: one byte too many, seven too few, and a
    // block of the right length with a bad index inside.
    const std::vector<std::uint8_t> cut(good.begin(), good.end() - 7);
    std::vector<std::uint8_t> badFace = good;
    // Face vertex triples follow the header, positions, TCs and face TC triples.
    const std::size_t faceVertices = 28 + 12 * std::size_t(bigger.VertexCount()) +
                                     8 * std::size_t(bigger.TexCoordCount()) +
                                     12 * std::size_t(bigger.FaceCount());
    // Overwrites one byte of the first corner index with 238, which puts the index outside the few
    // vertices of this grid. The length stays right, so only a check of the indices themselves can
    // find it.
    badFace[faceVertices] = 0xEE;
    std::vector<std::wstring> messages;
    // The handler captures messages by reference, so it must be replaced again before that vector
    // is destroyed. Between here and the restoring call there are only EXPECT checks; an ASSERT
    // there would return early and leave a handler that refers to a dead local.
    auto previous = vl::SetMessageBoxHandler([&](const std::wstring& text, const std::wstring&, unsigned) {
        messages.push_back(text);
        return vl::kIdOk;
    });
    const Snapshot before(*level);
    // Each damaged block comes back refused with its reason; nothing is shown.
    for (const std::vector<std::uint8_t>* block :
         std::vector<const std::vector<std::uint8_t>*>{&longer, &cut, &badFace}) {
        std::wstring error;
        EXPECT_FALSE(level->pvl.SetTerrainMeshFromBlock(3, *block, level->oct, error));
        EXPECT_NE(error.find(L"The saved state of Terrain Mesh 3 cannot be restored: "), std::wstring::npos)
            << error;
        before.ExpectSame(*level);
    }
    std::wstring error;
    // The block is sound here and the mesh number is not: ChainLevel has meshes 0 to 9.
    EXPECT_FALSE(level->pvl.SetTerrainMeshFromBlock(10, good, level->oct, error));
    EXPECT_TRUE(messages.empty());
    vl::SetMessageBoxHandler(std::move(previous));
    // A sound block replaces the contents; the mesh keeps its place in its chain.
    ASSERT_TRUE(level->pvl.SetTerrainMeshFromBlock(3, good, level->oct, error));
    EXPECT_EQ(level->pvl.Meshes()[3].FaceCount(), 8);
    EXPECT_EQ(Chains(level->pvl), "0>3>9 1>2>5>8 4 6 7");
    ExpectInStep(*level);
}

// ---- editing commands ----

TEST(W8LevelPVLTerrainEdits, SplittingByTheMedianAddsOneFacePerLargeFace) {
    // Sides of 2 and diagonals of 2.83 edit units.
    const struct {
        // A grid side of 1000 stored units is 2 edit units, and the diagonal is 2 * 1.414 = 2.828.
        // At a limit of 2 or 2.83 each of the ten faces is cut once, giving 20 faces; the second
        // limit lies just above the exact diagonal and still counts as reached. At 3.5 no edge is
        // long enough.
        float limit;
        std::int32_t added;
    } cases[] = {{2.0f, 10}, {2.83f, 10}, {3.5f, 0}};
    for (const auto& c : cases) {
        auto level = MakeLevel({fixtures::GridSpec(1, 5, 1000.0f)}, 1);
        ASSERT_EQ(level->pvl.Meshes()[0].FaceCount(), 10);
        // An empty list means the whole mesh for this command. The commands in the next test
        // differ: for them an empty list means no faces.
        std::vector<std::int32_t> all;
        EXPECT_EQ(level->pvl.SplitTerrainFaces(0, all, c.limit, 2, level->oct), c.added);
        EXPECT_EQ(level->pvl.Meshes()[0].FaceCount(), 10 + c.added);
        // A split that adds no face must leave the modified flag alone, so a limit that finds
        // nothing does not make the file look edited.
        EXPECT_EQ(level->pvl.IsModified(), c.added > 0);
        ExpectInStep(*level);
    }
}

TEST(W8LevelPVLTerrainEdits, FaceListCommands) {
    auto level = MakeLevel({fixtures::GridSpec(1, 2, 500.0f), Tile(2000, 0)}, 2);
    CW8LevelPVL& pvl = level->pvl;
    // Gives the four faces textures 10 to 13, so the texture of the survivor tells which face was
    // kept and the reported set tells which were removed.
    for (std::int32_t f = 0; f < 4; ++f)
        pvl.Meshes()[0].faceTextures[std::size_t(f)] = 10 + f;
    // Empty lists change nothing.
    std::set<std::int32_t> materials;
    EXPECT_FALSE(pvl.SetFacesTexture(0, {}, 3, &materials));
    EXPECT_FALSE(pvl.SetFacesMaterial(0, {}, 2, &materials, level->oct));
    EXPECT_FALSE(pvl.DeleteTerrainFaces(0, {}, &materials, level->oct));
    EXPECT_FALSE(pvl.FlipTerrainFaces(0, {}));
    EXPECT_FALSE(pvl.IsModified());
    EXPECT_TRUE(materials.empty());
    // Naming every face keeps the one named last.
    ASSERT_TRUE(pvl.DeleteTerrainFaces(0, {3, 0, 2, 1}, &materials, level->oct));
    // A mesh may not lose its last face. With the list 3, 0, 2, 1 face 1 stays because it is named
    // last, which is why texture 11 remains and 10, 12 and 13 are reported.
    ASSERT_EQ(pvl.Meshes()[0].FaceCount(), 1);
    EXPECT_EQ(pvl.Meshes()[0].faceTextures[0], 11);
    EXPECT_EQ(materials, (std::set<std::int32_t>{10, 12, 13}));
    ExpectInStep(*level);
    // Textures and materials report what they replace and what they set.
    materials.clear();
    // The level has three materials, so 2 is the highest number accepted. A refused call must also
    // leave the caller's set empty, as the check after the next call shows.
    EXPECT_FALSE(pvl.SetFacesTexture(1, {0, 1}, 6, &materials)); // beyond the material table
    EXPECT_FALSE(pvl.SetFacesMaterial(1, {0}, -1, &materials, level->oct));
    EXPECT_TRUE(materials.empty());
    ASSERT_TRUE(pvl.SetFacesTexture(1, {0, 1}, 2, &materials));
    // Both faces had texture 1 and now have 2; the set holds the old and the new number, so a
    // caller can refresh the users of either.
    EXPECT_EQ(materials, (std::set<std::int32_t>{1, 2}));
    materials.clear();
    ASSERT_TRUE(pvl.SetFacesMaterial(1, {0}, 2, &materials, level->oct));
    // Only face 0 was named, yet the material in the mesh header changes, which is the one setting
    // the mesh holds for its faces.
    EXPECT_EQ(pvl.Meshes()[1].header.nMaterial, 2);
    EXPECT_EQ(materials, (std::set<std::int32_t>{1, 2}));
    // Flipping exchanges the first and third corners.
    const IndexTriple was = pvl.Meshes()[1].faceVertices[0];
    ASSERT_TRUE(pvl.FlipTerrainFaces(1, {0}));
    // Exchanging two corners reverses the order in which they run and so turns the face to the
    // other side. The middle corner stays where it was.
    EXPECT_EQ(pvl.Meshes()[1].faceVertices[0], (IndexTriple{was[2], was[1], was[0]}));
    ExpectInStep(*level);
}

TEST(W8LevelPVLTerrainEdits, AFaceOfNewCornersStartsAtVertexZero) {
    auto level = MakeLevel({Tile(700, 0, 1, 1, 500, 40)}, 1);
    CW8LevelPVL& pvl = level->pvl;
    // A copy is needed here, because the call below changes this very mesh and the counts and base
    // position are compared afterwards.
    const W8LevelMesh before = pvl.Meshes()[0];
    const std::int32_t meshes[3] = {0, 0, 0}, faces[3] = {0, 0, 0};
    // A vertex number of -1 asks for a new corner instead of naming an existing one. With three of
    // them the command has to make up the triangle itself.
    std::int32_t vertices[3] = {-1, -1, -1};
    ASSERT_TRUE(pvl.AddTerrainFace(0, meshes, faces, vertices, level->oct));
    const W8LevelMesh& after = pvl.Meshes()[0];
    ASSERT_EQ(after.FaceCount(), before.FaceCount() + 1);
    const vl::Vec3 base = before.positions[0];
    // Vertex 0 lies at (700, 40, 0). The face uses it as first corner and gets two new ones 500
    // stored units, or one edit unit, away: (200, 40, 0) and (700, -460, 0).
    const IndexTriple corners = after.faceVertices.back();
    EXPECT_EQ(corners[0], 0);
    EXPECT_EQ(after.positions[std::size_t(corners[1])], (vl::Vec3{base.x - 500, base.y, base.z}));
    EXPECT_EQ(after.positions[std::size_t(corners[2])], (vl::Vec3{base.x, base.y - 500, base.z}));
    EXPECT_EQ(after.TexCoordCount(), before.TexCoordCount() + 3);
    EXPECT_EQ(after.faceTextures.back(), 1);
    ExpectInStep(*level);
}

TEST(W8LevelPVLTerrainEdits, AdjoinMovesTheFirstMeshAgainstTheSecond) {
    // The tiles span x from 0 to 500 and from 503 to 1003. Method 4 scales: the pair 0-1 of the
    // first tile is 500 long and the pair 0-3 of the second 500 * 1.41421 = 707.1. Scaling by
    // 1.41421 about the centre at 250 moves vertex 0 to 250 - 250 * 1.41421 = -103.55 in x and z.
    // Method 5 puts vertex 0 on vertex 3 of the other tile, which is at (503 + 500, 0, 500).
    const struct {
        int method;
        std::int32_t vA, vA2, vB, vB2;
        vl::Vec3 movedVertex0; // where vertex 0 of mesh 0 ends
    } cases[] = {
        {0, -1, -1, -1, -1, {3, 0, 0}},           // the nearest used pair is 3 units apart along x
        {1, 0, -1, 0, -1, {503, 0, 0}},           // vertex 0 onto vertex 0 of the other mesh
        {5, 0, -1, 3, -1, {1003, 0, 500}},        // only the vertex moves
        {4, 0, 1, 0, 3, {-103.55f, 0, -103.55f}}, // the pair's length becomes the diagonal's, about the
                                                  // centre
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        auto level = MakeLevel({Tile(0, 0), Tile(503, 0)}, 2);
        CW8LevelPVL& pvl = level->pvl;
        ASSERT_TRUE(
            pvl.AdjoinTerrainMesh(c.method, 0, c.vA, c.vA2, -1, 1, c.vB, c.vB2, -1, 0.01f, level->oct));
        EXPECT_TRUE(pvl.IsModified());
        const vl::Vec3 p = pvl.Meshes()[0].positions[0];
        EXPECT_NEAR(p.x, c.movedVertex0.x, 0.5f);
        EXPECT_NEAR(p.y, c.movedVertex0.y, 0.5f);
        EXPECT_NEAR(p.z, c.movedVertex0.z, 0.5f);
        ExpectInStep(*level);
    }
    auto level = MakeLevel({Tile(0, 0), Tile(503, 0)}, 2);
    const Snapshot before(*level);
    // Vertex 99 does not exist in a tile, and 8 is not a method the command knows. Both calls must
    // return before anything is moved.
    EXPECT_FALSE(level->pvl.AdjoinTerrainMesh(1, 0, 99, -1, -1, 1, 0, -1, -1, 0, level->oct));
    EXPECT_FALSE(level->pvl.AdjoinTerrainMesh(8, 0, 0, -1, -1, 1, 0, -1, -1, 0, level->oct));
    before.ExpectSame(*level);
}

TEST(W8LevelPVLTerrainEdits, MergingTakesTheSourceChainAlong) {
    auto level = ChainLevel();
    CW8LevelPVL& pvl = level->pvl;
    // Summed before the merge, since afterwards mesh 3 already holds the faces of both.
    const std::int32_t faces = pvl.Meshes()[3].FaceCount() + pvl.Meshes()[5].FaceCount();
    std::set<std::int32_t> changed;
    ASSERT_TRUE(pvl.MergeTerrainMeshInto(3, 5, level->oct, &changed));
    // Mesh 8 followed the source 5 and moves with it into the chain of mesh 3, where it is sorted
    // between 3 and 9. Mesh 5 itself keeps its number and its place behind 2, so the list still
    // has ten meshes and no other index shifts.
    EXPECT_EQ(Chains(pvl), "0>3>8>9 1>2>5 4 6 7");
    EXPECT_EQ(pvl.Meshes()[3].FaceCount(), faces);
    EXPECT_EQ(pvl.GetMeshCount(), 10);
    ExpectInStep(*level);
}

TEST(W8LevelPVLTerrainEdits, GeometryMaterialsMapOntoEqualLevelMaterials) {
    // Eight materials, numbers 0 to 7, so the first one added by the conversion gets number 8.
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i)
        names.push_back("m" + std::to_string(i));
    auto level = MakeLevel({Tile(0, 0)}, 1, names);
    CW8LevelPVL& pvl = level->pvl;
    W8Model model;
    model.nVertexCount = 3;
    model.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    model.materials.resize(3);
    // Model material 1 equals level material 3 except for its texture, so no equal one is found
    // and it is added as number 8, although no face uses it. Model material 2 is an exact copy of
    // level material 7 and is mapped to 7 without an addition.
    model.materials[1] = pvl.Materials()[3];
    model.materials[1].SetText(W8MaterialLayout::kTextures, "fresh.tga");
    model.materials[2] = pvl.Materials()[7];
    W8MeshFace face;
    face.v = {0, 1, 2};
    face.material = 2;
    model.faces = {face};
    W8LevelMesh out;
    std::vector<std::int32_t> added;
    ASSERT_TRUE(pvl.BuildTerrainMeshFromGeometry(out, model, 0, true, &added, nullptr));
    EXPECT_EQ(added, (std::vector<std::int32_t>{8}));
    EXPECT_EQ(pvl.Materials().size(), 9u);
    ASSERT_EQ(out.FaceCount(), 1);
    EXPECT_EQ(out.GetFaceMaterial(0), 7);
    ASSERT_EQ(out.positions.size(), 3u);
    // The model is in edit units: a coordinate of 1 becomes 500 in the terrain mesh.
    EXPECT_NEAR(out.positions[1].x, 500, 0.01f); // in stored units
    // A frame the model does not have is refused.
    EXPECT_FALSE(pvl.BuildTerrainMeshFromGeometry(out, model, 1, true, nullptr, nullptr));
}

TEST(W8LevelPVLTerrainEdits, TransformsRefuseMeshesOutsideTheList) {
    auto level = MakeLevel({Tile(0, 0)}, 1);
    CW8LevelPVL& pvl = level->pvl;
    // The refusals cover a mesh number past the end, a mirror mode out of range and a negative
    // mesh number. They must not set the modified flag either.
    EXPECT_FALSE(pvl.MoveTerrainMesh(1, {1, 0, 0}));
    EXPECT_FALSE(pvl.MirrorTerrainMesh(0, 4));
    EXPECT_FALSE(pvl.SetMeshScale(-1, {1, 1, 1}));
    EXPECT_FALSE(pvl.IsModified());
    ASSERT_TRUE(pvl.MoveTerrainMesh(0, {10, 0, 0}));
    // The distance is taken in stored units: 10 moves the vertex from 0 to 10 and not to 5000.
    EXPECT_NEAR(pvl.Meshes()[0].positions[0].x, 10, 0.01f);
    ASSERT_TRUE(pvl.MirrorTerrainMesh(0, 1));
    EXPECT_TRUE(pvl.IsModified());
}

// ---- recombination ----

// What the terrain shows: the area of faces by texture and material (or by texture alone: splitting a face
// whose corners have different materials moves the material of the first corner).
std::map<std::pair<std::int32_t, std::int32_t>, double> AreaByLook(const CW8LevelPVL& pvl,
                                                                   bool materials = true) {
    // With materials set to false the second part of the key is always -1, so areas of one texture
    // add up whatever their material is. Areas are summed as double to keep rounding small over
    // many faces.
    std::map<std::pair<std::int32_t, std::int32_t>, double> out;
    for (const W8LevelMesh& mesh : pvl.Meshes())
        for (std::int32_t f = 0; f < mesh.FaceCount(); ++f)
            out[{mesh.faceTextures[std::size_t(f)], materials ? mesh.GetFaceMaterial(f) : -1}] +=
                mesh.GetFaceArea(f);
    return out;
}

std::int64_t FaceCount(const CW8LevelPVL& pvl) {
    std::int64_t n = 0;
    for (const W8LevelMesh& mesh : pvl.Meshes())
        n += mesh.FaceCount();
    return n;
}

// A small location: a floor of two touching parts, a patch of another texture, a glass wall, a mesh with
// materials per vertex and a chain.
std::unique_ptr<Level> FixtureLocation() {
    // Four squares of 500 make a floor from 0 to 2000, and the second part starts at x = 2000, so
    // the two share an edge line but no vertices in a common mesh.
    MeshBlockSpec floorA = fixtures::GridSpec(4, 4, 500.0f);
    floorA.material = 1;
    MeshBlockSpec floorB = Tile(2000, 0, 1, 1, 1000);
    MeshBlockSpec patch = Tile(0, 2000, 1, 2, 1000);
    MeshBlockSpec wall = Tile(0, 0, 2, 1, 800);
    for (auto& p : wall.positions)
        std::swap(p[1], p[2]);
    MeshBlockSpec mixed = fixtures::GridSpec(2, 2, 400.0f);
    for (auto& p : mixed.positions) {
        p[0] += 3000;
        p[1] += 200;
    }
    // A material of -1 in the header means that materials are stored per vertex. The first four
    // vertices get 2 and the others 1, so some faces have corners of both materials.
    mixed.material = -1;
    for (std::size_t v = 0; v < mixed.positions.size(); ++v)
        mixed.vertexMaterials.push_back(v < 4 ? 2 : 1);
    mixed.faceTextures.assign(mixed.faceVertices.size(), 1);
    // The mixed mesh is number 4 while the level has four roots, 0 to 3. It is therefore a linked
    // mesh and hangs behind the floor.
    floorA.child = 4;
    mixed.parent = 0;
    auto level = MakeLevel({floorA, floorB, patch, wall, mixed}, 4);
    // Set after MakeLevel has built and opened both files, so kind bits made there date from
    // before this alpha value. ExpectSoundTerrain compares the bits with the kind worked out from
    // the materials as they are now.
    level->pvl.Materials()[2].SetFloat(W8MaterialLayout::kAlpha, 0.5f);
    return level;
}

void ExpectSoundTerrain(const Level& level) {
    const CW8LevelPVL& pvl = level.pvl;
    ExpectInStep(level);
    EXPECT_EQ(level.oct.FindSubmeshFault(), L"");
    const std::int32_t roots = pvl.GetRootMeshCount();
    // Holds for a level that has been put back together; the loop relies on roots when it tells
    // the two groups apart.
    ASSERT_GE(roots, 1);
    for (std::int32_t i = 0; i < pvl.GetMeshCount(); ++i) {
        const W8LevelMesh& mesh = pvl.Meshes()[std::size_t(i)];
        // Chains start at roots and rise.
        EXPECT_LT(pvl.FollowChainToRoot(i), roots) << "mesh " << i;
        if (mesh.header.nChildMesh >= 0) {
            // Links that lead only to higher numbers cannot form a ring, so walking a chain always
            // ends.
            EXPECT_GT(mesh.header.nChildMesh, i);
        }
        EXPECT_EQ(mesh.header.nFlags & 3, pvl.GetMeshMaterialKind(mesh));
        // Opaque meshes first among the roots and among the linked meshes.
        if (i > 0 && i != roots && (mesh.header.nFlags & 3) == 0) {
            // A mesh of kind 0 must not follow one of another kind within its group. Kinds 0, 0, 1
            // pass and 0, 1, 0 fail at the third. The first mesh of each group has no predecessor
            // to compare with, which is why index 0 and the root count are left out.
            EXPECT_EQ(pvl.Meshes()[std::size_t(i) - 1].header.nFlags & 3, 0) << "mesh " << i;
        }
    }
}

TEST(W8LevelPVLRecombine, EveryRunKeepsEveryFaceWithItsLook) {
    // Mode 0 regroups by material, mode 1 recombines octree-wise, and mode 2 rebuilds the octree.
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        auto level = FixtureLocation();
        CW8LevelPVL& pvl = level->pvl;
        // Both values must be taken before the run. Mode 1 may split faces with mixed corners, so
        // there the areas are compared by texture alone.
        const auto look = AreaByLook(pvl, mode != 1);
        const std::int64_t faces = FaceCount(pvl);
        std::vector<std::wstring> lines;
        W8ProgressCallbacks progress;
        progress.addLine = [&](const std::wstring& text, int) { lines.push_back(text); };
        if (mode == 2) {
            pvl.RebuildTerrainOctree(level->oct, &progress);
        } else {
            ASSERT_TRUE(pvl.RecombineTerrainMeshes(level->oct, mode == 1, &progress));
        }
        const auto after = AreaByLook(pvl, mode != 1);
        // Equal sizes plus a successful at() for each old key mean that no look was lost and none
        // was added; at() throws if a key is missing. The tolerance is relative to the area, so
        // small patches are checked as strictly as large ones.
        ASSERT_EQ(after.size(), look.size());
        for (const auto& [key, area] : look)
            EXPECT_NEAR(after.at(key), area, area * 1e-4) << key.first << "/" << key.second;
        if (mode != 1) {
            EXPECT_EQ(FaceCount(pvl), faces); // only the octree-wise run splits faces
        }
        ExpectSoundTerrain(*level);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), L"Saving Terrain Meshes...");
        if (mode == 0) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), L"Recombining 5 Terrain Meshes (0% complete)..."),
                      lines.end());
            // Regions hold one texture and one material; the two floor parts touch and join.
            for (const W8LevelMesh& mesh : pvl.Meshes()) {
                std::set<std::pair<std::int32_t, std::int32_t>> looks;
                for (std::int32_t f = 0; f < mesh.FaceCount(); ++f)
                    looks.insert({mesh.faceTextures[std::size_t(f)], mesh.GetFaceMaterial(f)});
                EXPECT_EQ(looks.size(), 1u);
            }
            // The floor's two parts touch along x = 2000 and end in one mesh.
            std::set<const W8LevelMesh*> floors;
            for (const W8LevelMesh& mesh : pvl.Meshes())
                for (std::int32_t f = 0; f < mesh.FaceCount(); ++f) {
                    vl::Vec3 c[3];
                    mesh.GetFaceCorners(f, c, false);
                    // Picks out the floor faces: the mixed mesh lies 200 higher, the patch has
                    // texture 2 and the glass wall has material 2. The set holds addresses of
                    // meshes in the list, which does not change during the loop.
                    if (c[0].y == 0 && c[1].y == 0 && c[2].y == 0 && mesh.faceTextures[std::size_t(f)] == 1 &&
                        mesh.GetFaceMaterial(f) == 1)
                        floors.insert(&mesh);
                }
            EXPECT_EQ(floors.size(), 1u);
        }
        if (mode == 1) {
            // No mesh mixes material kinds or depth-5 nodes.
            const std::vector<W8Box> nodes = level->oct.GetNodeBoxesAtDepth(5);
            for (const W8LevelMesh& mesh : pvl.Meshes()) {
                std::set<std::int32_t> kinds;
                std::set<std::size_t> owners;
                for (std::int32_t f = 0; f < mesh.FaceCount(); ++f) {
                    kinds.insert(pvl.GetMaterialKind(mesh.GetFaceMaterial(f)));
                    vl::Vec3 c[3];
                    mesh.GetFaceCorners(f, c, false);
                    for (std::size_t s = 0; s < nodes.size(); ++s)
                        if (nodes[s].ContainsPointStrict((c[0] + c[1] + c[2]) / 3.0f))
                            owners.insert(s);
                }
                EXPECT_EQ(kinds.size(), 1u);
                // A face counts for a node by its centre. A centre that no box claims adds no
                // owner, so a mesh may have none, but two would mean that it crosses nodes.
                EXPECT_LE(owners.size(), 1u);
            }
        }
    }
}

TEST(W8LevelPVLRecombine, RegionsGrowThroughCornersWithinHalfAUnit) {
    const struct {
        float gap;
        std::size_t regions;
    } cases[] = {{0.0f, 1}, {0.4f, 1}, {0.6f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        // Two triangles of one look that meet at one corner only, and one of another material there.
        MeshBlockSpec a = fixtures::TriangleSpec(), b = fixtures::TriangleSpec(),
                      other = fixtures::TriangleSpec();
        // Negating x and z turns the triangle half way round about the y axis, so it meets the
        // first at one corner and keeps its facing. The gap then shifts it away along x: 0.4 still
        // joins, 0.6 does not.
        for (auto& p : b.positions) {
            p[0] = -p[0] - c.gap;
            p[2] = -p[2];
        }
        // This triangle touches the same corner but has another material, so it must stay a region
        // of its own. It also stands between the other two in the list, so the joining cannot
        // depend on neighbouring entries.
        other.material = 2;
        auto level = MakeLevel({a, other, b}, 3);
        std::vector<W8TerrainMeshEntry> work, result;
        const std::int64_t total = level->pvl.TakeOutTerrainMeshes(work, level->oct, nullptr);
        EXPECT_EQ(total, 3);
        level->pvl.GroupByMaterial(work, total, result, nullptr);
        EXPECT_TRUE(work.empty());
        // The extra one is the region of the other material. When the two equal triangles join,
        // the first region has two faces.
        ASSERT_EQ(result.size(), c.regions + 1);
        EXPECT_EQ(result[0].mesh.FaceCount(), c.regions == 1 ? 2 : 1);
    }
}

TEST(W8LevelPVLRecombine, TheSpatialHashGrowsTheSameRegionsAsThePasses) {
    // Scattered triangles of three textures and two materials, many touching at corners.
    std::mt19937 random(11);
    // Corners fall on a grid of ten by ten points 100 apart, and each triangle has legs of 100.
    // Many corners therefore coincide exactly. The generator has a fixed seed, so a run can be
    // repeated.
    std::uniform_int_distribution<int> cell(0, 9), look(0, 2);
    std::vector<MeshBlockSpec> meshes;
    for (int m = 0; m < 6; ++m) {
        MeshBlockSpec mesh;
        // Meshes 2 and 5 carry materials per vertex; the others have 1 or 2 for the whole mesh, in
        // turn by their number.
        mesh.material = m % 3 == 2 ? -1 : 1 + m % 2;
        for (int f = 0; f < 30; ++f) {
            const float x = float(cell(random)) * 100, z = float(cell(random)) * 100;
            const auto v = std::int32_t(mesh.positions.size());
            mesh.positions.push_back({x, 0, z});
            mesh.positions.push_back({x + 100, 0, z});
            mesh.positions.push_back({x, 0, z + 100});
            mesh.texCoords.insert(mesh.texCoords.end(), {{0, 0}, {1, 0}, {0, 1}});
            mesh.faceVertices.push_back({v, v + 1, v + 2});
            mesh.faceTexCoords.push_back({v, v + 1, v + 2});
            mesh.faceTextures.push_back(1 + look(random));
            // k / 2 is 0, 0, 1 for the three corners, so the third always differs from the first
            // two: 1, 1, 2 for an even face and 2, 2, 1 for an odd one.
            if (mesh.material < 0)
                for (int k = 0; k < 3; ++k)
                    mesh.vertexMaterials.push_back(1 + (f + k / 2) % 2);
        }
        meshes.push_back(mesh);
    }
    auto level = MakeLevel(meshes, 6);
    std::vector<W8TerrainMeshEntry> work;
    const std::int64_t total = level->pvl.TakeOutTerrainMeshes(work, level->oct, nullptr);
    // The second copy has to be made before the first call, because GroupByMaterial empties the
    // list it is given.
    std::vector<W8TerrainMeshEntry> workDirect = work, indexed, direct;
    level->pvl.GroupByMaterial(work, total, indexed, nullptr, true);
    level->pvl.GroupByMaterial(workDirect, total, direct, nullptr, false);
    ASSERT_EQ(indexed.size(), direct.size());
    EXPECT_GT(indexed.size(), 3u);
    for (std::size_t i = 0; i < indexed.size(); ++i) {
        // Compares the regions position by position and byte by byte, so both ways must agree on
        // the order of regions and of their faces, not merely on the grouping.
        EXPECT_EQ(indexed[i].mesh.GetBlock(), direct[i].mesh.GetBlock()) << "region " << i;
        EXPECT_EQ(indexed[i].box.min, direct[i].box.min);
        EXPECT_EQ(indexed[i].box.max, direct[i].box.max);
    }
}

TEST(W8LevelPVLRecombine, OversizedMeshesAreCutAndSortedByKindAndSize) {
    // The grid is 4 * 15000 = 60000 stored units wide, or 120 edit units, and exceeds the limit of
    // 100. The tile of 40000 is 80 edit units wide and fits.
    auto level = MakeLevel({fixtures::GridSpec(4, 4, 15000.0f), Tile(0, 0, 2, 1, 40000)}, 2);
    std::vector<W8TerrainMeshEntry> entries;
    for (const W8LevelMesh& mesh : level->pvl.Meshes()) {
        W8Box box;
        mesh.GetBounds(box, true);
        entries.push_back({mesh, box});
    }
    // Marks the tile as transparent by hand, so that sorting has to place it behind the pieces of
    // the grid, whatever their size.
    entries[1].mesh.header.nFlags = 1;
    CW8LevelPVL::SplitOversizedTerrainMeshes(entries, nullptr);
    std::int32_t faces = 0;
    for (const auto& e : entries) {
        const vl::Vec3 size = e.box.GetSize();
        EXPECT_LE(std::max({size.x, size.y, size.z}), 100.0f + 1e-3f);
        faces += e.mesh.FaceCount();
    }
    // The cut distributes whole faces: the 32 of the grid and the 2 of the tile are still there,
    // none split or lost.
    EXPECT_EQ(faces, 32 + 2);
    EXPECT_GT(entries.size(), 2u);
    CW8LevelPVL::SortTerrainMeshes(entries);
    EXPECT_EQ(entries.back().mesh.header.nFlags & 3, 1);
    // Leaves out the last entry, which is the transparent tile; volumes fall only within one kind.
    for (std::size_t i = 1; i + 1 < entries.size(); ++i)
        EXPECT_GE(entries[i - 1].box.GetVolume(), entries[i].box.GetVolume());
}

// Regrouped by material, separate triangles make one mesh each: one more than the OCT's 16-bit records
// hold. The command is refused whole rather than leaving a triangle out.
TEST(W8LevelPVLRecombine, MoreMeshesThanTheOctHoldsAreRefusedWithBothFilesAsTheyWere) {
    // Of many materials, so that few pairs of them are tried for joining.
    std::vector<std::string> materials = {"base"};
    for (int m = 1; m <= 16; ++m)
        materials.push_back("m" + std::to_string(m));
    // The triangles start together in a single mesh, so building the level stays within the limit.
    // Only regrouping would turn them into one mesh too many.
    auto level =
        MakeLevel({fixtures::LooseTrianglesSpec(CW8LevelOCT::kMaxTerrainMeshes + 1, 16)}, 1, materials);
    const Snapshot before(*level);
    // The counter is compared as a difference, so the test does not depend on refusals counted
    // earlier.
    const std::int64_t refused = level->oct.MeshesRefused();
    EXPECT_FALSE(level->pvl.RecombineTerrainMeshes(level->oct, false, nullptr));
    before.ExpectSame(*level);
    EXPECT_EQ(level->oct.MeshesRefused(), refused + 1);
}

// Two overlapping tiles of different materials are both roots and share octree nodes, which get mesh
// parts. With a node numbered at the top of the 16-bit part numbers, the parts cannot be numbered: the
// insertion is refused rather than leaving the roots without them.
TEST(W8LevelPVLRecombine, MeshPartsPastTheOctsPartNumbersAreRefused) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "part numbers used up" : "part numbers free");
        // The tiles are 1000 wide and shifted by 500 in x and z, so they overlap in a square of
        // 500 by 500.
        auto level = MakeLevel({Tile(0, 0, 1, 1, 1000), Tile(500, 500, 2, 1, 1000)}, 2);
        std::vector<W8TerrainMeshEntry> work;
        level->pvl.TakeOutTerrainMeshes(work, level->oct, nullptr);
        if (full) {
            // The part number of the last node, the first field of the 36-byte nodes after the 249-byte
            // header.
            std::vector<std::uint8_t> bytes = level->oct.BuildFileBytes();
            const std::int16_t top = CW8LevelOCT::kMax16;
            // The last node starts at 249 + (count - 1) * 36; with 9 nodes that would be 537.
            // These offsets are odd, so the value is copied with memcpy and not through a pointer
            // to a 16-bit type.
            std::memcpy(bytes.data() + 249 + std::size_t(level->oct.Tree().NodeCount() - 1) * 36, &top, 2);
            ASSERT_TRUE(level->oct.Open(bytes));
        }
        // Read after the OCT may have been opened again, so the difference below covers the
        // insertion alone.
        const std::int64_t refused = level->oct.MeshPartsRefused();
        EXPECT_EQ(level->pvl.InsertTerrainMeshes(work, level->oct, nullptr), !full);
        EXPECT_EQ(level->oct.MeshPartsRefused(), refused + (full ? 1 : 0));
        if (!full) {
            EXPECT_GT(level->oct.GetMeshParts().size(), 1u) << "the shared nodes have parts";
            ExpectSoundTerrain(*level);
        }
    }
}

// Entries without a block hold nothing to put back: wherever they stand in the list, the meshes and the
// OCT come out as from the list without them.
TEST(W8LevelPVLRecombine, EntriesWithoutABlockAreLeftOutAndChangeNothing) {
    // Indexed by the bool of the loop: 0 holds the files made without empty entries, 1 those made
    // with them.
    std::vector<std::vector<std::uint8_t>> files[2];
    for (const bool empties : {false, true}) {
        SCOPED_TRACE(empties ? "with empty entries" : "without");
        auto level = FixtureLocation();
        std::vector<W8TerrainMeshEntry> work;
        level->pvl.TakeOutTerrainMeshes(work, level->oct, nullptr);
        if (empties) {
            work.insert(work.begin(), W8TerrainMeshEntry{});
            // Position 3 counts the empty entry just put in front. Five entries a to e become:
            // empty, a, b, empty, c, d, e, and the next line adds one at the end. This covers the
            // start, the middle and the end of the list.
            work.insert(work.begin() + 3, W8TerrainMeshEntry{});
            work.emplace_back();
        }
        const std::int64_t refused = level->oct.MeshesRefused();
        EXPECT_TRUE(level->pvl.InsertTerrainMeshes(work, level->oct, nullptr));
        EXPECT_EQ(level->pvl.GetMeshCount(), 5);
        // An empty entry is skipped and must not be counted as a mesh the OCT refused.
        EXPECT_EQ(level->oct.MeshesRefused(), refused);
        ExpectSoundTerrain(*level);
        files[empties] = {level->pvl.BuildFileBytes(), level->oct.BuildFileBytes()};
    }
    EXPECT_TRUE(files[0] == files[1]);
}

TEST(W8LevelPVLRecombine, RedundantVerticesAreWeldedAndDropped) {
    MeshBlockSpec m = Tile(0, 0);
    // A copy of vertex 0 that face 1 uses instead, and a vertex no face uses.
    m.positions.push_back(m.positions[0]);
    m.positions.push_back({9, 9, 9});
    // The loops run by reference so that the indices can be changed in place, and comparing
    // addresses leaves the first face out. Vertices 0 to 3 belong to the tile, 4 is the copy and 5
    // the unused one.
    for (auto& f : m.faceVertices)
        for (auto& v : f)
            if (v == 0 && &f != &m.faceVertices[0])
                v = 4;
    auto level = MakeLevel({m}, 1);
    const std::int32_t before = level->pvl.Meshes()[0].VertexCount();
    // The return value is the number of vertices removed. Of the six, the copy is welded to vertex
    // 0 and the unused one dropped, so two go and four stay.
    EXPECT_EQ(level->pvl.DeleteRedundantVertices(), before - 4);
    EXPECT_EQ(level->pvl.Meshes()[0].VertexCount(), 4);
    EXPECT_TRUE(level->pvl.IsModified());
}

} // namespace
