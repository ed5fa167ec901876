#pragma once
// The pixel editor control: one frame of palette-indexed pixels magnified by an integer zoom, painted with
// two colours (one per mouse button) by pencil strokes or flood fills, with colour replacement, clipboard
// copy and paste and an undo history. The rules live in PicEditModel; this window maps the mouse onto
// pixels, draws the cells in their palette colours and tells its parent what happened through three
// private messages:
//   kWmPicCursor (x, y)        the mouse moved over pixel (x, y)
//   kWmPicPickColor (index, b) Ctrl + click picked index for button b (0 left, 1 right)
//   kWmPicUndoState (bits, 0)  bit 0: a step can be undone, bit 1: one can be redone
// The parent owns the pixels and decides which colours the buttons paint with.

#include "media/Palette.h"
#include "ui/windows/ImageViewer.h"
#include "w7/media/PicEditModel.h"

#include <map>

class CPicEditor : public CImageViewer {
public:
    static constexpr unsigned kWmPicCursor = 0x800D;
    static constexpr unsigned kWmPicPickColor = 0x800E;
    static constexpr unsigned kWmPicUndoState = 0x800F;
    // A bitmap larger than this in either direction is not pasted.
    static constexpr int kMaxPasteSide = 4096;

    CPicEditor(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
    // Takes the place of the dialog's control of that id; null when there is none.
    static CPicEditor* CreateFromPlaceholder(wxWindow* dialog, int id);

    // The colours cells are drawn in and matched against on paste; the transparent index is drawn too.
    void SetPalette(const Palette& palette);
    // The frame to edit (owned by the caller, changed in place); null shows nothing. Call SetZoom after.
    void SetPixels(IndexedImage* pixels);
    IndexedImage* GetPixels() const { return m_model.Pixels(); }
    void SetZoom(int zoom);
    int GetZoom() const { return m_zoom; }
    // 1 pencil, 2 fill; each has its own cursor.
    void SetTool(int tool);
    void SetLeftColor(std::uint8_t index) { m_model.SetColor(PicButton::Left, index); }
    void SetRightColor(std::uint8_t index) { m_model.SetColor(PicButton::Right, index); }
    // The index at (x, y); PicEditModel::kOutside outside the picture.
    int GetPixel(int x, int y) const { return m_model.GetPixel(x, y); }
    wxPoint GetCursorPixel() const { return m_ptCursor; }

    void Undo();
    void Redo();
    // Every pixel of the left colour becomes the right colour, as one step.
    void ReplaceColor();
    void PasteFromClipboard();
    // Pastes a picture as the clipboard's bitmap would be pasted (its colours matched to the palette).
    void PasteBitmap(const wxBitmap& bitmap);
    void ResetUndo() { m_model.ResetUndo(); }
    void CopyImageToClipboard() override;
    // The whole picture at zoom 1, every pixel in its palette colour.
    wxBitmap RenderFrame() const;

    const PicEditModel& Model() const { return m_model; }

protected:
    void DrawView(wxDC& dc) override;
    void OnViewLButtonDown(wxMouseEvent& event) override { Press(PicButton::Left, event); }
    void OnViewLButtonUp(wxMouseEvent& event) override;
    void OnViewRButtonDown(wxMouseEvent& event) override { Press(PicButton::Right, event); }
    void OnViewRButtonUp(wxMouseEvent& event) override { OnViewLButtonUp(event); }
    void OnViewMouseMove(wxMouseEvent& event) override;
    void OnViewCaptureChanged() override;
    // No picture menu on the pixel editor.
    void OnViewContextMenu(wxPoint) override {}

private:
    void Press(PicButton button, wxMouseEvent& event);
    wxPoint PixelAt(wxPoint client) const;
    void InvalidateCell(int x, int y);
    void Notify(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    int MatchColour(Colour colour);

    PicEditModel m_model;
    Palette m_pal;
    int m_zoom = 1;
    wxPoint m_ptCursor{-1, -1};
    // Screen colours met by pastes and their palette indexes, kept for the life of the control.
    std::map<std::uint32_t, int> m_colourCache;
};
