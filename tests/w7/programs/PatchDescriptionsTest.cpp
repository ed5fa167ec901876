/*
 * Checks the wording shown for a patch before and after it is applied, and the notes some patches
 * carry. The text is chosen by patch id, by a flag that is true for the unpatched state, and by
 * game kind, so one id can read differently from game to game. An id without a text gives an empty
 * string.
 */
#include "w7/programs/PatchDescriptions.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/ProgramGame.h"

#include <gtest/gtest.h>

namespace {

bool Contains(const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
}

TEST(PatchDescriptions, BeforeAndAfterTextsPerGame) {
    // With no patcher left, the texts must come from the three arguments alone.
    DeletePatcher();
    EXPECT_EQ(BuildPatchDescription(24, true, kGameW7Dos), L"Nothing.");
    const std::wstring after24 = BuildPatchDescription(24, false, kGameW7Dos);
    EXPECT_EQ(after24.rfind(L"~ Class '", 0), 0u); // no empty first line

    EXPECT_EQ(
        BuildPatchDescription(5, false, kGameW6),
        L"~ Items can have the original Special Powers\r\n~ Items can have the additional Special Power to "
        L"increase a Skill by 5");
    EXPECT_TRUE(Contains(BuildPatchDescription(16, false, kGameW7Gold), L"every 1 game hour"));
    EXPECT_TRUE(Contains(BuildPatchDescription(16, false, kGameW7Dos), L"every 1/2 game hour"));

    EXPECT_TRUE(Contains(BuildPatchDescription(19, true, kGameW7Dos),
                         L"1 point for every 10 Skill points (10 at 100)"));
    const std::wstring after19 = BuildPatchDescription(19, false, kGameW7Dos);
    EXPECT_TRUE(Contains(after19, L"1 point for every 20 Skill points (5 at 100)"));
    EXPECT_TRUE(Contains(after19, L"~ Monsters of Class '"));

    EXPECT_TRUE(Contains(BuildPatchDescription(9, false, kGameW6), L"13/84"));
    // Ids run from 0 to 36, so 37 is the first past the end and -1 lies before the start.
    EXPECT_EQ(BuildPatchDescription(37, true, kGameW7Dos), L"");
    EXPECT_EQ(BuildPatchDescription(-1, false, kGameW7Dos), L"");
}

TEST(PatchDescriptions, Notes) {
    EXPECT_EQ(GetPatchNote(21), L"This Patch works the best with the 'Monster Combat' Patch applied.");
    EXPECT_EQ(GetPatchNote(31), L"This Patch requires 'Missile Weapons' Patch to be applied first!");
    EXPECT_EQ(GetPatchNote(5), L"");
}

} // namespace
