// The pathfinding database of an OCT level, generated from its physical faces and the dynamic objects of
// its PVL, and the automap nodes sampled from the same faces.
//
// Path nodes stand on walkable ground on a 500-unit grid (one or more per column, at different heights).
// The run samples the walkable faces from above, adds the nodes on the surfaces of objects that list
// path-condition frames, drops the lower of two nodes less than one height step apart, links every node
// to its eight neighbours (a node without links goes; a link cut by a physical face makes the linking
// run again), gives the inner nodes their distance from the edge and refreshes the path conditions.
//
// Face tests look only at the physical faces listed in the leaves a box overlaps. The same run over all
// faces (W8PathFaceSearch::AllFaces) is kept to check that the leaves lose nothing.

#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/TriangleTests.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8ProgressCallbacks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

namespace {

namespace PN = W8OctPathNodeLayout;
namespace PF = W8OctPhysFaceLayout;
namespace PH = W8OctPhysHeadLayout;

// Edge of a grid cell in x and z, in level units. Cell numbers, cell centres and the number of
// cells in the level's cube are derived from it.
constexpr float kCell = 500.0f;
// cos 50 degrees: the steepest ground monsters walk on.
constexpr float kWalkableSlope = 0.64278764f;
// Sampling rays start this far above a face's highest corner, so the whole face lies below the
// start and the hit height is the start minus the distance.
constexpr float kRayAbove = 1000.0f;
// Links are tested along a line raised by this much above both nodes, so the ground they stand on
// does not cut a level link.
constexpr float kLinkRaise = 125.0f;
constexpr std::uint8_t kAllLinks = PN::kAllLinks;
// Also the value of a links byte with all eight link bits set. An inner node therefore leaves the
// linking already marked as not yet measured, and ComputeSpacing needs no reset.
constexpr std::uint8_t kNoSpacing = 255;
// Spacing values above this cannot be stored: the passes end there and deeper nodes keep kNoSpacing.
constexpr int kLastSpacing = 253;
// State() puts the mode in the top byte of a condition entry: walkable for nodes on an object's
// surface, blocked for nodes whose body box its triangles cross.
constexpr int kModeWalkable = 0, kModeBlocked = 2;

// The position in this table is also the bit number in a node's links, so the two must keep the
// same order.
constexpr auto& kDirections = PN::kLinkSteps;

using Triangle = std::array<vl::Vec3, 3>;

// A node's place in the node order: cell x ascending, cell z ascending, height code descending. Height
// codes above 65535 occur only in lookups ("the first node not above hc + step").
using NodeKey = std::uint64_t;
// Twice the range of a stored height code, so a lookup at code + step can go past 65535 without
// wrapping into another height.
constexpr std::int64_t kHeightSpan = 1 << 17;

// The height is stored reversed so that higher nodes sort first: 300 becomes 130771 and 100
// becomes 130971. One lower_bound then finds the highest node at or below a given height. The
// cells must not be negative, and z must fit its 20 bits.
NodeKey MakeKey(std::int64_t x, std::int64_t z, std::int64_t height) {
    height = std::clamp<std::int64_t>(height, 0, kHeightSpan - 1);
    return (NodeKey(x) << 40) | (NodeKey(z) << 20) | NodeKey(kHeightSpan - 1 - height);
}
std::int32_t KeyX(NodeKey k) {
    return std::int32_t(k >> 40);
}
std::int32_t KeyZ(NodeKey k) {
    return std::int32_t((k >> 20) & 0xFFFFF);
}
std::int32_t KeyHeight(NodeKey k) {
    return std::int32_t(kHeightSpan - 1 - std::int64_t(k & 0xFFFFF));
}
// Drops the 20 height bits and compares what is left, the two cell numbers.
bool SameColumn(NodeKey a, NodeKey b) {
    return (a >> 20) == (b >> 20);
}

struct NodeBits {
    std::uint8_t links = 0; // link bits of an edge node, the spacing of an inner one
    std::uint8_t flags = 0;
};
using NodeSet = std::map<NodeKey, NodeBits>;

// The packed cell of a condition entry, x in the low and z in the high 16 bits: cell (3, 2) gives
// 3 + 2 * 65536 = 131075.
std::int32_t Position(NodeKey k) {
    return std::int32_t(std::uint32_t(KeyX(k)) | (std::uint32_t(KeyZ(k)) << 16));
}
std::int32_t State(NodeKey k, int mode) {
    return std::int32_t(std::uint32_t(KeyHeight(k)) | (std::uint32_t(mode) << 24));
}
// Rebuilds the map key from a stored entry and leaves the mode out, so a blocked and a walkable
// entry for the same node give the same key.
NodeKey EntryKey(std::int32_t position, std::int32_t state) {
    const auto p = std::uint32_t(position), s = std::uint32_t(state);
    return MakeKey(p & 0xFFFF, p >> 16, s & 0xFFFF);
}

// The second plane component is the upward part of the normal. It is compared with its sign, so a
// face that looks down is refused as well as one that is too steep.
bool IsWalkable(const W8OctPhysFace& f) {
    return (f.I32(PF::kFlags) & PF::kPathfinding) && f.F32(PF::kPlane, 1) >= kWalkableSlope;
}
bool IsBlocking(const W8OctPhysFace& f) {
    return (f.I32(PF::kFlags) & (PF::kWalkable | PF::kTriggerPlane)) == 0;
}

// The triangle goes in as a convex hull of three points with one plane and three edges. The plane
// must belong to these same corners.
bool BoxOverlapsTriangle(const W8Box& box, const Triangle& t, const vl::Plane& plane) {
    static constexpr std::uint16_t kEdges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    return box.OverlapsConvexHull(t.data(), 3, &plane, 1, kEdges, 3);
}

W8Box TriangleBox(const Triangle& t) {
    W8Box box;
    box.FromTriangle(t[0], t[1], t[2]);
    return box;
}

// The path grid of the level: origin, cells and height codes.
struct PathGrid {
    vl::Vec3 origin;
    float heightScale = 0; // height code units per level unit
    std::int32_t step = 0; // one cell of height in height code units
    // The last cell inside the level's cube: a face reaching far outside it (a damaged file) is sampled
    // only where the level is, as heights are.
    std::int32_t lastCell = 0;

