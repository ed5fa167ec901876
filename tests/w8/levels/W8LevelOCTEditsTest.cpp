#include "platform/MessageBox.h"
#include "tests/fixtures/W8OctFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/w8/levels/LevelTestUtil.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/levels/W8ProgressCallbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

namespace H = W8OctHeaderLayout;
namespace PF = W8OctPhysFaceLayout;
namespace PH = W8OctPhysHeadLayout;
namespace SM = W8OctSubmeshLayout;

CW8LevelOCT GridOct() {
    CW8LevelOCT oct;
    W8Box box;
    box.max = {10000, 2000, 10000};
    oct.RebuildGrid(box);
    return oct;
}

W8OctPhysFace Face(std::int32_t a, std::int32_t b, std::int32_t c, bool walkable, std::int32_t owner = 0) {
    W8OctPhysFace f = MakeNewPhysFace();
    f.SetI32(PF::kPoints, a, 0);
    f.SetI32(PF::kPoints, b, 1);
    f.SetI32(PF::kPoints, c, 2);
    f.SetI32(PF::kFlags, walkable ? PF::kWalkable : 0);
    f.SetI32(PF::kOwner, owner);
    return f;
}

using leveltest::Bytes;
using leveltest::Reread;

std::array<std::int32_t, 3> Points(const W8OctPhysFace& f) {
    return {f.I32(PF::kPoints, 0), f.I32(PF::kPoints, 1), f.I32(PF::kPoints, 2)};
}

std::array<std::int32_t, 3> Neighbours(const W8OctPhysFace& f) {
    return {f.I32(PF::kNeighbours, 0), f.I32(PF::kNeighbours, 1), f.I32(PF::kNeighbours, 2)};
}

// A strip of points along x at y 0 and z 0 / 500, and its triangles (a, b, c), (c, b, d) sharing edges.
void AddStrip(CW8LevelOCT& oct, int quads, bool walkable, std::vector<W8OctPhysFace>& faces) {
    const std::int32_t base = std::int32_t(oct.PhysPoints().size());
    for (int i = 0; i <= quads; ++i) {
        oct.AddPhysPoint({float(i) * 500.0f + 100.0f, 100.0f, 100.0f}, false);
        oct.AddPhysPoint({float(i) * 500.0f + 100.0f, 100.0f, 600.0f}, false);
    }
    for (int i = 0; i < quads; ++i) {
        const std::int32_t a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        faces.push_back(Face(a, b, c, walkable));
        faces.push_back(Face(c, b, d, walkable));
    }
}

// The file as written and read back with its octree padded by stray nodes to nodeCount nodes (by default
// a few short of the last node index: a face or mesh across cells without a leaf needs more nodes than
// are left). Such a tree is read as it stands, and takes new leaves one by one rather than in a merge.
CW8LevelOCT PaddedCopy(const CW8LevelOCT& oct, std::int32_t nodeCount = W8OctTree::kMaxNodeIndex + 1 - 8) {
    std::vector<std::uint8_t> bytes;
    std::wstring why;
    bool repacked = false;
    EXPECT_TRUE(oct.Write(bytes, why, repacked)) << why;
    fixtures::PadOctTree(bytes, nodeCount);
    CW8LevelOCT padded;
    EXPECT_TRUE(padded.SetBuffer(bytes));
    return padded;
}

TEST(W8LevelOCTFaces, NeighboursLinkAcrossSharedEdges) {
    CW8LevelOCT oct = GridOct();
    std::vector<W8OctPhysFace> faces;
    AddStrip(oct, 1, true, faces);
    std::vector<std::int32_t> indices;
    oct.AppendPhysFaces(faces.data(), faces.data() + faces.size(), &indices);
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Neighbours(oct.GetPhysFaces()[0]), (std::array<std::int32_t, 3>{-1, 1, -1}));
    EXPECT_EQ(Neighbours(oct.GetPhysFaces()[1]), (std::array<std::int32_t, 3>{0, -1, -1}));
    EXPECT_TRUE(oct.IsPhysDataChanged());
    EXPECT_EQ(oct.PhysHead().I32(PH::kWalkableCount), 2);
    // Reversing a face twice gives back its points, neighbours and plane.
    const W8OctPhysFace before = oct.GetPhysFaces()[0];
    oct.ReversePhysFaces({0});
    oct.ReversePhysFaces({0});
    EXPECT_EQ(oct.GetPhysFaces()[0], before);
}

// The edge index finds the neighbours a pass over every face finds.
TEST(W8LevelOCTFaces, EdgeIndexLinksLikeAPassOverAllFaces) {
    CW8LevelOCT oct = GridOct();
    std::vector<W8OctPhysFace> faces;
    AddStrip(oct, 12, false, faces);
    // A few faces twice and reversed, so that several faces compete for one edge.
    faces.push_back(Face(2, 3, 4, false));
    faces.push_back(Face(4, 3, 2, false));
    std::vector<std::array<std::int32_t, 3>> expected(faces.size(), {-1, -1, -1});
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const auto p = Points(faces[i]);
        for (std::size_t f = 0; f < i; ++f) {
            const auto q = Points(faces[f]);
            for (int e = 0; e < 3; ++e) {
                if (expected[i][std::size_t(e)] != -1)
                    continue;
                const std::int32_t a = p[std::size_t(e)], b = p[std::size_t((e + 1) % 3)];
                int match = a == q[1] && b == q[0]   ? 0
                            : a == q[2] && b == q[1] ? 1
                            : a == q[0] && b == q[2] ? 2
                                                     : -1;
                if (match < 0)
                    continue;
                expected[i][std::size_t(e)] = std::int32_t(f);
                expected[f][std::size_t(match)] = std::int32_t(i);
                break;
            }
        }
    }
    oct.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
    for (std::size_t i = 0; i < faces.size(); ++i)
        EXPECT_EQ(Neighbours(oct.GetPhysFaces()[i]), expected[i]) << i;
}

TEST(W8LevelOCTFaces, ReversingManyFacesLinksAsReversingThemOneByOne) {
    // A strip with faces built twice over the same corners, both ways round, so that several faces compete
    // for an edge; reversed in one call, and in the reference one face a call on a file read again, whose
    // edge index is built anew from the faces as they stand.
    CW8LevelOCT oct = GridOct();
    std::vector<W8OctPhysFace> faces;
    AddStrip(oct, 8, false, faces);
    faces.push_back(Face(2, 3, 4, false));
    faces.push_back(Face(4, 3, 2, false));
    faces.push_back(Face(6, 7, 8, false));
    oct.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
    const std::vector<std::int32_t> reversed = {1, 2, 3, 16, 7, 17, 2, 9, 10, 18, 0};
    CW8LevelOCT reference = Reread(oct);
    for (std::int32_t i : reversed) {
        reference = Reread(reference);
        reference.ReversePhysFaces({i});
    }
    oct.ReversePhysFaces(reversed);
    ASSERT_EQ(oct.PhysFaceCount(), reference.PhysFaceCount());
    for (std::int32_t i = 0; i < oct.PhysFaceCount(); ++i)
        EXPECT_EQ(oct.GetPhysFaces()[std::size_t(i)], reference.GetPhysFaces()[std::size_t(i)])
            << "face " << i;
    // The index kept up with the points: a face appended now links where a fresh index says.
    const W8OctPhysFace added = Face(4, 2, 3, false);
    oct.AppendPhysFaces(&added, &added + 1, nullptr);
    reference = Reread(reference);
    reference.AppendPhysFaces(&added, &added + 1, nullptr);
    for (std::int32_t i = 0; i < oct.PhysFaceCount(); ++i)
        EXPECT_EQ(Neighbours(oct.GetPhysFaces()[std::size_t(i)]),
                  Neighbours(reference.GetPhysFaces()[std::size_t(i)]))
            << "face " << i;
}

