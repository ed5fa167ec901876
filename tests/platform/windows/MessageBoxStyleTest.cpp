#include "platform/MessageBox.h"
#include "platform/windows/WxMessageBox.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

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
