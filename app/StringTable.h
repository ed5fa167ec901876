#pragma once
// The string table: every text the user sees. The English table is compiled in; an interface language
// replaces entries from a file of the same form beside the program. Each line is "ID<TAB>text" with
// \n, \t and \\ escapes; lines starting with ';' are comments.
//
// Many entries are lists: items each end with '#' (text after the last '#' is no item), and a keyed list
// starts each item with a key such as "005:".

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CStringTable {
public:
    // Adds or replaces the entries of a table text; returns the number of entries read. Bad lines are
    // skipped.
    std::size_t Parse(std::string_view utf8);
    // The entry, or null when it does not exist.
    const std::wstring* Find(unsigned id) const;
    void Clear() {
        m_entries.clear();
        ++m_generation;
    }
    // Changes whenever the entries may have changed (a language loaded), so what was measured on the
    // texts can tell it is out of date.
    std::uint64_t Generation() const { return m_generation; }

    // The compiled-in English table, loaded on first use.
    static CStringTable& Current();

private:
    std::unordered_map<unsigned, std::wstring> m_entries;
    std::uint64_t m_generation = 0;
};

std::wstring LoadResString(unsigned id);
void LoadResStringList(unsigned id, std::vector<std::wstring>& items, wchar_t separator = L'#');
std::wstring LoadResStringPart(unsigned id, int n, wchar_t separator = L'#');
std::wstring LoadResStringValueByKey(unsigned id, int key, const std::wstring& keyFormat = L"%.3i:",
                                     wchar_t separator = L'#');

// The same list rules over a text at hand.
void SplitStringList(const std::wstring& list, std::vector<std::wstring>& items, wchar_t separator = L'#');
std::wstring StringListPart(const std::wstring& list, int n, wchar_t separator = L'#');
std::wstring StringListValueByKey(const std::wstring& list, const std::wstring& keyText,
                                  wchar_t separator = L'#');
