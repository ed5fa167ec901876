#pragma once
// The octree of an OCT level file: a tree of depth 6 over the level's cube. The root (depth 1) is the
// cube, every node halves its box on each axis, and the eight slots of a depth-6 node hold the leaf
// numbers of the eight grid cells it covers. Nodes stand in depth-first pre-order (node 0 is a
// placeholder no slot names, node 1 the root); leaves are numbered 1, 2, ... in the same order.
//
// Octant of a point in a box with centre m: 4 (x >= m.x) + 2 (y >= m.y) + (z >= m.z); a point on a
// centre plane belongs to the upper half.
//
// The part and root references of a node tie it to the terrain: the root reference is 1 + the root
// terrain mesh that owns the node, the part reference a number of the file's mesh parts. Both, and the
// parent index of a node, are 16-bit in the file: the tree refuses to grow past node index 32767.

#include "w8/geometry/W8Box.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace vl {
class ByteCursor;
class ByteWriter;
} // namespace vl

struct W8OctTreeNode {
    std::int16_t part = 0;
    std::int16_t root = 0;
    std::array<std::int32_t, 8> slots{};
    bool operator==(const W8OctTreeNode&) const = default;
};

// Kept in memory beside each node; rebuilt on reading.
struct W8OctTreeNodeInfo {
    std::int16_t parent = 0;
    std::uint8_t octant = 0; // 8 for the root
    std::uint8_t depth = 0;  // 1 to 6
    bool operator==(const W8OctTreeNodeInfo&) const = default;
};

class W8OctTree {
public:
    static constexpr int kLeafDepth = 6;
    static constexpr std::int32_t kMaxNodeIndex = 32767;
    // GetNodeBox of kSingleCell + leaf gives the box of the leaf's one cell.
    static constexpr std::int32_t kSingleCell = 500000;

    W8OctTree() { Clear(); }

    void Clear();
    void SetRootCountAndBox(std::int32_t roots, const W8Box& box);
    // Reads nodeCount 36-byte nodes. Refuses (false, with the reason) a node array that is too short for
    // the placeholder and the root, a slot naming a node that does not follow its parent or that another
    // slot names too, and a leaf number at or above leafCount: such a tree would send every walk astray.
    bool Read(vl::ByteCursor& in, std::int32_t nodeCount, std::int32_t leafCount, std::wstring& error);
    void Write(vl::ByteWriter& out) const;

    // An empty tree over the box: the placeholder and the root (created when missing), leaf count 1.
    void Reset(const W8Box& box);
    // Creates the leaf of the cell holding the point and returns its number; every later leaf number
    // rises by one. A cell whose slot holds a leaf already answers that leaf. 0 when the tree would grow
    // past node index 32767 (nothing changes).
    std::int32_t InsertLeaf(vl::Vec3 point);
    // The same for many points at once, with the same result as inserting them one by one in any order.
    // numbers receives each point's leaf number (as InsertLeaf answers it after all insertions); oldToNew
    // maps every earlier leaf number to its new one. False, with nothing changed, when the tree would grow
    // past node index 32767.
    bool InsertLeaves(const std::vector<vl::Vec3>& points, std::vector<std::int32_t>& numbers,
                      std::vector<std::int32_t>& oldToNew);
    // InsertLeaves as one merge of the new leaves into the tree, which renumbers the nodes in depth-first
    // order: merging two sets one after the other gives the tree that merging both at once gives. False,
    // with nothing changed, where InsertLeaves would go point by point (a tree read with stray nodes or
    // gaps in its numbering) or the nodes would outgrow their 16-bit numbers.
    bool MergeLeaves(const std::vector<vl::Vec3>& points, std::vector<std::int32_t>& numbers,
                     std::vector<std::int32_t>& oldToNew);

    void GetNodeBox(std::int32_t node, W8Box& out) const;
    std::vector<W8Box> CollectNodeBoxes(int depth) const;
    // Appends, in node order, every depth-6 node holding at least one of the leaves.
    void CollectLeafNodes(const std::set<std::int32_t>& leaves, std::vector<std::int32_t>& out) const;
    std::int32_t FindLeafNode(std::int32_t leaf) const;

    // ---- terrain ownership and part numbers ----
    void ClearOwnership();
    // Gives every listed node without a root the root reference root + 1 and drops it from the list; the
    // list keeps the nodes other roots owned already.
    void ClaimNodes(std::int32_t root, std::vector<std::int32_t>& nodes);
    void SetOwnedNodeNumber(std::int32_t root, std::int32_t number);
    bool OnRootInserted(std::int32_t root);
    void OnRootDeleted(std::int32_t root);
    void OnNumberRemoved(std::int32_t number);
    void ShiftNumbers(std::int32_t k);
    std::uint16_t CountNumberedNodes(std::int32_t start) const;

    std::int32_t NodeCount() const { return std::int32_t(m_nodes.size()); }
    std::int32_t LeafCount() const { return m_leafCount; }
    std::int32_t RootCount() const { return m_rootCount; }
    const W8Box& RootBox() const { return m_rootBox; }
    const std::vector<W8OctTreeNode>& Nodes() const { return m_nodes; }
    std::vector<W8OctTreeNode>& Nodes() { return m_nodes; }
    const std::vector<W8OctTreeNodeInfo>& Infos() const { return m_infos; }

    static int Octant(const W8Box& box, vl::Vec3 p);
    static W8Box OctantBox(const W8Box& box, int octant);

private:
    bool SetNodeInfo(std::int32_t node, std::int16_t parent, std::uint8_t octant, std::uint8_t depth,
                     std::vector<bool>& seen, std::wstring& error);
    std::int32_t AddChildNode(std::int32_t parent, int octant);
    // Counts the nodes and the leaves that come before slot octant of node target in depth-first order.
    void CountBefore(std::int32_t target, int octant, std::int32_t& leaves, std::int32_t& nodes) const;
    bool HasPureNumbering() const;
    // numbers for pointCount points, all 0, and oldToNew the identity over the leaves.
    void StartLeafNumbers(std::size_t pointCount, std::vector<std::int32_t>& numbers,
                          std::vector<std::int32_t>& oldToNew) const;
    bool MergePureLeaves(const std::vector<vl::Vec3>& points, std::vector<std::int32_t>& numbers,
                         std::vector<std::int32_t>& oldToNew);

    std::vector<W8OctTreeNode> m_nodes;
    std::vector<W8OctTreeNodeInfo> m_infos;
    std::int32_t m_leafCount = 0;
    std::int32_t m_rootCount = 0;
    W8Box m_rootBox;
};
