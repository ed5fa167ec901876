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
