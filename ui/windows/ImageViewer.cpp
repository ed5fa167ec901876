/*
 * Shows a bitmap in a window with its own scroll bars and a context menu to save or copy it. The
 * state is the bitmap, the two scroll offsets and the option flags. New pictures, scrolling and
 * resizing change that state, go through UpdateScrollBars, which settles the offsets and places
 * the bars, and then ask for a repaint, where DrawView copies the visible part. Mouse and size
 * events are passed to the OnView methods, and menu choices end in RunContextCommand.
 */
#include "ui/windows/ImageViewer.h"

#include "app/StringTable.h"
#include "app/windows/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Dialog.h"
#include "resources/StringIds.h"
#include "ui/windows/Placeholder.h"

#include <wx/dcbuffer.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

// An invalid bitmap is reported with the same message as a failed write, and both return false.
bool SaveBitmapToFile(const std::wstring& path, const wxBitmap& bitmap) {
    wxBusyCursor wait;
    wxLogNull quiet; // the failure is reported below, in the program's own words
    if (bitmap.IsOk() && bitmap.SaveFile(wxString(path), wxBITMAP_TYPE_BMP))
        return true;
    vl::ShowMessageBox(LoadResString(kIdsErrorSavingBitmap), vl::kMbIconError);
    return false;
}

CImageViewer::CImageViewer(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_STATIC | wxCLIP_CHILDREN) {
    // Required by the wxAutoBufferedPaintDC in OnPaint, which then has to cover the whole client
    // area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CImageViewer::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        wxSize c = GetClientSize();
        OnViewSize(c.x, c.y);
        // Skipping lets the default size handling run as well.
        e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnViewLButtonDown(e); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { OnViewLButtonUp(e); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { OnViewRButtonDown(e); });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { OnViewRButtonUp(e); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { OnViewMouseMove(e); });
    // wxWidgets expects a window that captures the mouse to handle the loss of that capture.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { OnViewCaptureChanged(); });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
        wxPoint p = e.GetPosition();
        // A menu asked for from the keyboard carries no position, so it opens at the view's top
        // left corner.
        if (p == wxDefaultPosition)
            p = ClientToScreen(wxPoint(0, 0));
        OnViewContextMenu(p);
    });
}

CImageViewer* CImageViewer::CreateFromPlaceholder(wxWindow* dialog, int id) {
    wxWindow* old = dialog ? dialog->FindWindow(id) : nullptr;
    if (!old)
        return nullptr;
    auto* viewer = new CImageViewer(dialog, wxID_ANY, old->GetPosition(), old->GetSize());
    ReplacePlaceholder(old, viewer, id);
    return viewer;
}

// With IVF_STRETCH the bitmap is scaled once, to the client size at this call, and only the scaled
// copy is kept; saving, copying and the scroll range then work on that copy.
void CImageViewer::SetBitmap(const wxBitmap& bitmap, bool erase) {
    m_erasePending = erase;
    m_bitmap = bitmap;
    if (!m_bitmap.IsOk()) {
        Refresh();
        return;
    }
    if (m_uFlags & IVF_STRETCH) {
        wxSize client = GetClientSize();
        // Scale needs a positive width and height, so a view without a client area keeps the
        // bitmap unscaled.
        if (client.x > 0 && client.y > 0)
            m_bitmap = wxBitmap(bitmap.ConvertToImage().Scale(client.x, client.y, wxIMAGE_QUALITY_HIGH));
    }
    if (!(m_uFlags & IVF_KEEPSCROLL))
        m_scrollX = m_scrollY = 0;
    UpdateScrollBars();
    Refresh();
}

void CImageViewer::SetViewCursor(wxStockCursor cursor) {
    SetCursor(wxCursor(cursor));
}

