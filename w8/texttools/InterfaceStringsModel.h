#pragma once
// The rules of the Interface Strings Editor, without its window: the texts its rows show, the search over
// the strings, and the string roles (where each vocabulary list of the game starts in the string list).
//
// The strings are the store's interface string list, reached through two functions so the model needs no
// store of its own; the role table is the store's, changed in place.

#include "app/W8StringRoles.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// What a row shows of a string: the whole of one of at most 100 characters, else its first 100 and "...".
std::wstring InterfaceStringRowText(const std::wstring& text);

// The first occurrence of pattern in text counts only when the characters around it (if any) separate
// words.
bool IsWholeWordAt(const std::wstring& text, std::size_t at, std::size_t length);

class InterfaceStringsModel {
public:
    using CountFn = std::function<std::size_t()>;
    using TextFn = std::function<std::wstring(std::size_t)>;

    InterfaceStringsModel(CountFn count, TextFn text, W8StringRoleTable& roles);

    std::size_t Count() const { return m_count(); }
    std::wstring Text(std::size_t row) const { return m_text(row); }
    std::wstring RowText(std::size_t row) const { return InterfaceStringRowText(m_text(row)); }
    // The name of a role that starts at the row (the last in role order), or empty.
    std::wstring RoleText(int row) const;

    // The search: Find starts over at 0, Next continues after the last find, Prev goes back. The found row,
    // or -1 when the end (or the start) was reached; the position then stays just outside the list, so
    // Next finds nothing again until Find starts over.
    struct SearchOptions {
        std::wstring pattern;
        bool matchCase = false;
        bool wholeWords = false;
    };
    enum class SearchStep { Find, Next, Prev };
    int Search(SearchStep step, const SearchOptions& options);
    int SearchPosition() const { return m_position; }

    // Moves role k to start at row; the row the role left (or -1) is returned so its role text can be
    // redrawn.
    int AssignRole(int role, int row);
    // The row of the first role, in role order, that starts after row; role 0's row when none does.
    int NextRoleRow(int row) const;

private:
    bool Matches(std::size_t row, const SearchOptions& options, const std::wstring& pattern) const;

    CountFn m_count;
    TextFn m_text;
    W8StringRoleTable& m_roles;
    int m_position = 0;
};
