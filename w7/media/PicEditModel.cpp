/*
 * Edits the caller's frame in place and keeps the changes undoable. Single-pixel edits go through
 * PaintPixel, which skips outside and unchanged pixels, then writes, notifies and records; a paste
 * writes in bulk and records the differences afterwards. BeginUndoStep and EndUndoStep group the
 * recorded changes into steps, which Undo and Redo replay without recording again. Steps below
 * m_currentStep can be undone, those from it up to m_stepCount redone. The palette grid functions
 * at the end share no state with the model.
 */
#include "w7/media/PicEditModel.h"

#include "w7/media/BitmapHelpers.h"

#include <algorithm>
#include <cmath>

int PicEditModel::GetPixel(int x, int y) const {
    if (!m_pixels || !m_pixels->Contains(x, y))
        return kOutside;
    return m_pixels->At(x, y);
}

void PicEditModel::SetAndNotify(int x, int y, std::uint8_t index) {
    m_pixels->Set(x, y, index);
    if (m_onCell)
        m_onCell(x, y);
}

void PicEditModel::Record(int x, int y, std::uint8_t oldIndex, std::uint8_t newIndex) {
    if (m_stepOpen && !m_stepHasEntries) {
        // The step's first change: the undone steps can no longer be redone, and a full history makes room.
        if (m_stepCount > m_currentStep) {
            // first is an absolute entry number, so m_dropped is taken off to get a position in
            // m_entries.
            m_entries.resize(m_steps[m_currentStep].first - m_dropped);
            m_stepCount = m_currentStep;
        }
        if (m_currentStep == kMaxUndoSteps)
            DropOldestStep();
        m_steps[m_currentStep].first = EntryEnd();
        m_stepHasEntries = true;
    }
    if (m_entries.size() >= m_entryLimit) {
        // Room comes from the oldest finished steps; without any, the open step cannot be kept whole.
        while (m_entries.size() >= m_entryLimit && m_stepOpen && m_currentStep > 0)
            DropOldestStep();
        // Nothing is left to drop, so the change stays painted but unrecorded, and EndUndoStep
        // clears the history on seeing m_overflow.
        if (m_entries.size() >= m_entryLimit) {
            m_overflow = m_stepOpen;
            return;
        }
    }
    m_entries.push_back(PicUndoEntry{std::uint16_t(x), std::uint16_t(y), oldIndex, newIndex});
}

void PicEditModel::DropOldestStep() {
    const std::size_t end = m_steps[0].end;
    // With 30 entries dropped earlier and step 0 ending at 50, the first 20 in the deque go; the
    // absolute numbers in the other steps stay valid.
    m_entries.erase(m_entries.begin(), m_entries.begin() + std::ptrdiff_t(end - m_dropped));
    m_dropped = end;
    // The open step, if any, sits at the current step and moves down with the others.
    std::copy(m_steps + 1, m_steps + std::min(m_stepCount + 1, kMaxUndoSteps), m_steps);
    --m_currentStep;
    m_stepCount = std::max(m_stepCount - 1, m_currentStep);
}

void PicEditModel::PaintPixel(int x, int y, std::uint8_t index) {
    const int old = GetPixel(x, y);
    if (old == kOutside || old == index)
        return;
    SetAndNotify(x, y, index);
    Record(x, y, std::uint8_t(old), index);
}

bool PicEditModel::DrawLine(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    if (!m_pixels || m_pixels->Empty())
        return false;
    const int maxX = m_pixels->Width() - 1, maxY = m_pixels->Height() - 1;
    // Ends outside the picture are pulled to its edge, so a stroke that leaves it keeps drawing
    // along the border.
    x0 = std::clamp(x0, 0, maxX);
    x1 = std::clamp(x1, 0, maxX);
    y0 = std::clamp(y0, 0, maxY);
    y1 = std::clamp(y1, 0, maxY);
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int dx = x1 - x0;
    const int s = y1 < y0 ? -1 : 1;
    const int dy = s * (y1 - y0);
    if (dx <= 1 && dy <= 1)
        return false;
    const bool xMajor = dx > dy;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    // Starting half a step in keeps the line symmetric about its middle.
    const int k = minor == 0 ? 0 : major / (2 * minor);
    // The truncating division spreads the minor steps over the line: for dx 5 and dy 1, k is 2 and
    // the offsets are 0, 0, 0, 1, 1, 1.
    for (int i = 0; i <= major; ++i) {
        const int distance = (k + i) * minor / major;
        if (xMajor)
            PaintPixel(x0 + i, y0 + s * distance, colour);
        else
            PaintPixel(x0 + distance, y0 + s * i, colour);
    }
    return true;
}