    explicit PathGrid(const CW8LevelOCT& oct)
        : origin(oct.GetPathGridOrigin()), heightScale(oct.GetFixedPointScale()), step(oct.GetPathStep()) {
        if (!std::isfinite(heightScale) || heightScale < 0)
            heightScale = 0; // a level without a cube: every height code is refused
        const float cube = oct.Header().F32(W8OctHeaderLayout::kCubeSize);
        // The cap is applied as a float, before the conversion, so a huge cube cannot overflow the
        // integer. A cube of 64000 gives 128; without a usable cube just cell 0 is left.
        lastCell = std::isfinite(cube) && cube > 0 ? std::int32_t(std::min(cube / kCell, 65535.0f)) : 0;
    }
    // The cell of a coordinate, cut toward zero; never below 0.
    static std::int32_t Cell(float v, float o) {
        // Gives the last cell whose centre is not past the coordinate. An offset of 1300 gives 2.6
        // - 0.5 = 2.1, so cell 2 with its centre at 1250; an offset of 1200 gives 1.9, so cell 1
        // with its centre at 750.
        const float c = (v - o) / kCell - 0.5f;
        return std::isfinite(c) ? std::int32_t(std::clamp(c, 0.0f, 65535.0f)) : 0;
    }
    float CentreX(std::int32_t cx) const { return (float(cx) + 0.5f) * kCell + origin.x; }
    float CentreZ(std::int32_t cz) const { return (float(cz) + 0.5f) * kCell + origin.z; }
    // The height code of a level height; false when it cannot be stored.
    bool HeightCode(float y, std::int32_t& code) const {
        // The code is cut downward. The tests are written so that a height that is not a number
        // fails them too.
        const float h = (y - origin.y) * heightScale;
        if (!(heightScale > 0) || !(h >= 0.0f && h < 65536.0f))
            return false;
        code = std::int32_t(h);
        return true;
    }
    // Inverse of the cell and height codes. As HeightCode cuts the fraction, the height returned
    // can lie up to one code unit below the sampled one.
    vl::Vec3 World(NodeKey k) const {
        return {CentreX(KeyX(k)), heightScale > 0 ? float(KeyHeight(k)) / heightScale + origin.y : origin.y,
                CentreZ(KeyZ(k))};
    }
    // The cells a box covers in x and z, widened by one cell each way, never below cell 0.
    void Range(const W8Box& box, std::int32_t& x0, std::int32_t& x1, std::int32_t& z0,
               std::int32_t& z1) const {
        // When the box lies beyond lastCell, the upper end falls below the lower one and the
        // callers' loops do not run.
        x0 = std::max(Cell(box.min.x, origin.x) - 1, 0);
        z0 = std::max(Cell(box.min.z, origin.z) - 1, 0);
        x1 = std::min(Cell(box.max.x, origin.x) + 1, lastCell);
        z1 = std::min(Cell(box.max.z, origin.z) + 1, lastCell);
    }
};

// Geometry of one physical face, unpacked once for a whole run because the body and link tests
// read the same faces over and over.
struct FaceShape {
    Triangle corners;
    vl::Plane plane;
    W8Box box;
    bool blocking = false;
};

// One run of the generator.
class PathGenerator {
public:
    // m_faces keeps the order of the level's physical faces, so the face numbers listed in the
    // leaves index it directly. A corner whose point number is out of range becomes the zero
    // point. The level is held by reference and must outlive the run.
    PathGenerator(const CW8LevelOCT& oct, const W8ProgressCallbacks* progress, W8PathFaceSearch search)
        : m_oct(oct), m_progress(progress), m_search(search), m_grid(oct) {
        const auto& faces = oct.GetPhysFaces();
        const auto& points = oct.PhysPoints();
        m_faces.resize(faces.size());
        for (std::size_t i = 0; i < faces.size(); ++i) {
            FaceShape& s = m_faces[i];
            for (int k = 0; k < 3; ++k) {
                const std::int32_t p = faces[i].I32(PF::kPoints, k);
                s.corners[std::size_t(k)] =
                    p >= 0 && std::size_t(p) < points.size() ? points[std::size_t(p)] : vl::Vec3{};
            }
            s.plane = {faces[i].F32(PF::kPlane, 0), faces[i].F32(PF::kPlane, 1), faces[i].F32(PF::kPlane, 2),
                       faces[i].F32(PF::kPlane, 3)};
            s.box = TriangleBox(s.corners);
            s.blocking = IsBlocking(faces[i]);
        }
    }

