/*
 * Shows attack effects as a virtual list: SetRows stores the rows and tells the base class their
 * number, and the draw and measure overrides are then asked for a row at a time.
 */
#include "browsers/windows/EffectListBox.h"

#include "browsers/windows/GameIcons.h"

#include <wx/dc.h>

#include <algorithm>

CEffectListBox::CEffectListBox(wxWindow* parent, int id, const wxSize& size)
    : wxVListBox(parent, id, wxDefaultPosition, size) {}

void CEffectListBox::SetRows(std::vector<EffectRow> rows) {
    m_rows = std::move(rows);
    SetItemCount(m_rows.size());
    Refresh();
}

void CEffectListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    const EffectRow& row = m_rows[n];
    int x = rect.x + 2;
    // With a negative icon or an invalid bitmap, x stays put and the text starts 2 pixels in.
    if (row.icon >= 0) {
        wxBitmap icon = GetGameIconBySize(2, row.icon);
        if (icon.IsOk()) {
            dc.DrawBitmap(icon, x, rect.y + (rect.height - icon.GetHeight()) / 2, true);
            x += icon.GetWidth() + 3;
        }
    }
    dc.DrawText(row.text, x, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

wxCoord CEffectListBox::OnMeasureItem(size_t) const {
    return std::max(14, GetCharHeight() + 2);
}
