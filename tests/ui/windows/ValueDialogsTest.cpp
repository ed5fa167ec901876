/*
 * Drives the value dialogs by control id: text is typed into fields, buttons are clicked, and the
 * members or the caller's data are checked after the modal run. The common rule tested is that OK
 * takes only acceptable input; otherwise the dialog stays open, with or without a message box, and
 * the stored value is unchanged. The step function passed to RunModal must therefore end the
 * dialog itself, by a good OK or by Cancel. A MessageBoxScript records the boxes shown during its
 * lifetime, so each case that counts them makes its own.
 */
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyBitMask.h"
#include "ui/windows/DlgModifyDieRoll.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/DlgModifyRange.h"
#include "ui/windows/DlgW8ModifyPhrase.h"
#include "ui/windows/DlgW8ModifyText.h"

#include <gtest/gtest.h>

using fixtures::Click;
using fixtures::RunModal;
using fixtures::TextOf;
using fixtures::TypeText;

namespace {

// Types into one edit and presses OK; a refused OK is followed by Cancel so the dialog always ends.
int TypeAndConfirm(CDialog& dialog, int edit, const std::wstring& text, bool* stayedOpen = nullptr) {
    return RunModal(dialog, [&]() {
        TypeText(&dialog, edit, text);
        Click(&dialog, vl::kIdcOk);
        // Must be read before Cancel is pressed, because Cancel ends the dialog and would make a
        // refusal look like an accepted value.
        if (stayedOpen)
            *stayedOpen = !dialog.HasEnded();
        if (!dialog.HasEnded())
            Click(&dialog, vl::kIdcCancel);
    });
}

} // namespace

