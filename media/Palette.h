#pragma once
// Colours of indexed pictures. A game palette has up to 256 entries; the data store reads it from the game
// ("palette.def" in W7, the sixteen EGA colours in W6) and hands it to every drawing routine here.

#include <cstdint>
#include <vector>

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    constexpr bool operator==(const Colour&) const = default;
};

constexpr Colour MakeColour(int r, int g, int b) {
    return Colour{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
}

// The default picture background and the mask of W8 icons and of the monster picture list.
inline constexpr Colour kPictureBackground = MakeColour(96, 96, 128);
// The mask of the W6/W7 item icon lists.
inline constexpr Colour kItemIconMask = MakeColour(255, 128, 64);

// Palette indexes that drawing skips unless every pixel is asked for.
inline constexpr int kW6TransparentIndex = 8;
inline constexpr int kW7TransparentIndex = 255;

class Palette {
public:
    Palette() = default;
    explicit Palette(std::vector<Colour> colours);

    int Count() const { return int(m_colours.size()); }
    // An index past the colours the palette holds draws black.
    Colour At(int index) const;
    const std::vector<Colour>& Colours() const { return m_colours; }

    // The index whose colour is nearest (sum of the channel differences); the lowest index wins ties and
    // an exact match ends the search. 0 for an empty palette.
    int FindNearestIndex(Colour colour) const;

private:
    std::vector<Colour> m_colours;
};
