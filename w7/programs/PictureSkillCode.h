#pragma once
// The weapon skill of each item picture in the DOS overlays: a switch by comparison in the game's own
// code, which the first save replaces by the editor's 29-byte routine with a 128-byte table behind it.
//
// Routine (marker 5 in the character-view overlay, 4 in the combat overlay):
//   E8 01 00        CALL over the marker           | 5B  POP BX (BX = the marker's address)
//   mk              marker                         | 57 8B F8 03 FB  PUSH DI; MOV DI, AX; ADD DI, BX
//   32 E4 90 90 90  clear AH                       | 2E 8A 45 1A     MOV AL, CS:[DI+26] (the table)
//   5F 90 32 E4     POP DI; clear AH               | 89 46 d8        MOV [BP+d8], AX
//   E9 rel16        back into the game code

#include <array>
#include <cstdint>
#include <vector>

constexpr int kPictureRoutineSize = 29;

// Reads the table (game form first, then the routine with the marker). False when neither is there.
bool LoadDosPictureSkills(std::vector<std::uint8_t>& file, bool w6, std::uint8_t marker,
                          std::array<std::uint8_t, 128>& skills);
// Writes the table, converting the game form on first use. False when neither form is there or the
// game's switch has no room for the routine and its table.
bool SaveDosPictureSkills(std::vector<std::uint8_t>& file, bool w6, std::uint8_t marker,
                          const std::array<std::uint8_t, 128>& skills);
