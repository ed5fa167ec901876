/*
 * Checks the view of a single object block and, at the end, that of a particle record. An object
 * block is a header, an optional segment list, a model, an optional trigger and, from version 9
 * on, a footsteps part, so a change of length in one part moves those behind it. The tests build
 * blocks from descriptions, parse them either as a view on the level's bytes or as an owned copy,
 * edit a part and check that the others kept their values. Further tests cover the object file,
 * with its lock block and the textures that travel beside it.
 */
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationParticleSystem.h"

#include "LevelTestUtil.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/GamePath.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8LocationViewFixtures.h"
#include "tests/fixtures/W8ModelFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Bytes = std::vector<std::uint8_t>;
using fixtures::ObjectBlockSpec;

// ParseCopy gives the object its own bytes, so the temporary block passed in by many tests may go
// away afterwards.
W8LocationObject Owned(const Bytes& bytes, bool sky = false) {
    W8LocationObject o;
    EXPECT_EQ(o.ParseCopy(bytes.data(), bytes.size(), sky), bytes.size());
    return o;
}

Bytes NoShapeTrigger() {
    fixtures::CommonTriggerSpec t;
    t.name = "chest_lock";
    return fixtures::W8CommonTriggerBlock(t);
}

TEST(W8LocationObjectTest, BlocksParseWithTheirPartsAndKinds) {
    ObjectBlockSpec v8;
    v8.version = 8;
    v8.trigger = NoShapeTrigger();
    ObjectBlockSpec v9;
    v9.footsteps = true;
    v9.environment = 3;
    v9.surface = 17;
    ObjectBlockSpec halo;
    halo.halo = 1;
    // The kind depends on two things: the halo setting and whether the block comes from a sky. A
    // halo in a sky is a celestial body; with neither, the object is a dynamic one.
    const std::tuple<ObjectBlockSpec, bool, std::uint32_t> cases[] = {
        {v8, false, kW8KindDynamicObject},
        {v9, false, kW8KindDynamicObject},
        {halo, false, kW8KindHalo},
        {ObjectBlockSpec{}, true, kW8KindSkyObject},
        {halo, true, kW8KindCelestialBody}};
    for (const auto& [desc, sky, kind] : cases) {
        const Bytes bytes = fixtures::W8ObjectBlock(desc);
        Bytes file = bytes;
        // The extra byte must not be counted, so the parser has to find the block's end from its
        // contents instead of taking all that is left.
        file.push_back(0x5A); // the next record
        W8LocationObject o;
        ASSERT_EQ(o.Parse(file, 0, true, sky), bytes.size());
        EXPECT_EQ(o.GetKind(), kind);
        EXPECT_EQ(o.Bytes(), bytes);
        EXPECT_EQ(o.GetName(), "crate");
        // Parse only looks at the level's bytes; an edit that needs to change them makes the
        // object take its own copy first.
        EXPECT_FALSE(o.IsOwned());
        // Every shorter length is refused.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            W8LocationObject damaged;
            // Cutting at each possible length covers the border of every part, so a bounds check
            // left out of one part shows up here.
            ASSERT_EQ(damaged.ParseCopy(bytes.data(), cut, sky), 0u) << cut;
        }
    }
    // Version 8 has no footsteps byte: the block ends with the trigger.
    W8LocationObject old = Owned(fixtures::W8ObjectBlock(v8));
    EXPECT_FALSE(old.HasFootstepsPart());
    EXPECT_TRUE(old.HasTrigger());
    EXPECT_EQ(old.GetTriggerName(), "chest_lock");
    // With no footsteps part behind it, the trigger reaches exactly to the end of the block.
    EXPECT_EQ(old.TriggerOffset() + old.Trigger().Size(), old.Size());
    W8LocationObject withSteps = Owned(fixtures::W8ObjectBlock(v9));
    EXPECT_EQ(withSteps.GetAcousticEnvironment(), 3);
    EXPECT_EQ(withSteps.GetSurfaceType(), 17);
}

