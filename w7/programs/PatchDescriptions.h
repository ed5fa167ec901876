#pragma once
// The texts the Patch Manager shows for a patch: how the game behaves before it and after it, and a note.
// Many name classes, races, skills and features of the loaded game, so they are assembled when asked.

#include <string>

// Appends "\r\n" to a text that is not empty, then the line.
void AppendLine(std::wstring& text, const std::wstring& line);
// The before (flag set) or after text of a patch for the game; empty outside 0..36.
std::wstring BuildPatchDescription(int patchId, bool before, int gameKind);
std::wstring GetPatchNote(int patchId);
