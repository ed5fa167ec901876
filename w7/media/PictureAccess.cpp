/*
 * Turns picture numbers and font bytes into bitmaps. One half renders a run of frames through
 * RenderPicFileFrames, then picks one frame out of it or stacks several; GetRandomPictureFrame
 * supplies a frame number from the W6 or W7 rules. The other half builds strips of 15 square
 * cells, mixing font glyphs with those passed in SymbolPatchGlyphs and pixels held here. Nothing
 * is kept between calls except in the caller's random generator, which advances.
 */
#include "w7/media/PictureAccess.h"

#include "w7/media/EgaFormats.h"
#include "w7/media/VgaFormats.h"

#include "platform/FormatW.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool In(int value, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

std::wstring GetPictureFileName(int picture) {
    return vl::FormatW(L"MON%.2i.PIC", picture);
}

RgbImage GetPictureFileFrameBitmap(const MediaBytes& file, MediaGame game, int frame, int zoom,
                                   Colour background, const Palette& palette) {
    std::vector<RgbImage> frames;
    const int count = RenderPicFileFrames(file, game, frames, zoom, frame, frame + 1, background, palette);
    // For frame -1 the range end is 0, which the renderers read as "to the end", so the first
    // frame rendered would be frame 0; the sign test makes that an empty picture instead.
    if (frame < 0 || frame >= count || frames.empty())
        return {};
    return std::move(frames.front());
}

RgbImage ComposePictureFrames(const MediaBytes& file, MediaGame game, const std::vector<int>& numbers,
                              int zoom, Colour background, const Palette& palette) {
    if (numbers.empty() || !std::is_sorted(numbers.begin(), numbers.end()))
        return {};
    std::vector<RgbImage> frames;
    const int first = numbers.front(), last = numbers.back();
    RenderPicFileFrames(file, game, frames, zoom, first, last + 1, background, palette);
    // Listed frames are found by their distance from the first, so the whole run must be there: 3,
    // 5 and 6 need the four frames 3 to 6. Frame 4 is rendered but not laid on.
    if (frames.size() != std::size_t(last - first + 1))
        return {};
    RgbImage composed = std::move(frames[0]);
    for (std::size_t i = 1; i < numbers.size(); ++i)
        OverlayBitmap(composed, frames[std::size_t(numbers[i] - first)], background);
    return composed;
}

// The W7Gold test must come first because 43 also matches the general one. Ten frames of picture
// 43 become 8 there and 9 in other games.
int GetMonsterPictureFrameCount(int picture, MediaGame game, int frameCount) {
    int dropped = 0;
    if (picture == 43 && game == MediaGame::W7Gold)
        dropped = 2;
    else if (picture == 42 || picture == 43 || picture == 48)
        dropped = 1;
    return std::max(frameCount - dropped, 0);
}

int GetRandomW6PictureFrame(int n, vl::MsvcRand& rand) {
    // Drawn before the choice, so each call advances the generator by one step, even for a picture
    // with a fixed frame.
    const int r = rand.Next();
    switch (n) {
    case 0:
        return 20;
    case 8:
        return 1;
    case 24:
        return 24;
    case 38:
        return 21;
    default:
        break;
    }
    // The form base + r % n gives base to base + n - 1: here frames 2 to 11, with r = 41 giving 3.
    if (In(n, {9, 27}))
        return 2 + r % 10;
    if (In(n, {10, 44}))
        return 3 + r % 7;
    if (In(n, {11, 14, 22, 23, 36, 45, 50}))
        return r % 10;
    if (n == 12)
        return r % 8;
    if (n == 13)
        return r % 13;
    if (In(n, {15, 17, 26, 37, 41, 47, 49, 52}))
        return r % 7;
    if (n == 16)
        return 5 + r % 4;
    if (n == 18)
        return 3 + r % 3;
    if (In(n, {19, 21, 30}))
        return r % 6;
    if (In(n, {20, 55}))
        return r % 4;
    if (In(n, {25, 42, 43}))
        return r % 9;
    if (n == 28)
        return 9 + r % 4;
    if (n == 31)
        return 4 + r % 4;
    if (n == 32)
        return 4 + r % 7;
    if (n == 33)
        return 1 + r % 8;
    if (n == 34)
        return 3 + r % 6;
    if (n == 35)
        return 1 + r % 6;
    if (n == 39)
        return 2 + r % 5;
    if (n == 46)
        return 6 + r % 8;
    if (n == 48)
        return r % 14;
    if (n == 51)
        return r % 5;
    if (n == 53)
        return 10 + r % 6;
    if (n == 54)
        return 1 + r % 7;
    if (n == 56)
        return r % 3;
    if (n == 58)
        return r % 11;
    return 0;
}

int GetRandomW7PictureFrame(int n, const std::function<int()>& countFrames, vl::MsvcRand& rand) {
    const bool counted = In(n, {1, 3, 9, 12, 14, 84}) || (n >= 18 && n <= 35) || (n >= 37 && n <= 41) ||
                         (n >= 44 && n <= 47) || (n >= 49 && n <= 51) || (n >= 65 && n <= 69) ||
                         (n >= 72 && n <= 80);
    const int r = rand.Next();
    if (counted) {
        // A missing callback and a file without frames both end as frame 0, which keeps the modulo
        // from dividing by zero. With 12 frames, r = 41 gives frame 5.
        const int count = countFrames ? countFrames() : 0;
        return count > 0 ? r % count : 0;
    }
    switch (n) {
    case 4:
        return 2;
    case 7:
        return r % 4;
    case 11:
    case 13:
        return 1 + r % 3;
    case 15:
        return r % 2 == 1 ? 0 : 6;
    case 16:
        return r % 7;
    case 36:
        return 2 + r % 2;
    case 42:
        return r % 3;
    case 43:
        return r % 4;
    case 48:
        return r % 2;
    case 64:
        return 4 + r % 3;
    case 71:
        return 2 + r % 6;
    case 81:
        return 3 + r % 4;
    default:
        return 0;
    }
}

