#include "platform/windows/Dialog.h"

#include "tests/fixtures/windows/WindowHarness.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

namespace {

// A dialog whose content is far narrower than its title.
class SmallDialog : public CDialog {
public:
    SmallDialog() : CDialog(1, nullptr) { SetTitle(L"A title far wider than the one short label below it"); }

protected:
    void CreateControls() override {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "1"), 0, wxALL, 4);
        SetSizer(sizer);
    }
};

// However the window is fitted to its content again (as dialogs do after filling their controls, and as
// the framework does when the window manager tells the frame), it keeps room for its whole title, and a
// longer title given while it is shown widens it.
TEST(DialogTitle, EveryRefitKeepsTheWindowAsWideAsItsTitle) {
    SmallDialog dialog;
    ASSERT_TRUE(dialog.CreateModeless());
    fixtures::WaitUntilPlaced(&dialog);
    EXPECT_GT(vl::TitleWidthNeeded(dialog),
              dialog.ClientToWindowSize(dialog.GetSizer()->GetMinSize()).x + 100)
        << "the content alone would make the window far narrower than its title";
    std::vector<std::string> narrow;
    const auto check = [&](const std::string& after) {
        fixtures::PumpEvents(100);
        const int need = vl::TitleWidthNeeded(dialog);
        if (dialog.GetSize().x < need || dialog.GetMinSize().x < need)
            narrow.push_back(after + ": " + std::to_string(dialog.GetSize().x) + " px wide, at least " +
                             std::to_string(dialog.GetMinSize().x) + ", of " + std::to_string(need));
    };
    check("the first showing");
    dialog.GetSizer()->SetSizeHints(&dialog);
    check("size hints from the content");
    dialog.Fit();
    check("fitted");
    dialog.RefitToContent();
    check("refitted");
    dialog.SetTitle(L"An even longer title, given while the dialog is on the screen, with more words in it");
    check("a longer title");
    dialog.DestroyWindow();
    EXPECT_EQ(narrow, std::vector<std::string>{});
}

} // namespace
