/*
 * Builds small levels in memory, generates path nodes from their floor faces and compares the
 * result with hand-worked cells, links and spacing numbers. A level starts with RebuildGrid, which
 * fixes the origin and height scale; triangles are then appended, and the generator samples them
 * into nodes that are flattened to plain integers for checking. Most generation cases run twice,
 * over the octree leaves and over the whole face list, and must agree. Further cases cover objects
 * that block or carry nodes through path conditions, the block format of those conditions, cell
 * and world conversion, and automap sampling.
 */
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "tests/fixtures/W8ModelFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/w8/levels/LevelTestUtil.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8ProgressCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace {

namespace PF = W8OctPhysFaceLayout;
namespace PN = W8OctPathNodeLayout;
using Bytes = std::vector<std::uint8_t>;
using P3 = std::array<float, 3>;

// A level 0..8000 x 0..3000 x 0..8000: grid origin (-500, -500, -500), cell centres at 500 c - 250, one
// height step is 500 level units.
CW8LevelOCT EmptyLevel() {
    // The grid has to exist before faces are added or positions converted, because origin, cube
    // size and height scale come from it. The longest side, 8000, grows by 500 at both ends to the
    // cube edge 9000 that later numbers rest on.
    CW8LevelOCT oct;
    W8Box box;
    box.max = {8000, 3000, 8000};
    oct.RebuildGrid(box);
    return oct;
}

// Both flags are needed for a face to yield nodes; a face with kWalkable alone gives none, as a
// later test checks.
constexpr std::int32_t kFloorFlags = PF::kWalkable | PF::kPathfinding;

// The order of the corners decides which way the face looks: its normal points along (b - a) x (c
// - a). Swapping two corners turns a floor into a ceiling, which gives no nodes.
void AddTriangle(CW8LevelOCT& oct, vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, std::int32_t flags) {
    W8OctPhysFace f = MakeNewPhysFace();
    const vl::Vec3 corners[3] = {a, b, c};
    // The corners go into the level's point list first, since the face stores point indexes and
    // not coordinates.
    for (int k = 0; k < 3; ++k)
        f.SetI32(PF::kPoints, oct.AddPhysPoint(corners[k], true), k);
    f.SetI32(PF::kFlags, flags);
    // AppendPhysFaces takes a begin and end pointer, so one face is passed as the range from &f to
    // &f + 1.
    oct.AppendPhysFaces(&f, &f + 1, nullptr);
}

// A level floor square from (x0, y, z0) to (x1, y, z1), facing up.
void AddFloor(CW8LevelOCT& oct, float x0, float z0, float x1, float z1, float y) {
    // With b - a along +z and c - a along +x the normal comes out as +y. The second triangle keeps
    // that turn and fills the other half of the square across the shared diagonal.
    AddTriangle(oct, {x0, y, z0}, {x0, y, z1}, {x1, y, z0}, kFloorFlags);
    AddTriangle(oct, {x1, y, z0}, {x0, y, z1}, {x1, y, z1}, kFloorFlags);
}

// A wall across x = x0 from z0 to z1 and y0 to y1, facing +x.
void AddWall(CW8LevelOCT& oct, float x0, float z0, float z1, float y0, float y1) {
    // Flags 0 make the wall a pure obstacle. Which side it faces matters, because a link is cut
    // when it runs into the front and not when it meets the back.
    AddTriangle(oct, {x0, y0, z0}, {x0, y1, z0}, {x0, y0, z1}, 0);
    AddTriangle(oct, {x0, y0, z1}, {x0, y1, z0}, {x0, y1, z1}, 0);
}

// One path node with its fields widened to int. The meaning of links depends on flags: with
// kEdgeNode it is a mask of linked directions, otherwise it is the spacing number, with 255 for
// unset.
struct Node {
    int x, z, height, links, flags;
};

// Leaves out the closing record that ends the node list. With a count of 1 there is just that
// record and the result is empty; a count of 0 also skips the loop.
std::vector<Node> Nodes(const CW8LevelOCT& oct) {
    std::vector<Node> out;
    for (std::int32_t i = 0; i + 1 < oct.PathNodeCount(); ++i) {
        const W8OctPathNode& n = oct.PathNodes()[std::size_t(i)];
        out.push_back(
            {n.U16(PN::kCellX), n.U16(PN::kCellZ), n.U16(PN::kHeight), n.U8(PN::kLinks), n.U8(PN::kFlags)});
    }
    return out;
}

