#pragma once
// The loose texture files of a location's bitmaps folder that no level kept in that folder uses. Levels
// share a folder (and its bitmaps), so a texture stays as long as any of them names it.

#include <set>
#include <string>
#include <vector>

class CW8GameStore;
class CW8LevelLVL;
class CW8LevelPVL;

// The textures of every level whose folder is the level's (any letter case): the given PVL and LVL for the
// level itself, the files read for the others. A sky counts only when it is the level's own. complete
// turns false when another level's PVL is there but cannot be read.
std::set<std::string> CollectLevelFolderTextures(CW8GameStore& store, int level, const CW8LevelPVL& pvl,
                                                 const CW8LevelLVL& lvl, bool* complete = nullptr);
// The unused loose files of the level's bitmaps folder (lower case, relative to it); none when a level of
// the folder cannot be read.
std::vector<std::wstring> FindUnusedLevelTextures(CW8GameStore& store, int level, const CW8LevelPVL& pvl,
                                                  const CW8LevelLVL& lvl);
