// The W6 item resistances dialog: one value per resistance of the vocabulary, kept within 0 to 125.

#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "browsers/windows/DlgW8W6ModifyItemResistance.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"

#include <gtest/gtest.h>

using fixtures::Click;
using fixtures::TextOf;

namespace {

TEST(W6ItemResistances, ValuesStayWithin0To125) {
    dialog_tests::OpenGame w6(fixtures::DemoGame::W6);
    std::vector<std::uint8_t> item(std::size_t(W7Item::kSize[0]), 0);
    item[32] = 10;
    item[45] = 125;
    item[40] = std::uint8_t(-10); // outside the dialog's range: kept while untouched
    item[41] = 127;
    using Dialog = CDlgW8W6ModifyItemResistance;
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
        d.Spin(1, -1);
        EXPECT_EQ(TextOf(&d, Dialog::kIdcFirstValue + 1), L"0");
        d.Spin(13, 1);
        EXPECT_EQ(TextOf(&d, Dialog::kIdcFirstValue + 13), L"125");
        fixtures::TypeText(&d, Dialog::kIdcFirstValue + 3, L"7");
        Click(&d, vl::kIdcCancel);
    });
    EXPECT_EQ(item[35], 0) << "Cancel writes nothing";
    run([&](Dialog& d) {
        fixtures::TypeText(&d, Dialog::kIdcFirstValue + 3, L"200");
        fixtures::TypeText(&d, Dialog::kIdcFirstValue + 4, L"-5");
        fixtures::TypeText(&d, Dialog::kIdcFirstValue + 5, L"60");
        Click(&d, vl::kIdcOk);
    });
    EXPECT_EQ(item[35], 125) << "a typed value that a signed byte cannot hold is clamped";
    EXPECT_EQ(item[36], 0);
    EXPECT_EQ(item[37], 60);
    EXPECT_EQ(item[32], 10);
    EXPECT_EQ(item[40], std::uint8_t(-10)) << "an untouched row keeps its byte";
    EXPECT_EQ(item[41], 127);
    run([&](Dialog& d) {
        EXPECT_EQ(TextOf(&d, Dialog::kIdcFirstValue + 8), L"-10");
        d.Spin(8, 1);
        fixtures::TypeText(&d, Dialog::kIdcFirstValue + 9, L"130");
        Click(&d, vl::kIdcOk);
    });
    EXPECT_EQ(item[40], 0) << "a spun row comes into the range";
    EXPECT_EQ(item[41], 125) << "a typed row is clamped";
}

} // namespace
