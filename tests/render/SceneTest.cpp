#include "render/W83DMeshBuilders.h"
#include "render/W83DRecordingDevice.h"
#include "render/W83DScene.h"
#include "render/W83DSelectionControl.h"

#include "platform/MsvcRand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

namespace {

struct SceneFixture {
    W83DRef<W83DRecordingDevice> device{new W83DRecordingDevice()};
    W83DScene scene;
    std::vector<std::tuple<int, std::vector<std::int32_t>, int>> calls; // code, items, layer

    SceneFixture() {
        scene.SetDevice(device.Get());
        scene.SetCallback([this](int code, const void* argument, int value) {
            if (code == 4) {
                const auto* s = static_cast<const W83DSelectionRecord*>(argument);
                calls.push_back({code, *s->items, s->layer});
            } else {
                calls.push_back({code, {}, value});
            }
        });
    }

    // A box item at the given place in a layer; returns its index.
    int AddBox(int layer, vl::Vec3 lo, vl::Vec3 hi, bool twoSided = false) {
        W83DMesh mesh;
        BuildBoxMesh(mesh, std::vector<W8Box>{{lo, hi}}, nullptr, 0, 1, true);
        return AddMesh(layer, mesh, twoSided);
    }
    int AddMesh(int layer, const W83DMesh& mesh, bool twoSided = false) {
        std::vector<W8Material> materials(2);
        W83DRenderItem item;
        EXPECT_TRUE(BuildRenderItemGeometry(item, mesh, materials, *device, layer, scene.IsOpenGL()));
        if (twoSided)
            for (auto& m : item.materials)
                m.flags |= W83DRenderMaterial::kTwoSided;
        scene.Layer(layer).push_back(std::move(item));
        return int(scene.Layer(layer).size()) - 1;
    }
    // The window point a scene point shows at.
    vl::Vec2 ScreenOf(vl::Vec3 p) const {
        const vl::Matrix view = scene.BuildViewMatrix();
        const vl::Matrix projection =
            vl::MatrixPerspectiveFovLH(scene.FieldOfView(), float(scene.Width()) / float(scene.Height()),
                                       scene.NearDistance(), scene.FarDistance());
        vl::Viewport viewport;
        viewport.Width = std::uint32_t(scene.Width());
        viewport.Height = std::uint32_t(scene.Height());
        const vl::Vec3 s = vl::Vec3Project(p, viewport, &projection, &view, nullptr);
        return {s.x, s.y};
    }
};

// A bumpy terrain of n x n cells around the origin, one face material.
W83DMesh Terrain(int n, float cell, std::uint32_t seed) {
    W83DMesh mesh;
    BuildGridMesh(mesh, n, n, cell, cell, 1, 1, true);
    vl::MsvcRand rand(seed);
    std::vector<float> heights(std::size_t(n + 1) * std::size_t(n + 1));
    for (float& h : heights)
        h = float(rand.Next() % 100) / 100.0f;
    // Grid corners keep their heights across the faces that share them.
    for (std::int32_t i = 0; i < mesh.vertexCount; ++i) {
        float v[3];
        std::memcpy(v, mesh.Vertices() + std::size_t(i) * 20, 12);
        const int k = int(std::lround(v[0] / cell + 0.5f * float(n)));
        const int q = int(std::lround(v[2] / cell + 0.5f * float(n)));
        v[1] = heights[std::size_t(q) * std::size_t(n + 1) + std::size_t(k)];
        std::memcpy(mesh.vertices.Data() + std::size_t(i) * 20, v, 12);
    }
    mesh.ComputeBounds();
    return mesh;
}

// Picks at `count` window points with the spatial index and with the direct search, which must agree;
// hits counts the points that hit. The index is left on.
void ComparePicks(SceneFixture& f, vl::MsvcRand& rand, int count, int round, int& hits) {
    for (int i = 0; i < count; ++i) {
        const vl::Vec2 p{float(rand.Next() % 640), float(rand.Next() % 480)};
        W83DPickRecord a, b;
        f.scene.SetUseSpatialIndex(true);
        f.scene.GetPickRay(p, a, false, false);
        f.scene.PickInLayer(15, a);
        f.scene.SetUseSpatialIndex(false);
        f.scene.GetPickRay(p, b, false, false);
        f.scene.PickInLayer(15, b);
        f.scene.SetUseSpatialIndex(true);
        ASSERT_EQ(a.face, b.face) << round << " " << i;
        EXPECT_EQ(a.nearest, b.nearest) << round << " " << i;
        hits += a.face >= 0;
    }
}

} // namespace

