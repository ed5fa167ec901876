#include "w7/editors/TextOptimizer.h"

#include "app/W7TextLimits.h"
#include "app/W7TextStore.h"
#include "w7/editors/TextTreeEntries.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int kBlockSize = 1024;
// The room of a text whose code may move: any later text fits in front of it.
constexpr int kUnlimitedRoom = 1000000;

int FewestTransitions(const W7TextGroup& text) {
    return (text.byteSize - 1) / kBlockSize;
}
} // namespace

void CTextOptimizer::Start() {
    m_position = 1;
    // A store without texts is one whose files could not be loaded (or are missing): every reference would
    // look invalid, though the texts they name are still in the files.
    if (m_store.Groups().empty())
        return;
    if (IW7TextReferences* references = m_store.References())
        references->ApplyTextRule(0, 0x10000, kTextRefSet, kInvalidTextCode);
}

int CTextOptimizer::Total() const {
    return int(m_store.Groups().size());
}

bool CTextOptimizer::Done() const {
    return m_position >= Total();
}

bool CTextOptimizer::Step() {
    if (Done())
        return false;
    ImproveText(std::size_t(m_position));
    ++m_position;
    return !Done();
}

void CTextOptimizer::ImproveText(std::size_t at) {
    const std::vector<W7TextGroup>& texts = m_store.Groups();
    const W7TextGroup& cur = texts[at];
    const W7TextGroup& prev = texts[at - 1];
    const int transitions = CountBlockTransitions(cur);
    const int minimum = FewestTransitions(cur);
    if (transitions == 0 || transitions == minimum)
        return;
    const std::int64_t prevEnd = std::int64_t(prev.first) + prev.count;
    std::int64_t room = kUnlimitedRoom;
    if (IsGameInternalText(cur.first, m_store.Game()))
        room = std::int64_t(cur.first) - prevEnd - 2;
    if (room <= 0)
        return;
    const std::int64_t newCode = prevEnd + 1;
    IW7TextReferences* references = m_store.References();
    if (newCode > 0xFFFF || (references && !references->CanInsertTextAtCode(std::uint16_t(newCode))))
        return;

    // The cheap conditions first; whether events or commands pin a text's codes is asked only of the
    // candidates that could be taken, in the order they would be taken.
    std::vector<const W7TextGroup*> others;
    const W7TextGroup* chosen = nullptr;
    for (std::size_t i = at + 1; i < texts.size() && !chosen; ++i) {
        const W7TextGroup& c = texts[i];
        if (c.count > room || IsGameInternalText(c.first, m_store.Game()))
            continue;
        // In cur's place, c must cross no more boundaries than its size demands.
        if ((cur.blockOffset + c.byteSize - 1) / kBlockSize > FewestTransitions(c))
            continue;
        // Pushed behind c, cur would cross no more boundaries than its size demands.
        if (((cur.blockOffset + c.byteSize) % kBlockSize + cur.byteSize - 1) / kBlockSize != minimum)
            others.push_back(&c);
        else if (!references || references->CanMoveText(c))
            chosen = &c;
    }
    if (!chosen) {
        // The largest that may move, the first of equal ones.
        std::stable_sort(others.begin(), others.end(), [](const W7TextGroup* a, const W7TextGroup* b) {
            return a->byteSize > b->byteSize;
        });
        for (const W7TextGroup* c : others)
            if (!references || references->CanMoveText(*c)) {
                chosen = c;
                break;
            }
    }
    if (chosen)
        m_store.MoveTextGroup(chosen->first, std::uint16_t(newCode), false);
}
