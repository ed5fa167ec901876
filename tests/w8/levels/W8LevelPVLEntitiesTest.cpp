/*
 * Checks edits to a level's stored entities: materials, lights, objects, halos, triggers, cameras,
 * particle systems, named points and the environment block. Most tests build the same small level
 * with Small(), edit it through CW8LevelPVL, and look at the result either in place or through
 * Reread(), which writes the level out and parses it again. The Entities fixture adds an OCT index
 * and an STS state file that have to follow the level, and ExpectInStep() compares the level's
 * counts with the index and with the reread copy. Refused edits answer -1 or false, and several
 * tests compare the file bytes before and after to show that nothing moved.
 */
#include "w8/levels/FixedTextField.h"
#include "w8/levels/LevelRecordBytes.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/levels/W8PvlCameraRoute.h"
#include "w8/models/W8ModelLayouts.h"

#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/w8/levels/LevelTestUtil.h"
#include "w8/levels/W8OctLayouts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Uses EXPECT rather than ASSERT because a gtest ASSERT needs a function returning void. A buffer
// that fails to parse is therefore reported, but the caller still gets the level and runs on.
CW8LevelPVL Small(fixtures::PvlFileSpec desc = fixtures::SmallPvlSpec()) {
    CW8LevelPVL pvl;
    pvl.Attach({}, 0);
    EXPECT_TRUE(pvl.SetBuffer(fixtures::PvlFile(desc)));
    return pvl;
}

// Goes through BuildFileBytes and a fresh parse, so a check on the result covers what would be
// saved and not just the state in memory. The level id is not taken from the bytes; it is handed
// over through Attach.
CW8LevelPVL Reread(const CW8LevelPVL& pvl) {
    CW8LevelPVL read;
    read.Attach({}, pvl.GetLevelId());
    EXPECT_TRUE(read.SetBuffer(pvl.BuildFileBytes()));
    return read;
}

// Builds the object by parsing record bytes, the same way a stored one is read. A ParseCopy result
// of 0 means the bytes were not accepted. An empty trigger leaves the object without one.
W8LocationObject Object(const std::string& name, bool halo, const Bytes& trigger = {}) {
    const Bytes bytes = fixtures::PvlObjectBytes({9, halo, name, {3, 0, 3}, 0, {}, trigger, false});
    W8LocationObject object;
    EXPECT_GT(object.ParseCopy(bytes.data(), bytes.size(), false), 0u);
    return object;
}

// Type 9 matters here: it is the kind whose list of affected names follows camera renames and
// deletions, as the camera tests below rely on. Trigger 0 of the small level has type 51 and does
// not follow them.
W8LocationTrigger Trigger(const std::string& name, const std::string& affects = "") {
    fixtures::PvlTriggerSpec fields;
    fields.name = name;
    fields.type = 9;
    fields.affectedEntities = affects;
    const Bytes bytes = fixtures::PvlCommonTriggerBytes(fields);
    W8LocationTrigger trigger;
    EXPECT_GT(trigger.ParseCopy(bytes.data(), bytes.size()), 0u);
    return trigger;
}

// Answers "?" when there is no such trigger, so a missing record cannot pass for one whose list is
// empty.
std::string TriggerAffects(const CW8LevelPVL& pvl, std::int32_t i) {
    const std::uint8_t* record = pvl.GetTrigger(i);
    return record ? ReadFixedText(record + W8TriggerLayout::kAffectedEntities.offset, 256) : "?";
}

// Counts each message box shown.
struct MessageCounter {
    // The handler is installed while previous is being initialised. texts is declared before
    // previous and is therefore already built, so that order of the two members must stay. The
    // handler also captures this, so the object must not be copied or moved while it is installed.
    MessageCounter()
        : previous(vl::SetMessageBoxHandler([this](const std::wstring& text, const std::wstring&, unsigned) {
              texts.push_back(text);
              return vl::kIdOk;
          })) {}
    // Puts the old handler back before the object goes; otherwise the installed lambda would keep
    // a dangling this for later tests.
    ~MessageCounter() { vl::SetMessageBoxHandler(std::move(previous)); }
    std::vector<std::wstring> texts;
    vl::MessageBoxHandler previous;
};

