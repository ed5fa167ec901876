#pragma once
// The character tables of the W6/W7 game languages and the conversion between the plain strings of a text
// and the one-piece editor text the user sees and types.
//
// A table maps a game byte to a Unicode character: English 128 entries (identity), German 256 (identity
// but for the umlauts, sharp s and the backquote at their font positions and their stored bytes), Russian
// 128 (Cyrillic letters on the keys of the Russian keyboard layout). A byte past a 128-entry table has no
// character; it is shown as its escape "{$nnn$}", which reads back as the same byte.
//
// Editor text: "{^^^}" separates strings; "{$nnn$}" is one byte by its three-digit value; the byte pair
// 02 01 (MetaMarker) stands before a meta symbol that starts a word and so acts in the game.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CW7TextStore;

enum TextLanguage : int { kTextEnglish = 0, kTextGerman = 1, kTextRussian = 2 };

// TextConversionFlags read here.
inline constexpr unsigned kTextSeparators = 0x04;   // "{^^^}" between strings
inline constexpr unsigned kTextGlyphEscapes = 0x08; // language glyph codes as "{$nnn$}"
inline constexpr unsigned kTextNoJoinSpace = 0x10;  // no space where two strings join

// The table of a game language (any other value is English) and its entry count.
const char16_t* GetCharTable(int language, int& count);

// Bytes up to the first zero, each through the table.
std::wstring GameStringToText(const std::string& bytes, int language);
// Each character to the lowest byte from 1 whose entry is it; a character no entry holds is dropped.
std::string WideToGameString(const std::wstring& text, int language);
std::uint8_t GermanGlyphToHighByte(std::uint8_t byte, int language);
// Lowers every letter that does not start a word (name lists read from texts).
void LowerCaseWordTails(std::uint8_t* bytes, std::size_t length, int language);
bool IsMetaSymbol(std::uint8_t byte, bool w6);
bool IsLanguageGlyphCode(std::uint8_t byte, int language);

// The strings of a plain text record, each a length byte and that many bytes; a length that runs past the
// record is cut to the bytes that remain.
struct RecordString {
    const std::uint8_t* bytes;
    std::size_t length;
};
std::vector<RecordString> SplitRecordStrings(const std::vector<std::uint8_t>& plain);

// Plain strings ([length][bytes] each) to editor bytes (MetaMarkers included).
std::string GameBytesToEditorText(const std::vector<std::uint8_t>& plain, unsigned flags, bool w6,
                                  int language);
// Editor text to the stored strings of the store's game, concatenated. False after message 339 (to the
// store's asker, when reporting) when a string cannot be cut short enough.
bool EditorTextToGameBytes(const std::wstring& text, const CW7TextStore& store, int language,
                           std::vector<std::uint8_t>& stored, int& stringCount, bool report = true);
std::string ReplaceCodeEscapes(const std::string& bytes);
// Position of the last space in [begin, end), or npos.
std::size_t FindLastSpaceBefore(const std::string& bytes, std::size_t begin, std::size_t end);

// The longest string (and stored form) the editor writes.
inline constexpr std::size_t kMaxEditorStringBytes = 124;
