// The message font the data store keeps for the text previews: built from the game's font file, kept as
// plain pixels in the text store, and turned back into the renderer's font.

#include "MediaTestSupport.h"

#include "app/GameData.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "w7/media/TextFontLoader.h"
#include "w7/media/VgaFormats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Writes a demo game and opens it through a registry profile of its own. The key is deleted before
// gamepath is written: the other way round the path would be lost, and without the delete, values
// of an earlier run would remain. Both steps come before Initialize.
std::unique_ptr<CGameData> OpenDemo(const std::string& root, fixtures::DemoGame game) {
    std::string folder = fixtures::WriteDemoGame(root, game);
    auto data = std::make_unique<CGameData>();
    EXPECT_TRUE(data->SetProfileName(L"text-fonts-" + vl::Utf8ToWide(fixtures::DemoGameFolderName(game))));
    vl::Registry& registry = vl::GetRegistry();
    registry.DeleteKey(data->GetRegistryKey());
    registry.WriteString(data->GetRegistryKey(), L"gamepath", std::filesystem::path(folder).wstring());
    EXPECT_TRUE(data->Initialize());
    return data;
}

TEST(TextFontLoader, BuildsTheStoresFontOfBothGames) {
    const std::string folder = fixtures::MakeTempFolder("text_font_loader");
    fixtures::WriteW6DemoMedia(folder);
    W7TextFont w6;
    std::wstring error;
    ASSERT_TRUE(
        BuildTextFont(GameKind::W6, fixtures::ReadFile(folder + "/wfont0.ega"), TestPalette(), w6, &error))
        << Narrow(error);
    // The strip holds the cells side by side in one row: 128 cells of 9 pixels are 1152 wide, and
    // with 10 rows and 3 bytes per pixel that makes 34560 bytes.
    EXPECT_EQ(w6.count, 128);
    EXPECT_EQ(w6.cellWidth, 9);
    EXPECT_EQ(w6.cellHeight, 10);
    EXPECT_EQ(w6.bytesPerGlyph, 8);
    EXPECT_EQ(w6.stripWidth, 9 * 128);
    EXPECT_EQ(w6.rgb.size(), std::size_t(9 * 128 * 10 * 3));

    // The same file is also built straight into the renderer's font. Comparing the two shows that
    // the way through the store's plain pixels loses neither pixels nor widths.
    GameFont direct;
    ASSERT_TRUE(BuildW6GameFont(fixtures::ReadFile(folder + "/wfont0.ega"), TestPalette(), Colour{}, direct));
    GameFont back = GameFontFromTextFont(w6);
    EXPECT_EQ(back.strip, direct.strip) << "the renderer sees the pixels the font file gave";
    EXPECT_EQ(back.widths, direct.widths);
    EXPECT_EQ(back.height, 10);

    for (bool gold : {false, true}) {
        const std::string w7Folder = fixtures::MakeTempFolder(gold ? "text_font_gold" : "text_font_dos");
        fixtures::WriteW7DemoMedia(w7Folder, gold);
        W7TextFont w7;
        const fixtures::Bytes file = fixtures::ReadFile(w7Folder + "/vbfont2.vga");
        ASSERT_TRUE(BuildTextFont(gold ? GameKind::W7Gold : GameKind::W7Dos, file, TestPalette(), w7));
        // The expected values are read from the font file's own header instead of being written
        // here, so the test holds for the DOS and the Gold font alike.
        VgaFontHeader header;
        ASSERT_TRUE(ReadVgaFontHeader(file, VgaFontKind::Text, header));
        EXPECT_EQ(w7.count, header.count);
        EXPECT_EQ(w7.bytesPerGlyph, int(header.glyphSize));
        EXPECT_EQ(w7.widths, header.widths);
    }
}

TEST(TextFontLoader, DamagedFontsAreRefused) {
    W7TextFont font;
    // A mark that a refused build must not overwrite; it would show a font that was filled before
    // the data had been checked.
    font.count = 3;
    std::wstring error;
    EXPECT_FALSE(BuildTextFont(GameKind::W7Dos, fixtures::Bytes{1, 2, 3}, TestPalette(), font, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(font.count, 3) << "a refused build leaves the font as it was";
    EXPECT_FALSE(BuildTextFont(GameKind::W6, fixtures::Bytes{}, TestPalette(), font));
    // W8 is refused for its game kind even though a buffer of 4096 bytes is given.
    EXPECT_FALSE(BuildTextFont(GameKind::W8, fixtures::Bytes(4096, 0), TestPalette(), font));

    font.rgb.resize(5); // does not match the strip's size
    font.stripWidth = 4;
    font.stripHeight = 4;
    // A strip of 4 x 4 pixels needs 48 bytes and there are 5. The conversion has to compare the
    // sizes before it copies, or it would read past the end of rgb.
    EXPECT_TRUE(GameFontFromTextFont(font).strip.Empty());
}

TEST(TextFontLoader, TheStoreReloadsThroughItsService) {
    const std::string root = fixtures::MakeTempFolder("text_font_store");
    for (auto game : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos, fixtures::DemoGame::W7Gold}) {
        auto data = OpenDemo(root, game);
        // The data store has no builder of its own: it calls the function set in its services, so
        // the same call fails before the assignment below and succeeds after it.
        EXPECT_FALSE(data->ReloadTextFonts()) << "no font builder connected";
        data->Services().reloadTextFonts = ReloadGameTextFonts;
        // The state is taken before the reload and compared afterwards, so the check holds whether
        // or not opening the game left the texts marked as changed.
        const bool dirty = data->GetTextStore().IsDirty();
        ASSERT_TRUE(data->ReloadTextFonts()) << fixtures::DemoGameFolderName(game);
        const W7TextFont& font = data->GetTextStore().Font();
        EXPECT_FALSE(font.Empty());
        EXPECT_EQ(font.rgb.size(), std::size_t(font.stripWidth) * std::size_t(font.stripHeight) * 3);
        EXPECT_EQ(data->GetTextStore().IsDirty(), dirty) << "a font leaves the texts alone";

        const char* name = game == fixtures::DemoGame::W6 ? "wfont0.ega" : "vbfont2.vga";
        // The file may go only after the successful reload above. The next reload then fails, and
        // the previews are left with an empty font instead of an outdated one.
        std::filesystem::remove(std::filesystem::path(root) / fixtures::DemoGameFolderName(game) / name);
        EXPECT_FALSE(data->ReloadTextFonts());
        EXPECT_TRUE(data->GetTextStore().Font().Empty()) << "the old font is dropped first";
    }
    // For W8 a reload succeeds with and without the service, although BuildTextFont refuses that
    // game.
    auto w8 = OpenDemo(root, fixtures::DemoGame::W8);
    EXPECT_TRUE(w8->ReloadTextFonts());
    w8->Services().reloadTextFonts = ReloadGameTextFonts;
    EXPECT_TRUE(w8->ReloadTextFonts());
}

} // namespace