// Counts how many nodes stand above one another in the same cell, keyed by (x, z).
std::map<std::pair<int, int>, int> CountByColumn(const std::vector<Node>& nodes) {
    std::map<std::pair<int, int>, int> columns;
    for (const Node& n : nodes)
        ++columns[{n.x, n.z}];
    return columns;
}

// Records the progress lines of a run together with their kind. The callback holds a pointer to
// this object, so a copy would still write into the lines of the original; pass it by pointer and
// keep it alive during the run.
struct Progress {
    std::vector<std::pair<std::wstring, int>> lines;
    W8ProgressCallbacks sink;
    Progress() {
        sink.addLine = [this](const std::wstring& text, int kind) { lines.emplace_back(text, kind); };
    }
    // Text and kind have to match on the same line. The text is searched as a substring, so a
    // check can leave out the changing parts of a message.
    bool Has(const std::wstring& text, int kind) const {
        for (const auto& [t, k] : lines)
            if (t.find(text) != std::wstring::npos && k == kind)
                return true;
        return false;
    }
};

using leveltest::Reread;

// Uses EXPECT_TRUE because the ASSERT macros of GoogleTest return without a value and cannot stand
// in a function that returns one.
CW8LevelPVL PvlWith(std::vector<fixtures::PvlBytes> objects) {
    fixtures::PvlFileSpec desc;
    desc.materials = {"base"};
    desc.objects = std::move(objects);
    CW8LevelPVL pvl;
    EXPECT_TRUE(pvl.SetBuffer(fixtures::PvlFile(desc)));
    return pvl;
}

// Generates over the leaves and over all faces; both must give the same database.
std::vector<Node> Generate(CW8LevelOCT& oct, const CW8LevelPVL& pvl, Progress* run = nullptr) {
    // The copy is taken before the first run, so both searches start from the same faces, old
    // nodes and conditions. Taken later, it would already hold the generated database.
    CW8LevelOCT direct = oct;
    oct.GeneratePathfindingDatabase(pvl, run ? &run->sink : nullptr);
    direct.GeneratePathfindingDatabase(pvl, nullptr, W8PathFaceSearch::AllFaces);
    const std::vector<Node> nodes = Nodes(oct);
    const std::vector<Node> all = Nodes(direct);
    EXPECT_EQ(nodes.size(), all.size());
    // Stops at the shorter list: after a size mismatch, which is reported above, the loop must not
    // index past the end of either one.
    for (std::size_t i = 0; i < std::min(nodes.size(), all.size()); ++i)
        EXPECT_EQ(std::tie(nodes[i].x, nodes[i].z, nodes[i].height, nodes[i].links, nodes[i].flags),
                  std::tie(all[i].x, all[i].z, all[i].height, all[i].links, all[i].flags))
            << "node " << i;
    // Conditions are rewritten by the generation too, so matching nodes alone would not prove that
    // both searches agree.
    EXPECT_EQ(oct.PathConditions().Conditions(), direct.PathConditions().Conditions());
    return nodes;
}

// Checks node count, edge masks, spacing, order, messages and a file round trip on one square
// floor.
TEST(W8PathGeneration, AFlatFloorGivesEdgeNodesAndSpacingRings) {
    CW8LevelOCT oct = EmptyLevel();
    // Cell 1 has its centre at 250 and cell 8 at 3750, both on the floor; cell 0 at -250 and cell
    // 9 at 4250 miss it. That gives 8 x 8 = 64 nodes.
    AddFloor(oct, 100, 100, 4100, 4100, 0); // cells 1..8 in x and z
    Progress run;
    const std::vector<Node> nodes = Generate(oct, PvlWith({}), &run);
    ASSERT_EQ(nodes.size(), 64u);
    // The stored count includes the closing record, hence 65 for 64 nodes.
    EXPECT_EQ(oct.Header().I32(W8OctHeaderLayout::kPathNodeCount), 65);
    EXPECT_EQ(oct.PathNodes().back(), W8OctPathNode{});
    // Ring by ring from the edge: the outer ring links to fewer than eight, the rings inside get 1, 3, 5.
    for (const Node& n : nodes) {
        // Distance in cells to the nearest border of the 8 x 8 square. Node (4, 4) gives min(3, 4,
        // 3, 4) = 3 and so spacing 2 * 3 - 1 = 5, while (2, 5) gives ring 1 and spacing 1.
        const int ring = std::min({n.x - 1, 8 - n.x, n.z - 1, 8 - n.z});
        if (ring == 0) {
            EXPECT_EQ(n.flags, PN::kEdgeNode) << n.x << "," << n.z;
            EXPECT_NE(n.links, 255);
        } else {
            EXPECT_EQ(n.flags, 0);
            EXPECT_EQ(n.links, 2 * ring - 1) << n.x << "," << n.z;
        }
    }
    // Node order: cell x, then cell z ascending.
    EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) {
        return std::tie(a.x, a.z) < std::tie(b.x, b.z);
    }));
    // A corner node links only inwards: (0, +1), (+1, +1), (+1, 0).
    EXPECT_EQ(nodes.front().links, 0x07);
    EXPECT_TRUE(run.Has(L"64 new Path Nodes have been created in place of 0 old Path Nodes", 0));
    EXPECT_TRUE(run.Has(L"Generating Spacing Info...", 0));

    // A second run names the old count and the file writes and reads back the same nodes.
    Progress again;
    // The second run must replace the nodes and not add to them. It reports 64 old nodes, so the
    // closing record is left out of that number.
    oct.GeneratePathfindingDatabase(PvlWith({}), &again.sink);
    EXPECT_TRUE(again.Has(L"in place of 64 old Path Nodes", 0));
    EXPECT_EQ(Reread(oct).PathNodes(), oct.PathNodes());
}

