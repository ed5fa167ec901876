/*
 * Tests CW8LevelLVL on files that the fixtures build in memory: reading the parts, refusing
 * damaged input, editing objects and the firmament, and saving. Nearly all the tests start from
 * TwoSkyObjects(), with two sky objects and one celestial body. The edit tests copy the bytes
 * behind the edited part, make the edit, look the offset up again and compare, so a part that
 * moves must arrive unchanged. The tests on LvlGame go through real loose files and check which
 * level's sky a save may write to.
 */
#include "w8/levels/W8LevelLVL.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/W8LocationViewFixtures.h"
#include "tests/fixtures/W8ModelFixtures.h"
#include "tests/w8/levels/LevelTestUtil.h"

namespace {

using namespace leveltest;
namespace fs = std::filesystem;
using fixtures::ObjectBlockSpec;

Bytes NamedObject(const std::string& name, std::uint8_t halo = 0) {
    ObjectBlockSpec s;
    s.name = name;
    s.halo = halo;
    return fixtures::W8ObjectBlock(s);
}

// With the default flags only the second 768-byte block is present. The moon is the one object
// built with a non-zero halo.
fixtures::LvlFileSpec TwoSkyObjects(std::uint8_t flag1 = 0, std::uint8_t flag2 = 1) {
    fixtures::LvlFileSpec s;
    s.skyObjects = {NamedObject("cloud"), NamedObject("bird")};
    s.bodies = {NamedObject("moon", 1)};
    s.flag1 = flag1;
    s.flag2 = flag2;
    return s;
}

CW8LevelLVL Attached(const Bytes& bytes) {
    CW8LevelLVL lvl;
    lvl.Attach({}, 0);
    // EXPECT is used because gtest's ASSERT macros need a function returning void. A refused
    // buffer therefore fails the test but still hands back the level.
    EXPECT_TRUE(lvl.SetBuffer(bytes)) << lvl.Error();
    return lvl;
}

// The bytes from an offset to the end.
Bytes Tail(const CW8LevelLVL& lvl, std::size_t from) {
    // This is a copy, so it stays valid as the expected value after later edits change the image.
    // The offset must not lie past the image's end.
    return Bytes(lvl.Image().begin() + std::ptrdiff_t(from), lvl.Image().end());
}

TEST(W8LevelLVLTest, PartsOfTheFile) {
    const struct {
        std::uint8_t flag1, flag2;
        // The two flag bytes are always there, and each one that is set adds 768 bytes: flags 1
        // and 1 leave 2 + 1536 = 1538.
        std::size_t afterPart10;
    } cases[] = {{0, 0, 2}, {1, 0, 2 + 768}, {0, 1, 2 + 768}, {1, 1, 2 + 2 * 768}};
    for (const auto& c : cases) {
        const Bytes bytes = fixtures::W8LvlFile(TwoSkyObjects(c.flag1, c.flag2));
        CW8LevelLVL lvl = Attached(bytes);
        EXPECT_EQ(lvl.GetObjectCount(kW8KindSkyObject), 2);
        EXPECT_EQ(lvl.GetObjectCount(kW8KindCelestialBody), 1);
        EXPECT_EQ(bytes.size() - (lvl.Part10Offset() + 26), c.afterPart10);
        EXPECT_EQ(lvl.HasFlagBlock(0), c.flag1 != 0);
        EXPECT_EQ(lvl.HasFlagBlock(1), c.flag2 != 0);
        W8LocationObject moon;
        ASSERT_TRUE(lvl.GetObject(kW8KindCelestialBody, 0, moon));
        EXPECT_EQ(moon.GetName(), "moon");
        EXPECT_EQ(moon.GetKind(), kW8KindCelestialBody);
        EXPECT_FALSE(lvl.GetObject(kW8KindCelestialBody, 1, moon));
        EXPECT_EQ(lvl.Image(), bytes);
    }
}

TEST(W8LevelLVLTest, DamagedFilesAreRefused) {
    const Bytes bytes = fixtures::W8LvlFile(TwoSkyObjects(1, 1));
    // The cuts start with an empty file and go up in steps of 37 bytes, so they end inside many
    // different parts. Each refusal must also leave no sky objects behind.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 37) {
        CW8LevelLVL lvl;
        EXPECT_FALSE(lvl.SetBuffer(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)))) << cut;
        EXPECT_EQ(lvl.GetObjectCount(kW8KindSkyObject), 0);
    }
    fixtures::LvlFileSpec huge = TwoSkyObjects();
    Bytes counted = fixtures::W8LvlFile(huge);
    CW8LevelLVL probe = Attached(counted);
    // The sky object count stands 14 bytes after the firmament, whose size varies, so an intact
    // copy is parsed first to find it. 0x7FFFFFFF is the 2147483647 that the error has to quote.
    vl::StoreU32(counted.data() + probe.FirmamentSize() + 14, 0x7FFFFFFF);
    CW8LevelLVL lvl;
    EXPECT_FALSE(lvl.SetBuffer(counted));
    EXPECT_NE(lvl.Error().find(L"LVL file: 2147483647 sky objects at 0x"), std::wstring::npos)
        << std::string(lvl.Error().begin(), lvl.Error().end());
    // A cut inside the second flag's block names that block and the numbers.
    CW8LevelLVL cut;
    // Both flags are set in these bytes, so the file's last byte belongs to the second block.
    EXPECT_FALSE(cut.SetBuffer(Bytes(bytes.begin(), bytes.end() - 1)));
    EXPECT_NE(cut.Error().find(L"the second 768-byte block of 768 bytes at 0x"), std::wstring::npos)
        << std::string(cut.Error().begin(), cut.Error().end());
}