    const PathGrid& Grid() const { return m_grid; }
    NodeSet& Nodes() { return m_nodes; }

    // Drops a ray through each cell centre near a walkable face and makes a node where it hits. A
    // hit is discarded when its height has no code or a blocking face crosses the body box there.
    void SamplePathNodes() {
        const auto& faces = m_oct.GetPhysFaces();
        const std::int32_t scanned = ScannedFaceCount(m_oct);
        int reported = -1;
        for (std::int32_t i = 0; i < scanned; ++i) {
            // The product is formed in 64 bits, as i * 100 would overflow 32 bits above about 21
            // million faces.
            Percent(int(std::int64_t(i) * 100 / scanned), reported, kIdsSampling);
            if (!IsWalkable(faces[std::size_t(i)]))
                continue;
            const FaceShape& face = m_faces[std::size_t(i)];
            // Starts one cell early and leaves it to the ray test to reject centres beside the
            // face, so rounding at the face's edge loses no cell.
            const std::int32_t cx0 = std::max(PathGrid::Cell(face.box.min.x, m_grid.origin.x) - 1, 0);
            const std::int32_t cz0 = std::max(PathGrid::Cell(face.box.min.z, m_grid.origin.z) - 1, 0);
            const float top = face.box.max.y + kRayAbove;
            for (std::int32_t cx = cx0; cx <= m_grid.lastCell && m_grid.CentreX(cx) <= face.box.max.x; ++cx)
                for (std::int32_t cz = cz0; cz <= m_grid.lastCell && m_grid.CentreZ(cz) <= face.box.max.z;
                     ++cz) {
                    const vl::Vec3 from{m_grid.CentreX(cx), top, m_grid.CentreZ(cz)};
                    float distance = 0;
                    if (!RayTriangleIntersect(from, {0, -1, 0}, face.corners[0], face.corners[1],
                                              face.corners[2], 1, distance))
                        continue;
                    const vl::Vec3 hit{from.x, top - distance, from.z};
                    std::int32_t code = 0;
                    if (!m_grid.HeightCode(hit.y, code) || IsBodyBlocked(hit))
                        continue;
                    // Two faces that meet under one cell centre give the same key, and emplace
                    // then keeps a single node.
                    m_nodes.emplace(MakeKey(cx, cz, code), NodeBits{});
                }
        }
        if (m_progress)
            m_progress->SetPercent(100, kIdsSampling);
    }

