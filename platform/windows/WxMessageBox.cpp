#include "platform/windows/WxMessageBox.h"

#include "platform/MessageBox.h"

#include <wx/msgdlg.h>

namespace vl {

namespace {

long WxStyle(unsigned style)
{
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
    return wx;
}

int Answer(int wxAnswer)
{
    switch (wxAnswer) {
    case wxYES:
        return kIdYes;
    case wxNO:
        return kIdNo;
    case wxCANCEL:
        return kIdCancel;
    default:
        return kIdOk;
    }
}

} // namespace

void InstallWxMessageBox()
{
    SetMessageBoxHandler([](const std::wstring& text, const std::wstring& caption, unsigned style) {
        return Answer(wxMessageBox(text, caption.empty() ? wxString(L"Vorlane") : wxString(caption), WxStyle(style)));
    });
}

} // namespace vl
