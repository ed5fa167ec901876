/*
 * Packs a list of 32-bit words into a bit stream with canonical Huffman codes and unpacks it
 * again. Encode counts the distinct words, gets code lengths from AssignLengths and numbers the
 * codes in order of length, then value. The stream holds the tag, the longest length, the word
 * count, the number of codes per length, the symbols in that order and then the codes. No code is
 * stored in the table: Decode rebuilds them from the counts and the symbol order, so both sides
 * must number them alike.
 */
#include "w8/levels/W8OctHuffmanCodec.h"

#include <algorithm>
#include <queue>
#include <unordered_map>

namespace {

// Writes the highest bit first and fills each byte from its top. m_used counts the bits taken in
// the last byte, 0 meaning that a new byte is due; Put(5, 3) on an empty buffer leaves 0xA0 and
// m_used 3. Unused bits of the last byte stay 0.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : m_out(out) { m_out.clear(); }
    void Put(std::uint64_t value, unsigned bits) {
        for (unsigned i = bits; i-- > 0;) {
            if (m_used == 0)
                m_out.push_back(0);
            if ((value >> i) & 1)
                m_out.back() |= std::uint8_t(0x80 >> m_used);
            m_used = (m_used + 1) & 7;
        }
    }

private:
    std::vector<std::uint8_t>& m_out;
    unsigned m_used = 0;
};

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_bits(std::uint64_t(size) * 8) {}
    std::uint64_t Remaining() const { return m_bits - m_at; }
    // Checks the length first, so a failed read consumes nothing and leaves value alone. Bit
    // position 10 lies in byte 1, shifted down by 5.
    bool Get(unsigned bits, std::uint64_t& value) {
        if (Remaining() < bits)
            return false;
        value = 0;
        for (unsigned i = 0; i < bits; ++i, ++m_at)
            value = (value << 1) | ((m_data[m_at >> 3] >> (7 - (m_at & 7))) & 1);
        return true;
    }
    bool Bit(unsigned& bit) {
        if (m_at >= m_bits)
            return false;
        bit = (m_data[m_at >> 3] >> (7 - (m_at & 7))) & 1;
        ++m_at;
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::uint64_t m_bits;
    std::uint64_t m_at = 0;
};

struct Symbol {
    std::uint32_t value = 0;
    std::uint64_t count = 0;
    unsigned length = 0;
    std::uint64_t code = 0;
};

// Huffman code lengths by merging the two rarest subtrees; ties are broken by creation order, so the
// lengths depend on the words alone.
bool AssignLengths(std::vector<Symbol>& symbols) {
    // A lone symbol would be the root at depth 0 and get a code without bits, so it is given one
    // bit.
    if (symbols.size() == 1) {
        symbols[0].length = 1;
        return true;
    }
    const std::size_t n = symbols.size();
    // Leaves take indices 0 to n - 1 and merged nodes follow from n. The list must not be empty,
    // which Encode ensures.
    std::vector<std::size_t> parent(2 * n, 0);
    using Item = std::pair<std::uint64_t, std::size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    for (std::size_t i = 0; i < n; ++i)
        heap.push({symbols[i].count, i});
    std::size_t next = n;
    while (heap.size() > 1) {
        const Item a = heap.top();
        heap.pop();
        const Item b = heap.top();
        heap.pop();
        parent[a.second] = parent[b.second] = next;
        heap.push({a.first + b.first, next++});
    }
    const std::size_t root = next - 1;
    std::vector<unsigned> depth(next, 0);
    // A parent is created after its children and so has the higher index; going down from the
    // root, its depth is already known. Counts 1, 1, 2 give lengths 2, 2, 1.
    for (std::size_t i = root; i-- > 0;)
        depth[i] = depth[parent[i]] + 1;
    for (std::size_t i = 0; i < n; ++i) {
        symbols[i].length = depth[i];
        if (depth[i] > W8OctHuffmanCodec::kMaxCodeLength)
            return false;
    }
    return true;
}

} // namespace

const W8OctHuffmanCodec& W8OctHuffmanCodec::Instance() {
    static const W8OctHuffmanCodec codec;
    return codec;
}

