/*
 * Turns an entity kind into its display words and icon through one table, and builds the text
 * shown for a single entity. GetEntityName uses the name its caller gives or else asks the
 * resolver of the connected services, then adds the index. JoinW7RecordNameWords stands apart: it
 * prepares stored names and is not called by the others.
 */
#include "app/EntityKinds.h"

#include "app/GameDataServices.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <utility>

namespace {

struct EntityKindEntry {
    unsigned singular; // string ids; 0 for a kind with no name
    unsigned plural;
    int icon;
};

// The position in the table is the kind itself, so a row put in the middle would shift the words
// and icons of every kind after it. A new kind goes at the end, together with a higher
// kEntityKindLast. An icon of -1 means none.
constexpr EntityKindEntry kEntityKinds[] = {
    {1032, 1032, 42}, // 0
    {410, 411, 2},    // 1
    {412, 413, 0},    // 2
    {416, 417, -1},   // 3
    {414, 415, 3},    // 4
    {420, 421, 1},    // 5
    {422, 423, 5},    // 6
    {426, 427, 7},    // 7
    {424, 425, 8},    // 8
    {428, 429, 27},   // 9
    {418, 419, 4},    // 10
    {430, 431, 0},    // 11
    {560, 561, 0},    // 12
    {674, 675, 7},    // 13
    {442, 443, 9},    // 14
    {939, 940, 4},    // 15
    {690, 691, 10},   // 16
    {692, 693, 33},   // 17
    {1291, 1292, 29}, // 18
    {444, 445, 39},   // 19
    {1034, 1035, 23}, // 20
    {966, 967, 16},   // 21
    {1009, 1010, 17}, // 22
    {1053, 1052, 35}, // 23
    {1081, 1081, 20}, // 24
    {1074, 1075, 37}, // 25
    {1076, 1077, 38}, // 26
    {1096, 1097, 21}, // 27
    {1073, 1073, 20}, // 28
    {1164, 1164, -1}, // 29
    {1161, 1163, 22}, // 30
    {0, 0, 15},       // 31
    {45, 46, 41},     // 32
    {440, 446, 25},   // 33
    {1001, 1036, -1}, // 34
    {1037, 1038, -1}, // 35
    {1041, 1042, -1}, // 36
    {1039, 1040, -1}, // 37
    {432, 433, 0},    // 38
    {950, 951, 14},   // 39
    {1160, 1162, 30}, // 40
    {536, 537, -1},   // 41
    {1174, 1173, 19}, // 42
    {1043, 1044, -1}, // 43
    {1064, 1065, -1}, // 44
    {1142, 1143, -1}, // 45
    {1144, 1145, -1}, // 46
    {0, 0, -1},       // 47
    {1045, 1046, -1}, // 48
    {1047, 1048, -1}, // 49
    {1049, 1050, -1}, // 50
    {80, 81, -1},     // 51
    {82, 83, -1},     // 52
    {84, 85, -1},     // 53
    {1436, 1437, 6},  // 54
    {586, 594, -1},   // 55
    {542, 78, -1},    // 56
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(std::size(kEntityKinds) == kEntityKindLast + 1);

} // namespace

std::wstring GetEntityKindName(EntityKind kind, bool plural) {
    // EntityKind is a plain int, so both ends are checked before it is used as an index.
    if (kind >= 0 && kind <= kEntityKindLast) {
        const EntityKindEntry& entry = kEntityKinds[kind];
        unsigned id = plural ? entry.plural : entry.singular;
        if (id != 0)
            return LoadResString(id);
    }
    return vl::FormatW(LoadResString(kIdsUnknownKind), kind);
}

int GetEntityKindIconIndex(EntityKind kind) {
    if (kind < 0 || kind > kEntityKindLast)
        return -1;
    return kEntityKinds[kind].icon;
}

std::wstring JoinW7RecordNameWords(std::wstring text) {
    // Slashes go first, so that one standing next to '=' already counts as a blank in the tests
    // below.
    for (wchar_t& c : text)
        if (c == L'/')
            c = L' ';
    std::size_t at = text.find(L'=');
    if (at == std::wstring::npos)
        return text;
    // The first '=' and its neighbours decide the joining word used for every '='.
    bool blankBefore = at > 0 && text[at - 1] != L' ';
    // True when a blank has to be added, not when one is there. "Ring=Fire" and "Ring =Fire" both
    // become "Ring of Fire"; an '=' at the very start or end gets no blank on its outer side.
    bool blankAfter = at + 1 < text.size() && text[at + 1] != L' ';
    std::wstring word = std::wstring(blankBefore ? L" " : L"") + L"of" + (blankAfter ? L" " : L"");
    std::wstring result;
    result.reserve(text.size() + 8);
    for (wchar_t c : text) {
        if (c == L'=')
            result += word;
        else
            result += c;
    }
    return result;
}

std::wstring GetEntityName(int index, EntityKind kind, const std::wstring* name, bool noneText) {
    // Tested before everything else, so a negative index wins even over a given name.
    if (index < 0)
        return noneText ? LoadResString(kIdsNone) : std::wstring();
    // A W6/W7 loot has no name of its own; the resolver gives the W8 loot table's name.
    if (kind == kEntityLoot && name)
        return {};
    std::wstring found;
    bool known = false;
    // A given name counts as known even when it is empty, and the resolver is then not asked.
    if (name) {
        found = *name;
        known = true;
    } else if (const auto& names = ConnectedServices().entityNames) {
        // The return value tells whether the record is known, apart from whether it has a name.
        // Without a resolver, known stays false and the invalid text is shown.
        known = names(index, kind, found);
    }
    if (!known)
        return vl::FormatW(LoadResString(kIdsInvalidEntity), index);
    // A known record without a name gives an empty text, without even its index.
    if (found.empty())
        return {};
    return vl::FormatW(LoadResString(kIdsEntityName), found, index);
}
