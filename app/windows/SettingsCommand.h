#pragma once
// The Setup menu's Settings command of the main windows, and the restart that follows a change of game
// folder or language.

class wxWindow;

// Runs the settings dialog over the current profile. True after Save; needsRestart then tells whether
// the game folder or a language changed, which takes effect only after RestartAfterSettingsChange.
bool ShowSettingsDialog(wxWindow* parent, bool& needsRestart);

// Closes the main window the normal way (unsaved changes are asked about, editors closed) and, unless
// the user stopped the close, has the program start again with the same profile when it has ended.
// False when the close was stopped; then nothing restarts.
bool RestartAfterSettingsChange(wxWindow* mainWindow);
