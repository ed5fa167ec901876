/*
 * Decides the next sort state after a header click and compares two cells by the column's sort
 * type. CompareListCells converts the texts with the same functions offered to callers, then
 * applies the direction to the result, so equal cells give 0 either way.
 */
#include "ui/ListSorting.h"

#include <cwchar>
#include <cwctype>

int NextSortState(int sortColumn, int sortState, int clicked) {
    // On the same column, ascending 1 becomes 2, descending; 2 becomes 0, which the next line
    // turns back into ascending.
    int state = clicked == sortColumn ? (sortState + 1) % 3 : kSortAscending;
    return state == kSortNone ? kSortAscending : state;
}

std::int32_t ListTextToInt(const std::wstring& text) {
    std::wstring head = text.substr(0, 31);
    return std::int32_t(std::wcstol(head.c_str(), nullptr, 10));
}

float ListTextToFloat(const std::wstring& text) {
    std::wstring head = text.substr(0, 63);
    // Numbers in the lists are always written with a decimal point, whatever the locale.
    std::wstring plain;
    for (wchar_t c : head)
        plain += c == L',' ? L'.' : c;
    wchar_t* end = nullptr;
    double value = std::wcstod(plain.c_str(), &end);
    // When no number was read, end still points at the start. Text after a number is ignored, so
    // "12 kg" reads as 12.
    return end == plain.c_str() ? 0.0f : float(value);
}

namespace {

int CompareNoCase(const std::wstring& a, const std::wstring& b) {
    const std::size_t n = 4095;
    // Texts that agree in their first 4,095 characters count as equal, whatever follows.
    std::size_t la = a.size() < n ? a.size() : n, lb = b.size() < n ? b.size() : n;
    for (std::size_t i = 0; i < la && i < lb; ++i) {
        wint_t ca = std::towlower(wint_t(a[i])), cb = std::towlower(wint_t(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one text begins with the other, the shorter sorts first: "ab" before "abc".
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

// Comparing instead of subtracting avoids overflow when two integers lie far apart.
template <typename T> int Ordered(T a, T b, int direction) {
    if (a == b)
        return 0;
    return a > b ? direction : -direction;
}

} // namespace

int CompareListCells(int sortType, bool ascending, const std::wstring& textA, const std::wstring& textB,
                     std::int32_t dataA, std::int32_t dataB) {
    const int direction = ascending ? 1 : -1;
    switch (sortType) {
    case kSortText:
    case kSortCallback:
        return CompareNoCase(textA, textB) * direction;
    case kSortItemData:
        return Ordered(dataA, dataB, direction);
    case kSortInt:
        return Ordered(ListTextToInt(textA), ListTextToInt(textB), direction);
    case kSortFloat:
        return Ordered(ListTextToFloat(textA), ListTextToFloat(textB), direction);
    default:
        return 0;
    }
}
