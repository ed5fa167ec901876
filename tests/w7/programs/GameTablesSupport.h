#pragma once
// Rule tables set up for one game kind, as the tests of the table readers and writers start from them.

#include "w7/programs/W7GameTables.h"

inline W7GameTables TablesFor(int kind) {
    W7GameTables t;
    W7ProgramGame game;
    game.kind = kind;
    t.SetGame(game);
    return t;
}
