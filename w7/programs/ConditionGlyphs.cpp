#include "w7/programs/ConditionGlyphs.h"

#include <array>

namespace {

// One hexadecimal colour a pixel, '.' for the transparent colour 8.
using GlyphRows = std::array<const char*, 8>;

constexpr GlyphRows kRing = {"..FFFF..", ".F....F.", "F......F", "F......F",
                             "F......F", "F......F", ".F....F.", "..FFFF.."};
constexpr GlyphRows kBolt = {"....EE..", "...EE...", "..EE....", ".EEEEEE.",
                             "....EE..", "...EE...", "..EE....", ".E......"};
constexpr GlyphRows kDrop = {"...66...", "...66...", "..6666..", "..6666..",
                             ".666666.", ".666666.", "..6666..", "...66..."};
constexpr GlyphRows kCross = {"...22...", "...22...", "...22...", "22222222",
                              "22222222", "...22...", "...22...", "...22..."};

constexpr int Colour(char c) {
    return c == '.' ? 8 : c <= '9' ? c - '0' : c - 'A' + 10;
}

constexpr std::array<std::uint8_t, kConditionGlyphSize> Encode(const GlyphRows& rows) {
    std::array<std::uint8_t, kConditionGlyphSize> planes{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int plane = 0; plane < 4; ++plane)
                if (Colour(rows[std::size_t(y)][x]) & (1 << plane))
                    planes[std::size_t(plane * 8 + y)] |= std::uint8_t(0x80 >> x);
    return planes;
}

constexpr std::array<std::uint8_t, kConditionGlyphSize> kGlyph0 = Encode(kRing);
constexpr std::array<std::uint8_t, kConditionGlyphSize> kGlyph1 = Encode(kBolt);
constexpr std::array<std::uint8_t, kConditionGlyphSize> kGlyph5 = Encode(kDrop);
constexpr std::array<std::uint8_t, kConditionGlyphSize> kGlyph8 = Encode(kCross);

} // namespace

const std::uint8_t* GetBuiltInConditionGlyph(int number) {
    switch (number) {
    case 0:
        return kGlyph0.data();
    case 1:
        return kGlyph1.data();
    case 5:
        return kGlyph5.data();
    case 8:
        return kGlyph8.data();
    default:
        return nullptr;
    }
}
