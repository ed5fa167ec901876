#pragma once
// The picture window of the editors: one bitmap at its natural size with its own scroll bars, a cursor
// of the owner's choice and a context menu that saves the picture as a ".bmp" file or copies it. It is
// also the base of the interactive picture views, which override its mouse, paint, size and
// context-menu operations.

#include "ui/ImageViewerLayout.h"

#include <wx/bitmap.h>
#include <wx/scrolbar.h>
#include <wx/window.h>

#include <string>

class CImageViewer : public wxWindow {
public:
    static constexpr int kCmdSaveImage = 32771;
    static constexpr int kCmdCopyImage = 32817;

    CImageViewer(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
    // Takes the place of the dialog's control of that id; null when there is none.
    static CImageViewer* CreateFromPlaceholder(wxWindow* dialog, int id);

    // Set by the owner right after creation.
    unsigned m_uFlags = 0;
    int m_nLineStepX = 0, m_nLineStepY = 0;

    // An invalid bitmap clears the picture. With erase, the next paint first clears the whole area.
    void SetBitmap(const wxBitmap& bitmap, bool erase = true);
    const wxBitmap& GetBitmap() const { return m_bitmap; }
    bool HasPicture() const { return m_bitmap.IsOk() || (m_pictureSize.x > 0 && m_pictureSize.y > 0); }
    wxPoint GetScrollPosition() const { return {m_scrollX, m_scrollY}; }
    void SetScrollPosition(wxPoint position);
    void SetViewCursor(wxStockCursor cursor);
    const ScrollLayout& GetScrollLayout() const { return m_layout; }
    // One scroll request as the bars send it (wxEVT_SCROLL_LINEUP ... THUMBTRACK), for x or y.
    void Scroll(wxOrientation orientation, wxEventType request, int thumb = 0);

    virtual bool SaveImageToFile(const std::wstring& path);
    virtual void CopyImageToClipboard();
    // Runs a command of the picture menu.
    void RunContextCommand(int command);

protected:
    virtual void OnViewSize(int cx, int cy);
    virtual void DrawView(wxDC& dc);
    virtual void OnViewLButtonDown(wxMouseEvent& event) { event.Skip(); }
    virtual void OnViewLButtonUp(wxMouseEvent& event) { event.Skip(); }
    virtual void OnViewRButtonDown(wxMouseEvent& event) { event.Skip(); }
    virtual void OnViewRButtonUp(wxMouseEvent& event) { event.Skip(); }
    virtual void OnViewMouseMove(wxMouseEvent& event) { event.Skip(); }
    virtual void OnViewCaptureChanged() {}
    // Shows the picture menu at a screen point; only while a picture is shown.
    virtual void OnViewContextMenu(wxPoint screenPoint);
    // The path the picture is saved to; empty to save nothing.
    virtual std::wstring AskSavePath();

    void UpdateScrollBars();
    // Views that draw their picture themselves (no bitmap) give its size here; the scroll ranges follow it.
    void SetPictureSize(wxSize size);

private:
    void OnPaint(wxPaintEvent& event);
    void OnScroll(wxScrollEvent& event);

    wxBitmap m_bitmap;
    wxSize m_pictureSize{0, 0};
    bool m_erasePending = false;
    int m_scrollX = 0, m_scrollY = 0;
    ScrollLayout m_layout;
    wxScrollBar* m_vertical = nullptr;
    wxScrollBar* m_horizontal = nullptr;
};

// Writes the bitmap as a ".bmp" file; says "Error saving bitmap!" when that fails.
bool SaveBitmapToFile(const std::wstring& path, const wxBitmap& bitmap);
