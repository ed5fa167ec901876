#pragma once
// The editor's dice routine of the DOS overlays, shared by the level hit points, the level miss chances
// and the W7 start hit points. It stands where the game's switch on the class was and looks the class
// (in AX) up in two 14-entry tables right behind it: int16 bonus + count, then (sides, count) byte pairs.
//
//    0  E8 01 00 mk     CALL over the marker       | 4  5B 57 06         POP BX; PUSH DI; PUSH ES
//    7  8C C9 8E C1     ES = CS                    | 11 8B FB 8B D8 D1 E3 DI = BX; BX = class * 2
//   17  26 8B 49 30     CX = bonus + count         | 21 89 4E d8         MOV [BP+d8], CX
//   24  26 8B 49 4C     CX = sides, count          | 28 07 5F            POP ES; POP DI
//   30  8A C5 B5 00     AL = count; CH = 0         | 34  51 50 51 E8 r16 59   roll: random(sides)
//   41  01 46 d8        add the roll               | 44  58 59 48 75 F1  next die
//   49  EB 38           jump over the tables

#include "app/DiceValue.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr int kDosDiceRoutineSize = 51;
constexpr int kDosDiceTablesSize = 56;

// The routine with the marker whose tables lie inside the file, or null.
std::uint8_t* FindDosDiceRoutine(std::vector<std::uint8_t>& file, std::uint8_t marker);
void ReadDosDiceTables(const std::uint8_t* tables, std::array<DiceValue, 14>& dice);
void WriteDosDiceTables(std::uint8_t* tables, const std::array<DiceValue, 14>& dice);
// Dice the routines can roll: at least one die of at least one side for every class (a count of 0
// would go round the loop 65536 times).
bool DiceRollable(const std::array<DiceValue, 14>& dice);
// Writes the routine at `at` with its tables behind it, its call pointing at the game's random routine
// and the result going to [BP+displacement]; NOPs fill the old code up to `back`. False when the place
// is too small or the call does not reach.
bool WriteDosDiceRoutine(std::vector<std::uint8_t>& file, std::uint8_t* at, std::uint8_t marker,
                         std::uint8_t displacement, const std::uint8_t* random, const std::uint8_t* back,
                         const std::array<DiceValue, 14>& dice);
