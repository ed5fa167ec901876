/*
 * Copies text and bitmaps to the system clipboard and reads text back, holding it open through a
 * wxClipboardLocker that closes it on leaving the function.
 */
#include "platform/windows/Clipboard.h"

#include <wx/clipbrd.h>

namespace vl {

bool SetClipboardText(const std::wstring& text) {
    wxClipboardLocker lock;
    if (!lock)
        return false;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    return wxTheClipboard->SetData(new wxTextDataObject(wxString(text)));
}

bool GetClipboardText(std::wstring& text) {
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
        return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return false;
    text = data.GetText().ToStdWstring();
    return true;
}

bool SetClipboardBitmap(const wxBitmap& bitmap) {
    if (!bitmap.IsOk())
        return false;
    wxClipboardLocker lock;
    if (!lock)
        return false;
    return wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
}

} // namespace vl