    // The nodes on the surfaces of objects that list path-condition frames, filed per object and frame
    // into the temporary table.
    void AddObjectSurfaceNodes(const std::vector<W8LocationObject>& objects, W8OctPathConditions& surfaces) {
        // Has to follow SamplePathNodes: a node that the level's ground already supplied is not
        // claimed for the object. Slope and body tests are not applied to these surfaces.
        for (const W8LocationObject& object : objects) {
            if (object.IsEmpty() || !object.ListsPathConditionFrames())
                continue;
            const std::string name = object.GetName();
            surfaces.Copy(std::string(), name);
            for (std::int32_t f : object.GetPathConditionIndices()) {
                if (f >= object.GetModelFrameCount())
                    continue;
                W8Box box = object.GetModelFrameBox(f);
                ScalePointToStoredUnits(box.min, kW8KindPathNode);
                ScalePointToStoredUnits(box.max, kW8KindPathNode);
                const std::vector<Triangle> triangles = LevelTriangles(object, f);
                std::int32_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;
                m_grid.Range(box, x0, x1, z0, z1);
                // The level height of the highest storable code, so the rays start above the
                // surfaces that can get a node. Without a height scale the value does not matter,
                // since HeightCode refuses everything.
                const float top =
                    m_grid.heightScale > 0 ? 65535.0f / m_grid.heightScale + m_grid.origin.y : 0.0f;
                std::set<NodeKey> own;
                for (std::int32_t cx = x0; cx <= x1; ++cx)
                    for (std::int32_t cz = z0; cz <= z1; ++cz) {
                        const vl::Vec3 from{m_grid.CentreX(cx), top, m_grid.CentreZ(cz)};
                        // The triangles are all tried without stopping at the first hit, so a
                        // column can get a node on each storey of the object.
                        for (const Triangle& t : triangles) {
                            float distance = 0;
                            std::int32_t code = 0;
                            if (!RayTriangleIntersect(from, {0, -1, 0}, t[0], t[1], t[2], 1, distance) ||
                                !m_grid.HeightCode(top - distance, code))
                                continue;
                            const NodeKey key = MakeKey(cx, cz, code);
                            // A node goes into the frame when this call created it. One that the
                            // ground, an earlier object or an earlier frame made is left to its
                            // first source.
                            if (m_nodes.emplace(key, NodeBits{}).second)
                                own.insert(key);
                        }
                    }
                if (own.empty())
                    continue;
                W8PathConditionFrame frame;
                BuildConditionFrame(frame, f, own, kModeWalkable);
                surfaces.AddFrame(name, frame);
            }
        }
    }

    // Of the nodes of one column less than one height step apart only the highest stays.
    void RemoveCloseNodes() {
        // Higher nodes come first in the map. With step 10 and heights 118, 109 and 100, 118
        // stays, 109 goes because the lookup at 118 finds a higher node, and 100 stays because 109
        // is already gone. Nodes exactly one step apart both stay.
        for (auto it = m_nodes.begin(); it != m_nodes.end();) {
            const NodeKey k = it->first;
            const auto above = m_nodes.lower_bound(MakeKey(KeyX(k), KeyZ(k), KeyHeight(k) + m_grid.step - 1));
            it = above != it ? m_nodes.erase(it) : std::next(it);
        }
    }

    // Needs the final set of heights from RemoveCloseNodes, as links follow the highest reachable
    // node of a column. Another pass is asked for when a node is erased, so the set shrinks with
    // each repeat and the loop ends.
    void LinkPathNodes() {
        for (bool again = true; again;) {
            again = false;
            AddLine(vl::FormatW(LoadResString(kIdsLinking).c_str(), 0), 0);
            int reported = -1;
            std::size_t position = 0;
            for (auto it = m_nodes.begin(); it != m_nodes.end(); ++position) {
                Percent(int(position * 100 / std::max<std::size_t>(m_nodes.size(), 1)), reported,
                        kIdsLinking);
                NodeBits& bits = it->second;
                // A repeated pass finds the bits of the previous one here, so the links and the
                // edge flag are cleared before they are built again.
                bits.links = 0;
                bits.flags &= std::uint8_t(~PN::kEdgeNode);
                bool cutByFace = false;
                for (int d = 0; d < 8; ++d)
                    if (CanLinkPathNodes(it->first, kDirections[d][0], kDirections[d][1], cutByFace))
                        bits.links |= std::uint8_t(1u << d);
                if (bits.links != 0) {
                    // A node missing at least one of its eight links is an edge node. The
                    // distances of ComputeSpacing are measured from these.
                    if (bits.links != kAllLinks)
                        bits.flags |= PN::kEdgeNode;
                    ++it;
                    continue;
                }
                it = m_nodes.erase(it);
                again = again || cutByFace;
            }
            if (m_progress)
                m_progress->SetPercent(100, kIdsLinking);
        }
    }

    // Works inward in rings: inner nodes beside an edge get 1 in the first pass, their inner
    // neighbours 3 in the next, then 5 and so on. It ends when a pass finds no unmeasured node. It
    // must follow the linking, because it overwrites the link bits of inner nodes.
    void ComputeSpacing() {
        for (int limit = 1; limit <= kLastSpacing; limit += 2) {
            bool visited = false;
            for (auto& [key, bits] : m_nodes)
                if (!(bits.flags & PN::kEdgeNode) && bits.links == kNoSpacing) {
                    bits.links = GetNodeSpacing(key, limit);
                    visited = true;
                }
            if (!visited)
                break;
        }
    }

