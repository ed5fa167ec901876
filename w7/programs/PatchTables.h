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

// A value a template step writes into its template before the template goes over the found code.
enum class PatchFillSource : int {
    // The per-game addend alone.
    Constant,
    // The unsigned byte, signed 16-bit word or 32-bit value at found + from, plus the addend.
    FoundByte,
    FoundWord,
    FoundDword,
    // The distance from the end of the template's rel16 operand at `at` to the target of the found
    // code's rel16 jump or call whose operand lies at found + from (the jump keeps its destination).
    FoundRel16Target,
    // The size of one party character record of the game, plus the addend.
    CharacterRecordSize,
};

struct PatchFieldFill {
    int at;
    int width;
    PatchFillSource source;
    int from;
    // Addend per game: W6, W7 DOS, W7 Gold.
    int add[3];
};

// A step that writes a template of its own over the found code instead of the descriptor's write codes.
// The step's search bytes find the unpatched code; its codes are the mask of the reversed search, whose
// "search" is the template: that recognises code patched before.
struct PatchTemplateData {
    const std::uint8_t* bytes;
    int length;
    const PatchFieldFill* fills;
    int fillCount;
    // Template bytes [keepFrom, keepTo) are not written (the found code there stays); both 0: none.
    int keepFrom;
    int keepTo;
    // For a reversible step: the values the unpatched code takes back, filled into a copy of the search
    // bytes from the patched code found. Null: the step cannot be reverted.
    const PatchFieldFill* revertFills;
    int revertFillCount;
};

struct PatchStepData {
    int games;
    // Relative name with its leading backslash; null for the game executable.
    const wchar_t* file;
    const std::uint8_t* mask;
    // Null while the bytes of this step are not known for the releases this program supports: the patch
    // is then unsupported for the step's games.
    const std::uint8_t* search;
    const std::uint8_t* codes;
    const std::uint8_t* replacement;
    int length;
    std::int32_t deltas[5];
    std::uint8_t widths[5];
    // Release form: forms are tried in order while a form finds neither code (Patch Error).
    int form;
    // Null for a step written by its codes.
    const PatchTemplateData* templ;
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
    // Form 0 only recognises code patched by an earlier form of the patch: it runs as a query, Already
    // Applied ends the patch, anything else is forgotten and the later forms run.
    bool firstFormRecognisesOnly;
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
// Puts a body table in place of the built-in one (null restores it): bodies for further releases, and
// tests that run the engine on synthetic code.
void SetPatchBodyOverride(int patchId, const PatchBodyData* body);
// True when every step of the body that serves the game (kPatchOn... bit) has known bytes.
bool PatchBodyKnownFor(const PatchBodyData& body, int gameBit);
// A reversible body must compare every byte it writes, or a revert cannot give the byte back. Returns
// the first offending step index, or -1.
int FindUnrevertibleStep(const PatchBodyData& body);

// A game routine found through a call to it: the code around the call, its mask (0 a wildcard) and where
// the near CALL sits in it.
struct RoutineLocatorData {
    const std::uint8_t* search;
    const std::uint8_t* mask;
    int length;
    int callPosition;
};
// The random-number routine of the melee overlay, found through the skill-improvement code that calls it
// (the record size goes into words 1 and 31 first). Null bytes while this program does not carry them.
const RoutineLocatorData& GetRandomRoutineLocator();
// Puts a locator in place of the built-in one (null restores it); tests locate synthetic routines.
void SetRandomRoutineLocatorOverride(const RoutineLocatorData* locator);

// The W7 combat overlay's routine that the monster set-up calls (28 bytes, CALL at 25), and the character
// view's routine that Weapon Equip calls (23 bytes, CALL at 17). Null bytes while not carried.
enum class OverlayRoutine : int { Combat, CharacterView };
const RoutineLocatorData& GetOverlayRoutineLocator(OverlayRoutine which);
void SetOverlayRoutineLocatorOverride(OverlayRoutine which, const RoutineLocatorData* locator);

// Steps of the W7 melee overlay that several patches share: the monster set-up code that Defences and
// Rogue Talents rewrite (40-byte search, 103-byte template), the two blocks they add behind it (their
// bytes are the step's search, compared through its mask), and the attack code that Rogue Talents
// rewrites and Combat Initiative and Diseased Condition find (43-byte search, 302-byte patched form).
enum class SharedPatchStep : int { MonsterSetup, RogueTalentsBlock, DefencesBlock, MeleeAttack, Count };
const PatchStepData& GetSharedPatchStep(SharedPatchStep which);
void SetSharedPatchStepOverride(SharedPatchStep which, const PatchStepData* step);
// True when the step's bytes are carried (a patch that needs a step without bytes is unsupported).
bool PatchStepKnown(const PatchStepData& step);

// The Class Level Up Magic block: a jump over the marker and the 8 x 14 table, then the table-driven code.
constexpr int kLevelUpMagicBlockSize = 276;
constexpr int kLevelUpMagicTableOffset = 5;
constexpr int kLevelUpMagicTableSize = 112;
// The block with its default table for the game (W6 takes its own rows 3 and 4).
const std::uint8_t* GetLevelUpMagicTemplate(bool w6);
