/*
 * Exercises the octree data of a level: the node tree, the lists kept per leaf, the sets of
 * entities per mesh, packed bit sets with their Huffman codec, and path conditions. The tests edit
 * small objects in memory, or load them from bytes through a cursor, and compare the resulting
 * state or written bytes with values worked out by hand. Much of it concerns numbering: an
 * insertion or removal shifts the numbers behind it, and references to them have to follow.
 * Several stored lists reserve zero for "none" or for the end of a list.
 */
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/MsvcRand.h"
#include "tests/fixtures/W8OctFixtures.h"
#include "w8/levels/W8OctEntityIndex.h"
#include "w8/levels/W8OctHuffmanCodec.h"
#include "w8/levels/W8OctLeafStore.h"
#include "w8/levels/W8OctPackedBits.h"
#include "w8/levels/W8OctPathConditions.h"
#include "w8/levels/W8OctTree.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sets only the upper corner; the lower one keeps its default, which the cell checks below take to
// be the origin.
W8Box Cube(float size) {
    W8Box box;
    box.max = {size, size, size};
    return box;
}

// Halving 64 six times gives cells of one unit, so a coordinate such as 40.5 lies in the middle of
// the cell from 40 to 41.
W8OctTree EmptyTree() {
    W8OctTree tree;
    tree.Reset(Cube(64)); // one cell per unit
    return tree;
}

// ---- octree ----

TEST(W8OctTree, FirstLeafInTheLowestCornerBuildsOneBranch) {
    W8OctTree tree; // never read: Reset makes the placeholder and the root itself
    tree.Reset(Cube(64));
    EXPECT_EQ(tree.InsertLeaf({0.5f, 0.5f, 0.5f}), 1);
    // Index 0 is the placeholder and index 1 the root. The boxes of nodes 1 to 6 measure 64, 32,
    // 16, 8, 4 and 2 units, which makes seven entries.
    ASSERT_EQ(tree.NodeCount(), 7);
    for (int n = 1; n < 6; ++n)
        EXPECT_EQ(tree.Nodes()[std::size_t(n)].slots[0], n + 1);
    // In the deepest node a slot holds a leaf number, no longer a node index; here both the slot
    // and the leaf are the first of their kind.
    EXPECT_EQ(tree.Nodes()[6].slots[0], 1);
    EXPECT_EQ(tree.Infos()[6].depth, 6);
    // The count includes the reserved leaf 0, so one real leaf gives 2.
    EXPECT_EQ(tree.LeafCount(), 2);
}

TEST(W8OctTree, InsertsKeepDepthFirstOrder) {
    W8OctTree tree = EmptyTree();
    // A subtree in slot 5 of the root, then one in slot 0: the new one takes index 2.
    EXPECT_EQ(tree.InsertLeaf({40.5f, 0.5f, 40.5f}), 1);
    EXPECT_EQ(tree.Nodes()[1].slots[5], 2);
    // The new branch takes nodes 2 to 6 and pushes the earlier one from 2 to 6 up to 7 to 11. Its
    // leaf likewise moves from 1 to 2, so a leaf number that a caller kept from before is out of
    // date.
    EXPECT_EQ(tree.InsertLeaf({0.5f, 0.5f, 0.5f}), 1); // earlier in depth-first order: raises the other
    EXPECT_EQ(tree.Nodes()[1].slots[0], 2);
    EXPECT_EQ(tree.Nodes()[1].slots[5], 7);
    // Parent links have to move along with the slots; node 8 was node 3, whose parent was node 2.
    EXPECT_EQ(tree.Infos()[8].parent, 7);
    EXPECT_EQ(tree.FindLeafNode(2), 11);
    EXPECT_EQ(tree.FindLeafNode(1), 6);
    // The same cell again answers its leaf; a point on a centre plane belongs to the upper half.
    EXPECT_EQ(tree.InsertLeaf({0.7f, 0.7f, 0.7f}), 1);
    EXPECT_EQ(W8OctTree::Octant(Cube(64), {32, 32, 32}), 7);
    W8Box cell;
    // Adding kSingleCell to a leaf number asks for the box of that one cell. Leaf 2 is the point
    // at 40.5, so its cell runs from 40 to 41.
    tree.GetNodeBox(W8OctTree::kSingleCell + 2, cell);
    EXPECT_EQ(cell.min.x, 40);
    EXPECT_EQ(cell.max.z, 41);
    EXPECT_EQ(tree.CollectNodeBoxes(6).size(), 2u);
}

