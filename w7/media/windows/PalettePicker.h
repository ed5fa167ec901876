#pragma once
// The palette picker control: the game palette's colours as a grid of cells as large as fit the control.
// A left or right click on a cell sends kWmPicPickColor (index, 0 or 1) to the parent, which decides what
// to do with it; the parent can frame one colour's cell (the colour under the pixel editor's mouse).

#include "media/Palette.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/Placeholder.h"
#include "w7/media/PicEditModel.h"

class CPalettePicker : public CImageViewer {
public:
    CPalettePicker(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
    // Takes the place of the dialog's control of that id; null when there is none.
    static CPalettePicker* CreateFromPlaceholder(wxWindow* dialog, int id);

    void SetPalette(const Palette& palette);
    // Lays the grid out for a control of that size; (0, 0) means the client area. Runs on every resize.
    void Layout(int width, int height);
    // Frames the cell of index; -1 removes the frame.
    void SetHighlight(int index);
    int GetHighlight() const { return m_highlight; }
    // The palette index of the cell at a client point, -1 on no cell.
    int HitTest(int x, int y) const;
    const PaletteGridLayout& GetGrid() const { return m_grid; }
    // The client rectangle of the cell of index (scrolled).
    wxRect CellRect(int index) const;

protected:
    void OnViewSize(int cx, int cy) override;
    void DrawView(wxDC& dc) override;
    void OnViewLButtonDown(wxMouseEvent& event) override { Pick(event, 0); }
    void OnViewRButtonDown(wxMouseEvent& event) override { Pick(event, 1); }
    void OnViewContextMenu(wxPoint) override {}

private:
    void Pick(wxMouseEvent& event, int button);

    Palette m_pal;
    PaletteGridLayout m_grid;
    int m_highlight = -1;
};

// A picture control created in the place of the dialog's control of that id; null when there is none.
template <class Control> Control* CreateOverPlaceholder(wxWindow* dialog, int id) {
    wxWindow* old = dialog ? dialog->FindWindow(id) : nullptr;
    if (!old)
        return nullptr;
    auto* control = new Control(old->GetParent(), wxID_ANY, old->GetPosition(), old->GetSize());
    ReplacePlaceholder(old, control, id);
    return control;
}

// Sends a private message to the nearest ancestor that answers them (the dialog, even when its content
// sits in a scrolling panel).
std::intptr_t SendToOwnerDialog(wxWindow* control, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam);
