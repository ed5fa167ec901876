#include "w7/saves/HighlightSets.h"

#include <algorithm>

void HighlightSets::BeginPass() {
    mPrevious = std::move(mCurrent);
    mCurrent.clear();
}

void HighlightSets::Set(int id, bool on) {
    if (on) {
        mCurrent.insert(std::upper_bound(mCurrent.begin(), mCurrent.end(), id), id);
        return;
    }
    const auto found = std::find(mCurrent.begin(), mCurrent.end(), id);
    if (found != mCurrent.end())
        mCurrent.erase(found);
}

bool HighlightSets::IsHighlighted(int id) const {
    return std::binary_search(mCurrent.begin(), mCurrent.end(), id);
}

void HighlightSets::FinishPass() {
    std::sort(mPrevious.begin(), mPrevious.end());
    std::erase_if(mPrevious, [this](int id) { return IsHighlighted(id); });
}