// Inserting one by one serves as the reference for the batch: nodes, infos, leaf count and
// returned numbers must all match. The fixed seed makes a failure repeatable.
TEST(W8OctTree, BatchInsertMatchesOneByOne) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        W8OctTree single = EmptyTree();
        for (int k = 0; k < 10; ++k)
            single.InsertLeaf(
                {float(random() % 64) + 0.5f, float(random() % 64) + 0.5f, float(random() % 64) + 0.5f});
        // The copy is taken after ten insertions, so the batch has to merge into a tree that
        // already has leaves and not just fill an empty one.
        W8OctTree batch = single;
        std::vector<vl::Vec3> points;
        for (int k = 0; k < 40; ++k)
            points.push_back(
                {float(random() % 64) + 0.5f, float(random() % 64) + 0.5f, float(random() % 64) + 0.5f});
        std::vector<std::int32_t> expected;
        // Results are dropped here because a later point that comes earlier in depth-first order
        // raises numbers already given out. The second pass only finds existing cells and so
        // returns the final numbers.
        for (const vl::Vec3& p : points)
            single.InsertLeaf(p);
        for (const vl::Vec3& p : points)
            expected.push_back(single.InsertLeaf(p)); // the numbers after all insertions
        std::vector<std::int32_t> numbers, oldToNew;
        ASSERT_TRUE(batch.InsertLeaves(points, numbers, oldToNew));
        EXPECT_EQ(batch.Nodes(), single.Nodes());
        EXPECT_EQ(batch.Infos(), single.Infos());
        EXPECT_EQ(batch.LeafCount(), single.LeafCount());
        EXPECT_EQ(numbers, expected);
    }
}

// A node stores its owner as root index plus one, with zero for no owner, so insertions and
// deletions of roots have to adjust it.
TEST(W8OctTree, OwnershipAndPartNumbers) {
    W8OctTree tree = EmptyTree();
    tree.InsertLeaf({0.5f, 0.5f, 0.5f});
    tree.InsertLeaf({60.5f, 0.5f, 0.5f});
    // Nodes 6 and 11 are the deepest nodes of the two branches. ClaimNodes removes from the list
    // what it could claim and leaves the nodes that another root already owns.
    std::vector<std::int32_t> nodes{6, 11};
    tree.ClaimNodes(0, nodes);
    EXPECT_TRUE(nodes.empty());
    nodes = {6};
    tree.ClaimNodes(1, nodes);
    EXPECT_EQ(nodes, std::vector<std::int32_t>{6}); // owned by root 0 already
    tree.SetOwnedNodeNumber(0, 3);
    EXPECT_EQ(tree.Nodes()[6].part, 3);
    EXPECT_EQ(tree.CountNumberedNodes(0), 2);
    tree.ShiftNumbers(2);
    EXPECT_EQ(tree.Nodes()[6].part, 5);
    // Inserting a root at 0 makes the owner root 1, stored as 2. Deleting that root then clears
    // both the owner and the part number of its nodes.
    EXPECT_TRUE(tree.OnRootInserted(0));
    EXPECT_EQ(tree.Nodes()[6].root, 2);
    tree.OnRootDeleted(1);
    EXPECT_EQ(tree.Nodes()[6].root, 0);
    EXPECT_EQ(tree.Nodes()[6].part, 0);
}

// ---- leaf store ----

TEST(W8OctLeafStore, PoolsShareTableEntriesAndFollowTheLists) {
    W8OctLeafStore store;
    store.Reset();
    store.InsertLeaf(1);
    store.InsertLeaf(2);
    store.AddMeshFace(0, 4, {1, 2});
    store.AddMeshFace(1, 0, {2});
    store.AddMeshPart(1, {1});
    EXPECT_TRUE(store.SetPhysFaceLeaves(3, {2}));
    EXPECT_FALSE(store.SetPhysFaceLeaves(3, {2}));
    const W8OctLeafPools pools = store.BuildPools();
    // A face reference holds the mesh in its upper 16 bits and the face in the lower ones, so mesh
    // 1, face 0 is 0x10000. Both leaves share table entry 1 for face 4, which gives the lists (1:
    // 1) and (2: 1, 2) in the next check.
    EXPECT_EQ(pools.faceRefTable, (std::vector<std::int32_t>{0, 4, 0x10000}));
    EXPECT_EQ(pools.faceRefLists, (std::vector<std::int32_t>{0, 1, 1, 2, 1, 2}));
    EXPECT_EQ(pools.meshPartLists, (std::vector<std::int16_t>{0, 1, 0}));
    EXPECT_EQ(pools.physFaceLists, (std::vector<std::int32_t>{0, 1, 3}));
    EXPECT_EQ(std::vector<std::uint8_t>(pools.records.begin(), pools.records.begin() + 40), Bytes(40, 0));
    // Removing the last physical face of a leaf drops its count entry too.
    store.RemovePhysFace(3);
    EXPECT_EQ(store.BuildPools().physFaceLists.size(), 1u);
    // Mesh 32768 shifted up by 16 bits would reach the sign bit of the 32-bit reference, so it is
    // refused.
    EXPECT_FALSE(store.AddMeshFace(32768, 0, {1}));
}

