/*
 * Compares the small calculations behind the user interface with fixed expected values: number
 * texts, spin steps, colour components, list entries, scroll bar layout and report tables. Each
 * test builds its input in local variables and passes nothing on to another, so a failure points
 * at the helper it calls. Within a test the order can matter, because several helpers change a
 * variable in place and later checks start from what the earlier call left. The exact texts, odd
 * spacing included, are part of what is held fixed.
 */
#include "ui/ColorValues.h"
#include "ui/DataFileReportTable.h"
#include "ui/ImageViewerLayout.h"
#include "ui/ListComboChoices.h"
#include "ui/SpinStep.h"
#include "ui/TextFormatters.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(TextFormatters, IntegersWithSpacesSignedBytesAndFlagNames) {
    struct Case {
        int value;
        const wchar_t* text;
    };
    // The minus sign counts as a character when the digits are grouped in threes from the right,
    // so -123 becomes "- 123" while -1234 becomes "-1 234".
    for (const Case& c : {Case{0, L"0"}, Case{999, L"999"}, Case{1000, L"1 000"}, Case{1234567, L"1 234 567"},
                          Case{-123, L"- 123"}, Case{-1234, L"-1 234"}})
        EXPECT_EQ(FormatIntWithSpaces(c.value), c.text) << c.value;
    EXPECT_EQ(FormatSignedByte(0, false), L"");
    EXPECT_EQ(FormatSignedByte(0, true), L"+0");
    EXPECT_EQ(FormatSignedByte(-3, false), L"-3");
    EXPECT_EQ(FormatSignedByte(3, false), L"+3");
    std::wstring flags;
    AppendFlagName(flags, true, 170);
    // A flag that is not set must add neither its name nor a separator; otherwise the joined text
    // below would hold an extra entry.
    AppendFlagName(flags, false, 171);
    AppendFlagName(flags, true, 171);
    EXPECT_EQ(flags, L"Success, FAILURE");
}

TEST(TextFormatters, LimitedListsEndWithAMoreNote) {
    // Counting from 100 keeps the names at three digits, so the set's text order matches the
    // number order and n119 is the twentieth name.
    std::set<std::wstring> names;
    for (int i = 0; i < 25; ++i)
        names.insert(L"n" + std::to_wstring(100 + i));
    std::wstring text = JoinStringListLimited(names, L"\r\n", 20, false);
    const std::wstring tail = L"n119\r\n\r\n<More not shown...>";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // Twenty names need 19 separators, and two more stand before the note, which makes 21.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 21);
    EXPECT_EQ(JoinStringListLimited({L"a", L"b"}, L" ", 5, true), L"'a', 'b'");
    // A list exactly as long as the limit is complete and gets no note.
    EXPECT_EQ(JoinStringListLimited({L"a", L"b"}, L" ", 2, false), L"a b");
}

TEST(SpinStep, StepsAreClampedAndFieldTextsKept) {
    std::int32_t v = 98;
    // The step count is multiplied by the step size: 98 + 1 * 5 = 103, which is held at 100.
    SpinStepInt(1, 0, 100, v, 5);
    EXPECT_EQ(v, 100);
    SpinStepInt(-30, 0, 100, v, 5);
    EXPECT_EQ(v, 0);
    std::uint8_t b = 250;
    // The sum 250 + 10 = 260 does not fit a byte, so the limit must apply before narrowing; a
    // wrapped value would be 4.
    SpinStepByte(2, 0, 255, b, 5);
    EXPECT_EQ(b, 255);
    std::int8_t c = -120;
    SpinStepChar(-3, -128, 127, c, 5);
    EXPECT_EQ(c, -128);
    float f = 0.5f;
    SpinStepFloat(3, 0.0f, 1.0f, f, 0.25f);
    EXPECT_FLOAT_EQ(f, 1.0f);

    EXPECT_EQ(ParseDialogInt(L"+42"), 42);
    // Reading stops at the first character that is not a digit and keeps the number so far.
    EXPECT_EQ(ParseDialogInt(L"-7x"), -7);
    EXPECT_EQ(ParseDialogInt(L"abc"), 0);
    EXPECT_FALSE(FloatTextNeedsRewrite(L"1.50", 1.5f)); // the user's own spelling stays
    EXPECT_TRUE(FloatTextNeedsRewrite(L"1.4", 1.5f));
    EXPECT_TRUE(FloatTextNeedsRewrite(L"", 0.0f)); // an empty field gets 0.000000
    // The comparison goes by value, not spelling: "0" stays although the formatter would write
    // 0.000000.
    EXPECT_FALSE(FloatTextNeedsRewrite(L"0", 0.0f));
    EXPECT_EQ(FormatDialogFloat(0.0f), L"0.000000");
    EXPECT_EQ(FormatIntOrBlank(0, true), L"");
    EXPECT_EQ(FormatIntOrBlank(3, true), L"+3");
    EXPECT_EQ(FormatIntOrBlank(-3, true), L"-3");
    EXPECT_EQ(FormatPercent(0, false), L"");
    EXPECT_EQ(FormatPercent(0, true), L"0%");
}

