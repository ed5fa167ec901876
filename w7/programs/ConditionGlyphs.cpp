/*
 * Holds the icons as text drawings and turns them into the pixel formats of the game's fonts at
 * compile time. There are three formats, each with its own encoder: four-plane EGA glyphs, VGA
 * glyphs of one byte a pixel, and one-bit rows. The functions at the end hand out pointers into
 * these constant tables, so the caller neither frees nor changes them. Those that take a number
 * return null when there is no glyph for it.
 */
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

// The dot has to be tested first: its character code lies below '0', so the digit branch would
// give -2. Letters must be capitals; 'E' gives 14.
constexpr int Colour(char c) {
    return c == '.' ? 8 : c <= '9' ? c - '0' : c - 'A' + 10;
}

// Each bit of a pixel's colour goes to its own plane, at byte plane * 8 + y. The top row of kBolt,
// "....EE..", has colour 14 at x = 4 and 5: bytes 8 and 16 become 0x0C and byte 0 stays 0. Byte 24
// becomes 0xFF, because the transparent colour 8 also sets plane 3.
constexpr std::array<std::uint8_t, kConditionGlyphSize> Encode(const GlyphRows& rows) {
    std::array<std::uint8_t, kConditionGlyphSize> planes{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int plane = 0; plane < 4; ++plane)
                if (Colour(rows[std::size_t(y)][x]) & (1 << plane))
                    planes[std::size_t(plane * 8 + y)] |= std::uint8_t(0x80 >> x);
    return planes;
}

// The digit in these names is the icon number asked for in GetBuiltInConditionGlyph, not a
// position in a table.
constexpr std::array<std::uint8_t, kConditionGlyphSize> kGlyph0 = Encode(kRing);
constexpr std::array<std::uint8_t, kConditionGlyphSize> kGlyph1 = Encode(kBolt);
constexpr std::array<std::uint8_t, kConditionGlyphSize> kGlyph5 = Encode(kDrop);
constexpr std::array<std::uint8_t, kConditionGlyphSize> kGlyph8 = Encode(kCross);

// The patch's further W6 icons: a skull, sleep, a spiral and a hand.
constexpr GlyphRows kSkull = {"..FFFF..", ".FFFFFF.", ".F.FF.F.", ".FFFFFF.",
                              "..FFFF..", "..F.F...", "..FFFF..", "........"};
constexpr GlyphRows kSleep = {"....BBBB", "......B.", ".....B..", "....BBBB",
                              "BBB.....", "..B.....", ".B......", "BBB....."};
constexpr GlyphRows kSpiral = {".DDDDDD.", "D......D", "D.DDDD.D", "D.D..D.D",
                               "D.D.DD.D", "D.D....D", "D..DDDD.", ".D......"};
constexpr GlyphRows kHand = {"...7.7..", ".7.7.7..", ".7.7.7.7", ".7777777",
                             ".777777.", "..77777.", "..7777..", "..7777.."};
// The order must stay that of kEgaPatchGlyphOffsets, since the same index is used for both. Four
// of the drawings are shared with the built-in icons.
constexpr std::array<std::array<std::uint8_t, kConditionGlyphSize>, kEgaPatchGlyphCount> kEgaPatchGlyphs = {
    Encode(kSkull),  Encode(kSleep), Encode(kDrop), Encode(kCross),
    Encode(kSpiral), Encode(kHand),  Encode(kRing), Encode(kBolt)};

// 9 x 9 icons of 8-bit pixels: one character a pixel, '.' transparent (255), digits and letters the
// palette index of the game's small colours (0-9, A-F for 10-15).
using VgaRows = std::array<const char*, kVgaConditionGlyphWidth>;
constexpr VgaRows kNausea = {"...222...", "..2AAA2..", ".2A2A2A2.", ".2AAAAA2.", "..2A2A2..",
                             "...2A2...", "..2AAA2..", ".2A2.2A2.", "..2...2.."};
constexpr VgaRows kSilence = {"..77777..", ".7FFFFF7.", "7F.FFF.F7", "7FFFFFFF7", "7F44444F7",
                              "7FFFFFFF7", ".7FFFFF7.", "..77777..", "........."};

// Pixels are stored row by row. Row 1 of kNausea has an 'A' at x = 4, so byte 13 is 10. The dot is
// caught before Colour is called, which would make it 8, an ordinary colour here.
constexpr std::array<std::uint8_t, kVgaConditionGlyphSize> EncodeVga(const VgaRows& rows) {
    std::array<std::uint8_t, kVgaConditionGlyphSize> pixels{};
    for (int y = 0; y < kVgaConditionGlyphWidth; ++y)
        for (int x = 0; x < kVgaConditionGlyphWidth; ++x) {
            const char c = rows[std::size_t(y)][x];
            pixels[std::size_t(y * kVgaConditionGlyphWidth + x)] = std::uint8_t(c == '.' ? 255 : Colour(c));
        }
    return pixels;
}