TEST(W8PathGeneration, SlopesColumnsStepsAndWalls) {
    // One row of the table: build fills a fresh level and check judges the generated nodes.
    // std::function is used because the ramp builder carries a captured value, which a plain
    // function pointer cannot hold.
    struct Case {
        const char* what;
        std::function<void(CW8LevelOCT&)> build;
        std::function<void(const std::vector<Node>&)> check;
    };
    // Over a run of 1000 these slopes rise by about 1150 and 1235, so the two cases close in on
    // the walkable limit from both sides.
    const float rise49 = 1000.0f * std::tan(49.0f * 3.14159265f / 180.0f);
    const float rise51 = 1000.0f * std::tan(51.0f * 3.14159265f / 180.0f);
    // Returns a builder for a given rise. The value is captured by copy because the builder runs
    // later, in the loop over the cases, when the parameter no longer exists.
    auto ramp = [](float rise) {
        return [rise](CW8LevelOCT& oct) {
            // 1000 wide in x, rising along x; 2000 deep in z.
            AddTriangle(oct, {100, 0, 100}, {100, 0, 2100}, {1100, rise, 100}, kFloorFlags);
            AddTriangle(oct, {1100, rise, 100}, {100, 0, 2100}, {1100, rise, 2100}, kFloorFlags);
        };
    };
    const Case cases[] = {
        {"49 degrees is walkable", ramp(rise49), [](const auto& n) { EXPECT_FALSE(n.empty()); }},
        {"51 degrees is not", ramp(rise51), [](const auto& n) { EXPECT_TRUE(n.empty()); }},
        {"of two floors 400 apart only the upper stays",
         [](CW8LevelOCT& oct) {
             // Centres from 250 to 1750 lie on this floor, cells 1 to 4 in both directions, so one
             // full layer is 4 x 4 = 16 nodes.
             AddFloor(oct, 100, 100, 2100, 2100, 0);
             AddFloor(oct, 100, 100, 2100, 2100, 400);
         },
         [](const auto& n) {
             ASSERT_EQ(n.size(), 16u);
             for (const auto& [column, count] : CountByColumn(n))
                 EXPECT_EQ(count, 1);
         }},
        {"600 apart both stay",
         [](CW8LevelOCT& oct) {
             AddFloor(oct, 100, 100, 2100, 2100, 0);
             AddFloor(oct, 100, 100, 2100, 2100, 600);
         },
         [](const auto& n) {
             // Two layers of 16. With the 400 case above, this puts the height at which a lower
             // floor keeps its node between 400 and 600.
             ASSERT_EQ(n.size(), 32u);
             // The higher node comes first in its column; both levels link among themselves.
             EXPECT_GT(n[0].height, n[1].height);
             for (const Node& node : n)
                 EXPECT_NE(node.links, 0);
         }},
        {"a step of 300 links across",
         [](CW8LevelOCT& oct) {
             // The floors meet at x = 2100, inside cell 5. Its centre, 2250, lies on the upper
             // floor, so cells 1 to 4 stand on the lower one and 5 to 8 on the upper.
             AddFloor(oct, 100, 100, 2100, 2100, 0);
             AddFloor(oct, 2100, 100, 4100, 2100, 300);
         },
         [](const auto& n) {
             ASSERT_EQ(n.size(), 32u);
             // Node (4, 2) is next to the step but away from the outer border, so a missing link
             // to column 5 would be the one thing that makes it an edge node.
             for (const Node& node : n)
                 if (node.x == 4 && node.z == 2) {
                     EXPECT_EQ(node.flags, 0) << "all eight linked, (+1, 0) on the upper floor too";
                 }
         }},
        {"a step of 700 does not",
         [](CW8LevelOCT& oct) {
             AddFloor(oct, 100, 100, 2100, 2100, 0);
             AddFloor(oct, 2100, 100, 4100, 2100, 700);
         },
         [](const auto& n) {
             ASSERT_EQ(n.size(), 32u);
             // With the links across the step gone, the columns on both sides of it lose
             // neighbours and every node in them turns into an edge node.
             for (const Node& node : n)
                 if (node.x == 4 || node.x == 5) {
                     EXPECT_EQ(node.flags & PN::kEdgeNode, PN::kEdgeNode);
                 }
         }},
        {"a high wall blocks the bodies of the column it stands in",
         [](CW8LevelOCT& oct) {
             AddFloor(oct, 100, 100, 4100, 2100, 0);
             // Cell 5 spans x from 2000 to 2500, so the wall stands 150 from its centre and
             // removes that column's 4 nodes: 32 - 4 = 28. Column 4, with its centre 350 away,
             // keeps its nodes.
             AddWall(oct, 2100, 0, 2200, 0, 2000);
         },
         [](const auto& n) {
             EXPECT_EQ(n.size(), 28u);
             for (const Node& node : n)
                 EXPECT_NE(node.x, 5);
         }},
        {"a low wall only cuts the links that run into its face",
         [](CW8LevelOCT& oct) {
             AddFloor(oct, 100, 100, 4100, 2100, 0);
             // This wall stands exactly on the border of cells 4 and 5 and is 300 high, so both
             // columns keep their nodes and the links alone are affected.
             AddWall(oct, 2000, 0, 2200, 0, 300);
         },
         [](const auto& n) {
             ASSERT_EQ(n.size(), 32u);
             for (const Node& node : n) {
                 // Byte 6 holds the links of edge nodes only.
                 if (node.x == 5) {
                     // Losing the link towards -x is enough to make the whole column edge nodes,
                     // so their links byte can be read as a mask. Bit 2 (0x04) is (+1, 0) and bit
                     // 6 (0x40) is its opposite, (-1, 0).
                     EXPECT_EQ(node.flags, PN::kEdgeNode);
                     EXPECT_FALSE(node.links & 0x40) << "towards -x: into the wall's face";
                 }
                 // Inner nodes of column 4 are passed over because their byte holds a spacing
                 // number, and testing a direction bit in it would mean nothing.
                 if (node.x == 4 && (node.flags & PN::kEdgeNode)) {
                     EXPECT_TRUE(node.links & 0x04) << "towards +x: the back of the wall";
                 }
             }
         }},
        {"a damaged face reaching far outside is sampled only inside the level's cube",
         [](CW8LevelOCT& oct) {
             // Without the limit to the cube, 1e9 / 500 would make 2,000,000 cells along each axis
             // to sample.
             AddTriangle(oct, {100, 0, 100}, {100, 0, 1e9f}, {1e9f, 0, 100}, kFloorFlags);
         },
         [](const auto& n) {
             EXPECT_FALSE(n.empty());
             for (const Node& node : n)
                 EXPECT_LE(std::max(node.x, node.z), 18) << "cube 9000: 18 cells";
         }},
    };
    // A fresh level for each row keeps faces of one case out of the next, and the trace puts the
    // name of the case into a failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CW8LevelOCT oct = EmptyLevel();
        c.build(oct);
        c.check(Generate(oct, PvlWith({})));
    }
}

