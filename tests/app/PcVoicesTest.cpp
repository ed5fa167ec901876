/*
 * Checks sample voice numbers against their file stems: 0, 9, 18 and 27 each start a new group,
 * and -1 and 36 give an empty stem.
 */
#include "app/W8PCVoices.h"

#include <gtest/gtest.h>

TEST(PcVoices, StemsAndPaths) {
    struct Case {
        int voice;
        const wchar_t* stem;
    } cases[] = {{0, L"m_aggr10"},    {8, L"m_loner10"}, {9, L"m_aggr20"},
                 {10, L"m_intell20"}, {18, L"f_aggr10"}, {27, L"f_aggr20"},
                 {35, L"f_loner20"},  {36, L""},         {-1, L""}};
    for (const Case& c : cases)
        EXPECT_EQ(GetPCVoiceFileStem(c.voice), c.stem) << c.voice;
    // Line numbers are padded to three digits, but longer ones are not cut.
    EXPECT_EQ(GetPCSpeechFilePath(L"m_aggr10", 7), L"pcs\\m_aggr10\\m_aggr10_007.mp3");
    EXPECT_EQ(GetPCSpeechFilePath(L"m_aggr10", 1234), L"pcs\\m_aggr10\\m_aggr10_1234.mp3");
    EXPECT_EQ(GetPCQuotesFilePath(L"f_kind10"), L"quotes\\pcs\\f_kind10.msg");
    EXPECT_EQ(GetLevelMessagesFilePath(L"marsh"), L"messages\\marsh.msg");
}
