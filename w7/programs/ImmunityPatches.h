#pragma once
// The bodies of the Immunities (29) and Poison Strength (30) patches of the DOS games. Immunities replaces
// every resistance check of the combat overlay (one check of the first form, any number of the second)
// and the check of the map overlays; Poison Strength keeps the stronger of two poisonings in the combat
// and map overlays. A place read from the found code outside the file, or a region too small for the
// template, is a Patch Error and nothing is written.

class CW6W7PatcherBase;

// Lengths of the searches and templates the bodies fill (the tables must carry these).
constexpr int kResistanceCallSearchSize = 27;
constexpr int kResistanceCheckSearchSize = 49;
constexpr int kResistanceCheckTemplateSize = 152;
constexpr int kShortResistanceCheckSize = 40;
constexpr int kW6MapImmunitySearchSize = 60;
constexpr int kW6MapImmunityTemplateSize = 120;
constexpr int kW7TreasureImmunitySearchSize = 47;
constexpr int kW7TreasureImmunityTemplateSize = 109;
constexpr int kW7MapImmunitySearchSize = 26;
constexpr int kW7MapImmunityTemplateSize = 50;
constexpr int kCombatPoisonSize = 33;
constexpr int kMapPoisonSize = 23;

int ApplyImmunitiesPatch(CW6W7PatcherBase& patcher, int flags);
int ApplyPoisonStrengthPatch(CW6W7PatcherBase& patcher, int flags);