// Creates the bars on first use, fits the window if the flags ask for it, then lays out the bars
// and stores the resulting offsets. Scroll and SetScrollPosition pass their offsets unchecked, so
// any limiting has to come from LayoutScrollBars.
void CImageViewer::UpdateScrollBars() {
    if (!m_vertical) {
        // Ids of their own: a dialog finds its OK and Cancel buttons by ids 1 and 2.
        m_vertical = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        m_horizontal = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
        // Scroll events travel up from the child bars to this window, so one set of bindings
        // serves both, and OnScroll tells them apart by orientation.
        Bind(wxEVT_SCROLL_LINEUP, &CImageViewer::OnScroll, this);
        Bind(wxEVT_SCROLL_LINEDOWN, &CImageViewer::OnScroll, this);
        Bind(wxEVT_SCROLL_PAGEUP, &CImageViewer::OnScroll, this);
        Bind(wxEVT_SCROLL_PAGEDOWN, &CImageViewer::OnScroll, this);
        Bind(wxEVT_SCROLL_THUMBTRACK, &CImageViewer::OnScroll, this);
        Bind(wxEVT_SCROLL_THUMBRELEASE, &CImageViewer::OnScroll, this);
    }
    const int barW = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    const int barH = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    // The size from SetPictureSize counts only while there is no valid bitmap.
    wxSize picture = m_bitmap.IsOk() ? m_bitmap.GetSize() : m_pictureSize;
    if (m_bitmap.IsOk() && (m_uFlags & (IVF_FITWIDTH | IVF_FITHEIGHT))) {
        wxSize border = GetSize() - GetClientSize();
        wxSize size = GetSize();
        // Fitting one direction only leaves room for the bar that scrolls the other: a picture 200
        // wide with 2 pixels of border and a 17-pixel bar gives 219. With both flags no bar room
        // is added.
        if (m_uFlags & IVF_FITWIDTH)
            size.x = picture.x + border.x + ((m_uFlags & IVF_FITHEIGHT) ? 0 : barW);
        if (m_uFlags & IVF_FITHEIGHT)
            size.y = picture.y + border.y + ((m_uFlags & IVF_FITWIDTH) ? 0 : barH);
        SetSize(size);
        SetMinSize(size);
    }
    // Measured only now, because the fitting above may have changed the window's size.
    wxSize client = GetClientSize();
    m_layout = LayoutScrollBars(picture.x, picture.y, client.x, client.y, barW, barH, m_uFlags, m_scrollX,
                                m_scrollY);
    m_scrollX = m_layout.x;
    m_scrollY = m_layout.y;
    const int hBar = m_layout.horizontal ? barH : 0, vBar = m_layout.vertical ? barW : 0;
    // The thumb and page are the visible length and the range is the picture's: a client height of
    // 300 with a 17-pixel horizontal bar showing gives a thumb of 283. The lower limit of 1 keeps
    // the values positive in a tiny view.
    m_vertical->SetScrollbar(m_scrollY, std::max(1, client.y - hBar), std::max(1, picture.y),
                             std::max(1, client.y - hBar));
    // Each bar is shortened by the other's thickness when both show, so they do not overlap in the
    // corner.
    m_vertical->SetSize(client.x - barW, 0, barW, std::max(0, client.y - hBar));
    m_vertical->Show(m_layout.vertical);
    m_horizontal->SetScrollbar(m_scrollX, std::max(1, client.x - vBar), std::max(1, picture.x),
                               std::max(1, client.x - vBar));
    m_horizontal->SetSize(0, client.y - barH, std::max(0, client.x - vBar), barH);
    m_horizontal->Show(m_layout.horizontal);
}

void CImageViewer::SetPictureSize(wxSize size) {
    m_pictureSize = size;
    UpdateScrollBars();
}

void CImageViewer::SetScrollPosition(wxPoint position) {
    m_scrollX = position.x;
    m_scrollY = position.y;
    UpdateScrollBars();
    Refresh();
}

// Line requests move by the step of that direction, page requests by the full client length, and
// thumb requests jump to the given position. From offset 40 in a view 300 high, a page down asks
// for 340, which UpdateScrollBars then settles.
void CImageViewer::Scroll(wxOrientation orientation, wxEventType request, int thumb) {
    const bool vertical = orientation == wxVERTICAL;
    int& offset = vertical ? m_scrollY : m_scrollX;
    const int step = vertical ? m_nLineStepY : m_nLineStepX;
    const int page = vertical ? GetClientSize().y : GetClientSize().x;
    if (request == wxEVT_SCROLL_LINEUP)
        offset -= step;
    else if (request == wxEVT_SCROLL_LINEDOWN)
        offset += step;
    else if (request == wxEVT_SCROLL_PAGEUP)
        offset -= page;
    else if (request == wxEVT_SCROLL_PAGEDOWN)
        offset += page;
    else if (request == wxEVT_SCROLL_THUMBTRACK || request == wxEVT_SCROLL_THUMBRELEASE)
        offset = thumb;
    UpdateScrollBars();
    Refresh();
}

