/*
 * Turns list rows into copy text, fits column widths, and stores per-list column numbers as binary
 * registry values. Loading and saving share one key and one layout, four bytes per column, so a
 * change to either side must be made to both. Loading checks only the size of the stored data, so
 * an order read back needs IsColumnPermutation to show that it names each column once.
 */
#include "ui/ListColumns.h"

#include "platform/ByteOrder.h"
#include "ui/RegistryBinary.h"

#include <algorithm>

std::wstring BuildListCopyText(const std::vector<std::wstring>& headers,
                               const std::vector<std::vector<std::wstring>>& rows,
                               const std::vector<int>& order) {
    const std::size_t kMaxCell = 4095;
    std::wstring text;
    auto appendLine = [&](const std::vector<std::wstring>& cells) {
        for (std::size_t pos = 0; pos < order.size(); ++pos) {
            if (pos > 0)
                text += L'\t';
            // A negative index turns into a huge unsigned number and fails the range check like
            // any index past the end. Its cell is left empty but the tab stays, so the later cells
            // keep their positions.
            std::size_t column = std::size_t(order[pos]);
            if (column < cells.size())
                text += cells[column].substr(0, kMaxCell);
        }
        text += L"\r\n";
    };
    if (rows.size() > 1)
        appendLine(headers);
    for (const auto& row : rows)
        appendLine(row);
    return text;
}

std::vector<int> FitColumnsToClientWidths(const std::vector<int>& measured, int clientWidth, int mode) {
    std::vector<int> widths = measured;
    const int n = int(measured.size());
    if (n == 0)
        return widths;
    if (n == 1) {
        widths[0] = clientWidth;
        return widths;
    }
    if (mode == 0) {
        // The division drops the remainder, and column 0 picks it up. With a client width of 200,
        // a first column of 60 and four columns, the share is 46 and column 0 becomes 62.
        int share = (clientWidth - measured[0]) / (n - 1);
        for (int i = 1; i < n; ++i)
            widths[std::size_t(i)] = share;
        widths[0] = clientWidth - (n - 1) * share;
    } else {
        // Column 0 is left out of the search. Measured widths 50, 30 and 70 in a client width of
        // 200 give 60, 70 and 70.
        int widest = *std::max_element(measured.begin() + 1, measured.end());
        for (int i = 1; i < n; ++i)
            widths[std::size_t(i)] = widest;
        widths[0] = clientWidth - (n - 1) * widest;
    }
    return widths;
}

namespace {
std::wstring ListKey(const std::wstring& listName) {
    return L"ListsData\\" + listName;
}
} // namespace

bool LoadListColumnValues(const std::wstring& listName, const wchar_t* valueName, std::size_t columnCount,
                          std::vector<std::int32_t>& values) {
    if (listName.empty() || columnCount == 0)
        return false;
    std::uint32_t size = GetRegBinarySize(ListKey(listName), valueName);
    // The size is compared before anything is read, so the buffer below holds exactly one number
    // per column.
    if (size == 0 || size % 4 != 0 || size / 4 != columnCount)
        return false;
    std::vector<std::uint8_t> bytes(size);
    if (!ReadRegBinary(ListKey(listName), valueName, bytes.data(), bytes.size()))
        return false;
    values.resize(columnCount);
    for (std::size_t i = 0; i < columnCount; ++i)
        values[i] = std::int32_t(vl::LoadU32(bytes.data() + i * 4));
    return true;
}

bool SaveListColumnValues(const std::wstring& listName, const wchar_t* valueName,
                          const std::vector<std::int32_t>& values) {
    if (listName.empty() || values.empty())
        return false;
    std::vector<std::uint8_t> bytes(values.size() * 4);
    // The cast to unsigned keeps the bits of a negative number, and loading casts them back.
    for (std::size_t i = 0; i < values.size(); ++i)
        vl::StoreU32(bytes.data() + i * 4, std::uint32_t(values[i]));
    return WriteRegBinary(ListKey(listName), valueName, bytes.data(), bytes.size());
}

bool IsColumnPermutation(const std::vector<std::int32_t>& order) {
    // Checking range and repeats is enough: n different numbers from 0 to n-1 must cover them all.
    // For three columns, {0, 2, 2} fails on the repeat and {0, 1, 3} on the range; an empty order
    // passes.
    std::vector<bool> seen(order.size(), false);
    for (std::int32_t column : order) {
        if (column < 0 || std::size_t(column) >= order.size() || seen[std::size_t(column)])
            return false;
        seen[std::size_t(column)] = true;
    }
    return true;
}