// The face numbers in the removal list refer to the state before the call, so their order must not
// matter. Of faces 4 to 8, removing 5, 6 and 7 leaves 4 and the old 8, which becomes 5; face 6 of
// mesh 3 is untouched.
TEST(W8OctLeafStore, RemovingMeshFacesRenumbersTheRestInAnyOrder) {
    for (const std::vector<std::int32_t>& order : {std::vector<std::int32_t>{5, 6, 7}, {7, 5, 6}}) {
        W8OctLeafStore store;
        store.Reset();
        store.InsertLeaf(1);
        for (int f = 4; f <= 8; ++f)
            store.AddMeshFace(2, f, {1});
        store.AddMeshFace(3, 6, {1});
        store.RemoveMeshFaces(2, order);
        EXPECT_EQ(store.Leaves()[1].faceRefs, (std::vector<std::int32_t>{W8OctLeafStore::MakeFaceRef(2, 4),
                                                                         W8OctLeafStore::MakeFaceRef(2, 5),
                                                                         W8OctLeafStore::MakeFaceRef(3, 6)}));
    }
}

// ---- entity index ----

std::vector<std::set<std::uint16_t>> Sets(std::initializer_list<std::set<std::uint16_t>> sets) {
    return sets;
}

W8OctEntityIndex IndexOf(const Bytes& block, std::int32_t meshes, std::int32_t entities, std::int32_t words) {
    W8OctEntityIndex index;
    vl::ByteCursor in(block.data(), block.size());
    EXPECT_TRUE(index.Load(in, meshes, entities, words));
    return index;
}

TEST(W8OctEntityIndex, BlockLayoutAndEntityOperations) {
    // Entities {0, 2}, {}, {2} are the table (head, 1, 0, 4) and the data (0, 1, 3, 0, 3, 0).
    const Bytes block = {9, 0, 1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 3, 0, 0, 0, 3, 0, 0, 0};
    // The table gives each mesh a word offset into the data, where entities are stored plus one
    // and a zero ends the list. Offset 1 reads 1, 3, 0, offset 0 is the shared empty list, and
    // offset 4 reads 3, 0.
    W8OctEntityIndex index = IndexOf(block, 3, 3, 6);
    EXPECT_EQ(index.Sets(), Sets({{1, 3}, {}, {3}}));
    EXPECT_EQ(index.GetDataWordCount(), 6);
    vl::ByteWriter w;
    index.Write(w, 3);
    // The first table word, 9, is no offset, yet it has to survive loading and writing.
    EXPECT_EQ(w.Bytes(), block);

    // Entity 2 becomes entity 3, so its stored value rises from 3 to 4 in both sets, while the new
    // entity 1 is stored as 2.
    EXPECT_TRUE(index.InsertEntity(1, {1}));
    EXPECT_EQ(index.Sets(), Sets({{1, 4}, {2}, {4}}));
    EXPECT_EQ(index.EntityCount(), 4);
    index.RemoveEntity(1);
    EXPECT_EQ(index.Sets(), Sets({{1, 3}, {}, {3}}));
    EXPECT_TRUE(index.SetEntityMeshes(2, {0}));
    EXPECT_EQ(index.Sets(), Sets({{1, 3}, {}, {}}));
    EXPECT_FALSE(index.SetEntityMeshes(2, {0}));
    std::set<std::int32_t> unseen;
    index.CollectUnreferenced(unseen);
    EXPECT_EQ(unseen, std::set<std::int32_t>{1});

    W8OctEntityIndex empty = IndexOf({}, 2, 0, 0);
    vl::ByteWriter none;
    empty.Write(none, 2);
    // With no entities nothing is written at all, not even the table.
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(empty.GetDataWordCount(), 0);
}

TEST(W8OctEntityIndex, RefusesToOutgrowItsWordCount) {
    W8OctEntityIndex index;
    vl::ByteCursor in(nullptr, 0);
    index.Load(in, 1, 0, 0);
    std::int32_t e = 0;
    while (index.InsertEntity(e, {0}))
        ++e;
    EXPECT_EQ(index.GetDataWordCount(), W8OctEntityIndex::kMaxDataWords);
    // The data holds the leading zero, one word per entity and the closing zero, so e entities
    // take e + 2 words.
    EXPECT_EQ(e, W8OctEntityIndex::kMaxDataWords - 2);
}