// Inserting or deleting a material renumbers the ones behind it, so the meshes' material indices
// have to move along. The test follows mesh 1 (the wall) and mesh 0 (the floor) through such
// shifts.
TEST(W8LevelPVLEntities, MaterialsKeepTheMeshReferencesAndTheReservedFirst) {
    MessageCounter messages;
    CW8LevelPVL pvl = Small(); // materials base, old wall, grass; the wall uses 1, the floor 2
    W8Material extra;
    extra.SetText(W8MaterialLayout::kName, "extra");
    const Bytes before = pvl.BuildFileBytes();
    // With three materials the accepted positions are 1 to 3: 0 is reserved, 3 appends, and 4
    // would leave a gap.
    EXPECT_EQ(pvl.InsertMaterial(0, extra), -1);
    EXPECT_EQ(pvl.InsertMaterial(4, extra), -1);
    EXPECT_EQ(pvl.BuildFileBytes(), before);
    EXPECT_EQ(pvl.InsertMaterial(3, extra), 3); // appended: no mesh moves
    EXPECT_TRUE(pvl.Meshes()[1].UsesMaterial(1));
    // Inserting at 1 pushes up each reference from 1 on: the wall goes from 1 to 2 and the floor
    // from 2 to 3. The list is now base, extra, old wall, grass, extra.
    EXPECT_EQ(pvl.InsertMaterial(1, extra), 1);
    EXPECT_TRUE(pvl.Meshes()[1].UsesMaterial(2));
    EXPECT_TRUE(pvl.Meshes()[0].UsesMaterial(3));
    EXPECT_EQ(pvl.FindMeshUsingMaterial(3), 0);
    EXPECT_EQ(pvl.FindMeshUsingMaterial(9), -1);

    // The first material stays (the materials page tells why); none of these refusals shows anything.
    EXPECT_FALSE(pvl.DeleteMaterial(0));
    EXPECT_FALSE(pvl.DeleteMaterial(2)); // used
    EXPECT_FALSE(pvl.DeleteMaterial(5));
    EXPECT_TRUE(messages.texts.empty());
    // Position 1 holds an unused "extra", so it may go, and the references shift back down: the
    // wall to 1, the floor to 2.
    EXPECT_TRUE(pvl.DeleteMaterial(1));
    EXPECT_TRUE(pvl.Meshes()[1].UsesMaterial(1));
    EXPECT_TRUE(pvl.Meshes()[0].UsesMaterial(2));

    // Starts as true so that the false checked below must have been written by the call.
    bool added = true;
    EXPECT_EQ(pvl.FindOrAddMaterial(pvl.Materials()[2], nullptr, added), 2);
    EXPECT_FALSE(added);
    // The result is in bytes, not in records: one material removed gives one W8Material::kSize.
    EXPECT_EQ(pvl.DeleteUnusedMaterials(), W8Material::kSize); // the appended "extra"
    const CW8LevelPVL read = Reread(pvl);
    ASSERT_EQ(read.Materials().size(), 3u);
    EXPECT_EQ(read.FindMaterialByName("grass"), 2);

    CW8LevelPVL bare = Small(fixtures::PvlFileSpec{});
    // The flag comes back true even though the index is -1, so the index is what tells whether a
    // material can be used.
    EXPECT_EQ(bare.FindOrAddMaterial(extra, nullptr, added), -1); // position 0 is reserved
    EXPECT_TRUE(added);
}

// A light counts as a sun by its name. Edits that would turn another light into a sun, or a sun
// into another light, are refused, while replacing a sun by a sun is allowed.
TEST(W8LevelPVLEntities, SunLightsAreNeitherMadeNorRemoved) {
    CW8LevelPVL pvl = Small(); // lamp1, flicker, Sun
    auto light = [](const std::string& name) {
        const Bytes bytes =
            fixtures::PvlLightBytes({2, 0, {1, 2, 1}, {1, 1, 1}, 1.0f, 3.0f, name, false, -1});
        W8LocationLight l;
        EXPECT_GT(l.SetFromBlock(bytes.data(), bytes.size()), 0u);
        return l;
    };
    std::set<std::int32_t> meshes;
    const Bytes before = pvl.BuildFileBytes();
    // Four reasons for refusal follow in turn: a new sun, a sun replaced by a torch, a lamp turned
    // into a sun, and index 3 with only three lights. Deleting the sun is refused as well.
    EXPECT_EQ(pvl.InsertLight(0, light("Sunset"), true, &meshes), -1);
    EXPECT_FALSE(pvl.SetLight(2, light("torch"), &meshes));
    EXPECT_FALSE(pvl.SetLight(0, light("Sunrise"), &meshes));
    EXPECT_FALSE(pvl.SetLight(3, light("torch"), &meshes));
    EXPECT_FALSE(pvl.DeleteLight(2, &meshes));
    pvl.DeleteLastLights(1); // the last is the sun
    EXPECT_EQ(pvl.BuildFileBytes(), before);
    // Unlike materials, a light position past the end is not refused: 99 appends, giving index 3.
    EXPECT_EQ(pvl.InsertLight(99, light("torch"), false, nullptr), 3);
    EXPECT_TRUE(pvl.SetLight(2, light("Sunrise"), &meshes));
    // Leaves flicker, Sunrise, torch. The run of five deletions below then takes the torch from
    // the end and halts at Sunrise, so flicker in front of it survives too.
    EXPECT_TRUE(pvl.DeleteLight(0, &meshes));
    pvl.DeleteLastLights(5);
    EXPECT_EQ(pvl.Lights().size(), 2u); // flicker, Sunrise: the torch went, the sun stopped the run
    // The lower-case search finds "Sunrise", so the name lookup ignores case.
    EXPECT_EQ(Reread(pvl).FindLightByName("sunrise"), 1);
}

