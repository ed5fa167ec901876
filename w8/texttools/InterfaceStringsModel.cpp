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

bool IsSeparator(wchar_t c) {
    // An opening bracket is no separator, a closing one is.
    static const std::wstring separators = std::wstring(1, L'\0') + L"\t !\"'),-./:;?\\]}";
    return separators.find(c) != std::wstring::npos;
}

} // namespace

std::wstring InterfaceStringRowText(const std::wstring& text) {
    if (text.size() <= kRowTextLimit)
        return text;
    return text.substr(0, kRowTextLimit) + L"...";
}

bool IsWholeWordAt(const std::wstring& text, std::size_t at, std::size_t length) {
    if (at > 0 && !IsSeparator(text[at - 1]))
        return false;
    return at + length >= text.size() || IsSeparator(text[at + length]);
}

InterfaceStringsModel::InterfaceStringsModel(CountFn count, TextFn text, W8StringRoleTable& roles)
    : mCount(std::move(count)), mText(std::move(text)), mRoles(roles) {}

std::wstring InterfaceStringsModel::RoleText(int row) const {
    std::wstring name;
    for (int role = 0; role < kW8StringRoleCount; ++role)
        if (mRoles[std::size_t(role)] == row)
            name = GetW8StringRoleName(role);
    return name;
}

bool InterfaceStringsModel::Matches(std::size_t row, const SearchOptions& options,
                                    const std::wstring& pattern) const {
    const std::wstring text = options.matchCase ? mText(row) : Lower(mText(row));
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
        mPosition = 0;
        break;
    case SearchStep::Next:
        ++mPosition;
        break;
    case SearchStep::Prev:
        --mPosition;
        direction = -1;
        break;
    }
    mPosition = std::clamp(mPosition, -1, count);
    const std::wstring pattern = options.matchCase ? options.pattern : Lower(options.pattern);
    for (; mPosition >= 0 && mPosition < count; mPosition += direction)
        if (Matches(std::size_t(mPosition), options, pattern))
            return mPosition;
    return -1;
}

int InterfaceStringsModel::AssignRole(int role, int row) {
    if (role < 0 || role >= kW8StringRoleCount || row < 0)
        return -1;
    const int old = mRoles[std::size_t(role)];
    mRoles[std::size_t(role)] = row;
    return old;
}

int InterfaceStringsModel::NextRoleRow(int row) const {
    for (int role = 0; role < kW8StringRoleCount; ++role)
        if (mRoles[std::size_t(role)] > row)
            return mRoles[std::size_t(role)];
    return mRoles[0];
}
