#include "render/TextureLookup.h"
#include "render/W83DTextureManager.h"
#include "render/W83DTransparencyCache.h"

#include "app/W8GameStore.h"
#include "platform/GamePath.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8Fixtures.h"
#include "tests/render/RenderFixtures.h"
#include "w8/geometry/FreeImageBitmap.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using fixtures::Tga;

std::vector<std::uint8_t> Text(const std::string& s) {
    return {s.begin(), s.end()};
}

struct Game {
    std::string folder;
    std::unique_ptr<CW8GameStore> store;
    std::string models;

    explicit Game(const std::string& name) {
        folder = fixtures::MakeTempFolder(name);
        fixtures::WriteW8Game(folder);
        // Levels and monsters archives with pictures; loose files beside them.
        fixtures::WriteFile(folder + "/levels/levels.slf",
                            fixtures::BuildSlf({{"marsh\\stone.tga", Tga(2, 2, 24, 10, 20, 30)},
                                                {"marsh\\moss.tga", Tga(1, 1, 24, 0, 200, 0)},
                                                {"marsh\\broken.tga", Text("no picture")},
                                                {"marsh\\water.ifl", Text("stone.tga\r\nmoss.tga\r\n")},
                                                {"marsh\\fire.ifl", Text("moss.tga\r\n")}}));
        fixtures::WriteFile(folder + "/data/monsters/monsters.slf",
                            fixtures::BuildSlf({{"bitmaps\\stone.tga", Tga(4, 4, 24, 1, 1, 1)}}));
        fs::create_directories(folder + "/levels/marsh");
        fixtures::WriteFile(folder + "/levels/marsh/moss.tga", Tga(3, 3, 24, 9, 9, 9));
        fixtures::WriteFile(folder + "/outside.tga", Tga(5, 5, 24, 1, 2, 3));
        W8StoreSettings settings;
        settings.gamePath = vl::PathText(fs::path(folder));
        store = std::make_unique<CW8GameStore>(settings);
        EXPECT_TRUE(store->OpenW8Files());
        models = fixtures::MakeTempFolder(name + "-models");
        fixtures::WriteFile(models + "/MissingTexture.tga", Tga(2, 2, 24, 255, 0, 255));
        fixtures::WriteFile(models + "/InvalidTexture.tga", Tga(2, 2, 24, 255, 255, 0));
        SetProgramModelsFolder(models);
    }
    ~Game() { SetProgramModelsFolder({}); }
};

} // namespace

TEST(FreeImageBitmap, TargaRoundTripAndRefusals) {
    FreeImageBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromMemory(Tga(3, 2, 32, 200, 100, 50, 0), L"x.tga"));
    EXPECT_EQ(bitmap.GetWidth(), 3u);
    EXPECT_EQ(bitmap.GetHeight(), 2u);
    EXPECT_TRUE(bitmap.IsTransparent());
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(bitmap.SaveToMemory(saved, FreeImageBitmap::kSaveTarga));
    EXPECT_FALSE(bitmap.SaveToMemory(saved, 2));
    FreeImageBitmap again;
    ASSERT_TRUE(again.LoadFromMemory(saved, L"y.tga"));
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(again.GetRgba(w, h, rgba));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ((std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4)),
              (std::vector<std::uint8_t>{200, 100, 50, 0}));

    // A transparent picture is composited on the background for display; an opaque one is shown as it is.
    again.ConvertForDisplay(false, {80, 96, 128});
    EXPECT_EQ(again.GetDisplayPixels().Get(0, 0), (vl::Rgb{80, 96, 128}));
    FreeImageBitmap opaque;
    ASSERT_TRUE(opaque.LoadFromMemory(Tga(1, 1, 24, 7, 8, 9), L"o.tga"));
    opaque.ConvertForDisplay(true, {0, 0, 0});
    EXPECT_EQ(opaque.GetDisplayPixels().Get(0, 0), (vl::Rgb{7, 8, 9}));

    // Unknown bytes, Targa bytes under another name and kinds outside the list are refused.
    EXPECT_FALSE(bitmap.LoadFromMemory(Text("hello there, no picture"), L"a.tga"));
    EXPECT_FALSE(bitmap.HasImage());
    EXPECT_FALSE(bitmap.LoadFromMemory(Tga(1, 1, 24, 1, 1, 1), L"a.pcx"));
    EXPECT_FALSE(bitmap.LoadFromMemory(nullptr, 0));
    EXPECT_EQ(GetImageSaveFormat(1), 17);
    EXPECT_EQ(GetImageSaveFormat(2), -1);
}