TEST(W8LocationObjectTest, DamagedBlocksNameThePartAndTheNumbers) {
    ObjectBlockSpec v9;
    v9.footsteps = true;
    const Bytes block = fixtures::W8ObjectBlock(v9);
    // The 84 bytes of the header and 8 more are kept. A segment entry takes 4 bytes, so a count of
    // 200 asks for 800 where 8 remain.
    Bytes manySegments(block.begin(), block.begin() + 84 + 8);
    manySegments[W8ObjectLayout::kSegmentCount.offset] = 200;
    const struct {
        Bytes bytes;
        const wchar_t* message;
    } cases[] = {
        {Bytes(block.begin(), block.begin() + 10),
         L"Object block at 0: the header is cut short: 10 of 84 bytes"},
        {manySegments, L"the segment list is cut short: 200 segments need 800 bytes, but only 8 remain"},
        {Bytes(block.begin(), block.end() - 1), L"the footsteps part is cut short: 1 of 2 bytes"},
    };
    for (const auto& c : cases) {
        W8LocationObject o;
        std::wstring error;
        EXPECT_EQ(o.ParseCopy(c.bytes.data(), c.bytes.size(), false, &error), 0u);
        EXPECT_NE(error.find(c.message), std::wstring::npos) << std::string(error.begin(), error.end());
    }
}

TEST(W8LocationObjectTest, SegmentFrames) {
    ObjectBlockSpec s;
    s.segments = {0, 12};
    W8LocationObject o = Owned(fixtures::W8ObjectBlock(s));
    // Two entries of 4 bytes follow the 84 byte header, so the model starts at 84 + 8 = 92.
    EXPECT_EQ(o.ModelOffset(), 92u);
    EXPECT_EQ(o.GetSegmentFrames(), (std::vector<std::uint16_t>{0, 12}));
    W8LocationObject single = Owned(fixtures::W8ObjectBlock({}));
    // A block without a segment list still counts as one segment starting at frame 0.
    EXPECT_EQ(single.GetSegmentFrames(), (std::vector<std::uint16_t>{0}));
    ASSERT_TRUE(single.SetSegmentFrames({0, 4, 9}));
    EXPECT_EQ(single.GetSegmentCount(), 3);
    EXPECT_EQ(single.ModelOffset(), 96u);
    // Each entry is a start frame and its own number, two bytes each. The third entry begins at 84
    // + 8, and its number is at +2.
    EXPECT_EQ(vl::LoadU16(single.Data() + 84 + 8 + 2), 2); // the ordinal
    // There was no list before, so all three entries are new: 3 * 4 = 12 bytes.
    EXPECT_EQ(single.Size(), fixtures::W8ObjectBlock({}).size() + 12);
}

TEST(W8LocationObjectTest, SetTriggerMovesTheFootstepsBytes) {
    ObjectBlockSpec s;
    s.trigger = NoShapeTrigger();
    s.footsteps = true;
    s.environment = 4;
    s.surface = 9;
    W8LocationObject o = Owned(fixtures::W8ObjectBlock(s));
    const std::size_t before = o.Size();
    W8LocationTrigger sphere;
    sphere.CreateNew(false, 1, false); // 30 bytes longer than the trigger without shape
    ASSERT_TRUE(o.SetTrigger(sphere));
    // The trigger lies in front of the footsteps part, so its growth pushes those bytes back by
    // 30; the two values read below would come from the wrong place if they were not moved.
    EXPECT_EQ(o.Size(), before + 30);
    EXPECT_EQ(o.Trigger().GetShapeType(), kTriggerSphere);
    EXPECT_EQ(o.GetAcousticEnvironment(), 4);
    EXPECT_EQ(o.GetSurfaceType(), 9);
    // An empty trigger removes the part. The sphere trigger takes 1776 bytes, and these are given
    // back in full.
    ASSERT_TRUE(o.SetTrigger(W8LocationTrigger()));
    EXPECT_FALSE(o.HasTrigger());
    EXPECT_EQ(o.Size(), before + 30 - 1776);
    // The byte in front of the trigger's place says whether one follows, and it must be cleared
    // together with the trigger.
    EXPECT_EQ(o.Data()[o.TriggerOffset() - 1], 0);
    EXPECT_EQ(o.GetSurfaceType(), 9);

    ObjectBlockSpec haloSpec;
    haloSpec.halo = 1;
    W8LocationObject halo = Owned(fixtures::W8ObjectBlock(haloSpec));
    // A halo takes no trigger.
    EXPECT_FALSE(halo.SetTrigger(sphere));

    ASSERT_TRUE(o.SetFootsteps(false));
    EXPECT_FALSE(o.HasFootsteps());
    ASSERT_TRUE(o.SetFootsteps(true));
    // Switching footsteps off drops the old values: the surface comes back as 0, not as the
    // earlier 9.
    EXPECT_EQ(o.GetSurfaceType(), 0);
}

