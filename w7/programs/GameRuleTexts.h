#pragma once
// Texts built from the rule tables and from the patches applied to the game programs: the features of
// each class and race with their names and descriptions, the level-up magic of a class, and the frame
// that shows a spell missile.

#include <string>
#include <vector>

class W7GameTables;

void GetClassFeatureIds(const W7GameTables& tables, int c, std::vector<int>& list);
void GetRaceFeatureIds(const W7GameTables& tables, int r, std::vector<int>& list);
std::wstring GetClassFeatureName(int n);
std::wstring GetRaceFeatureName(int n);
std::wstring GetClassFeaturesText(const W7GameTables& tables, int c);
std::wstring GetRaceFeaturesText(const W7GameTables& tables, int r);
// The divisor 9999999 asks for the game's current value.
std::wstring GetClassFeatureText(const W7GameTables& tables, int n, int divisor);
std::wstring GetClassFeatureText(int gameKind, int n, int divisor);
std::wstring GetRaceFeatureText(int n);
std::wstring GetClassLevelUpMagicText(const W7GameTables& tables, int c);

// The picture and frame that show missile image n; false when the game has no such image.
bool GetMissileImageFrame(int gameKind, int n, int* picture, int* frame);
constexpr unsigned kMissileImageBackground = 0x806060;
