/*
 * Draws the program's small icons in code, so no picture files are needed. DrawIcon supplies a
 * magenta canvas, lets a callback paint on it and makes the remaining magenta transparent.
 * MakeShellIcon paints with DrawIconShape at a fixed 16 pixels, while MakeProgramIcons scales one
 * shape to three sizes.
 */
#include "main_windows/windows/ShellIcons.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

const wxColour kInk(40, 44, 60);
const wxColour kPaper(250, 248, 236);
const wxColour kBlue(52, 101, 164);
const wxColour kGreen(78, 154, 6);
const wxColour kRed(204, 0, 0);
const wxColour kGold(220, 170, 40);
const wxColour kGrey(136, 138, 133);

// Draws on a magenta canvas that becomes transparent afterwards.
template <class Draw> wxBitmap DrawIcon(int size, Draw draw) {
    wxBitmap bitmap(size, size, 24);
    {
        // The block makes the DC let go of the bitmap before it is converted.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        draw(dc);
    }
    wxImage image = bitmap.ConvertToImage();
    // Only pixels of exactly this colour turn transparent, so a shape must not use magenta except
    // to cut a hole.
    image.SetMaskColour(255, 0, 255);
    return wxBitmap(image);
}

// The size includes the ink border: x 2 with width 10 covers columns 2 to 11.
void Box(wxDC& dc, const wxColour& fill, int x, int y, int w, int h) {
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(x, y, w, h);
}

// wxWidgets leaves out the end point, so a thin line from x 4 to 9 colours columns 4 to 8.
void Line(wxDC& dc, const wxColour& colour, int width, int x1, int y1, int x2, int y2) {
    dc.SetPen(wxPen(colour, width));
    dc.DrawLine(x1, y1, x2, y2);
}

