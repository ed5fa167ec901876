#pragma once
// Message boxes, reached from windowless code. The window layer installs the real dialog; without it
// (tests, tools) a question gets the answer that changes nothing, and tests install a handler that records.

#include <functional>
#include <string>

namespace vl {

enum MessageBoxStyle : unsigned {
    kMbOk = 0x00,
    kMbOkCancel = 0x01,
    kMbYesNoCancel = 0x03,
    kMbYesNo = 0x04,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
    // The button that has the focus at first: the first one unless one of these says otherwise.
    kMbDefButton2 = 0x100,
    kMbDefButton3 = 0x200,
    kMbButtonMask = 0x0F,
    kMbIconMask = 0xF0,
    kMbDefButtonMask = 0xF00,
};

enum MessageBoxAnswer : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

using MessageBoxHandler =
    std::function<int(const std::wstring& text, const std::wstring& caption, unsigned style)>;

// Returns the previous handler, so a test can put it back.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

int ShowMessageBox(const std::wstring& text, unsigned style = kMbOk, const std::wstring& caption = {});

// The answer of the button that has the focus when the box opens (Enter picks it).
int PreselectedAnswer(unsigned style);

// How windowless code (formats, controllers) puts a message or a question to the user: the window that
// uses it provides the asker, which shows a box with the text and style and returns its answer.
using MessageAsk = std::function<int(const std::wstring& text, unsigned style)>;
// The asker's answer; without an asker nothing is shown and a question gets the answer that changes
// nothing.
int Ask(const MessageAsk& ask, const std::wstring& text, unsigned style);

} // namespace vl
