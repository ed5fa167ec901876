/*
 * Turns mouse and clipboard input into calls on the edit model and paints the model's frame back
 * into the view. A press or move goes through PixelAt to a picture cell and on to the model, whose
 * cell callback comes back as a repaint of that cell alone. Undo state, picked colours and the
 * cursor's cell go to the owner dialog through Notify. Zoom links the two coordinate systems:
 * PixelAt divides by it, while InvalidateCell and DrawView multiply by it, so all three must treat
 * the scroll position alike.
 */
#include "w7/media/windows/PicEditor.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Clipboard.h"
#include "resources/StringIds.h"
#include "w7/media/BitmapHelpers.h"
#include "w7/media/windows/PalettePicker.h"
#include "w7/media/windows/PicCursors.h"
#include "w7/media/windows/W7PictureSource.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/utils.h>

CPicEditor::CPicEditor(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : CImageViewer(parent, id, pos, size) {
    // Both callbacks hold this, which stays valid because the model is a member of the window it
    // calls back.
    m_model.SetCellChanged([this](int x, int y) { InvalidateCell(x, y); });
    m_model.SetUndoStateChanged([this](unsigned state) { Notify(kWmPicUndoState, state, 0); });
    SetCursor(GetPencilCursor());
}

CPicEditor* CPicEditor::CreateFromPlaceholder(wxWindow* dialog, int id) {
    return CreateOverPlaceholder<CPicEditor>(dialog, id);
}

void CPicEditor::SetPalette(const Palette& palette) {
    m_pal = palette;
    // Cached indexes point into the old palette and would paste wrong colours under the new one.
    m_colourCache.clear();
    Refresh();
}

void CPicEditor::SetPixels(IndexedImage* pixels) {
    // Only the pointer changes hands here; the picture size is computed in SetZoom and stays that
    // of the former frame until then.
    m_model.SetPixels(pixels);
}

void CPicEditor::SetZoom(int zoom) {
    // PixelAt divides by the zoom, so it must not fall below 1.
    m_zoom = std::max(zoom, 1);
    // One scroll line is one cell, in both directions.
    m_nLineStepX = m_nLineStepY = m_zoom;
    const IndexedImage* pixels = m_model.Pixels();
    SetPictureSize(pixels ? wxSize(pixels->Width() * m_zoom, pixels->Height() * m_zoom) : wxSize(0, 0));
    Refresh();
}

void CPicEditor::SetTool(int tool) {
    // A value other than fill selects the pencil, here and for the cursor below, so the two cannot
    // disagree.
    m_model.SetTool(tool == int(PicTool::Fill) ? PicTool::Fill : PicTool::Pencil);
    SetCursor(tool == int(PicTool::Fill) ? GetBucketCursor() : GetPencilCursor());
}

void CPicEditor::Notify(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    SendToOwnerDialog(this, message, wParam, lParam);
}

wxPoint CPicEditor::PixelAt(wxPoint client) const {
    // At zoom 8 and scroll 16, client x 5 is picture offset 21 and so cell 2.
    const wxPoint scroll = GetScrollPosition();
    // Left of or above the picture maps to -1, not to pixel 0 of a rounded-up division.
    auto cell = [this](int offset) { return offset < 0 ? -1 : offset / m_zoom; };
    return {cell(client.x + scroll.x), cell(client.y + scroll.y)};
}

void CPicEditor::InvalidateCell(int x, int y) {
    const wxPoint scroll = GetScrollPosition();
    // The reverse of PixelAt: at zoom 8 and scroll 16, cell 2 starts at client x 0. The background
    // is not erased, since DrawView covers the whole update box itself.
    RefreshRect(wxRect(x * m_zoom - scroll.x, y * m_zoom - scroll.y, m_zoom, m_zoom), false);
}

void CPicEditor::Press(PicButton button, wxMouseEvent& event) {
    m_ptCursor = PixelAt(event.GetPosition());
    const PicEditModel::PressResult result = [&] {
        // With Ctrl held the press picks a colour instead of filling, so the wait cursor is left
        // out.
        if (m_model.Tool() == PicTool::Fill && !event.ControlDown()) {
            wxBusyCursor wait;
            return m_model.Press(button, m_ptCursor.x, m_ptCursor.y, false);
        }
        return m_model.Press(button, m_ptCursor.x, m_ptCursor.y, event.ControlDown());
    }();
    if (result.picked >= 0)
        Notify(kWmPicPickColor, std::uintptr_t(result.picked), button == PicButton::Left ? 0 : 1);
    // Capture keeps moves and the button's release coming when a stroke leaves the window. A
    // second button pressed meanwhile finds the capture already held and does not take it again.
    if (result.capture && !HasCapture())
        CaptureMouse();
}

void CPicEditor::OnViewLButtonUp(wxMouseEvent&) {
    // Release comes first so that the model ends its stroke even when the capture is already gone;
    // wxWidgets does not allow ReleaseMouse without it.
    if (m_model.Release() && HasCapture())
        ReleaseMouse();
}

void CPicEditor::OnViewMouseMove(wxMouseEvent& event) {
    event.Skip();
    // Stored before the message goes out, so a parent that asks GetCursorPixel while handling it
    // gets the new cell.
    m_ptCursor = PixelAt(event.GetPosition());
    // A coordinate of -1 travels in the unsigned parameter and comes back as -1 when cast to a
    // signed type.
    Notify(kWmPicCursor, std::uintptr_t(std::intptr_t(m_ptCursor.x)), m_ptCursor.y);
    m_model.Move(m_ptCursor.x, m_ptCursor.y);
}

void CPicEditor::OnViewCaptureChanged() {
    m_model.CaptureLost();
}

void CPicEditor::Undo() {
    wxBusyCursor wait;
    m_model.Undo();
}

void CPicEditor::Redo() {
    wxBusyCursor wait;
    m_model.Redo();
}

void CPicEditor::ReplaceColor() {
    wxBusyCursor wait;
    m_model.ReplaceColor(m_model.Color(PicButton::Left), m_model.Color(PicButton::Right));
}

int CPicEditor::MatchColour(Colour colour) {
    // Red takes the lowest byte: red 1, green 2, blue 3 give 0x030201. Distinct colours therefore
    // never share a key.
    const std::uint32_t key =
        std::uint32_t(colour.r) | std::uint32_t(colour.g) << 8 | std::uint32_t(colour.b) << 16;
    auto found = m_colourCache.find(key);
    // The palette is searched once for each distinct colour, which matters for a paste of up to
    // 4096 x 4096 pixels.
    if (found == m_colourCache.end())
        found = m_colourCache.emplace(key, m_pal.FindNearestIndex(colour)).first;
    return found->second;
}

void CPicEditor::PasteFromClipboard() {
    const IndexedImage* pixels = m_model.Pixels();
    if (!pixels || pixels->Empty())
        return;
    // Declared outside the block so that it outlives the lock: the clipboard is closed again
    // before the colours are matched.
    wxBitmap bitmap;
    {
        wxClipboardLocker lock;
        if (!lock)
            return;
        if (!wxTheClipboard->IsSupported(wxDF_BITMAP)) {
            vl::ShowMessageBox(LoadResString(kIdsNoBitmap), vl::kMbOk);
            return;
        }
        wxBitmapDataObject data;
        if (!wxTheClipboard->GetData(data) || !data.GetBitmap().IsOk()) {
            vl::ShowMessageBox(LoadResString(kIdsInvalidBitmap), vl::kMbIconError);
            return;
        }
        bitmap = data.GetBitmap();
    }
    PasteBitmap(bitmap);
}

void CPicEditor::PasteBitmap(const wxBitmap& bitmap) {
    const IndexedImage* pixels = m_model.Pixels();
    if (!pixels || pixels->Empty() || !bitmap.IsOk())
        return;
    // Checked before the conversion, so an oversized bitmap costs no image memory. A side of
    // exactly 4096 still passes.
    if (bitmap.GetWidth() > kMaxPasteSide || bitmap.GetHeight() > kMaxPasteSide) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsBitmapTooLarge), bitmap.GetWidth(),
                                       bitmap.GetHeight(), kMaxPasteSide, kMaxPasteSide),
                           vl::kMbIconError);
        return;
    }
    wxBusyCursor wait;
    const wxImage image = bitmap.ConvertToImage();
    IndexedImage block(image.GetWidth(), image.GetHeight());
    const unsigned char* rgb = image.GetData();
    for (int y = 0; y < block.Height(); ++y)
        for (int x = 0; x < block.Width(); ++x) {
            // wxImage keeps three bytes per pixel with no padding between rows: in an image 10
            // wide, pixel (2, 1) starts at byte (10 + 2) * 3 = 36.
            const unsigned char* p = rgb + (std::size_t(y) * std::size_t(block.Width()) + std::size_t(x)) * 3;
            block.Set(x, y, std::uint8_t(MatchColour(MakeColour(p[0], p[1], p[2]))));
        }
    m_model.PasteBlock(block);
    Refresh();
}

