#pragma once
// Display texts of the monster file's records for the location pages.

#include <string>

class CW8LevelSTS;

// "Neutral", "Hostile", "Friendly"; empty for any other attitude.
std::wstring GetAttitudeName(int attitude);
// The name of a cube type, or "Unknown Area %i" for a type without one.
std::wstring GetCubeTypeName(int type);
// "{x, z, y}" of a cube's position in edited units; empty for a cube the file does not hold.
std::wstring GetCubePositionText(const CW8LevelSTS& sts, int cube);
