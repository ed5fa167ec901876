#include "w8/levels/FixedTextField.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/levels/W8PvlCameraRoute.h"

#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/w8/levels/LevelTestUtil.h"
#include "w8/geometry/W8ModelGeometry.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Bytes = std::vector<std::uint8_t>;

CW8LevelPVL Small(fixtures::PvlFileSpec desc = fixtures::SmallPvlSpec()) {
    CW8LevelPVL pvl;
    EXPECT_TRUE(pvl.SetBuffer(fixtures::PvlFile(desc)));
    return pvl;
}

std::string TriggerList(const CW8LevelPVL& pvl, std::size_t trigger, std::size_t offset) {
    const auto& block = pvl.Triggers();
    return ReadFixedText(block.bytes.data() + block.offsets[trigger] + offset, 256);
}

TEST(W8LevelPVLNames, LookupsIgnoreCaseAndLaterKindsWin) {
    auto desc = fixtures::SmallPvlSpec();
    desc.particles.insert(desc.particles.begin(), fixtures::PvlParticleBytes("Lamp1", 2)); // also a light
    CW8LevelPVL pvl = Small(desc);
    EXPECT_EQ(pvl.FindLightByName("FLICKER"), 1);
    EXPECT_EQ(pvl.FindCameraByName("Empty"), 1);
    EXPECT_EQ(pvl.FindMaterialByName("OLD WALL"), 1);
    EXPECT_EQ(pvl.FindNamedPosPointByName("exit"), 1);
    EXPECT_EQ(pvl.FindParticleSystemByName("vl_last_dummy_particle_reserved_hopefully_unique_name"), 2);
    EXPECT_EQ(pvl.FindObjectByName("GLOW"), 2); // the first halo after two dynamic objects
    EXPECT_EQ(pvl.FindObjectByName("vl_last_dummy_halo_reserved_hopefully_unique_name"), -1);
    EXPECT_EQ(pvl.FindTriggerName("ALARM", -1, -1), 1);
    EXPECT_EQ(pvl.FindTriggerName("alarm", -1, 1), -1);
    EXPECT_EQ(pvl.FindTriggerName("door_trigger", -1, -1), 0);
    EXPECT_EQ(pvl.FindTriggerName("door_trigger", 0, -1), -1);

    const struct {
        const char* name;
        std::int32_t position;
        int kind;
    } cases[] = {{"lamp1", 0, 20},   {"flicker", 1, 19}, {"door_trigger", 0, 17}, {"INTRO", 0, 22},
                 {"arngate", 0, 21}, {"wind", 2, 40},    {"nothing", -1, 0},      {"xyzgate", -1, 0}};
    for (const auto& c : cases) {
        int kind = -5;
        EXPECT_EQ(pvl.FindEntityByName(c.name, kind), c.position) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
    }
}

using CrossLevel = leveltest::LevelGame;

TEST_F(CrossLevel, ANameWithAnotherLevelsCodeIsLookedUpInThatLevel) {
    // The loose file of level 0 (code ARN) holds the trigger arngate; level 1 asks for ARNgate.
    fixtures::WriteFile(Loose("arnika/arnika2.pvl").string(), fixtures::PvlFile(fixtures::SmallPvlSpec()));
    CW8LevelPVL level1;
    ASSERT_TRUE(level1.Attach(fixtures::PvlFile(fixtures::SmallPvlSpec()), 1));
    ASSERT_TRUE(level1.SetBuffer(fixtures::PvlFile(fixtures::PvlFileSpec{})));
    int kind = 0;
    EXPECT_EQ(level1.FindEntityByName("ARNgate", kind, store.get()), 0);
    EXPECT_EQ(kind, 21);
    EXPECT_EQ(level1.FindEntityByName("ASCgate", kind, store.get()), -1); // its own code
    EXPECT_EQ(level1.FindEntityByName("QQQgate", kind, store.get()), -1); // no such level
    EXPECT_TRUE(CW8LevelPVL::LevelHasNamedPosPoint(*store, 0, "EXIT"));
    EXPECT_FALSE(CW8LevelPVL::LevelHasNamedPosPoint(*store, 0, "nowhere"));
    EXPECT_FALSE(CW8LevelPVL::LevelHasNamedPosPoint(*store, 2, "exit"));
}