TEST(W8LevelLVLTest, DeletingTheLastSkyObjectKeepsWhatFollows) {
    CW8LevelLVL lvl = Attached(fixtures::W8LvlFile(TwoSkyObjects()));
    // Starting four bytes before the first body also compares the bytes between the sky objects
    // and that body.
    const Bytes after = Tail(lvl, lvl.GetObjectOffset(kW8KindCelestialBody, 0) - 4);
    // With two sky objects the valid indices are 0 and 1, so 2 is just past the end and must be
    // refused.
    EXPECT_FALSE(lvl.DeleteObject(kW8KindSkyObject, 2));
    ASSERT_TRUE(lvl.DeleteObject(kW8KindSkyObject, 1));
    EXPECT_TRUE(lvl.IsModified());
    EXPECT_EQ(lvl.GetObjectCount(kW8KindSkyObject), 1);
    EXPECT_EQ(Tail(lvl, lvl.GetObjectOffset(kW8KindCelestialBody, 0) - 4), after);
}

TEST(W8LevelLVLTest, ReplacingAndInsertingMoveTheLaterParts) {
    CW8LevelLVL lvl = Attached(fixtures::W8LvlFile(TwoSkyObjects(1, 1)));
    const Bytes tail = Tail(lvl, lvl.Part9Offset());
    const std::size_t part9 = lvl.Part9Offset();
    W8LocationObject cloud;
    ASSERT_TRUE(lvl.GetObject(kW8KindSkyObject, 0, cloud));
    ASSERT_TRUE(cloud.SetSegmentFrames({0, 3})); // 8 bytes longer
    ASSERT_TRUE(lvl.ReplaceObject(kW8KindSkyObject, 0, cloud));
    EXPECT_EQ(lvl.Part9Offset(), part9 + 8);
    EXPECT_EQ(Tail(lvl, lvl.Part9Offset()), tail);

    // InsertObject returns the new object's index: one body gives 1, two sky objects give 2. Both
    // go at the end, so bird is still sky object 1 below.
    EXPECT_EQ(lvl.InsertObject(kW8KindCelestialBody, cloud), 1);
    EXPECT_EQ(lvl.InsertObject(kW8KindSkyObject, cloud), 2);
    EXPECT_EQ(lvl.GetObjectCount(kW8KindCelestialBody), 2);
    EXPECT_EQ(Tail(lvl, lvl.Part9Offset()), tail);
    W8LocationObject body;
    ASSERT_TRUE(lvl.GetObject(kW8KindCelestialBody, 1, body));
    EXPECT_EQ(body.GetSegmentFrames(), (std::vector<std::uint16_t>{0, 3}));

    ASSERT_TRUE(lvl.MoveObject(kW8KindSkyObject, 1, {100, 0, 0}, -1));
    W8LocationObject bird;
    ASSERT_TRUE(lvl.GetObject(kW8KindSkyObject, 1, bird));
    EXPECT_EQ(bird.GetPosition(), (vl::Vec3{100, 0, 0}));
    EXPECT_EQ(Tail(lvl, lvl.Part9Offset()), tail);
    // A default-constructed object is refused with -1.
    EXPECT_EQ(lvl.InsertObject(kW8KindSkyObject, W8LocationObject()), -1);
}

