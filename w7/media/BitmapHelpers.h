#pragma once
// Drawing of 8-bit pixel blocks into true-colour pictures at an integer zoom, and the small pixel-by-pixel
// combinations of pictures the viewers need. Colours come from the game palette; the transparent index
// (8 in W6, 255 in W7) is skipped unless every pixel is asked for.

#include "media/Palette.h"
#include "media/RgbImage.h"
#include "w7/media/IndexedImage.h"

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const PixelRect&) const = default;
};

// How indexed pixels are drawn: the palette, the index to skip and whether to draw it anyway.
struct IndexedDrawing {
    const Palette& palette;
    int transparentIndex = kW7TransparentIndex;
    bool drawAll = false;
    bool Skips(std::uint8_t index) const { return !drawAll && index == transparentIndex; }
};

// Zoom 1 sets one pixel; any other zoom fills the zoom x zoom square of the cell.
void DrawIndexedPixel(RgbImage& target, int x0, int y0, int column, int row, std::uint8_t index, int zoom,
                      const Palette& palette);
void DrawIndexedPixels(RgbImage& target, int x0, int y0, const IndexedImage& pixels, int zoom,
                       const IndexedDrawing& how);
// Half size: the pixel at (2c, 2r) of the block for each output cell.
void DrawIndexedPixelsHalf(RgbImage& target, int x0, int y0, const IndexedImage& pixels,
                           const IndexedDrawing& how);
// Redraws only the cells of the zoomed block (scrolled by dx, dy) that fall in area; returns the rectangle
// drawn, empty when the area lies beyond the block.
PixelRect DrawIndexedPixelsInRect(RgbImage& target, PixelRect area, int dx, int dy,
                                  const IndexedImage& pixels, int zoom, const IndexedDrawing& how);
// Copies source into target with its top-left corner at (x, row), clipped to the target; with clear the
// target is first filled with the transparent index.
void BlitIndexedPixels(IndexedImage& target, const IndexedImage& source, int x, int row, bool clear,
                       std::uint8_t transparentIndex);

// The usual picture of one block: a zoomed canvas filled with the background, the block drawn over it.
RgbImage IndexedToRgb(const IndexedImage& pixels, int zoom, const IndexedDrawing& how, Colour background);

// Writes every source pixel that is not the key colour over the target (within the target's size).
void OverlayBitmap(RgbImage& target, const RgbImage& source, Colour key);
// Blends every pixel with the background: (percent * pixel + (100 - percent) * background) / 100.
RgbImage FadeIcon(const RgbImage& icon, Colour background, int percent);
// For each pixel of the rectangle that is not the key: mode non-zero swaps red and blue, mode zero
// replaces green by red.
void RecolorBitmap(RgbImage& bitmap, int mode, int x, int y, int width, int height, Colour key);
