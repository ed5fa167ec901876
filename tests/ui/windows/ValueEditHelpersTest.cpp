/*
 * Runs the value-editing helpers through their modal dialogs and checks what ends up in the
 * caller's variable. An edit call blocks until its dialog closes, so each test first arms a script
 * through WhenModal, then makes the call, then compares the value. The script types into the open
 * dialog and clicks a button. The last test needs no dialog: it fills a list control and two
 * choice controls on a frame and reads them back.
 */
#include "ui/windows/ValueEditHelpers.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyBitMask.h"
#include "ui/windows/DlgModifyDieRoll.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/DlgModifyRange.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/NameListCombos.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>

using fixtures::Click;
using fixtures::TypeText;
using fixtures::WhenModal;

namespace {

// Answers the next number dialog with a text and OK (or Cancel when text is null); while OK is refused,
// with the next text.
std::unique_ptr<wxTimer> AnswerNumber(std::vector<const wchar_t*> texts) {
    // The texts are captured by copy because the script runs later, inside the edit call, when
    // this function has already returned.
    return WhenModal<CDlgModifyNumber>([texts](CDlgModifyNumber& d) {
        for (const wchar_t* text : texts) {
            if (!text) {
                Click(&d, vl::kIdcCancel);
                return;
            }
            TypeText(&d, CDlgModifyNumber::kIdcValue, text);
            Click(&d, vl::kIdcOk);
            // An accepted OK ends the dialog and the script stops here. After a refused OK the
            // dialog is still open, so the loop goes on to the next text.
            if (d.HasEnded())
                return;
        }
        // When every text was refused, Cancel closes the dialog. Without it the modal call would
        // never return and the test would hang instead of failing.
        Click(&d, vl::kIdcCancel);
    });
}

TEST(ValueEditHelpers, NarrowNumbersStayInsideTheirType) {
    fixtures::MessageBoxScript boxes;
    std::int16_t shortValue = 5;
    // The returned timer has to stay in a variable until the edit call is over, since destroying a
    // wxTimer stops it and nobody would answer the dialog.
    auto a = AnswerNumber({L"40000", L"32767"});
    // The caller's range is wider than the type, so the limits of std::int16_t apply: 40000 lies
    // within -100000 to 100000 but is refused.
    ASSERT_TRUE(EditNumberShort(nullptr, shortValue, -100000, 100000));
    EXPECT_EQ(shortValue, 32767) << "refused, never wrapped";

    std::uint8_t byteValue = 9;
    auto b = AnswerNumber({L"-3", L"0"});
    // The range -10 to 300 shrinks to 0 to 255 for a byte, so -3 is refused and 0 is accepted.
    ASSERT_TRUE(EditNumberByte(nullptr, byteValue, -10, 300));
    EXPECT_EQ(byteValue, 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, L"\"40000\" is not accepted: give a whole number from -32768 to 32767.");
    EXPECT_EQ(boxes.shown[1].text, L"\"-3\" is not accepted: give a whole number from 0 to 255.");

    std::int8_t charValue = 0;
    auto c = AnswerNumber({L"-100"});
    ASSERT_TRUE(EditNumberChar(nullptr, charValue, -128, 127));
    EXPECT_EQ(charValue, -100);

    std::uint16_t ushortValue = 7;
    auto d = AnswerNumber({nullptr});
    EXPECT_FALSE(EditNumberUShort(nullptr, ushortValue, 0, 1000));
    EXPECT_EQ(ushortValue, 7) << "Cancel keeps the value";

    float floatValue = 1.5f;
    auto e = AnswerNumber({L"2.25"});
    ASSERT_TRUE(EditNumberFloat(nullptr, floatValue, 0, 10));
    EXPECT_FLOAT_EQ(floatValue, 2.25f);
}

TEST(ValueEditHelpers, RangesShowTheFirstValueOneBased) {
    std::uint8_t first = 0, second = 4;
    std::wstring shown;
    auto script = WhenModal<CDlgModifyRange>([&](CDlgModifyRange& d) {
        shown = fixtures::TextOf(&d, CDlgModifyRange::kIdcFirst);
        TypeText(&d, CDlgModifyRange::kIdcFirst, L"3");
        Click(&d, vl::kIdcOk);
    });
    // With the one-based display a stored 0 shows as 1, and a typed 3 is stored as 2. The second
    // value is not touched and stays 4.
    ASSERT_TRUE(EditRange(nullptr, first, second, 1, 100, 0, false, true));
    EXPECT_EQ(shown, L"1") << "a stored 0 shows as 1";
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 4);
}