TEST(W8LevelOCTFaces, WalkableFacesStayInFront) {
    CW8LevelOCT oct = GridOct();
    std::vector<W8OctPhysFace> walkable, walls;
    AddStrip(oct, 2, true, walkable);
    walkable.pop_back();
    AddStrip(oct, 3, false, walls);
    walls.pop_back();
    oct.AppendPhysFaces(walkable.data(), walkable.data() + 3, nullptr);
    oct.AppendPhysFaces(walls.data(), walls.data() + 5, nullptr);
    const std::vector<W8OctPhysFace> before = oct.GetPhysFaces();
    std::vector<W8OctPhysFace> one;
    AddStrip(oct, 1, true, one);
    std::vector<std::int32_t> at;
    oct.AppendPhysFaces(one.data(), one.data() + 1, &at);
    ASSERT_EQ(at, std::vector<std::int32_t>{3});
    EXPECT_EQ(oct.PhysHead().I32(PH::kWalkableCount), 4);
    EXPECT_EQ(oct.Header().I32(H::kPhysFaceCount), 9);
    for (std::int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(oct.GetPhysFaces()[std::size_t(i)].I32(PF::kIndex), i);
    for (std::size_t i = 3; i < 8; ++i) {
        EXPECT_EQ(Points(oct.GetPhysFaces()[i + 1]), Points(before[i]));
        for (int e = 0; e < 3; ++e) {
            const std::int32_t old = before[i].I32(PF::kNeighbours, e);
            EXPECT_EQ(oct.GetPhysFaces()[i + 1].I32(PF::kNeighbours, e), old >= 3 ? old + 1 : old);
        }
    }
    // Clearing the walkable flag of face 0 exchanges it with the last walkable face.
    W8OctPhysFace edit = oct.GetPhysFaces()[0];
    edit.SetI32(PF::kFlags, 0);
    edit.SetF32(PF::kSlope, 3.0f);
    const auto moved = Points(edit);
    EXPECT_EQ(oct.SetPhysFace(0, edit), 3);
    EXPECT_EQ(Points(oct.GetPhysFaces()[3]), moved);
    EXPECT_EQ(oct.GetPhysFaces()[3].F32(PF::kSlope), 1.0f);
    EXPECT_EQ(oct.PhysHead().I32(PH::kWalkableCount), 3);
    // Deleting 7 then 3 removes exactly those faces; the copies come back ascending.
    const auto f3 = Points(oct.GetPhysFaces()[3]), f7 = Points(oct.GetPhysFaces()[7]);
    std::vector<W8OctPhysFace> removed;
    oct.DeletePhysFaces({7, 3}, &removed);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(Points(removed[0]), f3);
    EXPECT_EQ(Points(removed[1]), f7);
    EXPECT_EQ(oct.PhysFaceCount(), 7);
    for (const W8OctPhysFace& f : oct.GetPhysFaces())
        for (int e = 0; e < 3; ++e)
            EXPECT_LT(f.I32(PF::kNeighbours, e), 7);
}

TEST(W8LevelOCTFaces, BatchesOfFacesEqualFacesOneByOne) {
    // A strip of linked faces over a row of points, every third one a wall, in the leaves of a grid.
    CW8LevelOCT oct = GridOct();
    for (int i = 0; i < 12; ++i) {
        oct.AddPhysPoint({500.0f * float(i), 0, 0}, false);
        oct.AddPhysPoint({500.0f * float(i), 0, 500}, false);
    }
    std::vector<W8OctPhysFace> walkable, walls;
    for (std::int32_t i = 0; i < 20; ++i) {
        const std::int32_t a = 2 * (i / 2);
        const W8OctPhysFace f =
            i % 2 ? Face(a + 1, a + 3, a + 2, i % 3 != 0) : Face(a, a + 1, a + 2, i % 3 != 0);
        (i % 3 != 0 ? walkable : walls).push_back(f);
    }
    oct.AppendPhysFaces(walkable.data(), walkable.data() + walkable.size(), nullptr);
    oct.AppendPhysFaces(walls.data(), walls.data() + walls.size(), nullptr);
    // New walkable faces go before the walls: a batch lands as the same faces one after the other would.
    for (int i = 12; i < 15; ++i) {
        oct.AddPhysPoint({500.0f * float(i), 0, 0}, false);
        oct.AddPhysPoint({500.0f * float(i), 0, 500}, false);
    }
    const std::vector<W8OctPhysFace> more = {Face(22, 23, 24, true), Face(23, 25, 24, true),
                                             Face(24, 25, 26, true)};
    CW8LevelOCT batch = oct;
    batch.AppendPhysFaces(more.data(), more.data() + more.size(), nullptr);
    for (const W8OctPhysFace& f : more)
        oct.AppendPhysFaces(&f, &f + 1, nullptr);
    EXPECT_EQ(batch.BuildFileBytes(), oct.BuildFileBytes());

    CW8LevelOCT once = oct, oneByOne = oct;
    const std::vector<std::int32_t> gone = {21, 14, 13, 6, 0};
    std::vector<W8OctPhysFace> removedOnce, removed, one;
    once.DeletePhysFaces(gone, &removedOnce);
    for (std::int32_t i : gone) {
        oneByOne.DeletePhysFaces({i}, &one);
        removed.insert(removed.begin(), one.begin(), one.end());
    }
    EXPECT_EQ(once.BuildFileBytes(), oneByOne.BuildFileBytes());
    ASSERT_EQ(removedOnce.size(), removed.size());
    for (std::size_t k = 0; k < removed.size(); ++k)
        EXPECT_EQ(removedOnce[k].bytes, removed[k].bytes) << k;
}

TEST(W8LevelOCTFaces, ABatchOfNewFacesTakesTheLeavesFacesOneByOneTake) {
    // Cells are about 172 units: a floor quad, a slanted sheet and a wall across many of them, a sliver
    // along a cell border and a face inside one cell, partly over the cells of faces there already.
    const std::vector<std::array<vl::Vec3, 3>> shapes = {
        {{{100, 100, 100}, {100, 100, 600}, {600, 100, 100}}},
        {{{600, 100, 100}, {100, 100, 600}, {600, 100, 600}}},
        {{{200, 50, 900}, {1900, 800, 1300}, {700, 1500, 2400}}},
        {{{3000, 0, 3000}, {3000, 1800, 3000}, {4200, 0, 4100}}},
        {{{343.75f, 10, 0}, {343.75f, 10, 2000}, {344, 12, 1000}}},
        {{{1010, 1010, 1010}, {1020, 1010, 1010}, {1010, 1020, 1015}}},
    };
    for (const bool walkable : {false, true}) {
        SCOPED_TRACE(walkable ? "walkable faces inserted before the walls" : "faces appended at the end");
        CW8LevelOCT oct = GridOct();
        std::vector<W8OctPhysFace> standing, added;
        AddStrip(oct, 3, true, standing);
        oct.AppendPhysFaces(standing.data(), standing.data() + standing.size(), nullptr);
        standing.clear();
        AddStrip(oct, 2, false, standing);
        oct.AppendPhysFaces(standing.data(), standing.data() + standing.size(), nullptr);
        for (const auto& shape : shapes) {
            const std::int32_t p = oct.AddPhysPoint(shape[0], false);
            oct.AddPhysPoint(shape[1], false);
            oct.AddPhysPoint(shape[2], false);
            added.push_back(Face(p, p + 1, p + 2, walkable));
        }
        CW8LevelOCT batch = oct;
        batch.AppendPhysFaces(added.data(), added.data() + added.size(), nullptr);
        for (const W8OctPhysFace& f : added)
            oct.AppendPhysFaces(&f, &f + 1, nullptr);
        EXPECT_GT(batch.Tree().LeafCount(), 100) << "the faces bring cells without leaves";
        EXPECT_EQ(batch.CountMisregisteredPhysFaces(), 0);
        EXPECT_EQ(batch.Grid(), oct.Grid());
        EXPECT_EQ(batch.Tree().Nodes(), oct.Tree().Nodes());
        EXPECT_EQ(batch.Leaves().Leaves(), oct.Leaves().Leaves());
        EXPECT_EQ(batch.BuildFileBytes(), oct.BuildFileBytes());
    }
}

TEST(W8LevelOCTFaces, AFaceTheFullTreeCannotTakeLeavesGridTreeAndLeavesInStep) {
    // A file whose octree has stray nodes after its own (read as they are, so leaves go in one by one)
    // and room for only a few more: a wall across many empty cells runs out of nodes partway.
    CW8LevelOCT small = GridOct();
    std::vector<W8OctPhysFace> standing;
    AddStrip(small, 2, true, standing);
    small.AppendPhysFaces(standing.data(), standing.data() + standing.size(), nullptr);
    const std::int32_t nodes = W8OctTree::kMaxNodeIndex + 1 - 8;
    CW8LevelOCT oct = PaddedCopy(small, nodes);
    ASSERT_EQ(oct.Tree().NodeCount(), nodes);

    const std::int32_t p = oct.AddPhysPoint({3000, 0, 3000}, false);
    oct.AddPhysPoint({3000, 1800, 3000}, false);
    oct.AddPhysPoint({4200, 0, 4100}, false);
    const W8OctPhysFace wall = Face(p, p + 1, p + 2, false);
    oct.AppendPhysFaces(&wall, &wall + 1, nullptr);

    auto expectInStep = [](const CW8LevelOCT& o) {
        ASSERT_EQ(o.Leaves().LeafCount(), o.Tree().LeafCount());
        for (std::size_t c = 0; c < o.Grid().size(); ++c) {
            const std::int32_t leaf = o.Grid()[c];
            if (leaf == 0)
                continue;
            W8Box box;
            o.Tree().GetNodeBox(W8OctTree::kSingleCell + leaf, box);
            ASSERT_TRUE(box.ContainsPointStrict(o.GetCellBoxByIndex(std::int32_t(c)).GetCenter()))
                << "cell " << c << " names leaf " << leaf << " of another cell";
        }
    };
    expectInStep(oct);
    EXPECT_GT(oct.Tree().NodeCount(), nodes) << "the wall took the nodes there were room for";
    EXPECT_LE(oct.Tree().NodeCount() - 1, W8OctTree::kMaxNodeIndex);
    const CW8LevelOCT read = leveltest::Reread(oct);
    expectInStep(read);
    EXPECT_EQ(read.Grid(), oct.Grid());
    EXPECT_EQ(read.Tree().Nodes(), oct.Tree().Nodes());
}

TEST(W8LevelOCTFaces, SwapsGatheredTillTheEndLeaveLinksAndLeavesAsSwapsOneByOne) {
    // Linked walkable faces and walls in the leaves of a grid; walkable flags turned on and off so that faces
    // swap places again and again, some of them more than once.
    CW8LevelOCT oct = GridOct();
    std::vector<W8OctPhysFace> walkable, walls;
    AddStrip(oct, 5, true, walkable);
    AddStrip(oct, 4, false, walls);
    oct.AppendPhysFaces(walkable.data(), walkable.data() + walkable.size(), nullptr);
    oct.AppendPhysFaces(walls.data(), walls.data() + walls.size(), nullptr);
    const std::vector<std::pair<std::int32_t, bool>> edits = {{1, false}, {12, true}, {0, false}, {15, true},
                                                              {9, false}, {3, true},  {17, true}, {2, false}};
    CW8LevelOCT gathered = oct;
    gathered.BeginFaceSwaps();
    std::vector<std::int32_t> partners, gatheredPartners;
    for (CW8LevelOCT* o : {&oct, &gathered})
        for (const auto& [face, on] : edits) {
            W8OctPhysFace f = o->GetPhysFaces()[std::size_t(face)];
            f.SetI32(PF::kFlags, on ? f.I32(PF::kFlags) | PF::kWalkable : f.I32(PF::kFlags) & ~PF::kWalkable);
            (o == &oct ? partners : gatheredPartners).push_back(o->SetPhysFace(face, f));
        }
    gathered.EndFaceSwaps();
    EXPECT_EQ(gatheredPartners, partners);
    EXPECT_EQ(std::count(partners.begin(), partners.end(), -1), 2) << "six edits swap";
    EXPECT_EQ(gathered.Leaves().Leaves(), oct.Leaves().Leaves());
    EXPECT_EQ(gathered.BuildFileBytes(), oct.BuildFileBytes());
}

TEST(W8LevelOCTFaces, FacingFlagsFollowTheNormal) {
    const struct {
        vl::Vec3 u, v;
        std::int32_t flags;
    } cases[] = {
        {{1, 0, 0}, {0, 0.6f, -0.8f}, PF::kHorizontal}, // normal (0, 0.8, 0.6)
        {{0, 1, 0}, {0.8f, 0, -0.6f}, PF::kFacingZ},    // normal (0.6, 0, 0.8)
        {{0, 1, 0}, {0.6f, 0, -0.8f}, 0},               // normal (0.8, 0, 0.6)
    };
    for (const auto& c : cases) {
        CW8LevelOCT oct = GridOct();
        const vl::Vec3 o{3000, 1000, 3000};
        oct.AddPhysPoint(o, false);
        oct.AddPhysPoint(o + c.u * 400.0f, false);
        oct.AddPhysPoint(o + c.v * 400.0f, false);
        W8OctPhysFace f = Face(0, 1, 2, false);
        oct.AppendPhysFaces(&f, &f + 1, nullptr);
        EXPECT_EQ(oct.GetPhysFaces()[0].I32(PF::kFlags) & 3, c.flags);
    }
}

TEST(W8LevelOCTFaces, BatchedLeavesMatchOneByOne) {
    // One by one: every appended face makes its leaves as it is registered.
    CW8LevelOCT single = GridOct();
    std::vector<W8OctPhysFace> faces;
    AddStrip(single, 15, true, faces);
    single.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
    // Batched: the grid is rebuilt and the check makes every leaf at once before registering.
    CW8LevelOCT batch = GridOct();
    std::vector<W8OctPhysFace> same;
    AddStrip(batch, 15, true, same);
    batch.AppendPhysFaces(same.data(), same.data() + same.size(), nullptr);
    EXPECT_EQ(batch.CountMisregisteredPhysFaces(), 0) << "every face stands in its leaves";
    W8Box box;
    box.max = {10000, 2000, 10000};
    batch.RebuildGrid(box);
    // The new grid has no leaves yet, so no face stands where it should; counting makes none.
    EXPECT_EQ(batch.CountMisregisteredPhysFaces(), std::int32_t(same.size()));
    EXPECT_EQ(batch.Tree().LeafCount(), 1);
    std::int32_t outside = 0, newLeaves = 0, fixes = 0, facing = 0;
    std::vector<int> percents;
    W8ProgressCallbacks progress;
    progress.setPercent = [&](int p, unsigned id) {
        EXPECT_EQ(id, CW8LevelOCT::kIdCheckingPhysFaces);
        percents.push_back(p);
    };
    batch.CheckPhysFaces(outside, newLeaves, fixes, facing, &progress);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(newLeaves, single.Tree().LeafCount() - 1);
    EXPECT_EQ(fixes, std::int32_t(faces.size()));
    EXPECT_EQ(batch.CountMisregisteredPhysFaces(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(batch.Grid(), single.Grid());
    EXPECT_EQ(batch.Tree().Nodes(), single.Tree().Nodes());
    EXPECT_EQ(batch.Leaves().Leaves(), single.Leaves().Leaves());
}

TEST(W8LevelOCTPoints, ReuseAndPendingPoints) {
    CW8LevelOCT oct = GridOct();
    for (int i = 0; i < 10; ++i)
        oct.AddPhysPoint({float(i) * 10, 0, 0}, false);
    EXPECT_EQ(oct.AddPhysPoint({70.4f, 0, 0}, true), 7);
    EXPECT_EQ(oct.AddPhysPoint({70.5f, 0, 0}, true), 10);
    oct.RemoveUnusedPoints(); // no face uses any
    EXPECT_TRUE(oct.PhysPoints().empty());
    for (int i = 0; i < 10; ++i)
        oct.AddPhysPoint({float(i) * 10, 0, 0}, false);
    oct.ReservePendingPoints(4);
    for (std::int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(oct.AddPendingPoint({500, 500, float(k)}, true), 10 + k);
    EXPECT_EQ(oct.AddPendingPoint({500, 500, 0}, true), 14);  // pending points are not searched
    EXPECT_EQ(oct.AddPendingPoint({600, 500, 0}, false), 15); // past the reservation: it grows
    oct.CommitPendingPoints();
    EXPECT_EQ(oct.PhysPoints().size(), 16u);
    EXPECT_EQ(oct.PhysHead().I32(PH::kPointCount), 16);
}

TEST(W8LevelOCTPoints, RemovingUnusedPointsRenumbersTheFaces) {
    CW8LevelOCT oct = GridOct();
    for (int i = 0; i < 6; ++i)
        oct.AddPhysPoint({float(i) * 100 + 100, 100, float(i % 2) * 300 + 100}, false);
    W8OctPhysFace f = Face(1, 3, 5, false);
    oct.AppendPhysFaces(&f, &f + 1, nullptr);
    EXPECT_EQ(oct.RemoveUnusedPoints(), 3);
    EXPECT_EQ(Points(oct.GetPhysFaces()[0]), (std::array<std::int32_t, 3>{0, 1, 2}));
}

W8LocationTrigger PlaneTrigger(float x) {
    W8LocationTrigger t;
    t.CreateNew(false, kTriggerPlane, false);
    RecordView plane(t.PlanePart(), W8TriggerLayout::Plane::kSize);
    for (int k = 0; k < 4; ++k) {
        const float corner[3] = {x + float(k & 1), 0.2f + float(k >> 1), 1.0f};
        for (int c = 0; c < 3; ++c)
            plane.SetFloat(W8TriggerLayout::Plane::kCorners, corner[c], 3 * k + c);
    }
    return t;
}

TEST(W8LevelOCTTriggers, PlaneOwnersShiftAndComeBack) {
    CW8LevelOCT oct = GridOct();
    for (int owner = 0; owner < 4; ++owner)
        oct.AddPlanarTriggerFaces(PlaneTrigger(float(owner) + 1), owner);
    EXPECT_EQ(oct.PhysHead().I32(PH::kTriggerPairCount), 4);
    oct.AddPlanarTriggerFaces(PlaneTrigger(9), 2);
    std::int32_t first = -1, second = -1;
    oct.FindTriggerFacePair(4, first, second);
    ASSERT_GE(second, 0);
    EXPECT_EQ(oct.PhysPoints()[std::size_t(oct.GetPhysFaces()[std::size_t(first)].I32(PF::kPoints, 0))].x,
              4 * 500.0f);
    const std::vector<W8OctPhysFace> before = oct.GetPhysFaces();
    std::vector<W8OctPhysFace> removed;
    oct.RemoveEntityFaces(2, &removed);
    oct.FindTriggerFacePair(3, first, second);
    EXPECT_EQ(oct.PhysPoints()[std::size_t(oct.GetPhysFaces()[std::size_t(first)].I32(PF::kPoints, 0))].x,
              4 * 500.0f);
    ASSERT_EQ(removed.size(), 2u);
    oct.InsertPhysFace(removed.data());
    EXPECT_EQ(oct.GetPhysFaces(), before);
    EXPECT_EQ(oct.PhysHead().I32(PH::kTriggerFaceCount), 10);
    // Moving a plane marks the physical data changed, so the bounds are refreshed on writing.
    CW8LevelOCT moved = GridOct();
    moved.AddPlanarTriggerFaces(PlaneTrigger(1), 0);
    ASSERT_TRUE(moved.UpdatePlanarTriggerFaces(PlaneTrigger(5), 0));
    EXPECT_TRUE(moved.IsPhysDataChanged());
    // A trigger without a plane has none to update.
    W8LocationTrigger sphere;
    sphere.CreateNew(false, kTriggerSphere, false);
    EXPECT_FALSE(moved.UpdatePlanarTriggerFaces(sphere, 0));
}

TEST(W8LevelOCTDisplay, PhysicalFacesShowTheirSubstance) {
    CW8LevelOCT oct;
    oct.Attach({0}, 0); // an OCT that holds a file
    oct.RebuildGrid([] {
        W8Box b;
        b.max = {10000, 2000, 10000};
        return b;
    }());
    for (int i = 0; i < 3; ++i)
        oct.AddPhysPoint({float(i) * 400 + 100, 100, float(i % 2) * 400 + 100}, false);
    W8OctPhysFace magic = Face(0, 1, 2, true), unknown = Face(2, 1, 0, true), wall = Face(0, 2, 1, false);
    magic.SetU8(PF::kSubstance, 17);
    unknown.SetU8(PF::kSubstance, 200);
    oct.AppendPhysFaces(&magic, &magic + 1, nullptr);
    oct.AppendPhysFaces(&unknown, &unknown + 1, nullptr);
    oct.AppendPhysFaces(&wall, &wall + 1, nullptr);
    W8RenderMesh mesh;
    std::vector<W8Material> materials;
    oct.BuildPhysFacesMesh(mesh, materials);
    ASSERT_EQ(materials.size(), 20u);
    ASSERT_EQ(mesh.attributes.size(), 3u);
    EXPECT_EQ(materials[mesh.attributes[0][0]].GetText(W8MaterialLayout::kTextures), "sm_sky3.tga");
    EXPECT_EQ(materials[mesh.attributes[1][0]].GetText(W8MaterialLayout::kTextures), "checker 128.tga");
    EXPECT_EQ(materials[mesh.attributes[2][0]].GetText(W8MaterialLayout::kTextures), "s_stucco1.tga");
    for (std::size_t m = 1; m < materials.size(); ++m)
        EXPECT_LT(materials[m].GetFloat(W8MaterialLayout::kAlpha), 1.0f) << "the terrain shows through";
    EXPECT_FLOAT_EQ(mesh.vertices[0].position.x, 0.2f);
    W8RenderMesh box;
    oct.BuildWorldBoxMesh(box, materials);
    EXPECT_EQ(box.vertices.size(), 36u);
    EXPECT_FLOAT_EQ(box.bounds.min.x, -1.0f);
    EXPECT_EQ(materials[1].GetText(W8MaterialLayout::kTextures), "itemsglass.tga");
}

// ---- terrain mesh records and mesh parts ----

// A PVL whose first mesh is its one root, with one material.
fixtures::PvlFileSpec OneRootShape(std::vector<fixtures::MeshBlockSpec> meshes) {
    fixtures::PvlFileSpec shape;
    shape.rootMeshes = 1;
    shape.materials = {"base"};
    shape.meshes = std::move(meshes);
    return shape;
}

// A root floor of floorCells x floorCells and a linked mesh of secondCells x secondCells, cells of 500.
CW8LevelPVL TerrainPvl(int floorCells = 4, int secondCells = 2) {
    fixtures::MeshBlockSpec floor = fixtures::GridSpec(floorCells, floorCells, 500.0f);
    floor.child = 1;
    fixtures::MeshBlockSpec second = fixtures::GridSpec(secondCells, secondCells, 500.0f);
    second.parent = 0;
    second.flags = 1;
    CW8LevelPVL pvl;
    EXPECT_TRUE(pvl.SetBuffer(fixtures::PvlFile(OneRootShape({floor, second}))));
    return pvl;
}

TEST(W8LevelOCTTerrain, RebuildFromTerrainRegistersEveryFaceInBatches) {
    CW8LevelPVL pvl = TerrainPvl();
    CW8LevelOCT oct;
    ASSERT_TRUE(oct.RebuildFromTerrain(pvl));
    EXPECT_EQ(oct.TerrainMeshCount(), 2);
    EXPECT_EQ(oct.RootMeshCount(), 1);
    EXPECT_EQ(oct.FindSubmeshFault(), L"");
    EXPECT_EQ(oct.Submeshes()[1].I32(SM::kNextMesh), 2);
    EXPECT_FALSE(oct.MeshBits().Test(0));
    std::int64_t refs = 0;
    for (const W8OctLeaf& leaf : oct.Leaves().Leaves())
        refs += std::int64_t(leaf.faceRefs.size());
    EXPECT_GE(refs, 32 + 8);
    // One-by-one leaves for the same meshes give the same grid and octree.
    CW8LevelOCT single;
    single.RebuildGrid(pvl.GetTerrainBounds());
    for (const W8LevelMesh& mesh : pvl.Meshes()) {
        std::set<std::int32_t> cells;
        single.CollectMeshCells(mesh, cells);
    }
    EXPECT_EQ(single.Grid(), oct.Grid());
    std::vector<W8OctTreeNode> nodes = oct.Tree().Nodes();
    for (W8OctTreeNode& n : nodes)
        n.part = n.root = 0;
    EXPECT_EQ(single.Tree().Nodes(), nodes);
}

TEST(W8LevelOCTTerrain, MeshRecordsFollowInsertsAndDeletes) {
    CW8LevelPVL pvl = TerrainPvl();
    CW8LevelOCT oct;
    ASSERT_TRUE(oct.RebuildFromTerrain(pvl));
    W8LevelMesh extra = pvl.Meshes()[1];
    extra.header.nFlags = 0;
    ASSERT_TRUE(oct.OnMeshInserted(1, extra, false));
    EXPECT_EQ(oct.Submeshes()[1].I32(SM::kNextMesh), 3);
    EXPECT_EQ(oct.Submeshes()[2].I32(SM::kMeshIndex), 1);
    EXPECT_EQ(oct.Submeshes()[2].I32(SM::kFaceCount), extra.FaceCount());
    EXPECT_EQ(oct.Submeshes()[3].I32(SM::kMeshIndex), 2);
    // Deleting the inserted mesh gives back the records it had.
    oct.OnMeshDeleted(1, extra, 0);
    EXPECT_EQ(oct.Submeshes()[1].I32(SM::kNextMesh), 2);
    EXPECT_EQ(oct.TerrainMeshCount(), 2);
    const std::int32_t plain = oct.Header().I32(H::kPlainMeshCount),
                       flag0 = oct.Header().I32(H::kFlag0MeshCount);
    oct.OnMeshFlagsChanged(1, 3);
    EXPECT_EQ(oct.Header().I32(H::kPlainMeshCount), plain);
    EXPECT_EQ(oct.Header().I32(H::kFlag0MeshCount), flag0);
}

TEST(W8LevelOCTTerrain, MeshPartsAndTheirPlaceholder) {
    CW8LevelPVL pvl = TerrainPvl();
    CW8LevelOCT oct;
    ASSERT_TRUE(oct.RebuildFromTerrain(pvl));
    while (!oct.GetMeshParts().empty())
        oct.DeleteMeshPart(std::int32_t(oct.GetMeshParts().size()) - 1);
    const std::int32_t total = oct.Header().I16(H::kPartTotal);
    ASSERT_TRUE(oct.AddMeshParts(0, {6, 6}, pvl));
    ASSERT_EQ(oct.GetMeshParts().size(), 3u);
    EXPECT_EQ(oct.Header().I16(H::kMeshPartCount), 3);
    for (std::int32_t i = 1; i < 3; ++i) {
        EXPECT_EQ(oct.GetMeshPart(i)->I32(W8OctMeshPartLayout::kIndex), i);
        EXPECT_EQ(oct.GetMeshPart(i)->I32(W8OctMeshPartLayout::kRootMesh), 1);
    }
    EXPECT_FALSE(oct.DeleteMeshPart(0));
    ASSERT_TRUE(oct.DeleteMeshPart(2));
    ASSERT_TRUE(oct.DeleteMeshPart(1));
    EXPECT_TRUE(oct.GetMeshParts().empty());
    // The placeholder counts when it goes, not when it comes.
    EXPECT_EQ(oct.Header().I16(H::kPartTotal), total - 1);
}

TEST(W8LevelOCTTerrain, SubmeshChecksReportTheFirstFault) {
    const struct {
        std::size_t record;
        std::int32_t index, next, faces;
        const wchar_t* message;
    } cases[] = {
        {1, 0, 2, 5, L""},
        {1, 1, 0, 5, L"OCT::Submesh 0 has wrong nMeshIndex=1"},
        {1, 0, 2, 5, L""},
        {1, 0, 3, 5, L"OCT::Submesh 0 has too big n1BasedChildMeshIndex=3 (>2)"},
        {1, 0, -1, 5, L"OCT::Submesh 0 has wrong n1BasedChildMeshIndex=-1 (<0)"},
        {1, 0, 0, -1, L"OCT::Submesh 0 has wrong nFaceCount=-1 (<0)"},
        {2, 1, 1, 5, L"OCT::Submesh 1 has n1BasedChildMeshIndex=1 less than nMeshIndex=1"},
    };
    CW8LevelPVL pvl = TerrainPvl();
    for (const auto& c : cases) {
        CW8LevelOCT oct;
        ASSERT_TRUE(oct.RebuildFromTerrain(pvl));
        W8OctSubmesh& s = const_cast<W8OctSubmesh&>(oct.Submeshes()[c.record]);
        s.SetI32(SM::kMeshIndex, c.index);
        s.SetI32(SM::kNextMesh, c.next);
        s.SetI32(SM::kFaceCount, c.faces);
        EXPECT_EQ(oct.FindSubmeshFault(), c.message);
    }
}

TEST(W8LevelOCTObjects, ObjectsKeepTheirIndexEntryAndHiddenBit) {
    CW8LevelPVL pvl = TerrainPvl();
    CW8LevelOCT oct;
    ASSERT_TRUE(oct.RebuildFromTerrain(pvl));
    ASSERT_TRUE(oct.OnObjectInserted(0, {0}, true));
    ASSERT_TRUE(oct.OnObjectInserted(0, {}, false));
    EXPECT_EQ(oct.Header().U8(H::kObjectBitsPresent), 1);
    EXPECT_TRUE(oct.IsObjectHidden(1));
    EXPECT_FALSE(oct.IsObjectHidden(0));
    EXPECT_EQ(oct.ObjectIndex().Sets()[0], std::set<std::uint16_t>{2});
    oct.PathConditions().Copy("", "door");
    EXPECT_EQ(oct.OnObjectDeleted(1, "DOOR"), 1);
    EXPECT_EQ(oct.OnObjectDeleted(0, "none"), 0);
    EXPECT_EQ(oct.Header().U8(H::kObjectBitsPresent), 0);
    EXPECT_FALSE(Reread(oct).NeedsRebuild());
}

TEST(W8LevelOCTPoints, MovingRotatingAndScalingPoints) {
    CW8LevelOCT oct = GridOct();
    std::vector<W8OctPhysFace> faces;
    AddStrip(oct, 1, true, faces);
    oct.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
    CW8LevelOCT read = Reread(oct);
    const std::vector<vl::Vec3> before = read.PhysPoints();
    float none;
    const std::uint32_t allOnes = 0xFFFFFFFFu;
    std::memcpy(&none, &allOnes, 4);
    read.RotatePhysPoints({0, 1, 2, 3}, {0, 0, 0}, {0, 1, 0}, none);
    EXPECT_FALSE(read.IsPhysDataChanged());
    read.RotatePhysPoints({1}, before[0], {0, 1, 0}, 3.14159265f / 2);
    EXPECT_NEAR(read.PhysPoints()[1].x, before[0].x + 500.0f, 0.01f);
    EXPECT_NEAR(read.PhysPoints()[1].z, before[0].z, 0.01f);
    EXPECT_TRUE(read.IsPhysDataChanged());
    read.MovePhysPoints({0}, {1, 2, 3});
    EXPECT_EQ(read.PhysPoints()[0].y, before[0].y + 2);
    // Points 0 and 2 span 499 stored units along x (0.998 edited): scaled to 4 about the origin, along x
    // only, as the other axes are flat and their target is not larger.
    read.ScalePhysPoints({0, 2}, {0, 0, 0}, {4, 0, 0});
    EXPECT_NEAR(read.PhysPoints()[2].x, 600.0f * 4.0f / 0.998f, 0.5f);
    EXPECT_EQ(read.PhysPoints()[2].y, before[2].y);
    std::vector<std::int32_t> moved;
    read.RefreshFacesOfPoints({2}, moved);
    EXPECT_EQ(moved, (std::vector<std::int32_t>{0, 1}));
}

TEST(W8LevelOCTPoints, APointMovedAcrossEmptyCellsGivesTheLeavesOfAFaceMadeThere) {
    // The strip's far corner moved 9000 units along x and 1500 up: its face now crosses cells no leaf stood
    // in. It stands in the leaves of those cells, as a face appended with the corner there does.
    CW8LevelOCT moved = GridOct();
    std::vector<W8OctPhysFace> faces;
    AddStrip(moved, 2, true, faces);
    moved.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
    const vl::Vec3 far = moved.PhysPoints()[5] + vl::Vec3{9000, 1500, 0};
    moved.SetPhysPoint(5, far);
    std::vector<std::int32_t> refreshed;
    moved.RefreshFacesOfPoints({5}, refreshed);
    EXPECT_EQ(refreshed, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(moved.CountMisregisteredPhysFaces(), 0);

    CW8LevelOCT made = GridOct();
    std::vector<W8OctPhysFace> same;
    AddStrip(made, 2, true, same);
    made.SetPhysPoint(5, far);
    made.AppendPhysFaces(same.data(), same.data() + same.size(), nullptr);
    EXPECT_GT(made.Tree().LeafCount(), 8);
    // Every cell the faces cross holds a leaf in both (the moved one keeps those of the corner's old place).
    ASSERT_EQ(moved.Grid().size(), made.Grid().size());
    for (std::size_t c = 0; c < made.Grid().size(); ++c)
        if (made.Grid()[c] != 0) {
            EXPECT_NE(moved.Grid()[c], 0) << "cell " << c;
        }
}

TEST(W8LevelOCTPoints, FacesOfMovedPointsTakeTheLeavesTheyTakeOneByOne) {
    // Two points of a strip moved: one far across cells without leaves, one back over cells the strip
    // holds, so that faces leave leaves, keep some and come into new ones. Also in a tree with stray
    // nodes and room left, which takes its new leaves one by one.
    for (const bool stray : {false, true}) {
        SCOPED_TRACE(stray ? "stray nodes" : "a tree of its own nodes only");
        CW8LevelOCT moved = GridOct();
        std::vector<W8OctPhysFace> faces;
        AddStrip(moved, 6, true, faces);
        moved.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
        if (stray)
            moved = PaddedCopy(moved, moved.Tree().NodeCount() + 40);
        moved.SetPhysPoint(5, moved.PhysPoints()[5] + vl::Vec3{4000, 900, 2500});
        moved.SetPhysPoint(8, moved.PhysPoints()[8] - vl::Vec3{700, 0, 0});
        CW8LevelOCT oneByOne = moved;
        std::vector<std::int32_t> refreshed, expected;
        moved.RefreshFacesOfPoints({5, 8}, refreshed);
        oneByOne.CollectFacesOfPoints({5, 8}, expected);
        for (std::int32_t f : expected) {
            oneByOne.ComputeFacePlane(f);
            oneByOne.ComputeFaceSlope(f);
            oneByOne.ClassifyFaceFacing(f);
            oneByOne.RegisterPhysFace(f);
        }
        EXPECT_EQ(refreshed, expected);
        EXPECT_EQ(refreshed.size(), 6u);
        EXPECT_EQ(moved.CountMisregisteredPhysFaces(), 0);
        EXPECT_EQ(moved.Leaves().Leaves(), oneByOne.Leaves().Leaves());
        EXPECT_EQ(moved.BuildFileBytes(), oneByOne.BuildFileBytes());
    }
}

TEST(W8LevelOCTFaces, QueriesByPointsAndPositions) {
    CW8LevelOCT oct = GridOct();
    std::vector<W8OctPhysFace> faces;
    AddStrip(oct, 3, false, faces);
    oct.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
    std::vector<std::int32_t> picked{2};
    oct.SelectFaceSiblings(picked);
    EXPECT_EQ(picked, (std::vector<std::int32_t>{2, 1, 3}));
    const auto& p = oct.PhysPoints();
    EXPECT_EQ(oct.FindFaceByPositions(p[4], p[5], p[6]), 4);
    EXPECT_EQ(oct.FindFaceByPositions(p[5], p[6], p[4]), 4); // rotated order
    EXPECT_EQ(oct.FindFaceByPositions(p[4], p[6], p[5]), -1);
    std::vector<std::int32_t> points;
    oct.CollectFacePoints({0, 1}, points);
    EXPECT_EQ(points, (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST(W8LevelOCTFaces, TrianglesFindFacesOnCoincidentPoints) {
    // Two walls share a place through two different points (4 lies where 1 lies): the second wall's face
    // must be found by the triangle's corners, whichever point stands there, and a trigger plane on the
    // same corners never is.
    CW8LevelOCT oct = GridOct();
    const vl::Vec3 a{100, 100, 100}, b{600, 100, 100}, c{100, 600, 100}, d{600, 600, 100};
    for (const vl::Vec3& p : {a, b, c, d, b})
        oct.AddPhysPoint(p, false);
    W8OctPhysFace plane = Face(0, 4, 3, false);
    plane.SetI32(PF::kFlags, PF::kTriggerPlane | PF::kWalkable);
    const std::vector<W8OctPhysFace> faces = {Face(0, 1, 2, false), Face(4, 3, 2, false), plane,
                                              Face(3, 2, 1, false)};
    oct.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
    const std::int32_t first = oct.FindFaceByPoints(0, 1, 2), second = oct.FindFaceByPoints(4, 3, 2),
                       third = oct.FindFaceByPoints(3, 2, 1);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(third, 0);
    struct Case {
        std::vector<std::array<vl::Vec3, 3>> triangles;
        std::vector<std::int32_t> want;
    };
    const Case cases[] = {
        {{{a, b, c}}, {first}},
        {{{b, d, c}}, {std::min(second, third), std::max(second, third)}}, // both walls on one place
        {{{d, c, b}}, {std::min(second, third), std::max(second, third)}}, // the same, started elsewhere
        {{{a, b, d}}, {}},                                                 // only the trigger plane
        {{{c, b, a}}, {}},                                                 // the other winding
        {{{b, d, c}, {a, b, c}}, {std::min(second, third), std::max(second, third), first}},
        // Within the matching tolerance (half a stored unit), also across a whole unit's boundary.
        {{{a - vl::Vec3{0.3f, 0, 0}, b, c}}, {first}},
        {{{a - vl::Vec3{0.6f, 0, 0}, b, c}}, {}},
    };
    for (const Case& t : cases) {
        std::vector<std::int32_t> found;
        oct.FindFacesByTriangles(t.triangles, found);
        EXPECT_EQ(found, t.want) << &t - cases;
    }
}

TEST(W8LevelOCTObjects, EntityMeshesComeFromTheLeavesTheirBoxesReach) {
    fixtures::PvlFileSpec shape = OneRootShape({fixtures::GridSpec(4, 4, 500.0f)});
    shape.particles = {fixtures::PvlParticleBytes("smoke", 4)};
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.SetBuffer(fixtures::PvlFile(shape)));
    CW8LevelOCT oct;
    ASSERT_TRUE(oct.RebuildFromTerrain(pvl));
    ASSERT_TRUE(oct.OnParticleInserted(0, std::vector<std::int32_t>{}));
    std::vector<std::int32_t> meshes;
    oct.CollectEntityMeshes(20, 0, meshes, pvl);
    EXPECT_EQ(meshes, std::vector<std::int32_t>{0});
    EXPECT_TRUE(oct.UpdateParticleEntry(0, pvl));
    EXPECT_EQ(oct.ParticleIndex().Sets()[0], std::set<std::uint16_t>{1});
    EXPECT_FALSE(oct.UpdateParticleEntry(0, pvl));
    ASSERT_TRUE(oct.OnParticleInserted(0, pvl)); // placed at once
    EXPECT_EQ(oct.ParticleIndex().Sets()[0], (std::set<std::uint16_t>{1, 2}));
}

// ---- bit sets packed by the game's own coder ----

// The fixture OCT (one root mesh, three objects marked 0 and 2) with both sets in bytes no known packing
// reads, and a PVL that matches it: its root mesh is not opaque, so the mesh bit it rebuilds is set.
CW8LevelOCT GameCodedOct() {
    fixtures::OctFileShape shape;
    shape.legacy = false;
    shape.foreignBits = true;
    CW8LevelOCT oct;
    EXPECT_TRUE(oct.SetBuffer(fixtures::OctFile(shape)));
    return oct;
}

CW8LevelPVL PvlOfGameCodedOct() {
    fixtures::MeshBlockSpec glass = fixtures::GridSpec(2, 2, 500.0f);
    glass.flags = 1;
    fixtures::PvlFileSpec shape = OneRootShape({glass});
    for (const char* name : {"crate", "door", "lever"}) {
        fixtures::PvlObjectSpec object;
        object.name = name;
        shape.objects.push_back(fixtures::PvlObjectBytes(object));
    }
    CW8LevelPVL pvl;
    EXPECT_TRUE(pvl.SetBuffer(fixtures::PvlFile(shape)));
    return pvl;
}

Bytes Written(const CW8LevelOCT& oct, bool* repacked = nullptr) {
    Bytes bytes;
    std::wstring why;
    bool packed = false;
    EXPECT_TRUE(oct.Write(bytes, why, packed));
    if (repacked)
        *repacked = packed;
    return bytes;
}

TEST(W8LevelOCTGameBits, RootMeshBitsAreRebuiltFromTheTerrainBeforeTheyChange) {
    CW8LevelOCT oct = GameCodedOct();
    CW8LevelPVL pvl = PvlOfGameCodedOct();
    ASSERT_TRUE(oct.MeshBits().HoldsUnreadBits());
    W8LevelMesh opaque = pvl.Meshes()[0];
    opaque.header.nFlags = 0;
    ASSERT_EQ(pvl.InsertTerrainMesh(0, opaque, true, oct), 0);
    // The glass mesh, now second, keeps its bit; the new opaque mesh has none.
    EXPECT_FALSE(oct.MeshBits().Test(0));
    EXPECT_TRUE(oct.MeshBits().Test(1));
    bool repacked = false;
    CW8LevelOCT read;
    ASSERT_TRUE(read.SetBuffer(Written(oct, &repacked)));
    EXPECT_TRUE(repacked);
    EXPECT_TRUE(read.MeshBits().Test(1));
    ASSERT_TRUE(pvl.DeleteTerrainMesh(0, nullptr, oct));
    EXPECT_TRUE(oct.MeshBits().Test(0));
}

TEST(W8LevelOCTGameBits, ObjectMarksAreClearedOnlyWhenTheUserAgrees) {
    const auto hide = [](CW8LevelPVL& pvl, CW8LevelOCT& oct, bool value) {
        std::size_t size = 0;
        W8LocationObject object;
        EXPECT_TRUE(CopyObjectRecord(pvl.Objects(), 1, object, size));
        object.SetHidden(value);
        return pvl.SetObject(kW8KindDynamicObject, 1, object, &oct, nullptr, nullptr);
    };
    const auto insert = [](CW8LevelPVL& pvl, CW8LevelOCT& oct) {
        std::size_t size = 0;
        W8LocationObject object;
        EXPECT_TRUE(CopyObjectRecord(pvl.Objects(), 0, object, size));
        return pvl.InsertObject(1, kW8KindDynamicObject, object, &oct, nullptr, nullptr) >= 0;
    };
    const struct {
        const char* name;
        std::function<bool(CW8LevelPVL&, CW8LevelOCT&)> change;
        bool asks;
        std::vector<bool> marksAfterOk;
    } cases[] = {
        {"hide object 1",
         [&](CW8LevelPVL& p, CW8LevelOCT& o) { return hide(p, o, true); },
         true,
         {false, true, false}},
        {"insert an object", insert, true, {false, false, false, false}},
        {"delete object 0",
         [](CW8LevelPVL& p, CW8LevelOCT& o) { return p.DeleteObject(kW8KindDynamicObject, 0, &o, nullptr); },
         true,
         {false, false}},
        {"move object 1 (no mark changes)",
         [](CW8LevelPVL& p, CW8LevelOCT& o) {
             return p.MoveObject(kW8KindDynamicObject, 1, {1, 0, 0}, -1, &o);
         },
         false,
         {}},
        {"show object 1 (already reads as shown)",
         [&](CW8LevelPVL& p, CW8LevelOCT& o) { return hide(p, o, false); },
         false,
         {}},
    };
    for (const auto& c : cases) {
        for (const vl::MessageBoxAnswer answer : {vl::kIdCancel, vl::kIdOk}) {
            SCOPED_TRACE(std::string(c.name) + (answer == vl::kIdOk ? ", OK" : ", Cancel"));
            // The file asks whoever the editor set; it shows nothing itself.
            std::vector<std::wstring> asked, shown;
            vl::MessageBoxHandler previous =
                vl::SetMessageBoxHandler([&](const std::wstring& text, const std::wstring&, unsigned) {
                    shown.push_back(text);
                    return int(answer);
                });
            CW8LevelOCT oct = GameCodedOct();
            oct.SetAsk([&](const std::wstring& text, unsigned style) {
                asked.push_back(text);
                EXPECT_EQ(style, vl::kMbOkCancel | vl::kMbIconWarning | vl::kMbDefButton2);
                return int(answer);
            });
            CW8LevelPVL pvl = PvlOfGameCodedOct();
            const Bytes octBefore = Written(oct), pvlBefore = pvl.BuildFileBytes();
            const bool done = c.change(pvl, oct);
            vl::SetMessageBoxHandler(std::move(previous));
            EXPECT_TRUE(shown.empty());
            ASSERT_EQ(asked.size(), c.asks ? 1u : 0u);
            if (!c.asks) {
                // Nothing is lost: the game's block goes back to the file as it was read.
                EXPECT_TRUE(done);
                EXPECT_TRUE(oct.ObjectBits().HoldsUnreadBits());
                bool repacked = true;
                Written(oct, &repacked);
                EXPECT_FALSE(repacked);
                break;
            }
            EXPECT_NE(asked[0].find(L"3 dynamic objects and halos"), std::wstring::npos);
            if (answer == vl::kIdCancel) {
                EXPECT_FALSE(done);
                EXPECT_EQ(Written(oct), octBefore);
                EXPECT_EQ(pvl.BuildFileBytes(), pvlBefore);
                continue;
            }
            EXPECT_TRUE(done);
            CW8LevelOCT read;
            ASSERT_TRUE(read.SetBuffer(Written(oct)));
            std::vector<bool> marks;
            for (std::int32_t i = 0; i < read.ObjectBits().BitCount(); ++i)
                marks.push_back(read.IsObjectHidden(i));
            EXPECT_EQ(marks, c.marksAfterOk);
        }
    }
}

class W8LevelOCTGameBitsSave : public leveltest::LevelGame {};

TEST_F(W8LevelOCTGameBitsSave, TheWarningAboutTheGamesPackingShowsAtTheSaveThatRepacks) {
    fixtures::OctFileShape shape;
    shape.legacy = false;
    shape.foreignBits = true;
    fixtures::WriteFile(Loose("arnika/arnika2.oct").string(), fixtures::OctFile(shape));
    std::vector<std::wstring> shown;
    vl::SetMessageBoxHandler([&](const std::wstring& text, const std::wstring&, unsigned) {
        shown.push_back(text);
        return int(vl::kIdOk);
    });
    CW8LevelOCT oct;
    oct.SetAsk([&](const std::wstring& text, unsigned) {
        shown.push_back(text);
        return int(vl::kIdOk);
    });
    ASSERT_TRUE(oct.Load(*store, 0, kW8ReadLooseFirst));
    ASSERT_TRUE(oct.SetObjectHidden(1, true));
    ASSERT_EQ(shown.size(), 1u) << "the question before the marks are cleared";
    ASSERT_TRUE(oct.SaveToTemp(*store, true));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find(L"coder of its own"), std::wstring::npos);
    // The file now holds the editor's packing: later saves have nothing to warn about.
    ASSERT_TRUE(oct.SetObjectHidden(2, true));
    ASSERT_TRUE(oct.SaveToTemp(*store, true));
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(oct.ObjectBits().IsChanged());
    CW8LevelOCT read;
    ASSERT_TRUE(read.Load(*store, 0, kW8ReadLooseFirst));
    EXPECT_TRUE(read.IsObjectHidden(1));
    EXPECT_TRUE(read.IsObjectHidden(2));
    EXPECT_FALSE(read.ObjectBits().HadForeignPacking());
}

// ---- edits the full octree cannot take ----

// Compared as a whole each: the sections are far too long to print.
void ExpectSameOct(const CW8LevelOCT& after, const CW8LevelOCT& before) {
    EXPECT_TRUE(after.Grid() == before.Grid()) << "grid";
    EXPECT_TRUE(after.Tree().Nodes() == before.Tree().Nodes()) << "octree";
    EXPECT_TRUE(after.Leaves().Leaves() == before.Leaves().Leaves()) << "leaves";
    EXPECT_TRUE(after.GetPhysFaces() == before.GetPhysFaces()) << "faces";
    EXPECT_TRUE(after.BuildFileBytes() == before.BuildFileBytes()) << "file";
}

TEST(W8LevelOCTFullTree, EditsThatNeedMoreLeavesThanTheTreeTakesChangeNothing) {
    // A strip of faces standing in their leaves; its far corner then moved across cells without one.
    CW8LevelOCT strip = GridOct();
    std::vector<W8OctPhysFace> faces;
    AddStrip(strip, 2, true, faces);
    strip.AppendPhysFaces(faces.data(), faces.data() + faces.size(), nullptr);
    strip.AddPlanarTriggerFaces(PlaneTrigger(1), 0);
    const vl::Vec3 far = strip.PhysPoints()[5] + vl::Vec3{9000, 1500, 9000};
    const W8LevelMesh mesh = TerrainPvl().Meshes()[0];
    // The trigger's plane moved far along x and made wide.
    W8LocationTrigger wide = PlaneTrigger(4);
    RecordView plane(wide.PlanePart(), W8TriggerLayout::Plane::kSize);
    for (int k = 0; k < 4; ++k) {
        plane.SetFloat(W8TriggerLayout::Plane::kCorners, 4.0f + 14.0f * float(k & 1), 3 * k);
        plane.SetFloat(W8TriggerLayout::Plane::kCorners, 0.2f + 3.0f * float(k >> 1), 3 * k + 1);
    }
    const struct {
        const char* name;
        std::function<bool(CW8LevelOCT&)> edit;
    } edits[] = {
        {"the faces of a moved point refreshed",
         [&](CW8LevelOCT& oct) {
             oct.SetPhysPoint(5, far);
             std::vector<std::int32_t> refreshed;
             return oct.RefreshFacesOfPoints({5}, refreshed);
         }},
        {"the physical faces checked after a point moved",
         [&](CW8LevelOCT& oct) {
             oct.SetPhysPoint(5, far);
             std::int32_t outside = 0, leaves = 0, entered = 0, facing = 0;
             return oct.CheckPhysFaces(outside, leaves, entered, facing, nullptr);
         }},
        {"a terrain mesh's faces registered",
         [&](CW8LevelOCT& oct) { return oct.RegisterMeshFaces(0, mesh); }},
        {"a planar trigger's faces moved",
         [&](CW8LevelOCT& oct) { return oct.UpdatePlanarTriggerFaces(wide, 0); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        CW8LevelOCT roomy = strip;
        const std::int32_t leavesBefore = roomy.Tree().LeafCount();
        EXPECT_TRUE(e.edit(roomy)) << "with room the edit is made";
        EXPECT_GT(roomy.Tree().LeafCount(), leavesBefore) << "the edit needs new leaves";
        EXPECT_EQ(roomy.CountMisregisteredPhysFaces(), 0);

        CW8LevelOCT full = PaddedCopy(strip);
        CW8LevelOCT before = full;
        // The point move is the caller's own change: the refused part is all that follows it.
        if (std::string(e.name).find("point") != std::string::npos)
            before.SetPhysPoint(5, far);
        const std::int64_t refused = full.CellsRefusedLeaves();
        EXPECT_FALSE(e.edit(full));
        EXPECT_GT(full.CellsRefusedLeaves(), refused);
        ExpectSameOct(full, before);
    }
}

TEST(W8LevelOCTFullTree, TerrainTheTreeCannotTakeLeavesThePvlAndTheOctAsTheyWere) {
    // The octree of a small terrain of the same two meshes, padded: the full-size terrain reaches cells
    // without a leaf.
    CW8LevelPVL small = TerrainPvl(1, 1);
    CW8LevelOCT smallOct;
    ASSERT_TRUE(smallOct.RebuildFromTerrain(small));
    const struct {
        const char* name;
        std::function<bool(CW8LevelPVL&, CW8LevelOCT&)> edit;
    } edits[] = {
        {"terrain octree rebuilt",
         [](CW8LevelPVL& pvl, CW8LevelOCT& oct) { return pvl.RebuildTerrainOctree(oct, nullptr); }},
        {"meshes recombined by material",
         [](CW8LevelPVL& pvl, CW8LevelOCT& oct) { return pvl.RecombineTerrainMeshes(oct, false, nullptr); }},
        {"meshes recombined by octree",
         [](CW8LevelPVL& pvl, CW8LevelOCT& oct) { return pvl.RecombineTerrainMeshes(oct, true, nullptr); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        CW8LevelPVL pvl = TerrainPvl();
        CW8LevelOCT roomy = smallOct;
        EXPECT_TRUE(e.edit(pvl, roomy)) << "with room the edit is made";
        EXPECT_GT(roomy.Tree().LeafCount(), smallOct.Tree().LeafCount());

        pvl = TerrainPvl();
        const std::vector<std::uint8_t> pvlBefore = pvl.BuildFileBytes();
        CW8LevelOCT full = PaddedCopy(smallOct);
        const CW8LevelOCT before = full;
        EXPECT_FALSE(e.edit(pvl, full));
        ExpectSameOct(full, before);
        EXPECT_TRUE(full.Submeshes() == before.Submeshes()) << "submeshes";
        EXPECT_TRUE(pvl.BuildFileBytes() == pvlBefore) << "PVL";
    }
}

} // namespace
