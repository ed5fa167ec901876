/*
 * Keeps a sorted list of marked controls and, over a pass, works out which marks were dropped, so
 * BeginPass, the Set calls and FinishPass must run in that order.
 */
#include "w7/saves/HighlightSets.h"

#include <algorithm>

void HighlightSets::BeginPass() {
    m_previous = std::move(m_current);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    m_current.clear();
}

void HighlightSets::Set(int id, bool on) {
    if (on) {
        m_current.insert(std::upper_bound(m_current.begin(), m_current.end(), id), id);
        return;
    }
    const auto found = std::find(m_current.begin(), m_current.end(), id);
    if (found != m_current.end())
        m_current.erase(found);
}

bool HighlightSets::IsHighlighted(int id) const {
    return std::binary_search(m_current.begin(), m_current.end(), id);
}

void HighlightSets::FinishPass() {
    std::sort(m_previous.begin(), m_previous.end());
    std::erase_if(m_previous, [this](int id) { return IsHighlighted(id); });
}