// Pixels come out as RGBA rows from the top, whatever the picture's depth: 24 bits opaque, 32 bits with
// their alpha, run-length packed or not.
TEST(FreeImageBitmap, RgbaRowsFromTheTopAtEveryDepth) {
    // 2 x 2, rows stored from the bottom: bottom red, green; top blue, white (B, G, R order).
    const std::vector<std::uint8_t> pixels24 = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
    const std::vector<std::uint8_t> rgbaTop = {0,   0, 255, 255, 255, 255, 255, 255,
                                               255, 0, 0,   255, 0,   255, 0,   255};
    std::vector<std::uint8_t> plain = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    plain.insert(plain.end(), pixels24.begin(), pixels24.end());
    // The same pixels packed: one raw packet of the four pixels.
    std::vector<std::uint8_t> packed = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0, 3};
    packed.insert(packed.end(), pixels24.begin(), pixels24.end());
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        std::vector<std::uint8_t> rgba;
    } cases[] = {
        {"24 bits", plain, rgbaTop},
        {"24 bits packed", packed, rgbaTop},
        {"24 bits, one colour",
         Tga(3, 1, 24, 10, 20, 30),
         {10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255}},
        {"32 bits with alpha", Tga(1, 2, 32, 200, 100, 50, 7), {200, 100, 50, 7, 200, 100, 50, 7}},
    };
    for (const auto& c : cases) {
        FreeImageBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadFromMemory(c.file, L"p.tga")) << c.what;
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba = {1, 2, 3}; // replaced, not added to
        ASSERT_TRUE(bitmap.GetRgba(w, h, rgba)) << c.what;
        EXPECT_EQ(std::size_t(w) * std::size_t(h) * 4, c.rgba.size()) << c.what;
        EXPECT_EQ(rgba, c.rgba) << c.what;
    }
}