    // Rebuilds the frames of the conditions the level already has; it adds no condition for an
    // object without one. A frame takes the nodes the object blocks in that pose, then the surface
    // nodes filed for the same frame.
    void GeneratePathConditions(const std::vector<W8LocationObject>& objects, W8OctPathConditions& conditions,
                                const W8OctPathConditions& surfaces) {
        auto findObject = [&](const std::string& name) -> const W8LocationObject* {
            for (const W8LocationObject& o : objects)
                if (!o.IsEmpty() && pvl::SameName(o.GetName(), name))
                    return &o;
            return nullptr;
        };
        for (std::size_t i = 0; i < conditions.Conditions().size();) {
            // The name is copied, as Delete changes the list it comes from. After a deletion the
            // next condition moves into slot i, so i goes up just when the condition is kept.
            const std::string name = conditions.Conditions()[i].name;
            if (findObject(name)) {
                ++i;
                continue;
            }
            AddLine(vl::FormatW(LoadResString(kIdsConditionOrphan).c_str(), vl::AnsiToWide(name).c_str()), 1);
            conditions.Delete(name, -1, -1);
        }
        for (std::size_t i = 0; i < conditions.Conditions().size(); ++i) {
            const std::string name = conditions.Conditions()[i].name;
            // The lookup cannot come back null: the loop above deleted the conditions without a
            // matching object.
            const W8LocationObject& object = *findObject(name);
            conditions.ClearFrames(name);
            const std::int32_t surfaceIndex = surfaces.Find(name);
            for (std::int32_t f : object.GetPathConditionIndices()) {
                std::set<NodeKey> blocked;
                for (const Triangle& t : LevelTriangles(object, f)) {
                    const vl::Plane plane = vl::PlaneNormalize(vl::PlaneFromPoints(t[0], t[1], t[2]));
                    std::int32_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;
                    m_grid.Range(TriangleBox(t), x0, x1, z0, z1);
                    for (std::int32_t cx = x0; cx <= x1; ++cx)
                        for (std::int32_t cz = z0; cz <= z1; ++cz)
                            for (auto it = m_nodes.lower_bound(MakeKey(cx, cz, kHeightSpan - 1));
                                 it != m_nodes.end() && KeyX(it->first) == cx && KeyZ(it->first) == cz;
                                 ++it) {
                                if (!BoxOverlapsTriangle(
                                        CW8LevelOCT::GetPathNodeBodyBox(m_grid.World(it->first)), t, plane))
                                    continue;
                                // Several triangles of the object can cross the same body box; the
                                // set keeps one entry for the node.
                                blocked.insert(it->first);
                                it->second.flags |= PN::kUsedByCondition;
                            }
                }
                W8PathConditionFrame frame;
                // Set even when nothing is blocked, because the search for surface frames below
                // compares this value.
                frame.value = std::int16_t(f);
                if (!blocked.empty())
                    BuildConditionFrame(frame, f, blocked, kModeBlocked);
                if (surfaceIndex >= 0)
                    for (const W8PathConditionFrame& surface :
                         surfaces.Conditions()[std::size_t(surfaceIndex)].frames)
                        if (surface.value == frame.value)
                            MergeConditionFrame(frame, surface);
                // A frame that neither blocks a node nor offers one is not stored.
                if (!frame.positions.empty())
                    conditions.AddFrame(name, frame);
            }
        }
        for (const W8PathCondition& c : conditions.Conditions()) {
            const std::wstring name = vl::AnsiToWide(c.name);
            if (!c.frames.empty())
                AddLine(
                    vl::FormatW(LoadResString(kIdsConditionMade).c_str(), int(c.frames.size()), name.c_str()),
                    0);
            else
                AddLine(vl::FormatW(LoadResString(kIdsConditionEmpty).c_str(), name.c_str()), 1);
        }
    }

    // The map order becomes the file order: x ascending, z ascending, height descending. The last
    // record stands for no node, so PathNodeCount() is one more than the number of nodes.
    std::vector<W8OctPathNode> Records() const {
        std::vector<W8OctPathNode> records;
        records.reserve(m_nodes.size() + 1);
        for (const auto& [key, bits] : m_nodes) {
            W8OctPathNode n;
            n.SetI16(PN::kCellX, KeyX(key));
            n.SetI16(PN::kCellZ, KeyZ(key));
            n.SetI16(PN::kHeight, KeyHeight(key));
            n.SetU8(PN::kLinks, bits.links);
            n.SetU8(PN::kFlags, bits.flags);
            records.push_back(n);
        }
        records.emplace_back(); // the closing record
        return records;
    }

    void AddLine(const std::wstring& text, int kind) const {
        if (m_progress)
            m_progress->AddLine(text, kind);
    }

    // The header's count can disagree with the face list, so it is held between 0 and the number
    // of faces. It is static so that the automap sampling can use it without a run.
    static std::int32_t ScannedFaceCount(const CW8LevelOCT& oct) {
        return std::clamp(oct.PhysHead().I32(PH::kWalkableCount), 0, oct.PhysFaceCount());
    }

private:
    void Percent(int percent, int& reported, unsigned id) const {
        // Passes a percentage on when it has grown, so the callbacks are not called for each face
        // or node. Callers start with -1, which lets 0 through.
        if (percent <= reported)
            return;
        reported = percent;
        if (m_progress)
            m_progress->SetPercent(percent, id);
    }

