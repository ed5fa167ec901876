/*
 * Checks that combat sound numbers lead to file names and that names lead back to the lowest
 * number that has them.
 */
#include "app/W8CombatSounds.h"

#include <gtest/gtest.h>

namespace {

TEST(W8CombatSounds, NamesMapBackToTheirFirstEntry) {
    EXPECT_EQ(GetW8CombatSound(0), L"combat\\flesh_hit_blade_large.wav");
    EXPECT_EQ(GetW8CombatSound(27), L"combat\\metal_hit_large_blade.wav");
    EXPECT_EQ(GetW8CombatSound(19), L"");
    EXPECT_EQ(GetW8CombatSound(31), L"");
    EXPECT_EQ(GetW8CombatSound(-1), L"");
    // Entries 24 to 30 repeat earlier sounds: their names lead to the first entry.
    EXPECT_EQ(FindW8CombatSound(GetW8CombatSound(24)), 0);
    EXPECT_EQ(FindW8CombatSound(GetW8CombatSound(30)), 6);
    EXPECT_EQ(FindW8CombatSound(L"COMBAT\\Metal_Hit_Large_Blade.wav"), 27);
    // Entry 19 has an empty name, yet an empty name must not find it.
    EXPECT_EQ(FindW8CombatSound(L""), -1);
    EXPECT_EQ(FindW8CombatSound(L"combat\\unknown.wav"), -1);
    const std::vector<std::wstring> names = GetW8CombatSoundNames();
    EXPECT_EQ(names.size(), 21u);
    // Entry 27 closes the list although entry 30 has a name too, that of entry 6.
    EXPECT_EQ(names.back(), L"combat\\metal_hit_large_blade.wav");
}

} // namespace
