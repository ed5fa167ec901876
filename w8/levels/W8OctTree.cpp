/*
 * Keeps a six-level spatial tree in two parallel arrays: the records that go to disk, and the
 * parent, octant and depth worked out from them. Points become octants on the way down from the
 * root box, and slots at depth 6 carry leaf numbers where higher slots carry node indexes. Single
 * inserts shift numbers in place, while batch inserts normally rebuild both arrays in one
 * depth-first merge. The root box must be set before points go in. The ownership methods leave the
 * structure alone and edit the part and root references.
 */
#include "w8/levels/W8OctTree.h"

#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"
#include "w8/levels/W8OctLayouts.h"

#include <algorithm>

namespace {

using W8OctNodeRecord = W8OctRecord<W8OctNodeLayout::kSize>;

// The octants of a point on its way down: one per depth, the last one the slot of its cell.
using OctantPath = std::array<std::uint8_t, W8OctTree::kLeafDepth>;

// Element d is the slot taken in the node at depth d + 1. Comparing two paths element by element
// gives their depth-first order, which MergePureLeaves relies on when it sorts them.
OctantPath PathOf(const W8Box& root, vl::Vec3 p) {
    OctantPath path{};
    W8Box box = root;
    for (int d = 0; d < W8OctTree::kLeafDepth; ++d) {
        const int o = W8OctTree::Octant(box, p);
        path[std::size_t(d)] = std::uint8_t(o);
        box = W8OctTree::OctantBox(box, o);
    }
    return path;
}

} // namespace

// Only the centre is compared, so a point outside the box still gets an octant and ends up in a
// border cell. In a box from 0 to 8, the point (4, 1, 7) gives 4 + 0 + 1 = 5.
int W8OctTree::Octant(const W8Box& box, vl::Vec3 p) {
    const vl::Vec3 m = box.GetCenter();
    return (p.x >= m.x ? 4 : 0) + (p.y >= m.y ? 2 : 0) + (p.z >= m.z ? 1 : 0);
}

// A set bit raises the minimum to the centre, a clear bit lowers the maximum to it. Octant 5 of a
// box from 0 to 8 is x 4 to 8, y 0 to 4, z 4 to 8.
W8Box W8OctTree::OctantBox(const W8Box& box, int octant) {
    const vl::Vec3 m = box.GetCenter();
    W8Box out = box;
    (octant & 4 ? out.min.x : out.max.x) = m.x;
    (octant & 2 ? out.min.y : out.max.y) = m.y;
    (octant & 1 ? out.min.z : out.max.z) = m.z;
    return out;
}

void W8OctTree::Clear() {
    m_nodes.clear();
    m_infos.clear();
    m_leafCount = 0;
    m_rootCount = 0;
}

void W8OctTree::SetRootCountAndBox(std::int32_t roots, const W8Box& box) {
    m_rootCount = roots;
    m_rootBox = box;
}

// Walks the subtree below node and fills m_infos from the slots. A child must have a higher index
// than its parent and may be met only once, which rules out cycles and shared subtrees. Nodes that
// no slot reaches keep depth 0, by which GetNodeBox recognises them.
bool W8OctTree::SetNodeInfo(std::int32_t node, std::int16_t parent, std::uint8_t octant, std::uint8_t depth,
                            std::vector<bool>& seen, std::wstring& error) {
    seen[std::size_t(node)] = true;
    m_infos[std::size_t(node)] = {parent, octant, depth};
    const W8OctTreeNode& n = m_nodes[std::size_t(node)];
    for (int i = 0; i < 8; ++i) {
        const std::int32_t c = n.slots[std::size_t(i)];
        if (c == 0)
            continue;
        // At depth 6 the slot is a leaf number, valid from 1 to m_leafCount - 1. A number used
        // twice passes here; HasPureNumbering notices it later.
        if (depth == kLeafDepth) {
            if (c < 0 || c >= m_leafCount) {
                error = vl::FormatW(L"octree node %i holds leaf %i, but the file has %i leaves", node, c,
                                    m_leafCount);
                return false;
            }
            continue;
        }
        if (c <= node || c >= NodeCount() || seen[std::size_t(c)]) {
            error = vl::FormatW(L"octree node %i names node %i as its child %i (%i nodes)", node, c, i,
                                NodeCount());
            return false;
        }
        if (!SetNodeInfo(c, std::int16_t(node), std::uint8_t(i), std::uint8_t(depth + 1), seen, error))
            return false;
    }
    return true;
}

