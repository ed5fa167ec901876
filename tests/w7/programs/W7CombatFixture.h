/*
 * Points the patcher at a temporary folder named after the running test and can install the
 * synthetic combat game there; teardown uninstalls the game and deletes the patcher.
 */
#pragma once
// The synthetic W7 DOS combat game as a test fixture.

#include "tests/fixtures/W7CombatGame.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

namespace fixtures {

class W7CombatPatchTest : public ::testing::Test, public W7CombatGame {
protected:
    void SetUpGame(int kind) {
        gameFolder = MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        W7ProgramGame game;
        game.gameFolder = std::wstring(gameFolder.begin(), gameFolder.end());
        game.kind = kind;
        game.exeName = L"\\ds.exe";
        SetPatcherGame(game);
    }
    // SetUpGame must come first: it creates the folder and fills gameFolder, which
    // InstallCombatGame takes as its target.
    void SetUpCombatGame() {
        SetUpGame(kGameW7Dos);
        InstallCombatGame(gameFolder);
    }
    void TearDown() override {
        Uninstall();
        DeletePatcher();
    }
    static void ExpectUnchangedOutside(const Bytes& before, const Bytes& after, std::size_t from,
                                       std::size_t to) {
        ExpectBytesUnchangedOutside(before, after, from, to);
    }
};

} // namespace fixtures
