#pragma once
// The open and save dialogs of the program.

#include <string>

class wxWindow;

// filters is a '#'-separated list of description and pattern pairs ("Bmp Files (*.bmp)#*.bmp#..."); the
// first pair is preselected. Returns the chosen full path, or an empty text when cancelled.
std::wstring BrowseForFileName(wxWindow* owner, const std::wstring& title, const std::wstring& filters,
                               const std::wstring& defaultExtension, const std::wstring& initialFolder,
                               bool save, bool mustExist);

// The '#' list turned into the dialog's wildcard text ("desc|pattern|desc|pattern").
std::wstring FilterListToWildcard(const std::wstring& filters);
