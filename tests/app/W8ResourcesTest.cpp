/*
 * Checks how a resource kind and a name become a short path and a loose file path, and how folder
 * scans collect file names into a set. The paths come from one table run through both builders,
 * while the scans work on real files in a temp folder.
 */
#include "app/W8Resources.h"
#include "app/W8FolderScans.h"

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
    // The kind supplies folder and extension: 44 adds .mon, while 50 expects the name to bring its
    // own. Kind 1 has no archive, and both builders return its name unchanged.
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
    // The length of this text is the number of characters cut from each path found, so it must
    // include the final slash for the names to come out relative to the folder.
    const std::wstring text = fs::path(folder).wstring() + L"/";
    std::set<std::wstring> names;
    // This scan enters subfolders, and false drops the extension. Names come out in lower case
    // with backslashes; the file called just ".sti" is not listed.
    ScanFolderFiles(text.size(), text, {L".sti"}, names, false);
    EXPECT_EQ(names, (std::set<std::wstring>{L"a", L"sub\\deep", L"sub\\x"}));
    names.clear();
    // The pattern scan stays in the folder itself, and true keeps the extension. The star also
    // matches nothing at all, so ".sti" is found here.
    ScanFolderPattern(text.size(), text, L"*.sTi", names, true);
    EXPECT_EQ(names, (std::set<std::wstring>{L".sti", L"a.sti"}));
}

} // namespace
