/*
 * Checks the three ways texts are fetched by number or key: from the compiled-in string resources,
 * from a "key:text#" list held in one string, and from a table parsed out of tab-separated lines.
 * Unknown numbers and keys give an empty string in the first two, while the parsed table's Find
 * gives a result that tests false.
 */
#include "app/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, ListsOfTheCompiledInTable) {
    EXPECT_EQ(LoadResStringPart(1463, 4), L"Error");
    EXPECT_EQ(LoadResStringPart(1463, 5), L"");
    std::vector<std::wstring> items;
    LoadResStringList(130, items);
    EXPECT_EQ(items, (std::vector<std::wstring>{L"&Save Changes and Exit", L"&Exit without Saving",
                                                L"&Save Changes", L"Do &Not Save Changes"}));
    EXPECT_EQ(LoadResString(0), L"");
    EXPECT_EQ(LoadResString(999999), L"");
}

TEST(StringTable, KeyedLookups) {
    const std::wstring list = L"001:blind#005:asleep#012:cursed";
    struct Case {
        std::wstring key;
        std::wstring expected;
    } cases[] = {
        {L"001:", L"blind"},
        {L"005:", L"asleep"},
        {L"012:", L"cursed"}, // the last item has no closing '#'
        {L"007:", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringListValueByKey(list, c.key), c.expected) << c.key.c_str();
}

TEST(StringTable, ParsesEscapesAndSkipsBadLines) {
    CStringTable table;
    // Only the lines for 5 and 7 count. A line without a tab, one without an id and one whose id
    // is not all digits ("12x") are skipped without ending the parse. The two bytes after "7" are
    // UTF-8 for one character, U+00E4.
    EXPECT_EQ(table.Parse("; comment\n5\tA\\nB\\t\\\\C\r\nbad line\n\tno id\n12x\tno\n7\t\xC3\xA4\n"), 2u);
    ASSERT_TRUE(table.Find(5));
    EXPECT_EQ(*table.Find(5), L"A\nB\t\\C");
    EXPECT_EQ(*table.Find(7), L"\u00E4");
    EXPECT_FALSE(table.Find(12));
}