// The three shapes fail for different reasons: the wall has no flags, the ceiling has both but
// looks down, and the last floor looks up but lacks kPathfinding.
TEST(W8PathGeneration, NothingWalkableGivesTheClosingRecordOnly) {
    CW8LevelOCT oct = EmptyLevel();
    AddWall(oct, 2000, 0, 2000, 0, 2000);
    AddTriangle(oct, {100, 0, 100}, {2100, 0, 100}, {100, 0, 2100}, kFloorFlags);   // a ceiling: faces down
    AddTriangle(oct, {100, 0, 100}, {100, 0, 2100}, {2100, 0, 100}, PF::kWalkable); // not for pathfinding
    Generate(oct, PvlWith({}));
    // The closing record is written even without nodes, so an empty database has count 1, not 0.
    EXPECT_EQ(oct.PathNodeCount(), 1);
    EXPECT_EQ(oct.Header().I32(W8OctHeaderLayout::kPathNodeCount), 1);
}

TEST(W8PathGeneration, SpacingStopsWhereItCannotBeStored) {
    // A floor 260 cells across: the rings run out at 253, the nodes further in keep 255.
    CW8LevelOCT oct;
    W8Box box;
    box.max = {131000, 3000, 131000};
    oct.RebuildGrid(box);
    // Three rectangles tile the square from 100 to 130100 without gaps. Centres from 250 to 129750
    // lie on it, which is cells 1 to 260.
    AddFloor(oct, 100, 100, 130100, 2100, 0);
    AddFloor(oct, 100, 2100, 2100, 130100, 0);
    AddFloor(oct, 2100, 2100, 130100, 130100, 0);
    oct.GeneratePathfindingDatabase(PvlWith({}), nullptr);
    int highest = 0, unset = 0;
    // Edge nodes are left out because their byte is a direction mask and would spoil the maximum.
    for (const Node& n : Nodes(oct))
        if (!(n.flags & PN::kEdgeNode)) {
            if (n.links == 255)
                ++unset;
            else
                highest = std::max(highest, n.links);
        }
    // The innermost ring is 129 and would need 2 * 129 - 1 = 257, too much for a byte. Ring 127
    // gives 253; ring 128 would give 255, the mark for unset, so rings 128 and 129 stay unset.
    EXPECT_EQ(highest, 253);
    EXPECT_GT(unset, 0);
}

