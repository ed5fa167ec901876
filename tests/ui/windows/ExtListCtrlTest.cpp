/*
 * Tests the list control inside a real frame: sorting, copying, stored column layout, check boxes,
 * item data and keys. The fixture makes a frame with a three-column list before each test and
 * destroys it afterwards. Tests that need another list destroy the frame first and make a new one,
 * and since a named list writes its layout when it is destroyed, this is also how saving and
 * restoring are checked. Columns are addressed by their index, which stays separate from the order
 * they are shown in.
 */
#include "ui/windows/ExtListCtrl.h"
#include "platform/windows/Clipboard.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/ListColumns.h"
#include "ui/ListSorting.h"

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <chrono>

namespace {

// A frame holding one list, destroyed with the fixture.
class ListFixture : public ::testing::Test {
protected:
    void SetUp() override { MakeList(L""); }
    void TearDown() override { DestroyFrame(); }

    // An empty name leaves the list without stored layout. With a name, the columns are inserted
    // first, so that the stored order and widths meet the columns they belong to.
    void MakeList(const std::wstring& name, bool columns = true) {
        frame = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(600, 400));
        list = new CExtListCtrl(frame, 1116);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        if (columns) {
            list->InsertColumn(0, L"Name");
            list->InsertColumn(1, L"Weight");
            list->InsertColumn(2, L"Price");
        }
        if (!name.empty())
            list->SetListName(name, true);
        frame->Show();
        fixtures::PumpEvents(50);
    }
    void DestroyFrame() {
        // A test may already have destroyed the frame, so a null frame is accepted. Destruction is
        // only scheduled by Destroy; running the events completes it, and with it the writing of
        // the layout.
        if (frame) {
            frame->Destroy();
            fixtures::PumpEvents();
            frame = nullptr;
        }
    }
    void AddRow(const std::wstring& name, const std::wstring& weight, const std::wstring& price, int data) {
        int row = list->InsertItem(list->GetItemCount(), name);
        list->SetItemText(row, 1, weight);
        list->SetItemText(row, 2, price);
        list->SetItemData(row, data);
    }
    // Returns the cells in the current row order, so after a sort it shows the result directly.
    std::vector<std::wstring> Column(int column) {
        std::vector<std::wstring> out;
        for (int i = 0; i < list->GetItemCount(); ++i)
            out.push_back(list->GetItemText(i, column));
        return out;
    }

    wxFrame* frame = nullptr;
    CExtListCtrl* list = nullptr;
};

using Texts = std::vector<std::wstring>;

TEST_F(ListFixture, HeaderClicksSortAscendingThenToggleAndMoveToAnotherColumn) {
    AddRow(L"beta", L"10", L"1.5", 2);
    AddRow(L"Alpha", L"9", L"10.25", 1);
    AddRow(L"gamma", L"100", L"-3", 3);
    list->SetColumnSortType(1, kSortInt);
    list->SetColumnSortType(2, kSortFloat);
    list->SetColumnSortType(2, kSortText); // the first type recorded stays

    list->SortByColumn(0);
    EXPECT_EQ(Column(0), (Texts{L"Alpha", L"beta", L"gamma"}));
    EXPECT_EQ(list->GetSortState(), kSortAscending);
    // The same column again reverses the order, and a third time restores it. Moving to another
    // column starts ascending again.
    list->SortByColumn(0);
    EXPECT_EQ(Column(0), (Texts{L"gamma", L"beta", L"Alpha"}));
    list->SortByColumn(0);
    EXPECT_EQ(list->GetSortState(), kSortAscending);

    // Sorted as text the result would be 10, 100, 9.
    list->SortByColumn(1); // numbers, not texts: 9 < 10 < 100
    EXPECT_EQ(Column(1), (Texts{L"9", L"10", L"100"}));
    EXPECT_EQ(list->GetSortColumn(), 1);
    wxDataViewColumn* shown = nullptr;
    // View columns stand in display order, so the one with the arrow is found by searching and
    // then identified by its model column.
    for (unsigned i = 0; i < list->wxDataViewCtrl::GetColumnCount(); ++i)
        if (list->GetColumn(i)->IsSortKey())
            shown = list->GetColumn(i);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetModelColumn(), 1u); // the arrow moved with the sort
    EXPECT_TRUE(shown->IsSortOrderAscending());

    list->SortByColumn(2);
    EXPECT_EQ(Column(2), (Texts{L"-3", L"1.5", L"10.25"}));
    // Item data travels with its row; a re-sort keeps the order.
    EXPECT_EQ(list->GetItemData(0), 3);
    // With -1 the list sorts again by the column and direction already in force, so the row with
    // data 3 stays on top.
    list->SortByColumn(-1);
    EXPECT_EQ(list->GetItemData(0), 3);
}

