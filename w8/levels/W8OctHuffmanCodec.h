#pragma once
// The editor's own coder for the packed bit sets of OCT files: a canonical Huffman code over the 32-bit
// words. The coded bytes are one bit stream, written most significant bit first into each byte and each
// value most significant bit first, the last byte padded with zero bits:
//
//   tag            32 bits   0x564C4831 ("VLH1"), so that blocks of other coders are told apart
//   longest code    6 bits   L, the length in bits of the longest code; 0 when there is no word
//   word count     32 bits   W
//   symbol table             for each length 1 to L: the number of symbols with a code of that length
//                            (32 bits each); then every symbol (32 bits each) in canonical order: by
//                            code length, then by value
//   codes                    the code of each word, in word order
//
// Canonical codes: the first symbol of the shortest length gets code 0; each next symbol gets the
// previous code plus one, shifted left by the growth of the length. A table with a single symbol gives it
// the one-bit code 0. Codes are at most 63 bits long; words whose counts would need longer codes cannot
// be coded (Encode fails).

#include "w8/levels/W8OctWordCodec.h"

class W8OctHuffmanCodec final : public W8OctWordCodec {
public:
    static constexpr std::uint32_t kTag = 0x564C4831;
    static constexpr unsigned kMaxCodeLength = 63;

    bool Encode(const std::vector<std::uint32_t>& words, std::vector<std::uint8_t>& out) const override;
    bool Decode(const std::uint8_t* data, std::size_t size, std::vector<std::uint32_t>& words) const override;

    // The process-wide instance the bit sets use.
    static const W8OctHuffmanCodec& Instance();
};