// ---- packed bits ----

TEST(W8OctPackedBits, BitOperations) {
    W8OctPackedBits bits;
    bits.Resize(32);
    EXPECT_EQ(bits.WordCount(), 1);
    bits.Resize(33);
    EXPECT_EQ(bits.WordCount(), 2);
    bits.Resize(32);
    EXPECT_EQ(bits.WordCount(), 1);
    EXPECT_EQ(bits.Words().size(), 2u); // the storage stays
    // Writing the value a bit already has returns false and leaves the change mark clear, so it
    // does not cause a repack later.
    EXPECT_FALSE(bits.Set(3, false));
    EXPECT_FALSE(bits.IsChanged());
    EXPECT_TRUE(bits.Set(3, true));
    EXPECT_TRUE(bits.IsChanged());
    EXPECT_FALSE(bits.Set(32, true));
    EXPECT_FALSE(bits.Test(-1));
    bits.Insert(32, true); // at the count: appends
    EXPECT_EQ(bits.BitCount(), 33);
    EXPECT_TRUE(bits.Test(32));
    // Bit 40 lies past the count of 33. The gap is not filled up to it: after the removal the
    // count is 33 again.
    bits.Insert(40, true);
    bits.Remove(33);
    EXPECT_EQ(bits.BitCount(), 33);
    // Moves everything up by one, in the second word as well: bit 3 goes to 4 and bit 32 to 33.
    // Remove(0) below undoes it.
    bits.Insert(0, true);
    EXPECT_TRUE(bits.Test(0));
    EXPECT_TRUE(bits.Test(4));
    EXPECT_TRUE(bits.Test(33));
    bits.Remove(0);
    EXPECT_TRUE(bits.Test(3));
    EXPECT_FALSE(bits.Test(4));
    EXPECT_TRUE(bits.Swap(3, 4));
    EXPECT_TRUE(bits.Test(4));
    EXPECT_FALSE(bits.Test(3));
}

// Frames the coded bytes as the reader expects them: marker, bit count, coded length, the bytes,
// and the marker again.
Bytes Block(std::uint32_t bitCount, const Bytes& coded) {
    vl::ByteWriter w;
    w.U32(W8OctPackedBits::kMarker);
    w.U32(bitCount);
    w.U32(std::uint32_t(coded.size()));
    w.Bytes(coded);
    w.U32(W8OctPackedBits::kMarker);
    return w.Take();
}

// A block that cannot be decoded keeps its original bytes and is written back unchanged. The first
// real change gives them up, and the block is packed anew from the bits as they read, which were
// clear.
TEST(W8OctPackedBits, ForeignBlocksPassUntouchedUntilChanged) {
    const Bytes foreign = Block(40, {1, 2, 3, 4, 5});
    W8OctPackedBits bits;
    vl::ByteCursor in(foreign.data(), foreign.size());
    ASSERT_TRUE(bits.Read(in, 40, true));
    EXPECT_EQ(in.Offset(), foreign.size());
    EXPECT_TRUE(bits.HadForeignPacking());
    EXPECT_FALSE(bits.Test(5)); // unknown packing reads as clear bits
    vl::ByteWriter same;
    std::wstring why;
    bool repacked = false;
    ASSERT_TRUE(bits.Write(same, 40, why, repacked));
    EXPECT_EQ(same.Bytes(), foreign);
    EXPECT_FALSE(repacked);
    bits.Set(5, true);
    vl::ByteWriter ours;
    ASSERT_TRUE(bits.Write(ours, 40, why, repacked));
    EXPECT_TRUE(repacked);
    // Bit 5 alone makes the first word 0x20, and 40 bits need a second word.
    EXPECT_EQ(ours.Bytes(), Block(40, fixtures::ReferencePackedWords({0x20, 0})));
    // A set of no bits, or a disabled one, has no block.
    vl::ByteCursor none(foreign.data(), foreign.size());
    EXPECT_TRUE(bits.Read(none, 0, true));
    EXPECT_TRUE(bits.Read(none, 5, false));
    EXPECT_EQ(none.Offset(), 0u);
}

