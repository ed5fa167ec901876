/*
 * Runs the dialog modally with text preset in m_strText, while a callback works the live controls
 * and presses OK. The result is read from m_strText once RunModal has returned. One test opens on
 * a marker, the other on a free phrase.
 */
#include "tests/fixtures/windows/WindowHarness.h"
#include "w8/npc/windows/DlgW8EditScriptQuote.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

TEST(ScriptQuoteDialog, AMarkerOpensWithItsKindAndOkGivesTheMarkerWord) {
    CDlgW8EditScriptQuote dialog;
    dialog.m_strText = L"blank";
    const int result = fixtures::RunModal(dialog, [&] {
        auto* kind = fixtures::FindControl<wxChoice>(&dialog, CDlgW8EditScriptQuote::kIdcKind);
        auto* text = fixtures::FindControl<wxTextCtrl>(&dialog, CDlgW8EditScriptQuote::kIdcText);
        // The lower-case "blank" still selects the marker's row, so the match ignores case; line
        // by line the text stays as given until OK.
        EXPECT_EQ(kind->GetSelection(), 4);
        EXPECT_EQ(kind->GetString(4), L"Subject is ?Blank?");
        EXPECT_EQ(text->GetValue(), L"blank");
        EXPECT_FALSE(text->IsEditable());
        EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "w8-edit-script-quote").empty());
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(dialog.m_strText, L"BLANK");
}

TEST(ScriptQuoteDialog, ANormalPhraseThatIsAMarkerWordIsRefused) {
    CDlgW8EditScriptQuote dialog;
    dialog.m_strText = L"Well met.";
    // Has to exist before the dialog runs, as it records the box shown by the first OK.
    fixtures::MessageBoxScript boxes;
    const int result = fixtures::RunModal(dialog, [&] {
        auto* text = fixtures::FindControl<wxTextCtrl>(&dialog, CDlgW8EditScriptQuote::kIdcText);
        EXPECT_TRUE(text->IsEditable());
        text->ChangeValue(L"Unknown");
        fixtures::Click(&dialog, vl::kIdcOk);
        // A refused OK leaves the dialog open, so the same callback can correct the text and press
        // OK again.
        EXPECT_FALSE(dialog.HasEnded());
        text->ChangeValue(L"Well met, friend.");
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(dialog.m_strText, L"Well met, friend.");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(L"reserved"), std::wstring::npos);
}
