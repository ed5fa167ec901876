/*
 * Works out scroll bars and offsets from sizes alone, settling the bars first because each visible
 * bar lengthens the scroll range in the other direction.
 */
#include "ui/ImageViewerLayout.h"

#include <algorithm>

ScrollLayout LayoutScrollBars(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight,
                              int barWidth, int barHeight, unsigned flags, int scrollX, int scrollY) {
    ScrollLayout layout;
    if (!(flags & IVF_STRETCH)) {
        layout.vertical = clientHeight < pictureHeight;
        layout.horizontal = clientWidth < pictureWidth;
        // One bar can force the other. With 10-pixel bars, a 100x95 picture in a 100x90 client
        // needs the vertical bar; that leaves a width of 90, so the horizontal bar appears too.
        if (layout.vertical)
            layout.horizontal = clientWidth - barWidth < pictureWidth;
        if (layout.horizontal)
            layout.vertical = clientHeight - barHeight < pictureHeight;
    }
    layout.maxX = std::max(0, pictureWidth - clientWidth + (layout.vertical ? barWidth : 0));
    layout.maxY = std::max(0, pictureHeight - clientHeight + (layout.horizontal ? barHeight : 0));
    layout.x = std::clamp(scrollX, 0, layout.maxX);
    layout.y = std::clamp(scrollY, 0, layout.maxY);
    return layout;
}
