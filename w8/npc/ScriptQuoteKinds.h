#pragma once
// The phrase of an NPC script as the "Edit Script Quote" dialog sees it: a normal text (kind 0) or one of
// the four marker words with a special meaning to the game (kinds 1 to 4: "EMPTY", "UNKNOWN",
// "CLASSIFIED", "BLANK", in the order of the dialog's list).

#include <string>

inline constexpr int kScriptQuoteKindCount = 5;
// String ids of the dialog's refusals.

// The kind a phrase opens with: the marker it equals without regard to case, else 0.
int ScriptQuoteKindOf(const std::wstring& phrase);
// What OK makes of the dialog: kind 0 takes the text, refused (the string id returned) when it is a marker
// word or empty; kinds 1 to 4 give their marker word in upper case. 0 when accepted.
unsigned AcceptScriptQuote(int kind, const std::wstring& text, std::wstring& phrase);
