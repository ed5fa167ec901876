#include "w7/media/IndexedImage.h"

#include <algorithm>

IndexedImage::IndexedImage(int width, int height, std::uint8_t fill)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)),
      mPixels(std::size_t(mWidth) * std::size_t(mHeight), fill) {}

IndexedImage::IndexedImage(int width, int height, std::vector<std::uint8_t> pixels)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)), mPixels(std::move(pixels)) {
    mPixels.resize(std::size_t(mWidth) * std::size_t(mHeight), 0);
}

void IndexedImage::Fill(std::uint8_t index) {
    std::fill(mPixels.begin(), mPixels.end(), index);
}
