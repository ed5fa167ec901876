// The packed bit sets on arbitrary bytes: the block reader must stay inside its input, the codec must
// refuse or decode without allocating more than the bytes describe, and what it decodes must code and
// decode back to the same words.

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "w8/levels/W8OctHuffmanCodec.h"
#include "w8/levels/W8OctPackedBits.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint32_t> words;
    const W8OctHuffmanCodec& codec = W8OctHuffmanCodec::Instance();
    if (codec.Decode(data, size, words)) {
        std::vector<std::uint8_t> coded;
        std::vector<std::uint32_t> back;
        if (!codec.Encode(words, coded) || !codec.Decode(coded.data(), coded.size(), back) || back != words)
            std::abort();
    }
    // The same bytes as a block of a set whose size the first byte gives, then edits and a write.
    const std::int32_t bits = size > 0 ? std::int32_t(data[0]) * 7 : 0;
    vl::ByteCursor in(data, size);
    W8OctPackedBits set;
    if (!set.Read(in, bits, true))
        return 0;
    for (std::size_t k = 1; k < size && k < 32; ++k) {
        const std::int32_t i = std::int32_t(data[k]) % (bits + 2);
        switch (data[k] % 4) {
        case 0:
            set.Set(i, true);
            break;
        case 1:
            set.Insert(i, false);
            break;
        case 2:
            set.Remove(i);
            break;
        default:
            set.Swap(i, bits - i);
            break;
        }
    }
    vl::ByteWriter out;
    std::wstring why;
    bool repacked = false;
    if (!set.Write(out, set.BitCount(), why, repacked))
        std::abort();
    W8OctPackedBits again;
    vl::ByteCursor back(out.Bytes().data(), out.Bytes().size());
    if (set.BitCount() > 0 && (!again.Read(back, set.BitCount(), true) || back.Offset() != out.Size()))
        std::abort();
    for (std::int32_t i = 0; i < set.BitCount() && !set.KeepsReadBlock(); ++i)
        if (again.Test(i) != set.Test(i))
            std::abort();
    return 0;
}
