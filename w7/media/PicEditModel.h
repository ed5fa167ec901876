#pragma once
// What the pixel editor does to a frame, without its window: painting with the two button colours, lines
// between stroke points, a 4-connected flood fill, colour replacement, pasting a block, and the 100-step
// undo history. The window forwards mouse and menu commands here and redraws the cells it is told about.
//
// Undo: every changed pixel is appended as an entry {x, y, old, new} (at most 1,000,000 entries until the
// history is reset; beyond that pixels still change but are not recorded); a step is a range of entries.
// While 100 steps exist further edits change the picture but open no step; an undo makes room again.

#include "w7/media/IndexedImage.h"

#include <cstdint>
#include <functional>
#include <vector>

struct PicUndoEntry {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t oldIndex = 0;
    std::uint8_t newIndex = 0;
};

class PicEditModel {
public:
    static constexpr int kMaxUndoSteps = 100;
    static constexpr std::size_t kMaxUndoEntries = 1000000;
    // What GetPixel answers outside the picture: no index equals it.
    static constexpr int kOutside = 400;
    enum UndoStateBits : unsigned { kCanUndo = 1, kCanRedo = 2 };

    // The frame being edited belongs to the caller; the model changes its pixels in place.
    void SetPixels(IndexedImage* pixels) { mPixels = pixels; }
    IndexedImage* Pixels() const { return mPixels; }
    // Called for every changed pixel, and with the undo state whenever it may have changed.
    void SetCellChanged(std::function<void(int x, int y)> onCell) { mOnCell = std::move(onCell); }
    void SetUndoStateChanged(std::function<void(unsigned state)> onState) { mOnState = std::move(onState); }

    int GetPixel(int x, int y) const;
    void PaintPixel(int x, int y, std::uint8_t index);

    // Paints the line with colour; false (painting nothing) when the points are equal or neighbours.
    bool DrawLine(int x0, int y0, int x1, int y1, std::uint8_t colour);
    // Fills the 4-connected area of equal index around (x, y) with colour as one undo step.
    void FloodFill(int x, int y, std::uint8_t colour);
    // Every pixel of from becomes to, as one step.
    void ReplaceColor(std::uint8_t from, std::uint8_t to);
    // Copies block centred into the picture (its centre part when larger) as one step.
    void PasteBlock(const IndexedImage& block);

    void BeginUndoStep();
    void EndUndoStep();
    void Undo();
    void Redo();
    void ResetUndo();
    unsigned UndoState() const;
    int CurrentStep() const { return mCurrentStep; }
    std::size_t EntriesUsed() const { return mEntries.size(); }

private:
    struct Step {
        std::size_t first = 0;
        std::size_t end = 0;
    };
    struct FillSeed {
        int x;
        int y;
        bool horizontalDone;
        bool verticalDone;
    };
    void Record(int x, int y, std::uint8_t oldIndex, std::uint8_t newIndex);
    void FillFromSeed(const FillSeed& seed, int old, std::uint8_t colour, std::vector<FillSeed>& seeds);
    void ReportState() const;
    void SetAndNotify(int x, int y, std::uint8_t index);

    IndexedImage* mPixels = nullptr;
    std::vector<PicUndoEntry> mEntries;
    Step mSteps[kMaxUndoSteps];
    int mCurrentStep = 0;
    int mStepCount = 0;
    std::function<void(int, int)> mOnCell;
    std::function<void(unsigned)> mOnState;
};

// The grid of the palette picker: cells as large as fit a control of width x height for count colours.
struct PaletteGridLayout {
    int cellWidth = 1;
    int cellHeight = 1;
    int columns = 1;
    int rows = 0;
    int count = 0;
};
PaletteGridLayout LayoutPaletteGrid(int width, int height, int colourCount);
// The palette index of the cell at a client point (scrolled), or -1 on no cell.
int PaletteHitTest(const PaletteGridLayout& layout, int x, int y, int scrollX = 0, int scrollY = 0);