int GetRandomPictureFrame(MediaGame game, int picture, const std::function<int()>& countFrames,
                          vl::MsvcRand& rand) {
    return IsW6(game) ? GetRandomW6PictureFrame(picture, rand)
                      : GetRandomW7PictureFrame(picture, countFrames, rand);
}

IndexedImage W7BuiltInSymbol() {
    // BuildW7Symbols shifts the values 64 to 71 to other palette entries; the values up to 14 and
    // the transparent 255 stay.
    static const std::uint8_t kPixels[81] = {
        255, 5,   2,   5,   255, 255, 70, 255, 255, //
        7,   3,   2,   3,   7,   255, 69, 255, 255, //
        5,   14,  4,   14,  5,   70,  69, 71,  255, //
        7,   2,   11,  2,   7,   69,  68, 70,  255, //
        13,  10,  5,   10,  70,  66,  68, 69,  71,  //
        255, 8,   3,   8,   68,  64,  67, 69,  71,  //
        255, 255, 255, 255, 68,  68,  68, 70,  71,  //
        255, 255, 255, 255, 69,  70,  71, 71,  70,  //
        255, 255, 255, 255, 255, 69,  70, 70,  255,
    };
    return IndexedImage(9, 9, std::vector<std::uint8_t>(kPixels, kPixels + 81));
}

RgbImage BuildW6Symbols(const MediaBytes& wfont1, int size, const SymbolPatchGlyphs& patch,
                        const Palette& palette, Colour window) {
    size = std::max(size, 1);
    auto glyph = [&](int index) {
        IndexedImage pixels;
        LoadEgaFontGlyph(wfont1, index, false, pixels);
        return pixels;
    };
    // Works on a copy of the patch glyph, so cells 13 and 14 show one shape with value 6 replaced
    // by 4 and by 5.
    auto recoloured = [&](int to) {
        IndexedImage pixels = patch.w6Glyph5;
        for (auto& p : pixels.Pixels())
            if (p == 6)
                p = std::uint8_t(to);
        return pixels;
    };
    // The position in this list is the cell number, so its length has to match the 15 cells of the
    // strip. Cells 2, 3 and 12 depend on patch 25.
    const std::vector<IndexedImage> symbols = {
        glyph(38),
        glyph(39),
        glyph(patch.patch25Applied ? 46 : 44),
        patch.patch25Applied ? glyph(116) : patch.w6Glyph1,
        glyph(45),
        glyph(42),
        glyph(40),
        glyph(37),
        glyph(44),
        glyph(43),
        glyph(41),
        glyph(41),
        patch.patch25Applied ? glyph(115) : patch.w6Glyph0,
        recoloured(4),
        recoloured(5),
    };
    RgbImage strip(15 * size, size, window);
    const IndexedDrawing all{palette, kW6TransparentIndex, true};
    // The zoom is a whole number: sizes 16 and 20 both give 2, and a size below 8 is raised from 0
    // to 1.
    for (std::size_t i = 0; i < symbols.size(); ++i)
        DrawIndexedPixels(strip, int(i) * size, 0, symbols[i], std::max(size / 8, 1), all);
    return strip;
}

RgbImage BuildW7Symbols(const MediaBytes& vcfont2, int size, int zoom, const SymbolPatchGlyphs& patch,
                        const Palette& palette, Colour window) {
    VgaFontHeader header;
    if (!ReadVgaFontHeader(vcfont2, VgaFontKind::Icons, header))
        return {};
    size = std::max(size, 1);
    zoom = std::max(zoom, 1);
    auto glyph = [&](int index) {
        IndexedImage pixels;
        LoadW7IconFont(vcfont2, index, pixels);
        return pixels;
    };
    // A shift of -42 moves 64..71 to 22..29 and 18 moves them to 82..89, so the results fit a byte
    // and never meet 255.
    auto builtIn = [](int shift) {
        IndexedImage pixels = W7BuiltInSymbol();
        for (auto& p : pixels.Pixels())
            if (p >= 64 && p <= 71)
                p = std::uint8_t(p + shift);
        return pixels;
    };
    RgbImage strip(15 * size, size, window);
    // Half of the space left over, used on both axes: size 32, zoom 1 and width 24 give 4. It
    // turns negative when the icon is wider than the cell, so size 20 gives -2 and the icon starts
    // before its cell.
    const int margin = (size - zoom * header.width) >> 1;
    const IndexedDrawing skipping{palette, kW7TransparentIndex, false};
    // A cell takes the icon of its own number unless named here; without patch 25, cell 7 repeats
    // icon 2.
    for (int i = 0; i < 15; ++i) {
        IndexedImage symbol;
        if (i == 7 && !patch.patch25Applied)
            symbol = glyph(2);
        else if (i == 12 && !patch.patch25Applied)
            symbol = patch.w7Icon0;
        else if (i == 13)
            symbol = builtIn(-42);
        else if (i == 14)
            symbol = builtIn(18);
        else
            symbol = glyph(i);
        DrawIndexedPixels(strip, i * size + margin, margin, symbol, zoom, skipping);
    }
    return strip;
}
