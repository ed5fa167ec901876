#pragma once
// The patch catalogue (types, flags and target files of the 37 patches per game) and the byte tables of
// the patch bodies this program carries. A body is one table entry: a list of descriptors, each for the
// games it serves and its target file, handed to the engine in order. A patch without an entry for the
// loaded game is reported as unsupported.
//
// The engine writes the unpatched form back only when a revert is asked for, so a body in this table
// never reverts when it is applied. Bytes a patch replaces must be compared in the search (mask 1) to be
// restored by a revert: a wildcard that the patch overwrites (say, a displacement turned into NOPs) would
// come back as the patched bytes.

#include <cstdint>

enum PatchGameBits : int { kPatchOnW6 = 1, kPatchOnW7Dos = 2, kPatchOnGold = 4 };
enum PatchType : int { kPatchBugFix = 0, kPatchEnhancement = 1, kPatchModification = 2, kPatchCheat = 3 };

struct PatchStepData {
    int games;
    // Relative name with its leading backslash; null for the game executable.
    const wchar_t* file;
    const std::uint8_t* mask;
    const std::uint8_t* search;
    const std::uint8_t* codes;
    const std::uint8_t* replacement;
    int length;
    std::int32_t deltas[5];
    std::uint8_t widths[5];
};

enum class PatchRepeat {
    // Every descriptor once.
    Once,
    // The descriptor list again and again, one more place per run, until nothing is left to change
    // (queries look once).
    EachPlace,
};

struct PatchBodyData {
    int id;
    PatchRepeat repeat;
    const PatchStepData* steps;
    int stepCount;
};

struct PatchCatalogueEntry {
    int type;
    bool reversible;
    bool automatic;
    // Target files per game, separated by '|'; "exe" stands for the game executable; null when the game
    // has no such patch.
    const wchar_t* files[3];
};

const PatchCatalogueEntry& GetPatchCatalogueEntry(int patchId);
// The body table of the id, or null when this program carries none.
const PatchBodyData* FindPatchBody(int patchId);

// The Class Level Up Magic block: a jump over the marker and the 8 x 14 table, then the table-driven code.
constexpr int kLevelUpMagicBlockSize = 276;
constexpr int kLevelUpMagicTableOffset = 5;
constexpr int kLevelUpMagicTableSize = 112;
// The block with its default table for the game (W6 takes its own rows 3 and 4).
const std::uint8_t* GetLevelUpMagicTemplate(bool w6);
