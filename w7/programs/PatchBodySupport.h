#pragma once
// What the code bodies of the patches share: taking a step's bytes from its table as a copy the body may
// fill, and reading the found code only where it lies inside the file.

#include "w7/programs/PatchTables.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using PatchBytes = std::vector<std::uint8_t>;

// The step's search and template as the body may change them, or false when the table does not carry
// them whole at the lengths the body fills (templateSize 0: the step has no template of its own).
bool CopyPatchStep(const PatchStepData& step, int searchSize, int templateSize, PatchBytes& search,
                   PatchBytes& templ);

// True when [from, from + count) lies inside the file's bytes.
bool InsideFile(const PatchBytes& file, const std::uint8_t* from, std::ptrdiff_t count);

// The target of the short jump whose distance byte is at `at` (the byte after it plus the unsigned
// distance), as the game's compiler lays out forward jumps.
inline std::uint8_t* ShortJumpTarget(std::uint8_t* at) {
    return at + 1 + *at;
}

inline std::int16_t SignedWordAt(const std::uint8_t* at) {
    return std::int16_t(std::uint16_t(at[0] | (at[1] << 8)));
}