// Holds a level together with the index and state file that its edits must update. The base class
// supplies store, the source of the game files.
class Entities : public leveltest::LevelGame {
protected:
    // The level has to be loaded before IndexAll(), which reads its terrain and records.
    void SetUp() override {
        LevelGame::SetUp();
        pvl = Small();
        ASSERT_TRUE(sts.SetBuffer(fixtures::W8StsFile(leveltest::SmallSts())));
        IndexAll();
    }
    // An OCT that indexes every stored object, halo and particle system, the dummy records included.
    void IndexAll() {
        // Starts from an empty index so that the function can run again after a test has replaced
        // pvl; records of the former level would otherwise still be counted.
        oct = CW8LevelOCT();
        ASSERT_TRUE(oct.RebuildFromTerrain(pvl));
        // Kind 17 stands for the objects and 16 for the halos. Objects go in first, which matches
        // the combined numbering where halos follow the objects.
        for (std::int32_t i = 0; i < pvl.Objects().count; ++i)
            ASSERT_TRUE(oct.OnObjectInserted(17, i, false, pvl));
        for (std::int32_t i = 0; i < pvl.Halos().count; ++i)
            ASSERT_TRUE(oct.OnObjectInserted(16, i, false, pvl));
        for (std::int32_t i = 0; i < std::int32_t(pvl.Particles().size()); ++i)
            ASSERT_TRUE(oct.OnParticleInserted(i, pvl));
    }
    // The OCT numbers every stored object and halo, dummy included.
    void ExpectInStep() {
        // Both sides use stored counts. GetObjectCount(16) would not do here, because it leaves
        // out the dummy halo.
        EXPECT_EQ(oct.Header().I32(W8OctHeaderLayout::kObjectCount), pvl.Objects().count + pvl.Halos().count);
        EXPECT_EQ(oct.Header().I32(W8OctHeaderLayout::kParticleCount), std::int32_t(pvl.Particles().size()));
        const CW8LevelPVL read = Reread(pvl);
        EXPECT_EQ(read.Objects().count, pvl.Objects().count);
        EXPECT_EQ(read.Halos().count, pvl.Halos().count);
        EXPECT_EQ(read.HasDummyHalo(), pvl.HasDummyHalo());
        EXPECT_EQ(read.Particles().size(), pvl.Particles().size());
    }
    CW8LevelPVL pvl;
    CW8LevelOCT oct;
    CW8LevelSTS sts;
};

// The level starts with two objects, one visible halo and the dummy halo, which must remain last.
TEST_F(Entities, HalosStayInFrontOfTheDummyAndDeletesTakeTheKindAsked) {
    ExpectInStep();
    // Position -1 means the end, but for halos that is the place before the dummy. The new halo
    // becomes 1 and the dummy moves from 1 to 2, giving two visible halos and three stored ones.
    EXPECT_EQ(pvl.InsertObject(-1, 16, Object("beam", true), &oct, &sts, store.get()), 1);
    EXPECT_EQ(pvl.GetObjectCount(16), 2);
    EXPECT_EQ(pvl.Halos().count, 3);
    EXPECT_EQ(pvl.GetHaloName(2), CW8LevelPVL::kDummyHaloName);
    EXPECT_EQ(pvl.InsertObject(3, 16, Object("late", true), &oct, &sts, store.get()), -1); // behind the dummy
    EXPECT_EQ(pvl.InsertObject(3, 17, Object("late", false), &oct, &sts, store.get()), -1);
    EXPECT_FALSE(pvl.DeleteObject(16, 2, &oct, &sts));
    // Combined numbers run through the objects and then the halos: with two objects, halo 1 is 2 +
    // 1 = 3. Asking for 3 as an object gives -1, since that number belongs to a halo.
    EXPECT_EQ(pvl.ToCombinedObjectIndex(16, 1), 3);
    EXPECT_EQ(pvl.FromCombinedObjectIndex(16, 3), 1);
    EXPECT_EQ(pvl.FromCombinedObjectIndex(17, 3), -1);
    ExpectInStep();

    // Dynamic objects: the last one goes, the halos stay.
    EXPECT_EQ(pvl.DeleteLastObjects(17, 1, &oct, &sts), 1);
    EXPECT_EQ(pvl.GetObjectName(1), "");
    EXPECT_EQ(pvl.GetObjectCount(16), 2);
    // Halos: counted by the halos, never the dummy.
    EXPECT_EQ(pvl.DeleteLastObjects(16, 5, &oct, &sts), 2);
    EXPECT_EQ(pvl.Halos().count, 1);
    EXPECT_TRUE(pvl.HasDummyHalo());
    EXPECT_EQ(pvl.Objects().count, 1);
    ExpectInStep();
}

