#pragma once
// Small machine-code helpers that the code patches of the DOS overlays share: writing a longer block over
// a found routine and making the rest unreachable, pointing a template's near calls and jumps at game
// routines, moving a template's 16-bit data addresses to those of the installed release, finding a game
// routine through a call to it, and the attribute and skill cap block some patches put in front of their
// code. The game code is 16-bit real-mode x86; operands are little-endian.

#include <cstdint>
#include <string>
#include <vector>

// The first near RET (C3) at or after from, before end; null when there is none.
const std::uint8_t* FindNextRet(const std::uint8_t* from, const std::uint8_t* end);

// Copies the template to destination and makes the rest of the region up to regionEnd unreachable:
// short jumps over runs of at most 127 NOPs while more than 4 bytes are left, then NOPs. A region
// shorter than the template gets the template alone. Returns the status Applied.
int WriteCodeAndPad(std::uint8_t* destination, const std::uint8_t* regionEnd, const std::uint8_t* templ,
                    int templateLength);

// Sets the rel16 operand of the near CALL or JMP at templ[position] so that, once the template lies at
// `place` in the file that starts at bufferStart, it transfers control to file offset target.
void SetRel16Target(int target, std::uint8_t* templ, int position, const std::uint8_t* bufferStart,
                    const std::uint8_t* place);

// Adds (word at found + position) - (word at templ + templPosition) to every listed 16-bit template word.
void ShiftRel16Fields(const std::uint8_t* found, int position, std::uint8_t* templ, int templPosition,
                      const int* positions, int count);

// The file offset of the routine that the CALL at callPosition of the first match of the pattern calls,
// read once from the overlay and kept in cache (0 while not found). The mask marks compared bytes with 1.
std::uint16_t LocateOverlayRoutine(std::uint16_t& cache, const std::wstring& gameFolder,
                                   const std::wstring& file, const std::uint8_t* search,
                                   const std::uint8_t* mask, int length, int callPosition);

// The 52-byte attribute and skill cap block: with the index load it sets BX to the character index at
// [BP+indexDisplacement] times the record size; then every attribute byte above 20 becomes 20 and every
// following skill byte (up to attributes + skills) above 100 becomes 100, signed; BX is left at the
// record. Without the index load (44 bytes) BX must address the record already.
struct StatCapLayout {
    int recordSize = 584;
    int attributeDisplacement = 0;
    int indexDisplacement = 0;
    int attributes = 8;
    int skills = 34;
};
constexpr int kStatCapBlockSize = 52;
constexpr int kStatCapIndexLoadSize = 8;
// Writes the block at cursor and advances it, when the block still leaves `reserve` bytes before limit;
// otherwise writes nothing and returns false.
bool EmitStatCapCode(std::uint8_t*& cursor, const std::uint8_t* limit, int reserve, bool withIndexLoad,
                     const StatCapLayout& layout);
