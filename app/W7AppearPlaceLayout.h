#pragma once
// One entry of the W7 new-game table of appear places (CW7ScenarioContainer::GetAppearPlace): the game's
// own bytes, then the map the place lies on.

#include "app/RecordLayout.h"

#include <cstddef>
#include <cstdint>

namespace W7AppearPlaceLayout {
inline constexpr std::size_t kSize = 4;
inline constexpr RecordField kPlace{"place", 0, 1, 3, RecordFieldKind::Raw};
inline constexpr RecordField kMap{"map", 3, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kPlace, kMap};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W7AppearPlaceLayout

// The map of an appear place entry (null: 0).
inline int AppearPlaceMap(const std::uint8_t* entry) {
    return entry ? int(RecordView(entry, W7AppearPlaceLayout::kSize).GetInt(W7AppearPlaceLayout::kMap)) : 0;
}
