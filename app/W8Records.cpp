/*
 * Converts trader markups between a byte code and per cent, with one linear scale on each side of
 * 100. Whole per cents from 50 to 200 come back unchanged after a trip through the byte.
 */
#include "app/W8Records.h"

#include <algorithm>
#include <cstring>

int MarkupByteToPercent(std::uint8_t code) {
    if (code >= 128)
        return 100 + (code - 127) * 100 / 128;
    return 50 + (code + 1) * 50 / 128;
}

std::uint8_t PercentToMarkupByte(int percent) {
    percent = std::clamp(percent, 50, 200);
    // 75 gives 192 - 128 = 64, and code 64 reads back as 50 + 65 * 50 / 128 = 75.
    if (percent <= 100)
        return std::uint8_t(percent * 128 / 50 - 128);
    // 200 per cent would give 256, which does not fit a byte, so it is held at 255; that code
    // reads back as 200.
    return std::uint8_t(std::min(255, 128 + (percent - 100) * 128 / 100));
}