TEST_F(Entities, ObjectTriggersKeepTheStateFileAndReferencesInStep) {
    // The door's trigger "door_trigger" has path conditions in the STS and is named by no trigger; the
    // sphere trigger "arngate" names "intro".
    ASSERT_NE(sts.FindObjectRecord("door_trigger"), 0u);
    fixtures::PvlTriggerSpec fields;
    fields.name = "gate_trigger";
    fields.type = 64;
    fields.door = true;
    const W8LocationObject gate = Object("gate", false, fixtures::PvlCommonTriggerBytes(fields));
    // Shorter than the stored record on purpose. Byte 129 is the last one given, so the checks
    // below look at 129, at 130 just behind it, and at 160 further on.
    const Bytes shortRecord(130, 0x5A);
    ASSERT_EQ(pvl.InsertObject(-1, 17, gate, &oct, &sts, store.get(), &shortRecord), 2);
    const std::size_t at = sts.FindObjectRecord("gate_trigger");
    ASSERT_NE(at, 0u);
    // The given bytes behind the name, zeros after them.
    EXPECT_EQ(sts.Image()[at + 129], 0x5A);
    EXPECT_EQ(sts.Image()[at + 130], 0);
    EXPECT_EQ(sts.Image()[at + 160], 0);
    ExpectInStep();

    ASSERT_EQ(pvl.InsertTrigger(-1, Trigger("opener", "gate_trigger,intro"), &sts, store.get()), 3);
    // Renaming the door's trigger moves its path conditions and the references to it.
    fields.name = "portal_trigger";
    EXPECT_TRUE(pvl.SetObject(17, 2, Object("gate", false, fixtures::PvlCommonTriggerBytes(fields)), &oct,
                              &sts, store.get()));
    EXPECT_EQ(sts.FindObjectRecord("gate_trigger"), 0u);
    EXPECT_NE(sts.FindObjectRecord("portal_trigger"), 0u);
    // The old name is taken out and the new one added at the end, so "gate_trigger,intro" becomes
    // "intro,portal_trigger" and the order of the list is not kept.
    EXPECT_EQ(TriggerAffects(pvl, 3), "intro,portal_trigger");
    ExpectInStep();

    // Deleting the object also drops its trigger's record from the state file and its name from
    // the other triggers' lists. Index 2 is then past the end, so the second deletion fails.
    EXPECT_TRUE(pvl.DeleteObject(17, 2, &oct, &sts));
    EXPECT_EQ(sts.FindObjectRecord("portal_trigger"), 0u);
    EXPECT_EQ(TriggerAffects(pvl, 3), "intro");
    EXPECT_FALSE(pvl.DeleteObject(17, 2, &oct, &sts));
    EXPECT_FALSE(pvl.SetObject(17, -1, gate, &oct, &sts, store.get()));
    ExpectInStep();

    // Deleting a camera removes its name only from "Camera Route Activate" triggers.
    EXPECT_TRUE(pvl.DeleteCamera(0));
    EXPECT_EQ(TriggerAffects(pvl, 3), "");
    EXPECT_EQ(TriggerAffects(pvl, 0), "ASC,intro"); // a type-51 trigger keeps it
    // The second camera moved up to 0 when the first was deleted, so 1 no longer exists.
    EXPECT_FALSE(pvl.DeleteCamera(1));
    EXPECT_TRUE(pvl.DeleteTrigger(3, &sts));
    EXPECT_FALSE(pvl.DeleteTrigger(3, &sts));
    EXPECT_EQ(Reread(pvl).Triggers().count, 3);
}

TEST_F(Entities, DummyRecordsAreAddedOnce) {
    // The small level already ends in a dummy halo and a dummy particle system, and a second of
    // either is refused.
    EXPECT_EQ(pvl.AddDummyHalo(&oct, &sts), -1);
    EXPECT_EQ(pvl.AddDummyParticleSystem(*store, &oct), -1);

    auto desc = fixtures::SmallPvlSpec();
    desc.halos.pop_back();
    desc.particles.pop_back();
    pvl = Small(desc);
    // The index still describes the level that was just replaced, so it is built anew before the
    // edits.
    IndexAll();
    EXPECT_EQ(pvl.AddDummyHalo(&oct, &sts), 1);
    EXPECT_TRUE(pvl.HasDummyHalo());
    EXPECT_EQ(pvl.GetObjectCount(16), 1);
    // The archive has no PVL for the level: refused.
    EXPECT_EQ(pvl.AddDummyParticleSystem(*store, &oct), -1);
    ExpectInStep();
}

