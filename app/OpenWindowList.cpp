/*
 * Keeps window handles in order with the index of the current one, and bases switching,
 * broadcasting and closing on them. Index 0 has a special role: stepping passes over it, CloseAll
 * leaves it open, and Remove falls back to it. Add does not change the current index; SetCurrent
 * does, without raising anything. Bringing a window forward goes through Cycle, where a step of 0
 * raises the current one.
 */
#include "app/OpenWindowList.h"

#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <algorithm>

int COpenWindowList::IndexOf(Window window) const {
    auto it = std::find(m_windows.begin(), m_windows.end(), window);
    return it == m_windows.end() ? -1 : int(it - m_windows.begin());
}

bool COpenWindowList::Contains(Window window) const {
    return IndexOf(window) >= 0;
}

COpenWindowList::Window COpenWindowList::GetCurrentWindow() const {
    // The range check covers both the initial -1 and the 0 that Remove leaves behind when the list
    // becomes empty.
    return m_current >= 0 && m_current < int(m_windows.size()) ? m_windows[std::size_t(m_current)] : nullptr;
}

void COpenWindowList::Add(Window window) {
    if (window)
        m_windows.push_back(window);
}

void COpenWindowList::Remove(Window window) {
    int index = IndexOf(window);
    if (index < 0)
        return;
    m_windows.erase(m_windows.begin() + index);
    m_current = 0;
    Cycle(0);
}

void COpenWindowList::SetCurrent(Window window) {
    int index = IndexOf(window);
    if (index >= 0)
        m_current = index;
}

void COpenWindowList::ActivateMain() {
    if (m_windows.empty())
        return;
    m_current = 0;
    Cycle(0);
}

// With three windows and index 2 current, a step of +1 wraps to 0, passes over the main window and
// ends at 1. A step of 0 may stay on index 0, which ActivateMain and Remove rely on.
void COpenWindowList::Cycle(int step) {
    const int count = int(m_windows.size());
    if (count == 0)
        return;
    // At most one extra turn is ever needed to step past the main window.
    for (int turn = 0; turn < 2; ++turn) {
        m_current += step;
        if (m_current >= count)
            m_current = 0;
        if (m_current < 0)
            m_current = count - 1;
        if (m_current == 0 && count >= 2 && step != 0)
            continue;
        break;
    }
    if (m_ops.raise)
        m_ops.raise(m_windows[std::size_t(m_current)]);
}

void COpenWindowList::PostToAll(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const {
    if (!m_ops.post)
        return;
    // A receiver may open or close windows when it handles the message, so post to a copy.
    std::vector<Window> windows = m_windows;
    for (Window window : windows)
        m_ops.post(window, message, wParam, lParam);
}

int COpenWindowList::CloseAll() {
    // Index 1 is taken each time because removal moves the later windows down. Windows destroyed
    // before a refusal stay closed.
    while (m_windows.size() > 1) {
        Window window = m_windows[1];
        bool refused = false;
        if (m_ops.isEnabled && !m_ops.isEnabled(window)) {
            vl::Ask(m_ops.tell, LoadResString(kIdsModalDialogOpen), vl::kMbIconInformation);
            refused = true;
        }
        if (m_ops.hasUnappliedChanges && m_ops.hasUnappliedChanges(window)) {
            vl::Ask(m_ops.tell, LoadResString(kIdsUnappliedChanges), vl::kMbIconInformation);
            refused = true;
        }
        if (refused) {
            SetCurrent(window);
            Cycle(0);
            return 0;
        }
        if (m_ops.destroy)
            m_ops.destroy(window);
        // A window that failed to unregister on destruction must not be examined again.
        if (m_windows.size() > 1 && m_windows[1] == window)
            m_windows.erase(m_windows.begin() + 1);
    }
    return 1;
}
