#pragma once
// The controls a saved-game viewer frames in orange: the set framed now and, during a pass, the set framed
// before. A pass starts empty, marks every control whose value changed and ends with the controls that
// lost their frame, which the window erases; controls framed in both passes are not redrawn.

#include <vector>

class HighlightSets {
public:
    void BeginPass();
    // Marks a control (a control marked twice is held twice) or removes its first mark.
    void Set(int id, bool on);
    bool IsHighlighted(int id) const;
    void FinishPass();

    const std::vector<int>& Current() const { return m_current; }
    // After FinishPass: the controls framed before the pass and not any more.
    const std::vector<int>& Lost() const { return m_previous; }
    bool Empty() const { return m_current.empty() && m_previous.empty(); }

private:
    std::vector<int> m_current;
    std::vector<int> m_previous;
};
