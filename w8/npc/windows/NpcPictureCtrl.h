#pragma once
// A picture centred on black in a control of fixed size, which reports double clicks in picture pixels
// (the RPC page's equipment and inventory pictures and its portrait, the spell page's realm icons).

#include <wx/bitmap.h>
#include <wx/window.h>

#include <functional>

class CNpcPictureCtrl : public wxWindow {
public:
    CNpcPictureCtrl(wxWindow* parent, int id, const wxSize& size);
    void SetPicture(const wxBitmap& bitmap);
    const wxBitmap& GetPicture() const { return m_bitmap; }
    void OnDoubleClick(std::function<void(int x, int y)> handler) { m_onDoubleClick = std::move(handler); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    // Where the picture's top-left corner lies in the control.
    wxPoint Offset() const;

    wxBitmap m_bitmap;
    std::function<void(int, int)> m_onDoubleClick;
};
