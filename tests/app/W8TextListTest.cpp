#include "app/W8TextList.h"

#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;

constexpr std::uint16_t kKey = 0x5A3C;

W8TextSettings Settings() {
    W8TextSettings settings;
    settings.scrambleKey = kKey;
    return settings;
}

struct Case {
    const char* name;
    W8TextList::Kind kind;
    Bytes (*file)(const std::vector<std::string>&);
    // Bytes no text is made of, changed: a file the editor would not write itself.
    void (*alter)(Bytes&);
};
const Case kCases[] = {
    {"descriptions", W8TextList::Kind::Descriptions,
     [](const std::vector<std::string>& texts) { return fixtures::W8DescriptionFile(texts); },
     [](Bytes& file) { file[5] = 7; }}, // the first entry's leading number, 1 when written
    {"strings", W8TextList::Kind::InterfaceStrings,
     [](const std::vector<std::string>& texts) { return fixtures::W8StringDataFile(texts, kKey); },
     [](Bytes& file) {
         file.insert(file.end(), {0xEE, 0xEE});
     }}, // bytes after the last string
};

TEST(W8TextListTest, AnUntouchedListSavesTheBytesItReadAndAChangedOneIsBuiltAnew) {
    for (const Case& c : kCases) {
        Bytes original = c.file({"First", "Caf\xE9", ""});
        c.alter(original);
        W8TextList list(c.kind, Settings());
        std::wstring error;
        ASSERT_TRUE(list.Load(original, error)) << c.name << ": " << error;
        ASSERT_EQ(list.size(), 3u) << c.name;
        EXPECT_EQ(list.GetText(1), L"Caf\u00E9") << c.name;
        EXPECT_EQ(list.GetText(3), L"") << c.name;
        Bytes scratch;
        EXPECT_FALSE(list.SetText(0, L"First")) << c.name; // the same text changes nothing
        EXPECT_FALSE(list.SetText(3, L"x")) << c.name;
        EXPECT_FALSE(list.IsChanged()) << c.name;
        EXPECT_EQ(list.FileBytes(scratch), original) << c.name;

        EXPECT_TRUE(list.SetText(2, L"Third"));
        list.Add(L"Fourth");
        EXPECT_TRUE(list.IsChanged()) << c.name;
        EXPECT_EQ(list.GetText(3), L"Fourth") << c.name;
        EXPECT_EQ(list.FileBytes(scratch), c.file({"First", "Caf\xE9", "Third", "Fourth"})) << c.name;

        // Shrinking drops texts with their edits; growing again adds empty ones.
        list.Resize(2);
        list.Resize(3);
        EXPECT_EQ(list.GetText(2), L"") << c.name;
        EXPECT_EQ(list.FileBytes(scratch), c.file({"First", "Caf\xE9", ""})) << c.name;

        // A list whose file was never read is built with the settings it was made with.
        W8TextList fresh(c.kind, Settings());
        fresh.Add(L"Only");
        EXPECT_EQ(fresh.FileBytes(scratch), c.file({"Only"})) << c.name;
    }
}

} // namespace
