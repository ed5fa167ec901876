#pragma once
// Controls the entity pages build the same way.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class wxBoxSizer;
class wxWindow;

// The titles of a list's columns, from their string ids.
std::vector<std::wstring> ColumnTitles(std::initializer_list<unsigned> ids);

// The frame selector of the pages whose entities have frames: its label (string labelId), the frame's
// text and the spin that steps it, below the list in sizer. step gets +1 or -1.
namespace FrameSelector {
enum : int { kIdcLabel = 2372, kIdcFrame = 2368, kIdcSpin = 2370 };
void Add(wxWindow* page, wxBoxSizer* sizer, unsigned labelId, std::function<void(int delta)> step);
// Enables its controls and shows the frame's text.
void Show(wxWindow* page, bool enabled, const std::wstring& text);
} // namespace FrameSelector
