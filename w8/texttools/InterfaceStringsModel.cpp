/*
 * Works out what the interface string list shows and where a text occurs in it, holding no strings
 * itself: the count and the texts come from two callbacks whenever they are needed. Search keeps
 * its place in m_position between calls, so Next and Prev go on from the last hit. The role
 * methods read and change the caller's role table through a reference, so that table must outlive
 * the model.
 */
#include "w8/texttools/InterfaceStringsModel.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr std::size_t kRowTextLimit = 100;

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

// The null is joined on separately because a literal that began with it would end there when
// turned into a string.
bool IsSeparator(wchar_t c) {
    // An opening bracket is no separator, a closing one is.
    static const std::wstring separators = std::wstring(1, L'\0') + L"\t !\"'),-./:;?\\]}";
    return separators.find(c) != std::wstring::npos;
}

} // namespace

std::wstring InterfaceStringRowText(const std::wstring& text) {
    if (text.size() <= kRowTextLimit)
        return text;
    // 100 characters stay whole, while 101 become 100 plus the three dots.
    return text.substr(0, kRowTextLimit) + L"...";
}

bool IsWholeWordAt(const std::wstring& text, std::size_t at, std::size_t length) {
    // In "an axe." a pattern "axe" at 3 has a space before it and a full stop at 6, so it counts;
    // in "(axe" the bracket before it makes it fail.
    if (at > 0 && !IsSeparator(text[at - 1]))
        return false;
    return at + length >= text.size() || IsSeparator(text[at + length]);
}

InterfaceStringsModel::InterfaceStringsModel(CountFn count, TextFn text, W8StringRoleTable& roles)
    : m_count(std::move(count)), m_text(std::move(text)), m_roles(roles) {}

std::wstring InterfaceStringsModel::RoleText(int row) const {
    std::wstring name;
    for (int role = 0; role < kW8StringRoleCount; ++role)
        if (m_roles[std::size_t(role)] == row)
            name = GetW8StringRoleName(role);
    return name;
}

bool InterfaceStringsModel::Matches(std::size_t row, const SearchOptions& options,
                                    const std::wstring& pattern) const {
    const std::wstring text = options.matchCase ? m_text(row) : Lower(m_text(row));
    const std::size_t at = text.find(pattern);
    // Only the first occurrence is looked at.
    if (at == std::wstring::npos)
        return false;
    return !options.wholeWords || IsWholeWordAt(text, at, pattern.size());
}

int InterfaceStringsModel::Search(SearchStep step, const SearchOptions& options) {
    const int count = int(std::min<std::size_t>(Count(), 0x7FFFFFFF));
    int direction = 1;
    switch (step) {
    case SearchStep::Find:
        m_position = 0;
        break;
    case SearchStep::Next:
        ++m_position;
        break;
    case SearchStep::Prev:
        --m_position;
        direction = -1;
        break;
    }
    // Clamping to -1 and count keeps repeated steps one place outside the list. With 5 rows and
    // the last hit at 4, Next moves to 5 and returns -1, a second Next is pulled back from 6 to 5,
    // and Prev then tests row 4 again.
    m_position = std::clamp(m_position, -1, count);
    const std::wstring pattern = options.matchCase ? options.pattern : Lower(options.pattern);
    for (; m_position >= 0 && m_position < count; m_position += direction)
        if (Matches(std::size_t(m_position), options, pattern))
            return m_position;
    return -1;
}

int InterfaceStringsModel::AssignRole(int role, int row) {
    if (role < 0 || role >= kW8StringRoleCount || row < 0)
        return -1;
    const int old = m_roles[std::size_t(role)];
    m_roles[std::size_t(role)] = row;
    return old;
}

// Takes the first match in role order, not the nearest row: with roles starting at 10, 40 and 25,
// row 20 gives 40.
int InterfaceStringsModel::NextRoleRow(int row) const {
    for (int role = 0; role < kW8StringRoleCount; ++role)
        if (m_roles[std::size_t(role)] > row)
            return m_roles[std::size_t(role)];
    return m_roles[0];
}
