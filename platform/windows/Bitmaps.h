#pragma once
// Bitmaps and image lists made from our own pixel buffers.

#include "platform/PixelBuffer.h"

#include <wx/bitmap.h>
#include <wx/imaglist.h>

#include <memory>

namespace vl {

wxImage MakeImage(const PixelBuffer& pixels);
// An empty buffer gives an invalid bitmap.
wxBitmap MakeBitmap(const PixelBuffer& pixels);
// Pixels of the mask colour become transparent.
wxBitmap MakeMaskedBitmap(const PixelBuffer& pixels, Rgb mask);
// The pixels of a bitmap, for tests and for saving.
PixelBuffer BitmapPixels(const wxBitmap& bitmap);

} // namespace vl

// A list of equally sized images, addressed by index.
class CImageList {
public:
    bool Create(int width, int height);
    bool IsCreated() const { return m_list != nullptr; }
    // Cuts a strip into images of the list's width (left to right) and appends them; pixels of the mask
    // colour become transparent. Returns the number of images added; a partial image at the right end is
    // dropped.
    int AddStrip(const vl::PixelBuffer& strip, vl::Rgb mask);
    int Add(const wxBitmap& bitmap);
    int GetImageCount() const;
    wxSize GetImageSize() const;
    wxBitmap GetBitmap(int index) const;
    wxImageList* Get() const { return m_list.get(); }

private:
    std::unique_ptr<wxImageList> m_list;
};