bool W8OctTree::Read(vl::ByteCursor& in, std::int32_t nodeCount, std::int32_t leafCount,
                     std::wstring& error) {
    using namespace W8OctNodeLayout;
    // The highest index is nodeCount - 1, so 32768 nodes are the most allowed. leafCount includes
    // the unused number 0, hence at least 1.
    if (nodeCount < 2 || nodeCount - 1 > kMaxNodeIndex || leafCount < 1) {
        error = vl::FormatW(L"the octree has %i nodes and %i leaves", nodeCount, leafCount);
        return false;
    }
    if (!in.CheckCount(std::uint64_t(nodeCount), kSize, L"octree nodes"))
        return false;
    m_nodes.assign(std::size_t(nodeCount), {});
    m_infos.assign(std::size_t(nodeCount), {});
    m_leafCount = leafCount;
    for (W8OctTreeNode& node : m_nodes) {
        W8OctNodeRecord r;
        in.ReadBytes(r.bytes.data(), kSize);
        node.part = r.I16(kPart);
        node.root = r.I16(kRoot);
        for (int i = 0; i < 8; ++i)
            node.slots[std::size_t(i)] = r.I32(kSlots, i);
    }
    std::vector<bool> seen(m_nodes.size(), false);
    return SetNodeInfo(1, 0, 8, 1, seen, error);
}

void W8OctTree::Write(vl::ByteWriter& out) const {
    using namespace W8OctNodeLayout;
    for (const W8OctTreeNode& node : m_nodes) {
        W8OctNodeRecord r;
        r.SetI16(kPart, node.part);
        r.SetI16(kRoot, node.root);
        for (int i = 0; i < 8; ++i)
            r.SetI32(kSlots, node.slots[std::size_t(i)], i);
        out.Bytes(r.bytes.data(), kSize);
    }
}

void W8OctTree::Reset(const W8Box& box) {
    m_rootBox = box;
    if (m_nodes.size() < 2) {
        // A tree that never held its placeholder and root (a file cut short before its nodes).
        m_nodes.assign(2, {});
        m_infos.assign(2, {});
        m_infos[1] = {0, 8, 1};
    }
    m_nodes.resize(2);
    m_infos.resize(2);
    m_nodes[1].slots.fill(0);
    m_leafCount = 1;
}

// nodes leaves out the root but includes target and its ancestors below the root, as each is
// counted when its slot is followed. If the slot is never met, both counts cover the whole
// reachable tree.
void W8OctTree::CountBefore(std::int32_t target, int octant, std::int32_t& leaves,
                            std::int32_t& nodes) const {
    leaves = 0;
    nodes = 0;
    // Depth first from the root, with an explicit stack of (node, next slot).
    std::vector<std::pair<std::int32_t, int>> stack{{1, 0}};
    while (!stack.empty()) {
        auto& [node, slot] = stack.back();
        if (slot == 8) {
            stack.pop_back();
            continue;
        }
        // The slot is advanced before the push, because push_back may move the stack and leave
        // node and slot dangling.
        const int i = slot++;
        if (node == target && i == octant)
            return;
        const std::int32_t v = m_nodes[std::size_t(node)].slots[std::size_t(i)];
        if (v == 0)
            continue;
        if (m_infos[std::size_t(node)].depth == kLeafDepth) {
            ++leaves;
        } else {
            ++nodes;
            stack.push_back({v, 0});
        }
    }
}