wxBitmap CPicEditor::RenderFrame() const {
    const IndexedImage* pixels = m_model.Pixels();
    if (!pixels || pixels->Empty())
        return wxBitmap();
    const IndexedDrawing how{m_pal, kW7TransparentIndex, true};
    return RgbImageToBitmap(IndexedToRgb(*pixels, 1, how, Colour{}));
}

void CPicEditor::CopyImageToClipboard() {
    const wxBitmap bitmap = RenderFrame();
    // With no frame to render, the clipboard keeps what it held.
    if (bitmap.IsOk())
        vl::SetClipboardBitmap(bitmap);
}

void CPicEditor::DrawView(wxDC& dc) {
    const wxSize client = GetClientSize();
    // The canvas covers just the box that needs painting, and its (0, 0) is the box's corner. An
    // empty update region means the whole client area.
    wxRect box = GetUpdateRegion().GetBox();
    if (box.IsEmpty())
        box = wxRect(client);
    box.Intersect(wxRect(client));
    if (box.IsEmpty())
        return;
    const Colour face = ButtonFaceColour();
    RgbImage canvas(box.width, box.height, face);
    const IndexedImage* pixels = m_model.Pixels();
    if (pixels && !pixels->Empty()) {
        const wxPoint scroll = GetScrollPosition();
        const IndexedDrawing how{m_pal, kW7TransparentIndex, true};
        // Cells are drawn only where the update asks for them; the rest of the box stays button face.
        const PixelRect drawn =
            DrawIndexedPixelsInRect(canvas, PixelRect{0, 0, box.width, box.height}, scroll.x + box.x,
                                    scroll.y + box.y, *pixels, m_zoom, how);
        // Cells reach past the picture's last column and row only up to its edge.
        const int right = pixels->Width() * m_zoom - scroll.x - box.x;
        // Like right, this is the picture's edge in canvas coordinates. A picture 10 pixels high
        // at zoom 8, scrolled by 16, ends at 80 - 16 - 10 = 54 in a box that starts at 10.
        const int bottom = pixels->Height() * m_zoom - scroll.y - box.y;
        if (!drawn.IsEmpty()) {
            canvas.FillRect(right, 0, box.width - right, box.height, face);
            canvas.FillRect(0, bottom, box.width, box.height - bottom, face);
        }
    }
    dc.DrawBitmap(RgbImageToBitmap(canvas), box.x, box.y);
}
