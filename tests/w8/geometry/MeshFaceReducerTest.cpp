#include "GeomTestUtil.h"

#include "platform/MsvcRand.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "w8/geometry/MeshFaceReducer.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8ModelGeometry.h"

#include <gtest/gtest.h>

#include <thread>

using geomtest::MeshFromBytes;
using geomtest::TotalArea;

namespace {

// A grid of n x n unit cells, optionally bent into a ridge along z = n / 2 (height h).
W8ModelGeometry Grid(int n, float ridge = 0, std::int32_t material = 1) {
    W8ModelGeometry g;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float y = ridge * (1.0f - std::fabs(float(i) - float(n) / 2) / (float(n) / 2));
            g.positions.push_back({float(j), y, float(i)});
        }
    g.nVertexCount = std::int32_t(g.positions.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const std::int32_t c = i * (n + 1) + j;
            W8MeshFace a, b;
            a.v = {c, c + n + 1, c + 1};
            b.v = {c + 1, c + n + 1, c + n + 2};
            for (int k = 0; k < 3; ++k) {
                a.uv[std::size_t(k)] = {g.positions[std::size_t(a.v[std::size_t(k)])].x,
                                        g.positions[std::size_t(a.v[std::size_t(k)])].z};
                b.uv[std::size_t(k)] = {g.positions[std::size_t(b.v[std::size_t(k)])].x,
                                        g.positions[std::size_t(b.v[std::size_t(k)])].z};
            }
            a.material = b.material = material;
            g.faces.push_back(a);
            g.faces.push_back(b);
        }
    return g;
}

float GeometryArea(const W8ModelGeometry& g) {
    float sum = 0;
    for (const auto& f : g.faces)
        sum += TriangleArea(g.positions[std::size_t(f.v[0])], g.positions[std::size_t(f.v[1])],
                            g.positions[std::size_t(f.v[2])]);
    return sum;
}

FaceReductionParams Params(std::int32_t desired, bool keep) {
    FaceReductionParams p;
    p.nDesiredFaceCount = desired;
    p.bKeepGeometry = keep;
    return p;
}

} // namespace

TEST(MeshFaceReducer, QuadricOptimumAndSingularBlock) {
    // Three orthogonal planes through (1, 2, 3) meet in that point.
    MeshFaceReducer::Quadric q;
    q += MeshFaceReducer::Quadric::FromPlane({1, 0, 0, -1}, 1);
    q += MeshFaceReducer::Quadric::FromPlane({0, 1, 0, -2}, 1);
    q += MeshFaceReducer::Quadric::FromPlane({0, 0, 1, -3}, 1);
    double p[3];
    ASSERT_TRUE(q.OptimalPoint(p));
    EXPECT_NEAR(p[0], 1, 1e-9);
    EXPECT_NEAR(p[1], 2, 1e-9);
    EXPECT_NEAR(p[2], 3, 1e-9);
    EXPECT_NEAR(q.Evaluate({1, 2, 3}), 0, 1e-9);
    EXPECT_NEAR(q.Evaluate({2, 2, 3}), 1, 1e-9);
    MeshFaceReducer::Quadric flat = MeshFaceReducer::Quadric::FromPlane({0, 1, 0, 0}, 2);
    EXPECT_FALSE(flat.OptimalPoint(p));
}

TEST(MeshFaceReducer, DesiredCountNotBelowFaceCountChangesNothing) {
    W8ModelGeometry g = Grid(2);
    const auto before = g.faces.size();
    MeshFaceReducer r;
    r.SetMesh(&g);
    EXPECT_EQ(r.Reduce(Params(std::int32_t(before), false)), 0);
    EXPECT_EQ(g.faces.size(), before);
}

