#pragma once
// A true-colour picture: what the drawing routines produce in place of a device bitmap. The pixels are
// three bytes (red, green, blue) each, row after row from the top, so the window layer can hand them to
// its image class without converting.

#include "media/Palette.h"
#include "platform/PixelBuffer.h"

#include <cstdint>
#include <vector>

class RgbImage {
public:
    RgbImage() = default;
    // A new picture is black, as a fresh canvas bitmap is.
    RgbImage(int width, int height, Colour fill = Colour{});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    Colour At(int x, int y) const {
        const std::uint8_t* p = &m_rgb[Index(x, y)];
        return Colour{p[0], p[1], p[2]};
    }
    void Set(int x, int y, Colour c) {
        std::uint8_t* p = &m_rgb[Index(x, y)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // Both clip to the picture.
    void SetClipped(int x, int y, Colour c) {
        if (Contains(x, y))
            Set(x, y, c);
    }
    void FillRect(int x, int y, int width, int height, Colour c);
    void Fill(Colour c) { FillRect(0, 0, m_width, m_height, c); }
    // Copies source with its top-left corner at (x, y), clipped to this picture.
    void Blit(const RgbImage& source, int x, int y);
    // Copies the rectangle (sx, sy, width, height) of source to (x, y), clipped to both pictures.
    void BlitRect(const RgbImage& source, int sx, int sy, int width, int height, int x, int y);

    const std::vector<std::uint8_t>& Rgb() const { return m_rgb; }
    // The same pixels in the form the window layer turns into bitmaps, image lists and clipboard pictures.
    vl::PixelBuffer ToPixelBuffer() const {
        vl::PixelBuffer pixels;
        pixels.width = m_width;
        pixels.height = m_height;
        pixels.rgb = m_rgb;
        return pixels;
    }

    bool operator==(const RgbImage&) const = default;

private:
    std::size_t Index(int x, int y) const {
        return (std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 3;
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_rgb;
};
