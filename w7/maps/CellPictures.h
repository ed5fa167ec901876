#pragma once
// Which picture of the map tile set shows a cell's ground and a wall. The map drawing never shows raw
// codes: the ground of a cell follows from its landscape bits and, for a cell closed on all four sides, from
// the shape of its walls; a wall code gives a pair of tiles (tile p for a horizontal wall, p + 1 for a
// vertical one). W7 maps use different ground and wall sets (dungeon, city, cave, forest), so the rules
// depend on the map index.
//
// Tile numbers of the set (W6 and both W7 releases keep the same numbers):
//   W7  0..34  the frames of the game's map picture: grounds 0..8, wall pairs from 9, stairs 25 and 26,
//              two feature pairs 27/29 and 28/30, the party facing north, east, south and west 31..34;
//       35..   the editor's own symbols (GetMapSymbol), the link icon last.
//   W6  0..2 grounds, 3..8 the wall pairs of codes 1..3, 9..12 the party, 13.. the editor's own symbols.

#include "app/W7Records.h"

class W7Map;

inline constexpr int kMapSymbolCount = 57;
// Extra entries of the symbol table after the kinds 0..49.
inline constexpr int kSymbolW7WallSeven = 50;
inline constexpr int kSymbolW7WallFive = 51;
inline constexpr int kSymbolW6StairsUp = 52;
inline constexpr int kSymbolW6StairsDown = 53;
inline constexpr int kSymbolW6FeatureA = 54;
inline constexpr int kSymbolW6FeatureB = 55;

// Tile of symbol entry k (0..56): the symbol of feature or event kind k, or one of the extra entries. Entries
// the game has no symbol for give 0; k outside the table gives -1.
int GetMapSymbol(W7Layout layout, int k);
// Number of tiles in the set, the link icon included, and the link icon's tile.
int GetMapTileCount(W7Layout layout);
int GetMapLinkIconTile(W7Layout layout);
// How many leading tiles of the W7 set are frames of the game's map picture.
inline constexpr int kW7GameMapFrames = 35;

// Ground tile of a cell, -1 for none.
int GetCellTile(const W7Map& map, int q, int x, int y);
int GetBaseCellTile(W7Layout layout, int mapIndex, int landscape);
int GetEnclosedCellTile(W7Layout layout, int mapIndex, int west, int north, int east, int south, int base);
// Picture of a wall code, -1 for none.
int GetWallPicture(W7Layout layout, int mapIndex, int wallCode);
// Open pictures let the ground show through: only their non-black pixels are drawn.
bool IsOpenWallPicture(int picture, W7Layout layout = W7Layout::W7);
// The wall code as the party's automap reveals it at a mapping level; a level below 0 keeps every code.
int ApplyMappingLevel(int wallCode, int level);