TEST_F(ListFixture, CompareCallbackSortsEveryColumnAndKeepsTheSelectionOnItsRows) {
    AddRow(L"a", L"", L"", 30);
    AddRow(L"b", L"", L"", 10);
    AddRow(L"c", L"", L"", 20);
    list->SetCompareCallback(
        [this](int a, int b, int, int direction) {
            int d = list->GetItemData(a) - list->GetItemData(b);
            return direction == 1 ? d : -d;
        },
        true);
    list->SelectItem(2); // "c"
    list->SortByColumn(1);
    EXPECT_EQ(Column(0), (Texts{L"b", L"c", L"a"}));
    // Row c moved from position 2 to 1 and the selection went with it, which its data, 20,
    // confirms.
    EXPECT_EQ(list->GetFirstSelectedItem(), 1);
    EXPECT_EQ(list->GetSelectedItemData(), 20);
}

TEST_F(ListFixture, CopyTakesTheSelectionOrEveryRowInDisplayOrder) {
    AddRow(L"sword", L"5", L"100", 0);
    AddRow(L"shield", L"8", L"60", 1);
    list->SelectItem(1);
    // A single copied row comes without the column titles; two rows bring a title line. Cells are
    // split by tabs, and each line ends in a carriage return and a line feed.
    EXPECT_EQ(list->GetCopyText(), L"shield\t8\t60\r\n");
    list->DeselectItem(-1);
    EXPECT_EQ(list->GetCopyText(), L"Name\tWeight\tPrice\r\nsword\t5\t100\r\nshield\t8\t60\r\n");
    // The order lists column indices from left to right, so 2, 0, 1 shows Price, Name, Weight. The
    // copied text follows what is shown.
    ASSERT_TRUE(list->SetColumnsOrder({2, 0, 1}));
    EXPECT_EQ(list->GetCopyText(), L"Price\tName\tWeight\r\n100\tsword\t5\r\n60\tshield\t8\r\n");

    list->CopySelectionToClipboard();
    std::wstring clip;
    ASSERT_TRUE(vl::GetClipboardText(clip));
    EXPECT_EQ(clip, L"Price\tName\tWeight\r\n100\tsword\t5\r\n60\tshield\t8\r\n");
}

