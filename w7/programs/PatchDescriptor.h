#pragma once
// One run of bytes that a patch changes: what to look for, under which mask, and how to turn the found
// bytes into the patched ones. Reversed, the same descriptor finds the patched form and writes the
// unpatched one back, so one description serves applying, querying and reverting.
//
// Mask and write codes share one vocabulary, so most patches pass one array for both:
//   0     keep the byte (a wildcard in the search)
//   1     write replacement[i] (compared in the search)
//   0xAB  write replacement[i]; a wildcard in the search, so the way back does not check it
//   0xAA  exchange a near CALL + POP CX (E8 lo hi 59) with a short jump over the operand (EB 03 lo hi) and
//         back; four bytes
//   2,3,4 add deltas[code] to a little-endian field of widths[code] bytes (1, 2 or 4)

#include <cstdint>
#include <string>

enum PatchWriteCode : std::uint8_t {
    kPatchKeep = 0,
    kPatchWrite = 1,
    kPatchFixup2 = 2,
    kPatchFixup3 = 3,
    kPatchFixup4 = 4,
    kPatchCallJumpSwap = 0xAA,
    kPatchWriteUnchecked = 0xAB,
};

struct PatchDescriptor {
    const std::uint8_t* mask = nullptr;
    const std::uint8_t* search = nullptr;
    const std::uint8_t* codes = nullptr;
    const std::uint8_t* replacement = nullptr;
    int length = 0;
    std::wstring fileName;
    std::int32_t deltas[5] = {};
    std::uint8_t widths[5] = {};

    void Init(const std::uint8_t* mask, const std::uint8_t* search, const std::uint8_t* codes,
              const std::uint8_t* replacement, int length, const std::wstring& fileName);
    void Reverse();
};

// First position from start, within count bytes, where every byte whose mask is 1 (or every byte, without
// a mask) equals the search byte. Null when none.
std::uint8_t* FindMaskedPattern(std::uint8_t* start, std::size_t count, const PatchDescriptor& descriptor);

// Applies the write codes at position; never touches a byte at or past end.
void WritePatchBytes(std::uint8_t* position, const std::uint8_t* end, const PatchDescriptor& descriptor);