    // Calls visit(face index) for the physical faces near a box (a face may come more than once).
    template <typename Visit> void ForFacesNear(const W8Box& box, Visit visit) {
        if (m_search == W8PathFaceSearch::AllFaces) {
            for (std::size_t i = 0; i < m_faces.size(); ++i)
                visit(i);
            return;
        }
        // CollectLeavesInBox adds to the set it is given, so the leaves of the previous box must
        // go first. The set is shared by the whole run: a visit function must not call
        // ForFacesNear itself.
        m_leafScratch.clear();
        m_oct.CollectLeavesInBox(box, m_leafScratch);
        for (std::int32_t leaf : m_leafScratch)
            if (const W8OctLeaf* l = m_oct.Leaves().Leaf(leaf))
                for (std::int32_t f : l->physFaces)
                    if (f >= 0 && std::size_t(f) < m_faces.size())
                        visit(std::size_t(f));
    }

    bool IsBodyBlocked(vl::Vec3 point) {
        const W8Box body = CW8LevelOCT::GetPathNodeBodyBox(point);
        bool blocked = false;
        ForFacesNear(body, [&](std::size_t i) {
            const FaceShape& f = m_faces[i];
            // The cheap tests come first, and once a face blocks, the remaining ones cost a single
            // flag test. A face visited twice does not change the answer.
            if (!blocked && f.blocking && f.box.Intersects(body) &&
                BoxOverlapsTriangle(body, f.corners, f.plane))
                blocked = true;
        });
        return blocked;
    }

    // The node a link from key towards (dx, dz) reaches: the highest node of that column not more than one
    // step above; end() when there is none in that column.
    NodeSet::iterator Neighbour(NodeKey key, int dx, int dz) {
        const std::int64_t x = std::int64_t(KeyX(key)) + dx, z = std::int64_t(KeyZ(key)) + dz;
        if (x < 0 || z < 0 || x > 65535 || z > 65535)
            return m_nodes.end();
        // With step 10 and a node at 100, a column holding 115, 108 and 40 gives 108. A column
        // holding just 40 gives 40: there is no lower limit here, so CanLinkPathNodes tests the
        // drop itself.
        const auto it = m_nodes.lower_bound(MakeKey(x, z, std::int64_t(KeyHeight(key)) + m_grid.step));
        // lower_bound runs on into the next column when this one has no node low enough, so the
        // cell is compared as well.
        return it != m_nodes.end() && SameColumn(it->first, MakeKey(x, z, 0)) ? it : m_nodes.end();
    }

    // A link needs a height difference of at most one step and a free line between the raised
    // points. The line is tested against all kinds of physical faces near it, not just the
    // blocking ones.
    bool CanLinkPathNodes(NodeKey key, int dx, int dz, bool& cutByFace) {
        const auto other = Neighbour(key, dx, dz);
        if (other == m_nodes.end() || std::abs(KeyHeight(other->first) - KeyHeight(key)) > m_grid.step)
            return false;
        const vl::Vec3 a = m_grid.World(key) + vl::Vec3{0, kLinkRaise, 0};
        const vl::Vec3 b = m_grid.World(other->first) + vl::Vec3{0, kLinkRaise, 0};
        const vl::Vec3 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Two points at the same place leave no line to test, and dividing by the length would
        // fail.
        if (!(length > 0))
            return true;
        const vl::Vec3 direction = d * (1.0f / length);
        W8Box span;
        span.min = vl::Vec3Minimize(a, b);
        span.max = vl::Vec3Maximize(a, b);
        bool cut = false;
        ForFacesNear(span, [&](std::size_t i) {
            const FaceShape& f = m_faces[i];
            float distance = 0;
            if (!cut &&
                RayTriangleIntersect(a, direction, f.corners[0], f.corners[1], f.corners[2], 1, distance) &&
                distance < length)
                cut = true;
        });
        // The flag is added to and not overwritten, as the caller gathers it over eight
        // directions.
        cutByFace = cutByFace || cut;
        return !cut;
    }

    // One edge node beside this one settles the answer at 1. Otherwise it is the smallest measured
    // neighbour plus 2, so neighbours with 3 and 5 give 5.
    std::uint8_t GetNodeSpacing(NodeKey key, int limit) {
        int best = kNoSpacing;
        for (const auto& d : kDirections) {
            const auto n = Neighbour(key, d[0], d[1]);
            if (n == m_nodes.end())
                continue; // no node in that column: nothing to measure by
            if (n->second.flags & PN::kEdgeNode)
                return 1;
            if (n->second.links != kNoSpacing)
                best = std::min<int>(best, n->second.links);
        }
        // The limit keeps values written in this pass from spreading within it: at limit 3 a
        // neighbour that has just got 3 would give 5, which is refused until the next pass. The
        // result then does not depend on the order of the nodes.
        if (best == kNoSpacing || best + 2 > limit)
            return kNoSpacing;
        return std::uint8_t(best + 2);
    }

