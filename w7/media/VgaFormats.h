#pragma once
// The W7 ".vga" files: icon fonts ("vcfont1.vga" to "vcfont3.vga", 8-bit pixels), text fonts
// ("vbfont0.vga" to "vbfont3.vga", 1-bit rows), portraits ("portdata.vga", sized by the header of
// "vcport0.vga"), full screens and the wall and feature sets ("basedata.vga" and the others).
//
// Font file (little-endian):
//   0   u8   glyph width in pixels        1   u8   glyph height in pixels
//   5   u8   glyph count (at most 128: the width table has room for no more)
//   10  u16  glyph size in bytes          12  u16  length up to the end of the glyphs (272 + count * size)
//   16  256 bytes of width table: two bytes a glyph, the second (17 + 2i) glyph i's drawn width
//   272 the glyphs; icon fonts store width * height pixels, text fonts height rows of width bits (leftmost
//       pixel in the top bit, each row on a fresh byte; a set bit is palette index 84). A text font may
//       hold a second copy of all glyphs right after the first (the file is then exactly length + count *
//       size long); writes update both copies.
// Bytes 2-4, 6-9 and 14-15 of the header and the first byte of each table entry are kept as they are.
//
// Wall and feature set file: u16 image count, u16 kept, then per image u16 paragraph, u16 offset, u8 width
// in units of 8 pixels, u8 height in pixels; image i's pixels at paragraph * 16 + offset.
// Screens are raw pixels: 64,000 bytes are 320x200, 256,000 bytes 640x400; other lengths are refused.

#include "media/MediaFiles.h"
#include "w7/media/BitmapHelpers.h"

#include <string>
#include <vector>

inline constexpr std::size_t kVgaFontHeaderSize = 16;
inline constexpr std::size_t kVgaFontGlyphStart = 272;
inline constexpr int kVgaFontMaxGlyphs = 128;
inline constexpr std::uint8_t kVgaFontInk = 84;

struct VgaFontHeader {
    int width = 0;
    int height = 0;
    int count = 0;
    std::size_t glyphSize = 0;
    std::size_t lengthField = 0;
    std::vector<std::uint8_t> widths; // drawn width of each glyph
    // A second copy of all glyphs follows the first.
    bool doubleCopy = false;
};

enum class VgaFontKind { Icons, Text };

// Checks the header, the count and that the glyphs lie inside the file.
bool ReadVgaFontHeader(const MediaBytes& file, VgaFontKind kind, VgaFontHeader& header,
                       std::wstring* error = nullptr);

bool LoadW7IconFont(const MediaBytes& file, int icon, IndexedImage& pixels, std::wstring* error = nullptr);
bool SaveW7IconFont(MediaBytes& file, int icon, const IndexedImage& pixels, std::wstring* error = nullptr);
bool SwapW7Icons(MediaBytes& file, int icon, std::wstring* error = nullptr);
// Puts glyph bytes (one glyph size) at index; a negative index or one past the count appends a glyph.
bool SetVgaFontGlyph(MediaBytes& file, const std::vector<std::uint8_t>& glyph, int index,
                     std::wstring* error = nullptr);
// Pixels are 84 for set bits and 0 for clear ones.
bool LoadVgaFont(const MediaBytes& file, int glyph, IndexedImage& pixels, std::wstring* error = nullptr);
// A pixel of 84 sets its bit; the drawn width goes to the width table.
bool SaveVgaFont(MediaBytes& file, int glyph, const IndexedImage& pixels, int drawnWidth,
                 std::wstring* error = nullptr);
bool SwapVgaFontGlyphs(MediaBytes& file, int glyph, std::wstring* error = nullptr);
// Every icon at the zoom in cells of (zoom * width + 2 * marginX) by (zoom * height + 2 * marginY) on the
// item-icon mask colour, the transparent index skipped. Empty when the header cannot be read.
RgbImage BuildVgaIconStrip(const MediaBytes& file, int marginX, int marginY, int zoom,
                           const Palette& palette);

// Portraits: "portdata.vga" holds width x height pictures, the size and count from "vcport0.vga".
struct VgaPortraitSize {
    int width = 0;
    int height = 0;
    int count = 0;
};
bool GetPortraitCount(const MediaBytes& portraitHeader, std::size_t portraitFileSize, VgaPortraitSize& size,
                      std::wstring* error = nullptr);
bool LoadPortraitFile(const MediaBytes& portraits, const VgaPortraitSize& size, int portrait,
                      IndexedImage& pixels, std::wstring* error = nullptr);
bool SavePortraitFile(MediaBytes& portraits, const VgaPortraitSize& size, int portrait,
                      const IndexedImage& pixels, std::wstring* error = nullptr);
bool SwapPortraits(MediaBytes& portraits, const VgaPortraitSize& size, int portrait,
                   std::wstring* error = nullptr);
// The background that leaves transparent portrait pixels undrawn.
inline constexpr Colour kPortraitNoBackground = MakeColour(3, 4, 5);
// Zoom 4 shades each pixel with its neighbours on the palette ramp; zoom 2 draws 2x2 blocks; else 1 pixel.
void DrawPortraitPixels(RgbImage& target, int x, int y, const IndexedImage& pixels, int zoom,
                        Colour background, const Palette& palette,
                        int transparentIndex = kW7TransparentIndex);
// A canvas of zoom * width by zoom * height (zoom limited to 4) with the portrait drawn on black.
RgbImage GetPortraitBitmap(const IndexedImage& portrait, int zoom, Colour background, const Palette& palette);
// The Windows release keeps portraits as bitmap files: "\RES\BITS\PCA\pc%i.bmp" below zoom 2, else PCB.
std::wstring GetGoldPortraitBitmapName(int portrait, int zoom);
// The Windows release's portrait bitmap below the game folder; false when it is missing or unreadable.
bool LoadGoldPortraitBitmap(const std::wstring& gameFolder, int portrait, int zoom, RgbImage& image);

bool LoadVgaScreenImage(const MediaBytes& file, IndexedImage& pixels, std::wstring* error = nullptr);
bool SaveVgaScreenImage(MediaBytes& file, const IndexedImage& pixels, std::wstring* error = nullptr);

int CountWallSetImages(const MediaBytes& file);
bool LoadWallSetImage(const MediaBytes& file, int image, IndexedImage& pixels, std::wstring* error = nullptr);
bool SaveWallSetImage(MediaBytes& file, int image, const IndexedImage& pixels, std::wstring* error = nullptr);
