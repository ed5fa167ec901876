#pragma once
// The About box's text, written as a screen of the loaded game would show it: in the W6 and W7 (DOS)
// texts '!' breaks a line, W7 Gold ends each line with the characters 2, 1, '!', and W8 uses "\n".

#include <string>

enum AboutGameKind : int { kAboutW6 = 0, kAboutW7Dos = 1, kAboutW7Gold = 2, kAboutW8 = 3 };

std::wstring BuildAboutText(int gameKind, int gameLanguage, const std::wstring& version);
// The lines the text shows, with the game's line breaks taken out.
std::wstring AboutTextLines(int gameKind, const std::wstring& text);