TEST(ValueEditHelpers, BitMasksComeBackOnOk) {
    // Bits 0 and 1 are set. The clicks toggle bit 0 off and bit 4 on, which leaves 0x02 + 0x10 =
    // 0x12.
    std::int32_t mask = 0x3;
    auto script = WhenModal<CDlgModifyBitMask>([](CDlgModifyBitMask& d) {
        Click(&d, CDlgModifyBitMask::BitButtonId(0));
        Click(&d, CDlgModifyBitMask::BitButtonId(4));
        Click(&d, vl::kIdcOk);
    });
    ASSERT_TRUE(EditBitMask(nullptr, mask, 8, false));
    EXPECT_EQ(mask, 0x12);
}

TEST(ValueEditHelpers, DieRollsComeBackOnlyOnOk) {
    // The order is bonus, count, sides: typing 3 rolls and the modifier -2 turns {1, 2, 6} into
    // {-2, 3, 6}.
    const DiceValue before{1, 2, 6}, typed{-2, 3, 6};
    for (const bool confirm : {true, false}) {
        DiceValue dice = before;
        auto script = WhenModal<CDlgModifyDieRoll>([confirm](CDlgModifyDieRoll& d) {
            TypeText(&d, CDlgModifyDieRoll::kIdcRolls, L"3");
            TypeText(&d, CDlgModifyDieRoll::kIdcModifier, L"-2");
            Click(&d, confirm ? vl::kIdcOk : vl::kIdcCancel);
        });
        EXPECT_EQ(EditDieRoll(nullptr, dice), confirm);
        EXPECT_EQ(dice, confirm ? typed : before) << "confirmed: " << confirm;
    }
}

TEST(ValueEditHelpers, ListCellsAndNameCombos) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"cells");
    auto* list = new CExtListCtrl(frame, 10, false);
    list->InsertColumn(0, L"a");
    list->InsertColumn(1, L"b");
    list->InsertItem(0, L"row");
    // The last argument asks for a plus sign on positive numbers. A negative number keeps its own
    // sign either way, and 0 empties the cell.
    SetListItemIntOrBlank(*list, 0, 1, 5, true);
    EXPECT_EQ(list->GetItemText(0, 1), L"+5");
    SetListItemIntOrBlank(*list, 0, 1, -5, false);
    EXPECT_EQ(list->GetItemText(0, 1), L"-5");
    SetListItemIntOrBlank(*list, 0, 1, 0, true);
    EXPECT_EQ(list->GetItemText(0, 1), L"");

    auto* surfaces = new wxChoice(frame, 20);
    auto* acoustics = new wxChoice(frame, 21);
    FillSurfaceTypeCombo(frame, 20);
    FillAcousticsCombo(frame, 21);
    ASSERT_EQ(surfaces->GetCount(), 18u);
    EXPECT_EQ(surfaces->GetString(17), L"Magic");
    EXPECT_EQ(GetComboItemData(frame, 20, 0), 0) << "<None> is 0";
    EXPECT_EQ(GetComboItemData(frame, 20, 4), 4);
    ASSERT_EQ(acoustics->GetCount(), 9u);
    EXPECT_EQ(acoustics->GetString(8), L"Outdoors Canyon");
    // Destroying the frame also destroys the list and the choices, which are its children, so they
    // are not deleted separately.
    frame->Destroy();
}

} // namespace
