#pragma once
// The dynamic objects a generated maze gets: a door in every doorway (each doorway between two cells
// once), fitted to the doorway and turned for east and west doorways, and chests (a body and its lid)
// standing against the maze's walls, each facing away from its wall. Names end in the maze's seed, so
// two mazes never share one; a chest lid whose trigger is a common trigger gets the name of a loot table
// drawn at random, and none when the game has no loot tables.

#include "w8/levels/W8LocationObject.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class CW8LocationMazeGen;

// One of `count` game records drawn at random from the maze's generator until one `suits`; the ones found
// unsuitable are added to `unsuitable`, so that the caller can stop once all of them are. -1 when none
// suits.
int DrawSuitableRecord(CW8LocationMazeGen& maze, int count, std::set<int>& unsuitable,
                       const std::function<bool(int)>& suits);

class MazeObjectPlacer {
public:
    // The number of loot tables and the name of one of them.
    MazeObjectPlacer(CW8LocationMazeGen& maze, int lootTableCount,
                     std::function<std::string(int)> lootTableName);

    // The doors (door may be null: no doors), then body and lid of each chest (both needed, else no
    // chests); the objects keep no lock block and are not sunlit.
    std::vector<W8LocationObject> Place(const W8LocationObject* door, const W8LocationObject* body,
                                        const W8LocationObject* lid);

private:
    void PlaceDoors(const W8LocationObject& door, std::vector<W8LocationObject>& out);
    void PlaceChests(W8LocationObject body, W8LocationObject lid, std::vector<W8LocationObject>& out);
    // Gives the object and its trigger their generated names.
    void Name(W8LocationObject& object, const char* prefix, const char* triggerPrefix, int number) const;

    CW8LocationMazeGen& m_maze;
    int m_lootTables;
    std::function<std::string(int)> m_lootTableName;
};
