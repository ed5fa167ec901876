#pragma once
// An 8-bit pixel block: width * height palette indexes, row after row from the top. Every picture decoder
// produces one and every encoder and the pixel editor consume one.

#include <cstdint>
#include <vector>

class IndexedImage {
public:
    IndexedImage() = default;
    IndexedImage(int width, int height, std::uint8_t fill = 0);
    IndexedImage(int width, int height, std::vector<std::uint8_t> pixels);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    std::uint8_t At(int x, int y) const {
        return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
    }
    void Set(int x, int y, std::uint8_t index) {
        m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = index;
    }
    void Fill(std::uint8_t index);

    const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }
    std::vector<std::uint8_t>& Pixels() { return m_pixels; }

    bool operator==(const IndexedImage&) const = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};
