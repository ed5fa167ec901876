/*
 * Carries out the text editor's commands on the shared text store and searches the texts it shows.
 * A command that takes text first converts it to stored bytes, then makes its checks and asks its
 * question, and only then changes the store. Where a change can shift text codes, the store fills
 * a list of moves, and the command applies that list once the change has succeeded. The search and
 * the menu helpers are free functions that need no command object.
 */
#include "w7/editors/TextDatabaseCommands.h"

#include "app/StringTable.h"
#include "app/W7TextLimits.h"
#include "app/W7TextStore.h"
#include "platform/AtomicFile.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w7/media/CharacterTables.h"
#include "w7/media/TextDatabase.h"

#include <algorithm>
#include <cwctype>

namespace {

// The whole text with separators, glyph escapes, visible meta symbols and no joining spaces.
constexpr unsigned kEditTextFlags = 0x1F;
// One string only, shown the same way.
constexpr unsigned kEditStringFlags = 0x3F;
// One string, meta symbols as spaces, for searching.
constexpr unsigned kSearchFlags = 0x61;

// Changes one character for one, so the length stays the same and a position found in the lowered
// text also fits the original.
std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

// The number after a "#Size#" or "#Code#" prefix, or -1 when the text has another form.
long PrefixedNumber(const std::wstring& search, const std::wstring& prefix) {
    // The prefix is compared without regard to letter case, so "#size#40" gives 40.
    if (search.size() < prefix.size() || Lower(search.substr(0, prefix.size())) != Lower(prefix))
        return -1;
    const std::wstring rest = search.substr(prefix.size());
    wchar_t* end = nullptr;
    long number = std::wcstol(rest.c_str(), &end, 10);
    // wcstol leaves end at the start when it finds no number, which tells "#Size#" alone from
    // "#Size#0". Text after the digits is ignored: "#Code#12abc" gives 12.
    return end == rest.c_str() ? -1 : number;
}

// Writes each unit low byte first. Where wchar_t is 16 bits wide, surrogate pairs are already in
// the text and pass through unit by unit.
void AppendUtf16(std::vector<std::uint8_t>& out, const std::wstring& text) {
    auto unit = [&out](std::uint32_t u) {
        out.push_back(std::uint8_t(u & 0xFF));
        out.push_back(std::uint8_t(u >> 8));
    };
    for (wchar_t c : text) {
        std::uint32_t code = std::uint32_t(c);
        // Only a wider wchar_t gets here. 0x1F600 less 0x10000 is 0xF600, which splits into 0xD83D
        // and 0xDE00.
        if (code > 0xFFFF) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
}
} // namespace

const std::vector<MetaSymbolEntry>& GetMetaSymbolMenu() {
    // Built at the first call and kept, so the returned reference stays valid. In the menu texts a
    // single & marks the access key and && shows one ampersand.
    static const std::vector<MetaSymbolEntry> menu = {
        {33213, L"New &Line (Carriage Return)", L"!"},
        {33218, L"New &Page", L"@"},
        {33214, L"&Road Sign Background", L"#"},
        {33215, L"Center Line &Horizontally", L"^"},
        {33216, L"&Play Sound (requires following 'Number Based' Meta-Symbol)", L"~"},
        {kMetaSymbolNumberBased, L"&Number Based", nullptr},
        {33232, L"&Ampersand Symbol ('&&')", L"_&_"},
        {0, L"", L""},
        {33219, L"&Slow Text Display", L"&"},
        {33220, L"&Timed Delay 1", L"&%]"},
        {33221, L"&Timed Delay 2", L"&%%]"},
        {33222, L"&Timed Delay 3", L"&%%%]"},
        {33223, L"&Timed Delay 4", L"&%%%%]"},
        {0, L"", L""},
        {33228, L"Meta-Symbol '@'", L"@"},
        {33229, L"Meta-Symbol '!'", L"!"},
        {33230, L"Meta-Symbol '%'", L"%"},
        {33231, L"Meta-Symbol '#'", L"#"},
        {33217, L"Meta-Symbol '&&'", L"&"},
        {33233, L"Meta-Symbol '~'", L"~"},
        {33234, L"Meta-Symbol '$'", L"$"},
        {33235, L"Meta-Symbol '^'", L"^"},
        {33224, L"Meta-Symbol '|'", L"|"},
        {33225, L"Meta-Symbol '>'", L">"},
    };
    return menu;
}

std::wstring FormatNumberBasedSymbol(int number) {
    // Three digits are the least, not the most: 1234 gives "{$1234$}".
    return vl::FormatW(L"{$%.3u$}", unsigned(number));
}

std::wstring RemoveStringSeparators(const std::wstring& text) {
    std::wstring out = text;
    const std::wstring separator = kStringSeparator;
    // Goes on just behind the space it put in, so two separators in a row become two spaces.
    for (std::size_t at = out.find(separator); at != std::wstring::npos; at = out.find(separator, at + 1))
        out.replace(at, separator.size(), L" ");
    return out;
}

// ---- Commands ----

bool CTextDatabaseCommands::Ask(unsigned id, unsigned extra) const {
    // Only Yes lets a command go on; every other answer counts as No.
    return vl::Ask(m_ask, LoadResString(id), vl::kMbYesNo | vl::kMbIconQuestion | extra) == vl::kIdYes;
}

void CTextDatabaseCommands::Tell(unsigned id, unsigned icon) const {
    vl::Ask(m_ask, LoadResString(id), vl::kMbOk | icon);
}

std::wstring CTextDatabaseCommands::TextForEditing(std::uint16_t first) const {
    return GetTextString(m_store, m_language, first, kEditTextFlags);
}

std::wstring CTextDatabaseCommands::StringForEditing(std::uint16_t code) const {
    return GetTextString(m_store, m_language, code, kEditStringFlags);
}

bool CTextDatabaseCommands::Convert(const std::wstring& text, std::vector<std::uint8_t>& stored,
                                    int& count) const {
    return EditorTextToGameBytes(text, m_store, m_language, stored, count, true);
}

bool CTextDatabaseCommands::ConvertOneString(const std::wstring& text,
                                             std::vector<std::uint8_t>& stored) const {
    int count = 0;
    if (!Convert(text, stored, count))
        return false;
    // Refuses a count of 0 as well as one above 1, since the callers store exactly one string.
    if (count != 1) {
        Tell(kIdsSingleStringOnly, vl::kMbIconInformation);
        return false;
    }
    return true;
}

std::uint16_t CTextDatabaseCommands::AddText(std::uint16_t after, const std::wstring& text) {
    std::vector<std::uint8_t> stored;
    int count = 0;
    if (!Convert(text, stored, count))
        return 0;
    // The code in after may be that of any string in the text, not just the first.
    const W7TextGroup* before = m_store.FindTextBlock(after);
    if (!before) {
        Tell(kIdsSyncError, vl::kMbIconError);
        return 0;
    }
    // A text at 100 with 3 strings takes 100 to 102, so 103 stays unused and the new text asks for
    // 104. The sum is made in 32 bits so that a code past 0xFFFF is seen below and does not wrap
    // round to a low one.
    const std::uint32_t code = std::uint32_t(before->first) + std::uint32_t(before->count) + 1;
    W7TextGroup group;
    if (code > 0xFFFF || !group.Assign(stored.data(), stored.size()))
        return 0;
    std::vector<TextCodeMove> moves;
    // The caller gets the code the store returns, not the one asked for, and 0 means that nothing
    // was inserted. The moves are applied only after a success.
    const std::uint16_t placed = m_store.InsertTextGroup(group, std::uint16_t(code), moves, true);
    if (placed != 0)
        m_store.ApplyTextCodeMoves(moves);
    return placed;
}

bool CTextDatabaseCommands::ModifyText(std::uint16_t first, const std::wstring& text) {
    std::vector<std::uint8_t> stored;
    int count = 0;
    if (!Convert(text, stored, count))
        return false;
    // A game-internal text must keep its number of strings. This is checked before the question,
    // so the user is not asked to confirm a change that is then refused.
    if (IsGameInternalText(first, m_store.Game())) {
        const W7TextGroup* group = m_store.FindTextBlock(first);
        if (!group) {
            Tell(kIdsInternalUnexpected, vl::kMbIconError);
            return false;
        }
        if (group->count != count) {
            Tell(kIdsInternalStringCount, vl::kMbIconError);
            return false;
        }
    }
    if (!Ask(kIdsModifyTextQuestion))
        return false;
    W7TextGroup group;
    if (!group.Assign(stored.data(), stored.size()))
        return false;
    // The converted bytes carry no code of their own; this one tells the store which text to
    // replace.
    group.first = first;
    std::vector<TextCodeMove> moves;
    if (!m_store.ReplaceTextGroup(group, moves, true))
        return false;
    m_store.ApplyTextCodeMoves(moves);
    return true;
}

bool CTextDatabaseCommands::AddString(std::uint16_t first, int position, const std::wstring& text) {
    std::vector<std::uint8_t> stored;
    if (!ConvertOneString(text, stored))
        return false;
    std::vector<TextCodeMove> moves;
    // A string put in can shift the codes behind it, so the moves must be applied here, as with a
    // whole text.
    if (!m_store.InsertTextString(first, position, stored.data(), stored.size(), moves, true))
        return false;
    m_store.ApplyTextCodeMoves(moves);
    return true;
}

bool CTextDatabaseCommands::ModifyString(std::uint16_t first, int index, const std::wstring& text) {
    std::vector<std::uint8_t> stored;
    if (!ConvertOneString(text, stored))
        return false;
    if (!Ask(kIdsModifyStringQuestion))
        return false;
    // One string takes the place of one string, so no codes shift and there are no moves to apply.
    return m_store.ReplaceTextString(first, index, stored.data(), stored.size(), true);
}

std::uint16_t CTextDatabaseCommands::DeleteText(std::uint16_t first) {
    // Makes No the default button, so that pressing Enter does not delete.
    if (!Ask(kIdsDeleteText, vl::kMbDefButton2))
        return 0;
    return m_store.DeleteTextGroup(first, false, true) ? first : 0;
}

std::uint16_t CTextDatabaseCommands::DeleteString(std::uint16_t first, int index) {
    if (!Ask(kIdsDeleteString, vl::kMbDefButton2))
        return 0;
    if (!m_store.DeleteTextString(first, index, true))
        return 0;
    // Looked up after the deletion, so that count is the number of strings left.
    const W7TextGroup* group = m_store.FindTextBlock(first);
    const int left = group ? group->count : 1;
    // With a text at 100 that had 4 strings, deleting index 1 selects 101, and deleting index 3
    // leaves 3 strings and selects 102. When no text is left at this place, the result is first
    // itself.
    return std::uint16_t(first + std::min(index, left - 1));
}

bool CTextDatabaseCommands::ClearAllStrings(std::uint16_t first) {
    const W7TextGroup* group = m_store.FindTextBlock(first);
    // Unlike adding a text, this needs the text's first code; the code of a later string is
    // refused. No question is asked here, so a caller who wants one must ask it.
    if (!group || group->first != first) {
        Tell(kIdsSyncError, vl::kMbIconError);
        return false;
    }
    std::vector<std::uint8_t> empty;
    int count = 0;
    // The empty string is converted once, and the same bytes replace every string.
    if (!EditorTextToGameBytes(L"", m_store, m_language, empty, count, false))
        return false;
    // The count is read before the loop, so group is not used again once the store has been
    // changed.
    const int strings = group->count;
    for (int i = 0; i < strings; ++i)
        if (!m_store.ReplaceTextString(first, i, empty.data(), empty.size(), true))
            return false;
    return true;
}

std::uint16_t CTextDatabaseCommands::MoveText(std::uint16_t first, std::uint16_t target, bool report) {
    // Any code within the text will do, because the move below uses the group's own first code.
    // With report off, a text that is not found gives 0 without a message.
    const W7TextGroup* group = m_store.FindTextBlock(first);
    if (!group) {
        if (report)
            Tell(kIdsSyncError, vl::kMbIconError);
        return 0;
    }
    return m_store.MoveTextGroup(group->first, target, report);
}

long long CTextDatabaseCommands::FreeBytes() const {
    // Both sides are made signed before the subtraction, so a store over its limit gives a
    // negative number and not a huge one.
    return static_cast<long long>(GetTextSizeLimit(m_store.Game())) -
           static_cast<long long>(m_store.GetTotalBytes());
}

int CTextDatabaseCommands::FreeHeaderEntries() const {
    std::vector<W7MessageHeaderEntry> entries;
    // The number of index entries comes from packing the texts, so each call does that work again.
    m_store.RepackTexts(entries);
    return GetMaxTextIndexEntries(m_store.Game()) - int(entries.size());
}

std::vector<std::uint8_t> CTextDatabaseCommands::DumpBytes() const {
    std::vector<std::uint8_t> out = {0xFF, 0xFE};
    for (const W7TextGroup& group : m_store.Groups()) {
        AppendUtf16(out, GetTextString(m_store, m_language, group.first, 0));
        AppendUtf16(out, L"\r\n\r\n");
    }
    return out;
}

bool CTextDatabaseCommands::DumpToFile(const std::filesystem::path& file) const {
    const std::vector<std::uint8_t> bytes = DumpBytes();
    std::wstring error;
    if (vl::WriteFileAtomic(file, bytes.data(), bytes.size(), &error))
        return true;
    vl::Ask(m_ask, vl::FormatW(LoadResString(kIdsDumpFailed).c_str(), file.wstring(), error),
            vl::kMbOk | vl::kMbIconError);
    return false;
}

// ---- Search ----

TextSearchHit FindTextInDatabase(const CW7TextStore& store, int language,
                                 const std::vector<std::uint16_t>& shown, const std::wstring& search,
                                 bool caseSensitive, int direction, TextSearchPlace selected) {
    TextSearchHit hit;
    if (search.empty() || shown.empty())
        return hit;
    const long size = PrefixedNumber(search, L"#Size#");
    // The code form is tried only when the size form does not fit. When neither gives a number of
    // 0 or more, the input is searched for as plain text, prefix included.
    const long code = size < 0 ? PrefixedNumber(search, L"#Code#") : -1;
    const int step = direction < 0 ? -1 : 1;
    const int count = int(shown.size());
    // A shown code that the store no longer has counts as a text without strings, and the search
    // passes over it.
    auto stringsOf = [&](int text) {
        const W7TextGroup* group = store.FindTextBlock(shown[std::size_t(text)]);
        return group ? int(group->count) : 0;
    };

    if (size >= 0 || code >= 0) {
        // Starts at the neighbour of the selected text, so repeating the search moves on to the
        // next match.
        int text = direction == 0 || selected.text < 0 ? 0 : selected.text + step;
        for (; text >= 0 && text < count; text += step) {
            const W7TextGroup* group = store.FindTextBlock(shown[std::size_t(text)]);
            if (!group)
                continue;
            // The size must match exactly. A code matches anywhere in the text's range: a text at
            // 100 with 3 strings answers to 100, 101 and 102.
            const bool match = size >= 0 ? group->byteSize == size
                                         : code >= group->first && code < long(group->first) + group->count;
            if (match)
                return {true, text, -1, -1};
        }
        return hit;
    }

    const std::wstring wanted = caseSensitive ? search : Lower(search);
    int text = 0, string = 0;
    if (direction != 0 && selected.text >= 0) {
        text = selected.text;
        // Starts one string away from a selected string, so that a repeated search does not find
        // the same one again.
        string = std::max(selected.string, 0) + direction;
    }
    while (text >= 0 && text < count) {
        const int strings = stringsOf(text);
        // Past either end of a text the search moves to the next one, at its first string going
        // forward or its last going back. A text without strings fails this test again and is left
        // at once, so the loop still ends.
        if (string < 0 || string >= strings) {
            text += step;
            if (text >= 0 && text < count)
                string = step > 0 ? 0 : stringsOf(text) - 1;
            continue;
        }
        // The strings of a text have consecutive codes, so the text's first code plus the index
        // names the string.
        std::wstring shownText =
            GetTextString(store, language, std::uint16_t(shown[std::size_t(text)] + string), kSearchFlags);
        if (!caseSensitive)
            shownText = Lower(shownText);
        // Reports just the first place in a string; the next search goes on with the following
        // string.
        const std::size_t at = shownText.find(wanted);
        if (at != std::wstring::npos)
            return {true, text, string, int(at)};
        string += step;
    }
    // The search does not wrap round: past the first or last shown text it ends with nothing
    // found.
    return hit;
}
