#pragma once
// The bodies of the attack count and missile weapon patches of the DOS games: Missile Weapons (9),
// Attacks per Round (10) and Swings per Attack (28). Each finds its step's code through the body table,
// fills the template from the code it found and writes it in the working buffer; the patcher's commit
// writes the files. A place read from the found code that lies outside the file, or a region too small
// for the template, is a Patch Error and nothing is written.

#include <cstdint>

class CW6W7PatcherBase;

// Lengths of the searches and templates the bodies fill (the tables must carry these).
constexpr int kMissileWeaponsSearchSize = 42;
constexpr int kMissileWeaponsTemplateSize = 88;
constexpr int kAttacksPerRoundSearchSize = 81;
constexpr int kAttacksPerRoundTemplateSize = 97;
constexpr int kSwingsPerAttackSearchSize = 33;
constexpr int kSwingsPerAttackTemplateSize = 67;

// Each returns the merged status of its last step; a game whose bytes this program does not carry is
// left alone (no step runs, so the patch stays unsupported).
int ApplyMissileWeaponsPatch(CW6W7PatcherBase& patcher, int flags);
int ApplyAttacksPerRoundPatch(CW6W7PatcherBase& patcher, int flags);
int ApplySwingsPerAttackPatch(CW6W7PatcherBase& patcher, int flags);

// True when this program carries the bytes of the Missile Weapons check of the game's combat options.
bool MissileWeaponsBlockKnown(const CW6W7PatcherBase& patcher);
// The place just behind the Missile Weapons code block in the loaded combat options overlay (the free
// space the patch leaves behind its code), or null when the block is not there.
std::uint8_t* FindMissileWeaponsBlockEnd(CW6W7PatcherBase& patcher);
