#include "w7/media/PicEditModel.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Painted {
    std::vector<std::pair<int, int>> cells;
    unsigned state = 0;
};

class PicEditModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_model.SetPixels(&m_pixels);
        m_model.SetCellChanged([this](int x, int y) { m_painted.cells.emplace_back(x, y); });
        m_model.SetUndoStateChanged([this](unsigned state) { m_painted.state = state; });
    }
    void Stroke(int x, int y, std::uint8_t colour) {
        m_model.BeginUndoStep();
        m_model.PaintPixel(x, y, colour);
        m_model.EndUndoStep();
    }
    IndexedImage m_pixels{32, 16, 0};
    PicEditModel m_model;
    Painted m_painted;
};

} // namespace

TEST_F(PicEditModelTest, DrawLinePaintsThePixelsOfAQuickMove) {
    EXPECT_TRUE(m_model.DrawLine(10, 10, 20, 7, 5));
    const std::vector<std::pair<int, int>> expected = {
        {10, 10}, {11, 10}, {12, 10}, {13, 9}, {14, 9}, {15, 9}, {16, 8}, {17, 8}, {18, 8}, {19, 7}, {20, 7}};
    EXPECT_EQ(m_painted.cells, expected);
    m_painted.cells.clear();
    EXPECT_FALSE(m_model.DrawLine(3, 3, 4, 4, 5)); // neighbours paint nothing
    EXPECT_TRUE(m_model.DrawLine(2, 2, 2, 9, 6));  // vertical
    EXPECT_EQ(m_painted.cells.size(), 8u);
    m_painted.cells.clear();
    EXPECT_TRUE(m_model.DrawLine(-5, 1, 100, 1, 7)); // clamped into the picture
    EXPECT_EQ(m_painted.cells.size(), 32u);
}

TEST_F(PicEditModelTest, FloodFillPaintsExactlyTheFourConnectedArea) {
    // A closed box of 3 from (4,4) to (12,10), with a diagonal gap at its corner that must not leak.
    for (int x = 4; x <= 12; ++x) {
        m_pixels.Set(x, 4, 3);
        m_pixels.Set(x, 10, 3);
    }
    for (int y = 4; y <= 10; ++y) {
        m_pixels.Set(4, y, 3);
        m_pixels.Set(12, y, 3);
    }
    m_pixels.Set(12, 10, 0); // outside touches the inside only diagonally at (11, 9)
    m_model.FloodFill(6, 6, 9);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x > 4 && x < 12 && y > 4 && y < 10;
            EXPECT_EQ(m_pixels.At(x, y) == 9, inside) << x << "," << y;
        }
    EXPECT_EQ(m_model.CurrentStep(), 1);
    // Filling with the colour already there records no step.
    m_model.FloodFill(6, 6, 9);
    EXPECT_EQ(m_model.CurrentStep(), 1);
    m_model.Undo();
    EXPECT_EQ(m_pixels.At(6, 6), 0);
    m_model.FloodFill(-1, 0, 9);
    EXPECT_EQ(m_model.CurrentStep(), 0);
}

TEST_F(PicEditModelTest, UndoKeepsTheLatestHundredStepsAndDropsRedoOnANewStroke) {
    for (int i = 0; i < 100; ++i)
        Stroke(i % 32, i / 32, std::uint8_t(1 + i % 200));
    EXPECT_EQ(m_model.CurrentStep(), 100);
    Stroke(31, 15, 77); // the oldest step goes, this one is kept
    EXPECT_EQ(m_model.CurrentStep(), 100);
    m_model.Undo(); // undoes the newest stroke, never an older pixel over it
    EXPECT_EQ(m_pixels.At(31, 15), 0);
    EXPECT_EQ(m_pixels.At(99 % 32, 99 / 32), 100);
    EXPECT_EQ(m_painted.state, PicEditModel::kCanUndo | PicEditModel::kCanRedo);
    for (int i = 0; i < 120; ++i)
        m_model.Undo();
    EXPECT_EQ(m_pixels.At(0, 0), 1); // the first stroke was dropped and stays
    EXPECT_EQ(m_pixels.At(1, 0), 0);
    EXPECT_EQ(m_painted.state, unsigned(PicEditModel::kCanRedo));
    m_model.Redo();
    EXPECT_EQ(m_pixels.At(1, 0), 2);

    // A press that changes nothing keeps the redo; a change drops it.
    Stroke(1, 0, 2);
    EXPECT_EQ(m_painted.state, PicEditModel::kCanUndo | PicEditModel::kCanRedo);
    Stroke(0, 15, 5);
    EXPECT_EQ(m_painted.state, unsigned(PicEditModel::kCanUndo));
    EXPECT_EQ(m_model.StepCount(), 2);
    m_model.ResetUndo();
    EXPECT_EQ(m_painted.state, 0u);
    EXPECT_EQ(m_model.EntriesUsed(), 0u);
}

TEST_F(PicEditModelTest, AFullEntryHistoryDropsTheOldestStepsOrEmptiesForOneHugeStep) {
    m_model.SetEntryLimit(10);
    m_model.ReplaceColor(0, 1); // 512 changes: more than the whole history holds
    EXPECT_EQ(m_pixels.At(5, 5), 1);
    EXPECT_EQ(m_model.CurrentStep(), 0);
    EXPECT_EQ(m_painted.state, 0u);
    for (int x = 0; x < 4; ++x) { // four steps of three pixels each
        m_model.BeginUndoStep();
        for (int y = 0; y < 3; ++y)
            m_model.PaintPixel(x, y, 7);
        m_model.EndUndoStep();
    }
    EXPECT_LE(m_model.EntriesUsed(), 10u);
    EXPECT_EQ(m_model.CurrentStep(), 3); // the first step made room for the fourth
    for (int i = 0; i < 4; ++i)
        m_model.Undo();
    EXPECT_EQ(m_pixels.At(0, 0), 7);
    EXPECT_EQ(m_pixels.At(1, 0), 1);
    EXPECT_EQ(m_pixels.At(3, 2), 1);
}

