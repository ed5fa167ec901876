/*
 * Finds a masked run of bytes in a buffer and rewrites it in place, driven by one code per
 * position. The search reads mask and search, the writer reads codes and replacement, and Reverse
 * exchanges the two pairs so the same functions undo a patch. The writer does not compare the old
 * bytes, so its position should come from a search with the same descriptor.
 */
#include "w7/programs/PatchDescriptor.h"

#include <utility>

// Keeps the four pointers without copying, so the arrays must outlive the descriptor. Deltas and
// widths are not touched here.
void PatchDescriptor::Init(const std::uint8_t* newMask, const std::uint8_t* newSearch,
                           const std::uint8_t* newCodes, const std::uint8_t* newReplacement, int newLength,
                           const std::wstring& newFileName) {
    mask = newMask;
    search = newSearch;
    codes = newCodes;
    replacement = newReplacement;
    length = newLength;
    fileName = newFileName;
}

// Widths stay, since a field has the same size both ways; a delta of 32 becomes -32.
void PatchDescriptor::Reverse() {
    std::swap(mask, codes);
    std::swap(search, replacement);
    for (int slot = 2; slot <= 4; ++slot)
        deltas[slot] = -deltas[slot];
}

std::uint8_t* FindMaskedPattern(std::uint8_t* start, std::size_t count, const PatchDescriptor& descriptor) {
    if (!start || !descriptor.search || descriptor.length < 1 || count < std::size_t(descriptor.length))
        return nullptr;
    const int length = descriptor.length;
    const std::uint8_t* mask = descriptor.mask;
    const std::uint8_t* search = descriptor.search;
    // With count 10 and length 4 the last start is 6; the guard above keeps this unsigned
    // subtraction from wrapping.
    std::size_t last = count - std::size_t(length);
    for (std::size_t p = 0; p <= last; ++p) {
        int i = 0;
        for (; i < length; ++i)
            if ((!mask || mask[i] == 1) && start[p + i] != search[i])
                break;
        if (i == length)
            return start + p;
    }
    return nullptr;
}

void WritePatchBytes(std::uint8_t* position, const std::uint8_t* end, const PatchDescriptor& descriptor) {
    if (!position || !descriptor.codes)
        return;
    auto fits = [&](int i, int n) { return end - position >= std::ptrdiff_t(i) + n; };
    int i = 0;
    while (i < descriptor.length && fits(i, 1)) {
        std::uint8_t code = descriptor.codes[i];
        std::uint8_t* p = position + i;
        switch (code) {
        case kPatchWrite:
        case kPatchWriteUnchecked:
            if (descriptor.replacement)
                *p = descriptor.replacement[i];
            ++i;
            break;
        case kPatchCallJumpSwap:
            if (!fits(i, 4) || !descriptor.replacement) {
                ++i;
                break;
            }
            // The byte in place decides the direction, so p[0] is replaced only after this test.
            // Each branch reads an operand byte before overwriting it.
            if (p[0] == 0xE8) {
                p[3] = p[2];
                p[2] = p[1];
                p[1] = 3;
            } else {
                p[1] = p[2];
                p[2] = p[3];
                p[3] = 0x59;
            }
            p[0] = descriptor.replacement[i];
            i += 4;
            break;
        case kPatchFixup2:
        case kPatchFixup3:
        case kPatchFixup4: {
            int width = descriptor.widths[code];
            std::int32_t delta = descriptor.deltas[code];
            if ((width != 1 && width != 2 && width != 4) || !fits(i, width)) {
                ++i;
                break;
            }
            std::uint32_t value = 0;
            for (int k = 0; k < width; ++k)
                value |= std::uint32_t(p[k]) << (8 * k);
            // A negative delta subtracts through unsigned wrap-around, and a carry beyond the
            // width is dropped: 0xFFF0 plus 32 in two bytes gives 0x0010.
            value += std::uint32_t(delta);
            for (int k = 0; k < width; ++k)
                p[k] = std::uint8_t(value >> (8 * k));
            i += width;
            break;
        }
        default:
            ++i;
            break;
        }
    }
}
