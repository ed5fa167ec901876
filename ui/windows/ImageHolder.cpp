#include "ui/windows/ImageHolder.h"

#include "ui/windows/Placeholder.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {
wxColour ToColour(ColorRef c) {
    return wxColour(ColorRed(c), ColorGreen(c), ColorBlue(c));
}
// Halving toward minus infinity, so a picture larger than the box is centred at a negative offset.
int HalfFloor(int v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}
} // namespace

CImageHolder::CImageHolder(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, bool fitWindow,
                           bool staticEdge)
    : wxWindow(parent, id, pos, size, staticEdge ? wxBORDER_STATIC : wxBORDER_NONE), mFit(fitWindow) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CImageHolder::OnPaint, this);
}

CImageHolder* CImageHolder::CreateFromPlaceholder(wxWindow* dialog, int id, bool fitWindow, bool staticEdge) {
    wxWindow* old = dialog ? dialog->FindWindow(id) : nullptr;
    if (!old)
        return nullptr;
    auto* holder =
        new CImageHolder(dialog, wxID_ANY, old->GetPosition(), old->GetSize(), fitWindow, staticEdge);
    ReplacePlaceholder(old, holder, id);
    holder->Hide();
    return holder;
}

void CImageHolder::ClearImage() {
    mBitmap = wxBitmap();
    mIcon = wxBitmap();
}

void CImageHolder::SetBitmap(const wxBitmap& bitmap, bool show) {
    ClearImage();
    mBitmap = bitmap;
    if (show)
        Show(bitmap.IsOk());
    if (bitmap.IsOk())
        mImageSize = bitmap.GetSize();
    FitToImage();
    Refresh();
    Update();
}

void CImageHolder::SetIcon(const wxBitmap& icon, bool show) {
    ClearImage();
    mIcon = icon;
    if (show)
        Show(icon.IsOk());
    if (icon.IsOk())
        mImageSize = icon.GetSize();
    FitToImage();
    Refresh();
    Update();
}

void CImageHolder::SetBackColorAndShow(ColorRef color) {
    mBack = color;
    mBackSet = true;
    Show();
    Refresh();
    Update();
}

void CImageHolder::FitToImage() {
    if (!mFit || mImageSize == wxSize())
        return;
    wxSize border = GetSize() - GetClientSize();
    SetSize(mImageSize + border);
}

void CImageHolder::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    wxSize client = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (!mBitmap.IsOk() && !mIcon.IsOk()) {
        dc.SetBrush(wxBrush(mBackSet ? ToColour(mBack) : face));
        dc.DrawRectangle(0, 0, client.x, client.y);
        return;
    }
    dc.SetBrush(wxBrush(ToColour(mBack)));
    dc.DrawRectangle(0, 0, client.x, client.y);
    const wxBitmap& picture = mBitmap.IsOk() ? mBitmap : mIcon;
    int x = 0, y = 0;
    if (mBitmap.IsOk()) {
        // A smaller bitmap is centred; a larger one is clipped at its right and bottom.
        if (mImageSize.x < client.x)
            x = (client.x - mImageSize.x) / 2;
        if (mImageSize.y < client.y)
            y = (client.y - mImageSize.y) / 2;
    } else if (mImageSize != client) {
        x = HalfFloor(client.x - mImageSize.x);
        y = HalfFloor(client.y - mImageSize.y);
    }
    dc.DrawBitmap(picture, x, y, true);
}
