// The condition glyphs the W6 picture code draws itself: four of them, each a real drawing on the
// transparent colour, and the fifth condition's in the colour the symbol lists recolour.

#include "w7/programs/ConditionGlyphs.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Pixel colours of an EGA glyph: four planes of eight row bytes, bit 7 the leftmost pixel.
std::multiset<int> Colours(const std::uint8_t* glyph) {
    std::multiset<int> colours;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int colour = 0;
            for (int plane = 0; plane < 4; ++plane)
                if (glyph[plane * 8 + y] & (0x80 >> x))
                    colour |= 1 << plane;
            colours.insert(colour);
        }
    return colours;
}

TEST(ConditionGlyphs, FourDrawingsOnTheTransparentColour) {
    for (int number : {0, 1, 5, 8}) {
        const std::uint8_t* glyph = GetBuiltInConditionGlyph(number);
        ASSERT_NE(glyph, nullptr) << number;
        const std::multiset<int> colours = Colours(glyph);
        EXPECT_GT(colours.count(8), 8u) << number << ": mostly transparent";
        EXPECT_GT(64 - colours.count(8), 8u) << number << ": something drawn";
        if (number == 5) {
            EXPECT_EQ(colours.count(6) + colours.count(8), 64u) << "drawn in the recoloured colour";
        }
    }
    for (int number : {-1, 2, 3, 4, 6, 7, 9})
        EXPECT_EQ(GetBuiltInConditionGlyph(number), nullptr) << number;
}

} // namespace
