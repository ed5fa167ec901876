#pragma once
// Puts the real message box under the windowless ShowMessageBox.

#include "platform/MessageBox.h"

#include <string>

class wxWindow;

namespace vl {
void InstallWxMessageBox();
// The asker a window gives the windowless code it drives: the message box, as ShowMessageBox shows it.
MessageAsk BoxAsk();
// The real box: the toolkit's message box, or for a plain OK box whose text is too tall for the screen, a
// box whose text scrolls (CLongMessageDialog).
int ShowWxMessageBox(const std::wstring& text, const std::wstring& caption, unsigned style);

// The window that asks: while one lives, a message box belongs to that window's top-level window (it
// stays above it and goes with it), whatever window has the focus. Windows set one while they handle a
// command or a close.
class MessageBoxAsker {
public:
    explicit MessageBoxAsker(wxWindow* window);
    ~MessageBoxAsker();
    MessageBoxAsker(const MessageBoxAsker&) = delete;
    MessageBoxAsker& operator=(const MessageBoxAsker&) = delete;
};
// The parent of a message box shown now: the innermost asker that is still shown, else the top-level
// window that has the focus; null when there is none.
wxWindow* MessageBoxParent();

// The wx style flags of a message box style: buttons, icon and the preselected button.
long WxMessageBoxStyle(unsigned style);
} // namespace vl
