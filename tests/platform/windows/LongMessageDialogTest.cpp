/*
 * Checks which texts count as too long for a given screen height, and that the box for a long text
 * holds all of it while staying on the screen. Both tests draw their text from one generator of
 * numbered lines.
 */
#include "platform/windows/LongMessageDialog.h"

#include "tests/fixtures/windows/WindowHarness.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/textctrl.h>

#include <string>

namespace {

std::wstring Lines(int count, std::size_t width = 40) {
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += L"Quote " + std::to_wstring(i) + L" " + std::wstring(width, L'x') + L"\n";
    return text;
}

TEST(LongMessageDialog, ATextTallerThanHalfTheScreenIsLong) {
    // The limit moves with the screen height, between 19 and 20 lines at 768 but between 25 and 26
    // at 1024. Width matters as well: ten lines of 250 are long where 19 of 40 are not.
    const struct {
        int lines;
        std::size_t width;
        int screen;
        bool longText;
    } cases[] = {
        {1, 40, 768, false},  {19, 40, 768, false}, {20, 40, 768, true},   {25, 40, 1024, false},
        {26, 40, 1024, true}, {10, 250, 768, true}, {300, 40, 1024, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLongMessageDialog::IsTooLong(Lines(c.lines, c.width), c.screen), c.longText)
            << c.lines << " lines of " << c.width << " on " << c.screen;
}

TEST(LongMessageDialog, ShowsTheWholeTextScrollingWithinTheScreen) {
    const std::wstring text = Lines(300);
    CLongMessageDialog box(nullptr, text, L"Vorlane");
    box.Show();
    fixtures::WaitUntilPlaced(&box);
    fixtures::PumpEvents(100);
    wxTextCtrl* shown = box.GetText();
    EXPECT_EQ(shown->GetValue().ToStdWstring(), text) << "every line, the first and the last";
    EXPECT_FALSE(shown->IsEditable());
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxRect frame = box.GetScreenRect();
    EXPECT_TRUE(screen.Contains(frame)) << "the box fits the screen, its top included";
    // At even 10 pixels a line, 300 lines would need 3000.
    EXPECT_LT(shown->GetClientSize().GetHeight(), 300 * 10) << "the rest of the text scrolls";
    EXPECT_TRUE(shown->HasScrollbar(wxVERTICAL) || shown->HasFlag(wxVSCROLL));
    EXPECT_NE(box.FindWindow(wxID_OK), nullptr);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(&box, "long-message-box") << "\n";
    box.Hide();
}

} // namespace