TEST(W83DGizmos, FaceCountsWindingAndAllowedAxes) {
    SceneFixture f;
    struct Case {
        W83DRenderItem* item;
        bool (*build)(W83DRenderItem&, W83DDevice&, bool);
        int faces;
    };
    W83DGizmos g;
    for (const Case& c :
         {Case{&g.move, W83DGizmos::BuildMoveGizmo, 174}, Case{&g.rotate, W83DGizmos::BuildRotateGizmo, 1680},
          Case{&g.scale, W83DGizmos::BuildScaleGizmo, 132}}) {
        ASSERT_TRUE(c.build(*c.item, *f.device, false));
        EXPECT_EQ(c.item->faceCount, c.faces);
        EXPECT_EQ(c.item->vertexBuffer->GetSize(), std::uint32_t(c.faces) * 3 * 32);
        ASSERT_EQ(c.item->subsets.size(), 7u);
        void* data = nullptr;
        ASSERT_EQ(c.item->vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        const float* v = static_cast<const float*>(data);
        // Every triangle that has an area is wound the way its normals point.
        int wrong = 0;
        for (int t = 0; t < c.faces; ++t) {
            const float* a = v + t * 24;
            const vl::Vec3 p0{a[0], a[1], a[2]}, p1{a[8], a[9], a[10]}, p2{a[16], a[17], a[18]};
            const vl::Vec3 n = vl::Vec3Cross(p1 - p0, p2 - p0);
            if (vl::Vec3Length(n) < 1e-7f)
                continue;
            const vl::Vec3 normals =
                vl::Vec3{a[3], a[4], a[5]} + vl::Vec3{a[11], a[12], a[13]} + vl::Vec3{a[19], a[20], a[21]};
            if (vl::Vec3Dot(n, normals) <= 0)
                ++wrong;
        }
        c.item->vertexBuffer->Unlock();
        EXPECT_EQ(wrong, 0) << c.faces;
    }

    // Without the gizmo flag nothing changes; mode 0 builds nothing.
    f.scene.SetFlags(W83DScene::kFlagSelect);
    f.scene.SetGizmo({1, 2, 3}, 0, {}, {1, 1, 1}, 3, 0xFF);
    EXPECT_EQ(f.scene.Gizmos().mode, 0);
    f.scene.SetFlags(f.scene.Flags() | W83DScene::kFlagGizmo);
    f.scene.SetGizmo({1, 2, 3}, 0, {}, {1, 1, 1}, 0, 0xFF);
    EXPECT_EQ(f.scene.Gizmos().position, (vl::Vec3{1, 2, 3}));
    EXPECT_TRUE(f.scene.Gizmos().move.subsets.empty() && f.scene.Gizmos().rotate.subsets.empty());

    // Rotation about x only: the y and z rings are invisible and not hits.
    f.scene.SetGizmo({0, 0, 0}, 0, {}, {1, 1, 1}, W83DGizmos::kRotateWorld, 0x01);
    const auto& rings = f.scene.Gizmos().rotate.subsets;
    EXPECT_EQ(rings[0].material, 0);
    EXPECT_EQ(rings[2].material, 5);
    EXPECT_EQ(rings[4].material, 5);
    EXPECT_FLOAT_EQ(f.scene.Gizmos().rotate.materials[5].material.diffuse.a, 0.0f);
    // The gizmo is 0.08 x 10 = 0.8 units a gizmo unit: the y ring (about y, radius 1.2) crosses x = 0.96.
    EXPECT_FALSE(f.scene.PickGizmoAxis(f.ScreenOf({0.96f, 0, 0})));
    EXPECT_EQ(f.scene.Gizmos().activeAxis, -1);
    // The x ring lies in the y-z plane: its top at y = 0.96 is a hit, yellow while active.
    EXPECT_TRUE(f.scene.PickGizmoAxis(f.ScreenOf({0, 0.96f, 0})));
    EXPECT_EQ(f.scene.Gizmos().activeAxis, 0);
    EXPECT_EQ(rings[0].material, 4);
}

TEST(W83DGizmos, PickingShapesCentreCubeAndScaleStretch) {
    SceneFixture f;
    f.scene.SetFlags(f.scene.Flags() | W83DScene::kFlagGizmo);
    f.scene.SetGizmo({0, 0, 0}, 0, {}, {1, 1, 1}, W83DGizmos::kMoveWorld, 0xFF);
    // Beside the thin arrow but inside its thick picking cylinder.
    EXPECT_TRUE(f.scene.PickGizmoAxis(f.ScreenOf({0.5f, 0.07f, 0})));
    EXPECT_EQ(f.scene.Gizmos().activeAxis, 0);
    EXPECT_TRUE(f.scene.PickGizmoAxis(f.ScreenOf({0.07f, 0.5f, 0})));
    EXPECT_EQ(f.scene.Gizmos().activeAxis, 1);

    // The centre cube counts only with bit 3.
    f.scene.SetGizmo({0, 0, 0}, 0, {}, {1, 1, 1}, W83DGizmos::kScaleLocal, 0x07);
    EXPECT_FALSE(f.scene.PickGizmoAxis(f.ScreenOf({0, 0, 0})));
    f.scene.SetGizmo({0, 0, 0}, 0, {}, {1, 1, 1}, W83DGizmos::kScaleLocal, 0x0F);
    ASSERT_TRUE(f.scene.PickGizmoAxis(f.ScreenOf({0, 0, 0})));
    EXPECT_EQ(f.scene.Gizmos().activeAxis, 3);

    // Stretching all three arms: the y arm's end cube moves out with the ratio.
    auto maxY = [&] {
        void* data = nullptr;
        f.scene.Gizmos().scale.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY);
        const float* v = static_cast<const float*>(data);
        float m = 0;
        for (int i = 120; i < 240; ++i)
            m = std::max(m, v[i * 8 + 1]);
        f.scene.Gizmos().scale.vertexBuffer->Unlock();
        return m;
    };
    const float before = maxY();
    f.scene.Gizmos().startScale = {1, 1, 1};
    f.scene.Gizmos().scaleValue = {2, 2, 2};
    f.scene.Gizmos().UpdateScaleGizmo(false);
    EXPECT_NEAR(maxY(), before + 0.96f, 1e-4f);
}