TEST(W8LocationObjectTest, MovingCarriesTheModelAndTheTrigger) {
    ObjectBlockSpec s;
    fixtures::CommonTriggerSpec t;
    t.behaviour = 0;
    t.shapeType = 1;
    t.sphere = {1, 1, 1, 0, 0, 0, 0};
    s.trigger = fixtures::W8CommonTriggerBlock(t);
    s.position = {5, 0, 0};
    Bytes file = fixtures::W8ObjectBlock(s);
    W8LocationObject o;
    ASSERT_NE(o.Parse(file, 0, true, false), 0u);
    EXPECT_EQ(o.GetPosition(), (vl::Vec3{5, 0, 0}));
    const Bytes original = file;
    // The object moves by 10 - 5 = 5 along x, and the trigger's sphere moves by the same step,
    // from 1, 1, 1 to 6, 1, 1. The header position and the model's transform have to agree
    // afterwards.
    ASSERT_TRUE(o.MoveTo(10, 0, 0));
    EXPECT_TRUE(o.IsOwned());
    EXPECT_EQ(file, original); // the level's bytes stay until the object is stored back
    EXPECT_EQ(o.GetPosition(), (vl::Vec3{10, 0, 0}));
    EXPECT_EQ(o.GetHeaderPosition(), (vl::Vec3{10, 0, 0}));
    EXPECT_TRUE(o.Model().HasTransforms());
    EXPECT_EQ(o.Trigger().GetPosition(), (vl::Vec3{6, 1, 1}));
    EXPECT_EQ(o.FormatPosition(), L"{10.0000, 0.0000, 0.0000}");
    // The grown block reads back the same.
    W8LocationObject again = Owned(o.Bytes());
    EXPECT_EQ(again.GetPosition(), (vl::Vec3{10, 0, 0}));
}

TEST(W8LocationObjectTest, NamesAreRenumberedAndLimited) {
    // A trailing number is raised and keeps its leading zeros where the width allows, as in 09 to
    // 10; 99 simply grows to 100. The last name is already 63 characters long, so turning 9 into
    // 10 would need 64, and it stays unchanged.
    const std::tuple<std::string, std::string, bool> cases[] = {
        {"crate", "crate1", true},
        {"crate09", "crate10", true},
        {"box99", "box100", true},
        {std::string(62, 'c') + "9", std::string(62, 'c') + "9", false}};
    for (const auto& [name, next, ok] : cases) {
        ObjectBlockSpec s;
        s.name = name;
        W8LocationObject o = Owned(fixtures::W8ObjectBlock(s));
        EXPECT_EQ(o.IncrementNameNumber(), ok);
        EXPECT_EQ(o.GetName(), next);
    }
    W8LocationObject o = Owned(fixtures::W8ObjectBlock({}));
    // The 40 characters need 80 bytes. The limit is 63, and the odd last byte stays unused because
    // half a character is never stored. The shortened name is kept although the call returns
    // false.
    EXPECT_FALSE(o.SetName(std::wstring(40, L'\u00e9'), vl::kCodePageUtf8));
    EXPECT_EQ(o.GetName().size(), 62u); // 31 whole characters of two bytes
}

TEST(W8LocationObjectTest, BuildFromGeometryCentresTheModel) {
    // The centre is the average of the points, not the middle of their box: z is (4 + 4 + 7) / 3 =
    // 5, while the box would give 5.5.
    const std::vector<vl::Vec3> points = {{9, 0, 4}, {11, 0, 4}, {10, 0, 7}};
    std::vector<W8MeshFace> faces(1);
    faces[0].v = {0, 1, 2};
    std::vector<W8Material> materials(1);
    W8LocationObject o;
    // Geometry without points is refused, as there is no centre to work out.
    EXPECT_FALSE(o.BuildFromGeometry({}, faces, materials, false));
    ASSERT_TRUE(o.BuildFromGeometry(points, faces, materials, false));
    EXPECT_NEAR(o.GetPosition().x, 10, 1e-4);
    EXPECT_NEAR(o.GetPosition().z, 5, 1e-4);
    EXPECT_EQ(o.GetFlags(), 1);
    EXPECT_EQ(o.GetName(), "<New object>");
    EXPECT_EQ(o.GetVersion(), 9);
    // The vertices are stored relative to the centre, which the object's position holds instead.
    const vl::Vec3 v = o.Model().Meshes().front().GetVertex(2);
    EXPECT_NEAR(v.z, 2, 1e-4); // 7 - 5
    W8LocationObject square;
    EXPECT_TRUE(square.BuildDefault());
    EXPECT_EQ(square.Model().GetFaceCount(0), 2);
}

