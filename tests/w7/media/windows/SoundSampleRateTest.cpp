#include "w7/media/windows/SoundSampleRate.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DlgModifyNumber.h"
#include "w7/media/W7Sound.h"

#include <gtest/gtest.h>

namespace {

// Answers the rate question by typing text and pressing the button.
bool Answer(const std::wstring& text, int button) {
    wxTheApp->CallAfter([text, button]() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CDlgModifyNumber*>(window)) {
                fixtures::TypeText(dialog, CDlgModifyNumber::kIdcValue, text);
                fixtures::Click(dialog, button);
            }
    });
    return AskSoundSampleRate(nullptr);
}

} // namespace

TEST(SoundSampleRate, TheAnswerIsKeptAndZeroIsNoRate) {
    SetSoundSampleRate(8000);
    EXPECT_TRUE(Answer(L"11025", vl::kIdcOk));
    EXPECT_EQ(GetSoundSampleRate(), 11025);
    EXPECT_FALSE(Answer(L"22050", vl::kIdcCancel));
    EXPECT_EQ(GetSoundSampleRate(), 11025);
    EXPECT_TRUE(Answer(L"0", vl::kIdcOk));
    EXPECT_EQ(GetSoundSampleRate(), 1);
    SetSoundSampleRate(kDefaultSoundSampleRate);
}
