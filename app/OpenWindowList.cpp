#include "app/OpenWindowList.h"

#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <algorithm>

int COpenWindowList::IndexOf(Window window) const {
    auto it = std::find(mWindows.begin(), mWindows.end(), window);
    return it == mWindows.end() ? -1 : int(it - mWindows.begin());
}

bool COpenWindowList::Contains(Window window) const {
    return IndexOf(window) >= 0;
}

COpenWindowList::Window COpenWindowList::GetCurrentWindow() const {
    return mCurrent >= 0 && mCurrent < int(mWindows.size()) ? mWindows[std::size_t(mCurrent)] : nullptr;
}

void COpenWindowList::Add(Window window) {
    if (window)
        mWindows.push_back(window);
}

void COpenWindowList::Remove(Window window) {
    int index = IndexOf(window);
    if (index < 0)
        return;
    mWindows.erase(mWindows.begin() + index);
    mCurrent = 0;
    Cycle(0);
}

void COpenWindowList::SetCurrent(Window window) {
    int index = IndexOf(window);
    if (index >= 0)
        mCurrent = index;
}

void COpenWindowList::ActivateMain() {
    if (mWindows.empty())
        return;
    mCurrent = 0;
    Cycle(0);
}

void COpenWindowList::Cycle(int step) {
    const int count = int(mWindows.size());
    if (count == 0)
        return;
    // At most one extra turn is ever needed to step past the main window.
    for (int turn = 0; turn < 2; ++turn) {
        mCurrent += step;
        if (mCurrent >= count)
            mCurrent = 0;
        if (mCurrent < 0)
            mCurrent = count - 1;
        if (mCurrent == 0 && count >= 2 && step != 0)
            continue;
        break;
    }
    if (mOps.raise)
        mOps.raise(mWindows[std::size_t(mCurrent)]);
}

void COpenWindowList::PostToAll(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const {
    if (!mOps.post)
        return;
    // A receiver may open or close windows when it handles the message, so post to a copy.
    std::vector<Window> windows = mWindows;
    for (Window window : windows)
        mOps.post(window, message, wParam, lParam);
}

int COpenWindowList::CloseAll() {
    while (mWindows.size() > 1) {
        Window window = mWindows[1];
        bool refused = false;
        if (mOps.isEnabled && !mOps.isEnabled(window)) {
            vl::Ask(mOps.tell, LoadResString(kIdsModalDialogOpen), vl::kMbIconInformation);
            refused = true;
        }
        if (mOps.hasUnappliedChanges && mOps.hasUnappliedChanges(window)) {
            vl::Ask(mOps.tell, LoadResString(kIdsUnappliedChanges), vl::kMbIconInformation);
            refused = true;
        }
        if (refused) {
            SetCurrent(window);
            Cycle(0);
            return 0;
        }
        if (mOps.destroy)
            mOps.destroy(window);
        // A window that failed to unregister on destruction must not be examined again.
        if (mWindows.size() > 1 && mWindows[1] == window)
            mWindows.erase(mWindows.begin() + 1);
    }
    return 1;
}
