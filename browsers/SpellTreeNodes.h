#pragma once
// The nodes of the spell trees: one node per spell realm at the root and the spells under them, for the
// spell picker and the saved-game viewer. These functions decide what the tree shows; the tree control
// only inserts the nodes.

#include "app/GameConstants.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;

inline constexpr int kSpellRealms = 6;

// The item data of a realm node: the complement of the realm, so that it never equals a spell index.
constexpr int RealmNodeData(int realm) {
    return ~realm;
}

struct SpellTreeRealm {
    int realm = 0;
    std::wstring text;
    int image = -1;
};

struct SpellTreeSpell {
    int spell = 0; // the node's item data
    int realm = 0; // the parent realm
    std::wstring text;
    int image = -1;
};

struct SpellTreeNodes {
    std::vector<SpellTreeRealm> realms;
    std::vector<SpellTreeSpell> spells; // in insertion order
};

// Flags of the W6/W7 trees.
enum SpellTreeFlags : int {
    kSpellTreeKnown = 1,       // list known spells
    kSpellTreeUnknown = 2,     // list unknown spells
    kSpellTreeCasterMarks = 8, // caster-bit pictures and "?" before unknown spells
    kSpellTreeClassOnly = 16,  // only spells the character's class can cast
};

// What the W6/W7 trees read from the game programs.
struct W7SpellSource {
    GameKind game = GameKind::W6;
    int spellCount = 0;
    // The spell's program entry (byte 0 realm, 1 and 2 the bracketed values, 5 the caster bits); null
    // for a spell without one.
    std::function<const std::uint8_t*(int spell)> entry;
    // The class table's value for a class and a common-skill identifier.
    std::function<bool(int characterClass, int skill)> classDigit;
};

// A W6/W7 character record (saved game); empty for none.
struct SpellTreeCharacter {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// The six realms, each named with the mana of the character when its maximum is not 0.
std::vector<SpellTreeRealm> BuildW7SpellRealms(const CTextHelper& text, const W7SpellSource& source,
                                               const SpellTreeCharacter& character);
// The spells to list. In W7 spell 100 is left out unless asked for.
std::vector<SpellTreeSpell> BuildW7SpellNodes(const CTextHelper& text, const W7SpellSource& source,
                                              const SpellTreeCharacter& character, int imageBase, int flags,
                                              bool includeSpell100);
// The W8 tree: every realm (realm -1) or just one; spells that are missing, unnamed or have neither
// bracketed value are left out.
SpellTreeNodes BuildW8SpellTreeNodes(CGameData& data, const CTextHelper& text, int realm);
