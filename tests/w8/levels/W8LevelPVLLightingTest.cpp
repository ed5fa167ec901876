#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8ProgressCallbacks.h"

#include "platform/MessageBox.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using fixtures::MeshBlockSpec;
using fixtures::PvlLightSpec;

// A mesh whose normals all point one way and whose light colours start at the given value.
MeshBlockSpec Facing(MeshBlockSpec mesh, std::array<float, 3> normal, float light = 0) {
    mesh.normals.assign(mesh.positions.size(), normal);
    mesh.lights.assign(mesh.positions.size(), {light, light, light});
    return mesh;
}

MeshBlockSpec OneTriangle(std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> c) {
    MeshBlockSpec m = fixtures::TriangleSpec();
    m.positions = {a, b, c};
    return Facing(m, {0, 1, 0});
}

fixtures::PvlBytes Light(const std::string& name, std::array<float, 3> at, float radius,
                         std::uint8_t dynamic = 0) {
    return fixtures::PvlLightBytes({2, dynamic, at, {1, 0.5f, 0.25f}, 2.0f, radius, name, false, -1});
}

CW8LevelPVL Level(const fixtures::PvlFileSpec& desc) {
    CW8LevelPVL pvl;
    EXPECT_TRUE(pvl.SetBuffer(fixtures::PvlFile(desc)));
    return pvl;
}

fixtures::PvlFileSpec Scene(std::vector<MeshBlockSpec> meshes, std::vector<fixtures::PvlBytes> lights) {
    fixtures::PvlFileSpec s;
    s.materials = {"base"};
    s.meshes = std::move(meshes);
    s.lights = std::move(lights);
    return s;
}

TEST(W8LevelPVLLighting, TheSpatialIndexGivesTheSameColoursAsTheDirectSearch) {
    // Rough ground with tilted occluder triangles above it, lit by lights of several sizes.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-150.0f, 150.0f);
    MeshBlockSpec ground = fixtures::GridSpec(16, 16, 250.0f);
    for (auto& p : ground.positions)
        p[1] = jitter(random);
    ground = Facing(ground, {0, 1, 0});
    std::vector<MeshBlockSpec> meshes = {ground};
    std::uniform_real_distribution<float> spot(0.0f, 4000.0f);
    for (int i = 0; i < 12; ++i) {
        const float x = spot(random), z = spot(random), y = 400.0f + jitter(random);
        meshes.push_back(i % 2 ? OneTriangle({x, y, z}, {x, y, z + 600}, {x + 600, y + 100, z})
                               : OneTriangle({x, y, z}, {x + 600, y + 100, z}, {x, y, z + 600}));
    }
    std::vector<fixtures::PvlBytes> lights;
    for (int i = 0; i < 6; ++i)
        lights.push_back(Light("lamp" + std::to_string(i), {spot(random) / 500, 2.0f, spot(random) / 500},
                               1.5f + float(i)));
    auto desc = Scene(meshes, lights);

    CW8LevelPVL indexed = Level(desc), direct = Level(desc), open = Level(desc);
    std::set<std::int32_t> changedIndexed, changedDirect;
    for (const auto& light : indexed.Lights()) {
        indexed.ApplyLight(light, true, &changedIndexed, -1);
        direct.ApplyLightDirect(light, true, &changedDirect, -1);
    }
    EXPECT_EQ(changedIndexed, changedDirect);
    // Without occluders the ground would be brighter somewhere: the scene does cast shadows.
    auto openSpec = Scene({ground}, lights);
    open = Level(openSpec);
    for (const auto& light : open.Lights())
        open.ApplyLight(light, true, nullptr, 0);
    bool shadowed = false;
    for (std::size_t m = 0; m < indexed.Meshes().size(); ++m) {
        const auto& a = indexed.Meshes()[m].vertexLights;
        const auto& b = direct.Meshes()[m].vertexLights;
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t v = 0; v < a.size(); ++v) {
            EXPECT_EQ(a[v].x, b[v].x) << m << " " << v;
            EXPECT_EQ(a[v].z, b[v].z) << m << " " << v;
            if (m == 0 && a[v].x < open.Meshes()[0].vertexLights[v].x)
                shadowed = true;
        }
    }
    EXPECT_TRUE(shadowed);
}