TEST(W83DScene, ClickSelectionRules) {
    SceneFixture f;
    f.scene.AddMultiSelectLayer(17);
    f.AddBox(17, {-3, -1, -1}, {-1, 1, 1});           // item 0, left
    f.AddBox(17, {1, -1, -1}, {3, 1, 1});             // item 1, right
    f.AddBox(1, {-0.5f, -0.5f, -1}, {0.5f, 0.5f, 0}); // an item in the middle
    const vl::Vec2 left = f.ScreenOf({-2, 0, -1}), right = f.ScreenOf({2, 0, -1}),
                   middle = f.ScreenOf({0, 0, -1});
    const vl::Vec2 empty = f.ScreenOf({0, 5, 0});

    // Nothing hit: nothing changes, nothing is sent.
    f.scene.Pick(empty, false, false);
    EXPECT_EQ(f.scene.SelectedLayer(), 0);
    EXPECT_TRUE(f.calls.empty());
    // Without the select flag not even a redraw.
    f.scene.SetFlags(0);
    const int renders = f.scene.RenderCount();
    f.scene.Pick(left, false, false);
    EXPECT_EQ(f.scene.RenderCount(), renders);
    f.scene.SetFlags(W83DScene::kFlagSelect);

    struct Step {
        vl::Vec2 at;
        bool ctrl, shift;
        int layer;
        std::vector<std::int32_t> items;
        bool notified;
    };
    const Step steps[] = {
        {left, false, false, 17, {0}, true},    // a plain click selects
        {right, true, false, 17, {0, 1}, true}, // Ctrl adds in a multi-select layer
        {right, false, true, 17, {0, 1}, true}, // Shift keeps a selected one
        {left, true, false, 17, {1}, true},     // Ctrl removes it
        {middle, true, false, 17, {1}, false},  // Ctrl on another layer is ignored
        {middle, false, false, 1, {0}, true},   // a plain click moves to that layer
    };
    for (const Step& s : steps) {
        f.calls.clear();
        f.scene.Pick(s.at, s.ctrl, s.shift);
        EXPECT_EQ(f.scene.SelectedLayer(), s.layer);
        EXPECT_EQ(f.scene.SelectedItems(), s.items);
        EXPECT_EQ(!f.calls.empty(), s.notified);
        if (!f.calls.empty()) {
            EXPECT_EQ(std::get<0>(f.calls.back()), 4);
            EXPECT_EQ(std::get<1>(f.calls.back()), s.items);
        }
    }
    // Showing only the selected one, clicks pass through the others of its layer.
    f.scene.SetSelectedLayer(17);
    f.scene.SetSelectedItems({1});
    f.scene.SetShowOnlySelectedItems(true);
    W83DPickRecord record;
    f.scene.GetPickRay(left, record, false, false);
    f.scene.PickInLayer(17, record);
    EXPECT_EQ(record.item, -1);
}

