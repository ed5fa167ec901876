#pragma once
// What the W6/W7 text tree shows: one entry per text of the database in code order, the label of each
// text and string, the advanced size information, and which text commands an entry allows.

#include "app/GameConstants.h"

#include <cstdint>
#include <string>
#include <vector>

class CW7TextStore;
struct W7TextGroup;

struct TextTreeEntry {
    std::uint16_t first = 0;
    int strings = 0;
    bool internal = false; // a text the game programs use
    std::wstring label;
};

struct TextTreeContent {
    std::vector<TextTreeEntry> texts;
    // The entry whose code range holds the code to select (-1 none) and the string index in it.
    int selected = -1;
    int selectedString = 0;
};

// The pictures of the text tree in the item-picture list.
struct TextTreeIcons {
    int text, internalText, string;
};
TextTreeIcons GetTextTreeIcons(GameKind game);

// The texts to show: those with a first code in [fromCode, toCode) (0: no bound), game-internal texts
// only with showInternal.
TextTreeContent BuildTextTreeEntries(const CW7TextStore& store, int language, int codeToSelect,
                                     bool showInternal, bool advancedInfo, std::uint16_t fromCode,
                                     std::uint16_t toCode);
std::wstring TextStringLabel(const CW7TextStore& store, int language, std::uint16_t first, int index);

// The 1 KB blocks the text's bytes run into after its first one.
int CountBlockTransitions(const W7TextGroup& text);
// "{Size:%i} label" for a text inside one block, else the transitions, the fewest its size allows, the
// size and the bytes left in its first block.
std::wstring AddTextAdvancedInfo(const W7TextGroup& text, const std::wstring& label);

// Commands an entry allows: 0x01 Modify Text, 0x02 Add New Text, 0x04 Delete Text, 0x08 Move Text,
// 0x10 Modify String, 0x20 Add New String, 0x40 Delete String. stringIndex -1 for a text entry.
enum TextCommand : int {
    kTextCmdModifyText = 0x01,
    kTextCmdAddText = 0x02,
    kTextCmdDeleteText = 0x04,
    kTextCmdMoveText = 0x08,
    kTextCmdModifyString = 0x10,
    kTextCmdAddString = 0x20,
    kTextCmdDeleteString = 0x40,
};
int GetTextCommandMask(GameKind game, std::uint16_t code, int stringIndex);
