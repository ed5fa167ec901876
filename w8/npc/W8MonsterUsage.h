#pragma once
// Where one W8 monster is placed: in the monster groups of the locations (with a sentence on how the
// group holds it) and in the entries of the encounter tables. Each hit keeps what its row opens, so a
// list of hits needs no packed item data.

#include <string>
#include <vector>

class CW8GameStore;
class CW8LevelStates;
class CW8LevelSTS;
class CTextHelper;

struct W8MonsterGroupUse {
    int level = 0;
    int group = 0; // position of the group in the level's state file
    std::wstring levelName;
    std::wstring text;
};

struct W8MonsterTableUse {
    int table = 0;
    int entry = 0;
    std::wstring tableName;
    int chance = 0;
};

// The sentence on group g (a position) of the file for the monster; empty when the group neither is of
// the monster nor holds any of it. Monsters that name no group of the file count nowhere.
std::wstring DescribeMonsterInGroup(const CW8LevelSTS& sts, int group, int monster);

// Every group of every named level with a readable state file, in level and group order.
std::vector<W8MonsterGroupUse> FindW8MonsterInLocations(CW8LevelStates& levels, const CTextHelper& text,
                                                        int monster);
// Every entry of every encounter table that brings the monster; a table naming it twice gives two hits.
std::vector<W8MonsterTableUse> FindW8MonsterInEncounterTables(CW8GameStore& store, int monster);
