#pragma once
// The Help menu's "Check if a Newer Version is available...": compares the version on the update site of
// the profile's settings with the program's own and offers to download the new archive into the user's
// downloads folder.

#include <string>

class wxWindow;

// The command of the main windows (the site of the current profile, the program's own version).
void CheckForNewVersion(wxWindow* parent = nullptr);
// The same against a given site and own version text ("2.05").
void CheckForNewVersionAt(wxWindow* parent, const std::wstring& baseUrl, const std::string& ownVersion);