TEST(W83DScene, HalosAndTwoSidedFacesAreHitFromBehind) {
    SceneFixture f;
    f.AddBox(16, {-1, -1, 4}, {1, 1, 6});        // a halo
    f.AddBox(17, {3, -1, 4}, {5, 1, 6});         // one-sided
    f.AddBox(18, {-5, -1, 4}, {-3, 1, 6}, true); // two-sided material
    // From inside each box, looking out of its far side.
    struct Case {
        int layer;
        vl::Vec3 eye;
        bool hit;
    };
    for (const Case& c :
         {Case{16, {0, 0, 5}, true}, Case{17, {4, 0, 5}, false}, Case{18, {-4, 0, 5}, true}}) {
        f.scene.SetEye(c.eye);
        W83DPickRecord record;
        f.scene.GetPickRay({320, 240}, record, false, false);
        record.respectCulling = 0;
        f.scene.PickInLayer(c.layer, record);
        EXPECT_EQ(record.item >= 0, c.hit) << c.layer;
    }
}

TEST(W83DScene, RubberBandSelection) {
    SceneFixture f;
    f.scene.AddMultiSelectLayer(17);
    for (int i = 0; i < 4; ++i)
        f.AddBox(17, {float(i * 3 - 5), -0.5f, -0.5f}, {float(i * 3 - 4), 0.5f, 0.5f});
    f.scene.SetSelectedLayer(17);
    // A band around the middle two.
    f.scene.SelectInRectangle(f.ScreenOf({-2.2f, 1, 0}), f.ScreenOf({2.2f, -1, 0}), false, false);
    EXPECT_EQ(f.scene.SelectedItems(), (std::vector<std::int32_t>{1, 2}));
    ASSERT_EQ(f.calls.size(), 1u);
    // Ctrl with the band over item 2 removes it.
    f.scene.SelectInRectangle(f.ScreenOf({0.8f, 1, 0}), f.ScreenOf({2.2f, -1, 0}), true, false);
    EXPECT_EQ(f.scene.SelectedItems(), (std::vector<std::int32_t>{1}));

    // In a face layer, a band that only clears the old faces still notifies.
    SceneFixture g;
    g.AddMesh(15, Terrain(4, 1, 7));
    g.scene.SetSelectedLayer(15);
    g.scene.SetSelectedItems({0});
    g.scene.SetSelectedFaces({3});
    g.scene.SelectInRectangle({1, 1}, {3, 3}, false, false);
    EXPECT_TRUE(g.scene.SelectedFaces().empty());
    EXPECT_EQ(g.calls.size(), 1u);
}

