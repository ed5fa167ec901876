#pragma once
// What the open-window list does to real windows, and the keys that walk it.

#include <wx/event.h>

class COpenWindowList;
class wxWindow;

// Gives the list its window operations over wx windows (every listed handle is a wxWindow*).
void InstallWxOpenWindowOps(COpenWindowList& list);
// Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+M; true when the key was one of them and was handled.
bool HandleOpenWindowKey(COpenWindowList& list, const wxKeyEvent& event);
// Brings a window forward; when it has a modal dialog open, the dialog comes instead.
void RaiseWindowOrItsModalDialog(wxWindow* window);
