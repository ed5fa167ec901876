#pragma once
// A push button that shows an image beside or instead of its caption.

#include <wx/button.h>

class wxImageList;

class CSXButton : public wxButton {
public:
    CSXButton(wxWindow* parent, int id, const wxString& caption = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Returns the previous value.
    int SetImageTextGap(int pixels);
    int SetImageMargin(int value);
    // Takes a copy of the bitmap scaled to width x height; false when there is nothing to show.
    bool SetImageBitmap(const wxBitmap& bitmap, int width, int height);
    // A null list changes nothing.
    bool SetImageListImage(wxImageList* images, int index);
    wxSize GetImageSize() const { return m_imageSize; }

private:
    int m_gap = 8;
    int m_margin = 8;
    wxSize m_imageSize;
};
