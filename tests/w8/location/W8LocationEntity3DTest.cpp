#include "w8/location/W8LocationEntity3D.h"

#include "app/RecordLayout.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "browsers/ItemAccessors.h"
#include "render/ProxyModels.h"
#include "render/W83DMeshBuilders.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8DemoModels.h"
#include "tests/fixtures/W8ModelFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/LevelRecordBytes.h"
#include "w8/levels/W8AutomapFilters.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationParticleSystem.h"
#include "w8/models/ModelFiles.h"
#include "w8/models/W8AnimationDescriptor.h"
#include "w8/models/W8MonModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The corners of a mesh's vertices.
W8Box Bounds(const W83DMesh& mesh) {
    W8Box box{mesh.VertexPosition(0), mesh.VertexPosition(0)};
    for (std::int32_t i = 1; i < mesh.vertexCount; ++i) {
        const vl::Vec3 p = mesh.VertexPosition(i);
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return box;
}

void ExpectNear(vl::Vec3 a, vl::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(LocationEntity3D, LightsStandAtTheirPositionAndTheSunIsTheWayPointModel) {
    fixtures::FakeLocationEditor editor("entity3d-lights");
    ASSERT_EQ(GetLocationEntity3DCount(editor, 19), 3);
    W8Entity3D lamp, sun, proxy;
    ASSERT_TRUE(BuildLocationEntity3D(editor, 19, 0, lamp));
    ASSERT_TRUE(BuildLocationEntity3D(editor, 19, 2, sun));
    ExpectNear(lamp.mesh.position, {1, 2, 1});
    ASSERT_TRUE(BuildProxyMesh(27, 20.0f, sun.mesh.position, proxy.mesh, proxy.materials));
    EXPECT_EQ(sun.mesh.vertexCount, proxy.mesh.vertexCount);
    ExpectNear(Bounds(sun.mesh).max, Bounds(proxy.mesh).max);
    EXPECT_NE(lamp.mesh.vertexCount, sun.mesh.vertexCount);
    // Selected, the lamp also shows the sphere it lights (radius 3) in its colour.
    W8Entity3D lit;
    ASSERT_TRUE(BuildLocationEntity3D(editor, 19, 0, lit, true));
    EXPECT_GT(lit.mesh.vertexCount, lamp.mesh.vertexCount);
    ASSERT_EQ(lit.materials.size(), lamp.materials.size() + 1);
    EXPECT_EQ(lit.materials.back().GetInt(W8MaterialLayout::kFlags) & 0x10, 0x10);
    const W8Box reach = Bounds(lit.mesh);
    EXPECT_NEAR(reach.max.x - lit.mesh.position.x, 3.0f, 0.01f);
    EXPECT_FALSE(BuildLocationEntity3D(editor, 19, 3, lamp));
}

TEST(LocationEntity3D, ARouteGetsTwentyTwoFacesAtEveryPoint) {
    fixtures::FakeLocationEditor editor("entity3d-routes");
    ASSERT_EQ(GetLocationEntity3DCount(editor, 22), 2);
    W8Entity3D route;
    ASSERT_TRUE(BuildLocationEntity3D(editor, 22, 0, route)); // "intro": two points
    EXPECT_EQ(route.mesh.FaceCount(), 44);
    EXPECT_TRUE(route.mesh.IsConsistent());
    ExpectNear(route.mesh.position, {0, 1, 0});
    // The second point's arrow lies around (5, 1, 0).
    const vl::Vec3 second = route.mesh.VertexPosition(route.mesh.vertexCount - 1);
    EXPECT_NEAR(second.x, 5, 3);
    EXPECT_FALSE(BuildLocationEntity3D(editor, 22, 1, route)) << "a route without points shows nothing";
}

TEST(LocationEntity3D, CubesAndAutomapLayersAreBoxesAndPlanesInEditUnits) {
    fixtures::FakeLocationEditor editor("entity3d-boxes");
    namespace C = W8StsCubeLayout;
    std::vector<std::uint8_t> cube(C::kSize, 0);
    std::memcpy(cube.data(), "area", 4);
    const float min[3] = {-1000, 0, -1000}, max[3] = {1000, 500, 1000}, at[3] = {500, 0, 1500};
    std::memcpy(cube.data() + C::kMin.offset, min, sizeof min);
    std::memcpy(cube.data() + C::kMax.offset, max, sizeof max);
    std::memcpy(cube.data() + C::kPosition.offset, at, sizeof at);
    ASSERT_TRUE(editor.GetSTS().InsertCube(0, cube));
    W8Entity3D box;
    ASSERT_TRUE(BuildLocationEntity3D(editor, 23, 0, box));
    ExpectNear(Bounds(box.mesh).min, {-1, 0, 1});
    ExpectNear(Bounds(box.mesh).max, {3, 1, 5});
    ASSERT_EQ(box.materials.size(), 2u);

    ASSERT_EQ(GetLocationEntity3DCount(editor, 32), 2);
    W8Entity3D plane;
    ASSERT_TRUE(BuildLocationEntity3D(editor, 32, 1, plane));
    const W8Box world = editor.GetOCT().GetWorldBox();
    EXPECT_EQ(plane.mesh.FaceCount(), 2);
    ExpectNear(Bounds(plane.mesh).min, {world.min.x, 2.5f, world.min.z});
    ExpectNear(Bounds(plane.mesh).max, {world.max.x, 2.5f, world.max.z});
}

// The views draw the sky about the eye with back faces culled, so what the sky file holds must show its
// fronts (clockwise, the face normal towards the eye) to the centre: the demo's firmament, cloud and sun
// do, and a celestial body turned away in its file is turned back to face the centre.
TEST(LocationEntity3D, TheSkyShowsItsFrontsToTheEyeAtTheCentre) {
    fixtures::FakeLocationEditor editor("entity3d-sky");
    const auto backFaces = [](const W83DMesh& mesh) {
        int back = 0;
        for (std::int32_t f = 0; f < mesh.vertexCount / 3; ++f) {
            const vl::Vec3 a = mesh.VertexPosition(3 * f), b = mesh.VertexPosition(3 * f + 1),
                           c = mesh.VertexPosition(3 * f + 2);
            back += vl::Vec3Dot(vl::Vec3Cross(b - a, c - a), -a) > 0 ? 0 : 1;
        }
        return back;
    };
    for (int kind : {24, 25, 26}) {
        ASSERT_EQ(GetLocationEntity3DCount(editor, kind), 1) << kind;
        W8Entity3D entry;
        ASSERT_TRUE(BuildLocationEntity3D(editor, kind, 0, entry)) << kind;
        ASSERT_GT(entry.mesh.vertexCount, 0) << kind;
        EXPECT_EQ(backFaces(entry.mesh), 0) << kind;
    }
    for (int kind : {25, 26})
        ASSERT_TRUE(editor.GetLVL().RotateObject(kind, 0, {0, 1, 0}, 3.14159265f, -1)) << kind;
    W8Entity3D cloud, sun;
    ASSERT_TRUE(BuildLocationEntity3D(editor, 25, 0, cloud));
    ASSERT_TRUE(BuildLocationEntity3D(editor, 26, 0, sun));
    EXPECT_EQ(backFaces(cloud.mesh), 2) << "a sky object stands as its file turns it";
    EXPECT_EQ(backFaces(sun.mesh), 0);
}

TEST(LocationEntity3D, ItemsShowTheirModelOrThePlaceholderBox) {
    fixtures::FakeLocationEditor editor("entity3d-items");
    CW8LevelSTS& sts = editor.GetSTS();
    ASSERT_GT(sts.ItemCount(), 0);
    // Two entries like the first: one of an item shown by the demo's pike model, one of no item.
    ASSERT_GT(editor.store->GetCount(W8Database::Items), 0);
    const int pike = 0;
    RecordView(editor.store->GetItem(pike), W8ItemLayout::kSize).SetNarrow(W8ItemLayout::kImageName, "pike");
    ASSERT_EQ(GetW8ItemModelFile(editor.store->GetItem(pike)), L"pike");
    std::vector<std::uint8_t> record(sts.Image().begin() + std::ptrdiff_t(sts.ItemOffset(0)),
                                     sts.Image().begin() +
                                         std::ptrdiff_t(sts.ItemOffset(0) + W8StsItemLayout::kSize));
    const std::int32_t none = 1000000;
    for (std::int32_t number : {std::int32_t(pike), none}) {
        std::memcpy(record.data() + W8StsItemLayout::kType.offset, &number, sizeof number);
        ASSERT_TRUE(sts.InsertItem(sts.ItemCount(), record));
    }
    W8Entity3D item, placeholder;
    ASSERT_TRUE(BuildLocationEntity3D(editor, 1, sts.ItemCount() - 2, item));
    ExpectNear(item.mesh.position, sts.GetVec3(sts.ItemOffset(0), W8StsItemLayout::kPosition) * (1.0f / 500));
    ASSERT_TRUE(BuildProxyMesh(47, GetEntityModelScale(47), item.mesh.position, placeholder.mesh,
                               placeholder.materials));
    EXPECT_NE(item.mesh.vertexCount, placeholder.mesh.vertexCount) << "the pike has a model of its own";
    ASSERT_TRUE(BuildLocationEntity3D(editor, 1, sts.ItemCount() - 1, item));
    EXPECT_EQ(item.mesh.vertexCount, placeholder.mesh.vertexCount);
    EXPECT_FALSE(BuildLocationEntity3D(editor, 5, 0, item)) << "kinds built elsewhere";
}

// The demo courtyard's monsters: two crawlers (whose script rests in the crawler model) and a wisp (whose
// model is damaged).
TEST(LocationEntity3D, MonstersShowTheirRestingModelScaledWithinTheScriptAndTurned) {
    fixtures::FakeLocationEditor editor("entity3d-monsters");
    namespace M = W8StsMonsterLayout;
    CW8LevelSTS& sts = editor.GetSTS();
    ASSERT_EQ(GetLocationEntity3DCount(editor, 44), 3);
    // A loose script beside the archive's lets the crawler be drawn from half to twice its size.
    fixtures::WriteText(editor.game + "/data/monsters/crawler.mls",
                        "IDLE crawler\r\nscalefactor 1\r\nscalerangestart 0.5\r\nscalerangeend 2\r\n");
    W8MonModel crawler;
    W8Entity3D plain;
    ASSERT_TRUE(LoadGameMonModel(*editor.store, L"crawler", 44, 2, crawler));
    // The model at its own size, as the Monster Editor shows it: the crawler is 1.4 edit units from its
    // eyes to its tail, the units of its position.
    ASSERT_TRUE(MeshFromMonModel(plain.mesh, plain.materials, crawler, 1.0f));
    float nearest = 1e9f, furthest = -1e9f;
    for (std::int32_t i = 0; i < plain.mesh.vertexCount; ++i) {
        nearest = std::min(nearest, plain.mesh.VertexPosition(i).z);
        furthest = std::max(furthest, plain.mesh.VertexPosition(i).z);
    }
    EXPECT_NEAR(furthest - nearest, 1.4f, 0.01f);
    const auto setMonster = [&](std::int32_t index, auto change) {
        std::size_t length = 0;
        const std::size_t at = sts.MonsterOffset(index, &length);
        std::vector<std::uint8_t> record(sts.Image().begin() + std::ptrdiff_t(at),
                                         sts.Image().begin() + std::ptrdiff_t(at + length));
        change(RecordView(record.data(), record.size()));
        ASSERT_TRUE(sts.SetMonster(index, record));
    };
    // Facing 0 is stored less a half turn: the model is turned by pi, (x, y, z) to (-x, y, -z).
    const vl::Vec3 at = sts.GetVec3(sts.MonsterOffset(0), M::kPosition) * (1.0f / 500);
    const struct {
        float scale, drawn;
    } cases[] = {{2, 2}, {0.5f, 0.5f}, {3, 1.25f}, {0, 1.25f}, {NAN, 1.25f}};
    for (const auto& c : cases) {
        setMonster(0, [&](RecordView r) {
            r.SetFloat(M::kScale, c.scale);
            r.SetFloat(M::kFacing, std::isnan(c.scale) ? NAN : 0); // a facing that is no number faces as 0
            r.SetInt(M::kMirroring, 2);
        });
        W8Entity3D monster;
        ASSERT_TRUE(BuildLocationEntity3D(editor, 44, 0, monster)) << c.scale;
        ExpectNear(monster.mesh.position, at);
        ASSERT_EQ(monster.mesh.vertexCount, plain.mesh.vertexCount);
        EXPECT_TRUE(monster.mesh.IsConsistent());
        for (std::int32_t i = 0; i < plain.mesh.vertexCount; i += 7) {
            const vl::Vec3 p = plain.mesh.VertexPosition(i) * c.drawn;
            ExpectNear(monster.mesh.VertexPosition(i), vl::Vec3{-p.x, p.y, -p.z} + at);
        }
    }
    // The wisp's model shows nothing: the placeholder box stands in for it.
    W8Entity3D wisp, box;
    ASSERT_TRUE(BuildLocationEntity3D(editor, 44, 2, wisp));
    ASSERT_TRUE(BuildProxyMesh(47, GetEntityModelScale(47), wisp.mesh.position, box.mesh, box.materials));
    EXPECT_EQ(wisp.mesh.vertexCount, box.mesh.vertexCount);
    ExpectNear(wisp.mesh.position, sts.GetVec3(sts.MonsterOffset(2), M::kPosition) * (1.0f / 500));
    // A monster whose script names no model to rest in (the third demo monster has no script) shows
    // nothing, as does an index past the last monster.
    setMonster(1, [](RecordView r) { r.SetInt(M::kType, 2); });
    EXPECT_FALSE(BuildLocationEntity3D(editor, 44, 1, wisp));
    EXPECT_FALSE(BuildLocationEntity3D(editor, 44, 3, wisp));
}

// A layer's reads take each game file once: what a file becomes later is not seen through them, and a
// name that leads out of its folder or names nothing gives nothing.
TEST(LocationEntity3D, ALayersReadsTakeEachGameFileOnce) {
    fixtures::FakeLocationEditor editor("entity3d-reads");
    const std::string script = editor.game + "/data/monsters/crawler.mls";
    fixtures::WriteText(script, "IDLE crawler\r\n");
    W8ResourceReads reads(*editor.store);
    const std::vector<std::uint8_t>* first = reads.Read(L"crawler", 34);
    ASSERT_NE(first, nullptr);
    const std::vector<std::uint8_t> seen = *first;
    fixtures::WriteText(script, "IDLE somethingelse\r\n");
    EXPECT_EQ(reads.Read(L"crawler", 34), first);
    EXPECT_EQ(*first, seen);
    W8AnimationDescriptor fresh;
    ASSERT_TRUE(LoadGameAnimationDescriptor(*editor.store, L"crawler", 34, fresh));
    EXPECT_EQ(fresh.GetIdleAnimation(), "somethingelse") << "a new read sees the file as it is";
    EXPECT_EQ(reads.Read(L"nosuchmonster", 34), nullptr);
    EXPECT_EQ(reads.Read(L"..\\..\\crawler", 34), nullptr);
}

// A particle system is its proxy placed by its transform, its emitter box when particles are born in it,
// and an emitter of its record unmoved (the item carries the place), drawn in two copies of its material.
TEST(LocationEntity3D, AParticleSystemIsItsProxyItsBirthBoxAndAnEmitterAtTheOrigin) {
    namespace P = W8ParticleSystemLayout;
    std::vector<std::uint8_t> record =
        fixtures::DemoParticleRecord("smoke", {6, 0.3f, 2}, "spark.tga", 200, 0.8f);
    ASSERT_EQ(record.size(), P::kSize);
    W8Entity3D point, box;
    const std::int32_t singlePoint = 1, area = W8ParticleLayout::kBoxBirthArea;
    std::memcpy(record.data() + P::kBirthArea.offset, &singlePoint, sizeof singlePoint);
    ASSERT_TRUE(BuildParticleSystem3D(W8LocationParticleSystem(record.data()), point.mesh, point.materials));
    std::memcpy(record.data() + P::kBirthArea.offset, &area, sizeof area);
    ASSERT_TRUE(BuildParticleSystem3D(W8LocationParticleSystem(record.data()), box.mesh, box.materials));
    EXPECT_EQ(box.mesh.FaceCount(), point.mesh.FaceCount() + 12);
    EXPECT_TRUE(box.mesh.IsConsistent());
    ExpectNear(box.mesh.position, {6, 0.3f, 2});
    // The box (0.2 on every side) stands about the system's position.
    const W8Box bounds = Bounds(box.mesh);
    EXPECT_LE(bounds.min.x, 5.9f + 1e-4f);
    EXPECT_GE(bounds.max.y, 0.4f - 1e-4f);
    ASSERT_EQ(box.mesh.emitters.size(), 1u);
    ExpectNear(w8rec::LoadVec3(box.mesh.emitters[0].Record().data() + P::kShift.offset), {0, 0, 0});
    ASSERT_EQ(box.materials.size(), 2u);
    for (const W8Material& material : box.materials)
        EXPECT_TRUE(std::equal(material.Bytes().begin(), material.Bytes().end(),
                               record.begin() + std::ptrdiff_t(P::kMaterial.offset)));
    // The level's record keeps its shift.
    ExpectNear(w8rec::LoadVec3(record.data() + P::kShift.offset), {6, 0.3f, 2});
}

// Each part of an object's model stands where its own transform track puts it; a model that stops after
// its whole frame cycle plays back and forth.
TEST(LocationEntity3D, AnObjectOfTwoPartsShowsEachPartWhereItsTrackPlacesIt) {
    fixtures::FakeLocationEditor editor("entity3d-parts");
    fixtures::PaoSpec pao;
    pao.flag = 1;
    pao.layoutCount = 2;
    for (float shift : {0.0f, 1500.0f}) {
        fixtures::ModelMeshSpec part = fixtures::TriangleMesh(true, true, true);
        part.trackTransforms = {{shift, 0, 0, 0, 0, 0, 1, 1, 1, 1}};
        pao.meshes.push_back(fixtures::ModelMeshBytes(part));
    }
    std::vector<std::uint8_t> model = fixtures::PaoBytes(pao);
    model[W8PaoHeadLayout::kMovementStop.offset] = 1;
    const std::vector<std::uint8_t> block =
        fixtures::PvlObjectBytes({9, false, "pair", {0, 0, 0}, 0, {}, {}, false, model});
    W8LocationObject object;
    ASSERT_GT(object.ParseCopy(block.data(), block.size(), false), 0u);
    ASSERT_EQ(object.Model().GetModelCount(), 2);
    ASSERT_TRUE(
        editor.GetPVL().SetObject(17, 1, object, &editor.GetOCT(), &editor.GetSTS(), editor.store.get()));
    W8Entity3D item;
    ASSERT_TRUE(BuildLocationEntity3D(editor, 17, 1, item));
    ASSERT_EQ(item.mesh.FaceCount(), 2);
    vl::Vec3 apart{1500, 0, 0};
    ScalePointToEditUnits(apart, 17);
    for (std::int32_t corner = 0; corner < 3; ++corner)
        ExpectNear(item.mesh.VertexPosition(3 + corner) - item.mesh.VertexPosition(corner), apart);
    EXPECT_EQ(item.mesh.animMode, 2);
    EXPECT_EQ(item.materials.size(), 2u) << "each part brings its material";
}

} // namespace
