#pragma once
// The Huffman tree of the W6/W7 message texts ("misc.hdr") and the code of every character built from it.
//
// "misc.hdr" is an array of signed 16-bit little-endian entries (a trailing odd byte is ignored). Entries
// come in pairs: node k is entry 2k (taken on bit 0) and entry 2k + 1 (taken on bit 1); node 0 is the root.
// An entry v >= 0 is a leaf holding the character v; v < 0 continues at node -v.
//
// A character's code holds its bits with the bit taken at the root as bit length - 1 and the bit that
// reaches the leaf as bit 0. A character without a leaf, or whose path is longer than 32 bits, has no code
// (length 0). A tree that points past its own end is refused, so decoding can never leave it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct W7CharCode {
    std::uint32_t code = 0;
    std::uint32_t length = 0; // 0: the character has no code
};

class CW7TextCodeTable {
public:
    static constexpr std::uint32_t kMaxCodeBits = 32;

    // Takes the bytes of "misc.hdr"; false with a message when the tree cannot be used (nothing kept).
    bool Load(const std::uint8_t* data, std::size_t size, std::wstring& error);
    // Builds from tree entries directly (tests, tools).
    bool LoadEntries(std::vector<std::int16_t> entries, std::wstring& error);
    void Clear();

    bool IsLoaded() const { return !m_tree.empty(); }
    std::size_t GetTreeSize() const { return m_tree.size(); }
    // 0 beyond the tree.
    std::int16_t GetTreeEntry(std::size_t index) const { return index < m_tree.size() ? m_tree[index] : 0; }
    const std::vector<std::int16_t>& GetTree() const { return m_tree; }
    // The code of a byte; length 0 when it has none (byte 0 never has one).
    W7CharCode GetCharCode(std::uint8_t character) const { return m_codes[character]; }

private:
    void BuildCodes();

    std::vector<std::int16_t> m_tree;
    std::array<W7CharCode, 256> m_codes{};
};