// Inserts an empty node at its pre-order place and renumbers what pointed past it. Suppose root
// slot 0 leads to nodes 2 to 6 and slot 5 to node 7: a child for octant 3 finds five nodes before
// it, takes index 7, and slot 5 then names 8. The node limit is not tested here; InsertLeaf does
// that first.
std::int32_t W8OctTree::AddChildNode(std::int32_t parent, int octant) {
    std::int32_t leaves = 0, before = 0;
    CountBefore(parent, octant, leaves, before);
    const std::int32_t p = 2 + before;
    const W8OctTreeNodeInfo info{std::int16_t(parent), std::uint8_t(octant),
                                 std::uint8_t(m_infos[std::size_t(parent)].depth + 1)};
    m_nodes.insert(m_nodes.begin() + p, W8OctTreeNode{});
    m_infos.insert(m_infos.begin() + p, info);
    for (std::size_t n = 0; n < m_nodes.size(); ++n) {
        if (std::int32_t(n) == p)
            continue;
        if (m_infos[n].parent >= p)
            ++m_infos[n].parent;
        // Depth-6 slots hold leaf numbers, which a node insertion must not shift. Empty slots stay
        // 0 because p is at least 2.
        if (m_infos[n].depth != kLeafDepth)
            for (std::int32_t& s : m_nodes[n].slots)
                if (s >= p)
                    ++s;
    }
    // Set after the shift, otherwise the loop would raise the new reference too.
    m_nodes[std::size_t(parent)].slots[std::size_t(octant)] = p;
    return p;
}

std::int32_t W8OctTree::InsertLeaf(vl::Vec3 point) {
    if (m_nodes.size() < 2)
        return 0;
    // First count the nodes the path still lacks, so that a refused insert changes nothing.
    {
        std::int32_t node = 1;
        W8Box box = m_rootBox;
        int missing = 0;
        while (node != 0 && m_infos[std::size_t(node)].depth != kLeafDepth) {
            const int o = Octant(box, point);
            node = m_nodes[std::size_t(node)].slots[std::size_t(o)];
            box = OctantBox(box, o);
        }
        // A gap was found, so walk the five levels below the root again and count the nodes to be
        // made. An empty tree lacks all five: its 2 nodes become 7, with 6 as the highest index.
        if (node == 0) {
            std::int32_t n = 1;
            W8Box b = m_rootBox;
            for (int d = 1; d < kLeafDepth; ++d) {
                const int o = Octant(b, point);
                n = n == 0 ? 0 : m_nodes[std::size_t(n)].slots[std::size_t(o)];
                if (n == 0)
                    ++missing;
                b = OctantBox(b, o);
            }
        }
        if (NodeCount() - 1 + missing > kMaxNodeIndex)
            return 0;
    }
    std::int32_t node = 1;
    W8Box box = m_rootBox;
    int o = 0;
    for (;;) {
        o = Octant(box, point);
        if (m_infos[std::size_t(node)].depth == kLeafDepth)
            break;
        if (m_nodes[std::size_t(node)].slots[std::size_t(o)] == 0)
            AddChildNode(node, o);
        node = m_nodes[std::size_t(node)].slots[std::size_t(o)];
        box = OctantBox(box, o);
    }
    if (const std::int32_t held = m_nodes[std::size_t(node)].slots[std::size_t(o)]; held != 0)
        return held;
    // The new number is one more than the leaves before the cell. With leaves 1, 2, 3 and a new
    // cell between the first two, the new leaf is 2, the old 2 and 3 become 3 and 4, and
    // m_leafCount goes from 4 to 5.
    std::int32_t leaves = 0, nodes = 0;
    CountBefore(node, o, leaves, nodes);
    const std::int32_t n = leaves + 1;
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        if (m_infos[i].depth == kLeafDepth)
            for (std::int32_t& s : m_nodes[i].slots)
                if (s >= n)
                    ++s;
    m_nodes[std::size_t(node)].slots[std::size_t(o)] = n;
    ++m_leafCount;
    return n;
}

// MergePureLeaves numbers everything afresh, so it may run only when that loses no node and keeps
// the old leaves in order. A leaf missing, repeated or out of order gives false; the order of the
// node indexes themselves is not checked.
bool W8OctTree::HasPureNumbering() const {
    // Every node reached from the root once, and the leaves numbered 1, 2, ... in depth-first order.
    std::int32_t reached = 0, expected = 1;
    std::vector<std::int32_t> stack{1};
    while (!stack.empty()) {
        const std::int32_t node = stack.back();
        stack.pop_back();
        ++reached;
        const W8OctTreeNode& n = m_nodes[std::size_t(node)];
        if (m_infos[std::size_t(node)].depth == kLeafDepth) {
            for (std::int32_t s : n.slots)
                if (s != 0 && s != expected++)
                    return false;
            continue;
        }
        // Pushed from 7 down to 0 so that slot 0 is popped first and the walk follows slot order.
        for (int i = 7; i >= 0; --i)
            if (n.slots[std::size_t(i)] != 0)
                stack.push_back(n.slots[std::size_t(i)]);
    }
    return reached == NodeCount() - 1 && expected == m_leafCount;
}

