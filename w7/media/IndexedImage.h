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

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    bool Empty() const { return mWidth == 0 || mHeight == 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }

    std::uint8_t At(int x, int y) const {
        return mPixels[std::size_t(y) * std::size_t(mWidth) + std::size_t(x)];
    }
    void Set(int x, int y, std::uint8_t index) {
        mPixels[std::size_t(y) * std::size_t(mWidth) + std::size_t(x)] = index;
    }
    void Fill(std::uint8_t index);

    const std::vector<std::uint8_t>& Pixels() const { return mPixels; }
    std::vector<std::uint8_t>& Pixels() { return mPixels; }

    bool operator==(const IndexedImage&) const = default;

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint8_t> mPixels;
};
