/*
 * Moves the lock and trap settings of an object between its packed block and the plain values a
 * page edits. Collect lays the edited values over the block it is given, so it needs the block
 * that Read took, or one from NewBlock, for the other bytes to survive.
 */
#include "w8/location/W8LockBlockForm.h"

#include <algorithm>

namespace L = W8LockBlockLayout;

W8LockBlock W8LockBlockForm::NewBlock() {
    W8LockBlock block{};
    RecordView view(block.data(), block.size());
    view.SetInt(L::kKept128, 2);
    view.SetInt(L::kType, 1);
    view.SetInt(L::kDifficulty, 1);
    view.SetInt(L::kKept149, -1);
    view.SetInt(L::kItem, -1);
    view.SetInt(L::kN1, 6);
    return block;
}

W8LockBlockForm W8LockBlockForm::Read(const W8LockBlock& block) {
    const RecordView view(block.data(), block.size());
    W8LockBlockForm form;
    form.typeEntry = int(view.GetInt(L::kType)) - 1;
    form.difficulty = std::int32_t(view.GetInt(L::kDifficulty));
    form.item = std::int32_t(view.GetInt(L::kItem));
    form.n1 = std::int32_t(view.GetInt(L::kN1));
    for (int k = 0; k < 9; ++k)
        form.bytes[std::size_t(k)] = std::int32_t(view.GetInt(L::kBytes, k));
    return form;
}

void W8LockBlockForm::Collect(W8LockBlock& block) const {
    RecordView view(block.data(), block.size());
    // No selection (-1) is stored as type 0, which Read turns back into -1; entry 2 is stored as
    // type 3.
    view.SetInt(L::kType, typeEntry < 0 ? 0 : typeEntry + 1);
    view.SetInt(L::kDifficulty, difficulty);
    view.SetInt(L::kItem, item);
    view.SetInt(L::kN1, n1);
    for (int k = 0; k < 9; ++k)
        view.SetInt(L::kBytes, bytes[std::size_t(k)] & 0xFF, k);
}

std::int32_t W8LockBlockForm::StepDifficulty(std::int32_t value, int delta) {
    return std::clamp(value + delta, kDifficultyMin, kDifficultyMax);
}