TEST(W8LocationObjectTest, FitToSizeTakesTheLongestSideAsTheHeight) {
    fixtures::PaoSpec pao;
    pao.version = 11;
    pao.boxes = {{-0.5f, -1, -0.1f, 0.5f, 1, 0.1f}}; // 1 x 2 x 0.2
    pao.meshes = {fixtures::ModelMeshBytes(fixtures::TriangleMesh(false, true, false))};
    ObjectBlockSpec s;
    s.pao = fixtures::PaoBytes(pao);
    s.position = {7, 8, 9};
    W8LocationObject o = Owned(fixtures::W8ObjectBlock(s));
    vl::Vec3 scale;
    // The first two numbers are the wanted width and height. The model's shape decides which axis
    // counts as the height, and the axis given neither size keeps its scale of 1.
    ASSERT_TRUE(o.FitToSize(3, 4, false, &scale));
    EXPECT_EQ(scale, (vl::Vec3{3, 2, 1})); // y is the longest: 4 / 2; x takes the width: 3 / 1
    // Fitting also puts the object at the origin, dropping the old 7, 8, 9.
    EXPECT_EQ(o.GetPosition(), (vl::Vec3{0, 0, 0}));
    const vl::Vec3 frameScale = o.GetFrameScale(0);
    EXPECT_NEAR(frameScale.x, 3, 1e-5);
    EXPECT_NEAR(frameScale.y, 2, 1e-5);

    pao.boxes.clear();
    s.pao = fixtures::PaoBytes(pao);
    W8LocationObject boxless = Owned(fixtures::W8ObjectBlock(s));
    // The size is taken from the model's box, so without one there is nothing to scale against.
    EXPECT_FALSE(boxless.FitToSize(3, 4, false));
}

TEST(W8LocationObjectTest, ObjectFileRoundTrip) {
    ObjectBlockSpec s;
    s.trigger = NoShapeTrigger();
    const Bytes block = fixtures::W8ObjectBlock(s);
    Bytes lock(161);
    // Each byte differs from its neighbours, so a lock block that is shifted or cut cannot compare
    // equal by chance.
    for (std::size_t i = 0; i < lock.size(); ++i)
        lock[i] = std::uint8_t(i);
    const Bytes file = fixtures::W8ObjectFile(block, 1, lock);
    W8LocationObject o;
    ASSERT_TRUE(o.ReadFileBytes(file));
    EXPECT_EQ(o.Bytes(), block);
    EXPECT_TRUE(o.IsSunlit());
    ASSERT_TRUE(o.LockBlock().has_value());
    EXPECT_EQ(o.BuildFileBytes(), file);

    const Bytes plain = fixtures::W8ObjectFile(block, 0, {});
    // The same object is read into again, so the lock block of the file before must be dropped, or
    // it would be written out with this one.
    ASSERT_TRUE(o.ReadFileBytes(plain));
    EXPECT_FALSE(o.LockBlock().has_value());
    EXPECT_EQ(o.BuildFileBytes(), plain);

    // A lock flag without its block, and a cut block, leave the view as it was.
    Bytes cut = fixtures::W8ObjectFile(block, 1, lock);
    // One byte less leaves 160 of the 161 the lock block needs.
    cut.resize(cut.size() - 1);
    std::wstring error;
    EXPECT_FALSE(o.ReadFileBytes(cut, &error));
    EXPECT_NE(error.find(L"object file: a block of 161 bytes at 0x"), std::wstring::npos)
        << std::string(error.begin(), error.end());
    // The file is checked in full before the object is changed, so the object read last is still
    // there after the failure.
    EXPECT_EQ(o.BuildFileBytes(), plain);
}

// Supplies a game folder with an open store to the test below, which needs real files on disk.
class ObjectFileGame : public leveltest::LevelGame {};

