/*
 * Turns the map editor's saved view settings into a struct and back. FromBytes and ToBytes go
 * through one field table, so reading and writing cannot disagree on an offset, and the reserved
 * word is carried along. SetKindDrawn edits the 64-bit kind mask, and ChooseStartMap checks a
 * stored map index against the number of maps.
 */
#include "w7/maps/MapViewData.h"

#include "app/RecordLayout.h"

namespace {

// The profile value; the kinds drawn are one 64-bit mask, its low word first.
namespace ViewLayout {
inline constexpr std::size_t kSize = W7MapViewData::kSize;
inline constexpr RecordField kFilterHidden{"filterHidden", 0, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kMapIndex{"mapIndex", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kKindMask{"kindMask", 8, 4, 2, RecordFieldKind::U32};
inline constexpr RecordField kDisplayFlags{"displayFlags", 16, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kReserved{"reserved", 20, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kFields[] = {kFilterHidden, kMapIndex, kKindMask, kDisplayFlags, kReserved};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace ViewLayout

} // namespace

W7MapViewData W7MapViewData::FromBytes(const std::uint8_t* bytes, std::size_t size) {
    W7MapViewData data;
    if (!bytes || size != kSize)
        return data;
    const RecordView view(bytes, size);
    data.filterHidden = std::uint32_t(view.GetInt(ViewLayout::kFilterHidden));
    data.mapIndex = std::int32_t(view.GetInt(ViewLayout::kMapIndex));
    // Element 0 is the low word, so kind 33 is bit 1 of element 1. Each word is widened to 64 bits
    // first, because shifting a 32-bit value by 32 is undefined.
    data.kindMask = std::uint64_t(view.GetInt(ViewLayout::kKindMask, 0)) |
                    std::uint64_t(view.GetInt(ViewLayout::kKindMask, 1)) << 32;
    data.displayFlags = std::uint32_t(view.GetInt(ViewLayout::kDisplayFlags));
    data.reserved = std::uint32_t(view.GetInt(ViewLayout::kReserved));
    return data;
}

std::array<std::uint8_t, W7MapViewData::kSize> W7MapViewData::ToBytes() const {
    std::array<std::uint8_t, kSize> bytes{};
    RecordView view(bytes.data(), bytes.size());
    view.SetInt(ViewLayout::kFilterHidden, filterHidden);
    view.SetInt(ViewLayout::kMapIndex, mapIndex);
    view.SetInt(ViewLayout::kKindMask, KindMaskLow(), 0);
    view.SetInt(ViewLayout::kKindMask, KindMaskHigh(), 1);
    view.SetInt(ViewLayout::kDisplayFlags, displayFlags);
    view.SetInt(ViewLayout::kReserved, reserved);
    return bytes;
}

void W7MapViewData::SetKindDrawn(int kind, bool drawn) {
    // A shift by a negative count or by 64 is undefined, so such kinds are ignored.
    if (kind < 0 || kind >= 64)
        return;
    const std::uint64_t bit = std::uint64_t(1) << kind;
    kindMask = drawn ? kindMask | bit : kindMask & ~bit;
}

// With no maps at all it still answers 0, so the result alone does not prove that a map exists.
int ChooseStartMap(int stored, int mapCount) {
    return stored >= 0 && stored < mapCount ? stored : 0;
}
