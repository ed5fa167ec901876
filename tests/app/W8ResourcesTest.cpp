#include "app/W8Resources.h"
#include "app/W8FolderScans.h"
#include "app/W8GameInfoTables.h"

#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(W8ResourcesTest, PathsOfResourceKinds) {
    struct Case {
        int kind;
        const wchar_t* name;
        const wchar_t* path;
        const wchar_t* loose;
    } cases[] = {
        {44, L"ogre", L"ogre.mon", L"\\data\\monsters\\ogre.mon"},
        {48, L"fire", L"spells\\sounds\\fire.wav", L"\\data\\spells\\sounds\\fire.wav"},
        {50, L"ambients\\wind.wav", L"ambients\\wind.wav", L"\\data\\sound\\ambients\\wind.wav"},
        {10, L"marsh", L"marsh", L"\\levels\\marsh"},
        {43, L"sword", L"items3d\\sword.itm", L"\\data\\items3d\\sword.itm"},
        {56, L"gate", L"level load\\gate.sti", L"\\data\\level load\\gate.sti"},
        {1, L"sword", L"sword", L"sword"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildW8ResourcePath(c.name, c.kind), c.path) << c.kind;
        EXPECT_EQ(BuildW8ResourceLoosePath(c.name, c.kind), c.loose) << c.kind;
    }
    EXPECT_EQ(GetW8ResourceArchive(1), nullptr);
    EXPECT_STREQ(GetW8ResourceArchive(35), L"\\data\\monsters\\monsters.slf");
}

TEST(W8ResourcesTest, FolderScansCutFoldersAndExtensions) {
    std::string folder = fixtures::MakeTempFolder("W8FolderScans");
    for (const char* name : {"A.STI", ".sti", "sub/Deep.sti", "other.tga", "sub/x.StI"})
        fixtures::WriteFile(folder + "/" + name, {1});
    const std::wstring text = fs::path(folder).wstring() + L"/";
    std::set<std::wstring> names;
    ScanFolderFiles(text.size(), text, {L".sti"}, names, false);
    EXPECT_EQ(names, (std::set<std::wstring>{L"a", L"sub\\deep", L"sub\\x"}));
    names.clear();
    ScanFolderPattern(text.size(), text, L"*.sTi", names, true);
    EXPECT_EQ(names, (std::set<std::wstring>{L".sti", L"a.sti"}));
}

TEST(W8ResourcesTest, GameInfoTablesPreferTheGameFolderAndCheckTheirSize) {
    std::string game = fixtures::MakeTempFolder("W8GameInfoGame");
    std::string program = fixtures::MakeTempFolder("W8GameInfoProgram");
    const W8GameInfoTable& attrs = GetW8GameInfoTable(W8GameInfo::ClassAttributes);
    const W8GameInfoTable& skills = GetW8GameInfoTable(W8GameInfo::Skills);
    fixtures::WriteFile(program + "/Data/classesattrs.vldat", std::vector<std::uint8_t>(attrs.size, 1));
    fixtures::WriteFile(game + "/data/classesattrs.vldat", std::vector<std::uint8_t>(attrs.size, 2));
    fixtures::WriteFile(program + "/Data/skillsattrs.vldat", std::vector<std::uint8_t>(skills.size + 1, 3));
    const std::wstring gamePath = fs::path(game).wstring(), programPath = fs::path(program).wstring();

    std::vector<std::uint8_t> table;
    std::wstring error;
    ASSERT_TRUE(ReadGameInfoFile(gamePath, programPath, attrs.name, attrs.size, table, error)) << error;
    EXPECT_EQ(table[0], 2);
    EXPECT_FALSE(ReadGameInfoFile(gamePath, programPath, skills.name, skills.size, table, error));
    EXPECT_NE(error.find(L"Size is 657 (should be 656)"), std::wstring::npos) << error;
    EXPECT_FALSE(ReadGameInfoFile(gamePath, programPath, L"\\Data\\racesattrs.vldat", 308, table, error));

    // Writes go to the game folder; the program's copy stays.
    std::vector<std::uint8_t> skillsTable(skills.size, 4);
    ASSERT_TRUE(WriteGameInfoFile(gamePath, skills.name, skillsTable, error)) << error;
    ASSERT_TRUE(ReadGameInfoFile(gamePath, programPath, skills.name, skills.size, table, error)) << error;
    EXPECT_EQ(table[0], 4);
    EXPECT_EQ(fixtures::ReadFile(program + "/Data/skillsattrs.vldat").size(), skills.size + 1);
}

} // namespace
