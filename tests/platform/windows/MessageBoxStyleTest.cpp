#include "platform/MessageBox.h"
#include "platform/windows/WxMessageBox.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/defs.h>
#include <wx/dialog.h>
#include <wx/frame.h>

namespace {

TEST(MessageBoxStyle, TheDefaultButtonChoiceReachesTheRealBox) {
    struct Case {
        unsigned style;
        int preselected;
        long wxDefault; // the wx flag that moves the focus, 0 for the first button
    };
    const Case cases[] = {
        {vl::kMbOk, vl::kIdOk, 0},
        {vl::kMbYesNo, vl::kIdYes, 0},
        {vl::kMbYesNo | vl::kMbDefButton2, vl::kIdNo, wxNO_DEFAULT},
        {vl::kMbYesNoCancel | vl::kMbDefButton2, vl::kIdNo, wxNO_DEFAULT},
        {vl::kMbYesNoCancel | vl::kMbDefButton3, vl::kIdCancel, wxCANCEL_DEFAULT},
        {vl::kMbOkCancel | vl::kMbDefButton2, vl::kIdCancel, wxCANCEL_DEFAULT},
        {vl::kMbOk | vl::kMbDefButton2, vl::kIdOk, 0}, // one button: nothing to move to
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vl::PreselectedAnswer(c.style), c.preselected) << c.style;
        const long flags = vl::WxMessageBoxStyle(c.style | vl::kMbIconQuestion);
        EXPECT_EQ(flags & (wxNO_DEFAULT | wxCANCEL_DEFAULT), c.wxDefault) << c.style;
        EXPECT_TRUE(flags & wxICON_QUESTION);
    }
}

} // namespace

// A question asked while its window closes goes to a window that stays: one parented to a hidden window,
// or to one whose deletion is pending, went with it while the question waited for its answer.
TEST(MessageBoxParent, AWindowBeingClosedOwnsNoQuestion) {
    auto* main = new wxFrame(nullptr, wxID_ANY, "main");
    main->Show();
    auto* editor = new wxDialog(main, wxID_ANY, "editor");
    editor->Show();
    {
        vl::MessageBoxAsker asking(editor);
        EXPECT_EQ(vl::MessageBoxParent(), editor);
        editor->Hide();
        EXPECT_NE(vl::MessageBoxParent(), editor) << "hidden";
        editor->Show();
        vl::MessageBoxAsker innermost(editor);
        editor->Destroy(); // deleted at the next idle time
        EXPECT_NE(vl::MessageBoxParent(), editor) << "being deleted";
    }
    main->Destroy();
    wxTheApp->ProcessIdle();
}
