#pragma once
// Synthetic patch tables for the tests of the code bodies: steps whose search, mask, codes and template
// the test makes up, installed in place of the built-in tables, and images with the search planted.

#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchTables.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/SyntheticPatchSteps.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fixtures {

inline void ExpectBytesUnchangedOutside(const Bytes& before, const Bytes& after, std::size_t from,
                                        std::size_t to) {
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i < from || i >= to) {
            ASSERT_EQ(before[i], after[i]) << "byte " << i << " outside [" << from << ", " << to << ")";
        }
    }
}

class SyntheticPatchTest : public ::testing::Test, public SyntheticPatchSteps {
protected:
    // `adjust` may attach a report or the store's hooks to the game first.
    void SetUpGame(int kind, const std::function<void(W7ProgramGame&)>& adjust = {}) {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        W7ProgramGame game;
        game.gameFolder = std::wstring(folder.begin(), folder.end());
        game.kind = kind;
        game.exeName = kind == kGameW6 ? L"\\wroot.exe" : L"\\ds.exe";
        if (adjust)
            adjust(game);
        SetPatcherGame(game);
    }
    void TearDown() override {
        for (int id = 0; id < kPatchCount; ++id)
            SetPatchBodyOverride(id, nullptr);
        DeletePatcher();
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    static Bytes Filler(std::size_t size, std::uint8_t avoidA, std::uint8_t avoidB) {
        fixtures::ProgramImage image(5);
        image.filler(size, {avoidA, avoidB});
        return image.bytes();
    }
    static void ExpectUnchangedOutside(const Bytes& before, const Bytes& after, std::size_t from,
                                       std::size_t to) {
        ExpectBytesUnchangedOutside(before, after, from, to);
    }

    std::string folder;
};

} // namespace fixtures
