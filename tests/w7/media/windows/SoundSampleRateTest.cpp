#include "w7/media/windows/SoundSampleRate.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DlgModifyNumber.h"
#include "w7/media/W7Sound.h"

#include <gtest/gtest.h>

namespace {

// Answers the rate question by typing text and pressing the button; a question still open after OK (the
// text refused) is then cancelled.
bool Answer(const std::wstring& text, int button) {
    wxTheApp->CallAfter([text, button]() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CDlgModifyNumber*>(window)) {
                fixtures::TypeText(dialog, CDlgModifyNumber::kIdcValue, text);
                fixtures::Click(dialog, button);
                if (!dialog->HasEnded())
                    fixtures::Click(dialog, vl::kIdcCancel);
            }
    });
    return AskSoundSampleRate(nullptr);
}

} // namespace

TEST(SoundSampleRate, TheAnswerIsKeptAndZeroIsRefused) {
    SetSoundSampleRate(8000);
    EXPECT_TRUE(Answer(L"11025", vl::kIdcOk));
    EXPECT_EQ(GetSoundSampleRate(), 11025);
    EXPECT_FALSE(Answer(L"22050", vl::kIdcCancel));
    EXPECT_EQ(GetSoundSampleRate(), 11025);
    // No rate below 1: 0 and a non-number are refused with the range, and the rate stays.
    fixtures::MessageLog log;
    for (const wchar_t* refused : {L"0", L"abc", L"1000001"}) {
        EXPECT_FALSE(Answer(refused, vl::kIdcOk)) << refused;
        EXPECT_EQ(GetSoundSampleRate(), 11025);
    }
    ASSERT_EQ(log.texts.size(), 3u);
    EXPECT_NE(log.texts[0].find(L"from 1 to 1000000"), std::wstring::npos) << log.texts[0];
    SetSoundSampleRate(kDefaultSoundSampleRate);
}