constexpr std::array<std::uint8_t, kVgaConditionGlyphSize> kAddedGlyph = EncodeVga(kNausea);
constexpr std::array<std::uint8_t, kVgaConditionGlyphSize> kReplacedGlyph = EncodeVga(kSilence);

// One-bit rows of the combat glyphs, six rows a glyph: shields of rising level (the level in bars under
// the shield), then anti-magic and clouds.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> EncodeBits(const std::array<const char*, N>& rows) {
    // The bytes start at zero and bits are only added, so a character other than '#' leaves its
    // pixel clear. ".#...#.." gives 0x40 + 0x04 = 0x44.
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t y = 0; y < N; ++y)
        for (int x = 0; x < 8; ++x)
            if (rows[y][x] == '#')
                bytes[y] |= std::uint8_t(0x80 >> x);
    return bytes;
}
// Ten glyphs: five shields in outline, then five filled ones, with a bar of 1 to 5 pixels in each
// group. Glyph 6, counted from 0, is a filled shield with a bar of 2.
constexpr std::array<const char*, kCombatShieldGlyphBytes> kShieldRows = {
    "#######.", "#.....#.", "#.....#.", ".#...#..", "..###...", "#.......", //
    "#######.", "#.....#.", "#.....#.", ".#...#..", "..###...", "##......", //
    "#######.", "#.....#.", "#.....#.", ".#...#..", "..###...", "###.....", //
    "#######.", "#.....#.", "#.....#.", ".#...#..", "..###...", "####....", //
    "#######.", "#.....#.", "#.....#.", ".#...#..", "..###...", "#####...", //
    "#######.", "#######.", "#######.", ".#####..", "..###...", "#.......", //
    "#######.", "#######.", "#######.", ".#####..", "..###...", "##......", //
    "#######.", "#######.", "#######.", ".#####..", "..###...", "###.....", //
    "#######.", "#######.", "#######.", ".#####..", "..###...", "####....", //
    "#######.", "#######.", "#######.", ".#####..", "..###...", "#####...", //
};
// Behind the first glyph come six clouds in two widths. The narrow ones are 3, 4 and 5 rows high,
// the wide ones 4, 5 and 6.
constexpr std::array<const char*, kCombatSpellGlyphBytes> kSpellRows = {
    ".####...", "#...##..", "#..#.#..", "#.#..#..", "##...#..", ".####...", // anti-magic
    "..##....", ".####...", "######..", "........", "........", "........", // clouds, thin to thick
    "..##....", ".####...", "######..", "######..", "........", "........", //
    "..##....", ".####...", "######..", "######..", ".####...", "........", //
    ".##.##..", "#######.", "#######.", ".#####..", "........", "........", //
    ".##.##..", "#######.", "#######.", "#######.", ".#####..", "........", //
    ".##.##..", "#######.", "#######.", "#######.", "#######.", ".#####..", //
};
// A row missing from the drawings would be a null pointer, and reading it here stops the
// compilation.
constexpr std::array<std::uint8_t, kCombatShieldGlyphBytes> kShieldGlyphs = EncodeBits(kShieldRows);
constexpr std::array<std::uint8_t, kCombatSpellGlyphBytes> kSpellGlyphs = EncodeBits(kSpellRows);

} // namespace

// Numbers between the four known ones also give null, so the caller has to test the result.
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

const std::uint8_t* GetAddedConditionGlyph(int index) {
    return index == 0 ? kAddedGlyph.data() : nullptr;
}

const std::uint8_t* GetReplacedConditionGlyph() {
    return kReplacedGlyph.data();
}

// The offsets are multiples of the glyph size of 32 bytes: 1408 is glyph 44, and the last four are
// the neighbouring glyphs 115 to 118. The header's extern declaration makes this constant visible
// to other files.
const int kEgaPatchGlyphOffsets[kEgaPatchGlyphCount] = {1408, 1472, 1728, 1792, 3680, 3712, 3744, 3776};

const std::uint8_t* GetEgaPatchGlyph(int index) {
    return index >= 0 && index < kEgaPatchGlyphCount ? kEgaPatchGlyphs[std::size_t(index)].data() : nullptr;
}

// The length is not part of the result; the caller takes it from kCombatShieldGlyphBytes.
const std::uint8_t* GetCombatShieldGlyphs() {
    return kShieldGlyphs.data();
}

const std::uint8_t* GetCombatSpellGlyphs() {
    return kSpellGlyphs.data();
}