TEST(W8LevelPVLNames, UniqueNamesKeepTheirDigitsAndFitTheirField) {
    auto desc = fixtures::SmallPvlSpec();
    desc.lights.push_back(fixtures::PvlLightBytes({2, 0, {}, {1, 1, 1}, 1, 1, "lamp19", false, -1}));
    desc.lights.push_back(fixtures::PvlLightBytes({2, 0, {}, {1, 1, 1}, 1, 1, "lamp20", false, -1}));
    desc.lights.push_back(
        fixtures::PvlLightBytes({2, 0, {}, {1, 1, 1}, 1, 1, "abcdefghijklmnopqr9", false, -1}));
    const CW8LevelPVL pvl = Small(desc);
    using MakeUnique = bool (CW8LevelPVL::*)(std::string&) const;
    const MakeUnique light = &CW8LevelPVL::MakeUniqueLightName;
    const std::tuple<MakeUnique, std::string, bool, std::string> cases[] = {
        {light, "lamp19", true, "lamp21"},
        // Raising the number would run over the field: the name stays.
        {light, "abcdefghijklmnopqr9", false, "abcdefghijklmnopqr9"},
        {light, "fresh", true, "fresh"},
        {&CW8LevelPVL::MakeUniqueTriggerName, "ALARM", true, "ALARM1"},
        {&CW8LevelPVL::MakeUniqueCameraName, "intro", true, "intro1"}};
    for (const auto& [make, start, ok, expected] : cases) {
        std::string name = start;
        EXPECT_EQ((pvl.*make)(name), ok) << start;
        EXPECT_EQ(name, expected) << start;
    }
}

TEST(W8LevelPVLNames, ReferencesVariablesAndLevelCodes) {
    CW8LevelPVL pvl = Small();
    // Cam1 to Cam1 is no change; cam1 to Cam2 replaces a listed Cam1 in any case.
    EXPECT_FALSE(pvl.ReplaceTriggerReferences("Cam1", "Cam1"));
    EXPECT_EQ(pvl.BuildFileBytes(), fixtures::PvlFile(fixtures::SmallPvlSpec()));
    EXPECT_TRUE(pvl.ReplaceTriggerReferences("cam1", "Cam2"));
    EXPECT_EQ(TriggerList(pvl, 1, W8TriggerLayout::kAffectedEntities.offset), "Cam2,flicker");
    // A filter on another type leaves the list alone; removal without a new name drops the entry.
    W8PvlReferenceFilter sphereOnly{51, 7};
    EXPECT_FALSE(pvl.ReplaceTriggerReferences("flicker", "", &sphereOnly));
    EXPECT_TRUE(pvl.ReplaceTriggerReferences("flicker", ""));
    EXPECT_EQ(TriggerList(pvl, 1, W8TriggerLayout::kAffectedEntities.offset), "Cam2");
    // The embedded trigger's list changes too.
    EXPECT_TRUE(pvl.ReplaceTriggerReferences("lamp1", "torch"));
    PvlNameSet affecting;
    pvl.CollectAffectingTriggers("TORCH", affecting);
    EXPECT_EQ(affecting, (PvlNameSet{"door_trigger"}));

    // Variables: the plane trigger's list, and the door's path-condition trigger (type 64) once per stop.
    PvlNameSet variables;
    pvl.CollectVariableNames(variables);
    EXPECT_EQ(variables, (PvlNameSet{"alarm_raised", "door", "gate", "gate0", "gate1"}));
    int kind = 0;
    EXPECT_EQ(pvl.MatchVariableName("door3", kind), 3);
    EXPECT_EQ(kind, 42);
    EXPECT_EQ(pvl.MatchVariableName("gate1", kind), -2);
    EXPECT_EQ(pvl.MatchVariableName("wall1", kind), -1);
    EXPECT_EQ(kind, 0);
    std::vector<std::string> withConditions;
    pvl.CollectObjectsWithPathConditions(withConditions);
    EXPECT_EQ(withConditions, (std::vector<std::string>{"door"}));

    // Cloning level 0 to level 1: the teleporter's name and its target code follow.
    CW8LevelPVL clone;
    ASSERT_TRUE(clone.Attach({}, 0));
    ASSERT_TRUE(clone.SetBuffer(fixtures::PvlFile(fixtures::SmallPvlSpec())));
    clone.RenameLevelCodeInTriggers(1);
    int k = 0;
    EXPECT_EQ(clone.FindEntityByName("ASCgate", k), 0);
    EXPECT_EQ(TriggerList(clone, 0, W8TriggerLayout::kAffectedEntities.offset), "ASC,intro");
    // Writing keeps the block sizes: the file parses again.
    CW8LevelPVL again;
    EXPECT_TRUE(again.SetBuffer(clone.BuildFileBytes()));
}

