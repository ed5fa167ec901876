#pragma once
// Read access to the W6/W7 message texts as display text, text labels, the index-entry check and the
// single-string edit used by the vocabulary and the record editors. The texts themselves, their changes
// and their stored form are the data store's (CW7TextStore); the references of records to texts are
// scanned in w7/maps, where the map model is known.

#include <cstdint>
#include <string>
#include <vector>

class CW7TextStore;

// TextConversionFlags read here (0x04, 0x08, 0x10 by the editor-text conversion, 0x20 by the codec).
inline constexpr unsigned kTextHideMarkedSymbols = 0x01; // acting meta symbols vanish
inline constexpr unsigned kTextShowSymbols = 0x02;       // each acting meta symbol stays as itself
inline constexpr unsigned kTextSymbolsAsSpaces = 0x40;   // each acting meta symbol becomes one space

// The text of a code as one display string: line breaks where the game breaks lines. A code no text holds
// gives "[code] <Error: No string with this code!>"; code 0 an empty text.
std::wstring GetTextString(const CW7TextStore& store, int language, std::uint16_t code, unsigned flags);
// Replaces every U+0002 U+0001 symbol by the replacement (or as the flags say).
void ReplaceMetaMarkers(std::wstring& text, wchar_t symbol, const std::wstring& replacement, unsigned flags);
// One display string per string of the text from code to its end; a code without text adds nothing.
bool GetTextStringList(const CW7TextStore& store, int language, std::vector<std::wstring>& list,
                       std::uint16_t code, bool lowerTails, bool asRecordName);
// "[first] preview" or "[first.index] preview".
std::wstring GetTextLabel(const CW7TextStore& store, int language, std::uint16_t code, int previewLength,
                          unsigned flags, bool alwaysShowIndex);
// True when the index fits the game; otherwise message 909 to the store's asker when showMessage is set.
bool CheckTextIndexEntryCount(const CW7TextStore& store, int count, bool showMessage);
// Replaces the single string of the code from editor text; false (message 342 to the store's asker) when
// the text would make more than one string, or when no text holds the code.
bool SetGameText(CW7TextStore& store, int language, std::uint16_t code, const std::wstring& text);
// Whether SetGameText would take the text (the same checks and message, nothing stored).
bool CanSetGameText(const CW7TextStore& store, int language, std::uint16_t code, const std::wstring& text);
// The display name of a W6/W7 record name: "/" shown as a blank, the first "=" as "of".
std::wstring FormatRecordName(const std::string& name, int language);