TEST_F(Entities, TheDummyParticleTakesTheArchivedSecondMaterialOrADefault) {
    // Level 0 is archived with three materials, level 1 with only the reserved first one.
    const fixtures::PvlFileSpec rich = fixtures::SmallPvlSpec();
    fixtures::PvlFileSpec bare;
    bare.materials = {"base"};
    fixtures::WriteFile(folder + "/levels/levels.slf",
                        fixtures::BuildSlf({{"arnika\\arnika2.pvl", fixtures::PvlFile(rich)},
                                            {"ascension\\ascension.pvl", fixtures::PvlFile(bare)}}));
    // The archive has to be written before the store opens its files, or the level would not be
    // found in it.
    ASSERT_TRUE(store->OpenW8Files());
    for (const int level : {0, 1}) {
        auto desc = fixtures::SmallPvlSpec();
        desc.particles.pop_back();
        CW8LevelPVL level_pvl;
        level_pvl.Attach({}, level);
        ASSERT_TRUE(level_pvl.SetBuffer(fixtures::PvlFile(desc)));
        // Passing no OCT is allowed and just skips the index. The new record lands at 1, behind
        // the one visible system.
        ASSERT_EQ(level_pvl.AddDummyParticleSystem(*store, nullptr), 1) << level;
        EXPECT_TRUE(level_pvl.HasDummyParticle());
        EXPECT_EQ(level_pvl.GetVisibleParticleCount(), 1);
        const auto& record = *level_pvl.GetParticleSystem(1);
        // Both edited levels carry the same three materials themselves. Level 1 still ends up with
        // a default one, which shows that the material comes from the archived level and not from
        // the one being edited.
        const W8Material expected = level == 0 ? Small(rich).Materials()[1] : W8Material();
        EXPECT_TRUE(std::equal(expected.Bytes().begin(), expected.Bytes().end(),
                               record.begin() + W8ParticleSystemLayout::kMaterial.offset));
        EXPECT_EQ(record[0], 4);
        EXPECT_TRUE(Reread(level_pvl).HasDummyParticle());
    }
}

TEST_F(Entities, ParticleSystemsAndNamedPointsBoundTheirIndex) {
    // Copied by value, so the record stays usable while the edits below change the list it came
    // from.
    const CW8LevelPVL::ParticleRecord smoke = *pvl.GetParticleSystem(0);
    EXPECT_EQ(pvl.InsertParticleSystem(2, smoke, &oct), -1); // behind the dummy
    // Appending puts the record before the dummy, which moves from 1 to 2. That is why 2 is the
    // index refused in the next two calls.
    EXPECT_EQ(pvl.InsertParticleSystem(-1, smoke, &oct), 1);
    EXPECT_FALSE(pvl.SetParticleSystem(2, smoke, &oct)); // the dummy
    EXPECT_FALSE(pvl.DeleteParticleSystem(2, &oct));
    ExpectInStep();
    EXPECT_TRUE(pvl.DeleteParticleSystem(0, &oct));
    ExpectInStep();

    const CW8LevelPVL::NamedPointRecord point = *pvl.GetNamedPosPoint(0);
    // Named points have no dummy. With two stored, 2 is the append position and 3 is out of range,
    // while set and delete accept 0 and 1.
    EXPECT_EQ(pvl.InsertNamedPosPoint(3, point), -1);
    EXPECT_FALSE(pvl.SetNamedPosPoint(2, point));
    EXPECT_FALSE(pvl.DeleteNamedPosPoint(-1));
    EXPECT_EQ(pvl.InsertNamedPosPoint(-1, point), 2);
    EXPECT_TRUE(pvl.DeleteNamedPosPoint(0));
    EXPECT_EQ(Reread(pvl).NamedPoints().size(), 2u);
}

// Both fog values and the ambient light are held to 0..1 and the view distance to 1..5000; F1
// passes through unchanged, even when negative. The third case sits on the limits themselves.
TEST(W8LevelPVLEntities, EnvironmentValuesAreClamped) {
    namespace L = W8PvlEnvironmentLayout;
    const struct {
        float nearFog, farFog, f1, ambient, view;
        float expected[5];
    } cases[] = {{0.5f, 0.7f, 9.0f, -0.2f, 0.5f, {0.5f, 0.7f, 9.0f, 0.0f, 1.0f}},
                 {-1.0f, 2.0f, -3.0f, 1.5f, 7000.0f, {0.0f, 1.0f, -3.0f, 1.0f, 5000.0f}},
                 {0.0f, 1.0f, 0.0f, 1.0f, 5000.0f, {0.0f, 1.0f, 0.0f, 1.0f, 5000.0f}}};
    for (const auto& c : cases) {
        CW8LevelPVL pvl = Small();
        Bytes values(L::kSize, 0);
        RecordView view(values.data(), values.size());
        // The fields stand in the same order as the given and the expected values, since one index
        // k runs through the three lists.
        const RecordField* fields[] = {&L::kNearFog, &L::kFarFog, &L::kF1, &L::kAmbientLight,
                                       &L::kViewDistance};
        const float given[] = {c.nearFog, c.farFog, c.f1, c.ambient, c.view};
        for (int k = 0; k < 5; ++k)
            view.SetFloat(*fields[k], given[k]);
        ASSERT_TRUE(pvl.SetEnvironment(values));
        const CW8LevelPVL read = Reread(pvl);
        const RecordView stored(read.Environment().data(), read.Environment().size());
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(stored.GetFloat(*fields[k]), c.expected[k]) << k;
    }
}