TEST(MeshFaceReducer, FlatPatchKeepsItsAreaAndBoundary) {
    W8ModelGeometry g = Grid(8);
    std::vector<std::int32_t> calls;
    MeshFaceReducer r;
    r.SetMesh(&g);
    r.SetProgressCallback(
        [](std::int32_t removed, void* user) {
            static_cast<std::vector<std::int32_t>*>(user)->push_back(removed);
        },
        &calls);
    ASSERT_EQ(r.Reduce(Params(2, true)), 1);
    EXPECT_LT(g.faces.size(), 128u / 4);
    EXPECT_NEAR(GeometryArea(g), 64.0f, 0.01f);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), 0);
    // Texture coordinates still follow the flat mapping u = x, v = z.
    for (const auto& f : g.faces)
        for (int k = 0; k < 3; ++k) {
            const vl::Vec3 p = g.positions[std::size_t(f.v[std::size_t(k)])];
            EXPECT_NEAR(f.uv[std::size_t(k)].x, p.x, 1e-3f);
            EXPECT_NEAR(f.uv[std::size_t(k)].y, p.z, 1e-3f);
        }
    for (const auto& f : g.faces)
        for (auto c : f.v)
            EXPECT_LT(c, g.nVertexCount);
}

TEST(MeshFaceReducer, KeepGeometryRefusesAreaChangesOnACurvedSurface) {
    W8ModelGeometry kept = Grid(6, 3.0f), free = Grid(6, 3.0f);
    const float area = GeometryArea(kept);
    MeshFaceReducer r1, r2;
    r1.SetMesh(&kept);
    r1.Reduce(Params(2, true));
    r2.SetMesh(&free);
    ASSERT_EQ(r2.Reduce(Params(2, false)), 1);
    EXPECT_LT(free.faces.size(), kept.faces.size());
    // Every accepted collapse keeps the area within the error; the flat halves still merge.
    EXPECT_NEAR(GeometryArea(kept), area, 0.001f * float(72 - kept.faces.size()) + 1e-3f);
    EXPECT_LT(kept.faces.size(), 72u);
}

TEST(MeshFaceReducer, TheOutlineIsKept) {
    // A bumpy height field reduced to a tenth: seen from above, every original vertex (the outline's
    // corners and sides among them) is still covered by a reduced face.
    W8ModelGeometry g = Grid(16);
    for (auto& p : g.positions)
        p.y = 2.0f * std::sin(p.x * 0.7f) * std::cos(p.z * 0.5f);
    const auto original = g.positions;
    MeshFaceReducer r;
    r.SetMesh(&g);
    ASSERT_EQ(r.Reduce(Params(51, false)), 1);
    EXPECT_LE(g.faces.size(), 51u);
    for (const vl::Vec3& q : original) {
        bool covered = false;
        for (const auto& f : g.faces) {
            const vl::Vec3 a = g.positions[std::size_t(f.v[0])], b = g.positions[std::size_t(f.v[1])],
                           c = g.positions[std::size_t(f.v[2])];
            const float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            if (std::fabs(d) < 1e-9f)
                continue;
            const float s = ((q.x - a.x) * (c.z - a.z) - (c.x - a.x) * (q.z - a.z)) / d;
            const float t = ((b.x - a.x) * (q.z - a.z) - (q.x - a.x) * (b.z - a.z)) / d;
            covered = covered || (s >= -1e-4f && t >= -1e-4f && s + t <= 1 + 1e-4f);
        }
        EXPECT_TRUE(covered) << q.x << ", " << q.z;
    }
}

TEST(MeshFaceReducer, KeptFacesKeepTheirOwnRecords) {
    // Two materials meet along x = 8, and each face carries a byte nobody reads: a reduction over several
    // passes rewrites only corners and texture coordinates, so every kept face still lies on the side of its
    // material and still holds the byte that side gave it.
    W8ModelGeometry g = Grid(16);
    for (auto& p : g.positions)
        p.y = 2.0f * std::sin(p.x * 0.7f) * std::cos(p.z * 0.5f);
    for (std::size_t f = 0; f < g.faces.size(); ++f) {
        const bool left = (f / 2) % 16 < 8;
        g.faces[f].material = left ? 1 : 2;
        g.faces[f].extra = left ? 0x5A : 0xA5;
    }
    MeshFaceReducer r;
    r.SetMesh(&g);
    ASSERT_EQ(r.Reduce(Params(60, false)), 1);
    ASSERT_LE(g.faces.size(), 60u);
    for (const auto& f : g.faces) {
        float x = 0;
        for (auto c : f.v)
            x += g.positions[std::size_t(c)].x / 3;
        EXPECT_EQ(f.material, x < 8 ? 1 : 2) << x;
        EXPECT_EQ(f.extra, f.material == 1 ? 0x5A : 0xA5) << x;
    }
}

