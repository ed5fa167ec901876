/*
 * Draws palette-indexed pixel blocks into RGB pictures and does simple per-pixel work on RGB
 * pictures. The zoomed paths, whether a whole block or a scrolled part of it, meet in
 * DrawIndexedPixel, which places one cell; the half-size path samples and writes its pixels
 * itself. Callers of the drawing loops pass an IndexedDrawing, whose Skips decides which indices
 * leave the target untouched. Nothing is kept between calls, so the pictures passed in are the
 * only state.
 */
#include "w7/media/BitmapHelpers.h"

#include <algorithm>

// x0 and y0 are target pixels while column and row count cells, so with x0 = 10, column 3 and zoom
// 4 the square starts at x = 22. The zoom is not checked here: IndexedToRgb raises it to 1 and
// DrawIndexedPixelsInRect refuses less.
void DrawIndexedPixel(RgbImage& target, int x0, int y0, int column, int row, std::uint8_t index, int zoom,
                      const Palette& palette) {
    Colour c = palette.At(index);
    if (zoom == 1)
        target.SetClipped(x0 + column, y0 + row, c);
    else
        target.FillRect(x0 + column * zoom, y0 + row * zoom, zoom, zoom, c);
}

void DrawIndexedPixels(RgbImage& target, int x0, int y0, const IndexedImage& pixels, int zoom,
                       const IndexedDrawing& how) {
    for (int row = 0; row < pixels.Height(); ++row) {
        for (int column = 0; column < pixels.Width(); ++column) {
            std::uint8_t index = pixels.At(column, row);
            if (!how.Skips(index))
                DrawIndexedPixel(target, x0, y0, column, row, index, zoom, how.palette);
        }
    }
}

void DrawIndexedPixelsHalf(RgbImage& target, int x0, int y0, const IndexedImage& pixels,
                           const IndexedDrawing& how) {
    // Integer division drops an odd last column or row: a block 5 wide gives 2 cells, taken from
    // columns 0 and 2.
    int outWidth = pixels.Width() / 2, outHeight = pixels.Height() / 2;
    for (int row = 0; row < outHeight; ++row) {
        for (int column = 0; column < outWidth; ++column) {
            std::uint8_t index = pixels.At(column * 2, row * 2);
            if (!how.Skips(index))
                target.SetClipped(x0 + column, y0 + row, how.palette.At(index));
        }
    }
}

PixelRect DrawIndexedPixelsInRect(RgbImage& target, PixelRect area, int dx, int dy,
                                  const IndexedImage& pixels, int zoom, const IndexedDrawing& how) {
    if (zoom < 1)
        return {};
    // Moves the area from target to block coordinates. With zoom 4, dx = 8 and an area from x = 5
    // to 15, it becomes 13 to 23 and the first column is 3.
    area.left += dx;
    area.right += dx;
    area.top += dy;
    area.bottom += dy;
    int firstColumn = area.left / zoom, firstRow = area.top / zoom;
    // The end is exclusive and lies one cell further than strictly needed: 23 / 4 + 2 = 7 draws
    // columns 3 to 6, though column 5 already holds the last pixel. The clamp keeps At inside the
    // block.
    int endColumn = std::min(area.right / zoom + 2, pixels.Width());
    int endRow = std::min(area.bottom / zoom + 2, pixels.Height());
    if (firstColumn < 0 || firstRow < 0 || firstColumn >= pixels.Width() || firstRow >= pixels.Height())
        return {};
    for (int row = firstRow; row < endRow; ++row) {
        for (int column = firstColumn; column < endColumn; ++column) {
            std::uint8_t index = pixels.At(column, row);
            if (!how.Skips(index))
                DrawIndexedPixel(target, -dx, -dy, column, row, index, zoom, how.palette);
        }
    }
    // Whole cells are reported, so the rectangle can be larger than the area asked for: here x
    // runs from 3 * 4 - 8 = 4 to 7 * 4 - 8 = 20. Cells skipped as transparent count as well.
    return {firstColumn * zoom - dx, firstRow * zoom - dy, endColumn * zoom - dx, endRow * zoom - dy};
}

void BlitIndexedPixels(IndexedImage& target, const IndexedImage& source, int x, int row, bool clear,
                       std::uint8_t transparentIndex) {
    if (clear)
        target.Fill(transparentIndex);
    for (int sy = 0; sy < source.Height(); ++sy) {
        for (int sx = 0; sx < source.Width(); ++sx) {
            // x and row may be negative, as each pixel is tested on its own. Transparent source
            // pixels are copied like the others and replace what the target held.
            if (target.Contains(x + sx, row + sy))
                target.Set(x + sx, row + sy, source.At(sx, sy));
        }
    }
}

RgbImage IndexedToRgb(const IndexedImage& pixels, int zoom, const IndexedDrawing& how, Colour background) {
    // Must come before the canvas is sized, so that canvas and drawing use the same zoom of at
    // least 1.
    zoom = std::max(zoom, 1);
    RgbImage image(pixels.Width() * zoom, pixels.Height() * zoom, background);
    DrawIndexedPixels(image, 0, 0, pixels, zoom, how);
    return image;
}

void OverlayBitmap(RgbImage& target, const RgbImage& source, Colour key) {
    for (int y = 0; y < target.Height(); ++y) {
        for (int x = 0; x < target.Width(); ++x) {
            if (!source.Contains(x, y))
                continue;
            Colour c = source.At(x, y);
            if (!(c == key))
                target.Set(x, y, c);
        }
    }
}

RgbImage FadeIcon(const RgbImage& icon, Colour background, int percent) {
    RgbImage faded(icon.Width(), icon.Height());
    // Integer arithmetic that drops the fraction: 30 percent of 200 over 100 gives (6000 + 7000) /
    // 100 = 130. A percent from 0 to 100 keeps the result between the two values.
    auto blend = [percent](int value, int back) { return (percent * value + (100 - percent) * back) / 100; };
    for (int y = 0; y < icon.Height(); ++y) {
        for (int x = 0; x < icon.Width(); ++x) {
            Colour c = icon.At(x, y);
            faded.Set(
                x, y,
                MakeColour(blend(c.r, background.r), blend(c.g, background.g), blend(c.b, background.b)));
        }
    }
    return faded;
}

void RecolorBitmap(RgbImage& bitmap, int mode, int x, int y, int width, int height, Colour key) {
    // The loop bounds clip the rectangle to the bitmap, so At and Set need no check: x = -3 with
    // width 5 touches columns 0 and 1.
    for (int row = std::max(y, 0); row < std::min(y + height, bitmap.Height()); ++row) {
        for (int column = std::max(x, 0); column < std::min(x + width, bitmap.Width()); ++column) {
            Colour c = bitmap.At(column, row);
            if (c == key)
                continue;
            // A pixel of red 200, green 50, blue 10 becomes 10, 50, 200 with a non-zero mode and
            // 200, 200, 10 with mode zero.
            bitmap.Set(column, row, mode != 0 ? Colour{c.b, c.g, c.r} : Colour{c.r, c.r, c.b});
        }
    }
}
