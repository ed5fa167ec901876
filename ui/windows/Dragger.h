#pragma once
// The size grip in the lower right corner of a resizable dialog: dragging it resizes the dialog.

#include <wx/window.h>

class CDragger : public wxWindow {
public:
    static constexpr int kSize = 13;

    explicit CDragger(wxWindow* dialog);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void EndDrag();

    bool m_dragging = false;
    wxPoint m_startMouse;
    wxSize m_startSize;
};