TEST(MeshFaceReducer, StopsAtTheDesiredCount) {
    // Collapses go in batches; the run must still end at the desired count, not short of it or far past it
    // (one collapse takes at most two faces, or a third that it leaves without area).
    for (const std::int32_t desired : {400, 256, 128, 51, 20}) {
        W8ModelGeometry g = Grid(16);
        for (auto& p : g.positions)
            p.y = 2.0f * std::sin(p.x * 0.7f) * std::cos(p.z * 0.5f);
        MeshFaceReducer r;
        r.SetMesh(&g);
        ASSERT_EQ(r.Reduce(Params(desired, false)), 1) << desired;
        EXPECT_LE(std::int32_t(g.faces.size()), desired);
        EXPECT_GE(std::int32_t(g.faces.size()), desired - 3);
    }
}

TEST(MeshFaceReducer, AnimatedGeometryKeepsOneTopology) {
    W8ModelGeometry g = Grid(4);
    g.nFrameCount = 2;
    const auto frame0 = g.positions;
    for (auto p : frame0)
        g.positions.push_back(p + vl::Vec3{0, 10, 0});
    MeshFaceReducer r;
    r.SetMesh(&g);
    ASSERT_EQ(r.Reduce(Params(4, false)), 1);
    ASSERT_EQ(g.positions.size(), std::size_t(2 * g.nVertexCount));
    for (std::int32_t v = 0; v < g.nVertexCount; ++v)
        EXPECT_NEAR(g.positions[std::size_t(g.nVertexCount + v)].y, g.positions[std::size_t(v)].y + 10,
                    1e-3f);
}

TEST(MeshFaceReducer, TwoSidedFacesGetVerticesOfTheirOwn) {
    W8ModelGeometry g;
    g.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    g.nVertexCount = 3;
    W8MeshFace front, back;
    front.v = {0, 1, 2};
    back.v = {2, 1, 0};
    g.faces = {front, back};
    EXPECT_TRUE(g.SeparateOpposedFaces());
    EXPECT_EQ(g.nVertexCount, 6);
    EXPECT_EQ(g.faces[1].v, (std::array<std::int32_t, 3>{5, 4, 3}));
}

TEST(W8LevelMeshReduce, FlatTerrainKeepsAreaAndRebuilds) {
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(6, 6, 500)));
    mesh.Translate({1000, 0, 0});
    const float area = TotalArea(mesh);
    FaceReductionParams p = Params(2, true);
    p.nCurrentFaceCount = mesh.FaceCount();
    ASSERT_EQ(mesh.ReduceFaceCount(p), 1);
    EXPECT_LT(mesh.FaceCount(), 72);
    EXPECT_NEAR(TotalArea(mesh), area, 0.01f);
    EXPECT_EQ(mesh.GetBlockSize(), std::int32_t(mesh.GetBlock().size()));
    W8Box box;
    mesh.GetBounds(box, true);
    EXPECT_NEAR(box.min.x, 2.0f, 1e-3f); // the placement was kept
    EXPECT_EQ(mesh.ReduceFaceCount(Params(1000, true)), 0);
}

namespace {

// A bumpy grid with a face hinged on one of its edges and folded back over it by `fold` degrees (0: none),
// and, when asked, a face of no area at a corner.
W8ModelGeometry FoldedGrid(float fold, bool flatFace) {
    W8ModelGeometry g = Grid(8);
    for (auto& p : g.positions)
        p.y = 0.4f * std::sin(p.x * 0.9f) * std::cos(p.z * 0.7f);
    if (fold > 0) {
        // Face 20 is {a, b, c}; the new face shares its edge b-a and turns its normal by `fold`.
        const W8MeshFace base = g.faces[20];
        const vl::Vec3 a = g.positions[std::size_t(base.v[0])], b = g.positions[std::size_t(base.v[1])];
        const vl::Vec3 c = g.positions[std::size_t(base.v[2])];
        const vl::Vec3 axis = vl::Vec3Normalize(b - a);
        const vl::Vec3 out = c - a - axis * vl::Vec3Dot(c - a, axis);
        const vl::Vec3 n = vl::Vec3Cross(axis, vl::Vec3Normalize(out));
        const float t = (180.0f - fold) * 3.14159265f / 180.0f;
        g.positions.push_back(a + axis * 0.5f + (vl::Vec3Normalize(out) * std::cos(t) + n * std::sin(t)));
        W8MeshFace folded = base;
        folded.v = {base.v[1], base.v[0], std::int32_t(g.positions.size() - 1)};
        g.faces.push_back(folded);
    }
    if (flatFace) {
        W8MeshFace flat = g.faces[0];
        flat.v = {0, 1, 2}; // three points on one grid row
        g.faces.push_back(flat);
    }
    g.nVertexCount = std::int32_t(g.positions.size());
    return g;
}

} // namespace

