#pragma once
// The map editor's view settings, kept as one 24-byte binary value ("vmapdata") directly under the profile
// key: whether the filter list is hidden, the map last chosen, the kinds drawn and the display flags. A value
// of another size is an older or foreign record and reads as the defaults.

#include <array>
#include <cstddef>
#include <cstdint>

// Display flags of the map editor; the word goes to the painter unchanged, so its bits 0x08, 0x40 and
// 0x200 are the painter's own.
inline constexpr std::uint32_t kMapShowBattleMask = 0x08;
inline constexpr std::uint32_t kMapSmall = 0x10;
inline constexpr std::uint32_t kMapLinksAsNumbers = 0x40;
inline constexpr std::uint32_t kMapLarge = 0x80;
inline constexpr std::uint32_t kMapOutlineQuadrants = 0x100;
inline constexpr std::uint32_t kMapTransparentFeatures = 0x200;

struct W7MapViewData {
    static constexpr std::size_t kSize = 24;

    std::uint32_t filterHidden = 0;
    std::int32_t mapIndex = 0;
    std::uint64_t kindMask = 0;
    std::uint32_t displayFlags = 0;
    std::uint32_t reserved = 0;

    // The defaults unless exactly kSize bytes are given.
    static W7MapViewData FromBytes(const std::uint8_t* bytes, std::size_t size);
    std::array<std::uint8_t, kSize> ToBytes() const;

    bool IsKindDrawn(int kind) const { return kind >= 0 && kind < 64 && ((kindMask >> kind) & 1) != 0; }
    void SetKindDrawn(int kind, bool drawn);
    void SetDisplayFlag(std::uint32_t flag, bool set) {
        displayFlags = set ? displayFlags | flag : displayFlags & ~flag;
    }
    std::uint32_t KindMaskLow() const { return std::uint32_t(kindMask); }
    std::uint32_t KindMaskHigh() const { return std::uint32_t(kindMask >> 32); }
};

// The map to open: the stored index when the game has it, else map 0 (a profile may have been used with a
// game of more maps).
int ChooseStartMap(int stored, int mapCount);
