#pragma once
// The W6 ".ega" files: fonts and icon sets ("wfont0.ega" with one plane, "wfont1.ega" to "wfont4.ega" with
// four), portraits ("wport1.ega" to "wport3.ega", 3x3 cells each) and full screens ("titlepag.ega" and the
// others, 320x200).
//
// An EGA cell is 8x8 pixels as four planes of eight row bytes, plane 0 first; bit 7 of a row byte is the
// leftmost pixel and pixel value = plane bits 0 + 2 * 1 + 4 * 2 + 8 * 3. A one-plane cell is plane 0 alone.
// Pictures of several cells store them row-major, 32 bytes apart. Screens are linear: each plane is
// width / 8 bytes a row, and plane p starts at p * (width * height / 8 + gap), the gap being 192 bytes for
// the 320x200 screens (planes at 0, 8192, 16384 and 24576).
//
// Every unit is read and written over a whole file image; a unit outside the file is refused.

#include "media/MediaFiles.h"
#include "w7/media/BitmapHelpers.h"

#include <string>

inline constexpr int kEgaScreenWidth = 320;
inline constexpr int kEgaScreenHeight = 200;
inline constexpr std::size_t kEgaScreenGap = 192;
inline constexpr std::size_t kEgaScreenBytes = 32768;
inline constexpr std::size_t kEgaPortraitBytes = 288;

// Cell layout without linear, else the linear layout; false when planes is too short.
bool EgaPlanesToPixels(IndexedImage& pixels, const std::uint8_t* planes, std::size_t size, int width,
                       int height, bool onePlane, std::size_t gap, bool linear);
// The inverse: bit p of each pixel goes to plane p (bit 0 only with onePlane); bits above are dropped.
// planes must hold the layout's bytes and be zeroed.
void PixelsToEgaPlanes(std::uint8_t* planes, int width, int height, bool onePlane, std::size_t gap,
                       const IndexedImage& pixels, bool linear);
std::size_t EgaLayoutSize(int width, int height, bool onePlane, std::size_t gap, bool linear);

inline std::size_t EgaGlyphSize(bool onePlane) {
    return onePlane ? 8 : 32;
}
int CountEgaFontGlyphs(const MediaBytes& file, bool onePlane);
bool LoadEgaFontGlyph(const MediaBytes& file, int glyph, bool onePlane, IndexedImage& pixels,
                      std::wstring* error = nullptr);
bool SaveEgaFontGlyph(MediaBytes& file, int glyph, bool onePlane, const IndexedImage& pixels,
                      std::wstring* error = nullptr);
bool SwapEgaGlyphs(MediaBytes& file, int glyph, bool onePlane, std::wstring* error = nullptr);
// Every glyph at the zoom in cells of (2 * marginX + 8 * zoom) by (8 * zoom + 2 * marginY), side by side on
// the item-icon mask colour, every pixel drawn. Empty when the file holds no glyph.
RgbImage BuildEgaIconStrip(const MediaBytes& file, int marginX, int marginY, int zoom, bool onePlane,
                           const Palette& palette);

// A full count: a file of 300 portraits counts 300.
int CountEgaPortraits(const MediaBytes& file);
bool LoadEgaPortrait(const MediaBytes& file, int portrait, IndexedImage& pixels,
                     std::wstring* error = nullptr);
bool SaveEgaPortrait(MediaBytes& file, int portrait, const IndexedImage& pixels,
                     std::wstring* error = nullptr);
bool SwapEgaPortraits(MediaBytes& file, int portrait, std::wstring* error = nullptr);

bool LoadEgaScreenImage(const MediaBytes& file, IndexedImage& pixels, std::wstring* error = nullptr);
// Rewrites the first 32768 bytes (the gaps become zero); a longer file keeps its tail.
bool SaveEgaScreenImage(MediaBytes& file, const IndexedImage& pixels, std::wstring* error = nullptr);
