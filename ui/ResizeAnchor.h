#pragma once
// How a control of a resizable dialog follows the dialog's size: each flag lets it move or grow by a share
// of the change of the client area since the dialog's designed size.

struct AnchorRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const AnchorRect&) const = default;
};

enum AnchorFlags : int { kAnchorMoveX = 1, kAnchorMoveY = 2, kAnchorGrowW = 4, kAnchorGrowH = 8 };

struct ResizeAnchor {
    int flags = 0;
    float fMoveX = 0, fMoveY = 0, fGrowW = 0, fGrowH = 0;
    AnchorRect initial; // in the dialog's client coordinates, when the rule was added
};

// The control's rectangle when the client area is (dx, dy) larger than when the rule was made. The shares
// are computed in single precision and truncated toward zero, so a return to the designed size puts
// every control back exactly.
AnchorRect ApplyResizeAnchor(const ResizeAnchor& anchor, int dx, int dy);
