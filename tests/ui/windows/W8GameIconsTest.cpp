// The game's small pictures in windows: what a game reader gives, badges where it gives nothing, the
// recolourings, and the entity-kind list built from them.

#include "ui/windows/W8GameIcons.h"
#include "platform/windows/Bitmaps.h"
#include "ui/windows/SharedImageLists.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <vector>

namespace {

// The three channels differ, so copying or swapping any of them gives a visibly different colour.
constexpr vl::Rgb kPainted{200, 40, 10};

// A reader that paints the icons it knows (files starting with "good") and reports the others missing.
struct FakeGame {
    // Counts the requests that reach the reader, which lets a test tell a fresh read from a reused
    // result.
    int calls = 0;
    FakeGame() {
        // The reader captures this, so the object must stay in place while the reader is set. The
        // destructor takes it out again, also when an assertion ends the test early.
        SetW8GameIconReader(
            [this](const std::vector<W8GameIcon>& icons, int width, int height, vl::Rgb back) {
                ++calls;
                W8GameIconCells cells;
                // A width of zero or less asks for the natural size. It is 12 here, unlike the 16
                // of a badge, so the cell width shows who supplied the cells.
                cells.cellWidth = width > 0 ? width : 12;
                cells.cellHeight = height > 0 ? height : 12;
                // The cells lie side by side in one row, so cell i starts at x = i * cellWidth.
                // With two icons 12 wide, the second begins at x = 12.
                cells.strip = vl::PixelBuffer(cells.cellWidth * int(icons.size()), cells.cellHeight, back);
                for (std::size_t i = 0; i < icons.size(); ++i) {
                    // Searching backwards from position 0 can match at the start alone, so this is
                    // a prefix test.
                    cells.drawn.push_back(icons[i].file.rfind(L"good", 0) == 0);
                    if (cells.drawn.back())
                        cells.strip.Set(int(i) * cells.cellWidth + 1, 1, kPainted);
                }
                return cells;
            });
    }
    ~FakeGame() { SetW8GameIconReader(nullptr); }
};

// Tells a badge by any pixel that is neither the background nor the fake game's colour. The cells
// must therefore have been read with kW8IconMask as their background.
bool HasBadge(const W8GameIconCells& cells, int cell) {
    for (int y = 0; y < cells.cellHeight; ++y)
        for (int x = 0; x < cells.cellWidth; ++x) {
            const vl::Rgb c = cells.strip.Get(cell * cells.cellWidth + x, y);
            if (c != kW8IconMask && c != kPainted)
                return true;
        }
    return false;
}

// Gives kW8IconMask for a transparent pixel, whatever colour is stored under it, so one comparison
// checks both colour and transparency.
vl::Rgb OpaquePixel(const wxBitmap& bitmap, int x, int y) {
    const wxImage image = bitmap.ConvertToImage();
    return image.IsTransparent(x, y) ? kW8IconMask
                                     : vl::Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

} // namespace

TEST(W8GameIcons, MissingPicturesBecomeBadgesAndEachSetIsReadOnce) {
    const std::vector<W8GameIcon> icons = {{L"good.sti", 0, L"A"}, {L"lost.sti", 0, L"B"}};
    // No game: every icon is a badge of the asked size (16 for the natural size).
    W8GameIconCells cells = ReadW8GameIcons(icons, -1, -1, kW8IconMask);
    EXPECT_EQ(cells.cellWidth, 16);
    EXPECT_EQ(cells.drawn, (std::vector<bool>{false, false}));
    EXPECT_TRUE(HasBadge(cells, 0) && HasBadge(cells, 1));

    FakeGame game;
    // The same icons were just asked for at the same size without a reader. The painted pixel
    // below shows that those badges are not kept once a reader is set.
    cells = ReadW8GameIcons(icons, -1, -1, kW8IconMask);
    EXPECT_EQ(cells.cellWidth, 12);
    EXPECT_EQ(cells.strip.Get(1, 1), kPainted);
    EXPECT_FALSE(HasBadge(cells, 0));
    EXPECT_TRUE(HasBadge(cells, 1));
    ReadW8GameIcons(icons, -1, -1, kW8IconMask);
    EXPECT_EQ(game.calls, 1) << "the second window takes the pictures already read";
    // Another size is another set: the request for 15 by 15 goes to the reader again and raises
    // the count to 2.
    ReadW8GameIcons(icons, 15, 15, kW8IconMask);
    EXPECT_EQ(game.calls, 2);

    CImageList list;
    // The missing icon is added too, as its badge. Leaving it out would shift the index of the
    // images after it.
    ASSERT_TRUE(AddW8StiIconsToImageList(list, icons, 18, 18));
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(list.GetImageSize(), wxSize(18, 18));
}

TEST(W8GameIcons, AReaderThatGivesMalformedCellsFallsBackToBadges) {
    SetW8GameIconReader([](const std::vector<W8GameIcon>&, int, int, vl::Rgb) {
        W8GameIconCells cells;
        cells.cellWidth = 16;
        cells.cellHeight = 16;
        // A 3 by 3 strip cannot hold a cell of 16 by 16. The whole answer has to be dropped,
        // including its claim that the icon was drawn; otherwise reading the cell would run past
        // the strip.
        cells.strip = vl::PixelBuffer(3, 3);
        cells.drawn = {true};
        return cells;
    });
    const W8GameIconCells cells = ReadW8GameIcons({{L"good.sti", 0, L"A"}}, 16, 16, kW8IconMask);
    // The reader is global, so it is removed before the checks and does not reach later tests.
    SetW8GameIconReader(nullptr);
    EXPECT_EQ(cells.strip.width, 16);
    EXPECT_EQ(cells.drawn, std::vector<bool>{false});
    EXPECT_TRUE(HasBadge(cells, 0));
}

TEST(W8GameIcons, RecolouringChangesThePictureButNotItsBackground) {
    FakeGame game;
    struct Case {
        W8IconRecolour recolour;
        vl::Rgb expected;
    };
    // From (200, 40, 10), RedIntoGreen copies 200 into green and gives (200, 200, 10), while
    // SwapRedBlue exchanges 200 and 10 and gives (10, 40, 200).
    for (const Case& c :
         {Case{W8IconRecolour::None, kPainted}, Case{W8IconRecolour::RedIntoGreen, {200, 200, 10}},
          Case{W8IconRecolour::SwapRedBlue, {10, 40, 200}}}) {
        const wxBitmap icon = LoadW8StiIcon({L"good.sti", 0, L"A"}, 15, 15, c.recolour);
        ASSERT_EQ(icon.GetWidth(), 15);
        EXPECT_EQ(OpaquePixel(icon, 1, 1), c.expected) << int(c.recolour);
        // The reader painted one pixel, at (1, 1), so (5, 5) is background and must come out
        // transparent after every recolouring.
        EXPECT_EQ(OpaquePixel(icon, 5, 5), kW8IconMask) << "the background stays transparent";
    }
    // A badge is never recoloured.
    const wxBitmap plain = LoadW8StiIcon({L"lost.sti", 0, L"B"}, 15, 15);
    const wxBitmap swapped = LoadW8StiIcon({L"lost.sti", 0, L"B"}, 15, 15, W8IconRecolour::SwapRedBlue);
    EXPECT_EQ(vl::BitmapPixels(plain).rgb, vl::BitmapPixels(swapped).rgb);
}

TEST(W8GameIcons, TheEntityKindListTakesTheGamesPicturesForItsFirstImages) {
    CImageList badges;
    // Built while no reader is set, so this list holds badges and serves as the reference for the
    // second one.
    ASSERT_TRUE(BuildW8ImageList(badges));
    // A game that has only the first picture of the list.
    SetW8GameIconReader([](const std::vector<W8GameIcon>& icons, int width, int height, vl::Rgb back) {
        W8GameIconCells cells{vl::PixelBuffer(width * int(icons.size()), height, back), width, height,
                              std::vector<bool>(icons.size(), false)};
        // The empty check must come first, because icons[0] does not exist in an empty request.
        if (!icons.empty() && icons[0].file == L"icons\\conditions\\possessed.sti") {
            cells.strip.Set(1, 1, kPainted);
            cells.drawn[0] = true;
        }
        return cells;
    });
    CImageList w8;
    // The result is kept and checked after the reader is removed. A failing ASSERT_TRUE returns at
    // once and would leave the reader set for the next test.
    const bool built = BuildW8ImageList(w8);
    SetW8GameIconReader(nullptr);
    ASSERT_TRUE(built);
    EXPECT_EQ(w8.GetImageCount(), kW8ImageCount);
    EXPECT_EQ(OpaquePixel(w8.GetBitmap(0), 1, 1), kPainted);
    EXPECT_EQ(OpaquePixel(w8.GetBitmap(0), 8, 8), kW8IconMask);
    // Every image after the first was reported as missing, so it must match the reference list
    // pixel for pixel and at the same index.
    for (int i = 1; i < kW8ImageCount; ++i)
        EXPECT_EQ(vl::BitmapPixels(w8.GetBitmap(i)).rgb, vl::BitmapPixels(badges.GetBitmap(i)).rgb) << i;
}
