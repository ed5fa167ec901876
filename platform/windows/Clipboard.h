#pragma once
// The system clipboard. Every call opens and closes it; failures are silent and reported by the result.

#include <wx/bitmap.h>

#include <string>

namespace vl {

bool SetClipboardText(const std::wstring& text);
bool GetClipboardText(std::wstring& text);
bool SetClipboardBitmap(const wxBitmap& bitmap);

} // namespace vl
