/*
 * Looks for loose texture files that no model refers to and checks that they are deleted only
 * after a yes. Each test gets a fresh demo game on disk with two text models, a picture list and a
 * handful of files in the bitmaps folder. The code under test receives its model and list readers
 * as functions, so plain text can stand for both formats. Questions and results go through an
 * asker that records them and returns the answer the test has set.
 */
#include "app/UnusedTextures.h"
#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Stand-ins for the model and picture-list readers: one name a line.
std::vector<std::string> Lines(const std::vector<std::uint8_t>& bytes) {
    // Empty lines are dropped, but a carriage return at the end of a line stays; TrimmedLines
    // removes it for the picture list.
    std::vector<std::string> lines;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}
// The test's models are texts of texture names; the demo game's own binary models are left out.
void CollectLines(const std::vector<std::uint8_t>& bytes, std::set<std::string>& names) {
    // A first byte below 0x20 is a control character and marks a binary model, whose bytes would
    // otherwise end up among the names.
    if (!bytes.empty() && bytes[0] < 0x20)
        return;
    for (const std::string& line : Lines(bytes))
        names.insert(line);
}
std::vector<std::uint8_t> Text(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

class UnusedTextures : public ::testing::Test {
protected:
    void SetUp() override {
        // The name of the running test goes into both the folder and the profile, so the tests
        // share neither files nor settings.
        const std::string name =
            std::string("unused-textures-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), fixtures::DemoGame::W8);
        bitmaps = fs::path(folder) / "data" / "items3d" / "bitmaps";
        // The model spells the texture "Used.tga" while the file is "used.tga", and the shield
        // uses a forward slash and another case. Both files still have to count as used.
        fixtures::WriteFile(folder + "/data/items3d/sword.itm", Text("Used.tga\nanim.ifl\n"));
        fixtures::WriteFile(folder + "/data/items3d/shield.itm", Text("sub/Deep.tga\n"));
        for (const char* file :
             {"used.tga", "unused.dds", "frame1.tga", "Orphan.PNG", "sub/deep.tga", "notes.txt"})
            fixtures::WriteFile((bitmaps / file).string(), Text("x"));
        // No model names frame1.tga. It is in use only through this list, which the sword does
        // name.
        fixtures::WriteFile((bitmaps / "anim.ifl").string(), Text("frame1.tga\r\n"));

        data = std::make_unique<CGameData>();
        ASSERT_TRUE(data->SetProfileName(vl::Utf8ToWide(name)));
        // Settings left by an earlier run are removed first, and the game path must be in place
        // before Initialize().
        vl::GetRegistry().DeleteKey(data->GetRegistryKey());
        vl::GetRegistry().WriteString(data->GetRegistryKey(), L"gamepath", fs::path(folder).wstring());
        ASSERT_TRUE(data->Initialize());
        // The handler holds a pointer to this fixture, so TearDown has to put the previous one
        // back before the object is gone.
        previous = vl::SetMessageBoxHandler([this](const std::wstring& text, const std::wstring&, unsigned) {
            shown.push_back(text);
            return answer;
        });
    }
    void TearDown() override {
        vl::SetMessageBoxHandler(previous);
        EXPECT_TRUE(shown.empty()) << "the command shows nothing itself";
    }
    // The window's asker: records the texts and gives the scripted answer.
    vl::MessageAsk Asker() {
        return [this](const std::wstring& text, unsigned) {
            told.push_back(text);
            return answer;
        };
    }

    static std::vector<std::string> TrimmedLines(const std::vector<std::uint8_t>& bytes) {
        std::vector<std::string> lines = Lines(bytes);
        for (std::string& line : lines)
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
        return lines;
    }

    std::string folder;
    fs::path bitmaps;
    std::unique_ptr<CGameData> data;
    std::vector<std::wstring> shown, told;
    // Both handlers read this when they are called, so a test can change the answer between two
    // runs.
    int answer = vl::kIdYes;
    vl::MessageBoxHandler previous;
};

TEST_F(UnusedTextures, ListsTheLooseTexturesNoModelUses) {
    CW8GameStore& store = *data->GetW8Store();
    std::set<std::string> used =
        CollectModelTextures(store, CW8GameStore::kDataArchive, L"items3d\\", L".itm", CollectLines);
    // The names keep the spelling of the models; differences in case are settled only when they
    // are compared with the files.
    EXPECT_EQ(used, (std::set<std::string>{"Used.tga", "anim.ifl", "sub/Deep.tga"}));
    // The names come back in lower case and sorted, without the folder. notes.txt is unused too,
    // but it is not a texture.
    EXPECT_EQ(
        FindUnusedTextureFiles(store, CW8GameStore::kDataArchive, L"items3d\\bitmaps\\", used, TrimmedLines),
        (std::vector<std::wstring>{L"orphan.png", L"unused.dds"}));
}

TEST_F(UnusedTextures, DeletesOnlyAfterYes) {
    answer = vl::kIdNo;
    RunFindUnusedItemTextures(*data, CollectLines, TrimmedLines, Asker());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(L"2 unused Texture File(s) detected:\n\norphan.png\nunused.dds"),
              std::wstring::npos);
    EXPECT_TRUE(fs::exists(bitmaps / "unused.dds"));

    answer = vl::kIdYes;
    // This run adds two texts, the question and the result, to the one from the run answered with
    // no: 1 + 2 = 3.
    RunFindUnusedItemTextures(*data, CollectLines, TrimmedLines, Asker());
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2], L"2 out of 2 unused Texture File(s) have been deleted.");
    EXPECT_FALSE(fs::exists(bitmaps / "unused.dds"));
    EXPECT_FALSE(fs::exists(bitmaps / "Orphan.PNG"));
    for (const char* kept : {"used.tga", "frame1.tga", "anim.ifl", "sub/deep.tga", "notes.txt"})
        EXPECT_TRUE(fs::exists(bitmaps / kept)) << kept;

    // With both files gone there is nothing to ask, so a single notice is given.
    RunFindUnusedItemTextures(*data, CollectLines, TrimmedLines, Asker());
    EXPECT_EQ(told.back(), L"No unused Texture Files detected.");
}

} // namespace
