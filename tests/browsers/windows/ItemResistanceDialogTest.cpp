// The item resistances dialog: one value per resistance of the vocabulary, kept within 0 to 125 for W6
// and within -125 to 125 on the six rows of a W8 item.

#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "app/W8Records.h"
#include "browsers/windows/DlgW8W6ModifyItemResistance.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"

#include <gtest/gtest.h>

using fixtures::Click;
using fixtures::TextOf;

namespace {

// Runs the resistance dialog modally over raw item bytes and checks which of them change. A script
// spins or types into rows and ends the dialog, and the record is read afterwards, so a write
// shows up as a changed byte. In the W6 test the runs share one item: what an OK writes is what
// the next dialog starts from. The W8 test first measures a W6 dialog, since it expects its own to
// be lower. Row r has the control ids first label + r and first value + r, and its value lies r
// bytes after the first resistance.
TEST(W6ItemResistances, ValuesStayWithin0To125) {
    dialog_tests::OpenGame w6(fixtures::DemoGame::W6);
    std::vector<std::uint8_t> item(std::size_t(W7Item::kSize[0]), 0);
    // Row r is byte 32 + r here, so these four bytes belong to rows 0, 13, 8 and 9.
    item[32] = 10;
    item[45] = 125;
    item[40] = std::uint8_t(-10); // outside the dialog's range: kept while untouched
    item[41] = 127;
    using Dialog = CDlgW8W6ModifyItemResistance;
    // Builds a new dialog for each call, so no state but the item's bytes passes from one run to
    // the next.
    auto run = [&](const std::function<void(Dialog&)>& script) {
        Dialog dialog;
        dialog.SetTextHelper(&w6.text);
        dialog.SetRecord(item.data(), item.size());
        return fixtures::RunModal(dialog, [&]() { script(dialog); });
    };
    run([&](Dialog& d) {
        EXPECT_EQ(TextOf(&d, Dialog::kIdcFirstLabel + 2), w6.text.GetResistanceName(2) + L": ");
        EXPECT_TRUE(IsDlgItemEnabled(&d, Dialog::kIdcFirstLabel));
        EXPECT_FALSE(IsDlgItemEnabled(&d, Dialog::kIdcFirstLabel + 1)) << "a zero value greys its label";
        // Row 1 is 0 and row 13 is 125, so these two spins push against the ends and must change
        // nothing.
        d.Spin(1, -1);
        EXPECT_EQ(TextOf(&d, Dialog::kIdcFirstValue + 1), L"0");
        d.Spin(13, 1);
        EXPECT_EQ(TextOf(&d, Dialog::kIdcFirstValue + 13), L"125");
        // Leaves a pending 7 in row 3, byte 35, for Cancel to drop.
        fixtures::TypeText(&d, Dialog::kIdcFirstValue + 3, L"7");
        Click(&d, vl::kIdcCancel);
    });
    EXPECT_EQ(item[35], 0) << "Cancel writes nothing";
    // A typed value outside 0 to 125 (or no number) is refused with the range; nothing is written.
    fixtures::MessageBoxScript boxes;
    std::vector<bool> refusedStaysOpen;
    run([&](Dialog& d) {
        // A good value typed beside the bad ones: a refusal must hold back the whole dialog, so
        // byte 37 is still 0 after three tries.
        fixtures::TypeText(&d, Dialog::kIdcFirstValue + 5, L"60");
        for (const wchar_t* typed : {L"200", L"-5", L"x"}) {
            fixtures::TypeText(&d, Dialog::kIdcFirstValue + 3, typed);
            Click(&d, vl::kIdcOk);
            refusedStaysOpen.push_back(!d.HasEnded());
        }
        EXPECT_EQ(item[37], 0);
        // Both ends of the range, 125 and 0, are accepted.
        fixtures::TypeText(&d, Dialog::kIdcFirstValue + 3, L"125");
        fixtures::TypeText(&d, Dialog::kIdcFirstValue + 4, L"0");
        Click(&d, vl::kIdcOk);
    });
    EXPECT_EQ(refusedStaysOpen, std::vector<bool>(3, true));
    // One box per refused OK; the last OK adds none.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text, L"\"200\" is not accepted: give a whole number from 0 to 125.");
    EXPECT_EQ(boxes.shown[2].text, L"\"x\" is not accepted: give a whole number from 0 to 125.");
    EXPECT_EQ(item[35], 125);
    EXPECT_EQ(item[36], 0);
    EXPECT_EQ(item[37], 60);
    EXPECT_EQ(item[32], 10);
    EXPECT_EQ(item[40], std::uint8_t(-10)) << "an untouched row keeps its byte";
    EXPECT_EQ(item[41], 127);
    run([&](Dialog& d) {
        EXPECT_EQ(TextOf(&d, Dialog::kIdcFirstValue + 8), L"-10");
        // One step up from -10 gives 0 and not -9, because the result is brought into 0 to 125.
        d.Spin(8, 1);
        fixtures::TypeText(&d, Dialog::kIdcFirstValue + 9, L"100");
        Click(&d, vl::kIdcOk);
    });
    EXPECT_EQ(item[40], 0) << "a spun row comes into the range";
    EXPECT_EQ(item[41], 100);
}

TEST(W8ItemResistances, SixSignedRowsOnAShorterDialog) {
    dialog_tests::OpenGame w8(fixtures::DemoGame::W8);
    std::vector<std::uint8_t> item(W8ItemLayout::kSize, 0);
    const std::size_t first = W8ItemLayout::kResistances.offset;
    // Row 2 is stored as byte 246, which a W8 item shows as -10.
    const std::vector<std::uint8_t> values = {0, 0, std::uint8_t(-10), 0, 0, 25};
    std::copy(values.begin(), values.end(), item.begin() + std::ptrdiff_t(first));
    item[first + 6] = 0x77; // the armour weight class after the six rows
    using Dialog = CDlgW8W6ModifyItemResistance;
    int w6Height = 0;
    {
        std::vector<std::uint8_t> w6Item(std::size_t(W7Item::kSize[0]), 0);
        Dialog dialog;
        dialog.SetRecord(w6Item.data(), w6Item.size());
        fixtures::RunModal(dialog, [&]() {
            w6Height = dialog.GetSize().y;
            Click(&dialog, vl::kIdcCancel);
        });
    }
    Dialog dialog;
    dialog.SetW8(true);
    dialog.SetTextHelper(&w8.text);
    dialog.SetRecord(item.data(), item.size());
    fixtures::RunModal(dialog, [&]() {
        EXPECT_LT(dialog.GetSize().y, w6Height);
        EXPECT_FALSE(IsDlgItemVisible(&dialog, Dialog::kIdcFirstValue + 6));
        EXPECT_FALSE(IsDlgItemVisible(&dialog, Dialog::kIdcFirstLabel + 13));
        for (int row : {0, 1, 3, 4})
            EXPECT_FALSE(IsDlgItemEnabled(&dialog, Dialog::kIdcFirstLabel + row)) << row;
        EXPECT_TRUE(IsDlgItemEnabled(&dialog, Dialog::kIdcFirstLabel + 2));
        EXPECT_EQ(TextOf(&dialog, Dialog::kIdcFirstValue + 2), L"-10");
        // 130 steps down from 0 would pass the end, so the row stops at -125; below, 25 + 110 =
        // 135 stops at 125.
        for (int i = 0; i < 130; ++i)
            dialog.Spin(0, -1);
        EXPECT_EQ(TextOf(&dialog, Dialog::kIdcFirstValue), L"-125");
        for (int i = 0; i < 110; ++i)
            dialog.Spin(5, 1);
        EXPECT_EQ(TextOf(&dialog, Dialog::kIdcFirstValue + 5), L"125");
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(item[first], std::uint8_t(-125));
    EXPECT_EQ(item[first + 2], std::uint8_t(-10));
    EXPECT_EQ(item[first + 5], 125);
    EXPECT_EQ(item[first + 6], 0x77) << "nothing past the six rows is written";
}

} // namespace
