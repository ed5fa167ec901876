#pragma once
// The lock and trap block of a dynamic object (161 bytes, kept in the location's STS under the name of the
// object's trigger and carried in object files), and what the Lock/Trap page of the object dialog shows of
// it and writes back.

#include "app/RecordLayout.h"

#include <array>
#include <cstdint>

namespace W8LockBlockLayout {
inline constexpr std::size_t kSize = 161;
// The trigger's name: the STS writes it when it stores the block.
inline constexpr RecordField kName{"name", 0, 128, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kKept128{"kept128", 128, 4, 1, RecordFieldKind::I32};
// 1 lock, 2 trap, 3 unlockable by an item.
inline constexpr RecordField kType{"type", 132, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kDifficulty{"difficulty", 136, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kBytes{"bt", 140, 1, 9, RecordFieldKind::U8}; // bt1 to bt9
inline constexpr RecordField kKept149{"kept149", 149, 4, 1, RecordFieldKind::I32};
// The item that unlocks the object, -1 for none.
inline constexpr RecordField kItem{"item", 153, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kN1{"n1", 157, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kName, kKept128, kType, kDifficulty, kBytes, kKept149, kItem, kN1};
static_assert(RecordFieldsFit(kFields, kSize) && kN1.End() == kSize);
} // namespace W8LockBlockLayout

using W8LockBlock = std::array<std::uint8_t, W8LockBlockLayout::kSize>;

struct W8LockBlockForm {
    static constexpr int kDifficultyMin = 0, kDifficultyMax = 10;

    int typeEntry = 0; // the selected entry of the type list (type - 1); -1 when none is selected
    std::int32_t difficulty = 1;
    std::int32_t item = -1;
    std::int32_t n1 = 6;
    // bt1 to bt9 as typed; only their low 8 bits are stored.
    std::array<std::int32_t, 9> bytes{};

    // A block as a dynamic object gets it when it has none: type lock, difficulty 1, no item, n1 6, the
    // unshown fields 2 and -1.
    static W8LockBlock NewBlock();
    static W8LockBlockForm Read(const W8LockBlock& block);
    // Writes the shown fields back; the name and the unshown fields stay.
    void Collect(W8LockBlock& block) const;
    // A spin step of the difficulty, kept within 0 to 10 (a typed value is taken as it is).
    static std::int32_t StepDifficulty(std::int32_t value, int delta);
};
