#pragma once
// Limits of the W6/W7 message database that the game programs impose: the largest string file, the most
// index entries the programs read, and the text codes the programs use by number (game-internal texts,
// which may be edited but never renumbered).

#include "app/GameConstants.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::uint16_t kInvalidTextCode = 99;

// 262,144 bytes (W6, W7 DOS) or 67,108,864 bytes (W7 Gold); 0 for W8.
std::size_t GetTextSizeLimit(GameKind game);
// 850 (W6), 1962 (W7 DOS), 2001 (W7 Gold); 0 for W8.
int GetMaxTextIndexEntries(GameKind game);
// 7 for W7 Gold, 6 otherwise.
int GetTextHeaderEntrySize(GameKind game);
bool IsGameInternalText(std::uint16_t code, GameKind game);