TEST(W83DScene, FloorPositions) {
    SceneFixture f;
    W83DMesh flat;
    BuildGridMesh(flat, 4, 4, 2, 2, 1, 1, true);
    flat.ComputeBounds();
    flat.radius = 6; // a flat grid's sphere: half its diagonal
    f.AddMesh(15, flat);
    // A light 3 units above the ground.
    f.AddBox(19, {-0.5f, 2.5f, -0.5f}, {0.5f, 3.5f, 0.5f});
    f.scene.Layer(19)[0].position = {0, 3, 0};
    f.scene.SetSelectedLayer(19);
    vl::Vec3 out;
    ASSERT_TRUE(f.scene.GetFloorPosition(0, out));
    EXPECT_NEAR(out.y, 3 - 3 + 0.001f, 1e-5f);
    // An object rests its lowest point on the ground.
    f.AddBox(17, {-0.5f, 2.0f, -0.5f}, {0.5f, 3.0f, 0.5f});
    f.scene.Layer(17)[0].position = {0, 2.5f, 0};
    f.scene.SetSelectedLayer(17);
    ASSERT_TRUE(f.scene.GetFloorPosition(0, out));
    EXPECT_NEAR(out.y, 0.5f, 1e-4f);
    // With the terrain hidden there is no answer.
    f.scene.SetLayerVisible(15, false);
    EXPECT_FALSE(f.scene.GetFloorPosition(0, out));
}

TEST(W83DScene, SpatialIndexAnswersLikeTheDirectSearch) {
    for (bool openGL : {false, true}) {
        SceneFixture f;
        f.scene.SetOpenGL(openGL);
        f.AddMesh(15, Terrain(40, 1, 11));
        f.scene.SetEye({3, 12, -25});
        f.scene.SetDirection(vl::Vec3Normalize({0, -0.5f, 1}));
        // The index built first, so the picks below search it.
        f.scene.PrepareIndexes();
        f.scene.WaitForIndexes();
        vl::MsvcRand rand(5);
        int hits = 0;
        ComparePicks(f, rand, 300, 0, hits);
        EXPECT_GT(hits, 50);
        // Rubber-band face selection gives the same faces either way.
        f.scene.SetSelectedLayer(15);
        std::vector<std::int32_t> faces[2];
        for (int k = 0; k < 2; ++k) {
            f.scene.SetUseSpatialIndex(k == 0);
            f.scene.SetSelectedItems({0});
            f.scene.SetSelectedFaces({});
            f.scene.SelectInRectangle({200, 150}, {420, 330}, false, false);
            faces[k] = f.scene.SelectedFaces();
        }
        EXPECT_FALSE(faces[0].empty());
        EXPECT_EQ(faces[0], faces[1]);
    }
}

