#pragma once
// Small helpers of the location editor's pages: the surface and acoustics names, the texture files of a
// level folder, the level's state file and the name check of every location entry.

#include "app/EntityKinds.h"

#include <set>
#include <string>

class CW8GameStore;

inline constexpr int kW8SurfaceTypeCount = 18;
inline constexpr int kW8AcousticsCount = 9;

// The footstep surface 0 to 17 and the acoustic environment 0 to 8; empty outside.
std::wstring GetSurfaceTypeName(int index);
std::wstring GetAcousticsName(int index);
// Adds the texture files of the level's "bitmaps" folder, from the levels archive and its loose folder,
// to names; only pictures and picture lists (.tga .jpg .jpeg .dds .bmp .gif .png .psd .ifl) count.
void ListLevelTextureFiles(const CW8GameStore& store, std::set<std::wstring>& names, int level,
                           bool keepPrefix, bool keepExtension);

// True when the level states of the game (GetW8LevelStates) hold a state file for the level.
bool HasLevelSts(int level);

// The check of a location entry's name: refused when it is empty or when another entity carries it already
// (foundIndex >= 0 and not ownIndex); error then holds the message naming the kind, for an information box.
bool ValidateEntityName(const std::string& name, int foundIndex, int ownIndex, EntityKind kind,
                        std::wstring& error);
