#pragma once
// What the fields of a map event mean where Durereda 6 and 7 store the same thing differently: the one
// place the describers, the effects list and the event dialogs read and write those fields by.
//
//   Fight            random-monster bit 0x08 (W6) / 0x01 (W7), deactivate bit 0x20 / 0x04 of Param
//   Event Manager    target map Param bits 8-11 (W6) / 8-12 (W7), deactivate action bit 12 / 13
//   Wall Change      new walls: W6 2-bit groups of Extra, W7 4-bit groups of Data2 (north, east, south, west)
//   Check NPC Alive  W6 NPC Data1, alive event Data2, dead event Extra; W7 alive Data1, dead Data2, NPC Extra
// and, for every kind, the field and bit of "deactivate me".

#include "w7/maps/W7Map.h"

#include <cstdint>

struct W7FightFields {
    bool random = false; // Extra is a monster set; else a monster
    bool deactivate = false;
    int monsterOrSet = 0;
};

struct W7EventManagerFields {
    int targetEvent = 0;
    int targetMap = 0;
    bool deactivates = false;
    int conditionEvent1 = 0;
    int conditionEvent2 = 0;
    bool onlyIfActive = false;   // Param 0x4000
    bool onlyIfInactive = false; // Param 0x8000
};

struct W7NpcAliveFields {
    int npc = 0;
    int aliveEvent = 0;
    int deadEvent = 0;
};

// The new walls of a Wall Change, by side: north, east, south, west.
struct W7WallChangeFields {
    int north = 0;
    int east = 0;
    int south = 0;
    int west = 0;
};

// Where a kind keeps its "deactivate me" bit; mask 0 for kinds without one.
enum class W7EventField : std::uint8_t { Data1, Data2, Param, Extra };
struct W7EventFlagPlace {
    W7EventField field = W7EventField::Param;
    std::uint16_t mask = 0;
};

std::uint16_t GetFightRandomBit(W7Layout layout);
std::uint16_t GetFightDeactivateBit(W7Layout layout);
std::uint16_t GetEventManagerActionBit(W7Layout layout);
int GetEventManagerMapMask(W7Layout layout);

W7FightFields DecodeFightFields(const W7MapEventRecord& event, W7Layout layout);
// Writes Param whole (the bits not named become 0) and Extra; Data1 and Data2 become 0.
void EncodeFightFields(W7MapEventRecord& event, W7Layout layout, const W7FightFields& fields);

W7EventManagerFields DecodeEventManagerFields(const W7MapEventRecord& event, W7Layout layout);
// Writes Data1, Data2 and Param whole; Extra keeps its flags. A condition with one event given holds it in
// both fields; no condition leaves both 0.
void EncodeEventManagerFields(W7MapEventRecord& event, W7Layout layout, const W7EventManagerFields& fields);

W7WallChangeFields DecodeWallChangeFields(const W7MapEventRecord& event, W7Layout layout);
// Writes the wall field of the game (Extra in W6, Data2 in W7) and leaves the other as it is.
void EncodeWallChangeFields(W7MapEventRecord& event, W7Layout layout, const W7WallChangeFields& fields);

W7NpcAliveFields DecodeNpcAliveFields(const W7MapEventRecord& event, W7Layout layout);
void EncodeNpcAliveFields(W7MapEventRecord& event, W7Layout layout, const W7NpcAliveFields& fields);

W7EventFlagPlace GetDeactivateSelfPlace(int kind, W7Layout layout);
bool DeactivatesItself(const W7MapEventRecord& event, int kind, W7Layout layout);
void SetDeactivatesItself(W7MapEventRecord& event, int kind, W7Layout layout, bool on);
