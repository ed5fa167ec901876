// Feeds arbitrary bytes as a Huffman tree ("misc.hdr") and as stored strings decoded with it.

#include "app/W7TextCodeTable.h"
#include "w7/media/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    std::size_t treeSize = std::min<std::size_t>(size - 2, std::size_t(data[0] | (data[1] << 8)));
    CW7TextCodeTable table;
    std::wstring error;
    if (!table.Load(data + 2, treeSize, error))
        return 0;
    const std::uint8_t* stored = data + 2 + treeSize;
    std::size_t storedSize = size - 2 - treeSize;
    std::vector<std::uint8_t> plain;
    DecodeHuffmanStrings(table, stored, storedSize, plain, &error);
    // What the table encodes must decode back to the characters that have a code.
    std::vector<std::uint8_t> encoded;
    std::size_t length = std::min<std::size_t>(storedSize, 124);
    if (EncodeGameString(table, stored, length, false, encoded)) {
        std::string decoded;
        if (!DecodeHuffmanString(table, encoded.data(), encoded.size(), decoded, &error))
            __builtin_trap();
        std::string expected;
        for (std::size_t i = 0; i < length; ++i)
            if (table.GetCharCode(stored[i]).length)
                expected.push_back(char(stored[i]));
        if (decoded != expected)
            __builtin_trap();
    }
    return 0;
}