using NamedPoints = leveltest::LevelGame;

// The call returns how many points it had to change. With none to change, the level must not
// become modified, so merely running it does not ask for a save.
TEST_F(NamedPoints, MarkedValidOnlyWhenNeeded) {
    auto desc = fixtures::SmallPvlSpec();
    fixtures::WriteFile(Loose("arnika/arnika2.pvl").string(), fixtures::PvlFile(desc));
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.Load(*store, 0, kW8ReadLoose));
    EXPECT_EQ(pvl.MarkAllNamedPosPointsValid(), 0);
    EXPECT_FALSE(pvl.IsModified());
    // A zero in the first byte makes the second point invalid, so exactly one needs marking after
    // the reload.
    desc.namedPoints[1][0] = 0;
    fixtures::WriteFile(Loose("arnika/arnika2.pvl").string(), fixtures::PvlFile(desc));
    ASSERT_TRUE(pvl.Load(*store, 0, kW8ReadLoose));
    EXPECT_EQ(pvl.MarkAllNamedPosPointsValid(), 1);
    EXPECT_TRUE(pvl.IsModified());
}

TEST(W8LevelPVLEntities, AutomapNodesRoundUpPastHalfACell) {
    CW8LevelPVL pvl = Small();
    const float cell = pvl.GetAutomapCellSize();
    ASSERT_GT(cell, 0);
    const vl::Vec3 origin{10, 20, 30};
    std::int32_t ix = 0, iy = 0, iz = 0;
    const struct {
        float x, y, z;
        std::int32_t ix, iy, iz;
    } cases[] = {{10 + 2.5f * cell, 20 + 3.5f * cell, 30 + 4 * cell, 2, 3, 4}, // exactly half: lower cell
                 {10, 20 + 3.75f * cell, 30, 0, 4, 0},
                 {10 - 1.5f * cell, 20, 30 + 2047 * cell, -1, 0, 2047}};
    for (const auto& c : cases) {
        const std::int32_t node = pvl.PackAutomapNode(origin, c.x, c.y, c.z);
        CW8LevelPVL::UnpackAutomapNode(node, ix, iy, iz);
        EXPECT_EQ(ix, c.ix);
        EXPECT_EQ(iy, c.iy);
        EXPECT_EQ(iz, c.iz);
        // The position is rebuilt from the cell index, so it lies on the grid: y = 20 + 3.75 cells
        // packs to 4 and comes back as 20 + 4 cells.
        const vl::Vec3 at = pvl.GetAutomapNodePosition(node, origin);
        EXPECT_FLOAT_EQ(at.y, origin.y + float(c.iy) * cell);
    }
}

// An ordinal is the number of planes up to and including the entry, minus one. An entry that is no
// plane therefore gets the ordinal of the last plane before it, or -1 if there is none: trigger 2
// answers 0 because of trigger 1.
TEST(W8LevelPVLEntities, PlanarTriggersAreNumberedObjectsFirst) {
    // The door's trigger is a box; of the level's triggers only "alarm" (1) is a plane.
    CW8LevelPVL pvl = Small();
    EXPECT_EQ(pvl.GetObjectPlanarTriggerOrdinal(1), -1);
    EXPECT_EQ(pvl.GetTriggerPlanarOrdinal(0), -1);
    EXPECT_EQ(pvl.GetTriggerPlanarOrdinal(1), 0);
    EXPECT_EQ(pvl.GetTriggerPlanarOrdinal(2), 0);
    fixtures::PvlTriggerSpec plane;
    plane.name = "gate_plane";
    plane.shape = 2;
    ASSERT_EQ(pvl.InsertObject(0, 17, Object("gate", false, fixtures::PvlCommonTriggerBytes(plane)), nullptr,
                               nullptr, nullptr),
              0);
    // The new object's plane is counted before the level's triggers, so "alarm" goes from 0 to 1.
    // Object 2 has a box and answers 0, the ordinal of the plane in front of it.
    EXPECT_EQ(pvl.GetObjectPlanarTriggerOrdinal(0), 0);
    EXPECT_EQ(pvl.GetObjectPlanarTriggerOrdinal(2), 0);
    EXPECT_EQ(pvl.GetTriggerPlanarOrdinal(1), 1);
}

