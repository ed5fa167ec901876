#pragma once
// The kinds of picker the W8 editors' Pickers structs hold, and the program's own of those that answer the
// same in every editor.

#include <functional>
#include <string>

class wxWindow;

namespace w8pick {
// A record of a kind (-1 for "None" when allowed); cloneTitle asks with "%s to clone".
using Entity = std::function<bool(wxWindow* parent, int kind, bool allowNone, int& index, bool cloneTitle)>;
// A W8 resource file of a kind, by name ("" for "None" when allowed).
using Resource = std::function<bool(wxWindow* parent, int kind, bool allowNone, std::wstring& name)>;
// A whole number within bounds; captionId 0 keeps the dialog's caption.
using Number =
    std::function<bool(wxWindow* parent, int& value, int minimum, int maximum, unsigned captionId)>;
// A real number within bounds.
using Real = std::function<bool(wxWindow* parent, float& value, float minimum, float maximum)>;
// A new name of at most maxLength characters.
using Name = std::function<bool(wxWindow* parent, std::wstring& name, int maxLength)>;

bool PickEntity(wxWindow* parent, int kind, bool allowNone, int& index, bool cloneTitle);
bool PickReal(wxWindow* parent, float& value, float minimum, float maximum);
} // namespace w8pick
