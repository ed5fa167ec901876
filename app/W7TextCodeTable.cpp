/*
 * Turns a stored Huffman tree into a table of bit codes for the byte values that have a leaf. The
 * raw bytes become 16-bit entries, the links between them are checked, and then each character's
 * code is found by climbing from its leaf to the root. The tree is kept beside the codes, and one
 * that fails the check leaves both empty.
 */
#include "app/W7TextCodeTable.h"

#include "platform/ByteCursor.h"
#include "platform/FormatW.h"

bool CW7TextCodeTable::Load(const std::uint8_t* data, std::size_t size, std::wstring& error) {
    vl::ByteCursor cursor(data, size, L"misc.hdr");
    std::vector<std::int16_t> entries(size / 2);
    for (std::int16_t& entry : entries)
        cursor.ReadI16(entry);
    if (!cursor.Ok()) {
        error = cursor.Error();
        return false;
    }
    return LoadEntries(std::move(entries), error);
}

bool CW7TextCodeTable::LoadEntries(std::vector<std::int16_t> entries, std::wstring& error) {
    Clear();
    if (entries.size() < 2) {
        error = vl::FormatW(L"misc.hdr: the Huffman tree holds %i entries; it needs at least its root (2)",
                            int(entries.size()));
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        int v = entries[i];
        if (v >= 0)
            continue;
        std::size_t node = std::size_t(-v);
        // Node n is the entry pair 2n and 2n + 1, so both must exist: a link to node 5 needs at
        // least 12 entries.
        if (node * 2 + 1 >= entries.size()) {
            error = vl::FormatW(L"misc.hdr: tree entry %i of %i leads to node %i, past the end of the tree",
                                int(i), int(entries.size()), int(node));
            return false;
        }
    }
    m_tree = std::move(entries);
    BuildCodes();
    return true;
}

void CW7TextCodeTable::Clear() {
    m_tree.clear();
    m_codes.fill({});
}

void CW7TextCodeTable::BuildCodes() {
    auto findLowest = [this](int value) -> std::ptrdiff_t {
        for (std::size_t j = 0; j < m_tree.size(); ++j)
            if (m_tree[j] == value)
                return std::ptrdiff_t(j);
        return -1;
    };
    for (int c = 1; c < 256; ++c) {
        m_codes[c] = {};
        std::ptrdiff_t j = findLowest(c);
        if (j < 0)
            continue;
        std::uint64_t code = 0;
        std::uint32_t length = 0;
        bool ok = true;
        for (;;) {
            // A path longer than a code holds (or a loop in a damaged tree) leaves the character without one.
            if (length == kMaxCodeBits) {
                ok = false;
                break;
            }
            // The climb meets the bits from leaf to root, so each goes one place higher than the
            // last; an odd entry index is a 1. In the tree {-1, 65, 66, 67}, character 67 is entry
            // 3 (bit 1) and its node 1 hangs on entry 0 (bit 0): code 1, length 2.
            code |= std::uint64_t(j % 2) << length;
            ++length;
            std::ptrdiff_t k = j / 2;
            if (k == 0)
                break;
            j = findLowest(int(-k));
            if (j < 0) {
                ok = false;
                break;
            }
        }
        if (ok)
            m_codes[c] = {std::uint32_t(code), length};
    }
}
