#pragma once
// The entities of one kind in one level, as the location entity picker lists them: the node text and the
// index it returns. The sun is never listed among the lights (the indices still count it), way point 0
// never among the way points.

#include <cstdint>
#include <string>
#include <vector>

class CW8LevelLVL;
class CW8LevelPVL;
class CW8LevelSTS;
class CW8LevelWPT;

struct W8LocationEntityRow {
    std::string text;
    std::int32_t index = -1; // -1 for kinds picked by name (named points, variables)
};

// The level files a list is read from; the ones a kind does not use may be null.
struct W8LocationEntitySource {
    const CW8LevelPVL* pvl = nullptr;
    const CW8LevelSTS* sts = nullptr;
    const CW8LevelWPT* wpt = nullptr;
    const CW8LevelLVL* lvl = nullptr;
};

// Which level file a kind is listed from: 'P' PVL, 'S' STS, 'W' WPT, 'L' LVL; 0 for kinds not listed.
char LocationEntityFile(int kind, bool skyBranch);
std::vector<W8LocationEntityRow> ListLocationEntities(int kind, const W8LocationEntitySource& source,
                                                      bool skyBranch = false);

// The monster group picker: one node per group of the level's STS in order, with the group's text and
// its index; and the monsters of one group (by index): name, position "{x, z, y}" in edited units,
// attitude and script name, each with the monster's position among the STS monsters.
struct W8MonsterGroupRow {
    std::wstring text;
    int group = -1;
};
std::vector<W8MonsterGroupRow> ListMonsterGroups(const CW8LevelSTS& sts);
struct W8GroupMonsterRow {
    std::wstring cells[4];
    int monster = -1;
};
std::vector<W8GroupMonsterRow> ListGroupMonsters(const CW8LevelSTS& sts, int group);