// The reduction looks for faces turned against each other from its own lists: it separates them exactly
// as separating them first does, and leaves every other geometry as it was.
TEST(MeshFaceReducer, OpposedFacesAreSeparatedAsBefore) {
    struct Case {
        float fold;
        bool flatFace;
        bool separated;
    } cases[] = {
        {0, false, false}, {0, true, false}, {140, false, false}, {178, false, true}, {180, true, true}};
    for (const Case& c : cases) {
        W8ModelGeometry reduced = FoldedGrid(c.fold, c.flatFace);
        W8ModelGeometry expected = reduced;
        EXPECT_EQ(expected.SeparateOpposedFaces(), c.separated) << c.fold;
        FaceReductionParams twoSided = Params(60, false), asIs = Params(60, false);
        twoSided.bTwoSided = 1;
        asIs.bTwoSided = 0;
        MeshFaceReducer r1, r2;
        r1.SetMesh(&reduced);
        r2.SetMesh(&expected);
        ASSERT_EQ(r1.Reduce(twoSided), 1) << c.fold;
        ASSERT_EQ(r2.Reduce(asIs), 1) << c.fold;
        ASSERT_EQ(reduced.nVertexCount, expected.nVertexCount) << c.fold;
        ASSERT_EQ(reduced.faces.size(), expected.faces.size()) << c.fold;
        for (std::size_t f = 0; f < reduced.faces.size(); ++f)
            EXPECT_EQ(reduced.faces[f].v, expected.faces[f].v) << c.fold << " " << f;
        EXPECT_EQ(reduced.positions, expected.positions) << c.fold;
    }
}

// The working lists a reduction leaves on its thread carry nothing into the next one: a small geometry
// after a larger one is reduced as on a thread that never reduced anything.
TEST(MeshFaceReducer, AReductionAfterALargerOneGivesTheSameResult) {
    auto reduce = [](W8ModelGeometry g, std::int32_t desired) {
        MeshFaceReducer r;
        r.SetMesh(&g);
        r.Reduce(Params(desired, false));
        return g;
    };
    W8ModelGeometry fresh;
    std::thread([&] { fresh = reduce(FoldedGrid(0, false), 40); }).join();
    W8ModelGeometry large = Grid(30, 4);
    for (auto& p : large.positions)
        p.y += 0.3f * std::sin(p.x) * std::cos(p.z * 1.3f);
    reduce(large, 300);
    const W8ModelGeometry after = reduce(FoldedGrid(0, false), 40);
    ASSERT_EQ(after.faces.size(), fresh.faces.size());
    for (std::size_t f = 0; f < after.faces.size(); ++f) {
        EXPECT_EQ(after.faces[f].v, fresh.faces[f].v) << f;
        EXPECT_EQ(after.faces[f].uv, fresh.faces[f].uv) << f;
    }
    EXPECT_EQ(after.positions, fresh.positions);
}