TEST(W8LevelPVLEntities, PlacementEditsRefuseBadIndicesAndStoreWhereTheGameReads) {
    namespace P = W8ParticleSystemLayout;
    CW8LevelPVL pvl = Small(); // one visible particle system, two named points, three lights
    const vl::Vec3 v{1, 2, 3};
    // Indices are either -1 or the first one past the editable records. Particle system 1 exists,
    // but it is the dummy and is refused like the dummy halo.
    const bool refused[] = {pvl.MoveParticleSystem(1, v, nullptr),
                            pvl.SetParticleSystemBoxSize(-1, v, nullptr),
                            pvl.RotateParticleSystem(1, v, 1.0f),
                            pvl.MoveNamedPosPoint(2, v),
                            pvl.SetNamedPosPointPosition(-1, v),
                            pvl.RotateNamedPosPoint(2, v, 1.0f),
                            pvl.MoveLight(3, v, 0),
                            pvl.SetLightRadius(-1, 1.0f),
                            pvl.MoveTrigger(3, v),
                            pvl.MoveObject(17, 2, v, 0, nullptr),
                            pvl.ScaleObject(16, 2, v, 0, nullptr) /* the dummy halo */};
    for (std::size_t k = 0; k < std::size(refused); ++k)
        EXPECT_FALSE(refused[k]) << k;

    // The Set calls store absolute values and the Move calls add to them: (1,1,1) + (1,2,3) gives
    // z = 4, and (7,8,9) + (1,2,3) gives x = 8 and z = 12. The box size is stored as x, z, y, so
    // element 1 holds 6.
    ASSERT_TRUE(pvl.SetParticleSystemBoxSize(0, {4, 5, 6}, nullptr));
    ASSERT_TRUE(pvl.SetParticleSystemPosition(0, {1, 1, 1}, nullptr));
    ASSERT_TRUE(pvl.MoveParticleSystem(0, v, nullptr));
    ASSERT_TRUE(pvl.SetNamedPosPointPosition(1, {7, 8, 9}));
    ASSERT_TRUE(pvl.MoveNamedPosPoint(1, v));
    const CW8LevelPVL read = Reread(pvl);
    const RecordView particle(read.GetParticleSystem(0)->data(), P::kSize);
    EXPECT_EQ(particle.GetFloat(P::kRectDims, 1), 6.0f); // x, z, y
    EXPECT_EQ(particle.GetFloat(P::kShift, 2), 4.0f);
    const W8Placement point =
        w8rec::LoadPlacement(read.GetNamedPosPoint(1)->data() + W8PvlNamedPointLayout::kPlacement.offset);
    EXPECT_EQ(point.vPos.x, 8.0f);
    EXPECT_EQ(point.vPos.z, 12.0f);
}

// The hidden state lives in the OCT and not in the object's record, so the index update that goes
// with a move must carry it over.
TEST_F(Entities, MovingAnObjectKeepsItsHiddenBit) {
    ASSERT_TRUE(oct.SetObjectHidden(1, true));
    std::size_t size = 0;
    const std::uint8_t* record = pvl.GetObject(17, 1, &size);
    W8LocationObject crate;
    ASSERT_GT(crate.ParseCopy(record, size, false), 0u);
    ASSERT_TRUE(pvl.MoveObject(17, 1, {1, 0, 0}, 0, &oct));
    EXPECT_TRUE(oct.IsObjectHidden(1));
    EXPECT_FALSE(oct.IsObjectHidden(0));
    // Fetched again because the move may have replaced the record that the earlier pointer
    // referred to.
    record = pvl.GetObject(17, 1, &size);
    W8LocationObject moved;
    ASSERT_GT(moved.ParseCopy(record, size, false), 0u);
    EXPECT_NE(moved.GetPosition().x, crate.GetPosition().x);
    ExpectInStep();
}

// A renamed route must still be found by the triggers that start it, so SetCamera rewrites the old
// name in the type 9 trigger and leaves the type 51 one alone.
TEST(W8LevelPVLEntities, CameraRoutesRenameTheirActivatorsAndMoveListedKeys) {
    CW8LevelPVL pvl = Small(); // "intro" with keys (0,1,0), (5,1,0); "empty"; trigger 0 (type 51) names intro
    ASSERT_EQ(pvl.InsertTrigger(-1, Trigger("start", "intro"), nullptr, nullptr), 3); // type 9
    std::size_t size = 0;
    const std::uint8_t* record = pvl.GetCamera(0, &size);
    W8PvlCameraRoute route(record, size);
    ASSERT_TRUE(route.SetName(L"opening"));
    EXPECT_FALSE(pvl.SetCamera(2, route));
    ASSERT_TRUE(pvl.SetCamera(0, route));
    EXPECT_EQ(TriggerAffects(pvl, 3), "opening");
    EXPECT_EQ(TriggerAffects(pvl, 0), "ASC,intro");

    // The last argument lists the keys to move. Key 2 does not exist in a route of two keys, so
    // the whole call is refused; an empty list stands for all keys.
    EXPECT_FALSE(pvl.MoveCameraKeys(0, {1, 1, 1}, {2}));
    EXPECT_FALSE(pvl.MoveCameraKeys(2, {1, 1, 1}, {}));
    ASSERT_TRUE(pvl.MoveCameraKeys(0, {1, 0, 0}, {1}));
    ASSERT_TRUE(pvl.MoveCameraKeys(0, {0, 2, 0}, {}));
    // Kept in a named variable because record points into it; a temporary would be gone before the
    // route is parsed.
    const CW8LevelPVL rereadMoved = Reread(pvl);
    record = rereadMoved.GetCamera(0, &size);
    const W8PvlCameraRoute moved(record, size);
    ASSERT_EQ(moved.Keys().size(), 2u);
    EXPECT_EQ(moved.Keys()[0].vPos.x, 0.0f);
    // Key 1 goes from (5,1,0) by (1,0,0) to (6,1,0), then by (0,2,0) together with key 0 to
    // (6,3,0).
    EXPECT_EQ(moved.Keys()[1].vPos.x, 6.0f);
    EXPECT_EQ(moved.Keys()[1].vPos.y, 3.0f);
    EXPECT_EQ(pvl.InsertCamera(5, moved), -1);
    EXPECT_EQ(pvl.InsertCamera(-1, moved), 2);
}

