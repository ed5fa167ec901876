#pragma once
// Where the picture of an image viewer is drawn and which scroll bars it needs.

enum ImageViewerFlags : unsigned {
    IVF_FITWIDTH = 0x01,
    IVF_FITHEIGHT = 0x02,
    IVF_STRETCH = 0x04,
    IVF_NOHITTEST = 0x08,
    IVF_NOTOWNED = 0x20,
    IVF_CENTER = 0x40,
    IVF_KEEPSCROLL = 0x80,
};

struct ScrollLayout {
    bool vertical = false;   // vertical bar shown
    bool horizontal = false; // horizontal bar shown
    int maxX = 0, maxY = 0;  // largest scroll offsets
    int x = 0, y = 0;        // the offsets, clamped
};

// The bars a picture needs in a client area (each bar taking its thickness from the other direction),
// and the scroll offsets clamped so that the picture's far edge stays at the client's edge.
ScrollLayout LayoutScrollBars(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight,
                              int barWidth, int barHeight, unsigned flags, int scrollX, int scrollY);
