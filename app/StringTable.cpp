/*
 * Turns the text of a string table into a map from id to wide string and serves lookups from one
 * shared table. That table is filled from the compiled-in English text on first use, and parsing
 * further text into it overrides single entries. The list functions cut items out of a text by its
 * separator, and the LoadRes functions apply them to a table entry, where a missing entry counts
 * as an empty text.
 */
#include "app/StringTable.h"

#include "platform/CodePage.h"
#include "platform/FormatW.h"

// The length comes apart from the bytes, so the text needs no terminator.
extern const std::uint8_t kStringsEn[];
extern const std::size_t kStringsEn_size;

namespace {

// Works on the UTF-8 bytes and converts once at the end. A backslash before another character
// gives that character, so a double one gives one; a lone backslash at the end is kept.
std::wstring Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            switch (next) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += next;
                break;
            }
        } else {
            out += c;
        }
    }
    return vl::Utf8ToWide(out);
}

} // namespace

// A repeated id replaces the earlier text but is counted again. The generation rises even when no
// line is read.
std::size_t CStringTable::Parse(std::string_view utf8) {
    ++m_generation;
    std::size_t count = 0;
    while (!utf8.empty()) {
        std::size_t end = utf8.find('\n');
        std::string_view line = utf8.substr(0, end);
        utf8 = end == std::string_view::npos ? std::string_view() : utf8.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == ';')
            continue;
        std::size_t tab = line.find('\t');
        // At most nine digits are accepted, so the largest id, 999999999, fits a 32-bit unsigned.
        if (tab == 0 || tab == std::string_view::npos || tab > 9)
            continue;
        unsigned id = 0;
        bool digits = true;
        for (char c : line.substr(0, tab))
            digits = digits && c >= '0' && c <= '9';
        if (!digits)
            continue;
        for (char c : line.substr(0, tab))
            id = id * 10 + unsigned(c - '0');
        m_entries[id] = Unescape(line.substr(tab + 1));
        ++count;
    }
    return count;
}

const std::wstring* CStringTable::Find(unsigned id) const {
    auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}

CStringTable& CStringTable::Current() {
    static CStringTable table = [] {
        CStringTable t;
        t.Parse(std::string_view(reinterpret_cast<const char*>(kStringsEn), kStringsEn_size));
        return t;
    }();
    return table;
}

// Adds to items without clearing them: "a#b#c" adds "a" and "b".
void SplitStringList(const std::wstring& list, std::vector<std::wstring>& items, wchar_t separator) {
    std::size_t start = 0;
    for (std::size_t at = list.find(separator); at != std::wstring::npos; at = list.find(separator, start)) {
        items.push_back(list.substr(start, at - start));
        start = at + 1;
    }
}

// Counts from 0: in "a#b#c" part 1 is "b", while part 2 is empty because no separator ends it.
std::wstring StringListPart(const std::wstring& list, int n, wchar_t separator) {
    if (n < 0)
        return {};
    std::size_t start = 0;
    for (int i = 0;; ++i) {
        std::size_t at = list.find(separator, start);
        if (at == std::wstring::npos)
            return {};
        if (i == n)
            return list.substr(start, at - start);
        start = at + 1;
    }
}

// Takes the text from behind the first match of the key up to the separator or the end: "006:" in
// "005:Sword#006:Axe#" gives "Axe".
std::wstring StringListValueByKey(const std::wstring& list, const std::wstring& keyText, wchar_t separator) {
    if (keyText.empty())
        return {};
    std::size_t at = list.find(keyText);
    if (at == std::wstring::npos)
        return {};
    std::size_t start = at + keyText.size();
    std::size_t end = list.find(separator, start);
    return list.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

std::wstring LoadResString(unsigned id) {
    if (id == 0)
        return {};
    const std::wstring* text = CStringTable::Current().Find(id);
    return text ? *text : std::wstring();
}

void LoadResStringList(unsigned id, std::vector<std::wstring>& items, wchar_t separator) {
    SplitStringList(LoadResString(id), items, separator);
}

std::wstring LoadResStringPart(unsigned id, int n, wchar_t separator) {
    return StringListPart(LoadResString(id), n, separator);
}

// With the default format key 5 becomes "005:", the form in which keyed lists start their items.
std::wstring LoadResStringValueByKey(unsigned id, int key, const std::wstring& keyFormat, wchar_t separator) {
    return StringListValueByKey(LoadResString(id), vl::FormatW(keyFormat, key), separator);
}
