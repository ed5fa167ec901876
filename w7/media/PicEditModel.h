#pragma once
// What the pixel editor does to a frame, without its window: painting with the two button colours, lines
// between stroke points, a 4-connected flood fill, colour replacement, pasting a block, and the 100-step
// undo history. The window forwards mouse and menu commands here and redraws the cells it is told about.
//
// Undo: every changed pixel is appended as an entry {x, y, old, new}; a step is a range of entries. The
// history keeps the latest 100 steps and at most 1,000,000 entries: a new step beyond either limit drops the
// oldest steps, so an undo never writes old pixels over later edits that went unrecorded. A step that alone
// would need more entries than the limit empties the history instead.
//
// Strokes: a pencil press opens a step, moves join the stroke points by lines, and the release or a lost
// mouse capture closes the step.

#include "w7/media/IndexedImage.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

struct PicUndoEntry {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t oldIndex = 0;
    std::uint8_t newIndex = 0;
};

enum class PicButton { Left, Right };
enum class PicTool { Pencil = 1, Fill = 2 };

class PicEditModel {
public:
    static constexpr int kMaxUndoSteps = 100;
    static constexpr std::size_t kMaxUndoEntries = 1000000;
    // What GetPixel answers outside the picture: no index equals it.
    static constexpr int kOutside = 400;
    enum UndoStateBits : unsigned { kCanUndo = 1, kCanRedo = 2 };

    // The frame being edited belongs to the caller; the model changes its pixels in place.
    void SetPixels(IndexedImage* pixels) { m_pixels = pixels; }
    IndexedImage* Pixels() const { return m_pixels; }
    // Called for every changed pixel, and with the undo state whenever it may have changed.
    void SetCellChanged(std::function<void(int x, int y)> onCell) { m_onCell = std::move(onCell); }
    void SetUndoStateChanged(std::function<void(unsigned state)> onState) { m_onState = std::move(onState); }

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

    // The colours of the two mouse buttons; the left starts as 1, the right as the transparent index.
    void SetColor(PicButton button, std::uint8_t index) {
        (button == PicButton::Left ? m_left : m_right) = index;
    }
    std::uint8_t Color(PicButton button) const { return button == PicButton::Left ? m_left : m_right; }
    void SetTool(PicTool tool) { m_tool = tool; }
    PicTool Tool() const { return m_tool; }

    // What a press asks of the window: to capture the mouse for a stroke, or to report a picked colour.
    struct PressResult {
        bool capture = false;
        int picked = -1;
    };
    // A button pressed over pixel (x, y). Ignored during a stroke of the other button; with pick, the
    // index under the mouse is reported and nothing painted; the fill tool fills, the pencil starts a stroke.
    PressResult Press(PicButton button, int x, int y, bool pick);
    // The mouse moved to pixel (x, y): a stroke in progress paints the line from its last point.
    void Move(int x, int y);
    // Either button released: ends the stroke and its step; true when the capture is to be released.
    bool Release();
    // Another window took the mouse: the stroke ends and what it painted stays one step.
    void CaptureLost();
    bool Stroking() const { return m_stroke != Stroke::None; }

    void BeginUndoStep();
    void EndUndoStep();
    void Undo();
    void Redo();
    void ResetUndo();
    unsigned UndoState() const;
    int CurrentStep() const { return m_currentStep; }
    int StepCount() const { return m_stepCount; }
    std::size_t EntriesUsed() const { return m_entries.size(); }
    // A smaller entry limit lets tests reach it.
    void SetEntryLimit(std::size_t limit) { m_entryLimit = limit; }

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
    enum class Stroke { None, Left, Right };
    void Record(int x, int y, std::uint8_t oldIndex, std::uint8_t newIndex);
    void DropOldestStep();
    const PicUndoEntry& Entry(std::size_t index) const { return m_entries[index - m_dropped]; }
    std::size_t EntryEnd() const { return m_dropped + m_entries.size(); }
    void FillFromSeed(const FillSeed& seed, int old, std::uint8_t colour, std::vector<FillSeed>& seeds);
    void ReportState() const;
    void SetAndNotify(int x, int y, std::uint8_t index);

    IndexedImage* m_pixels = nullptr;
    // Entries numbered from the start of the history; the first m_dropped of them belonged to dropped steps.
    std::deque<PicUndoEntry> m_entries;
    std::size_t m_dropped = 0;
    std::size_t m_entryLimit = kMaxUndoEntries;
    Step m_steps[kMaxUndoSteps];
    int m_currentStep = 0;
    int m_stepCount = 0;
    bool m_stepOpen = false;
    bool m_stepHasEntries = false;
    // The open step outgrew the entry limit: the history cannot undo it.
    bool m_overflow = false;
    std::uint8_t m_left = 1;
    std::uint8_t m_right = 255;
    PicTool m_tool = PicTool::Pencil;
    Stroke m_stroke = Stroke::None;
    int m_lastX = -1, m_lastY = -1;
    std::function<void(int, int)> m_onCell;
    std::function<void(unsigned)> m_onState;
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
