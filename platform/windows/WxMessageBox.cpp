/*
 * Shows message boxes through wxWidgets, translating button, icon and answer codes between the
 * program's own set and the toolkit's. Once installed as the handler, ShowWxMessageBox finds a
 * parent window, then picks either the scrolling dialog or wxMessageBox. The parent comes from a
 * process-wide stack of asking windows, which MessageBoxAsker pushes on construction and pops on
 * destruction.
 */
#include "platform/windows/WxMessageBox.h"

#include "platform/MessageBox.h"
#include "platform/windows/LongMessageDialog.h"

#include <wx/gdicmn.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <vector>

namespace vl {

namespace {

// Weak references, so a window destroyed while its asker still lives reads as null here instead of
// dangling.
std::vector<wxWeakRef<wxWindow>>& Askers() {
    static std::vector<wxWeakRef<wxWindow>> askers;
    return askers;
}

} // namespace

MessageBoxAsker::MessageBoxAsker(wxWindow* window) {
    Askers().emplace_back(window);
}

MessageBoxAsker::~MessageBoxAsker() {
    // Removes the newest entry without checking whose it is, so askers must end in the reverse
    // order of their creation, as locals in nested scopes do.
    Askers().pop_back();
}

namespace {

// A window that can own a question: one being closed (hidden, its deletion pending) would take the
// question with it while the question waits for its answer.
bool CanOwnQuestion(const wxWindow* top) {
    return top && top->IsShown() && !top->IsBeingDeleted();
}

} // namespace

wxWindow* MessageBoxParent() {
    const std::vector<wxWeakRef<wxWindow>>& askers = Askers();
    // Newest first. An entry whose window is gone or hidden is passed over, so an outer asker can
    // still own the box.
    for (auto it = askers.rbegin(); it != askers.rend(); ++it)
        if (wxWindow* top = it->get() ? wxGetTopLevelParent(it->get()) : nullptr; CanOwnQuestion(top))
            return top;
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* top = focus ? wxGetTopLevelParent(focus) : nullptr;
    return CanOwnQuestion(top) ? top : nullptr;
}

long WxMessageBoxStyle(unsigned style) {
    long wx = 0;
    switch (style & kMbButtonMask) {
    case kMbOkCancel:
        wx |= wxOK | wxCANCEL;
        break;
    case kMbYesNo:
        wx |= wxYES_NO;
        break;
    case kMbYesNoCancel:
        wx |= wxYES_NO | wxCANCEL;
        break;
    default:
        wx |= wxOK;
        break;
    }
    switch (style & kMbIconMask) {
    case kMbIconError:
        wx |= wxICON_ERROR;
        break;
    case kMbIconQuestion:
        wx |= wxICON_QUESTION;
        break;
    case kMbIconWarning:
        wx |= wxICON_WARNING;
        break;
    case kMbIconInformation:
        wx |= wxICON_INFORMATION;
        break;
    default:
        break;
    }
    // Yes or OK needs no flag, as the toolkit preselects it by itself.
    switch (PreselectedAnswer(style)) {
    case kIdNo:
        wx |= wxNO_DEFAULT;
        break;
    case kIdCancel:
        wx |= wxCANCEL_DEFAULT;
        break;
    default:
        break;
    }
    return wx;
}

namespace {

int Answer(int wxAnswer) {
    switch (wxAnswer) {
    case wxYES:
        return kIdYes;
    case wxNO:
        return kIdNo;
    case wxCANCEL:
        return kIdCancel;
    // wxOK lands here too.
    default:
        return kIdOk;
    }
}

} // namespace

int ShowWxMessageBox(const std::wstring& text, const std::wstring& caption, unsigned style) {
    const std::wstring title = caption.empty() ? std::wstring(L"Vorlane") : caption;
    wxWindow* parent = MessageBoxParent();
    if ((style & kMbButtonMask) == kMbOk &&
        CLongMessageDialog::IsTooLong(text, wxGetDisplaySize().GetHeight())) {
        CLongMessageDialog box(parent, text, title);
        box.ShowModal();
        return kIdOk;
    }
    return Answer(wxMessageBox(text, title, WxMessageBoxStyle(style), parent));
}

void InstallWxMessageBox() {
    SetMessageBoxHandler(ShowWxMessageBox);
}

MessageAsk BoxAsk() {
    return [](const std::wstring& text, unsigned style) { return ShowMessageBox(text, style); };
}

} // namespace vl
