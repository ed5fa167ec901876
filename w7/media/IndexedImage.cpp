/*
 * Both constructors turn a negative width or height into 0 and size the buffer to match, which the
 * unchecked At and Set rely on.
 */
#include "w7/media/IndexedImage.h"

#include <algorithm>

IndexedImage::IndexedImage(int width, int height, std::uint8_t fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(std::size_t(m_width) * std::size_t(m_height), fill) {}

IndexedImage::IndexedImage(int width, int height, std::vector<std::uint8_t> pixels)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_pixels(std::move(pixels)) {
    // A short buffer is padded with index 0, a long one loses its tail.
    m_pixels.resize(std::size_t(m_width) * std::size_t(m_height), 0);
}

void IndexedImage::Fill(std::uint8_t index) {
    std::fill(m_pixels.begin(), m_pixels.end(), index);
}