TEST(W8LevelPVLEntities, CameraKeysAndLightFramesTurnAboutTheirFirst) {
    CW8LevelPVL pvl = Small(); // "intro" with keys (0,1,0), (5,1,0); light 2 "Sun" with three frames
    const float quarter = 1.5707964f;
    // This bit pattern is a NaN, which never compares equal to itself, so code looking for it has
    // to compare the bits or test for NaN.
    const float none = std::bit_cast<float>(0xFFFFFFFFu);
    // Parses the stored record afresh at each call, so the result shows the state after the latest
    // edit.
    auto keys = [&] {
        std::size_t size = 0;
        const std::uint8_t* record = pvl.GetCamera(0, &size);
        return W8PvlCameraRoute(record, size).Keys();
    };
    const auto before = keys();
    EXPECT_FALSE(pvl.RotateCameraKeys(0, {0, 1, 0}, quarter, {2}));
    EXPECT_FALSE(pvl.RotateCameraKeys(2, {0, 1, 0}, quarter, {}));
    ASSERT_TRUE(pvl.RotateCameraKeys(0, {0, 1, 0}, none, {}));
    EXPECT_EQ(keys()[1].vPos.x, before[1].vPos.x) << "the no-rotation angle moves nothing";
    // With an empty list the route swings about its first key: (5,1,0) turned a quarter about the
    // vertical through (0,1,0) ends at x = 0 and 5 away in z. The sign of z is left open.
    ASSERT_TRUE(pvl.RotateCameraKeys(0, {0, 1, 0}, quarter, {}));
    auto turned = keys();
    EXPECT_EQ(turned[0].vPos.x, 0.0f);
    EXPECT_NEAR(turned[1].vPos.x, 0.0f, 1e-5);
    EXPECT_NEAR(std::fabs(turned[1].vPos.z), 5.0f, 1e-5);
    EXPECT_EQ(turned[1].fRAngle, before[1].fRAngle) << "positions only";
    // A listed key turns in place.
    ASSERT_TRUE(pvl.RotateCameraKeys(0, {0, 1, 0}, quarter, {1}));
    EXPECT_EQ(keys()[1].vPos.z, turned[1].vPos.z);
    EXPECT_NE(keys()[1].fRAngle, before[1].fRAngle);

    const W8LocationLight& sun = pvl.Lights()[2];
    ASSERT_GT(sun.GetFrameCount(), 1);
    // Positions are copied out first, since sun refers to the light inside the level that the
    // rotation changes.
    std::vector<vl::Vec3> frames;
    for (int k = 0; k < sun.GetFrameCount(); ++k)
        frames.push_back(sun.GetFramePosition(k));
    EXPECT_FALSE(pvl.RotateLightFrames(3, {0, 1, 0}, quarter));
    ASSERT_TRUE(pvl.RotateLightFrames(2, {0, 0, 1}, quarter));
    const W8LocationLight& after = pvl.Lights()[2];
    EXPECT_EQ(after.GetFramePosition(0).x, frames[0].x);
    // A turn about frame 0 keeps each frame's distance to it, so the check needs no assumption
    // about the direction of the turn.
    for (int k = 1; k < after.GetFrameCount(); ++k)
        EXPECT_NEAR(vl::Vec3Length(after.GetFramePosition(k) - frames[0]),
                    vl::Vec3Length(frames[k] - frames[0]), 1e-3);
    const vl::Vec3 lamp = pvl.Lights()[0].GetFramePosition(0);
    ASSERT_TRUE(pvl.RotateLightFrames(0, {0, 1, 0}, quarter)) << "one frame: nothing to turn";
    EXPECT_EQ(pvl.Lights()[0].GetFramePosition(0).x, lamp.x);
}

} // namespace