TEST(W8LevelLVLTest, ReplacingTheFirmamentKeepsEverythingBehindIt) {
    CW8LevelLVL lvl = Attached(fixtures::W8LvlFile(TwoSkyObjects(1, 0)));
    const Bytes behind = Tail(lvl, lvl.Firmament().Size());
    fixtures::ModelMeshSpec bigger = fixtures::TriangleMesh(false, false, false);
    bigger.materialVersions = {4, 4};
    const Bytes block = fixtures::ModelMeshBytes(bigger);
    // With equal sizes the parts behind would not move, and the test would prove nothing.
    ASSERT_NE(block.size(), lvl.Firmament().Size());
    ASSERT_TRUE(lvl.ReplaceFirmament(block));
    EXPECT_EQ(lvl.Firmament().Size(), block.size());
    EXPECT_EQ(Tail(lvl, block.size()), behind);
    // A refused block must leave the earlier replacement in place.
    EXPECT_FALSE(lvl.ReplaceFirmament(Bytes{1, 2, 3}));
    EXPECT_EQ(Tail(lvl, block.size()), behind);
}

TEST(W8LevelLVLTest, TexturesOfTheSky) {
    fixtures::LvlFileSpec s = TwoSkyObjects();
    ObjectBlockSpec star;
    star.pao = fixtures::W8ObjectPao("star.tga");
    s.bodies.push_back(fixtures::W8ObjectBlock(star));
    CW8LevelLVL lvl = Attached(fixtures::W8LvlFile(s));
    std::set<std::string> names;
    lvl.CollectSkyTextures(names);
    // The set holds each name once, and star.tga shows that the bodies are searched too.
    EXPECT_EQ(names, (std::set<std::string>{"rock.tga", "star.tga"}));
    EXPECT_EQ(lvl.RemoveAllUnusedMaterials(), 0u);
}

using LvlGame = LevelGame;

TEST_F(LvlGame, UneditedSkyWritesBackTheSameBytes) {
    const Bytes bytes = fixtures::W8LvlFile(TwoSkyObjects(1, 1));
    fixtures::WriteFile(Loose("arnika/RapaxSky.lvl").string(), bytes);
    CW8LevelLVL lvl;
    ASSERT_TRUE(lvl.Load(*store, 0, kW8ReadLooseFirst)) << lvl.Error();
    EXPECT_FALSE(lvl.IsFallbackSky());
    EXPECT_EQ(lvl.GetPath(), L"arnika\\RapaxSky.lvl");
    // Marks the level modified without changing a byte, so the saved file must equal the one
    // loaded.
    lvl.SetModified();
    ASSERT_TRUE(lvl.SaveToTemp(*store, true));
    EXPECT_EQ(fixtures::ReadFile(Loose("arnika/RapaxSky.lvl").string()), bytes);
}

TEST_F(LvlGame, AStandInSkyIsNotWrittenOverTheSharedSky) {
    const Bytes shared = fixtures::W8LvlFile(TwoSkyObjects());
    fixtures::WriteFile(Loose("test/DefaultSky.lvl").string(), shared);
    CW8LevelLVL lvl;
    // Only the test level's sky exists here, so asking for level 0 loads that of 777. GetLevelId()
    // then names the file's level and GetFallbackLevel() the one asked for.
    ASSERT_TRUE(lvl.Load(*store, 0, kW8ReadLooseFirst)) << lvl.Error();
    EXPECT_EQ(lvl.GetLevelId(), 777);
    EXPECT_TRUE(lvl.IsFallbackSky());
    EXPECT_EQ(lvl.GetFallbackLevel(), 0);
    ASSERT_TRUE(lvl.DeleteObject(kW8KindSkyObject, 0));
    EXPECT_FALSE(lvl.SaveToTemp(*store, true));
    EXPECT_FALSE(lvl.Error().empty());
    // The refused save keeps the modified mark, so the edit still counts as unsaved.
    EXPECT_TRUE(lvl.IsModified());
    EXPECT_EQ(fixtures::ReadFile(Loose("test/DefaultSky.lvl").string()), shared);
    ASSERT_FALSE(lvl.Reports().empty());
    EXPECT_FALSE(lvl.Reports().back().ok);

    // Saved as the level's own sky, the edit lands there and the stand-in mark goes.
    ASSERT_TRUE(lvl.SaveAs(*store, 0, true));
    EXPECT_FALSE(lvl.IsFallbackSky());
    EXPECT_EQ(fixtures::ReadFile(Loose("arnika/RapaxSky.lvl").string()), lvl.Image());
    EXPECT_EQ(fixtures::ReadFile(Loose("test/DefaultSky.lvl").string()), shared);

    // The test level's own sky, loaded as such, saves normally.
    CW8LevelLVL test;
    ASSERT_TRUE(test.Load(*store, 777, kW8ReadLooseFirst));
    EXPECT_FALSE(test.IsFallbackSky());
    ASSERT_TRUE(test.DeleteObject(kW8KindSkyObject, 0));
    EXPECT_TRUE(test.SaveToTemp(*store, true));

    // A level without a sky has no sky file.
    CW8LevelLVL none;
    EXPECT_FALSE(none.Load(*store, 2, kW8ReadLooseFirst));
}

} // namespace