TEST(W8OctHuffmanCodec, RoundTripsWordLists) {
    std::mt19937 random(11);
    std::vector<std::uint32_t> distinct(1000), million(1000000 / 32), skewed;
    for (std::size_t i = 0; i < distinct.size(); ++i)
        distinct[i] = std::uint32_t(i * 2654435761u);
    for (std::uint32_t& w : million)
        w = random() % 7 == 0 ? random() : 0;
    for (int i = 0; i < 60; ++i)
        skewed.insert(skewed.end(), std::size_t(1) << (i % 16), std::uint32_t(i % 16));
    // The empty list has no symbol to code, while one word, alone or repeated, gives a code tree
    // with nothing to choose between.
    const std::vector<std::vector<std::uint32_t>> cases = {{}, {42}, {5, 5, 5, 5}, distinct, million, skewed};
    for (const auto& words : cases) {
        Bytes coded;
        ASSERT_TRUE(W8OctHuffmanCodec::Instance().Encode(words, coded));
        std::vector<std::uint32_t> back;
        ASSERT_TRUE(W8OctHuffmanCodec::Instance().Decode(coded.data(), coded.size(), back));
        EXPECT_EQ(back, words);
    }
    // The reference encoder of the documented format and ours agree byte for byte.
    for (const std::vector<std::uint32_t>& words : {std::vector<std::uint32_t>{}, {42}, {1, 0, 1, 1}}) {
        Bytes coded;
        W8OctHuffmanCodec::Instance().Encode(words, coded);
        EXPECT_EQ(coded, fixtures::ReferencePackedWords(words));
    }
    // Damaged input is refused, not trusted.
    Bytes coded;
    W8OctHuffmanCodec::Instance().Encode(distinct, coded);
    std::vector<std::uint32_t> back;
    // Half the input must fail and leave the output empty, so a caller cannot mistake a partial
    // result for the whole list.
    EXPECT_FALSE(W8OctHuffmanCodec::Instance().Decode(coded.data(), coded.size() / 2, back));
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(W8OctHuffmanCodec::Instance().Decode(coded.data() + 1, coded.size() - 1, back));
}

// ---- path conditions ----

TEST(W8OctPathConditions, EditsAndCompaction) {
    W8OctPathConditions conditions;
    const std::string longName(70, 'x');
    // Copying from a name that does not exist still creates the target, empty, and returns its
    // index.
    EXPECT_EQ(conditions.Copy("missing", "door1"), 0);
    // Names are matched without regard to case: both calls add to the same condition, as frames 0
    // and 1.
    EXPECT_EQ(conditions.AddFrame("DOOR1", {}), 0);
    EXPECT_EQ(conditions.AddFrame("door1", {}), 1);
    EXPECT_EQ(conditions.AddFrameNode("door1", 1, -1), 0);
    // 0x8000 is one more than a signed 16-bit value can hold, so it is refused.
    EXPECT_FALSE(conditions.SetFrameValue("door1", 1, 0x8000));
    EXPECT_TRUE(conditions.SetFrameValue("door1", 1, 3));
    EXPECT_EQ(conditions.GetFrameValue("door1", 5), -1);
    conditions.Copy("none", longName);
    EXPECT_EQ(conditions.GetNodeSerial("door1", 1, 0), 0);
    Bytes block;
    ASSERT_TRUE(conditions.Export("door1", block));
    // "Door1" is already taken by "door1", and Import does not overwrite an existing condition.
    EXPECT_FALSE(conditions.Import("Door1", block));
    EXPECT_TRUE(conditions.Import("gate", block));
    vl::ByteWriter w;
    conditions.Write(w);
    W8OctPathConditions back;
    vl::ByteCursor in(w.Bytes().data(), w.Bytes().size());
    ASSERT_TRUE(back.Load(in));
    // Frames without nodes and conditions without frames are gone; the long name was cut to 63.
    ASSERT_EQ(back.Conditions().size(), 2u);
    EXPECT_EQ(back.Conditions()[0].frames.size(), 1u);
    // Frame 0 had no node and was dropped on writing, so the old frame 1 with value 3 has moved to
    // index 0.
    EXPECT_EQ(back.Conditions()[0].frames[0].value, 3);
    EXPECT_EQ(back.Conditions()[0].frames[0].states[0], 1 | (2 << 24));
    EXPECT_EQ(back.Conditions()[1].name, "gate");
    conditions.Copy("", longName + "y");
    // The frame gets a node because the condition would otherwise be left out on writing, and the
    // cut of its 71-character name could not be seen.
    conditions.AddFrame(longName + "y", W8PathConditionFrame{0, {1}, {1}});
    vl::ByteWriter cut;
    conditions.Write(cut);
    vl::ByteCursor again(cut.Bytes().data(), cut.Bytes().size());
    ASSERT_TRUE(back.Load(again));
    EXPECT_EQ(back.Conditions().back().name, std::string(63, 'x'));
}

} // namespace