// A door across x = 2100 level units (z 100 to 4100), 4 units tall, lifted clear in frame 1. Objects are in
// edit units, 500 level units each.
fixtures::PvlBytes DoorModel() {
    return fixtures::SlidingDoorModel(4.2f, 0.2f, 8.2f, 4.0f);
}

// A platform 3 units above the floor over cells 1..2 x 1..2, walkable from above.
fixtures::PvlBytes PlatformModel() {
    fixtures::ModelMeshSpec m;
    m.flags = 0;
    m.vertexCount = 4;
    // In level units the platform spans 100 to 1100 at height 1500, which covers the centres 250
    // and 750 and so four cells. The faces list their corners in the same turn as AddFloor, so
    // they look up.
    m.points = {{0.2f, 3, 0.2f}, {0.2f, 3, 2.2f}, {2.2f, 3, 0.2f}, {2.2f, 3, 2.2f}};
    m.faces = {{{0, 1, 2}, {}, 0}, {{2, 1, 3}, {}, 0}};
    fixtures::PaoSpec s;
    s.boxes = {{0.2f, 3, 0.2f, 2.2f, 3, 2.2f}};
    s.meshes = {fixtures::ModelMeshBytes(m)};
    return fixtures::PaoBytes(s);
}

// Checks what the generator asks of a placed object: its condition frames, the triangles and box
// of a frame, and whether two models match.
TEST(W8LocationObjectViews, FramesBoxesAndTriangles) {
    W8LocationObject door;
    const fixtures::PvlBytes bytes =
        fixtures::PvlObjectBytes({9, false, "door", {}, 1, {}, {}, false, DoorModel()});
    ASSERT_NE(door.ParseCopy(bytes.data(), bytes.size(), false), 0u);
    EXPECT_EQ(door.GetPathConditionIndices(), (std::vector<std::int32_t>{0, 1}))
        << "none listed: first and last";
    EXPECT_FALSE(door.ListsPathConditionFrames());
    std::vector<std::array<vl::Vec3, 3>> frame0, frame1;
    ASSERT_TRUE(door.Build3D(0, frame0));
    ASSERT_TRUE(door.Build3D(1, frame1));
    // Six sides with two triangles each, listed once for either direction: 6 * 2 * 2 = 24.
    ASSERT_EQ(frame0.size(), 24u); // six sides, both faces of each
    EXPECT_FLOAT_EQ(frame0[0][1].y, 4.0f);
    // Frame 1 lifts the door by 10 units, from 4 to 14 at this corner, and its lower edge from 0
    // to 10.
    EXPECT_FLOAT_EQ(frame1[0][1].y, 14.0f);
    EXPECT_FALSE(door.Build3D(2, frame1));
    EXPECT_FLOAT_EQ(door.GetModelFrameBox(1).min.y, 10.0f);
    EXPECT_FLOAT_EQ(door.GetModelFrameBox(5).max.y, 0.0f) << "a frame the model lacks";

    W8LocationObject same, other;
    const fixtures::PvlBytes renamed =
        fixtures::PvlObjectBytes({9, false, "gate", {}, 1, {0, 1}, {}, false, DoorModel()});
    const fixtures::PvlBytes platform =
        fixtures::PvlObjectBytes({9, false, "door", {}, 1, {}, {}, false, PlatformModel()});
    ASSERT_NE(same.ParseCopy(renamed.data(), renamed.size(), false), 0u);
    ASSERT_NE(other.ParseCopy(platform.data(), platform.size(), false), 0u);
    // The comparison looks at the model alone: "gate" equals "door" although name and frame list
    // differ, while the platform object is also called "door" and is not equal.
    EXPECT_TRUE(door.ModelsEqual(same));
    EXPECT_FALSE(door.ModelsEqual(other));
    EXPECT_TRUE(same.ListsPathConditionFrames());
}

