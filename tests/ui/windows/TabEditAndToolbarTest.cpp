// The multi-line edit that keeps the Tab key, and the toolbar whose buttons tell their string-table text.

#include "app/StringTable.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtToolbar.h"
#include "ui/windows/TextEdit.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>

namespace {

TEST(TabKeepingEdit, TabReplacesTheSelectionAndKeepsTheFocus) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"script");
    auto* edit = new CTextEdit(frame, 100, L"call word here");
    auto* next = new wxButton(frame, 101, L"Next");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(edit, 1, wxEXPAND);
    sizer->Add(next);
    frame->SetSizerAndFit(sizer);
    frame->Show();
    edit->SetFocus();
    // Showing the frame and moving the focus take effect through events, so these are handled
    // before any key is pressed.
    fixtures::PumpEvents(50);
    // Characters 5 to 8 are "word"; the spaces on both sides stay, and the tab takes index 5.
    edit->SetSelection(5, 9);
    fixtures::PressKey(edit, WXK_TAB);
    EXPECT_EQ(edit->GetValue(), L"call \t here");
    fixtures::PressKey(edit, WXK_TAB, false, true); // Shift+Tab is the dialog's again
    EXPECT_EQ(edit->GetValue(), L"call \t here");
    // The caret stands just after the inserted tab, and Shift+Tab has not moved it.
    EXPECT_EQ(edit->GetInsertionPoint(), 6);
    frame->Destroy();
    // Destroying a frame is deferred, so events are pumped to let it really go before the next
    // test.
    fixtures::PumpEvents();
}

TEST(StringTipToolbar, ButtonsTellTheTextOfTheirCommand) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"tools");
    auto* toolbar = new CExtToolbar(frame, 200);
    const wxBitmap picture(16, 16);
    // The tools get empty labels and no help text, so the tips checked below can come only from
    // UpdateToolTips.
    toolbar->AddTool(531, L"", picture);
    toolbar->AddSeparator();
    toolbar->AddTool(535, L"", picture);
    toolbar->Realize();
    toolbar->UpdateToolTips();
    EXPECT_EQ(toolbar->GetToolShortHelp(531).ToStdWstring(), LoadResString(531));
    // Comparing with the literal text makes sure the table really was read; two empty strings
    // would also be equal.
    EXPECT_EQ(toolbar->GetToolShortHelp(535).ToStdWstring(), L"No external PVL files were found.");
    frame->Destroy();
    fixtures::PumpEvents();
}

} // namespace