void W8OctTree::StartLeafNumbers(std::size_t pointCount, std::vector<std::int32_t>& numbers,
                                 std::vector<std::int32_t>& oldToNew) const {
    numbers.assign(pointCount, 0);
    oldToNew.resize(std::size_t(std::max(m_leafCount, 0)));
    for (std::size_t i = 0; i < oldToNew.size(); ++i)
        oldToNew[i] = std::int32_t(i);
}

bool W8OctTree::MergeLeaves(const std::vector<vl::Vec3>& points, std::vector<std::int32_t>& numbers,
                            std::vector<std::int32_t>& oldToNew) {
    StartLeafNumbers(points.size(), numbers, oldToNew);
    if (points.empty())
        return true;
    if (m_nodes.size() < 2 || !HasPureNumbering())
        return false;
    return MergePureLeaves(points, numbers, oldToNew);
}

bool W8OctTree::InsertLeaves(const std::vector<vl::Vec3>& points, std::vector<std::int32_t>& numbers,
                             std::vector<std::int32_t>& oldToNew) {
    StartLeafNumbers(points.size(), numbers, oldToNew);
    if (points.empty())
        return true;
    if (m_nodes.size() < 2)
        return false;
    if (!HasPureNumbering()) {
        // A tree read with stray nodes or gaps in its numbering: the one-by-one path keeps those as they
        // are, so it is the one to take. Running out of nodes partway puts the tree back as it was: the
        // caller's grid and leaves still follow the old numbering.
        std::vector<W8OctTreeNode> nodesBefore = m_nodes;
        std::vector<W8OctTreeNodeInfo> infosBefore = m_infos;
        const std::int32_t leafCountBefore = m_leafCount;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::int32_t before = m_leafCount;
            numbers[i] = InsertLeaf(points[i]);
            if (numbers[i] == 0) {
                m_nodes = std::move(nodesBefore);
                m_infos = std::move(infosBefore);
                m_leafCount = leafCountBefore;
                StartLeafNumbers(points.size(), numbers, oldToNew);
                return false;
            }
            // A changed count tells a new leaf from a cell that was already filled. The new leaf
            // pushes up the numbers at or above its own: if point 0 got 3 and point 1 creates 2,
            // point 0 becomes 4.
            if (m_leafCount != before) {
                for (std::int32_t& v : oldToNew)
                    if (v >= numbers[i])
                        ++v;
                for (std::size_t j = 0; j < i; ++j)
                    if (numbers[j] >= numbers[i])
                        ++numbers[j];
            }
        }
        return true;
    }
    return MergePureLeaves(points, numbers, oldToNew);
}

