#include "w7/media/PicEditModel.h"

#include "w7/media/BitmapHelpers.h"

#include <algorithm>
#include <cmath>

int PicEditModel::GetPixel(int x, int y) const {
    if (!mPixels || !mPixels->Contains(x, y))
        return kOutside;
    return mPixels->At(x, y);
}

void PicEditModel::SetAndNotify(int x, int y, std::uint8_t index) {
    mPixels->Set(x, y, index);
    if (mOnCell)
        mOnCell(x, y);
}

void PicEditModel::Record(int x, int y, std::uint8_t oldIndex, std::uint8_t newIndex) {
    if (mStepOpen && !mStepHasEntries) {
        // The step's first change: the undone steps can no longer be redone, and a full history makes room.
        if (mStepCount > mCurrentStep) {
            mEntries.resize(mSteps[mCurrentStep].first - mDropped);
            mStepCount = mCurrentStep;
        }
        if (mCurrentStep == kMaxUndoSteps)
            DropOldestStep();
        mSteps[mCurrentStep].first = EntryEnd();
        mStepHasEntries = true;
    }
    if (mEntries.size() >= mEntryLimit) {
        // Room comes from the oldest finished steps; without any, the open step cannot be kept whole.
        while (mEntries.size() >= mEntryLimit && mStepOpen && mCurrentStep > 0)
            DropOldestStep();
        if (mEntries.size() >= mEntryLimit) {
            mOverflow = mStepOpen;
            return;
        }
    }
    mEntries.push_back(PicUndoEntry{std::uint16_t(x), std::uint16_t(y), oldIndex, newIndex});
}

void PicEditModel::DropOldestStep() {
    const std::size_t end = mSteps[0].end;
    mEntries.erase(mEntries.begin(), mEntries.begin() + std::ptrdiff_t(end - mDropped));
    mDropped = end;
    // The open step, if any, sits at the current step and moves down with the others.
    std::copy(mSteps + 1, mSteps + std::min(mStepCount + 1, kMaxUndoSteps), mSteps);
    --mCurrentStep;
    mStepCount = std::max(mStepCount - 1, mCurrentStep);
}

void PicEditModel::PaintPixel(int x, int y, std::uint8_t index) {
    const int old = GetPixel(x, y);
    if (old == kOutside || old == index)
        return;
    SetAndNotify(x, y, index);
    Record(x, y, std::uint8_t(old), index);
}

bool PicEditModel::DrawLine(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    if (!mPixels || mPixels->Empty())
        return false;
    const int maxX = mPixels->Width() - 1, maxY = mPixels->Height() - 1;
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
    for (int i = 0; i <= major; ++i) {
        const int distance = (k + i) * minor / major;
        if (xMajor)
            PaintPixel(x0 + i, y0 + s * distance, colour);
        else
            PaintPixel(x0 + distance, y0 + s * i, colour);
    }
    return true;
}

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
    if (!mPixels)
        return;
    BeginUndoStep();
    for (int y = 0; y < mPixels->Height(); ++y)
        for (int x = 0; x < mPixels->Width(); ++x)
            if (mPixels->At(x, y) == from)
                PaintPixel(x, y, to);
    EndUndoStep();
}

void PicEditModel::PasteBlock(const IndexedImage& block) {
    if (!mPixels || mPixels->Empty())
        return;
    const IndexedImage before = *mPixels;
    BlitIndexedPixels(*mPixels, block, (mPixels->Width() - block.Width()) / 2,
                      (mPixels->Height() - block.Height()) / 2, false, 0);
    BeginUndoStep();
    for (int y = 0; y < mPixels->Height(); ++y)
        for (int x = 0; x < mPixels->Width(); ++x)
            if (mPixels->At(x, y) != before.At(x, y))
                Record(x, y, before.At(x, y), mPixels->At(x, y));
    EndUndoStep();
    ReportState();
}

void PicEditModel::BeginUndoStep() {
    if (mStepOpen)
        return;
    mStepOpen = true;
    mStepHasEntries = false;
    mOverflow = false;
}

void PicEditModel::EndUndoStep() {
    if (!mStepOpen)
        return;
    mStepOpen = false;
    if (mOverflow) {
        mOverflow = false;
        ResetUndo();
        return;
    }
    if (!mStepHasEntries)
        return;
    mSteps[mCurrentStep].end = EntryEnd();
    ++mCurrentStep;
    mStepCount = mCurrentStep;
    ReportState();
}

void PicEditModel::Undo() {
    if (mCurrentStep == 0 || !mPixels || mStepOpen)
        return;
    const Step& step = mSteps[--mCurrentStep];
    // Backwards, so a pixel changed twice in one step gets its first value back.
    for (std::size_t i = step.end; i-- > step.first;)
        SetAndNotify(Entry(i).x, Entry(i).y, Entry(i).oldIndex);
    ReportState();
}

void PicEditModel::Redo() {
    if (mCurrentStep == mStepCount || !mPixels || mStepOpen)
        return;
    const Step& step = mSteps[mCurrentStep++];
    for (std::size_t i = step.first; i < step.end; ++i)
        SetAndNotify(Entry(i).x, Entry(i).y, Entry(i).newIndex);
    ReportState();
}

void PicEditModel::ResetUndo() {
    mEntries.clear();
    mDropped = 0;
    mCurrentStep = 0;
    mStepCount = 0;
    mStepOpen = false;
    mStepHasEntries = false;
    mOverflow = false;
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
    if (mTool == PicTool::Fill) {
        FloodFill(x, y, colour);
        return result;
    }
    mStroke = button == PicButton::Left ? Stroke::Left : Stroke::Right;
    mLastX = x;
    mLastY = y;
    BeginUndoStep();
    PaintPixel(x, y, colour);
    result.capture = true;
    return result;
}

void PicEditModel::Move(int x, int y) {
    if (!Stroking())
        return;
    const std::uint8_t colour = mStroke == Stroke::Right ? mRight : mLeft;
    if (mLastX != -1 && mLastY != -1 && !DrawLine(x, y, mLastX, mLastY, colour))
        PaintPixel(x, y, colour);
    mLastX = x;
    mLastY = y;
}

bool PicEditModel::Release() {
    if (!Stroking())
        return false;
    mStroke = Stroke::None;
    EndUndoStep();
    return true;
}

void PicEditModel::CaptureLost() {
    if (!Stroking())
        return;
    mStroke = Stroke::None;
    EndUndoStep();
}

unsigned PicEditModel::UndoState() const {
    return (mCurrentStep > 0 ? kCanUndo : 0u) | (mCurrentStep < mStepCount ? kCanRedo : 0u);
}

void PicEditModel::ReportState() const {
    if (mOnState)
        mOnState(UndoState());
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
    if (x + scrollX < 0 || y + scrollY < 0)
        return -1;
    const int column = (x + scrollX) / layout.cellWidth, row = (y + scrollY) / layout.cellHeight;
    if (column >= layout.columns || row >= layout.rows)
        return -1;
    const int index = column + row * layout.columns;
    return index < layout.count ? index : -1;
}