TEST(W8LevelPVLNames, ObjectNamesAndNameLists) {
    auto desc = fixtures::SmallPvlSpec();
    CW8LevelPVL pvl = Small(desc);
    // A copy of the door: its embedded trigger's name and its own name are both taken.
    W8LocationObject door;
    ASSERT_GT(door.ParseCopy(desc.objects[0].data(), desc.objects[0].size(), false), 0u);
    EXPECT_TRUE(pvl.MakeUniqueObjectNames(door));
    EXPECT_EQ(door.GetName(), "door1");
    EXPECT_EQ(door.GetTriggerName(), "door_trigger1");

    std::vector<std::string> dynamicNames, haloNames, particles;
    pvl.GetObjectNamesByCombinedIndex({0, 2, 3, -1, 9}, dynamicNames, haloNames);
    EXPECT_EQ(dynamicNames, (std::vector<std::string>{"door"}));
    EXPECT_EQ(haloNames, (std::vector<std::string>{"glow"})); // 3 is the hidden dummy halo
    pvl.GetParticleSystemNames({0, 1}, particles);
    EXPECT_EQ(particles, (std::vector<std::string>{"smoke"}));
}

TEST(W8PvlCameraRoute, NamesInAMultiByteCodePageAreCutByTheirBytes) {
    const int previous = vl::GetAnsiCodePage();
    if (!vl::SetAnsiCodePage(932))
        GTEST_SKIP() << "code page 932 is not available";
    W8PvlCameraRoute route;
    // Ten characters of two bytes each: only nine fit the 19 bytes of the field.
    EXPECT_FALSE(route.SetName(L"\u65E5\u672C\u8A9E\u306E\u30AB\u30E1\u30E9\u306E\u540D\u524D"));
    EXPECT_EQ(route.GetName().size(), 18u);
    EXPECT_TRUE(route.SetName(L"\u65E5\u672C"));
    EXPECT_EQ(route.GetName().size(), 4u);
    vl::SetAnsiCodePage(previous);
}

TEST(W8PvlCameraRoute, DefaultsKeysAndNames) {
    W8PvlCameraRoute route;
    route.SetDefaults(7);
    EXPECT_EQ(route.GetName(), "new_camera07");
    EXPECT_EQ(route.GetRestSize(), 39);
    EXPECT_EQ(route.GetSize(), 47);
    EXPECT_FLOAT_EQ(route.GetHeadKeyStep(), 1.0f);

    route.InitFromTwoPoints(5, {0, 0, 0}, {8, 4, 0});
    ASSERT_EQ(route.Keys().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(route.Keys()[std::size_t(i)].vPos.x, 2.0f * float(i));
        EXPECT_FLOAT_EQ(route.Keys()[std::size_t(i)].vPos.y, 1.0f * float(i));
    }
    EXPECT_EQ(route.GetHeadKeyCount(), 5);
    EXPECT_FLOAT_EQ(route.GetHeadKeyStep(), 0.2f);
    EXPECT_EQ(route.GetRestSize(), 39 + 28 * 5);

    // Keys after the last one continue the way from the one before.
    route.InsertKeys(4, 1);
    ASSERT_EQ(route.Keys().size(), 6u);
    EXPECT_FLOAT_EQ(route.Keys()[5].vPos.x, 10.0f);
    EXPECT_FLOAT_EQ(route.Keys()[5].vPos.y / route.Keys()[5].vPos.x, 0.5f);

    // The stored record reads back to the same size; the only key cannot be deleted.
    const Bytes record = route.GetRecord();
    W8PvlCameraRoute copy(record.data(), record.size());
    EXPECT_EQ(copy.GetSize(), int(record.size()));
    EXPECT_EQ(copy.GetRecord(), record);
    W8PvlCameraRoute two;
    two.InitFromTwoPoints(2, {1, 0, 0}, {2, 0, 0});
    EXPECT_TRUE(two.DeleteKey(0));
    EXPECT_FALSE(two.DeleteKey(0));
    EXPECT_FALSE(two.DeleteKey(3));
    EXPECT_EQ(two.GetRestSize(), 39 + 28);

    // A record whose key count runs past its bytes is refused.
    Bytes cut = record;
    cut.resize(60);
    W8PvlCameraRoute damaged;
    EXPECT_FALSE(damaged.CopyFrom(cut.data(), cut.size()));
    EXPECT_EQ(damaged.GetSize(), 47);

    W8PvlCameraRoute named;
    named.SetDefaults(9);
    EXPECT_TRUE(named.MakeNextName());
    EXPECT_EQ(named.GetName(), "new_camera10");
    EXPECT_FALSE(named.SetName(L"a_name_far_too_long_for_a_camera"));
    EXPECT_EQ(named.GetName().size(), 19u);
}