void CImageViewer::OnScroll(wxScrollEvent& event) {
    Scroll(event.GetOrientation() == wxVERTICAL ? wxVERTICAL : wxHORIZONTAL, event.GetEventType(),
           event.GetPosition());
}

void CImageViewer::OnViewSize(int, int) {
    UpdateScrollBars();
    // A new size moves the areas around the picture, so the next paint clears the whole background
    // first.
    m_erasePending = true;
    Refresh();
}

void CImageViewer::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DrawView(dc);
}

void CImageViewer::DrawView(wxDC& dc) {
    wxSize client = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(face));
    if (m_erasePending || !m_bitmap.IsOk()) {
        dc.DrawRectangle(0, 0, client.x, client.y);
        m_erasePending = false;
    }
    if (!m_bitmap.IsOk())
        return;
    wxSize picture = m_bitmap.GetSize();
    // The part to copy is no larger than the view or the picture: a 500 by 100 picture in a 300 by
    // 200 view gives w = 300 and h = 100.
    int w = std::min(picture.x, client.x), h = std::min(picture.y, client.y);
    int x = 0, y = 0;
    if (m_uFlags & IVF_CENTER) {
        if (picture.x < client.x)
            x = (client.x - picture.x) / 2;
        if (picture.y < client.y)
            y = (client.y - picture.y) / 2;
        dc.DrawRectangle(0, 0, client.x, client.y);
    } else {
        // Only the strips beside and below the picture are filled. In the same example the right
        // strip has no width and the lower one is 300 by 100, starting at y = 100.
        dc.DrawRectangle(w, 0, client.x - w, client.y);
        dc.DrawRectangle(0, h, w, client.y - h);
    }
    wxMemoryDC source(m_bitmap);
    // The scroll offsets choose where in the bitmap the copy starts, while x and y place it in the
    // view.
    dc.Blit(x, y, w, h, &source, m_scrollX, m_scrollY);
}

std::wstring CImageViewer::AskSavePath() {
    return BrowseForFileName(this, LoadResString(kIdsSaveImageTitle),
                             LoadResString(kIdsImageViewerBitmapFilter), L"bmp", L"", true, false);
}

void CImageViewer::RunContextCommand(int command) {
    if (!HasPicture())
        return;
    if (command == kCmdSaveImage) {
        std::wstring path = AskSavePath();
        // An empty path means no file was chosen, so nothing is written and no error is shown.
        if (!path.empty())
            SaveImageToFile(path);
    } else if (command == kCmdCopyImage) {
        CopyImageToClipboard();
    }
}

void CImageViewer::OnViewContextMenu(wxPoint screenPoint) {
    if (!HasPicture())
        return;
    wxMenu menu;
    menu.Append(vl::MenuIdFromCommand(kCmdSaveImage), wxString(LoadResString(kIdsSaveImage)));
    menu.Append(vl::MenuIdFromCommand(kCmdCopyImage), wxString(LoadResString(kIdsCopyImage)));
    // The popup call takes client coordinates, hence the conversion. The chosen menu id is mapped
    // back to its command before it is run, and wxID_NONE means the menu was dismissed.
    int command = GetPopupMenuSelectionFromUser(menu, ScreenToClient(screenPoint));
    if (command != wxID_NONE)
        RunContextCommand(vl::CommandFromMenuId(command));
}

bool CImageViewer::SaveImageToFile(const std::wstring& path) {
    if (!m_bitmap.IsOk())
        return false;
    return SaveBitmapToFile(path, m_bitmap);
}

void CImageViewer::CopyImageToClipboard() {
    // The sub-bitmap covers the whole picture, so the clipboard gets a separate bitmap in full,
    // not just the scrolled part in view.
    if (m_bitmap.IsOk())
        vl::SetClipboardBitmap(m_bitmap.GetSubBitmap(wxRect(m_bitmap.GetSize())));
}
