/*
 * Runs ImportFileToGame on real files in a temporary folder, with the file chooser replaced by a
 * lambda and the message boxes answered from a script. A test sets the path the chooser will
 * return and a target, imports, then checks the returned flag, the files on disk and the boxes
 * shown. The chooser is shared state outside the fixture, so SetUp keeps the previous one and
 * TearDown puts it back.
 */
#include "ui/windows/FileImport.h"
#include "platform/CodePage.h"
#include "tests/fixtures/windows/WindowHarness.h"

#include <filesystem>
#include <fstream>

namespace {

struct ImportFixture : ::testing::Test {
    void SetUp() override {
        root = fixtures::MakeTempFolder("file-import");
        std::filesystem::create_directories(root + "/source");
        fixtures::WriteFile(root + "/source/stone.tga", {1, 2, 3});
        // The lambda reads chosen when it is called, so a test can set the path after SetUp has
        // run.
        previous = SetImportFileChooser([this]() { return chosen; });
    }
    // The installed lambda points at this fixture, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { SetImportFileChooser(previous); }
    std::wstring W(const std::string& path) { return vl::Utf8ToWide(root + "/" + path); }
    bool Exists(const std::string& path) { return std::filesystem::exists(root + "/" + path); }
    bool Import(std::wstring& target) { return ImportFileToGame(0, 0, nullptr, L"tga", L"", true, target); }

    std::string root;
    std::wstring chosen;
    ImportFileChooser previous;
};

TEST_F(ImportFixture, CopiesIntoNewFoldersAndAsksBeforeOverwriting) {
    chosen = W("source/stone.tga");
    std::wstring target = W("game/textures/") + kImportNamePlaceholder;
    fixtures::MessageBoxScript boxes({vl::kIdOk, vl::kIdCancel});
    ASSERT_TRUE(Import(target));
    EXPECT_EQ(target, W("game/textures/stone.tga"));
    EXPECT_TRUE(Exists("game/textures/stone.tga"));
    EXPECT_EQ(boxes.shown.back().text, L"The file has been successfully copied!");
    // The first import replaced the placeholder in target with stone.tga, so this call names a
    // file that now exists.
    EXPECT_FALSE(Import(target)); // the overwrite question cancelled: nothing copied
    EXPECT_EQ(boxes.shown.back().style, unsigned(vl::kMbYesNoCancel | vl::kMbIconQuestion));
}

TEST_F(ImportFixture, AFileAlreadyAtItsTargetIsNotCopied) {
    chosen = W("source/stone.tga");
    std::wstring target = W("source/Stone.tga"); // the same file, named in another case
    fixtures::MessageBoxScript boxes;
    EXPECT_TRUE(Import(target));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.substr(0, 29), L"No file have been copied sinc");
}

TEST_F(ImportFixture, AnImageListBringsTheTexturesItNamesButNothingOutsideItsFolderNorItself) {
    {
        std::ofstream list(root + "/source/anim.ifl", std::ios::binary);
        // Five lines carry a name, yet the message below counts 3, so repeats in another case and
        // the list's own name must not all be counted as textures.
        list << "Stone.tga\r\nstone.tga\r\nmissing.tga\r\n\r\n../../escape.tga\r\nANIM.ifl\r\n";
    }
    fixtures::WriteFile(root + "/escape.tga", {9});
    chosen = W("source/anim.ifl");
    std::wstring target = W("game/anim.ifl");
    fixtures::MessageBoxScript boxes;
    ASSERT_TRUE(Import(target));
    EXPECT_TRUE(Exists("game/stone.tga"));
    EXPECT_FALSE(
        std::filesystem::exists(root + "/../escape.tga")); // "../../escape.tga" from game/ is refused
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_NE(boxes.shown[1].text.find(L"1 out of 3"), std::wstring::npos) << boxes.shown[1].text;
}

TEST_F(ImportFixture, CancellingTheChooserCopiesNothing) {
    // An empty path stands for a cancelled chooser; not even the target folder may be created
    // then.
    chosen.clear();
    std::wstring target = W("game/x.tga");
    EXPECT_FALSE(Import(target));
    EXPECT_FALSE(Exists("game"));
}

} // namespace