TEST(W8LevelPVLLighting, FalloffFacingAndRemoval) {
    // A wall of vertices at x = 1000 facing the light at the origin (radius 2 = 1000 terrain units).
    MeshBlockSpec wall = OneTriangle({1000, 0, 0}, {999, 0, 0}, {1000, 0, 400});
    wall = Facing(wall, {-1, 0, 0}, 0.01f);
    auto desc = Scene({wall}, {Light("lamp", {0, 0, 0}, 2.0f), Light("flicker", {0, 0, 0}, 2.0f, 1)});
    CW8LevelPVL pvl = Level(desc);
    const auto before = pvl.Meshes()[0].vertexLights;
    std::set<std::int32_t> changed;
    pvl.ApplyLight(pvl.Lights()[0], true, &changed, -1);
    EXPECT_EQ(changed, (std::set<std::int32_t>{0}));
    EXPECT_TRUE(pvl.IsModified());
    const auto& lit = pvl.Meshes()[0].vertexLights;
    EXPECT_NEAR(lit[0].x, 0.01f, 1e-6f);                     // exactly at the radius: nothing
    EXPECT_GT(lit[1].x, 0.01f + 1e-7f);                      // just inside: a little
    EXPECT_FLOAT_EQ(lit[2].x, before[2].x);                  // beyond the radius
    EXPECT_FLOAT_EQ(lit[1].y * 2, lit[1].x - 0.01f + 0.02f); // colour (1, 0.5, 0.25) per channel
    pvl.ApplyLight(pvl.Lights()[0], false, nullptr, -1);
    EXPECT_NEAR(pvl.Meshes()[0].vertexLights[1].x, before[1].x, 1e-7f);
    // Removing it again and again clamps at zero instead of going negative.
    for (int i = 0; i < 10; ++i)
        pvl.ApplyLight(pvl.Lights()[0], false, nullptr, -1);
    EXPECT_EQ(pvl.Meshes()[0].vertexLights[1].x, 0.0f);
    // A dynamic light changes nothing.
    const auto now = pvl.Meshes()[0].vertexLights;
    pvl.ApplyLight(pvl.Lights()[1], true, nullptr, -1);
    EXPECT_EQ(pvl.Meshes()[0].vertexLights[1].x, now[1].x);
}

TEST(W8LevelPVLLighting, MeshesWhoseBoxOnlyTouchesTheLightBoxAreSelected) {
    MeshBlockSpec near = OneTriangle({0, 0, 0}, {1000, 0, 0}, {0, 0, 1000}); // x up to 2 location units
    MeshBlockSpec far = OneTriangle({3000, 0, 0}, {4000, 0, 0}, {3000, 0, 1000});
    auto desc = Scene({near, far}, {Light("lamp", {3, 0, 0}, 1.0f)}); // light box from x = 2
    CW8LevelPVL pvl = Level(desc);
    std::set<std::int32_t> changed;
    pvl.ApplyLight(pvl.Lights()[0], true, &changed, -1);
    EXPECT_EQ(changed, (std::set<std::int32_t>{0}));
    const auto& bounds = pvl.GetMeshBounds();
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_FLOAT_EQ(bounds[0].max.x, 2.0f);
    EXPECT_FLOAT_EQ(pvl.GetTerrainBounds().max.x, 4000.0f);
}

TEST(W8LevelPVLLighting, RelightAndSunReportTheirProgress) {
    MeshBlockSpec floor = Facing(fixtures::GridSpec(2, 2, 1000.0f), {0, 1, 0}, 0.5f);
    floor.flags = 0x100;
    floor.sunLight.assign(floor.positions.size(), 0.25f);
    std::vector<std::pair<int, unsigned>> percents;
    std::vector<std::wstring> lines;
    W8ProgressCallbacks progress;
    progress.addLine = [&](const std::wstring& text, int) { lines.push_back(text); };
    progress.setPercent = [&](int percent, unsigned id) { percents.emplace_back(percent, id); };

    // No lights: every colour goes to zero and the end is reported.
    CW8LevelPVL dark = Level(Scene({floor}, {}));
    dark.RelightTerrain(&progress, -1);
    for (const auto& c : dark.Meshes()[0].vertexLights)
        EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(percents.back(), (std::pair<int, unsigned>{100, 1280u}));

    // Without a sun nothing changes.
    lines.clear();
    dark.RecalculateSunLight(&progress, -1);
    EXPECT_EQ(dark.Meshes()[0].sunLight[0], 0.25f);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), L"No Sun has been found. Sun Light Recalculation is impossible!");

    // The first static light with "sun" in its name is the sun; a dynamic one before it is passed over.
    CW8LevelPVL lit =
        Level(Scene({floor}, {Light("Sunrise", {1, 50, 1}, 10.0f, 1), Light("lamp", {2, 1, 2}, 3.0f),
                              Light("bigSUN", {2, 4, 2}, 100.0f)}));
    percents.clear();
    lit.RelightTerrain(&progress, -1);
    EXPECT_EQ(percents.front(), (std::pair<int, unsigned>{33, 1280u}));
    EXPECT_GT(lit.Meshes()[0].vertexLights[4].x, 0.0f); // the centre vertex, under the lamp
    lit.RecalculateSunLight(&progress, -1);
    // The centre vertex lies straight below the sun: full intensity, no falloff.
    EXPECT_FLOAT_EQ(lit.Meshes()[0].sunLight[4], 2.0f);
    EXPECT_EQ(percents.back(), (std::pair<int, unsigned>{100, 1284u}));
}

TEST(W8LevelPVLLighting, ChainFaceCountsStopAtTheEndOrALoop) {
    MeshBlockSpec a = fixtures::GridSpec(1, 1, 100.0f), b = fixtures::TriangleSpec();
    a.child = 1;
    b.child = 0; // loops back
    CW8LevelPVL pvl = Level(Scene({a, b}, {}));
    EXPECT_EQ(pvl.GetMeshChainFaceCount(0), 3);
    EXPECT_EQ(pvl.GetMeshChainFaceCount(5), 0);
}

} // namespace