TEST(W83DTextureManager, LoadsOnceLooseBeforeArchiveAndPlaceholders) {
    Game game("render-textures");
    W83DCountingTextureManager textures(game.store.get());
    std::uint32_t a = 0, b = 0;
    ASSERT_TRUE(textures.GetTexture(15, L"stone.tga", L"marsh\\", a));
    ASSERT_TRUE(textures.GetTexture(15, L"stone.tga", L"marsh\\", b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(textures.Uploads(), 1);
    EXPECT_EQ(textures.RefCount(a), 2u);
    EXPECT_TRUE(textures.IsCached(L"marsh\\stone.tga\\levels\\levels.slf"));

    // The same name from the monsters archive is another texture.
    std::uint32_t monster = 0;
    ASSERT_TRUE(textures.GetTexture(44, L"stone.tga", L"", monster));
    EXPECT_NE(monster, a);
    EXPECT_EQ(textures.Image(monster)->width, 4);

    // The loose file wins over the archive entry.
    std::uint32_t moss = 0;
    ASSERT_TRUE(textures.GetTexture(15, L"moss.tga", L"marsh\\", moss));
    EXPECT_EQ(textures.Image(moss)->width, 3);

    // Missing and undecodable names get placeholders of their own, cached under their names.
    std::uint32_t missing1 = 0, missing2 = 0, broken = 0, escaping = 0;
    ASSERT_TRUE(textures.GetTexture(15, L"gone.tga", L"marsh\\", missing1));
    ASSERT_TRUE(textures.GetTexture(15, L"lost.tga", L"marsh\\", missing2));
    ASSERT_TRUE(textures.GetTexture(15, L"broken.tga", L"marsh\\", broken));
    EXPECT_NE(missing1, missing2);
    EXPECT_EQ(textures.Image(missing1)->rgba[0], 255);
    EXPECT_EQ(textures.Image(missing1)->rgba[1], 0);
    EXPECT_EQ(textures.Image(broken)->rgba[1], 255);
    // A name leading out of the game folder is never read: it is missing.
    ASSERT_TRUE(textures.GetTexture(0, L"..\\..\\outside.tga", L"", escaping));
    EXPECT_EQ(textures.Image(escaping)->width, 2);
    // Kind 47 reads a folder of its own and has no placeholder; the collision faces (18) have none either.
    std::uint32_t own = 0, wall = 0;
    EXPECT_FALSE(textures.GetTexture(18, L"sand.tga", L"marsh\\", wall));
    EXPECT_FALSE(textures.GetTexture(47, L"nothing.tga", vl::PathText(fs::path(game.models)) + L"/", own));
    ASSERT_TRUE(
        textures.GetTexture(47, L"MissingTexture.tga", vl::PathText(fs::path(game.models)) + L"/", own));

    // Releases: unknown handles change nothing; the last release forgets the texture.
    EXPECT_FALSE(textures.ReleaseTexture(9999));
    EXPECT_TRUE(textures.ReleaseTexture(a));
    EXPECT_TRUE(textures.IsCached(L"marsh\\stone.tga\\levels\\levels.slf"));
    EXPECT_TRUE(textures.ReleaseTexture(b));
    EXPECT_FALSE(textures.IsCached(L"marsh\\stone.tga\\levels\\levels.slf"));
    for (std::uint32_t h : {monster, moss, missing1, missing2, broken, escaping, own})
        EXPECT_TRUE(textures.ReleaseTexture(h));
    EXPECT_EQ(textures.LiveTextures(), 0u);
    EXPECT_EQ(textures.CachedCount(), 0u);
}

TEST(W83DTextureManager, AnimatedListsAndMaterialTextures) {
    Game game("render-ifl");
    W83DCountingTextureManager textures(game.store.get());
    auto first = textures.LoadIflList(15, L"water.ifl", true, L"marsh\\");
    EXPECT_EQ(first, (std::vector<std::string>{"stone.tga", "moss.tga"}));
    EXPECT_EQ(textures.LoadIflList(15, L"water.ifl", false, L"marsh\\"),
              (std::vector<std::string>{"stone.tga"}));
    EXPECT_TRUE(textures.LoadIflList(15, L"..\\water.ifl", true, L"marsh\\").empty());

    // A material whose first texture is a list shows the list's first picture; ".IFL" counts too.
    W8Material material;
    material.SetText(W8MaterialLayout::kTextures, 1, "WATER.IFL");
    FreeImageBitmap bitmap;
    ASSERT_TRUE(LoadMaterialTexture(bitmap, game.store.get(), 15, material, L"marsh\\"));
    EXPECT_EQ(bitmap.GetWidth(), 2u);
    EXPECT_EQ(GetMaterialTextureList(material), L"WATER.IFL");
}

TEST(TextureLookup, BlendModesAndConvertedNames) {
    Game game("render-blend");
    fixtures::WriteFile(game.folder + "/levels/marsh/glass.tga", Tga(1, 1, 32, 1, 2, 3, 128));
    struct Case {
        const char* what;
        float opacity;
        int slot;
        const char* texture;
        int mode;
    };
    const Case cases[] = {
        {"half opaque, no texture", 0.5f, 0, "", 1},
        {"texture in slot 4", 1.0f, 4, "stone.tga", 2},
        {"opaque picture", 1.0f, 1, "stone.tga", 0},
        {"picture with alpha", 1.0f, 1, "glass.tga", 1},
        {"opacity not a number", std::numeric_limits<float>::quiet_NaN(), 1, "stone.tga", 0}};
    for (const Case& c : cases) {
        W8Material m;
        m.SetFloat(W8MaterialLayout::kAlpha, c.opacity);
        if (c.slot)
            m.SetText(W8MaterialLayout::kTextures, c.slot - 1, c.texture);
        EXPECT_EQ(GetMaterialBlendMode(m, game.store.get(), 15, L"marsh\\"), c.mode) << c.what;
    }

    std::vector<W8Material> materials(2);
    materials[0].SetText(W8MaterialLayout::kTextures, "Rock.DDS");
    materials[1].SetText(W8MaterialLayout::kTextures, 2, "noext");
    RenameConvertedMaterialTextures(materials, {"rock.dds", "noext"});
    EXPECT_EQ(materials[0].GetText(W8MaterialLayout::kTextures), "Rock.tga");
    EXPECT_EQ(materials[1].GetText(W8MaterialLayout::kTextures, 2), "noext");

    // stone.jpg asked for in a folder that holds stone.tga finds stone.tga.
    const std::string folder = fixtures::MakeTempFolder("render-find");
    fixtures::WriteFile(folder + "/stone.tga", Tga(1, 1, 24, 0, 0, 0));
    std::string found;
    EXPECT_TRUE(FindTextureOnDisk("c:\\art\\stone.jpg", vl::PathText(fs::path(folder)), found, 40, false));
    EXPECT_EQ(found, "stone.tga");
    EXPECT_FALSE(FindTextureOnDisk("..\\..\\etc\\passwd", vl::PathText(fs::path(folder)), found, 40, true));
}

// Every material asks for its texture's transparency; a picture is decoded once, and again only when the
// file's bytes change.
TEST(TextureLookup, TransparencyDecodedOncePerPictureFile) {
    Game game("render-transparency");
    const std::string glass = game.folder + "/levels/marsh/pane.tga";
    fixtures::WriteFile(glass, Tga(2, 2, 24, 1, 2, 3));
    W83DTransparencyCache& cache = GetTransparencyCache();
    cache.Clear();
    auto material = [](const char* texture) {
        W8Material m;
        m.SetText(W8MaterialLayout::kTextures, 0, texture);
        return m;
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetMaterialBlendMode(material("pane.tga"), game.store.get(), 15, L"marsh\\"), 0);
        EXPECT_EQ(GetMaterialBlendMode(material("PANE.TGA"), game.store.get(), 15, L"marsh\\"), 0);
    }
    EXPECT_EQ(cache.Decodes(), 1u);

    // The same picture under another name (here the first entry of a list) is the same file content.
    EXPECT_EQ(GetMaterialBlendMode(material("stone.tga"), game.store.get(), 15, L"marsh\\"), 0);
    EXPECT_EQ(GetMaterialBlendMode(material("water.ifl"), game.store.get(), 15, L"marsh\\"), 0);
    EXPECT_EQ(cache.Decodes(), 2u);

    // The file replaced by one with an alpha channel is decoded again and now blends.
    fixtures::WriteFile(glass, Tga(2, 2, 32, 1, 2, 3, 100));
    EXPECT_EQ(GetMaterialBlendMode(material("pane.tga"), game.store.get(), 15, L"marsh\\"), 1);
    EXPECT_EQ(cache.Decodes(), 3u);

    // Bytes that are no picture are not transparent, and are not decoded twice either.
    const std::vector<std::uint8_t> junk = Text("no picture");
    EXPECT_FALSE(cache.IsTransparent(junk, L"junk.tga"));
    EXPECT_FALSE(cache.IsTransparent(junk, L"junk.tga"));
    EXPECT_EQ(cache.Decodes(), 4u);
    EXPECT_NE(FingerprintBytes(Text("ab")), FingerprintBytes(Text("ba")));
    EXPECT_NE(FingerprintBytes(std::vector<std::uint8_t>(40, 0)),
              FingerprintBytes(std::vector<std::uint8_t>(41, 0)));
    cache.Clear();
}