TEST(W8LevelPVLTextures, ExportChecksAndTextureNames) {
    auto desc = fixtures::SmallPvlSpec();
    desc.materials.push_back("ember");
    // Both meshes carry material 2 ("grass") and a face of texture 3 ("ember") with other parameters.
    desc.meshes[0].faceTextures.assign(desc.meshes[0].faceVertices.size(), 2);
    desc.meshes[0].faceTextures[1] = 3;
    desc.meshes[1].material = 2;
    desc.meshes[1].faceTextures = {3};
    Bytes file = fixtures::PvlFile(desc);
    // Material 3 gets another diffuse red (byte 201 of its record).
    vl::StoreF32(file.data() + 10 + 3 * 298 + 201, 0.75f);
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.SetBuffer(file));

    W8ModelGeometry geometry;
    std::vector<W8Material> materials;
    pvl.BuildTerrainGeometry(geometry, materials);
    ASSERT_EQ(materials.size(), 5u); // one combination added, not two
    EXPECT_EQ(materials[1].GetText(W8MaterialLayout::kName), "old_wall");
    EXPECT_EQ(materials[4].GetText(W8MaterialLayout::kTextures), "ember.tga");
    EXPECT_FLOAT_EQ(materials[4].GetFloat(W8MaterialLayout::kDiffuse),
                    pvl.Materials()[2].GetFloat(W8MaterialLayout::kDiffuse));
    EXPECT_EQ(geometry.faces.size(), 9u);
    EXPECT_EQ(geometry.faces[1].material, 4);
    EXPECT_EQ(geometry.faces[8].material, 4);
    EXPECT_EQ(geometry.faces[8].v[0], 9); // indices of the second mesh follow the first's vertices
    EXPECT_FLOAT_EQ(geometry.positions[9 + 1].x, 2.0f);

    std::set<std::string> names;
    pvl.CollectTerrainTextures(names);
    EXPECT_EQ(names, (std::set<std::string>{"ember.tga", "grass.tga"}));
    names.clear();
    pvl.CollectAllMaterialTextures(names);
    EXPECT_EQ(names.count("base.tga"), 0u);
    EXPECT_EQ(names.size(), 3u);

    std::vector<std::int32_t> oversized;
    pvl.FindOversizedTerrainMeshes(oversized);
    EXPECT_TRUE(oversized.empty());
    auto big = fixtures::PvlFileSpec{};
    big.meshes = {fixtures::GridSpec(50, 100, 10.0f), fixtures::GridSpec(1, 1, 10.0f)};
    big.meshes[1].faceVertices.resize(10001, {0, 1, 2});
    big.meshes[1].faceTexCoords.resize(10001, {0, 1, 2});
    big.meshes[1].faceTextures.resize(10001, 0);
    CW8LevelPVL many;
    ASSERT_TRUE(many.SetBuffer(fixtures::PvlFile(big)));
    many.FindOversizedTerrainMeshes(oversized);
    EXPECT_EQ(oversized, (std::vector<std::int32_t>{1})); // exactly 10000 faces is allowed
}

} // namespace
