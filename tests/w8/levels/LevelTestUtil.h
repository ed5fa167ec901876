/*
 * Gives the level tests small file images and a fixture that puts them into a game folder.
 * SmallSts, SmallWpt and SmallRlk describe the files of level 0; LevelGame packs them into
 * levels.slf and opens the store, and the tests compare what is read or written with the same
 * builders. A change to these values therefore reaches the expectations of several test files.
 */
#pragma once
// A demo W8 game whose levels archive holds the files of level 0 (arnika) and the test sky, with a store
// opened over it.

#include "app/W8GameStore.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8Fixtures.h"
#include "tests/fixtures/W8LevelFixtures.h"
#include "w8/levels/W8LevelOCT.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace leveltest {

// The OCT file written and read again, as the next session would see it.
inline CW8LevelOCT Reread(const CW8LevelOCT& oct) {
    // The checks here do not stop the test, so after a failed write or read the caller still gets
    // an object.
    std::vector<std::uint8_t> bytes;
    std::wstring why;
    bool repacked = false;
    EXPECT_TRUE(oct.Write(bytes, why, repacked));
    CW8LevelOCT read;
    EXPECT_TRUE(read.SetBuffer(bytes));
    return read;
}

using Bytes = std::vector<std::uint8_t>;

inline fixtures::StsFileSpec SmallSts() {
    fixtures::StsFileSpec s;
    s.level = 0;
    // Groups 1 and 2 are in use, so the next group number is 3.
    s.nextGroup = 3;
    s.nextMonster = 4;
    s.nextItem = 3;
    s.groups = {{1, 4, 100, 0, 100, 1, 0, {}}, {2, 5, 900, 0, 900, 3, 0, {}}};
    s.monsters = {{7, 1, 1, 4, 100, 0, 100, true, false, 0, 0x61},
                  {7, 2, 1, 4, 110, 0, 100, false, true, 2, 0x62},
                  {1, 3, 2, 5, 900, 0, 900, false, false, 0, 0x63}};
    s.items = {{1, 2, 50, 0, 50}, {2, 3, 60, 0, 60}};
    s.cubes = {"Gate", "Well"};
    s.mongens = {"North"};
    s.pathConditions = {"door_trigger"};
    // The rename and level state tests look up "Crypt Hoard" and its entry by these exact names.
    s.lootEntries = {{"chest_trigger", "Crypt Hoard"}};
    return s;
}

// The bytes 9, 8, 7 must survive as well, since a rewritten file is compared with the whole image.
inline Bytes SmallWpt() {
    // 0 -> 1 -> 2 -> 0 with link 0 a placeholder.
    return fixtures::W8WptFile({{0, 0, 0, 0}, {1000, 0, 0, 1}, {1000, 0, 1000, 2}, {0, 0, 1000, 0}},
                               {{0, 0, 0, 0, 0}, {0, 1, 2, 1000, 0}, {0, 2, 1, 1000, 0}}, Bytes{9, 8, 7});
}

inline Bytes SmallRlk() {
    return fixtures::W8RlkFile({10, -20, 30}, {1, -2, 3});
}

class LevelGame : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fixtures::WriteW8Game(folder, 0);
        fixtures::WriteFile(folder + "/levels/levels.slf",
                            fixtures::BuildSlf({{"arnika\\arnika2.sts", fixtures::W8StsFile(SmallSts())},
                                                {"arnika\\arnika2.wpt", SmallWpt()},
                                                {"arnika\\arnika2.rlk", SmallRlk()},
                                                {"test\\DefaultSky.lvl", Bytes{1, 2, 3, 4}}}));
        W8StoreSettings settings;
        settings.gamePath = std::filesystem::path(folder).wstring();
        store = std::make_unique<CW8GameStore>(settings);
        previous = vl::SetMessageBoxHandler(
            [](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
        // Opened last: the archive must be on disk by then, and a message box shown while opening
        // is already answered with OK.
        ASSERT_TRUE(store->OpenW8Files());
    }
    // GoogleTest calls this even when the last check of SetUp fails; the earlier handler was
    // stored before that check, so it can be put back.
    void TearDown() override { vl::SetMessageBoxHandler(std::move(previous)); }

    // Where an edited file lands outside the archive: "arnika/arnika2.sts" gives
    // levels/arnika/arnika2.sts in the game folder.
    std::filesystem::path Loose(const std::string& relative) const {
        return std::filesystem::path(folder) / "levels" / relative;
    }

    std::string folder;
    std::unique_ptr<CW8GameStore> store;
    vl::MessageBoxHandler previous;
};

} // namespace leveltest
