/*
 * Builds short display texts from numbers, flags and sets of names, taking fixed wording from the
 * string table.
 */
#include "ui/TextFormatters.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"

std::wstring FormatSignedByte(std::int8_t value, bool force) {
    if (value == 0 && !force)
        return {};
    // to_wstring writes the minus sign itself, so only the plus is added.
    return (value >= 0 ? L"+" : L"") + std::to_wstring(int(value));
}

std::wstring FormatIntWithSpaces(std::int32_t value) {
    std::wstring digits = std::to_wstring(value);
    std::wstring out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t fromEnd = n - i;
        // In 1234567 the spaces go before indexes 1 and 4, where 6 and 3 characters remain.
        if (i > 0 && fromEnd % 3 == 0)
            out += L' ';
        out += digits[i];
    }
    return out;
}

void AppendFlagName(std::wstring& text, bool flag, unsigned stringId) {
    if (!flag)
        return;
    if (!text.empty())
        text += L", ";
    text += LoadResString(stringId);
}

std::wstring JoinStringListLimited(const std::set<std::wstring>& names, const std::wstring& separator,
                                   std::size_t maxCount, bool quote) {
    std::wstring out;
    std::size_t written = 0;
    for (const std::wstring& name : names) {
        // Checked before a name is written, so exactly maxCount names end without the notice. The
        // set's sorted order decides which names are shown.
        if (written == maxCount) {
            out += separator + separator + LoadResString(kIdsMoreNotShown);
            break;
        }
        if (written > 0)
            out += (quote ? L"," : L"") + separator;
        out += quote ? L"'" + name + L"'" : name;
        ++written;
    }
    return out;
}