// Works from a list of seeds instead of recursion, so a large area does not deepen the call stack.
// Equal colours must return early: a pixel counts as done because it no longer holds old.
void PicEditModel::FloodFill(int x, int y, std::uint8_t colour) {
    const int old = GetPixel(x, y);
    if (old == kOutside || old == colour)
        return;
    BeginUndoStep();
    PaintPixel(x, y, colour);
    std::vector<FillSeed> seeds{{x, y, false, false}};
    while (!seeds.empty()) {
        FillSeed seed = seeds.back();
        seeds.pop_back();
        FillFromSeed(seed, old, colour, seeds);
    }
    EndUndoStep();
}

// Runs outward from the seed along each axis not yet done until a pixel differs from old; kOutside
// equals no index, so the border ends a run too. A painted pixel with an old neighbour beside the
// run becomes a seed for the other axis.
void PicEditModel::FillFromSeed(const FillSeed& seed, int old, std::uint8_t colour,
                                std::vector<FillSeed>& seeds) {
    if (!seed.horizontalDone) {
        for (int step : {1, -1}) {
            for (int x = seed.x + step; GetPixel(x, seed.y) == old; x += step) {
                if (GetPixel(x, seed.y - 1) == old || GetPixel(x, seed.y + 1) == old)
                    seeds.push_back({x, seed.y, true, false});
                PaintPixel(x, seed.y, colour);
            }
        }
    }
    if (!seed.verticalDone) {
        for (int step : {1, -1}) {
            for (int y = seed.y + step; GetPixel(seed.x, y) == old; y += step) {
                if (GetPixel(seed.x - 1, y) == old || GetPixel(seed.x + 1, y) == old)
                    seeds.push_back({seed.x, y, false, true});
                PaintPixel(seed.x, y, colour);
            }
        }
    }
}

void PicEditModel::ReplaceColor(std::uint8_t from, std::uint8_t to) {
    if (!m_pixels)
        return;
    BeginUndoStep();
    for (int y = 0; y < m_pixels->Height(); ++y)
        for (int x = 0; x < m_pixels->Width(); ++x)
            if (m_pixels->At(x, y) == from)
                PaintPixel(x, y, to);
    EndUndoStep();
}

void PicEditModel::PasteBlock(const IndexedImage& block) {
    if (!m_pixels || m_pixels->Empty())
        return;
    // The blit does not record, so this copy is compared with the result and only differing pixels
    // become entries. A 32-wide block over a 24-wide picture starts at (24 - 32) / 2 = -4.
    const IndexedImage before = *m_pixels;
    BlitIndexedPixels(*m_pixels, block, (m_pixels->Width() - block.Width()) / 2,
                      (m_pixels->Height() - block.Height()) / 2, false, 0);
    BeginUndoStep();
    for (int y = 0; y < m_pixels->Height(); ++y)
        for (int x = 0; x < m_pixels->Width(); ++x)
            if (m_pixels->At(x, y) != before.At(x, y))
                Record(x, y, before.At(x, y), m_pixels->At(x, y));
    EndUndoStep();
    ReportState();
}

void PicEditModel::BeginUndoStep() {
    if (m_stepOpen)
        return;
    m_stepOpen = true;
    m_stepHasEntries = false;
    m_overflow = false;
}

void PicEditModel::EndUndoStep() {
    if (!m_stepOpen)
        return;
    m_stepOpen = false;
    if (m_overflow) {
        m_overflow = false;
        ResetUndo();
        return;
    }
    // A step that changed nothing is not counted, and since Record discards undone steps only at a
    // first change, redo stays possible.
    if (!m_stepHasEntries)
        return;
    m_steps[m_currentStep].end = EntryEnd();
    ++m_currentStep;
    m_stepCount = m_currentStep;
    ReportState();
}

// Undo and Redo write through the unchecked Set, so the frame must have the size it had when the
// entries were recorded; after SetPixels with another frame, call ResetUndo first.
void PicEditModel::Undo() {
    if (m_currentStep == 0 || !m_pixels || m_stepOpen)
        return;
    const Step& step = m_steps[--m_currentStep];
    // Backwards, so a pixel changed twice in one step gets its first value back.
    for (std::size_t i = step.end; i-- > step.first;)
        SetAndNotify(Entry(i).x, Entry(i).y, Entry(i).oldIndex);
    ReportState();
}

