#include "platform/MessageBox.h"

#include "platform/GamePath.h"

namespace vl {

namespace {

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

// With nobody to ask, a question gets the answer that changes nothing.
int DefaultAnswer(unsigned style) {
    switch (style & kMbButtonMask) {
    case kMbYesNo:
        return kIdNo;
    case kMbOkCancel:
    case kMbYesNoCancel:
        return kIdCancel;
    default:
        return kIdOk;
    }
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

int ShowMessageBox(const std::wstring& text, unsigned style, const std::wstring& caption) {
    // The user may change the game folder while the box is up: listings taken before are not trusted after.
    ForgetFolderListings();
    if (Handler())
        return Handler()(text, caption, style);
    return DefaultAnswer(style);
}

int Ask(const MessageAsk& ask, const std::wstring& text, unsigned style) {
    return ask ? ask(text, style) : DefaultAnswer(style);
}

int PreselectedAnswer(unsigned style) {
    const unsigned second = style & kMbDefButtonMask;
    switch (style & kMbButtonMask) {
    case kMbYesNo:
        return second == kMbDefButton2 ? kIdNo : kIdYes;
    case kMbYesNoCancel:
        return second == kMbDefButton2 ? kIdNo : second == kMbDefButton3 ? kIdCancel : kIdYes;
    case kMbOkCancel:
        return second == kMbDefButton2 ? kIdCancel : kIdOk;
    default:
        return kIdOk;
    }
}

} // namespace vl
