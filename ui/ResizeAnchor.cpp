/*
 * Adds a share of the total size change to the initial rectangle, never to the last result, so
 * rounding does not build up over many resizes.
 */
#include "ui/ResizeAnchor.h"

namespace {
int Share(int delta, float factor) {
    // With a factor of 0.5, a delta of 5 gives 2 and -5 gives -2.
    return int(float(delta) * factor);
}
} // namespace

AnchorRect ApplyResizeAnchor(const ResizeAnchor& anchor, int dx, int dy) {
    AnchorRect r = anchor.initial;
    if (anchor.flags & kAnchorMoveX)
        r.x += Share(dx, anchor.fMoveX);
    if (anchor.flags & kAnchorMoveY)
        r.y += Share(dy, anchor.fMoveY);
    if (anchor.flags & kAnchorGrowW)
        r.width += Share(dx, anchor.fGrowW);
    if (anchor.flags & kAnchorGrowH)
        r.height += Share(dy, anchor.fGrowH);
    return r;
}