// Follows conditions through a generation: those without an object are deleted, the others get new
// frames, and the nodes they name are flagged.
TEST(W8PathGeneration, ObjectsBlockAndCarryNodesInTheirConditions) {
    CW8LevelOCT oct = EmptyLevel();
    AddFloor(oct, 100, 100, 4100, 4100, 0);
    const CW8LevelPVL pvl =
        PvlWith({fixtures::PvlObjectBytes({9, false, "door", {}, 1, {0, 1}, {}, false, DoorModel()}),
                 fixtures::PvlObjectBytes({9, false, "platform", {}, 0, {0}, {}, false, PlatformModel()})});
    // An empty source name creates the condition without a template. "Door" is matched to the
    // object "door", so upper and lower case do not matter here.
    oct.CopyPathCondition("", "Door");
    oct.CopyPathCondition("", "platform");
    oct.CopyPathCondition("", "gone");
    Progress run;
    const std::vector<Node> nodes = Generate(oct, pvl, &run);
    EXPECT_TRUE(run.Has(L"Deleted Path Condition for Dynamic Object 'gone' - no such Object.", 1));
    // The door lists two frames but gets one: frame 1 blocks no node and is left out of the
    // condition.
    EXPECT_TRUE(run.Has(L"Created Path Condition with 1 Frame(s) for Dynamic Object 'Door'.", 0));
    EXPECT_TRUE(run.Has(L"Created Path Condition with 1 Frame(s) for Dynamic Object 'platform'.", 0));
    const auto& conditions = oct.PathConditions().Conditions();
    ASSERT_EQ(conditions.size(), 2u);

    // The closed door blocks the 8 nodes of column x = 5; the lifted door none.
    const W8PathConditionFrame& closed = conditions[0].frames.at(0);
    EXPECT_EQ(closed.value, 0);
    ASSERT_EQ(closed.positions.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        // A position packs cell x into the low 16 bits and cell z into the high ones. The states
        // carry their kind in the top byte, 2 for blocked and 0 for the platform's own nodes.
        EXPECT_EQ(closed.positions[i] & 0xFFFF, 5);
        EXPECT_EQ(std::uint32_t(closed.states[i]) >> 24, 2u) << "blocked";
    }
    // The platform blocks nothing but carries its own walkable nodes, 3 units above the floor.
    const W8PathConditionFrame& top = conditions[1].frames.at(0);
    EXPECT_EQ(top.value, 0);
    EXPECT_EQ(top.positions.size(), 4u);
    for (std::int32_t s : top.states)
        EXPECT_EQ(std::uint32_t(s) >> 24, 0u);
    // The platform's four nodes join the level's node list beside the 64 of the floor, and the
    // floor nodes below it remain.
    EXPECT_EQ(nodes.size(), 64u + 4u);
    int used = 0;
    for (const Node& n : nodes)
        used += (n.flags & PN::kUsedByCondition) ? 1 : 0;
    // 8 nodes blocked by the door plus 4 carried by the platform.
    EXPECT_EQ(used, 12);
}

// ---- path conditions: export, import and node entries ----

