#pragma once
// The data behind the small shared list pieces of the editors: the rows of the owner-drawn attack-effect
// lists (text and icon of each effect), the column widths of the two-column item lists, and the NPCs
// that carry an item. The windows only draw what these give.

#include "app/GameConstants.h"

#include <cstdint>
#include <string>
#include <vector>

class CTextHelper;

// One row of an attack-effect list: the effect, its text and icon (-1: nothing to draw).
struct EffectRow {
    int effect = -1;
    std::wstring text;
    int icon = -1;
};

// The effect chances and the effect strength of an item in its game's layout.
struct ItemEffects {
    std::vector<int> chances;
    int strength = 0;
};
ItemEffects GetItemEffects(GameKind game, const std::uint8_t* item);

// The row of one effect; a negative effect, or one whose chance is 0, gives a row with nothing to draw.
EffectRow BuildEffectRow(const CTextHelper& text, GameKind game, bool patch23, int effect,
                         const ItemEffects& effects, const int* typeByte = nullptr, int power = 0);
// The rows of every effect of the game, in effect order.
std::vector<EffectRow> BuildEffectRows(const CTextHelper& text, GameKind game, bool patch23,
                                       const ItemEffects& effects);

// The two columns of an entity list: column 1 takes 14/60 of the client width, column 0 the rest.
struct EntityListWidths {
    int name;
    int value;
};
EntityListWidths GetEntityListColumnWidths(int clientWidth);

// Appends the W8 NPC record (of size bytes) to the list when it sells or carries the item.
void CollectNpcCarryingItem(const std::uint8_t* npc, std::size_t size, int item,
                            std::vector<const std::uint8_t*>& list);