// Both refusals come before BitWriter clears out, so a failed call leaves out unchanged. An empty
// list gives just the 70 header bits.
bool W8OctHuffmanCodec::Encode(const std::vector<std::uint32_t>& words,
                               std::vector<std::uint8_t>& out) const {
    if (words.size() > 0xFFFFFFFFu)
        return false;
    std::unordered_map<std::uint32_t, std::size_t> index;
    std::vector<Symbol> symbols;
    for (std::uint32_t w : words) {
        auto [it, added] = index.emplace(w, symbols.size());
        if (added)
            symbols.push_back({w, 0, 0, 0});
        ++symbols[it->second].count;
    }
    // Sorting by value first makes the tie-breaking index independent of the order in which the
    // words first appear.
    std::sort(symbols.begin(), symbols.end(),
              [](const Symbol& a, const Symbol& b) { return a.value < b.value; });
    if (!symbols.empty() && !AssignLengths(symbols))
        return false;
    std::sort(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) {
        return a.length != b.length ? a.length < b.length : a.value < b.value;
    });
    unsigned longest = symbols.empty() ? 0 : symbols.back().length;
    std::uint64_t code = 0;
    unsigned length = symbols.empty() ? 0 : symbols.front().length;
    for (Symbol& s : symbols) {
        // Moving to a longer length appends zeros to the next free code, which keeps the codes
        // prefix-free. Lengths 1, 2, 2 get the codes 0, 10 and 11.
        code <<= (s.length - length);
        length = s.length;
        s.code = code++;
    }
    // The sorts moved the symbols, so the positions gathered while counting no longer apply.
    index.clear();
    for (std::size_t i = 0; i < symbols.size(); ++i)
        index[symbols[i].value] = i;

    BitWriter bits(out);
    bits.Put(kTag, 32);
    bits.Put(longest, 6);
    bits.Put(words.size(), 32);
    for (unsigned l = 1; l <= longest; ++l)
        bits.Put(std::uint64_t(std::count_if(symbols.begin(), symbols.end(),
                                             [&](const Symbol& s) { return s.length == l; })),
                 32);
    for (const Symbol& s : symbols)
        bits.Put(s.value, 32);
    for (std::uint32_t w : words) {
        const Symbol& s = symbols[index[w]];
        bits.Put(s.code, s.length);
    }
    return true;
}

bool W8OctHuffmanCodec::Decode(const std::uint8_t* data, std::size_t size,
                               std::vector<std::uint32_t>& words) const {
    words.clear();
    BitReader in(data, size);
    std::uint64_t tag = 0, longest = 0, count = 0;
    if (!in.Get(32, tag) || tag != kTag || !in.Get(6, longest) || !in.Get(32, count))
        return false;
    std::vector<std::uint64_t> perLength(longest + 1, 0);
    std::uint64_t symbolCount = 0;
    // Codes left free at the current length; a table that promises more codes than exist is refused.
    std::uint64_t free = 1;
    for (unsigned l = 1; l <= longest; ++l) {
        if (!in.Get(32, perLength[l]))
            return false;
        symbolCount += perLength[l];
        // The free codes double with each added bit. Counts 1 and 2 for lengths 1 and 2 leave 1,
        // then 0. The cap prevents overflow over many lengths and still exceeds any 32-bit count.
        free = std::min<std::uint64_t>(free * 2, std::uint64_t(1) << 40);
        if (perLength[l] > free)
            return false;
        free -= perLength[l];
    }
    // Tested before the table is allocated, so its size is bounded by the input and the symbol
    // reads below can't run out of bits.
    if (symbolCount * 32 > in.Remaining() || (count > 0 && symbolCount == 0))
        return false;
    std::vector<std::uint32_t> symbols(symbolCount);
    for (std::uint32_t& s : symbols) {
        std::uint64_t v = 0;
        in.Get(32, v);
        s = std::uint32_t(v);
    }
    if (count > in.Remaining())
        return false; // every code is at least one bit long
    words.reserve(count);
    for (std::uint64_t w = 0; w < count; ++w) {
        std::uint64_t code = 0, first = 0, index = 0;
        bool found = false;
        for (unsigned l = 1; l <= longest && !found; ++l) {
            unsigned bit = 0;
            if (!in.Bit(bit)) {
                words.clear();
                return false;
            }
            code |= bit;
            // first is the lowest code of length l and index the position of its symbol. With
            // counts 1 and 2, bits 11 miss at length 1 (1 - 0 is not below 1); then first is 2,
            // code is 3 and index is 1, which picks symbols[2].
            if (code - first < perLength[l]) {
                words.push_back(symbols[index + (code - first)]);
                found = true;
                break;
            }
            index += perLength[l];
            first = (first + perLength[l]) << 1;
            code <<= 1;
        }
        // A table may leave codes unused: with a single one-bit symbol, a 1 bit matches nothing.
        // Words decoded so far are dropped, so a failure returns no partial list.
        if (!found) {
            words.clear();
            return false;
        }
    }
    return true;
}
