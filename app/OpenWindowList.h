#pragma once
// The open top-level windows of the editor: the main window of the game family first, then every
// modeless editor or viewer in the order it opened. It gives Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+M their
// targets, lets a window post a message to all others, and decides at exit whether the editors may close.
//
// The list holds handles only and never owns a window. What it does to a window (bring it forward, ask
// it, destroy it) goes through WindowOps, which the window layer installs, so the rules here are tested
// without a display.

#include "platform/MessageBox.h"

#include <cstdint>
#include <functional>
#include <vector>

class COpenWindowList {
public:
    using Window = void*;

    struct WindowOps {
        // Brings the window forward and activates it; a modal dialog the window has open comes instead.
        std::function<void(Window)> raise;
        // False while the window has a modal dialog open.
        std::function<bool(Window)> isEnabled;
        // The answer to the unapplied-changes query (non-zero: the window holds unapplied changes).
        std::function<bool(Window)> hasUnappliedChanges;
        // Destroys the window; a destroyed window removes itself from the list.
        std::function<void(Window)> destroy;
        std::function<void(Window, unsigned, std::uintptr_t, std::intptr_t)> post;
        // Tells why the windows cannot all be closed: the message box.
        vl::MessageAsk tell;
    };

    void SetWindowOps(WindowOps ops) { m_ops = std::move(ops); }

    void Add(Window window);
    // Removes the window's first entry; the main window then becomes current and comes forward.
    void Remove(Window window);
    void SetCurrent(Window window);
    void Next() { Cycle(+1); }
    void Previous() { Cycle(-1); }
    void ActivateCurrent() { Cycle(0); }
    // Ctrl+M: the main window becomes current and comes forward.
    void ActivateMain();
    void Cycle(int step);
    Window GetMainWindow() const { return m_windows.empty() ? nullptr : m_windows.front(); }
    void PostToAll(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const;
    // 1 when every window after the first was destroyed; 0 when one refused (it then comes forward).
    int CloseAll();

    bool Contains(Window window) const;
    const std::vector<Window>& GetWindows() const { return m_windows; }
    int GetCurrentIndex() const { return m_current; }
    Window GetCurrentWindow() const;

private:
    int IndexOf(Window window) const;

    std::vector<Window> m_windows;
    int m_current = -1;
    WindowOps m_ops;
};
