/*
 * Keeps at most 256 colours, dropping the rest, and looks them up by index or by a linear scan for
 * the nearest.
 */
#include "media/Palette.h"

#include <cstdlib>

Palette::Palette(std::vector<Colour> colours) : m_colours(std::move(colours)) {
    if (m_colours.size() > 256)
        m_colours.resize(256);
}

Colour Palette::At(int index) const {
    if (index < 0 || index >= Count())
        return Colour{};
    return m_colours[std::size_t(index)];
}

int Palette::FindNearestIndex(Colour colour) const {
    // Above the largest possible distance, 3 * 255 = 765, so the first entry is taken whatever its
    // colour.
    int best = 1000;
    int result = 0;
    for (int i = 0; i < Count(); ++i) {
        const Colour& c = m_colours[std::size_t(i)];
        int distance =
            std::abs(int(c.r) - colour.r) + std::abs(int(c.g) - colour.g) + std::abs(int(c.b) - colour.b);
        if (distance == 0)
            return i;
        if (distance < best) {
            best = distance;
            result = i;
        }
    }
    return result;
}
