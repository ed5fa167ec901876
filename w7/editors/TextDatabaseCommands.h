#pragma once
// The changes the Text Editor makes to the W6/W7 message database: adding, modifying and deleting texts and
// strings, clearing a text, moving it to another code, the free-space counters, the search of the text tree
// and the dump of every text into a UTF-16 file. The store keeps every reference to a text valid while texts
// move; each command here asks its questions and shows its refusals as message boxes, and returns what the
// tree should select afterwards (0 when nothing changed).

#include "platform/MessageBox.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CW7TextStore;

// The texts of the meta-symbol menu of the text dialogs, by menu command; empty for another command.
struct MetaSymbolEntry {
    int command;
    const wchar_t* menuText; // empty for a separator
    const wchar_t* inserted; // null for "Number Based", which asks for its number
};
const std::vector<MetaSymbolEntry>& GetMetaSymbolMenu();
inline constexpr int kMetaSymbolNumberBased = 33212;
// "{$007$}" for 7.
std::wstring FormatNumberBasedSymbol(int number);
// The separator the editor shows between the strings of a text.
inline constexpr wchar_t kStringSeparator[] = L"{^^^}";
// Every separator of the editor text replaced by one space.
std::wstring RemoveStringSeparators(const std::wstring& text);

class CTextDatabaseCommands {
public:
    CTextDatabaseCommands(CW7TextStore& store, int language) : m_store(store), m_language(language) {}
    // Who the commands' questions and messages go to: the text database window. Without it nothing is
    // shown and a question is answered No.
    void SetAsk(vl::MessageAsk ask) { m_ask = std::move(ask); }

    // What the edit dialogs start with: a whole text with its separators, or one string.
    std::wstring TextForEditing(std::uint16_t first) const;
    std::wstring StringForEditing(std::uint16_t code) const;

    // Adds a text after the text holding `after`, one unused code behind it; the new code, or 0.
    std::uint16_t AddText(std::uint16_t after, const std::wstring& text);
    // Replaces every string of the text starting at first (after asking); false when refused or declined.
    bool ModifyText(std::uint16_t first, const std::wstring& text);
    // Adds one string at position of the text starting at first.
    bool AddString(std::uint16_t first, int position, const std::wstring& text);
    bool ModifyString(std::uint16_t first, int index, const std::wstring& text);
    // After asking: deletes the text (its references become invalid); the code to select, or 0.
    std::uint16_t DeleteText(std::uint16_t first);
    // After asking: deletes one string; the code of the string now at its place (the last one when it was
    // the last), or 0.
    std::uint16_t DeleteString(std::uint16_t first, int index);
    // Every string of the text made empty; codes and references stay.
    bool ClearAllStrings(std::uint16_t first);
    // Moves the text starting at first in front of the text at target (or to target); the new code, or 0.
    std::uint16_t MoveText(std::uint16_t first, std::uint16_t target, bool report);

    // The bytes the string file may still grow by, and the index entries left; both may be negative.
    long long FreeBytes() const;
    int FreeHeaderEntries() const;

    // FF FE, then every text in code order as UTF-16LE followed by CR LF CR LF.
    std::vector<std::uint8_t> DumpBytes() const;
    // Writes the dump as one piece; false with a message when it could not be written.
    bool DumpToFile(const std::filesystem::path& file) const;

private:
    bool Convert(const std::wstring& text, std::vector<std::uint8_t>& stored, int& count) const;
    // The text as the bytes of exactly one string; false, saying so, when it holds more.
    bool ConvertOneString(const std::wstring& text, std::vector<std::uint8_t>& stored) const;
    bool Ask(unsigned id, unsigned extra = 0) const;
    void Tell(unsigned id, unsigned icon) const;

    CW7TextStore& m_store;
    int m_language;
    vl::MessageAsk m_ask;
};

// ---- Searching the text tree ----

// What the tree shows: the first codes of its texts in order, and the selection (text index -1 none;
// string -1 for a text item).
struct TextSearchPlace {
    int text = -1;
    int string = -1;
};
struct TextSearchHit {
    bool found = false;
    int text = -1;
    int string = -1;   // -1: the text item itself (size and code searches)
    int position = -1; // where the hit starts in the shown string
};
// Searches the shown texts from the selection: direction 0 from the start, 1 onwards, -1 backwards.
// "#Size#n" looks for a text of n bytes, "#Code#n" for the text holding code n (letter case ignored),
// anything else for the search text in each string.
TextSearchHit FindTextInDatabase(const CW7TextStore& store, int language,
                                 const std::vector<std::uint16_t>& shown, const std::wstring& search,
                                 bool caseSensitive, int direction, TextSearchPlace selected);