TEST_F(PicEditModelTest, StrokesFollowTheButtonsAndTheMouse) {
    m_model.SetColor(PicButton::Left, 4);
    m_model.SetColor(PicButton::Right, 9);
    EXPECT_TRUE(m_model.Press(PicButton::Left, 10, 10, false).capture);
    EXPECT_FALSE(m_model.Press(PicButton::Right, 2, 2, false).capture); // ignored during the left stroke
    EXPECT_EQ(m_pixels.At(2, 2), 0);
    m_model.Move(20, 7); // a quick move is joined by a line
    m_model.Move(21, 7); // a neighbour paints the pixel alone
    EXPECT_EQ(m_pixels.At(15, 9), 4);
    EXPECT_EQ(m_pixels.At(21, 7), 4);
    EXPECT_TRUE(m_model.Release());
    EXPECT_FALSE(m_model.Release());
    EXPECT_EQ(m_model.CurrentStep(), 1);
    m_model.Move(0, 0); // no stroke: nothing painted
    EXPECT_EQ(m_pixels.At(0, 0), 0);

    // A lost capture ends the stroke and keeps what it painted as one step.
    m_model.Press(PicButton::Right, 0, 0, false);
    m_model.Move(0, 5);
    m_model.CaptureLost();
    EXPECT_FALSE(m_model.Stroking());
    EXPECT_EQ(m_model.CurrentStep(), 2);
    m_model.Undo();
    EXPECT_EQ(m_pixels.At(0, 3), 0);

    // Picking reports the index inside the picture and paints nothing.
    const PicEditModel::PressResult picked = m_model.Press(PicButton::Left, 15, 9, true);
    EXPECT_EQ(picked.picked, 4);
    EXPECT_FALSE(picked.capture);
    EXPECT_EQ(m_model.Press(PicButton::Left, 40, 9, true).picked, -1);
    EXPECT_EQ(m_model.CurrentStep(), 1);

    m_model.SetTool(PicTool::Fill);
    EXPECT_FALSE(m_model.Press(PicButton::Right, 0, 15, false).capture);
    EXPECT_EQ(m_pixels.At(31, 0), 9);
    EXPECT_EQ(m_pixels.At(15, 9), 4);
}

TEST_F(PicEditModelTest, ReplaceAndPasteAreSingleSteps) {
    m_pixels.Set(1, 1, 4);
    m_pixels.Set(2, 2, 4);
    m_model.ReplaceColor(4, 6);
    EXPECT_EQ(m_pixels.At(1, 1), 6);
    EXPECT_EQ(m_model.CurrentStep(), 1);
    m_model.ReplaceColor(4, 6); // nothing left to replace: no step
    EXPECT_EQ(m_model.CurrentStep(), 1);

    // A block larger than the picture keeps its centre.
    IndexedImage block(36, 20, 0);
    block.Set(2, 2, 8);   // lands at (0, 0)
    block.Set(1, 1, 9);   // outside the picture
    block.Set(33, 17, 7); // lands at (31, 15)
    m_model.PasteBlock(block);
    EXPECT_EQ(m_pixels.At(0, 0), 8);
    EXPECT_EQ(m_pixels.At(31, 15), 7);
    EXPECT_EQ(m_pixels.At(1, 1), 0);
    EXPECT_EQ(m_model.CurrentStep(), 2);
    m_model.Undo();
    EXPECT_EQ(m_pixels.At(1, 1), 6);
    EXPECT_EQ(m_pixels.At(0, 0), 0);
    EXPECT_EQ(m_model.GetPixel(32, 0), PicEditModel::kOutside);
}

TEST(PaletteGridLayout, FitsTheGridIntoTheControl) {
    PaletteGridLayout layout = LayoutPaletteGrid(130, 130, 256);
    EXPECT_EQ(layout.cellWidth, 8);
    EXPECT_EQ(layout.cellHeight, 8);
    EXPECT_EQ(layout.columns, 16);
    EXPECT_EQ(layout.rows, 16);
    EXPECT_EQ(PaletteHitTest(layout, 9, 17), 2 * 16 + 1);
    EXPECT_EQ(PaletteHitTest(layout, 128, 0), -1); // right of the last column
    EXPECT_EQ(PaletteHitTest(layout, 0, 128), -1); // below the last row

    layout = LayoutPaletteGrid(62, 22, 16); // 60 x 20 for 16 colours
    EXPECT_GE(layout.columns * (20 / layout.cellHeight), 16);
    EXPECT_EQ(PaletteHitTest(layout, 0, 0), 0);
    layout = LayoutPaletteGrid(5, 5, 256); // even 1x1 cells do not fit
    EXPECT_EQ(layout.cellWidth, 1);
    EXPECT_EQ(layout.cellHeight, 1);
    layout = LayoutPaletteGrid(100, 100, 0);
    EXPECT_EQ(PaletteHitTest(layout, 0, 0), -1);
}
