#include "w7/editors/TextOptimizer.h"

#include "app/W7TextLimits.h"
#include "app/W7TextStore.h"
#include "w7/editors/TextTreeEntries.h"

namespace {
constexpr int kBlockSize = 1024;
// The room of a text whose code may move: any later text fits in front of it.
constexpr int kUnlimitedRoom = 1000000;

int FewestTransitions(const W7TextGroup& text) {
    return (text.byteSize - 1) / kBlockSize;
}
} // namespace

void CTextOptimizer::Start() {
    mPosition = 1;
    if (IW7TextReferences* references = mStore.References())
        references->ApplyTextRule(0, 0x10000, kTextRefSet, kInvalidTextCode);
}

int CTextOptimizer::Total() const {
    return int(mStore.Groups().size());
}

bool CTextOptimizer::Done() const {
    return mPosition >= Total();
}

bool CTextOptimizer::Step() {
    if (Done())
        return false;
    ImproveText(std::size_t(mPosition));
    ++mPosition;
    return !Done();
}

void CTextOptimizer::ImproveText(std::size_t at) {
    const std::vector<W7TextGroup>& texts = mStore.Groups();
    const W7TextGroup& cur = texts[at];
    const W7TextGroup& prev = texts[at - 1];
    const int transitions = CountBlockTransitions(cur);
    const int minimum = FewestTransitions(cur);
    if (transitions == 0 || transitions == minimum)
        return;
    const std::int64_t prevEnd = std::int64_t(prev.first) + prev.count;
    std::int64_t room = kUnlimitedRoom;
    if (IsGameInternalText(cur.first, mStore.Game()))
        room = std::int64_t(cur.first) - prevEnd - 2;
    if (room <= 0)
        return;
    const std::int64_t newCode = prevEnd + 1;
    IW7TextReferences* references = mStore.References();
    if (newCode > 0xFFFF || (references && !references->CanInsertTextAtCode(std::uint16_t(newCode))))
        return;

    const W7TextGroup* chosen = nullptr;
    const W7TextGroup* largest = nullptr;
    for (std::size_t i = at + 1; i < texts.size(); ++i) {
        const W7TextGroup& c = texts[i];
        if (c.count > room || IsGameInternalText(c.first, mStore.Game()))
            continue;
        // In cur's place, c must cross no more boundaries than its size demands.
        if ((cur.blockOffset + c.byteSize - 1) / kBlockSize > FewestTransitions(c))
            continue;
        if (references && !references->CanMoveText(c))
            continue;
        if (((cur.blockOffset + c.byteSize) % kBlockSize + cur.byteSize - 1) / kBlockSize == minimum) {
            chosen = &c;
            break;
        }
        if (!largest || c.byteSize > largest->byteSize)
            largest = &c;
    }
    if (!chosen)
        chosen = largest;
    if (chosen)
        mStore.MoveTextGroup(chosen->first, std::uint16_t(newCode), false);
}