// A jittered 4 x 4 height field on which, early in a pass, a collapse with no place that keeps its faces the
// right way up comes first: it is not made, and no face of the reduced field faces down.
TEST(MeshFaceReducer, NoCollapseTurnsAFaceOver) {
    W8ModelGeometry g = Grid(4);
    g.positions = {{0, -0.261327714f, 0},
                   {1, -0.216351897f, 0},
                   {2, -0.0707102418f, 0},
                   {3, -0.178785861f, 0},
                   {4, 0.155743629f, 0},
                   {0, 0.0227954388f, 1},
                   {0.713680863f, 0.297648251f, 0.565575421f},
                   {2.20627928f, -0.0710377544f, 0.657010317f},
                   {2.72671032f, 0.0814553201f, 1.21138728f},
                   {4, -0.272952974f, 1},
                   {0, -0.276109993f, 2},
                   {0.996359587f, 0.269175768f, 2.11989975f},
                   {1.95061016f, 0.166690201f, 2.43378139f},
                   {3.4636476f, 0.0641798973f, 1.96041894f},
                   {4, -0.0672691911f, 2},
                   {0, 0.140235335f, 3},
                   {1.13370204f, -0.0577710867f, 2.75732136f},
                   {2.19372058f, -0.0414870679f, 2.55802107f},
                   {3.2597096f, 0.119356304f, 3.14802361f},
                   {4, -0.179457814f, 3},
                   {0, -0.119012877f, 4},
                   {1, -0.0344831347f, 4},
                   {2, 0.059218049f, 4},
                   {3, 0.274497271f, 4},
                   {4, 0.215310812f, 4}};
    const auto up = [&g](const W8MeshFace& f) {
        const vl::Vec3 a = g.positions[std::size_t(f.v[0])], b = g.positions[std::size_t(f.v[1])],
                       c = g.positions[std::size_t(f.v[2])];
        return vl::Vec3Cross(b - a, c - a).y;
    };
    for (const auto& f : g.faces)
        ASSERT_GT(up(f), 0);
    MeshFaceReducer r;
    r.SetMesh(&g);
    ASSERT_EQ(r.Reduce(Params(4, false)), 1);
    EXPECT_LT(g.faces.size(), 32u);
    for (const auto& f : g.faces)
        EXPECT_GE(up(f), 0) << f.v[0] << " " << f.v[1] << " " << f.v[2];
}

namespace {

// An n x n cell height field with every height jittered by up to 0.3 and every inner vertex moved by up to
// 0.45 across, from the C run-time generator with the given seed. Each face keeps its index in its spare
// byte.
W8ModelGeometry JitteredField(std::uint32_t seed, int n) {
    W8ModelGeometry g = Grid(n);
    vl::MsvcRand random(seed);
    const auto jitter = [&random](float amount) {
        return amount * (float(random.Next()) / float(vl::MsvcRand::kMax) * 2 - 1);
    };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            vl::Vec3& p = g.positions[std::size_t(i * (n + 1) + j)];
            p.y = jitter(0.3f);
            if (i > 0 && i < n && j > 0 && j < n) {
                p.x += jitter(0.45f);
                p.z += jitter(0.45f);
            }
        }
    for (std::size_t f = 0; f < g.faces.size(); ++f)
        g.faces[f].extra = std::uint8_t(f);
    return g;
}

vl::Vec3 Normal(const W8ModelGeometry& g, const W8MeshFace& f) {
    const vl::Vec3 a = g.positions[std::size_t(f.v[0])], b = g.positions[std::size_t(f.v[1])],
                   c = g.positions[std::size_t(f.v[2])];
    return vl::Vec3Cross(b - a, c - a);
}

} // namespace

// Jittered height fields on which each collapse turns some face by less than 90 degrees, but one after
// another they turn it over: no kept face ends up facing down, nor turned past 90 degrees from the face it
// came from.
TEST(MeshFaceReducer, NoFaceTurnsOverAcrossCollapses) {
    const struct {
        std::uint32_t seed;
        int cells;
        std::int32_t desired;
    } cases[] = {{332, 3, 8}, {5481, 4, 7}, {3314, 5, 4}, {12434, 5, 2}, {6115, 6, 4}, {14059, 6, 2}};
    for (const auto& c : cases) {
        W8ModelGeometry g = JitteredField(c.seed, c.cells);
        const W8ModelGeometry original = g;
        for (const auto& f : g.faces)
            ASSERT_GT(Normal(g, f).y, 0) << c.seed;
        MeshFaceReducer r;
        r.SetMesh(&g);
        ASSERT_EQ(r.Reduce(Params(c.desired, false)), 1) << c.seed;
        for (const auto& f : g.faces) {
            const vl::Vec3 n = Normal(g, f);
            EXPECT_GE(n.y, 0) << c.seed << ": face " << int(f.extra);
            EXPECT_GE(vl::Vec3Dot(n, Normal(original, original.faces[f.extra])), 0)
                << c.seed << ": face " << int(f.extra);
        }
    }
}