// Searching the triangles in runs, while an index is being built, skips only runs the ray misses.
TEST(W83DTriangleIndex, RunsAnswerLikeTestingEveryTriangle) {
    const W83DMesh mesh = Terrain(30, 1, 7);
    W83DTriangleIndex::TriangleList triangles(std::size_t(mesh.FaceCount()));
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        for (int c = 0; c < 3; ++c)
            triangles[i].v[c] = mesh.VertexPosition(std::int32_t(i * 3) + c);
        triangles[i].face = std::int32_t(i);
    }
    triangles.resize(triangles.size() - 5); // a last run shorter than the others
    std::vector<W83DTriangleIndex::Box> runs;
    W83DTriangleIndex::BoxRuns(triangles, runs);
    ASSERT_EQ(runs.size(),
              (triangles.size() + W83DTriangleIndex::kRunLength - 1) / W83DTriangleIndex::kRunLength);
    vl::MsvcRand rand(9);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        const vl::Vec3 origin{float(rand.Next() % 40) - 20, 5, float(rand.Next() % 40) - 20};
        // Straight down (zero x and z: infinite inverses), slanted, and from below against the front faces.
        const vl::Vec3 direction =
            i % 3 == 0   ? vl::Vec3{0, -1, 0}
            : i % 3 == 1 ? vl::Vec3Normalize({float(rand.Next() % 9) - 4, -3, float(rand.Next() % 9) - 4})
                         : vl::Vec3{0.1f, 1, 0};
        const vl::Vec3 from = i % 3 == 2 ? vl::Vec3{origin.x, -5, origin.z} : origin;
        const auto cull = [i](std::int32_t face) { return i % 3 == 2 ? 0 : (face % 2 ? 1 : 0); };
        float d1 = 1e6f, d2 = 1e6f;
        std::int32_t f1 = -1, f2 = -1;
        const bool h1 = W83DTriangleIndex::RaycastInOrder(triangles, runs, from, direction, cull, d1, f1);
        const bool h2 = W83DTriangleIndex::RaycastInOrder(triangles, {}, from, direction, cull, d2, f2);
        ASSERT_EQ(h1, h2) << i;
        ASSERT_EQ(f1, f2) << i;
        EXPECT_EQ(d1, d2) << i;
        hits += h1;
    }
    EXPECT_GT(hits, 200);
}

// The index is built on a thread of its own: picks before it is done, after it is dropped while building,
// and once it is built all answer like the direct search; a scene goes away with a build still running.
TEST(W83DScene, PicksWhileTheIndexIsBuiltAnswerLikeTheDirectSearch) {
    for (bool openGL : {false, true}) {
        SceneFixture f;
        f.scene.SetOpenGL(openGL);
        f.AddMesh(15, Terrain(120, 0.5f, 3));
        f.scene.SetEye({3, 12, -25});
        f.scene.SetDirection(vl::Vec3Normalize({0, -0.5f, 1}));
        vl::MsvcRand rand(5);
        int hits = 0;
        auto compare = [&](int round) { ComparePicks(f, rand, 60, round, hits); };
        f.scene.PrepareIndexes();
        compare(0);
        f.scene.InvalidateIndexes(); // a build may still run: it is retired, not waited for
        compare(1);                  // the first pick starts another build
        f.scene.PrepareIndexes();
        compare(2);
        f.scene.WaitForIndexes();
        compare(3);
        // The floor and the rubber band wait for a build under way.
        f.scene.InvalidateIndexes();
        f.scene.PrepareIndexes();
        f.scene.SetSelectedLayer(15);
        f.scene.SetSelectedItems({0});
        f.scene.SelectInRectangle({200, 150}, {420, 330}, false, false);
        const std::vector<std::int32_t> faces = f.scene.SelectedFaces();
        f.scene.SetUseSpatialIndex(false);
        f.scene.SetSelectedItems({0});
        f.scene.SetSelectedFaces({});
        f.scene.SelectInRectangle({200, 150}, {420, 330}, false, false);
        EXPECT_FALSE(faces.empty());
        EXPECT_EQ(faces, f.scene.SelectedFaces());
        f.scene.SetUseSpatialIndex(true);
        f.scene.InvalidateIndexes();
        f.scene.PrepareIndexes(); // still building as the scene goes
    }
}

