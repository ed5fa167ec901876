#pragma once
// A demo game with its game programs connected: the store, the vocabulary and the programs' rule tables,
// disconnected again when it goes.

#include "tests/browsers/VocabularyGame.h"
#include "w7/programs/GameProgramsService.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>

#include <string>

namespace editor_tests {

struct ProgramTablesGame : browser_tests::VocabularyGame {
    ProgramTablesGame(const std::string& name, fixtures::DemoGame kind) : VocabularyGame(name, kind) {
        EXPECT_TRUE(ConnectGamePrograms(*data));
    }
    ~ProgramTablesGame() { DisconnectGamePrograms(*data); }
    W7GameTables& Tables() { return *data->GetGameTables(); }
};

} // namespace editor_tests