// All coordinates are pixels of a 16 x 16 canvas and are not scaled, so another size needs other
// numbers.
void DrawIconShape(wxDC& dc, ShellIcon icon) {
    switch (icon) {
    case ShellIcon::Editor:
        Box(dc, kPaper, 2, 1, 10, 14);
        for (int y = 4; y <= 10; y += 3)
            Line(dc, kGrey, 1, 4, y, 9, y);
        Line(dc, kGold, 3, 8, 13, 14, 5);
        Line(dc, kInk, 1, 7, 14, 8, 13);
        break;
    case ShellIcon::List:
        Box(dc, kPaper, 1, 1, 14, 14);
        // Gives rows at y 4, 8 and 12, each with a 2 x 2 bullet starting one pixel higher.
        for (int y = 4; y <= 12; y += 4) {
            dc.SetBrush(wxBrush(kBlue));
            dc.SetPen(wxPen(kBlue));
            dc.DrawRectangle(3, y - 1, 2, 2);
            Line(dc, kInk, 1, 6, y, 13, y);
        }
        break;
    case ShellIcon::Picture: {
        Box(dc, wxColour(170, 210, 240), 1, 2, 14, 12);
        dc.SetPen(wxPen(kGreen));
        dc.SetBrush(wxBrush(kGreen));
        wxPoint hill[] = {{2, 13}, {6, 7}, {9, 10}, {11, 8}, {14, 13}};
        dc.DrawPolygon(5, hill);
        dc.SetBrush(wxBrush(kGold));
        dc.SetPen(wxPen(kGold));
        dc.DrawCircle(11, 5, 2);
        break;
    }
    case ShellIcon::Tool:
        Line(dc, kGrey, 3, 3, 13, 10, 6);
        dc.SetPen(wxPen(kInk));
        dc.SetBrush(wxBrush(kGrey));
        dc.DrawCircle(11, 5, 4);
        // Painting in the mask colour cuts the upper right corner out of the circle, which leaves
        // the open jaw of a wrench. It has to follow the circle.
        dc.SetBrush(wxBrush(wxColour(255, 0, 255)));
        dc.SetPen(wxPen(wxColour(255, 0, 255)));
        dc.DrawRectangle(11, 1, 4, 4);
        break;
    case ShellIcon::Gear:
        dc.SetPen(wxPen(kInk));
        dc.SetBrush(wxBrush(kGrey));
        // The four teeth lie at the top, bottom, left and right. They come before the circle,
        // which covers their inner ends.
        for (int i = 0; i < 4; ++i) {
            const int x[] = {7, 7, 1, 12};
            const int y[] = {1, 12, 7, 7};
            dc.DrawRectangle(x[i], y[i], 3, 3);
        }
        dc.DrawCircle(8, 8, 5);
        dc.SetBrush(wxBrush(kPaper));
        dc.DrawCircle(8, 8, 2);
        break;
    case ShellIcon::Help:
        dc.SetPen(wxPen(kBlue));
        dc.SetBrush(wxBrush(kBlue));
        // The disc goes first, so the smoothed edges of the letter blend with blue; blended with
        // magenta they would miss the mask and leave a fringe.
        dc.DrawCircle(8, 8, 7);
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(wxFont(wxFontInfo(wxSize(0, 11)).Bold()));
        dc.DrawLabel(L"?", wxRect(0, 0, 16, 16), wxALIGN_CENTER);
        break;
    case ShellIcon::Book:
        Box(dc, kRed, 2, 1, 12, 14);
        Box(dc, kPaper, 4, 3, 8, 4);
        Line(dc, kPaper, 1, 3, 13, 13, 13);
        break;
    case ShellIcon::Save:
        Box(dc, kBlue, 1, 1, 14, 14);
        Box(dc, kPaper, 4, 2, 8, 5);
        Box(dc, kGrey, 4, 10, 8, 5);
        break;
    case ShellIcon::Check:
        Line(dc, kGreen, 3, 2, 8, 6, 12);
        Line(dc, kGreen, 3, 6, 12, 14, 3);
        break;
    case ShellIcon::Globe:
        dc.SetPen(wxPen(kInk));
        dc.SetBrush(wxBrush(wxColour(114, 159, 207)));
        dc.DrawCircle(8, 8, 7);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawEllipse(5, 1, 6, 14);
        Line(dc, kInk, 1, 1, 8, 15, 8);
        break;
    // Not an icon: nothing is drawn, so the result would be wholly transparent.
    case ShellIcon::Count:
        break;
    }
}

} // namespace

wxBitmap MakeShellIcon(ShellIcon icon) {
    return DrawIcon(16, [icon](wxDC& dc) { DrawIconShape(dc, icon); });
}

wxIconBundle MakeProgramIcons() {
    wxIconBundle bundle;
    for (int size : {16, 32, 48}) {
        wxBitmap bitmap = DrawIcon(size, [size](wxDC& dc) {
            // A blue shield with a gold V.
            const double s = size / 16.0;
            // The corners are given for 16 pixels and multiplied by s: at 48 pixels s is 3, and
            // the tip (8, 15) lands on (24, 45).
            wxPoint shield[] = {{int(2 * s), int(1 * s)},
                                {int(14 * s), int(1 * s)},
                                {int(14 * s), int(8 * s)},
                                {int(8 * s), int(15 * s)},
                                {int(2 * s), int(8 * s)}};
            dc.SetPen(wxPen(kInk, std::max(1, size / 16)));
            dc.SetBrush(wxBrush(kBlue));
            dc.DrawPolygon(5, shield);
            // The strokes grow with the icon: the V is 2, 4 and 6 pixels wide at 16, 32 and 48,
            // the outline 1, 2 and 3.
            dc.SetPen(wxPen(kGold, std::max(2, size / 8)));
            // The cast drops fractions, so 4.5 becomes 4 at 16 pixels but exactly 9 at 32.
            dc.DrawLine(int(4.5 * s), int(3.5 * s), int(8 * s), int(11 * s));
            dc.DrawLine(int(8 * s), int(11 * s), int(11.5 * s), int(3.5 * s));
        });
        wxIcon icon;
        icon.CopyFromBitmap(bitmap);
        bundle.AddIcon(icon);
    }
    return bundle;
}