TEST(W83DSelectionControl, AClickPicksAndABandSelectsWhatItEncloses) {
    SceneFixture f;
    W83DSelectionControl selection(f.scene);
    for (int i = 0; i < 4; ++i)
        f.AddBox(17, {float(i * 3 - 5), -0.5f, -0.5f}, {float(i * 3 - 4), 0.5f, 0.5f});
    // One item of a plain layer is picked, not banded; a layer of many items is.
    selection.Select({0}, 17, {});
    EXPECT_FALSE(selection.PressStartsRectangle());
    f.scene.AddMultiSelectLayer(17);
    ASSERT_TRUE(selection.PressStartsRectangle());

    const vl::Vec2 start = f.ScreenOf({-2.2f, 1, 0}), end = f.ScreenOf({2.2f, -1, 0});
    selection.BeginRectangle(int(start.x), int(start.y));
    EXPECT_FALSE(selection.RectangleMoved(int(start.x) + 3, int(start.y) - 3));
    EXPECT_TRUE(selection.RectangleMoved(int(start.x) + 4, int(start.y)));
    vl::Vec2 from, to;
    ASSERT_TRUE(selection.Rectangle(end, from, to));
    EXPECT_EQ(from, (vl::Vec2{float(int(start.x)), float(int(start.y))}));
    EXPECT_EQ(to, end);
    selection.EndRectangle();
    EXPECT_FALSE(selection.Rectangle(end, from, to));
    f.calls.clear();
    selection.SelectInBand(int(end.x), int(end.y), false, false);
    EXPECT_EQ(f.scene.SelectedItems(), (std::vector<std::int32_t>{1, 2}));
    ASSERT_EQ(f.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(f.calls[0]), 4);

    // A band of no more than three pixels either way is a click: it picks under its end.
    const vl::Vec2 first = f.ScreenOf({-4.5f, 0, -0.5f});
    selection.BeginRectangle(int(first.x) - 3, int(first.y) + 2);
    selection.EndRectangle();
    selection.SelectInBand(int(first.x), int(first.y), false, false);
    EXPECT_EQ(f.scene.SelectedItems(), (std::vector<std::int32_t>{0}));
}

TEST(W83DSelectionControl, TheGizmoAndTheSecondaryItemFollowTheSelection) {
    SceneFixture f;
    W83DSelectionControl selection(f.scene);
    f.scene.SetFlags(f.scene.Flags() | W83DScene::kFlagGizmo);
    f.scene.SetGizmo({1, 1, 1}, 0, {}, {1, 1, 1}, W83DGizmos::kMoveWorld, 0xFF);
    selection.Select({2, 4}, 17, {});
    selection.ItemMoved(2, {1, 0, 2});
    EXPECT_EQ(f.scene.Gizmos().position, (vl::Vec3{2, 1, 3}));
    selection.ItemMoved(4, {5, 5, 5}); // not the first selected item
    EXPECT_EQ(f.scene.Gizmos().position, (vl::Vec3{2, 1, 3}));
    f.scene.SetOpenGL(true); // the device's z runs the other way
    selection.ItemMoved(2, {0, 0, 1});
    EXPECT_EQ(f.scene.Gizmos().position, (vl::Vec3{2, 1, 2}));
    f.scene.SetFlags(f.scene.Flags() & ~W83DScene::kFlagGizmo);
    selection.ItemMoved(2, {1, 1, 1});
    EXPECT_EQ(f.scene.Gizmos().position, (vl::Vec3{2, 1, 2})) << "no gizmo, nothing follows";

    // Removing items of the selected list: later ones move down, the selection and the secondary item
    // with them; the layer is given up with its last selected item.
    struct Step {
        int removed;
        std::vector<std::int32_t> items;
        int secondary;
        int layer;
    };
    selection.Select({1, 3, 5}, 17, {7});
    selection.SetSecondaryItem(4);
    const Step steps[] = {
        {3, {1, 4}, 3, 17}, {0, {0, 3}, 2, 17}, {2, {0, 2}, -1, 17}, {0, {1}, -1, 17}, {1, {}, -1, 0}};
    for (const Step& s : steps) {
        selection.RemoveSelectedListItem(s.removed);
        EXPECT_EQ(f.scene.SelectedItems(), s.items) << s.removed;
        EXPECT_EQ(selection.SecondaryItem(), s.secondary) << s.removed;
        EXPECT_EQ(f.scene.SelectedLayer(), s.layer) << s.removed;
    }
    EXPECT_TRUE(f.scene.SelectedFaces().empty());
}

