#pragma once
// Constant lists the W6/W7 game programs carry themselves and the editor therefore carries as well: the
// items and monsters the W7 program uses on its own, the monsters each summoning spell calls up, and the
// picture of each character class in the class and race lists.
//
// Each getter returns the first number of a constant array and writes its length; a game without such a
// list gives null and length 0 (W8 has none of them).

#include "app/GameConstants.h"

#include <cstdint>

// W7: the items the game program hands out or checks by itself.
const std::int32_t* GetW7FixedItemList(GameKind game, int& length);
// The monsters of the three summoning spells (see GetFixedMonsterListSpell).
const std::int32_t* GetFixedMonsterListA(GameKind game, int& length);
const std::int32_t* GetFixedMonsterListB(GameKind game, int& length);
const std::int32_t* GetFixedMonsterListC(GameKind game, int& length);
// W7: the monsters the game program places by itself.
const std::int32_t* GetW7FixedMonsterList(GameKind game, int& length);

// The spell tied to summon list 0 (A), 1 (B) or 2 (C); -1 for W8 or another list.
int GetFixedMonsterListSpell(GameKind game, int list);
// The summon list 0..2 itself, as above.
const std::int32_t* GetFixedMonsterList(GameKind game, int list, int& length);

inline constexpr int kClassIconCount = 14;
// The picture of class 0..13 in the W6/W7 class and race lists; -1 for another class or W8.
int GetClassIconIndex(GameKind game, int playerClass);

// Whether the number is in a list (null lists hold nothing).
bool IsInFixedList(const std::int32_t* list, int length, int value);
