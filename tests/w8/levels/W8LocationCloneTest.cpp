#include "w8/levels/W8LocationClone.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "tests/fixtures/W8LocationViewFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "tests/w8/levels/LevelTestUtil.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelPVL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int kTarget = 2;

// A demo game whose levels archive holds the demo locations and two of their textures.
class Clone : public ::testing::Test {
protected:
    void SetUp() override { Open(true); }
    void TearDown() override { vl::SetMessageBoxHandler(std::move(previous)); }
    void Open(bool withRlk) {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fixtures::WriteW8Game(folder, 0);
        std::vector<fixtures::SlfFile> files;
        for (auto& [name, bytes] : fixtures::DemoLocationFiles())
            if (withRlk || name != "arnika\\arnika2.rlk")
                files.push_back({name, name == "arnika\\RapaxSky.lvl" ? fixtures::W8LvlFile({}) : bytes});
        files.push_back({"arnika\\bitmaps\\grass.tga", Bytes(18, 7)});
        files.push_back({"ascension\\bitmaps\\stone.tga", Bytes(18, 8)});
        fixtures::WriteFile(folder + "/levels/levels.slf", fixtures::BuildSlf(files));
        W8StoreSettings settings;
        settings.gamePath = fs::path(folder).wstring();
        store = std::make_unique<CW8GameStore>(settings);
        previous = vl::SetMessageBoxHandler(
            [](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
        ASSERT_TRUE(store->OpenW8Files());
    }
    // The loose file of a level's stem with that extension.
    fs::path TargetFile(int level, const std::wstring& extension, bool sky = false) const {
        std::wstring relative = BuildLevelFilePath(level, sky) + extension;
        std::replace(relative.begin(), relative.end(), L'\\', L'/');
        return fs::path(folder) / "levels" / relative;
    }
    // Every regular file under the levels folder but the archive.
    std::vector<fs::path> LooseFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(fs::path(folder) / "levels"))
            if (e.is_regular_file() && e.path().filename() != "levels.slf")
                out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string folder;
    std::unique_ptr<CW8GameStore> store;
    vl::MessageBoxHandler previous;
};

TEST_F(Clone, ALocationGetsItsFiveFilesAndTextures) {
    const W8CloneResult result = CloneLocation(*store, kTarget, 0, {});
    ASSERT_TRUE(result.ok) << result.log;
    for (const wchar_t* extension : {L".oct", L".rlk", L".sts", L".wpt", L".pvl"})
        EXPECT_TRUE(fs::exists(TargetFile(kTarget, extension))) << TargetFile(kTarget, extension).string();
    EXPECT_FALSE(fs::exists(fs::path(vl::PathText(TargetFile(kTarget, L".pvl")) + L".temp")));
    EXPECT_EQ(result.texturesCopied, 1); // grass.tga; "old wall.tga" is in no archive
    EXPECT_EQ(std::count(result.log.begin(), result.log.end(), L'\n'), 5);
    EXPECT_EQ(result.message, vl::FormatW(LoadResString(997), result.log, 1));
    EXPECT_EQ(result.reports.size(), 5u);

    // The copy reads back as the target's, its names carrying the target's code.
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.Load(*store, kTarget, kW8ReadLoose));
    EXPECT_EQ(pvl.Materials().size(), 3u);
    EXPECT_EQ(pvl.Triggers().count, 3);
}

TEST_F(Clone, ASourceWithoutOptimisationDataStillClones) {
    TearDown();
    Open(false);
    const W8CloneResult result = CloneLocation(*store, kTarget, 0, {});
    ASSERT_TRUE(result.ok) << result.log;
    EXPECT_FALSE(fs::exists(TargetFile(kTarget, L".rlk")));
    EXPECT_EQ(std::count(result.log.begin(), result.log.end(), L'\n'), 4);
    EXPECT_EQ(result.log.find(L".rlk"), std::wstring::npos);
}

TEST_F(Clone, AFailureLeavesTheTargetAsItWasAndNamesTheFile) {
    // The last file cannot be written: its temporary's name is taken by a folder.
    const fs::path pvl = TargetFile(kTarget, L".pvl");
    const fs::path temporary =
        pvl.parent_path() / ("." + pvl.filename().string() + ".vltmp" + std::to_string(::getpid()));
    fs::create_directories(temporary);
    const std::vector<fs::path> before = LooseFiles();
    const W8CloneResult result = CloneLocation(*store, kTarget, 0, {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(LooseFiles(), before);
    EXPECT_EQ(result.log, vl::FormatW(LoadResString(996), BuildLevelFilePath(kTarget, false)));
    EXPECT_EQ(result.message, vl::FormatW(LoadResString(998), result.log));

    // The last file is staged but cannot replace its target (a folder with a file in it takes its name):
    // the files committed before it are taken back, an old target file comes back as it was.
    fs::remove_all(temporary);
    fixtures::WriteFile(TargetFile(kTarget, L".pvl").string() + "/keep", Bytes{1});
    fixtures::WriteFile(TargetFile(kTarget, L".oct").string(), Bytes{1, 2, 3});
    const std::vector<fs::path> atCommit = LooseFiles();
    const W8CloneResult taken = CloneLocation(*store, kTarget, 0, {});
    EXPECT_FALSE(taken.ok);
    EXPECT_EQ(LooseFiles(), atCommit);
    EXPECT_EQ(fixtures::ReadFile(TargetFile(kTarget, L".oct").string()), (Bytes{1, 2, 3}));
    EXPECT_EQ(taken.log, vl::FormatW(LoadResString(996), BuildLevelFilePath(kTarget, false)));

    // A source without files: the load failure names the source.
    const W8CloneResult missing = CloneLocation(*store, kTarget, 5, {});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.log, vl::FormatW(LoadResString(995), BuildLevelFilePath(5, false)));
    EXPECT_EQ(LooseFiles(), atCommit);
}

TEST_F(Clone, TheSkyIsCopiedAlone) {
    // Level 4 has a sky of its own name; level 2 has none to take.
    const W8CloneResult result = CloneLocationSky(*store, 4, 0, {});
    ASSERT_TRUE(result.ok) << result.log;
    EXPECT_TRUE(fs::exists(TargetFile(4, L".lvl", true)));
    EXPECT_FALSE(fs::exists(TargetFile(4, L".pvl")));
    EXPECT_FALSE(CloneLocationSky(*store, kTarget, 0, {}).ok);
    EXPECT_EQ(result.message, vl::FormatW(LoadResString(1083), result.log, result.texturesCopied));
}

} // namespace