TEST_F(ListFixture, ColumnOrderAndWidthsSurviveReopeningAndAWrongCountIsIgnored) {
    DestroyFrame();
    MakeList(L"TestItems");
    ASSERT_TRUE(list->SetColumnsOrder({1, 2, 0}));
    list->SetColumnWidth(0, 123);
    DestroyFrame(); // the list writes its layout when it goes

    MakeList(L"TestItems");
    EXPECT_EQ(list->GetColumnsOrder(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(list->GetColumnWidth(0), 123);
    EXPECT_TRUE(list->WidthsRestored());
    DestroyFrame();

    // Five stored widths mean nothing to a list of three columns.
    SaveListColumnValues(L"TestItemsOld", L"ColumnWidths", {50, 60, 70, 80, 90});
    MakeList(L"TestItemsOld");
    EXPECT_FALSE(list->WidthsRestored());
    EXPECT_NE(list->GetColumnWidth(0), 50);
}

// A list made only to be measured is as big as a real one, keeps its columns' descriptions, and leaves the
// layout the user gave the real list as it was.
TEST_F(ListFixture, AListMadeOnlyToBeMeasuredMeasuresAsARealOneAndStoresNoLayout) {
    // Measured on the ordinary list made by SetUp, as the size the measure-only list has to match.
    const wxSize real = list->GetBestSize();
    DestroyFrame();
    MakeList(L"TestMeasured");
    ASSERT_TRUE(list->SetColumnsOrder({2, 0, 1}));
    list->SetColumnWidth(1, 140);
    DestroyFrame();
    {
        // The scope covers both the making and the destroying of the list, because the layout
        // would be written on destruction. The stored layout is still read, hence the width of
        // 140.
        const CExtListCtrl::MeasureOnlyScope measureOnly;
        MakeList(L"TestMeasured");
        EXPECT_EQ(list->GetBestSize(), real);
        EXPECT_EQ(list->GetListColumnCount(), 3);
        EXPECT_EQ(list->GetColumnTitle(1), L"Weight");
        EXPECT_EQ(list->GetColumnWidth(1), 140);
        DestroyFrame();
    }
    // An ordinary list made after the scope finds the order and width that were stored before it.
    MakeList(L"TestMeasured");
    EXPECT_EQ(list->GetColumnsOrder(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(list->GetColumnWidth(1), 140);
}

// A column added after the last leaves the shown ones as they are (the user's order and widths, the same
// view columns); one put between others moves the cells after it and keeps the order the user chose.
TEST_F(ListFixture, AddedColumnsKeepTheShownOnesAndTheirCells) {
    AddRow(L"sword", L"5", L"100", 1);
    ASSERT_TRUE(list->SetColumnsOrder({1, 2, 0}));
    list->SetColumnWidth(0, 123);
    // The pointers are kept to check that the same view columns are still in use, not new ones
    // that merely look alike.
    std::vector<wxDataViewColumn*> shown;
    for (unsigned i = 0; i < list->GetColumnCount(); ++i)
        shown.push_back(list->GetColumn(i));

    EXPECT_EQ(list->InsertColumn(3, L"Stock"), 3);
    ASSERT_EQ(list->GetColumnCount(), 4u);
    for (unsigned i = 0; i < shown.size(); ++i)
        EXPECT_EQ(list->GetColumn(i), shown[i]) << "view column " << i << " was made again";
    EXPECT_EQ(list->GetColumnsOrder(), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(list->GetColumnWidth(0), 123);
    EXPECT_EQ(list->GetColumnTitle(3), L"Stock");
    list->SetItemText(0, 3, L"7");
    EXPECT_EQ(Column(3), std::vector<std::wstring>{L"7"});

    EXPECT_EQ(list->InsertColumn(1, L"Colour"), 1);
    // Indices from 1 upwards grow by one, turning 1, 2, 0, 3 into 2, 3, 0, 4. The new column,
    // index 1, is then shown last although it was inserted in the middle.
    EXPECT_EQ(list->GetColumnsOrder(), (std::vector<int>{2, 3, 0, 4, 1}));
    EXPECT_EQ(list->GetColumnWidth(0), 123);
    EXPECT_EQ(Column(0), std::vector<std::wstring>{L"sword"});
    EXPECT_EQ(Column(1), std::vector<std::wstring>{L""});
    EXPECT_EQ(Column(2), std::vector<std::wstring>{L"5"});
    EXPECT_EQ(Column(4), std::vector<std::wstring>{L"7"});
}

TEST_F(ListFixture, CheckingOneSelectedRowChecksEverySelectedRowAndTellsTheOwner) {
    list->EnableCheckBoxes();
    for (int i = 0; i < 4; ++i)
        AddRow(L"row" + std::to_wstring(i), L"", L"", i);
    std::vector<int> changing, propagated;
    // The first handler is asked before a row changes, and its return value becomes the row's
    // state. The second is told of a selected row that the change was passed on to but that
    // already had the new state.
    list->SetCheckHandlers(
        [&](int row, int, int state) {
            changing.push_back(row);
            return state;
        },
        [&](int row, int, int) { propagated.push_back(row); });
    list->SetItemStateSilently(2, true); // from code: no other row changes
    EXPECT_EQ(list->GetCheckState(2), CExtListCtrl::kStateChecked);
    EXPECT_EQ(list->GetCheckState(1), CExtListCtrl::kStateUnchecked);
    // Only the calls caused by the toggle below are to be counted.
    changing.clear();

    list->SelectItem(0);
    list->SelectItem(1);
    list->SelectItem(2);
    // Rows 0 to 2 are selected and row 2 is already checked, so rows 0 and 1 change while row 3,
    // not selected, is left alone.
    list->ToggleCheck(0);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->GetCheckState(row), CExtListCtrl::kStateChecked) << row;
    EXPECT_EQ(list->GetCheckState(3), CExtListCtrl::kStateUnchecked);
    EXPECT_EQ(changing, (std::vector<int>{0, 1}));
    EXPECT_EQ(propagated, (std::vector<int>{2})); // row 2 was already checked

    // The owner may answer with another state, which the row then keeps.
    list->SetCheckHandlers([](int, int, int) { return 5; }, nullptr);
    // With nothing selected the toggle concerns row 3 alone.
    list->DeselectItem(-1);
    list->ToggleCheck(3);
    EXPECT_EQ(list->GetCheckState(3), 5);
}

TEST_F(ListFixture, DataHelpersFindShiftAndReadNumbers) {
    AddRow(L"a", L"12", L"1.25", 7);
    AddRow(L"b", L"x", L"", 7);
    AddRow(L"c", L"-4", L"2", 9);
    EXPECT_EQ(list->FindItemByData(7), 0);
    list->SelectItem(1);
    EXPECT_EQ(list->FindItemByData(7), 1); // the selected row wins among rows sharing the data
    EXPECT_EQ(list->FindItemByData(42), -1);
    EXPECT_EQ(list->FindItemByText(L"c"), 2);
    // Adds 10 to item data greater than 7, so 9 becomes 19 while both rows holding exactly 7 keep
    // it.
    list->ShiftItemData(7, 10);
    std::vector<std::int32_t> data;
    list->GetAllItemsData(data);
    EXPECT_EQ(data, (std::vector<std::int32_t>{7, 7, 19}));
    EXPECT_EQ(list->GetItemInt(0, 1), 12);
    // A cell that is not a number reads as 0.
    EXPECT_EQ(list->GetItemInt(1, 1), 0);
    EXPECT_FLOAT_EQ(list->GetItemFloat(0, 2), 1.25f);
    list->SetItemFloat(2, 2, 0.5f);
    // Floats are written with four decimals.
    EXPECT_EQ(list->GetItemText(2, 2), L"0.5000");
    // A row that does not exist gives -1 instead of failing.
    EXPECT_EQ(list->GetItemImage(99), -1);
}

TEST_F(ListFixture, FittingOneColumnGivesItTheWholeClientWidth) {
    // The list from SetUp has three columns, and this test needs exactly one, so the frame is
    // replaced.
    DestroyFrame();
    MakeList(L"", false);
    list->InsertColumn(0, L"Only");
    list->InsertItem(0, L"x");
    list->FitColumnsToClient(0);
    EXPECT_EQ(list->GetColumnWidth(0), list->GetClientSize().x);
}

TEST_F(ListFixture, KeysSelectAllAndCopy) {
    AddRow(L"a", L"1", L"2", 0);
    AddRow(L"b", L"3", L"4", 1);
    // The key presses are meant for the list, so it takes the focus first.
    list->SetFocus();
    fixtures::PressKey(list, 'A', true);
    std::vector<std::int32_t> rows;
    list->GetSelectedItems(rows);
    EXPECT_EQ(rows.size(), 2u);
    fixtures::PressKey(list, 'C', true);
    std::wstring clip;
    ASSERT_TRUE(vl::GetClipboardText(clip));
    // Both rows are selected, and as more than one row is copied the title line is included.
    EXPECT_EQ(clip, L"Name\tWeight\tPrice\r\na\t1\t2\r\nb\t3\t4\r\n");
}

// A column added at the end joins the order the user dragged; one inserted before others moves their
// indices, with their cells.
TEST_F(ListFixture, AddedColumnsKeepTheShownOrderAndTheCells) {
    AddRow(L"sword", L"5", L"100", 1);
    ASSERT_TRUE(list->SetColumnsOrder({2, 0, 1}));
    EXPECT_EQ(list->InsertColumn(3, L"Type"), 3);
    list->SetItemText(0, 3, L"blade");
    EXPECT_EQ(list->GetColumnsOrder(), (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(list->GetListColumnCount(), 4);
    EXPECT_EQ(list->GetColumnTitle(3), L"Type");

    EXPECT_EQ(list->InsertColumn(1, L"Id"), 1);
    // Inserting at 1 turns 2, 0, 1, 3 into 3, 0, 2, 4, and the new index 1 is added at the end.
    EXPECT_EQ(list->GetColumnsOrder(), (std::vector<int>{3, 0, 2, 4, 1}));
    EXPECT_EQ(Texts({list->GetItemText(0, 0), list->GetItemText(0, 1), list->GetItemText(0, 2),
                     list->GetItemText(0, 3), list->GetItemText(0, 4)}),
              (Texts{L"sword", L"", L"5", L"100", L"blade"}));
    // The Id column is shown last and its cell is empty, so the line ends with a tab. One row is
    // copied, hence no titles.
    EXPECT_EQ(list->GetCopyText(), L"100\tsword\t5\tblade\t\r\n");
}

// Not a timed test: it reports the fill and sort times of a big list in the log for a person to read.
TEST_F(ListFixture, ReportsTheTimesOfABigList) {
    DestroyFrame();
    MakeList(L"", false);
    const int kColumns = 51, kRows = 2000;
    for (int c = 0; c < kColumns; ++c)
        list->InsertColumn(c, L"Column " + std::to_wstring(c));
    std::vector<std::vector<std::wstring>> cells(kRows, std::vector<std::wstring>(kColumns));
    // The values look shuffled but are the same in each run. Within a column no two of the 2000
    // rows are equal, because 7919 shares no factor with 100000, and the largest sum, about 21
    // million, fits an int.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            cells[std::size_t(r)][std::size_t(c)] = std::to_wstring((r * 7919 + c * 104729) % 100000);
    auto t0 = std::chrono::steady_clock::now();
    list->SetRows(cells, {});
    // The pending events are run before the clock is read, so the work the list puts off until
    // then is counted in the fill time, and likewise in the sort time below.
    fixtures::PumpEvents();
    auto t1 = std::chrono::steady_clock::now();
    list->SetColumnSortType(3, kSortInt);
    list->SortByColumn(3);
    fixtures::PumpEvents();
    auto t2 = std::chrono::steady_clock::now();
    auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    std::printf("[ list 2000 x 51 ] fill %lld ms, sort %lld ms\n", (long long)ms(t1 - t0),
                (long long)ms(t2 - t1));
    EXPECT_EQ(list->GetItemCount(), kRows);
    // Only the first two rows are compared, as a light check that the numeric sort took place; no
    // limit is set on the times.
    EXPECT_LE(list->GetItemInt(0, 3), list->GetItemInt(1, 3));
    fixtures::SaveScreenshot(frame, "ext-list-big");
}

} // namespace