TEST(W83DSelectionControl, APressOnTheGizmoDragsItAlongItsAxis) {
    SceneFixture f;
    W83DSelectionControl selection(f.scene);
    std::vector<int> codes;
    std::vector<vl::Vec3> moves;
    f.scene.SetCallback([&](int code, const void* argument, int) {
        codes.push_back(code);
        if (code == 6)
            moves.push_back(static_cast<const W83DMoveRecord*>(argument)->delta);
    });
    f.scene.SetFlags(f.scene.Flags() | W83DScene::kFlagGizmo);
    f.AddBox(17, {-0.2f, -0.2f, -0.2f}, {0.2f, 0.2f, 0.2f});
    // The drag each mode makes.
    const std::pair<int, W83DSelectionControl::Drag> modes[] = {
        {W83DGizmos::kMoveLocal, W83DSelectionControl::Drag::kMove},
        {W83DGizmos::kMoveWorld, W83DSelectionControl::Drag::kMove},
        {W83DGizmos::kRotateLocal, W83DSelectionControl::Drag::kRotate},
        {W83DGizmos::kRotateWorld, W83DSelectionControl::Drag::kRotate},
        {W83DGizmos::kScaleLocal, W83DSelectionControl::Drag::kScale}};
    for (auto [mode, drag] : modes) {
        f.scene.SetGizmo({0, 0, 0}, 0, {}, {1, 1, 1}, mode, 0xFF);
        EXPECT_EQ(selection.GizmoDrag(), drag) << mode;
    }

    f.scene.SetGizmo({0, 0, 0}, 0, {}, {1, 1, 1}, W83DGizmos::kMoveWorld, 0xFF);
    const vl::Vec2 onArrow = f.ScreenOf({0.5f, 0.07f, 0});
    EXPECT_FALSE(selection.PressOnGizmo(onArrow)) << "nothing selected";
    EXPECT_FALSE(selection.BeginDrag(W83DSelectionControl::Drag::kMove, onArrow));
    selection.Select({0}, 17, {});
    f.scene.SetLayerVisible(17, true);
    ASSERT_TRUE(selection.PressOnGizmo(onArrow));
    EXPECT_EQ(f.scene.Gizmos().activeAxis, 0);

    ASSERT_TRUE(selection.BeginDrag(W83DSelectionControl::Drag::kMove, f.ScreenOf({0.5f, 0, 0})));
    selection.NotifyDragBegun();
    EXPECT_TRUE(selection.DragTo(f.ScreenOf({1.5f, 0.3f, 0})));
    EXPECT_TRUE(selection.DragTo(f.ScreenOf({-0.5f, 0, 0})));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_NEAR(moves[0].x, 1, 0.01f);
    EXPECT_NEAR(moves[1].x, -2, 0.01f);
    EXPECT_NEAR(moves[0].y, 0, 1e-5f) << "only along the axis";
    EXPECT_EQ(selection.EndDrag(W83DSelectionControl::Drag::kRotate), W83DSelectionControl::Drag::kNone);
    const W83DSelectionControl::Drag ended = selection.EndDrag(W83DSelectionControl::Drag::kNone);
    EXPECT_EQ(ended, W83DSelectionControl::Drag::kMove);
    selection.NotifyDragEnded(ended);
    EXPECT_FALSE(selection.DragTo(f.ScreenOf({1, 0, 0})));
    EXPECT_EQ(codes, (std::vector<int>{5, 6, 6, 7}));
}