TEST_F(ObjectFileGame, TexturesTravelOnlyBelowTheirFolders) {
    namespace fs = std::filesystem;
    const fs::path outside = fs::path(folder) / "exports";
    fs::create_directories(outside / "objs");
    fixtures::WriteFile((outside / "objs" / "rock.tga").string(), Bytes{1, 2, 3});
    fixtures::WriteFile((outside / "evil.tga").string(), Bytes{6, 6, 6});

    ObjectBlockSpec s;
    // The name steps out of the folder of the object file, to a texture that does exist there. The
    // object itself still loads; just this texture is left behind, and the two checks look at the
    // places the name could lead to.
    s.pao = fixtures::W8ObjectPao("..\\evil.tga");
    std::wstring error;
    W8LocationObject evil = Owned(fixtures::W8ObjectBlock(s));
    const std::wstring evilPath = vl::PathText(outside / "objs" / "evil.vlobj");
    // Without a store and with level -1 the object is saved on its own, with no level to take
    // textures from.
    ASSERT_TRUE(evil.SaveToFile(evilPath, nullptr, -1, {}, &error)) << error;
    W8LocationObject loaded;
    ASSERT_TRUE(loaded.LoadFromFile(evilPath, store.get(), 0, {}, &error)) << error;
    EXPECT_FALSE(fs::exists(Loose("arnika/evil.tga")));
    EXPECT_FALSE(fs::exists(Loose("evil.tga")));

    W8LocationObject rock = Owned(fixtures::W8ObjectBlock({}));
    const std::wstring rockPath = vl::PathText(outside / "objs" / "rock.vlobj");
    ASSERT_TRUE(rock.SaveToFile(rockPath, nullptr, -1, {}, &error));
    ASSERT_TRUE(loaded.LoadFromFile(rockPath, store.get(), 0, {}, &error));
    EXPECT_EQ(loaded.Bytes(), rock.Bytes());
    // A plain name is copied into the bitmaps folder of the level being loaded into.
    EXPECT_TRUE(fs::exists(Loose("arnika/bitmaps/rock.tga")));

    // Saving copies the level's textures beside the object file.
    const fs::path elsewhere = fs::path(folder) / "elsewhere";
    fs::create_directories(elsewhere);
    // This relies on the load above, which brought the texture into the level; the bytes 1, 2, 3
    // are read back from the new place.
    ASSERT_TRUE(rock.SaveToFile(vl::PathText(elsewhere / "rock.vlobj"), store.get(), 0, {}, &error));
    Bytes copied;
    ASSERT_TRUE(vl::ReadWholeFile(elsewhere / "rock.tga", copied));
    EXPECT_EQ(copied, (Bytes{1, 2, 3}));
    EXPECT_FALSE(loaded.LoadFromFile(vl::PathText(elsewhere / "missing.vlobj"), nullptr, -1, {}));
}

TEST(W8LocationParticleSystemTest, EmitterBoxAndPosition) {
    fixtures::ParticleRecordSpec s;
    s.rectDims = {2, 4, 6};
    s.shift = {1, 2, 3};
    Bytes record = fixtures::W8ParticleRecord(s);
    ASSERT_EQ(record.size(), W8ParticleLayout::kSize);
    // The view works on the record in place, so the record must stay alive and must not be resized
    // while the view is used.
    W8LocationParticleSystem p(record.data());
    const W8Box local = p.GetLocalBox(false);
    // The dimensions are stored as x, z, y: 2, 4, 6 means half sizes of 1 in x, 3 in y and 2 in z.
    EXPECT_EQ(local.min, (vl::Vec3{-1, -3, -2}));
    EXPECT_EQ(local.max, (vl::Vec3{1, 3, 2}));
    const W8Box placed = p.GetLocalBox(true);
    // The shift is stored as x, y, z, unlike the dimensions, so the corner is 1 - 1, 2 - 3, 3 - 2.
    EXPECT_EQ(placed.min, (vl::Vec3{0, -1, 1}));
    EXPECT_EQ(p.GetEditDimensions(), (vl::Vec3{2, 6, 4}));
    p.SetEditDimensions(8, 10, 12);
    // The third edited value is z and belongs in the second stored float, 4 bytes after the first
    // at 109.
    EXPECT_EQ(vl::LoadF32(record.data() + 109 + 4), 12.0f);
    EXPECT_EQ(p.FormatPosition(), L"{1.0000, 3.0000, 2.0000}");
    EXPECT_EQ(p.GetName(), "smoke");
    std::set<std::string> names;
    p.CollectTextureNames(names);
    EXPECT_EQ(names, (std::set<std::string>{"smoke.tga"}));
}

} // namespace