TEST(ValueDialogs, NumbersOutsideTheRangeAreRefusedWithTheRange) {
    // A refused entry keeps the initial 5 in stored. Empty text counts as no number, the upper
    // limit 255 itself is allowed, and a leading plus sign is accepted.
    struct Case {
        const wchar_t* typed;
        bool accepted;
        int stored;
    } cases[] = {{L"300", false, 5}, {L"abc", false, 5},  {L"-5", false, 5}, {L"", false, 5},
                 {L"17", true, 17},  {L"255", true, 255}, {L"+0", true, 0}};
    for (const Case& c : cases) {
        fixtures::MessageBoxScript boxes;
        CDlgModifyNumber dialog;
        // The arguments are the starting value, the minimum and the maximum.
        dialog.Init(5, 0, 255);
        bool stayedOpen = false;
        TypeAndConfirm(dialog, CDlgModifyNumber::kIdcValue, c.typed, &stayedOpen);
        EXPECT_EQ(!stayedOpen, c.accepted) << c.typed;
        EXPECT_EQ(dialog.m_nValue, c.stored) << c.typed;
        if (c.accepted) {
            EXPECT_TRUE(boxes.shown.empty()) << c.typed;
        } else {
            // Stops the test here if no box was shown, since the next check reads the first one.
            ASSERT_EQ(boxes.shown.size(), 1u) << c.typed;
            EXPECT_EQ(boxes.shown[0].text, L"\"" + std::wstring(c.typed) +
                                               L"\" is not accepted: give a whole number from 0 to 255.");
        }
    }
    fixtures::MessageBoxScript boxes;
    CDlgModifyNumber dialog;
    // The floating-point form has its own result member, m_fValue, and its own refusal text
    // without the word "whole".
    dialog.InitFloat(0.5f, 0.0f, 1.0f);
    std::wstring range;
    bool stayedOpen = false;
    RunModal(dialog, [&]() {
        range = TextOf(&dialog, CDlgModifyNumber::kIdcRangeText);
        TypeText(&dialog, CDlgModifyNumber::kIdcValue, L"1.5");
        Click(&dialog, vl::kIdcOk);
        stayedOpen = !dialog.HasEnded();
        // A comma works as the decimal sign. 0.25 has an exact binary form, so the result can be
        // compared for equality.
        TypeText(&dialog, CDlgModifyNumber::kIdcValue, L"0,25");
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"\"1.5\" is not accepted: give a number from 0 to 1.");
    EXPECT_EQ(dialog.m_fValue, 0.25f);
    // The two limits are formatted differently: six decimals for the lower one, a single decimal
    // for the upper one.
    EXPECT_EQ(range, L"Allowed range :  [0.000000, 1.0]");
}

TEST(ValueDialogs, RangesOfStartAndCount) {
    // The last number of a range is start + count - 1 and may not pass 100: 95 with 6 ends at 100
    // and is accepted, 95 with 7 ends at 101 and is refused. A refused case with a null message
    // must keep the dialog open without showing a box. The count is checked as a number against
    // the full int range only, which is why its message names those limits.
    struct Case {
        const wchar_t* start;
        const wchar_t* count;
        bool accepted;
        const wchar_t* message; // the refusal of a number outside its field's range
    } cases[] = {
        {L"95", L"6", true, nullptr},
        {L"95", L"7", false, nullptr},
        {L"5", L"0", false, nullptr},
        {L"0", L"3", false, L"\"0\" is not accepted: give a whole number from 1 to 100."},
        {L"abc", L"3", false, L"\"abc\" is not accepted: give a whole number from 1 to 100."},
        {L"5", L"x", false, L"\"x\" is not accepted: give a whole number from -2147483648 to 2147483647."}};
    for (const Case& c : cases) {
        fixtures::MessageBoxScript boxes;
        CDlgModifyRange dialog;
        // Start 1 and count 1, within the limits 1 to 100.
        dialog.SetRange(1, 1, 1, 100);
        bool stayedOpen = false;
        RunModal(dialog, [&]() {
            TypeText(&dialog, CDlgModifyRange::kIdcFirst, c.start);
            TypeText(&dialog, CDlgModifyRange::kIdcSecond, c.count);
            Click(&dialog, vl::kIdcOk);
            stayedOpen = !dialog.HasEnded();
            if (stayedOpen)
                Click(&dialog, vl::kIdcCancel);
        });
        EXPECT_EQ(!stayedOpen, c.accepted) << c.start << "+" << c.count;
        // Collecting the texts lets one comparison check both how many boxes came up and what they
        // said.
        std::vector<std::wstring> shown;
        for (const auto& box : boxes.shown)
            shown.push_back(box.text);
        EXPECT_EQ(shown, c.message ? std::vector<std::wstring>{c.message} : std::vector<std::wstring>{});
    }
    CDlgModifyRange empty;
    empty.SetRange(10, 5, 1, 100);
    // The Empty button ends the dialog with OK by itself. It discards the 10 and 5 and stores the
    // minimum as start with count 0, a count that is refused when typed.
    EXPECT_EQ(RunModal(empty, [&]() { Click(&empty, CDlgModifyRange::kIdcEmpty); }), vl::kIdcOk);
    EXPECT_EQ(empty.m_nFirst, 1);
    EXPECT_EQ(empty.m_nSecond, 0);
}

TEST(ValueDialogs, RangesOfMinimumAndMaximum) {
    CDlgModifyRange dialog;
    // Turns the second field from a count into a maximum, which also renames the first label and
    // hides the Empty button.
    dialog.m_bMinMax = true;
    dialog.SetRange(5, 10, 0, 100);
    bool refused = false;
    std::wstring whileZero, label;
    bool emptyShown = true;
    RunModal(dialog, [&]() {
        label = TextOf(&dialog, CDlgModifyRange::kIdcFirstLabel);
        emptyShown = IsDlgItemVisible(&dialog, CDlgModifyRange::kIdcEmpty);
        TypeText(&dialog, CDlgModifyRange::kIdcSecond, L"0");
        // The summary follows the typing before OK is pressed: minimum 5 with maximum 0 holds no
        // number, so it reads EMPTY.
        whileZero = TextOf(&dialog, CDlgModifyRange::kIdcCurrent);
        // Both numbers lie within 0 to 100, so the refusal can come only from the minimum being
        // above the maximum.
        TypeText(&dialog, CDlgModifyRange::kIdcFirst, L"10");
        TypeText(&dialog, CDlgModifyRange::kIdcSecond, L"5");
        Click(&dialog, vl::kIdcOk);
        refused = !dialog.HasEnded();
        TypeText(&dialog, CDlgModifyRange::kIdcFirst, L"5");
        TypeText(&dialog, CDlgModifyRange::kIdcSecond, L"10");
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(label, L"Minimum");
    EXPECT_FALSE(emptyShown);
    EXPECT_EQ(whileZero, L"EMPTY");
    EXPECT_TRUE(refused);
    EXPECT_EQ(dialog.m_nFirst, 5);
    EXPECT_EQ(dialog.m_nSecond, 10);
}

TEST(ValueDialogs, NamesKeepTheirLimitsAndDigitsOnly) {
    CDlgModifyName longName;
    // The caller allows 20000 characters, but the dialog has a ceiling of its own at 8191.
    longName.SetName(L"", 20000);
    // The edit takes no more than the limit (what GTK does with a longer paste differs from Windows, so
    // the limit is typed exactly and the dialog trusted to cut anything longer on OK).
    EXPECT_EQ(TypeAndConfirm(longName, CDlgModifyName::kIdcName, std::wstring(8191, L'x')), vl::kIdcOk);
    EXPECT_EQ(longName.GetEditedName().size(), 8191u);
    std::wstring shown;
    CDlgModifyName preset;
    // A preset name is held to the same ceiling: of 9000 characters 8191 are shown, and OK returns
    // just as many.
    preset.SetName(std::wstring(9000, L'y'), 20000);
    RunModal(preset, [&]() {
        shown = TextOf(&preset, CDlgModifyName::kIdcName);
        Click(&preset, vl::kIdcOk);
    });
    EXPECT_EQ(shown.size(), 8191u);
    EXPECT_EQ(preset.GetEditedName().size(), 8191u);

    fixtures::MessageBoxScript boxes;
    CDlgModifyName digits;
    digits.SetName(L"12", 10);
    digits.m_bDigitsOnly = true;
    bool stayedOpen = false;
    // Three characters fit the limit of 10, so the letter alone causes the refusal, and the old
    // name 12 is kept.
    TypeAndConfirm(digits, CDlgModifyName::kIdcName, L"12a", &stayedOpen);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"Only digits are allowed in the name!");
    EXPECT_EQ(digits.GetEditedName(), L"12");
}

TEST(ValueDialogs, BitMasksAndSingleBits) {
    CDlgModifyBitMask mask;
    // 0x1FF has bits 0 to 8 set, but only 8 bits are offered. Bit 8 gets no visible button and is
    // dropped from the result, leaving 0xFF.
    mask.SetMask(0x1FF, 8, false);
    bool ninthShown = true, eighthShown = false;
    RunModal(mask, [&]() {
        ninthShown = IsDlgItemVisible(&mask, CDlgModifyBitMask::BitButtonId(8));
        eighthShown = IsDlgItemVisible(&mask, CDlgModifyBitMask::BitButtonId(7));
        Click(&mask, vl::kIdcOk);
    });
    EXPECT_FALSE(ninthShown);
    EXPECT_TRUE(eighthShown);
    EXPECT_EQ(mask.m_nValue, 0xFF);
    EXPECT_EQ(mask.GetTitle(), "Specify bit mask");

    CDlgModifyBitMask single;
    // In single-bit mode the value is a bit number, and -1 means that none is chosen yet; OK is
    // refused until one is.
    single.SetMask(-1, 32, true);
    bool refused = false;
    RunModal(single, [&]() {
        Click(&single, vl::kIdcOk);
        refused = !single.HasEnded();
        Click(&single, CDlgModifyBitMask::BitButtonId(5));
        // The second click replaces the first choice instead of adding to it, so the result is bit
        // number 3 and not a mask.
        Click(&single, CDlgModifyBitMask::BitButtonId(3));
        Click(&single, vl::kIdcOk);
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(single.m_nValue, 3);
    EXPECT_EQ(single.GetTitle(), "Specify bit");
}

TEST(ValueDialogs, PhrasesAreUpperCaseAndNeverEmpty) {
    CDlgW8ModifyPhrase phrase;
    phrase.m_strPhrase = L"HELLO";
    bool okWhileEmpty = true;
    RunModal(phrase, [&]() {
        TypeText(&phrase, CDlgW8ModifyPhrase::kIdcPhrase, L"");
        // The button is looked at while the field is empty, since it has to follow the typing and
        // not wait for OK.
        okWhileEmpty = IsDlgItemEnabled(&phrase, vl::kIdcOk);
        TypeText(&phrase, CDlgW8ModifyPhrase::kIdcPhrase, L"open sesame");
        Click(&phrase, vl::kIdcOk);
    });
    EXPECT_FALSE(okWhileEmpty);
    EXPECT_EQ(phrase.m_strPhrase, L"OPEN SESAME");

    CDlgW8ModifyText text;
    text.m_strText = L"first";
    // The line break has to come back as a single newline, the same as it was typed.
    EXPECT_EQ(TypeAndConfirm(text, CDlgW8ModifyText::kIdcText, L"line one\nline two"), vl::kIdcOk);
    EXPECT_EQ(text.m_strText, L"line one\nline two");
}

TEST(ValueDialogs, DieRollsShowTheirRangeAndKeepASignedModifier) {
    // The range is rolls + modifier to rolls * sides + modifier, so 2d6+3 gives 5 to 15. With no
    // dice the modifier alone is both ends, and a die of all zeros shows no text.
    struct Case {
        DiceValue die;
        const wchar_t* result;
    } cases[] = {{{3, 2, 6}, L"2d6+3 (5 to 15)"}, {{4, 0, 0}, L"0d0+4 (4 to 4)"}, {{0, 0, 0}, L""}};
    for (const Case& c : cases) {
        // OK writes through the pointer, so the dialog gets a copy and the case stays intact for
        // the comparison.
        DiceValue die = c.die;
        CDlgModifyDieRoll dialog;
        dialog.SetDie(&die);
        std::wstring shown;
        RunModal(dialog, [&]() {
            shown = TextOf(&dialog, CDlgModifyDieRoll::kIdcResult);
            Click(&dialog, vl::kIdcOk);
        });
        EXPECT_EQ(shown, c.result);
        EXPECT_EQ(die, c.die);
    }

    DiceValue die{-3, 2, 6};
    CDlgModifyDieRoll dialog;
    dialog.SetDie(&die);
    // The two 255s limit rolls and sides. The negative modifier limit disables the modifier field
    // and its arrows, while the -3 already in the die is kept.
    dialog.SetLimits(255, 255, -1);
    fixtures::MessageBoxScript boxes;
    std::wstring typed, stepped;
    bool modifierEnabled = true, spinEnabled = true, refused = false;
    RunModal(dialog, [&]() {
        modifierEnabled = IsDlgItemEnabled(&dialog, CDlgModifyDieRoll::kIdcModifier);
        spinEnabled = IsDlgItemEnabled(&dialog, CDlgModifyDieRoll::kIdcModifierSpin);
        TypeText(&dialog, CDlgModifyDieRoll::kIdcRolls, L"300");
        typed = TextOf(&dialog, CDlgModifyDieRoll::kIdcRolls);
        Click(&dialog, vl::kIdcOk);
        refused = !dialog.HasEnded();
        // The field holds the refused 300, one step up is clamped to the limit, and so 255
        // appears.
        dialog.Spin(CDlgModifyDieRoll::kIdcRolls, 1); // a step brings it back to the top
        stepped = TextOf(&dialog, CDlgModifyDieRoll::kIdcRolls);
        TypeText(&dialog, CDlgModifyDieRoll::kIdcSides, L"x");
        Click(&dialog, vl::kIdcOk);
        // Stays true only if both the number that was too large and the text that was no number
        // were refused.
        refused = refused && !dialog.HasEnded();
        TypeText(&dialog, CDlgModifyDieRoll::kIdcSides, L"6");
        // Steps the sides from 6 to 5, so the OK that follows has acceptable numbers in both
        // enabled fields.
        dialog.Spin(CDlgModifyDieRoll::kIdcSides, -1);
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_FALSE(modifierEnabled);
    EXPECT_FALSE(spinEnabled);
    EXPECT_EQ(typed, L"300") << "the user's text is refused, not rewritten";
    EXPECT_TRUE(refused);
    // One box for the 300 and one for the x; the disabled modifier of -3 raises no objection.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, L"\"300\" is not accepted: give a whole number from 0 to 255.");
    EXPECT_EQ(boxes.shown[1].text, L"\"x\" is not accepted: give a whole number from 0 to 255.");
    EXPECT_EQ(stepped, L"255");
    EXPECT_EQ(die, (DiceValue{-3, 255, 5}));
}