// Walks the old tree and the sorted paths together, slot by slot, into fresh arrays. A child is
// appended when its slot is reached, so indexes come out in pre-order, and leaves are numbered as
// they are met. With old leaves 1 and 2 and a new cell between them, the point gets 2, the old 2
// maps to 3 and m_leafCount becomes 4.
bool W8OctTree::MergePureLeaves(const std::vector<vl::Vec3>& points, std::vector<std::int32_t>& numbers,
                                std::vector<std::int32_t>& oldToNew) {
    std::vector<std::pair<OctantPath, std::size_t>> paths(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        paths[i] = {PathOf(m_rootBox, points[i]), i};
    // Sorting puts the points below one node side by side, so a frame needs only a range of them.
    std::sort(paths.begin(), paths.end());

    // Rebuild the arrays in pre-order, merging the new paths into the old tree.
    std::vector<W8OctTreeNode> nodes(2);
    std::vector<W8OctTreeNodeInfo> infos(2);
    nodes[0] = m_nodes[0];
    infos[0] = m_infos[0];
    std::int32_t leafNumber = 0;
    struct Frame {
        std::int32_t oldNode; // 0 when new
        std::int32_t newNode;
        std::size_t first, last; // range of paths below this node
        int slot;
    };
    nodes[1] = m_nodes[1];
    infos[1] = {0, 8, 1};
    std::vector<Frame> stack{{1, 1, 0, paths.size(), 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.slot == 8) {
            stack.pop_back();
            continue;
        }
        const int i = f.slot++;
        const int depth = infos[std::size_t(f.newNode)].depth;
        // The paths from a up to b go through slot i. Moving first to b lets the next slot start
        // where this one ended.
        std::size_t a = f.first;
        while (a < f.last && paths[a].first[std::size_t(depth - 1)] < i)
            ++a;
        std::size_t b = a;
        while (b < f.last && paths[b].first[std::size_t(depth - 1)] == i)
            ++b;
        f.first = b;
        const std::int32_t oldChild =
            f.oldNode != 0 ? m_nodes[std::size_t(f.oldNode)].slots[std::size_t(i)] : 0;
        if (depth == kLeafDepth) {
            if (oldChild == 0 && a == b)
                continue;
            const std::int32_t number = ++leafNumber;
            if (oldChild != 0)
                oldToNew[std::size_t(oldChild)] = number;
            nodes[std::size_t(f.newNode)].slots[std::size_t(i)] = number;
            for (std::size_t k = a; k < b; ++k)
                numbers[paths[k].second] = number;
            continue;
        }
        if (oldChild == 0 && a == b) {
            nodes[std::size_t(f.newNode)].slots[std::size_t(i)] = 0;
            continue;
        }
        const std::int32_t child = std::int32_t(nodes.size());
        if (child > kMaxNodeIndex)
            return false; // nothing of this tree was changed yet
        // An old node brings its part and root references along; a new one starts unowned, with
        // both 0. Copied slots are replaced when the child's own frame runs.
        W8OctTreeNode copy = oldChild != 0 ? m_nodes[std::size_t(oldChild)] : W8OctTreeNode{};
        nodes.push_back(copy);
        infos.push_back({std::int16_t(f.newNode), std::uint8_t(i), std::uint8_t(depth + 1)});
        nodes[std::size_t(f.newNode)].slots[std::size_t(i)] = child;
        // This has to be the last step for the slot, as push_back may move the frames and
        // invalidate f.
        stack.push_back({oldChild, child, a, b, 0});
    }
    m_nodes = std::move(nodes);
    m_infos = std::move(infos);
    m_leafCount = leafNumber + 1;
    return true;
}

// Leaves the default box in out for a node out of range or unreachable. Above kSingleCell the
// number means a leaf: 500003 finds the depth-6 node holding leaf 3 and halves that node's box
// once more.
void W8OctTree::GetNodeBox(std::int32_t node, W8Box& out) const {
    out = W8Box{};
    if (node == 1 && m_nodes.size() > 1) {
        out = m_rootBox;
        return;
    }
    if (node > kSingleCell) {
        const std::int32_t leaf = node - kSingleCell;
        const std::int32_t n = FindLeafNode(leaf);
        if (n < 0)
            return;
        GetNodeBox(n, out);
        for (int i = 0; i < 8; ++i)
            if (m_nodes[std::size_t(n)].slots[std::size_t(i)] == leaf) {
                out = OctantBox(out, i);
                break;
            }
        return;
    }
    if (node < 2 || node >= NodeCount())
        return;
    // The climb collects octants from the node upwards, so they are applied last to first,
    // beginning at the root box. Depth 2 ends it, since the parent there is the root.
    std::array<int, kLeafDepth> octants{};
    int count = 0;
    std::int32_t n = node;
    while (n > 1 && count < kLeafDepth) {
        const W8OctTreeNodeInfo& info = m_infos[std::size_t(n)];
        if (info.depth < 2 || info.octant > 7 || info.parent < 1 || info.parent >= NodeCount())
            return; // a node the tree does not reach
        octants[std::size_t(count++)] = info.octant;
        if (info.depth == 2)
            break;
        n = info.parent;
    }
    out = m_rootBox;
    while (count > 0)
        out = OctantBox(out, octants[std::size_t(--count)]);
}

std::vector<W8Box> W8OctTree::CollectNodeBoxes(int depth) const {
    std::vector<W8Box> boxes;
    for (std::size_t n = 0; n < m_nodes.size(); ++n)
        if (m_infos[n].depth == depth) {
            boxes.emplace_back();
            GetNodeBox(std::int32_t(n), boxes.back());
        }
    return boxes;
}

void W8OctTree::CollectLeafNodes(const std::set<std::int32_t>& leaves, std::vector<std::int32_t>& out) const {
    for (std::size_t n = 0; n < m_nodes.size(); ++n) {
        if (m_infos[n].depth != kLeafDepth)
            continue;
        for (std::int32_t s : m_nodes[n].slots)
            if (s != 0 && leaves.count(s)) {
                out.push_back(std::int32_t(n));
                break;
            }
    }
}

std::int32_t W8OctTree::FindLeafNode(std::int32_t leaf) const {
    if (leaf <= 0)
        return -1;
    for (std::size_t n = 0; n < m_nodes.size(); ++n)
        if (m_infos[n].depth == kLeafDepth)
            for (std::int32_t s : m_nodes[n].slots)
                if (s == leaf)
                    return std::int32_t(n);
    return -1;
}

void W8OctTree::ClearOwnership() {
    for (W8OctTreeNode& n : m_nodes)
        n.part = n.root = 0;
}

// The reference is root + 1 so that 0 can mean unowned. Indexes out of range are dropped from the
// list, and a node listed twice is claimed the first time and kept the second.
void W8OctTree::ClaimNodes(std::int32_t root, std::vector<std::int32_t>& nodes) {
    std::vector<std::int32_t> kept;
    for (std::int32_t n : nodes) {
        if (n < 0 || n >= NodeCount())
            continue;
        if (m_nodes[std::size_t(n)].root == 0)
            m_nodes[std::size_t(n)].root = std::int16_t(root + 1);
        else
            kept.push_back(n);
    }
    nodes = std::move(kept);
}

// Only the first node in index order that the root owns gets the number; its other nodes keep
// theirs.
void W8OctTree::SetOwnedNodeNumber(std::int32_t root, std::int32_t number) {
    for (W8OctTreeNode& n : m_nodes)
        if (n.root == root + 1) {
            n.part = std::int16_t(number);
            return;
        }
}

// With root 2, references 3 and up rise by one. The limit is checked over all nodes first, so that
// a refusal leaves the references as they were.
bool W8OctTree::OnRootInserted(std::int32_t root) {
    for (const W8OctTreeNode& n : m_nodes)
        if (n.root >= root + 1 && n.root == kMaxNodeIndex)
            return false;
    for (W8OctTreeNode& n : m_nodes)
        if (n.root >= root + 1)
            ++n.root;
    ++m_rootCount;
    return true;
}

// With root 2, reference 3 is cleared and 4 becomes 3. A part number freed on the way is closed up
// at once in all nodes, so nodes visited later already show corrected numbers.
void W8OctTree::OnRootDeleted(std::int32_t root) {
    for (W8OctTreeNode& n : m_nodes) {
        if (n.root > root + 1) {
            --n.root;
        } else if (n.root == root + 1) {
            n.root = 0;
            if (n.part != 0) {
                const std::int32_t removed = n.part;
                n.part = 0;
                OnNumberRemoved(removed);
            }
        }
    }
    --m_rootCount;
}

// A node that still holds the removed number keeps it, so it has to be cleared separately, as
// OnRootDeleted does. Number 0 means none; without the early return it would lower the numbers
// still in use.
void W8OctTree::OnNumberRemoved(std::int32_t number) {
    if (number == 0)
        return;
    for (W8OctTreeNode& n : m_nodes)
        if (n.part > number)
            --n.part;
}

void W8OctTree::ShiftNumbers(std::int32_t k) {
    if (k == 0)
        return;
    for (W8OctTreeNode& n : m_nodes)
        if (n.part != 0)
            n.part = std::int16_t(n.part + k);
}

// A start of 0 counts as 1: three numbered nodes give 4 for a start of 0 or 1, and 8 for a start
// of 5.
std::uint16_t W8OctTree::CountNumberedNodes(std::int32_t start) const {
    std::int32_t total = start != 0 ? start : 1;
    for (const W8OctTreeNode& n : m_nodes)
        if (n.part != 0)
            ++total;
    return std::uint16_t(total);
}