TEST(SpinStep, TenthsAreTakenOnlyWithOneDecimalAtMost) {
    struct Case {
        const wchar_t* text;
        bool taken;
        std::int32_t tenths;
    } cases[] = {{L"1.5", true, 15}, {L" 2 ", true, 20},    {L"0,7", true, 7},         {L".5", true, 5},
                 {L"3.", true, 30},  {L"1.55", false, 0},   {L"-1", false, 0},         {L"", false, 0},
                 {L"abc", false, 0}, {L"1.5lbs", false, 0}, {L"99999999999", false, 0}};
    for (const Case& c : cases) {
        // No accepted row expects -1, so a parser that reports success without storing a result
        // fails here.
        std::int32_t tenths = -1;
        EXPECT_EQ(ParseTenths(c.text, tenths), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(tenths, c.tenths) << c.text;
        }
    }
    EXPECT_EQ(FormatTenths(15), L"1.5");
    EXPECT_EQ(FormatTenths(2500), L"250.0");
}

TEST(ColorValues, FloatComponentsTruncateAndWrap) {
    // Scaling by 255 drops the fraction: 0.5 gives 127.5, stored as 127, which reads back as 127 /
    // 255, about 0.498.
    ColorRef c = ColorFromFloats(1.0f, 0.5f, 0.0f);
    EXPECT_EQ(ColorRed(c), 255);
    EXPECT_EQ(ColorGreen(c), 127);
    EXPECT_EQ(ColorBlue(c), 0);
    float r, g, b;
    ColorToFloats(c, r, g, b);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_NEAR(g, 0.498f, 0.001f);
    EXPECT_EQ(ColorRed(ColorFromFloats(1.5f, 0, 0)), 126); // 382 keeps its low byte
}

TEST(ListComboChoices, EntriesAreBoundsChecked) {
    ListComboChoices choices;
    choices.Resize(3);
    EXPECT_TRUE(choices.SetEntry(2, L"third", 7));
    EXPECT_FALSE(choices.SetEntry(3, L"past the end", 1));
    EXPECT_FALSE(choices.SetEntry(-1, L"before", 1));
    EXPECT_EQ(choices.texts[2], L"third");
    choices.selected = 2;
    choices.Clear();
    EXPECT_EQ(choices.Count(), 0);
    // The selection returns to 0 even though the emptied list has no entry 0, so callers must
    // check the count first.
    EXPECT_EQ(choices.selected, 0);
}

TEST(ImageViewerLayout, BarsAppearWhenThePictureDoesNotFit) {
    // A picture smaller than the client: no bars, offsets 0.
    ScrollLayout small = LayoutScrollBars(50, 50, 100, 100, 16, 16, 0, 10, 10);
    EXPECT_FALSE(small.vertical || small.horizontal);
    EXPECT_EQ(small.x, 0);
    // One pixel wider: the horizontal bar, which then hides part of the height: the vertical bar too.
    ScrollLayout wide = LayoutScrollBars(101, 95, 100, 100, 16, 16, 0, 0, 0);
    // The bar takes 16 of the 100 pixels of height, and the remaining 84 cannot show 95.
    EXPECT_TRUE(wide.horizontal);
    EXPECT_TRUE(wide.vertical);
    // Scrolled to the far right, then shrunk: the offset keeps the right edge at the client's edge.
    ScrollLayout shrunk = LayoutScrollBars(300, 50, 100, 100, 16, 16, 0, 1000, 0);
    // The largest offset is 300 - 100 = 200; the height of 50 still fits above the horizontal bar,
    // so no vertical bar narrows the view.
    EXPECT_EQ(shrunk.x, 200);
    EXPECT_FALSE(LayoutScrollBars(300, 300, 100, 100, 16, 16, IVF_STRETCH, 0, 0).vertical);
}

TEST(DataFileReportTable, ModesChooseColumnsAndTexts) {
    std::vector<DataFileReportEntry> ok = {{1, 1, L"a.dbs", L"Items", L""}, {1, 0, L"b.hdr", L"Texts", L""}};
    DataFileReportTable report = BuildDataFileReportTable(ok, 0);
    EXPECT_EQ(report.columns, (std::vector<std::wstring>{L"Status", L"Action", L"File", L"Subject"}));
    EXPECT_EQ(report.rows[0].cells, (std::vector<std::wstring>{L"Success", L"Write", L"a.dbs", L"Items"}));
    EXPECT_EQ(report.rows[1].cells[1], L"Read");
    EXPECT_EQ(report.rows[0].image, kReportImageSuccess);
    ok.push_back({0, 1, L"c.dbs", L"Spells", L"Disk full"});
    report = BuildDataFileReportTable(ok, 0);
    // The fifth column appears once a failed entry with a message is in the list; the two
    // successes alone gave four.
    EXPECT_EQ(report.columns.size(), 5u);
    EXPECT_EQ(report.rows[2].cells[0], L"FAILURE");
    EXPECT_EQ(report.rows[2].image, kReportImageFailure);
    // Mode 1 swaps the order to subject, then file, and leaves out status and action, yet the rows
    // still follow the order of the entries.
    DataFileReportTable unsaved = BuildDataFileReportTable(ok, 1);
    EXPECT_EQ(unsaved.columns, (std::vector<std::wstring>{L"Subject", L"File"}));
    EXPECT_EQ(unsaved.rows[2].cells, (std::vector<std::wstring>{L"Spells", L"c.dbs"}));
}
