#pragma once
// A picture box: one bitmap or icon centred on a background colour (item and monster pictures, entity
// icons, previews).

#include "ui/ColorValues.h"

#include <wx/bitmap.h>
#include <wx/window.h>

class CImageHolder : public wxWindow {
public:
    CImageHolder(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, bool fitWindow,
                 bool staticEdge);
    // Replaces the dialog's control of that id, hidden; null when there is none.
    static CImageHolder* CreateFromPlaceholder(wxWindow* dialog, int id, bool fitWindow, bool staticEdge);

    // With show, a picture shows the holder and no picture hides it.
    void SetBitmap(const wxBitmap& bitmap, bool show);
    // An icon is drawn at its own size, centred on the background colour (black until one is set).
    void SetIcon(const wxBitmap& icon, bool show);
    void SetBackColor(ColorRef color) { m_back = color; }
    void SetBackColorAndShow(ColorRef color);
    void ClearImage();
    wxSize GetImageSize() const { return m_imageSize; }
    bool HasImage() const { return m_bitmap.IsOk() || m_icon.IsOk(); }
    const wxBitmap& GetIcon() const { return m_icon; }
    // A picture is looked at, not typed into: the Tab key passes it by.
    bool AcceptsFocus() const override { return false; }

private:
    void FitToImage();
    void OnPaint(wxPaintEvent& event);

    wxBitmap m_bitmap, m_icon;
    bool m_backSet = false;
    ColorRef m_back = 0;
    bool m_fit;
    wxSize m_imageSize;
};