    // The positions and states are parallel lists and must grow together. The set has sorted the
    // nodes, so the entries come out in node order.
    void BuildConditionFrame(W8PathConditionFrame& frame, std::int32_t value, const std::set<NodeKey>& nodes,
                             int mode) const {
        frame.value = std::int16_t(value);
        frame.positions.clear();
        frame.states.clear();
        for (NodeKey k : nodes) {
            // Cell (0, 0) would end the frame's node list in the file.
            if (W8OctPathConditions::IsListEnd(Position(k)))
                continue;
            frame.positions.push_back(Position(k));
            frame.states.push_back(State(k, mode));
        }
    }

    // Surface entries win over blocked ones, so the object's own surface can be walked on in this
    // frame. The match goes by cell and height and ignores the mode.
    void MergeConditionFrame(W8PathConditionFrame& frame, const W8PathConditionFrame& surface) {
        for (std::size_t e = 0; e < surface.positions.size(); ++e) {
            const NodeKey key = EntryKey(surface.positions[e], surface.states[e]);
            bool merged = false;
            for (std::size_t k = 0; k < frame.positions.size() && !merged; ++k)
                if (EntryKey(frame.positions[k], frame.states[k]) == key) {
                    // Keeps the height in the low bytes and takes the mode byte from the surface
                    // entry: 0x02000064 merged with 0x00000064 becomes 0x00000064.
                    frame.states[k] = std::int32_t((std::uint32_t(frame.states[k]) & 0x00FFFFFFu) |
                                                   (std::uint32_t(surface.states[e]) & 0xFF000000u));
                    merged = true;
                }
            if (merged)
                continue;
            const auto node = m_nodes.find(key);
            if (node == m_nodes.end())
                continue; // removed since: dropped
            node->second.flags |= PN::kUsedByCondition;
            frame.positions.push_back(surface.positions[e]);
            frame.states.push_back(surface.states[e]);
        }
    }

    std::vector<Triangle> LevelTriangles(const W8LocationObject& object, std::int32_t frame) const {
        std::vector<Triangle> triangles;
        object.Build3D(frame, triangles);
        for (Triangle& t : triangles)
            ScalePointsToStoredUnits(t.data(), t.data() + 3, kW8KindPathNode);
        return triangles;
    }

    // Read but not changed by the run. The results leave through Records() and the condition table
    // passed in.
    const CW8LevelOCT& m_oct;
    const W8ProgressCallbacks* m_progress;
    W8PathFaceSearch m_search;
    PathGrid m_grid;
    std::vector<FaceShape> m_faces;
    NodeSet m_nodes;
    std::set<std::int32_t> m_leafScratch;
};

// The list stays parallel to the PVL's objects. Its users test IsEmpty() before they read an
// object.
std::vector<W8LocationObject> ReadDynamicObjects(const CW8LevelPVL& pvl) {
    std::vector<W8LocationObject> objects(std::size_t(std::max(pvl.Objects().count, 0)));
    for (std::int32_t i = 0; i < pvl.Objects().count; ++i) {
        std::size_t size = 0;
        CopyObjectRecord(pvl.Objects(), i, objects[std::size_t(i)], size);
    }
    return objects;
}

// Whole seconds, cut downward: 1999 milliseconds count as 1.
int SecondsSince(std::chrono::steady_clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                   .count() /
               1000);
}

} // namespace

// The steps depend on their order: close nodes go before linking, spacing needs the edge flags,
// and the conditions are made last so that they name nodes that survived. The PVL is just read;
// the node table, its counter and the path conditions are replaced.
bool CW8LevelOCT::GeneratePathfindingDatabase(const CW8LevelPVL& pvl, const W8ProgressCallbacks* progress,
                                              W8PathFaceSearch search) {
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t stored = m_header.I32(W8OctHeaderLayout::kPathNodeCount);
    // The stored count includes the closing record, so one is taken off for the report; a level
    // without nodes stores 0.
    const std::int32_t oldCount = stored > 0 ? stored - 1 : 0;
    PathGenerator run(*this, progress, search);
    const std::vector<W8LocationObject> objects = ReadDynamicObjects(pvl);

    run.AddLine(vl::FormatW(LoadResString(kIdsSampling).c_str(), 0), 0);
    run.SamplePathNodes();
    run.AddLine(LoadResString(kIdsObjectNodes), 0);
    W8OctPathConditions surfaces;
    run.AddObjectSurfaceNodes(objects, surfaces);
    run.AddLine(LoadResString(kIdsRemovingClose), 0);
    run.RemoveCloseNodes();
    run.LinkPathNodes();
    run.AddLine(LoadResString(kIdsSpacing), 0);
    run.ComputeSpacing();
    run.AddLine(LoadResString(kIdsW8LevelOCTPathfindingConditions), 0);
    run.GeneratePathConditions(objects, m_pathConditions, surfaces);

    m_pathNodes = run.Records();
    // Taken after the new records are in place, so the header counts the closing record too.
    m_header.SetI32(W8OctHeaderLayout::kPathNodeCount, PathNodeCount());
    run.AddLine(vl::FormatW(LoadResString(kIdsDatabaseDone).c_str(), PathNodeCount() - 1, oldCount,
                            SecondsSince(start)),
                0);
    SetModified();
    return true;
}

