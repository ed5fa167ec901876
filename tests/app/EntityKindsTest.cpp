/*
 * Checks the words and icons shown for entity kinds, the clean-up of stored W7 names, and the
 * display name of a single entity. GetEntityName takes the name from the connected store's
 * callback or from the caller, adds the id, and falls back on fixed texts when there is no name to
 * show.
 */
#include "app/EntityKinds.h"
#include "app/GameData.h"

#include <gtest/gtest.h>

#include <map>

TEST(EntityKinds, NamesFollowTheKindTable) {
    struct Case {
        EntityKind kind;
        bool plural;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, false, L"None"},        {0, true, L"None"},        {1, false, L"Item"},
        {1, true, L"Items"},        {23, true, L"Cubes"},      {24, true, L"Firmament"},
        {31, false, L"Unknown 31"}, {31, true, L"Unknown 31"}, {42, false, L"Variables"},
        {42, true, L"Variable"},    {47, true, L"Unknown 47"}, {56, true, L"Location Loading Screens"},
        {57, false, L"Unknown 57"}, {-1, true, L"Unknown -1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetEntityKindName(c.kind, c.plural), c.text) << c.kind << " " << c.plural;
    // Every named kind has both words in the string table.
    for (EntityKind kind = 0; kind <= kEntityKindLast; ++kind)
        for (bool plural : {false, true})
            EXPECT_FALSE(GetEntityKindName(kind, plural).empty()) << kind;
}

TEST(EntityKinds, IconIndexes) {
    // Minus 1 means no icon, and it comes for kind 3 within the range as well as for 57 and -5
    // outside it, so a caller must test for it before using the index.
    EXPECT_EQ(GetEntityKindIconIndex(3), -1);
    EXPECT_EQ(GetEntityKindIconIndex(0), 42);
    EXPECT_EQ(GetEntityKindIconIndex(2), 0);
    EXPECT_EQ(GetEntityKindIconIndex(54), 6);
    EXPECT_EQ(GetEntityKindIconIndex(57), -1);
    EXPECT_EQ(GetEntityKindIconIndex(-5), -1);
}

TEST(EntityKinds, W7NameWords) {
    struct Case {
        const wchar_t* stored;
        const wchar_t* shown;
    };
    // An equals sign becomes "of" with a single space on each side, however many were stored, and
    // without an outer space at either end of the name. A slash becomes a space.
    const Case cases[] = {
        {L"Staff=Life", L"Staff of Life"},
        {L"Staff = Life", L"Staff of Life"},
        {L"Staff =Life", L"Staff of Life"},
        {L"Staff= Life", L"Staff of Life"},
        {L"=Life", L"of Life"},
        {L"Staff=", L"Staff of"},
        {L"Ring/Mail", L"Ring Mail"},
        {L"Cloak=A=B", L"Cloak of A of B"},
        {L"Plain", L"Plain"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinW7RecordNameWords(c.stored), c.shown) << c.stored;
}

TEST(EntityKinds, EntityNames) {
    std::map<int, std::wstring> items = {{0, L"Sword"}, {1, L""}};
    CGameData store;
    // False means there is no such entity, while true with an empty name means it exists unnamed.
    // Hence item 2 shows the invalid text below and item 1 shows nothing.
    store.Services().entityNames = [&](int index, EntityKind kind, std::wstring& name) {
        if (kind != kEntityItem || !items.count(index))
            return false;
        name = items[index];
        return true;
    };
    store.ConnectServices();
    // For index -1 the last argument chooses between a visible placeholder and an empty text.
    EXPECT_EQ(GetEntityName(-1, kEntityItem, nullptr, true), L"<none>");
    EXPECT_EQ(GetEntityName(-1, kEntityItem, nullptr, false), L"");
    EXPECT_EQ(GetEntityName(0, kEntityItem), L"Sword {id 0}");
    EXPECT_EQ(GetEntityName(1, kEntityItem), L"");
    EXPECT_EQ(GetEntityName(2, kEntityItem), L"<Invalid Entity> {id 2}");
    // A W6/W7 spell is named only from a name the caller passes.
    EXPECT_EQ(GetEntityName(7, kEntitySpell), L"<Invalid Entity> {id 7}");
    const std::wstring fire = L"Fire";
    EXPECT_EQ(GetEntityName(7, kEntitySpell, &fire), L"Fire {id 7}");
    // A passed name does not help a loot entry: the result is empty, without the id or the invalid
    // text.
    EXPECT_EQ(GetEntityName(3, kEntityLoot, &fire), L"");
    store.DisconnectServices();
    // The callback is still set, but a disconnected store is no longer asked, so even item 0
    // counts as invalid.
    EXPECT_EQ(GetEntityName(0, kEntityItem), L"<Invalid Entity> {id 0}");
}
