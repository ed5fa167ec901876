/*
 * Pins the first ten numbers after seed 1 and checks that the free functions start alike.
 */
#include "platform/MsvcRand.h"

#include <gtest/gtest.h>

TEST(MsvcRand, GivesTheSequenceOfTheGamesRuntime) {
    vl::MsvcRand rand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected)
        EXPECT_EQ(rand.Next(), value);
    vl::SeedRand(1);
    EXPECT_EQ(vl::Rand(), 41);
}