// Samples the same walkable faces as the path nodes, but at grid corners and with the PVL's own
// cell size, and without a test for blocking faces. It returns false without a usable cell size
// and leaves the keys and the text alone.
bool SampleAutomapNodes(const CW8LevelOCT& oct, const CW8LevelPVL& pvl, std::set<std::int32_t>& keys,
                        std::wstring& text) {
    const auto start = std::chrono::steady_clock::now();
    const float cell = pvl.GetAutomapCellSize();
    if (!(cell > 0) || !std::isfinite(cell))
        return false;
    const vl::Vec3 origin = oct.GetPathGridOrigin();
    const auto& faces = oct.GetPhysFaces();
    const auto& points = oct.PhysPoints();
    const std::int32_t scanned = PathGenerator::ScannedFaceCount(oct);
    // The node value holds the x cell in 11 bits with its sign, z in 11 and y in 10 bits.
    auto fits = [&](vl::Vec3 p) {
        const float x = (p.x - origin.x) / cell, y = (p.y - origin.y) / cell, z = (p.z - origin.z) / cell;
        return x >= -1024.0f && x < 1024.0f && z >= 0.0f && z < 2048.0f && y >= 0.0f && y < 1023.0f;
    };
    for (std::int32_t i = 0; i < scanned; ++i) {
        const W8OctPhysFace& face = faces[std::size_t(i)];
        if (!IsWalkable(face))
            continue;
        Triangle t;
        for (int k = 0; k < 3; ++k) {
            const std::int32_t p = face.I32(PF::kPoints, k);
            t[std::size_t(k)] =
                p >= 0 && std::size_t(p) < points.size() ? points[std::size_t(p)] : vl::Vec3{};
        }
        const W8Box box = TriangleBox(t);
        // Cutting toward zero misses no grid line: with cell 100 an offset of 250 starts at 200,
        // one line early, and an offset of -250 starts at -200, the first line inside the box.
        const float x0 = origin.x + std::trunc((box.min.x - origin.x) / cell) * cell;
        const float z0 = origin.z + std::trunc((box.min.z - origin.z) / cell) * cell;
        const float top = box.max.y + kRayAbove;
        // Also keeps the loops below finite, as they step in floats and a step that is tiny beside
        // the coordinate would not move it.
        if (!std::isfinite(x0 + z0 + top) || (box.max.x - x0) / cell > 4096.0f ||
            (box.max.z - z0) / cell > 4096.0f)
            continue; // a face no automap could hold
        for (float x = x0; x <= box.max.x; x += cell)
            for (float z = z0; z <= box.max.z; z += cell) {
                float distance = 0;
                if (!RayTriangleIntersect({x, top, z}, {0, -1, 0}, t[0], t[1], t[2], 1, distance))
                    continue;
                const vl::Vec3 hit{x, top - distance, z};
                // Tested before packing, because a cell number too large for its bits could not be
                // stored in the node value.
                if (fits(hit))
                    keys.insert(pvl.PackAutomapNode(origin, hit.x, hit.y, hit.z));
            }
    }
    // Reports the new count beside the number of nodes the PVL still holds, so it has to be built
    // before the caller replaces them.
    text = vl::FormatW(LoadResString(kIdsAutomapDone).c_str(), int(keys.size()),
                       int(pvl.AutomapNodes().size()), SecondsSince(start));
    return true;
}

bool CW8LevelPVL::GenerateAutomapNodes(const CW8LevelOCT& oct, std::wstring& message) {
    std::set<std::int32_t> keys;
    if (!SampleAutomapNodes(oct, *this, keys, message))
        return false;
    // The set delivers the keys sorted and without duplicates. When the sampling fails, this is
    // not reached and the old nodes stay.
    m_automapNodes.assign(keys.begin(), keys.end());
    SetModified();
    return true;
}
