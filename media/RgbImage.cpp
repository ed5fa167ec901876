/*
 * Fills and copies pixel rectangles, clipping each one so that Index, which checks nothing, only
 * sees coordinates inside the pictures. The constructor and Fill go through FillRect, and Blit is
 * BlitRect over the whole source.
 */
#include "media/RgbImage.h"

#include <algorithm>

RgbImage::RgbImage(int width, int height, Colour fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_rgb(std::size_t(m_width) * std::size_t(m_height) * 3) {
    Fill(fill);
}

void RgbImage::FillRect(int x, int y, int width, int height, Colour c) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, m_width), y1 = std::min(y + height, m_height);
    // Nothing may be indexed before this test: a picture 0 wide and 5 high has no bytes to point
    // at. In one 10 wide, x = -2 with width 5 leaves columns 0 to 2.
    if (x1 <= x0 || y1 <= y0)
        return;
    // Fill the first row, then copy it to the others.
    std::uint8_t* first = &m_rgb[Index(x0, y0)];
    for (int col = x0; col < x1; ++col) {
        std::uint8_t* p = first + 3 * std::size_t(col - x0);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    const std::size_t rowBytes = 3 * std::size_t(x1 - x0);
    for (int row = y0 + 1; row < y1; ++row)
        std::copy_n(first, rowBytes, &m_rgb[Index(x0, row)]);
}

void RgbImage::Blit(const RgbImage& source, int x, int y) {
    BlitRect(source, 0, 0, source.Width(), source.Height(), x, y);
}

void RgbImage::BlitRect(const RgbImage& source, int sx, int sy, int width, int height, int x, int y) {
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            if (source.Contains(sx + col, sy + row) && Contains(x + col, y + row))
                Set(x + col, y + row, source.At(sx + col, sy + row));
        }
    }
}
