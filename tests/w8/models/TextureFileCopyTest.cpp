/*
 * Checks how the texture files of a model reach the game's folders: which are copied, which are
 * converted to Targa and how the model's own names follow. The copy works through a list of names,
 * looks into IFL lists for further ones and passes over textures the target already has. It
 * returns the number of files copied and separately collects the names that now stand for a Targa
 * file. The store must be opened on a game folder before anything is copied.
 */
#include "w8/models/TextureFileCopy.h"

#include "w8/models/W8Model.h"

#include "app/W8GameStore.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/W8Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// A 2 x 1 picture, 24 bits a pixel, rows padded to four bytes.
std::vector<std::uint8_t> TinyBmp() {
    fixtures::ByteBuilder b;
    // The picture data starts at 54, after a 14-byte file header and the 40-byte block below. Two
    // pixels take 6 bytes, padded to 8, so the whole file has 62.
    b.u8('B').u8('M').u32(62).u32(0).u32(54);
    b.u32(40).i32(2).i32(1).u16(1).u16(24).u32(0).u32(8).i32(2835).i32(2835).u32(0).u32(0);
    // Colours are stored blue first: a red pixel, a green one and two bytes of padding.
    b.bytes({0, 0, 255, 0, 255, 0, 0, 0});
    return b.take();
}

} // namespace

TEST(TextureFileCopy, IflListsSplitAtLineEnds) {
    EXPECT_EQ(ParseIflList(Text("a.tga\r\n\r\nb.tga"), false), (std::vector<std::string>{"a.tga", "b.tga"}));
    // With the flag set only the first line is returned, even an empty one. Without it blank lines
    // are skipped.
    EXPECT_EQ(ParseIflList(Text("\r\nb.tga"), true), (std::vector<std::string>{""}));
    EXPECT_TRUE(ParseIflList({}, false).empty());
    EXPECT_EQ(GetModelTextureFolder(45), L"spells\\bitmaps\\");
    EXPECT_EQ(GetModelTextureFolder(7), L"");
}

TEST(TextureFileCopy, CopiesWhatTheTargetLacksAndConvertsPictures) {
    const std::string game = fixtures::MakeTempFolder("texture-copy-game");
    fixtures::WriteW8Game(game);
    const std::string model = fixtures::MakeTempFolder("texture-copy-model");
    fixtures::WriteFile(model + "/wood.tga", Text("TGA bytes"));
    fixtures::WriteFile(model + "/bark.bmp", TinyBmp());
    // The list names wood.tga, which is also passed directly, but it is copied and counted once.
    fixtures::WriteFile(model + "/anim.ifl", Text("leaf.tga\r\nwood.tga\r\n"));
    fixtures::WriteFile(model + "/leaf.tga", Text("leaf"));
    fixtures::WriteFile(game + "/outside.tga", Text("not ours"));

    W8StoreSettings settings;
    settings.gamePath = vl::PathText(fs::path(game));
    CW8GameStore store(settings);
    ASSERT_TRUE(store.OpenW8Files());
    // The target already holds leaf (as a png): it is not copied again.
    const std::wstring archive = L"\\data\\data.slf";
    fs::path have;
    ASSERT_TRUE(store.ResolveLoosePath(L"items3d\\bitmaps\\leaf.png", archive, have));
    fs::create_directories(have.parent_path());
    fixtures::WriteFile(have.string(), Text("png"));

    // The count goes to the caller's asker; nothing is shown here.
    fixtures::MessageLog shown;
    fixtures::AskLog told;
    std::set<std::string> converted;
    const int count = CopyTextureFiles(store, {43, L""}, {0, vl::PathText(fs::path(model))},
                                       {"wood.tga", "bark.bmp", "anim.ifl", "..\\outside.tga"}, false,
                                       told.Asker(), true, &converted);
    EXPECT_TRUE(shown.texts.empty());

    EXPECT_EQ(count, 3); // wood, bark as Targa, the list; leaf is there, the escaping name is skipped
    EXPECT_EQ(converted, (std::set<std::string>{"bark.bmp"}));
    // A path is resolved whether or not the file is there, so the resolve must succeed even for
    // names expected to be absent; exists() then decides.
    auto loose = [&](const std::wstring& name) {
        fs::path path;
        EXPECT_TRUE(store.ResolveLoosePath(L"items3d\\bitmaps\\" + name, archive, path));
        return path;
    };
    EXPECT_TRUE(fs::exists(loose(L"wood.tga")));
    EXPECT_TRUE(fs::exists(loose(L"bark.tga")));
    EXPECT_FALSE(fs::exists(loose(L"bark.bmp")));
    EXPECT_TRUE(fs::exists(loose(L"anim.ifl")));
    EXPECT_FALSE(fs::exists(loose(L"leaf.tga")));
    // One message covers the whole copy, with the converted pictures counted among the 3 files.
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_NE(told.texts[0].find(L"3 Texture file(s) have been copied.\n1 of them"), std::wstring::npos);
    EXPECT_EQ(told.styles[0], unsigned(vl::kMbOk | vl::kMbIconInformation));

    // Copying again finds everything in place.
    converted.clear();
    // Nothing is copied this time, but bark.bmp is still reported as converted: the target holds
    // it as bark.tga, so a model naming the bitmap has to be renamed all the same.
    EXPECT_EQ(CopyTextureFiles(store, {43, L""}, {0, vl::PathText(fs::path(model))}, {"wood.tga", "bark.bmp"},
                               false, {}, false, &converted),
              0);
    EXPECT_EQ(converted, (std::set<std::string>{"bark.bmp"}));
}

TEST(TextureFileCopy, ModelTexturesAreCopiedAndRenamedInTheModel) {
    const std::string game = fixtures::MakeTempFolder("texture-copy-model-game");
    fixtures::WriteW8Game(game);
    const std::string folder = fixtures::MakeTempFolder("texture-copy-model-source");
    fixtures::WriteFile(folder + "/Bark.bmp", TinyBmp());
    W8StoreSettings settings;
    settings.gamePath = vl::PathText(fs::path(game));
    CW8GameStore store(settings);
    ASSERT_TRUE(store.OpenW8Files());

    W8Model model;
    model.sourceFolder = vl::PathText(fs::path(folder)) + L"/";
    model.materials.resize(2);
    const char name[] = "Bark.bmp";
    // The size of the array includes the closing zero, so the name is terminated inside the
    // material's bytes.
    std::copy(name, name + sizeof name, model.materials[1].Bytes().data() + 41);
    EXPECT_EQ(CopyModelTextures(store, 44, model, {}, false), 1);
    // The name gets the new extension and is also put in lower case.
    EXPECT_STREQ(reinterpret_cast<const char*>(model.materials[1].Bytes().data() + 41), "bark.tga");
}
