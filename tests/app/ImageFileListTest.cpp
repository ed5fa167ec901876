/*
 * Checks that ParseImageFileList accepts both line endings, skips blank lines and merges names
 * differing in case: three names remain here.
 */
#include "app/ImageFileList.h"

#include <gtest/gtest.h>

TEST(ImageFileList, NamesAreTheNonEmptyLinesLowerCasedOnce) {
    const std::string text = "Frame01.TGA\r\nframe02.tga\n\r\n\nFRAME01.tga\r\nlast.tga";
    const std::set<std::wstring> names = ParseImageFileList({text.begin(), text.end()});
    EXPECT_EQ(names, (std::set<std::wstring>{L"frame01.tga", L"frame02.tga", L"last.tga"}));
    EXPECT_TRUE(ParseImageFileList({}).empty());
}
