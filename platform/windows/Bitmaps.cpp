/*
 * Turns RGB pixel buffers into wxWidgets images and bitmaps and back, and keeps an image list fed
 * from them. The bitmap makers go through MakeImage, whose invalid result for an unusable buffer
 * they pass on as an invalid bitmap. Until CImageList::Create succeeds, the list's other methods
 * here return failure, zero or an invalid bitmap.
 */
#include "platform/windows/Bitmaps.h"

#include <cstring>

namespace vl {

wxImage MakeImage(const PixelBuffer& pixels) {
    // A buffer shorter than three bytes per pixel is refused, since the copy below would read past
    // its end.
    if (pixels.Empty() || pixels.rgb.size() < std::size_t(pixels.width) * std::size_t(pixels.height) * 3)
        return wxImage();
    // Left uncleared, as the copy overwrites every pixel.
    wxImage image(pixels.width, pixels.height, false);
    std::memcpy(image.GetData(), pixels.rgb.data(),
                std::size_t(pixels.width) * std::size_t(pixels.height) * 3);
    return image;
}

wxBitmap MakeBitmap(const PixelBuffer& pixels) {
    wxImage image = MakeImage(pixels);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxBitmap MakeMaskedBitmap(const PixelBuffer& pixels, Rgb mask) {
    wxImage image = MakeImage(pixels);
    if (!image.IsOk())
        return wxBitmap();
    image.SetMaskColour(mask.r, mask.g, mask.b);
    return wxBitmap(image);
}

PixelBuffer BitmapPixels(const wxBitmap& bitmap) {
    if (!bitmap.IsOk())
        return {};
    wxImage image = bitmap.ConvertToImage();
    PixelBuffer pixels(image.GetWidth(), image.GetHeight());
    std::memcpy(pixels.rgb.data(), image.GetData(), pixels.rgb.size());
    return pixels;
}

} // namespace vl

bool CImageList::Create(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    // Calling this again drops the earlier list with its images, so pointers obtained from Get()
    // dangle.
    m_list = std::make_unique<wxImageList>(width, height, true, 1);
    return true;
}

int CImageList::AddStrip(const vl::PixelBuffer& strip, vl::Rgb mask) {
    if (!m_list || strip.Empty())
        return 0;
    wxSize size = GetImageSize();
    if (strip.height < size.y)
        return 0;
    int added = 0;
    // With 16-pixel images a 50-pixel strip gives cells at 0, 16 and 32; the last 2 columns are
    // left.
    for (int x = 0; x + size.x <= strip.width; x += size.x) {
        vl::PixelBuffer cell(size.x, size.y);
        for (int y = 0; y < size.y; ++y)
            for (int i = 0; i < size.x; ++i)
                cell.Set(i, y, strip.Get(x + i, y));
        if (m_list->Add(vl::MakeMaskedBitmap(cell, mask)) >= 0)
            ++added;
    }
    return added;
}

int CImageList::Add(const wxBitmap& bitmap) {
    return m_list ? m_list->Add(bitmap) : -1;
}

int CImageList::GetImageCount() const {
    return m_list ? m_list->GetImageCount() : 0;
}

wxSize CImageList::GetImageSize() const {
    return m_list ? m_list->GetSize() : wxSize(0, 0);
}

wxBitmap CImageList::GetBitmap(int index) const {
    if (!m_list || index < 0 || index >= m_list->GetImageCount())
        return wxBitmap();
    return m_list->GetBitmap(index);
}