void PicEditModel::Redo() {
    if (m_currentStep == m_stepCount || !m_pixels || m_stepOpen)
        return;
    const Step& step = m_steps[m_currentStep++];
    for (std::size_t i = step.first; i < step.end; ++i)
        SetAndNotify(Entry(i).x, Entry(i).y, Entry(i).newIndex);
    ReportState();
}

void PicEditModel::ResetUndo() {
    m_entries.clear();
    m_dropped = 0;
    m_currentStep = 0;
    m_stepCount = 0;
    m_stepOpen = false;
    m_stepHasEntries = false;
    m_overflow = false;
    ReportState();
}

PicEditModel::PressResult PicEditModel::Press(PicButton button, int x, int y, bool pick) {
    PressResult result;
    if (Stroking())
        return result;
    if (pick) {
        const int index = GetPixel(x, y);
        if (index != kOutside)
            result.picked = index;
        return result;
    }
    const std::uint8_t colour = Color(button);
    if (m_tool == PicTool::Fill) {
        FloodFill(x, y, colour);
        return result;
    }
    m_stroke = button == PicButton::Left ? Stroke::Left : Stroke::Right;
    m_lastX = x;
    m_lastY = y;
    BeginUndoStep();
    PaintPixel(x, y, colour);
    result.capture = true;
    return result;
}

void PicEditModel::Move(int x, int y) {
    if (!Stroking())
        return;
    const std::uint8_t colour = m_stroke == Stroke::Right ? m_right : m_left;
    // DrawLine declines equal or touching points, and then the new pixel alone continues the
    // stroke.
    if (m_lastX != -1 && m_lastY != -1 && !DrawLine(x, y, m_lastX, m_lastY, colour))
        PaintPixel(x, y, colour);
    m_lastX = x;
    m_lastY = y;
}

bool PicEditModel::Release() {
    if (!Stroking())
        return false;
    m_stroke = Stroke::None;
    EndUndoStep();
    return true;
}

// After Release this finds no stroke and does nothing, so losing the capture by releasing it does
// not end a step twice.
void PicEditModel::CaptureLost() {
    if (!Stroking())
        return;
    m_stroke = Stroke::None;
    EndUndoStep();
}

unsigned PicEditModel::UndoState() const {
    return (m_currentStep > 0 ? kCanUndo : 0u) | (m_currentStep < m_stepCount ? kCanRedo : 0u);
}

void PicEditModel::ReportState() const {
    if (m_onState)
        m_onState(UndoState());
}

PaletteGridLayout LayoutPaletteGrid(int width, int height, int colourCount) {
    PaletteGridLayout layout;
    layout.count = std::max(colourCount, 0);
    const int w = std::max(width - 2, 0), h = std::max(height - 2, 0), n = layout.count;
    if (n == 0)
        return layout;
    const int c = int(std::int64_t(w) * h / n);
    int cellWidth = std::max(int(std::sqrt(double(c))), 1);
    int cellHeight = std::max(c / cellWidth, 1);
    // Shrinks the larger side, or the height when equal, until the colours fit or the cell is 1 x
    // 1. For 16 colours in 102 x 52, c is 100 * 50 / 16 = 312: cells of 17 x 18 fit 5 * 2 times,
    // 17 x 16 fit 5 * 3 and 16 x 16 fit 6 * 3, giving 6 columns and 3 rows.
    while (std::int64_t(n) > std::int64_t(w / cellWidth) * (h / cellHeight) &&
           !(cellWidth == 1 && cellHeight == 1)) {
        if (cellWidth > cellHeight)
            --cellWidth;
        else
            --cellHeight;
        cellWidth = std::max(cellWidth, 1);
        cellHeight = std::max(cellHeight, 1);
    }
    layout.cellWidth = cellWidth;
    layout.cellHeight = cellHeight;
    layout.columns = std::max(w / cellWidth, 1);
    layout.rows = n / layout.columns + (n % layout.columns ? 1 : 0);
    return layout;
}

int PaletteHitTest(const PaletteGridLayout& layout, int x, int y, int scrollX, int scrollY) {
    // Division truncates toward zero, so without this test -3 / 16 would count as column 0.
    if (x + scrollX < 0 || y + scrollY < 0)
        return -1;
    const int column = (x + scrollX) / layout.cellWidth, row = (y + scrollY) / layout.cellHeight;
    if (column >= layout.columns || row >= layout.rows)
        return -1;
    // The last row may be partly empty: with 16 colours in 6 columns, column 4 of row 2 gives 16
    // and thus -1.
    const int index = column + row * layout.columns;
    return index < layout.count ? index : -1;
}
