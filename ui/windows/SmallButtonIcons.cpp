/*
 * Turns small text drawings into button icons. A role selects one drawing, each character of it
 * selects a colour, and the resulting pixel buffer becomes a masked bitmap. One mask colour runs
 * through all three steps: it is the buffer's starting colour, the colour of every character
 * without a meaning, and the colour masked out at the end.
 */
#include "ui/windows/SmallButtonIcons.h"

#include "platform/windows/Bitmaps.h"

#include <array>

namespace {

// Both the side of the icon and the number of rows in a drawing. A drawing must supply all sixteen
// strings: a row left out would be a null pointer, which the drawing loop would read.
constexpr int kSize = 16;
using Art = std::array<const char*, kSize>;

// A pencil: change the value beside it.
constexpr Art kEdit = {"................", "............kk..", "...........kwwk.", "..........kyywk.",
                       ".........kyyyk..", "........kyyyk...", ".......kyyyk....", "......kyyyk.....",
                       ".....kyyyk......", "....kyyyk.......", "...kyyyk........", "..koyyk.........",
                       "..kook..........", "..kkk...........", "................", "................"};
// A list with a chosen row: pick an entry.
constexpr Art kPick = {"................", "................", "..kkkkkkkkkkkk..", "..kwwwwwwwwwwk..",
                       "..kwsssssssswk..", "..kwwwwwwwwwwk..", "..kbbbbbbbbbbk..", "..kbwwwwwwwwbk..",
                       "..kbbbbbbbbbbk..", "..kwwwwwwwwwwk..", "..kwsssssssswk..", "..kwwwwwwwwwwk..",
                       "..kkkkkkkkkkkk..", "................", "................", "................"};
// A window with an arrow into it: open the record's own editor.
constexpr Art kOpen = {"................", "..kkkkkkkkkkkk..", "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..",
                       "..kkkkkkkkkkkk..", "..kwwwwwwwwwwk..", "..kwwwwwwgwwwk..", "..kwwwwwwggwwk..",
                       "..kwggggggggwk..", "..kwwwwwwggwwk..", "..kwwwwwwgwwwk..", "..kwwwwwwwwwwk..",
                       "..kkkkkkkkkkkk..", "................", "................", "................"};
// A page of text: choose a game text.
constexpr Art kText = {"................", "...kkkkkkkk.....", "...kwwwwwwkk....", "...kwwwwwwkwk...",
                       "...kwsssswkkkk..", "...kwwwwwwwwwk..", "...kwssssssswk..", "...kwwwwwwwwwk..",
                       "...kwssssssswk..", "...kwwwwwwwwwk..", "...kwsssswwwwk..", "...kwwwwwwwwwk..",
                       "...kkkkkkkkkkk..", "................", "................", "................"};
// A question mark in a blue disc: explain.
constexpr Art kHelp = {"................", ".....bbbbbb.....", "...bbbbbbbbbb...", "..bbbbwwwwbbbb..",
                       "..bbbwwbbwwbbb..", ".bbbbbbbbwwbbbb.", ".bbbbbbbwwbbbbb.", ".bbbbbbwwbbbbbb.",
                       ".bbbbbbwwbbbbbb.", ".bbbbbbbbbbbbbb.", "..bbbbbwwbbbbb..", "..bbbbbwwbbbbb..",
                       "...bbbbbbbbbb...", ".....bbbbbb.....", "................", "................"};
// A green triangle: play the sound.
constexpr Art kPlay = {"................", "...kk...........", "...kgkk.........", "...kgggkk.......",
                       "...kgggggkk.....", "...kgggggggkk...", "...kgggggggggk..", "...kgggggggggk..",
                       "...kgggggggkk...", "...kgggggkk.....", "...kgggkk.......", "...kgkk.........",
                       "...kk...........", "................", "................", "................"};

// Letters map to fixed colours; the dot has no case of its own and falls to the default like any
// unknown letter, so a mistyped letter leaves a see-through hole. Row 11 of the pencil, "..koyyk",
// gives two clear pixels, a dark one, an orange one, two yellow ones and a dark one.
vl::Rgb ColourOf(char c) {
    switch (c) {
    case 'k':
        return {40, 40, 40};
    case 'w':
        return {255, 255, 255};
    case 's':
        return {150, 150, 150};
    case 'b':
        return {40, 90, 200};
    case 'g':
        return {40, 160, 60};
    case 'y':
        return {240, 200, 40};
    case 'o':
        return {200, 120, 60};
    default:
        return kSmallButtonIconMask;
    }
}

// Returns a reference to a constant drawing, so nothing is copied.
const Art& ArtOf(SmallButtonRole role) {
    switch (role) {
    case SmallButtonRole::Pick:
        return kPick;
    case SmallButtonRole::Open:
        return kOpen;
    case SmallButtonRole::TextPicker:
        return kText;
    case SmallButtonRole::Help:
        return kHelp;
    case SmallButtonRole::Play:
        return kPlay;
    // Edit leaves the switch for the shared return, which also serves a value outside the enum.
    // Without a default label, compilers that warn about unhandled enumerators can point at a role
    // added later.
    case SmallButtonRole::Edit:
        break;
    }
    return kEdit;
}

} // namespace

vl::PixelBuffer DrawSmallButtonIcon(SmallButtonRole role) {
    vl::PixelBuffer icon(kSize, kSize, kSmallButtonIconMask);
    const Art& art = ArtOf(role);
    // The row index is y and the column is x. The test for the terminating zero ends a row shorter
    // than sixteen characters early, and its remaining pixels keep the mask colour; characters
    // past the sixteenth are ignored.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize && art[std::size_t(y)][x]; ++x)
            icon.Set(x, y, ColourOf(art[std::size_t(y)][x]));
    return icon;
}

// Draws and converts anew on each call, so a caller needing the icon often may keep the bitmap.
wxBitmap GetSmallButtonIcon(SmallButtonRole role) {
    return vl::MakeMaskedBitmap(DrawSmallButtonIcon(role), kSmallButtonIconMask);
}
