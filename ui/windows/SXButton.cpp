/*
 * A wxButton with its image left of the caption, taken either from a bitmap scaled to a given size
 * or from an image list at the list's own size. Both ways record that size for GetImageSize.
 */
#include "ui/windows/SXButton.h"

#include <wx/imaglist.h>

CSXButton::CSXButton(wxWindow* parent, int id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size)
    : wxButton(parent, id, caption, pos, size) {}

int CSXButton::SetImageTextGap(int pixels) {
    int previous = m_gap;
    m_gap = pixels;
    // The margin is half the gap in whole pixels: 8 gives 4, 7 gives 3.
    SetBitmapMargins(m_gap / 2, 0);
    return previous;
}

int CSXButton::SetImageMargin(int value) {
    int previous = m_margin;
    m_margin = value;
    return previous;
}

bool CSXButton::SetImageBitmap(const wxBitmap& bitmap, int width, int height) {
    if (!bitmap.IsOk() || width <= 0 || height <= 0)
        return false;
    wxBitmap copy(bitmap.ConvertToImage().Scale(width, height, wxIMAGE_QUALITY_HIGH));
    SetBitmap(copy, wxLEFT);
    SetBitmapMargins(m_gap / 2, 0);
    m_imageSize = wxSize(width, height);
    return copy.IsOk();
}

bool CSXButton::SetImageListImage(wxImageList* images, int index) {
    if (!images)
        return true;
    // Refused before the button is touched, so the earlier image stays.
    if (index < 0 || index >= images->GetImageCount())
        return false;
    SetBitmap(images->GetBitmap(index), wxLEFT);
    m_imageSize = images->GetSize();
    return true;
}