TEST(W8OctPathConditionEdits, RefusesCellZeroAndDamagedBlocks) {
    CW8LevelOCT built = EmptyLevel();
    AddFloor(built, 100, 100, 1100, 1100, 0);
    built.GeneratePathfindingDatabase(PvlWith({}), nullptr); // the tables are written only with path nodes
    built.CopyPathCondition("", "door");
    built.AddPathConditionFrame("door", -1);
    ASSERT_EQ(built.AddPathConditionNode("door", 0, -1), 0);
    CW8LevelOCT oct = Reread(built);
    std::wstring why;
    // Position 0 means cell (0, 0), which is refused. The call must leave both values alone, so
    // the old position and the old state are checked afterwards.
    EXPECT_FALSE(oct.SetPathConditionNode("door", 0, 0, 0, 5 | (2 << 24), &why));
    EXPECT_NE(why.find(L"cell (0, 0)"), std::wstring::npos);
    EXPECT_EQ(oct.PathConditions().GetFrame("door", 0)->positions[0], 1 | (1 << 16)) << "unchanged";
    EXPECT_EQ(oct.PathConditions().GetFrame("door", 0)->states[0], 1 | (2 << 24)) << "state unchanged too";
    // Cell (7, 3) is accepted although the small floor has nodes in cells 1 and 2 alone, so no
    // path node has to stand there.
    EXPECT_TRUE(oct.SetPathConditionNode("door", 0, 0, 7 | (3 << 16), 5, &why));

    // Builds a condition block: a 32-bit frame count, then per frame a 32-bit node count, a 16-bit
    // value, the positions and as many states. The node count is given apart from the positions,
    // so that a case can announce more nodes than it holds.
    auto block = [](std::vector<std::tuple<std::int32_t, std::int16_t, std::vector<std::int32_t>>> frames,
                    std::size_t extra = 0) {
        vl::ByteWriter w;
        w.U32(std::uint32_t(frames.size()));
        for (const auto& [n, value, positions] : frames) {
            w.U32(std::uint32_t(n));
            w.U16(std::uint16_t(value));
            for (std::int32_t p : positions)
                w.U32(std::uint32_t(p));
            for (std::size_t k = 0; k < positions.size(); ++k)
                w.U32(2u << 24);
        }
        w.Zeros(extra);
        return w.Take();
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const wchar_t* message;
    };
    // Each block breaks one rule. The first has a good entry, cell (1, 2), before the bad one, so
    // a reader that stored entries as it went would leave a partial condition behind. In the
    // fourth, nine frames are announced and the bytes end within the first.
    const Case refused[] = {
        {"a node at cell (0, 0)", block({{2, 1, {0x00020001, 0}}}), L"cell (0, 0)"},
        {"a frame value with bit 15", block({{1, std::int16_t(0x8000), {0x00020001}}}),
         L"frame value -32768"},
        {"more nodes than bytes", block({{5, 1, {0x00020001}}}), L"door.pce"},
        {"more frames than bytes", Bytes{9, 0, 0, 0, 1, 0, 0, 0, 0, 0}, L"door.pce"},
        {"bytes after the last frame", block({{1, 1, {0x00020001}}}, 3), L"3 bytes after"},
        {"a negative frame count", Bytes{0xFF, 0xFF, 0xFF, 0xFF}, L"-1 frames"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // A message left from the case before could satisfy the search below, so the text is
        // emptied first.
        why.clear();
        EXPECT_FALSE(oct.ImportPathCondition("gate", c.bytes, L"door.pce", &why));
        EXPECT_NE(why.find(c.message), std::wstring::npos) << vl::WideToUtf8(why);
        EXPECT_FALSE(oct.HasPathCondition("gate"));
    }
    EXPECT_EQ(oct.PathConditions().Conditions().size(), 1u) << "refusals change nothing";

    // A good block round-trips through export, import and the file; a name of 70 characters is kept
    // to 63 in the file.
    Bytes exported;
    ASSERT_TRUE(oct.ExportPathCondition("door", exported));
    const std::string longName(70, 'g');
    ASSERT_TRUE(oct.ImportPathCondition(longName, exported, L"door.pce", &why));
    EXPECT_FALSE(oct.ImportPathCondition(longName, exported)) << "a name that exists is kept";
    Bytes again;
    // In memory the full 70-character name still finds the condition; the cut to 63 shows up after
    // writing and loading.
    ASSERT_TRUE(oct.ExportPathCondition(longName, again));
    EXPECT_EQ(again, exported);
    vl::ByteWriter w;
    oct.PathConditions().Write(w);
    W8OctPathConditions read;
    // The cursor reads straight from the writer's buffer, so w has to outlive it and must not grow
    // meanwhile.
    vl::ByteCursor in(w.Bytes().data(), w.Bytes().size());
    ASSERT_TRUE(read.Load(in));
    ASSERT_EQ(read.Conditions().size(), 2u);
    EXPECT_EQ(read.Conditions()[1].name, std::string(63, 'g'));
    EXPECT_EQ(read.Conditions()[1].frames, oct.PathConditions().Conditions()[0].frames);
}

TEST(W8OctPathNodes, KeysAndWorldPositions) {
    CW8LevelOCT oct = EmptyLevel(); // origin (-500, -500, -500), cube 9000: h = 65536 / 9000
    const float h = 65536.0f / 9000.0f;
    // h is about 7.28, so a step of 500 level units is 3640.9, cut to 3640.
    EXPECT_EQ(oct.GetPathStep(), std::uint16_t(500 * h)) << "one step of height, known right after the grid";
    struct Case {
        vl::Vec3 world;
        int x, z, height;
    };
    // The expected cells fit (world + 500) / 500 - 0.5 cut to an integer: 250 gives 1.0, 750 gives
    // 2.0 and 0 gives 0.5, hence cell 0.
    const Case cases[] = {
        {{-250, -500, -250}, 0, 0, 0},           // the centre of cell 0, in the margin
        {{250, 0, 750}, 1, 2, int(500 * h)},     // cell centres
        {{499, 0, 0}, 1, 0, int(500 * h)},       // cut toward zero: 1.498 -> 1
        {{-400, 100, -400}, 0, 0, int(600 * h)}, // -0.7 cuts to 0, not -1
    };
    for (const Case& c : cases) {
        const W8OctPathNode n = oct.WorldToPathNode(c.world);
        EXPECT_EQ(n.U16(PN::kCellX), c.x) << c.world.x;
        EXPECT_EQ(n.U16(PN::kCellZ), c.z) << c.world.z;
        EXPECT_NEAR(n.U16(PN::kHeight), c.height, 1);
    }
    W8OctPathNode n;
    n.SetI16(PN::kCellX, 3);
    n.SetI16(PN::kCellZ, 4);
    n.SetI16(PN::kHeight, 1000);
    // Cell 3 goes to its centre, 1250, and height 1000 to 1000 / 7.28 - 500, about -362.7.
    // Converting back may be off by one in height because the scaled value is cut to an integer.
    const vl::Vec3 p = oct.PathNodeToWorld(n);
    EXPECT_FLOAT_EQ(p.x, 3.5f * 500 - 500);
    EXPECT_FLOAT_EQ(p.z, 4.5f * 500 - 500);
    EXPECT_NEAR(p.y, 1000 / h - 500, 0.01);
    const W8OctPathNode back = oct.WorldToPathNode(p);
    EXPECT_EQ(back.U16(PN::kCellX), 3);
    EXPECT_EQ(back.U16(PN::kCellZ), 4);
    EXPECT_NEAR(back.U16(PN::kHeight), 1000, 1);
}

TEST(W8AutomapSampling, WalkableFacesGiveSortedNodesAndASummary) {
    CW8LevelOCT oct = EmptyLevel();
    AddFloor(oct, 100, 100, 2100, 2100, 0);
    // Rises 2000 over 1000, about 63 degrees, so it must add no automap nodes.
    AddTriangle(oct, {100, 0, 3000}, {100, 0, 4000}, {1100, 2000, 3000}, kFloorFlags); // too steep
    fixtures::PvlFileSpec desc;
    desc.materials = {"base"};
    desc.automapCellSize = 500.0f;
    desc.automapNodes = {7, 8, 9};
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.SetBuffer(fixtures::PvlFile(desc)));
    std::wstring message;
    ASSERT_TRUE(pvl.GenerateAutomapNodes(oct, message));
    EXPECT_TRUE(pvl.IsModified());
    // From the automap cell of the box minimum (x and z 0) in steps of 500 up to 2100; 0 misses the face.
    EXPECT_EQ(pvl.AutomapNodes().size(), 16u);
    EXPECT_TRUE(std::is_sorted(pvl.AutomapNodes().begin(), pvl.AutomapNodes().end()));
    // Position 0 means the message begins with this text; whatever follows is left unchecked. The
    // 3 old nodes are those given in the fixture.
    EXPECT_EQ(message.find(L"16 new Automap Nodes have been created in place of 3 old Nodes in "), 0u);
    // The samples at 500 and 2000 lie 1000 and 2500 from the origin at -500, which gives the cell
    // indexes 2 and 5.
    for (std::int32_t node : pvl.AutomapNodes()) {
        std::int32_t ix = 0, iy = 0, iz = 0;
        CW8LevelPVL::UnpackAutomapNode(node, ix, iy, iz);
        EXPECT_EQ(iy, 1) << "the floor at 0 lies 500 above the origin";
        EXPECT_GE(ix, 2);
        EXPECT_LE(ix, 5);
    }

    fixtures::PvlFileSpec none = desc;
    // A cell size of 0 leaves no step to sample with, so the call fails and the 3 stored nodes
    // stay as they were.
    none.automapCellSize = 0;
    CW8LevelPVL flat;
    ASSERT_TRUE(flat.SetBuffer(fixtures::PvlFile(none)));
    EXPECT_FALSE(flat.GenerateAutomapNodes(oct, message));
    EXPECT_EQ(flat.AutomapNodes().size(), 3u);
}

} // namespace
