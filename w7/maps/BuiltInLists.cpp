/*
 * Holds the number lists as compile-time arrays and picks one by game. Every list getter ends in
 * Give or None, so pointer and length always agree: either an array with its size, or null with 0.
 * The arrays live as long as the program, so callers may keep the pointers and must not free them.
 * IsInFixedList accepts both forms of result without a check by the caller.
 */
#include "w7/maps/BuiltInLists.h"

#include <array>

namespace {

// The size is written out by hand: a missing number would be filled up with 0 silently, while one
// too many does not compile. The 0 at the front is a real entry, so a search for 0 succeeds.
constexpr std::array<std::int32_t, 39> kW7Items = {
    0,   400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 499, 500, 501, 502, 503, 556, 557,
    558, 559, 560, 257, 259, 264, 265, 469, 258, 266, 457, 458, 459, 471, 477, 488, 489, 490, 491};

constexpr std::array<std::int32_t, 9> kW6MonstersA = {210, 214, 216, 218, 219, 220, 221, 222, 223};
constexpr std::array<std::int32_t, 6> kW7MonstersA = {218, 219, 220, 221, 222, 223};
// W6 and both W7 games share this list and the next; only list A differs between them.
constexpr std::array<std::int32_t, 6> kMonstersB = {212, 213, 214, 215, 216, 217};
constexpr std::array<std::int32_t, 12> kMonstersC = {200, 201, 202, 203, 204, 205,
                                                     206, 207, 208, 209, 210, 211};

// Not in ascending order (86 stands before 85), so it cannot be searched by halving.
constexpr std::array<std::int32_t, 36> kW7Monsters = {60, 61, 62, 63, 64, 66, 67, 68, 69, 70, 72,  73,
                                                      74, 75, 77, 78, 79, 80, 82, 83, 84, 86, 85,  87,
                                                      88, 89, 90, 91, 92, 94, 95, 96, 98, 99, 100, 105};

// Indexed by class number, as is the W7 table below: class 0 has picture 54 in W6 and 14 in W7. A
// new class needs an entry in both tables and a larger kClassIconCount.
constexpr std::array<int, kClassIconCount> kW6ClassIcons = {54, 40, 79, 1,  12, 101, 73,
                                                            83, 91, 51, 88, 17, 11,  22};
constexpr std::array<int, kClassIconCount> kW7ClassIcons = {14, 39, 78, 0,  37, 102, 122,
                                                            82, 90, 50, 36, 16, 10,  21};

bool IsW7(GameKind game) {
    return game == GameKind::W7Dos || game == GameKind::W7Gold;
}

// Takes the length from the array's type, so it follows when a list grows.
template <std::size_t N> const std::int32_t* Give(const std::array<std::int32_t, N>& list, int& length) {
    length = int(N);
    return list.data();
}

const std::int32_t* None(int& length) {
    length = 0;
    return nullptr;
}

} // namespace

const std::int32_t* GetW7FixedItemList(GameKind game, int& length) {
    return IsW7(game) ? Give(kW7Items, length) : None(length);
}

const std::int32_t* GetFixedMonsterListA(GameKind game, int& length) {
    if (game == GameKind::W6)
        return Give(kW6MonstersA, length);
    return IsW7(game) ? Give(kW7MonstersA, length) : None(length);
}

const std::int32_t* GetFixedMonsterListB(GameKind game, int& length) {
    return game != GameKind::W8 ? Give(kMonstersB, length) : None(length);
}

const std::int32_t* GetFixedMonsterListC(GameKind game, int& length) {
    return game != GameKind::W8 ? Give(kMonstersC, length) : None(length);
}

const std::int32_t* GetW7FixedMonsterList(GameKind game, int& length) {
    return IsW7(game) ? Give(kW7Monsters, length) : None(length);
}

int GetFixedMonsterListSpell(GameKind game, int list) {
    // The range test protects the two three-entry tables below. List 1, for example, gives spell
    // 45 in W6 and 55 in either W7 game.
    if (game == GameKind::W8 || list < 0 || list > 2)
        return -1;
    static constexpr int kW6[3] = {59, 45, 71};
    static constexpr int kW7[3] = {71, 55, 85};
    return game == GameKind::W6 ? kW6[list] : kW7[list];
}

const std::int32_t* GetFixedMonsterList(GameKind game, int list, int& length) {
    switch (list) {
    case 0:
        return GetFixedMonsterListA(game, length);
    case 1:
        return GetFixedMonsterListB(game, length);
    case 2:
        return GetFixedMonsterListC(game, length);
    // An unknown list number looks to the caller just like a game without lists.
    default:
        return None(length);
    }
}

int GetClassIconIndex(GameKind game, int playerClass) {
    // All bad input is turned away before the tables are indexed; past this point any game other
    // than W6 uses the W7 table.
    if (playerClass < 0 || playerClass >= kClassIconCount || game == GameKind::W8)
        return -1;
    return game == GameKind::W6 ? kW6ClassIcons[std::size_t(playerClass)]
                                : kW7ClassIcons[std::size_t(playerClass)];
}

bool IsInFixedList(const std::int32_t* list, int length, int value) {
    // The null test is part of the loop condition, so a null list gives false whatever length is
    // passed.
    for (int i = 0; list && i < length; ++i)
        if (list[i] == value)
            return true;
    return false;
}
